/*
 * Keeps one window's detail models and show selections in step and ends them together. Both hang
 * on the same routes in one cache, so touching or protecting a route decides how long each of them
 * stays. Invalidation is final: afterwards asking for a show selection is a programming error,
 * while retaining routes or invalidating again does nothing.
 */
#include "shell/window/MacFeatureStore.h"

#include "architecture/presentation/ProgrammingError.h"

#include <algorithm>

namespace Vantrel {

// The context is copied into its member before the parameter is moved on, which relies on the
// member being declared first. A negative limit becomes 0 before the cast, because -1 as an
// unsigned size would be an enormous limit. The eviction callback captures this, so the store must
// stay at its address.
MacFeatureStore::MacFeatureStore(Architecture::DependencyContext context, std::ptrdiff_t maximumInactiveDetailModels)
    : context_(context),
      details_(std::move(context), static_cast<std::size_t>(std::max<std::ptrdiff_t>(maximumInactiveDetailModels, 0)),
               [this](const MacContentRoute& route) { showSelections_.erase(route); }),
      maximumInactive_(details_.maximumUnprotected())
{
}

void MacFeatureStore::requireLive(const char* operation) const
{
    Architecture::presentation::requireMainThread("MacFeatureStore", operation);
    if (invalidated_) {
        Architecture::presentation::programmingError("MacFeatureStore used after it was invalidated");
    }
}

std::shared_ptr<MacShowDetailSelection> MacFeatureStore::showSelection(const boost::uuids::uuid& showID)
{
    requireLive("showSelection");
    const MacContentRoute route = MacContentRoute::show(showID);
    std::shared_ptr<MacShowDetailSelection>& held = showSelections_[route];
    if (!held) {
        held = std::make_shared<MacShowDetailSelection>();
    }
    // This copy must come before the touch: the touch may evict this very route, and the callback
    // then erases the map entry that held refers to.
    std::shared_ptr<MacShowDetailSelection> selection = held;
    details_.touch(route);
    return selection;
}

void MacFeatureStore::retainDetails(const std::unordered_set<MacContentRoute>& activeRoutes)
{
    Architecture::presentation::requireMainThread("MacFeatureStore", "retainDetails");
    if (invalidated_) {
        return;
    }
    details_.protect(activeRoutes);
}

void MacFeatureStore::invalidate()
{
    Architecture::presentation::requireMainThread("MacFeatureStore", "invalidate");
    if (invalidated_) {
        return;
    }
    // Set before the retirements run, so one that calls back into the store finds it invalidated,
    // and a nested invalidate returns at once. The list is moved to a local for the same reason.
    invalidated_ = true;
    std::vector<std::function<void()>> features = std::move(invalidations_);
    invalidations_.clear();
    for (const std::function<void()>& retire : features) {
        retire();
    }
    models_.clear();
    details_.retireAll();
    showSelections_.clear();
    home_.reset();
    liveTV_.reset();
    downloads_.retire();
    details_.protect({});
}

} // namespace Vantrel
