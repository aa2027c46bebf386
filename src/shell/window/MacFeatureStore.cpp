#include "shell/window/MacFeatureStore.h"

#include "architecture/presentation/ProgrammingError.h"

#include <algorithm>

namespace Vantrel {

MacFeatureStore::MacFeatureStore(Architecture::DependencyContext context, std::ptrdiff_t maximumInactiveDetailModels)
    : context_(std::move(context)),
      maximumInactive_(static_cast<std::size_t>(std::max<std::ptrdiff_t>(maximumInactiveDetailModels, 0)))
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
    std::shared_ptr<MacShowDetailSelection> selection = held;
    markUsed(route);
    evictInactiveDetails();
    return selection;
}

void MacFeatureStore::retainDetails(const std::unordered_set<MacContentRoute>& activeRoutes)
{
    Architecture::presentation::requireMainThread("MacFeatureStore", "retainDetails");
    if (invalidated_) {
        return;
    }
    activeDetailRoutes_ = activeRoutes;
    evictInactiveDetails();
}

void MacFeatureStore::markUsed(const MacContentRoute& route)
{
    detailAccessOrder_.remove(route);
    detailAccessOrder_.push_back(route);
}

void MacFeatureStore::evictInactiveDetails()
{
    std::vector<MacContentRoute> inactive;
    for (const MacContentRoute& route : detailAccessOrder_) {
        if (!activeDetailRoutes_.contains(route)) {
            inactive.push_back(route);
        }
    }
    if (inactive.size() <= maximumInactive_) {
        return;
    }
    inactive.erase(inactive.end() - static_cast<std::ptrdiff_t>(maximumInactive_), inactive.end());
    for (const MacContentRoute& route : inactive) {
        if (auto found = detailInvalidations_.find(route); found != detailInvalidations_.end()) {
            std::function<void()> retire = std::move(found->second);
            detailInvalidations_.erase(found);
            retire();
        }
        detailModels_.erase(route);
        showSelections_.erase(route);
        detailAccessOrder_.remove(route);
    }
}

void MacFeatureStore::invalidate()
{
    Architecture::presentation::requireMainThread("MacFeatureStore", "invalidate");
    if (invalidated_) {
        return;
    }
    invalidated_ = true;
    std::vector<std::function<void()>> features = std::move(invalidations_);
    invalidations_.clear();
    for (const std::function<void()>& retire : features) {
        retire();
    }
    models_.clear();
    auto details = std::move(detailInvalidations_);
    detailInvalidations_.clear();
    for (const auto& [route, retire] : details) {
        retire();
    }
    detailModels_.clear();
    showSelections_.clear();
    home_.reset();
    liveTV_.reset();
    downloads_.retire();
    detailAccessOrder_.clear();
    activeDetailRoutes_.clear();
}

} // namespace Vantrel
