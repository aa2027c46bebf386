#pragma once

#include "architecture/di/DependencyKey.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Architecture {

class Clock;
class Logger;
class SettingsNavigator;
class ViewModelActionObserving;
class NavigationEventQueueConfiguration;
class ActionPipelineConfiguration;

/// The set of dependency values: a value with copy-on-write storage keyed by key type. A key
/// that holds nothing reads as its default. Copying is cheap (one reference), and a copy is
/// independent: writing to one never shows through another.
///
/// The foundation kit's keys have accessors here (`clock()` / `setClock(…)`). Keys declared
/// above the kit are read and written by key type, `values.get<MoviesUseCaseKey>()`; a layer
/// that wants accessor names for its keys writes one-line free functions next to the keys.
class DependencyValues {
public:
    DependencyValues() = default;

    /// The stored value of `K`, else `K`'s default (which is not stored). In composed values a
    /// key with a composed fallback (`ComposedFallbackKey`) that they do not hold gives that
    /// fallback instead, never the default, and logs one error line naming the key through
    /// the values' logger.
    template <DependencyKey K>
    typename K::Value get() const
    {
        using Value = typename K::Value;
        if (const Entry* entry = find(detail::typeIdentity<K>()); entry && entry->type == detail::typeIdentity<Value>()) {
            return *static_cast<const Value*>(entry->value.get());
        }
        if constexpr (ComposedFallbackKey<K>) {
            if (composed_) {
                reportComposedFallback(detail::keyName<K>());
                return detail::sharedComposedFallbackValue<K>();
            }
        }
        return detail::sharedDefaultValue<K>();
    }

    /// Marks these values as the composition's: from now on (and in every copy, and in any
    /// values they are merged into) a key with a composed fallback reads its fallback, never
    /// its canned default, unless a value is stored under it.
    void markComposed() noexcept { composed_ = true; }
    bool isComposed() const noexcept { return composed_; }

    /// Stores `value` under `K`, replacing any earlier value.
    template <DependencyKey K>
    void set(typename K::Value value)
    {
        using Value = typename K::Value;
        store(Entry{detail::typeIdentity<K>(), detail::typeIdentity<Value>(),
                    std::make_shared<const Value>(std::move(value))});
    }

    /// Reads `K` as `get` does, lets `change` edit it, and always stores the result (a key
    /// that held nothing holds a value afterwards, even if nothing was changed).
    template <DependencyKey K, class Change>
    void modify(Change&& change)
    {
        typename K::Value value = get<K>();
        std::forward<Change>(change)(value);
        set<K>(std::move(value));
    }

    /// Copies every entry of `other` in; on a key present in both, `other`'s entry wins.
    void merge(const DependencyValues& other);

    /// How many keys hold a value.
    std::size_t count() const noexcept { return entries_ ? entries_->size() : 0; }

    // The foundation kit's keys.
    std::shared_ptr<Clock> clock() const;
    void setClock(std::shared_ptr<Clock> value);
    std::shared_ptr<Logger> logger() const;
    void setLogger(std::shared_ptr<Logger> value);
    std::shared_ptr<SettingsNavigator> settingsNavigator() const;
    void setSettingsNavigator(std::shared_ptr<SettingsNavigator> value);
    NavigationEventQueueConfiguration navigationEventQueueConfiguration() const;
    void setNavigationEventQueueConfiguration(NavigationEventQueueConfiguration value);
    ActionPipelineConfiguration actionPipelineConfiguration() const;
    void setActionPipelineConfiguration(ActionPipelineConfiguration value);
    std::shared_ptr<ViewModelActionObserving> viewModelActionObserver() const;
    void setViewModelActionObserver(std::shared_ptr<ViewModelActionObserving> value);

private:
    struct Entry {
        const void* key;
        const void* type;
        std::shared_ptr<const void> value;
    };
    // Sorted by key. Never changed once shared: every write builds a new vector.
    using Entries = std::vector<Entry>;

    const Entry* find(const void* key) const noexcept;
    void store(Entry entry);
    void reportComposedFallback(std::string_view key) const;

    std::shared_ptr<const Entries> entries_;
    bool composed_ = false;
};

} // namespace Architecture
