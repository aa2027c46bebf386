#pragma once

#include "architecture/di/DependencyContext.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vantrel {

/// How a screen model of type `Model` is retired: as it declares
/// (`static constexpr MacFeatureRetirement macFeatureRetirement`), plain shutdown otherwise.
template <class Model>
constexpr MacFeatureRetirement macFeatureRetirementOf()
{
    if constexpr (requires { Model::macFeatureRetirement; }) {
        return Model::macFeatureRetirement;
    } else {
        return MacFeatureRetirement::shutdown;
    }
}

namespace detail {
template <class Model>
Architecture::Task<void> handDisappearToRetiredModel(std::shared_ptr<Model> model)
{
    co_await model->handleAction(Model::Action::disappear());
}
} // namespace detail

/// Retires `model` the way its type declares. Main thread only.
template <class Model>
void retireModel(std::shared_ptr<Model> model)
{
    constexpr MacFeatureRetirement kind = macFeatureRetirementOf<Model>();
    if constexpr (kind == MacFeatureRetirement::retire) {
        model->retire();
    } else if constexpr (kind == MacFeatureRetirement::invalidateContextThenShutdown) {
        model->invalidateContext();
        model->shutdownActionRuntime();
    } else if constexpr (kind == MacFeatureRetirement::shutdownThenDisappear) {
        model->shutdownActionRuntime();
        Architecture::spawn(detail::handDisappearToRetiredModel(std::move(model)), &Architecture::mainExecutor());
    } else {
        model->shutdownActionRuntime();
    }
}

/// The retirement of `model` its type declares, holding it weakly (a model already freed is
/// left alone).
template <class Model>
std::function<void()> modelRetirement(const std::shared_ptr<Model>& model)
{
    std::weak_ptr<Model> weak = model;
    return [weak] {
        if (std::shared_ptr<Model> strong = weak.lock()) {
            retireModel(std::move(strong));
        }
    };
}

/// A bounded cache of screen models (or other per-page values) by key. Models are made inside
/// the cache's dependency context. Keys the owner protects (the pages its history still reaches)
/// are always kept; of the others, the `maximumUnprotected` most recently used. An evicted,
/// removed or replaced screen model is retired as its type declares, before the cache lets go
/// of it; a value that is no screen model has no retirement. A key may be used without a model
/// (the owner keeps something else under it): it counts towards the limit, and the eviction
/// hook hears of it like of any other key. Main thread only; not observable.
template <class Key, class Hash = std::hash<Key>>
class RetainingModelCache {
public:
    RetainingModelCache(Architecture::DependencyContext context, std::size_t maximumUnprotected,
                        std::function<void(const Key&)> onEvict = {})
        : context_(std::move(context)), maximumUnprotected_(maximumUnprotected), onEvict_(std::move(onEvict))
    {
    }
    RetainingModelCache(const RetainingModelCache&) = delete;
    RetainingModelCache& operator=(const RetainingModelCache&) = delete;

    const Architecture::DependencyContext& context() const noexcept { return context_; }
    std::size_t maximumUnprotected() const noexcept { return maximumUnprotected_; }

    /// The model of type `Model` under `key`, made by `make()` inside the context the first time
    /// or when the key holds a model of another type (that one is retired). Either way the key
    /// becomes the most recently used, and the cache is trimmed.
    template <class Model, class Make>
    std::shared_ptr<Model> model(const Key& key, Make&& make)
    {
        if (std::shared_ptr<Model> found = existing<Model>(key)) {
            touch(key);
            return found;
        }
        std::shared_ptr<Model> made = context_.scopeOnMainActor([&] { return std::forward<Make>(make)(); });
        std::function<void()> retirement;
        if constexpr (requires { made->shutdownActionRuntime(); }) {
            retirement = modelRetirement(made);
        }
        std::function<void()> replaced;
        if (const auto found = entries_.find(key); found != entries_.end()) {
            replaced = std::move(found->second.retire);
        }
        entries_.insert_or_assign(key, Entry{made, typeid(Model), std::move(retirement)});
        if (replaced) {
            replaced();
        }
        touch(key);
        return made;
    }

    /// The model under `key` when it has type `Model`; the order of use does not change.
    template <class Model>
    std::shared_ptr<Model> existing(const Key& key) const
    {
        const auto found = entries_.find(key);
        if (found == entries_.end() || found->second.type != typeid(Model)) {
            return nullptr;
        }
        return std::static_pointer_cast<Model>(found->second.model);
    }

    bool contains(const Key& key) const { return entries_.contains(key); }
    /// The address of the model under `key`, whatever its type; null for none. Tells a page
    /// whether the model it was built over is still the one kept.
    const void* identity(const Key& key) const
    {
        const auto found = entries_.find(key);
        return found == entries_.end() ? nullptr : found->second.model.get();
    }
    std::size_t size() const noexcept { return entries_.size(); }
    /// The keys in use, least recently used first.
    const std::list<Key>& accessOrder() const noexcept { return order_; }

    /// Makes `key` the most recently used (with or without a model) and trims.
    void touch(const Key& key)
    {
        order_.remove(key);
        order_.push_back(key);
        trim();
    }

    /// Replaces the protected keys and trims.
    void protect(std::unordered_set<Key, Hash> keys)
    {
        protected_ = std::move(keys);
        trim();
    }
    const std::unordered_set<Key, Hash>& protectedKeys() const noexcept { return protected_; }

    /// Retires and drops the model under `key`, and forgets the key.
    void remove(const Key& key)
    {
        if (const auto found = entries_.find(key); found != entries_.end()) {
            std::function<void()> retire = std::move(found->second.retire);
            if (retire) {
                retire();
            }
            entries_.erase(key);
        }
        order_.remove(key);
    }

    /// Retires every model and forgets every key; the protected keys stay.
    void retireAll()
    {
        std::unordered_map<Key, Entry, Hash> entries = std::move(entries_);
        entries_.clear();
        order_.clear();
        for (const auto& [key, entry] : entries) {
            if (entry.retire) {
                entry.retire();
            }
        }
    }

private:
    struct Entry {
        std::shared_ptr<void> model;
        std::type_index type;
        std::function<void()> retire;
    };

    /// Evicts the least recently used unprotected keys beyond the limit, oldest first.
    void trim()
    {
        std::vector<Key> unprotected;
        for (const Key& key : order_) {
            if (!protected_.contains(key)) {
                unprotected.push_back(key);
            }
        }
        if (unprotected.size() <= maximumUnprotected_) {
            return;
        }
        unprotected.erase(unprotected.end() - static_cast<std::ptrdiff_t>(maximumUnprotected_), unprotected.end());
        for (const Key& key : unprotected) {
            remove(key);
            if (onEvict_) {
                onEvict_(key);
            }
        }
    }

    Architecture::DependencyContext context_;
    std::size_t maximumUnprotected_;
    std::function<void(const Key&)> onEvict_;
    std::unordered_map<Key, Entry, Hash> entries_;
    /// Least recently used first; each key once.
    std::list<Key> order_;
    std::unordered_set<Key, Hash> protected_;
};

} // namespace Vantrel
