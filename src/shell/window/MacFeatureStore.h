#pragma once

#include "architecture/di/DependencyContext.h"
#include "architecture/navigation/RetainingModelCache.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/ViewModel.h"
#include "shell/model/MacContentRoute.h"
#include "shell/window/MacBrowseSelections.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vantrel {

/// The screen models of one library window: root feature models under fixed keys ("home",
/// "search", "admin", …), detail models by route, the window's browse selections. Detail
/// models of routes on the window's back stacks are always kept; of the others, the
/// `maximumInactiveDetailModels` most recently used. Every model is made in the window's
/// dependency context and retired when evicted or when the store is invalidated; the store's
/// bookkeeping holds models it retires weakly. Main thread only; not observable.
class MacFeatureStore {
public:
    MacFeatureStore(Architecture::DependencyContext context, std::ptrdiff_t maximumInactiveDetailModels);
    MacFeatureStore(const MacFeatureStore&) = delete;
    MacFeatureStore& operator=(const MacFeatureStore&) = delete;

    const Architecture::DependencyContext& context() const noexcept { return context_; }
    std::size_t maximumInactiveDetailModels() const noexcept { return maximumInactive_; }
    bool isInvalidated() const noexcept { return invalidated_; }
    MacHomeBrowseSelection& homeBrowseSelection() noexcept { return home_; }
    MacLiveTVBrowseSelection& liveTVBrowseSelection() noexcept { return liveTV_; }
    MacDownloadBrowseSelection& downloadBrowseSelection() noexcept { return downloads_; }

    /// The model under `key`, made by `make` in the store's context the first time (or when the
    /// key held a model of another type).
    template <class Model>
    std::shared_ptr<Model> model(const std::string& key, const std::function<std::shared_ptr<Model>()>& make)
    {
        requireLive("model");
        if (const auto found = models_.find(key); found != models_.end() && found->second.type == typeid(Model)) {
            return std::static_pointer_cast<Model>(found->second.model);
        }
        std::shared_ptr<Model> made = context_.scopeOnMainActor([&] { return make(); });
        models_.insert_or_assign(key, Held{made, typeid(Model)});
        invalidations_.push_back(retirement(made));
        return made;
    }

    /// The model under `key` when it has type `Model` and the store is live; makes nothing.
    template <class Model>
    std::shared_ptr<Model> existing(const std::string& key) const
    {
        const auto found = models_.find(key);
        if (invalidated_ || found == models_.end() || found->second.type != typeid(Model)) {
            return nullptr;
        }
        return std::static_pointer_cast<Model>(found->second.model);
    }

    /// The detail model of `route`, made by `make` the first time; the route becomes the most
    /// recently used one.
    template <class Model>
    std::shared_ptr<Model> detailModel(const MacContentRoute& route, const std::function<std::shared_ptr<Model>()>& make)
    {
        requireLive("detailModel");
        return details_.model<Model>(route, make);
    }

    /// The season selection of the show page `showID`; the route becomes the most recently used.
    /// (With a limit of 0 an inactive route is evicted at once: the caller still gets the
    /// selection, the store no longer keeps it.)
    std::shared_ptr<MacShowDetailSelection> showSelection(const boost::uuids::uuid& showID);

    /// The routes on the window's back stacks; the others beyond the limit are evicted. Nothing
    /// on an invalidated store.
    void retainDetails(const std::unordered_set<MacContentRoute>& activeRoutes);
    /// Retires every model (feature models in the order made, then the detail models), resets
    /// the browse selections and retires the downloads selection; once.
    void invalidate();

    /// Whether a detail model is kept for `route`, for tests.
    bool holdsDetail(const MacContentRoute& route) const { return details_.contains(route); }

    /// The retirement of `model` its type declares, holding it weakly.
    template <class Model>
    static std::function<void()> retirement(const std::shared_ptr<Model>& model)
    {
        return modelRetirement(model);
    }

private:
    struct Held {
        std::shared_ptr<void> model;
        std::type_index type;
    };

    void requireLive(const char* operation) const;

    Architecture::DependencyContext context_;
    std::unordered_map<std::string, Held> models_;
    std::vector<std::function<void()>> invalidations_;
    std::unordered_map<MacContentRoute, std::shared_ptr<MacShowDetailSelection>> showSelections_;
    /// Detail models by route; a show selection's route is used there too, so the two are
    /// evicted together.
    RetainingModelCache<MacContentRoute> details_;
    MacHomeBrowseSelection home_;
    MacLiveTVBrowseSelection liveTV_;
    MacDownloadBrowseSelection downloads_;
    std::size_t maximumInactive_;
    bool invalidated_ = false;
};

} // namespace Vantrel
