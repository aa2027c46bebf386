/*
 * Keeps the entries in a vector sorted by key address, which copies of the values share. `find`
 * searches it by halves, while `store` and `merge` put another vector in its place rather than
 * edit it, so other copies keep what they had. The typed `get` and `set` templates reach this code
 * with type tags as keys, and the named accessors at the end only wrap those templates.
 */
#include "architecture/di/DependencyValues.h"

#include "architecture/di/DependencyKeys.h"
#include "architecture/logging/Logger.h"

#include <algorithm>
#include <functional>
#include <string>

namespace Architecture {

namespace {
// `std::less` gives a total order even for pointers to unrelated objects, which the built-in `<`
// does not promise; the search and the merge both depend on one consistent order.
constexpr std::less<const void*> keyOrder;
}

const DependencyValues::Entry* DependencyValues::find(const void* key) const noexcept
{
    if (!entries_) {
        return nullptr;
    }
    auto it = std::lower_bound(entries_->begin(), entries_->end(), key,
                               [](const Entry& entry, const void* k) { return keyOrder(entry.key, k); });
    // The lower bound of an absent key is the next larger entry or the end, so both must be ruled
    // out. The pointer is good only while `entries_` holds this vector.
    return it != entries_->end() && it->key == key ? &*it : nullptr;
}

void DependencyValues::store(Entry entry)
{
    // Each write copies the whole vector, so its cost grows with the number of stored keys.
    auto entries = entries_ ? std::make_shared<Entries>(*entries_) : std::make_shared<Entries>();
    auto it = std::lower_bound(entries->begin(), entries->end(), entry.key,
                               [](const Entry& e, const void* k) { return keyOrder(e.key, k); });
    if (it != entries->end() && it->key == entry.key) {
        *it = std::move(entry);
    } else {
        entries->insert(it, std::move(entry));
    }
    entries_ = std::move(entries);
}

void DependencyValues::reportComposedFallback(std::string_view key) const
{
    // `LoggerKey` has no composed fallback, so this read takes the stored logger or the default
    // and cannot come back here.
    logger()->error([key] {
        return "Dependency " + std::string(key)
               + " is not registered in the composed values; every call through it fails.";
    });
}

void DependencyValues::merge(const DependencyValues& other)
{
    // Done before the early returns, so the mark carries over even when `other` holds no entries.
    composed_ = composed_ || other.composed_;
    if (!other.entries_ || other.entries_->empty()) {
        return;
    }
    if (!entries_ || entries_->empty()) {
        // Sharing the other's vector is enough, because a later write to either side builds its
        // own.
        entries_ = other.entries_;
        return;
    }
    // Both sorted: one pass, the other's entry winning on equal keys.
    auto merged = std::make_shared<Entries>();
    merged->reserve(entries_->size() + other.entries_->size());
    auto mine = entries_->begin();
    auto theirs = other.entries_->begin();
    // With keys A and C here and B and C in `other`, the result is A, B and the other's C; this
    // side's C is skipped.
    while (mine != entries_->end() || theirs != other.entries_->end()) {
        // The end test on `theirs` comes first, so neither branch reads through it once it is used
        // up.
        if (theirs == other.entries_->end() || (mine != entries_->end() && keyOrder(mine->key, theirs->key))) {
            merged->push_back(*mine++);
        } else {
            if (mine != entries_->end() && mine->key == theirs->key) {
                ++mine;
            }
            merged->push_back(*theirs++);
        }
    }
    entries_ = std::move(merged);
}

// Defined here because the header only forward-declares these types, and `DependencyKeys.h` itself
// includes that header.
std::shared_ptr<Clock> DependencyValues::clock() const { return get<ClockKey>(); }
void DependencyValues::setClock(std::shared_ptr<Clock> value) { set<ClockKey>(std::move(value)); }
std::shared_ptr<Logger> DependencyValues::logger() const { return get<LoggerKey>(); }
void DependencyValues::setLogger(std::shared_ptr<Logger> value) { set<LoggerKey>(std::move(value)); }
std::shared_ptr<SettingsNavigator> DependencyValues::settingsNavigator() const { return get<SettingsNavigatorKey>(); }
void DependencyValues::setSettingsNavigator(std::shared_ptr<SettingsNavigator> value) { set<SettingsNavigatorKey>(std::move(value)); }
NavigationEventQueueConfiguration DependencyValues::navigationEventQueueConfiguration() const { return get<NavigationEventQueueConfigurationKey>(); }
void DependencyValues::setNavigationEventQueueConfiguration(NavigationEventQueueConfiguration value) { set<NavigationEventQueueConfigurationKey>(std::move(value)); }
ActionPipelineConfiguration DependencyValues::actionPipelineConfiguration() const { return get<ActionPipelineConfigurationKey>(); }
void DependencyValues::setActionPipelineConfiguration(ActionPipelineConfiguration value) { set<ActionPipelineConfigurationKey>(std::move(value)); }
std::shared_ptr<ViewModelActionObserving> DependencyValues::viewModelActionObserver() const { return get<ViewModelActionObserverKey>(); }
void DependencyValues::setViewModelActionObserver(std::shared_ptr<ViewModelActionObserving> value) { set<ViewModelActionObserverKey>(std::move(value)); }

} // namespace Architecture
