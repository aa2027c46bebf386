/*
 * Builds the inputs a title page gets from its library window. detailPageInputs puts them together
 * from the other functions here: the trailer preview is read from the window at once, while the
 * navigation and playback handlers look up window and store again at each call. Both handlers go
 * through liveDetailStore, so they do nothing once the store is invalidated or either object is
 * gone.
 */
#include "desktop/screens/DetailPageRouteSupport.h"

#include "desktop/downloads/DownloadsPageRoutes.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/services/MacPlaybackServicesLive.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <utility>

namespace Vantrel::Desktop {

std::shared_ptr<MacFeatureStore> liveDetailStore(const std::weak_ptr<MacFeatureStore>& features)
{
    std::shared_ptr<MacFeatureStore> store = features.lock();
    // An invalidated store counts as gone even while others still hold it. The returned pointer
    // keeps a live one in existence for as long as the caller holds it.
    return store && !store->isInvalidated() ? store : nullptr;
}

std::optional<std::string> detailModelLocale(const MacWindowModel& window)
{
    const std::shared_ptr<const AppEnvironment> environment = window.application()->featureEnvironment();
    if (!environment || environment->configuration.defaultLocale().empty()) {
        return std::nullopt;
    }
    return environment->configuration.defaultLocale();
}

std::function<void(const MacContentRoute&)> detailPageNavigation(std::weak_ptr<MacWindowModel> window,
                                                                 std::weak_ptr<MacFeatureStore> features,
                                                                 std::optional<std::uint64_t> generation)
{
    // Weak captures keep a page's handler from extending the life of the window or the store.
    return [window = std::move(window), features = std::move(features), generation](const MacContentRoute& next) {
        const std::shared_ptr<MacWindowModel> target = window.lock();
        if (liveDetailStore(features) && target) {
            target->submitAction(MacWindowAction{MacWindowAction::Open{next, generation}});
        }
    };
}

std::function<void(const MacPlaybackRequest&, const std::vector<MacPlaybackRequest>&)> detailPagePlayback(
    std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features)
{
    return [window = std::move(window), features = std::move(features)](const MacPlaybackRequest& request,
                                                                        const std::vector<MacPlaybackRequest>& upNext) {
        const std::shared_ptr<MacWindowModel> target = window.lock();
        if (!liveDetailStore(features) || !target) {
            return;
        }
        // The last route is copied out as the place to return to. The empty path is caught first
        // because back() on an empty container is undefined.
        const auto& path = target->navigation().get().path();
        target->application()->play(request, upNext, target->applicationInterface(),
                                    path.empty() ? std::nullopt : std::optional<MacContentRoute>(path.back()));
    };
}

TrailerPreviewInputs detailTrailerPreviews(const MacWindowModel& window)
{
    TrailerPreviewInputs inputs;
    const std::shared_ptr<MacApplicationModel> application = window.application();
    const std::shared_ptr<const AppEnvironment> environment = application ? application->featureEnvironment() : nullptr;
    // Without an environment makeModel stays unset, which means no preview.
    if (!environment) {
        return inputs;
    }
    // The collaborators are gathered once and stored in the factory by value, so each model it
    // makes starts from the same set.
    inputs.makeModel = [collaborators = liveTrailerPreviewCollaborators(*environment)] {
        return MacTrailerPreviewModel::make(collaborators);
    };
    inputs.configuration = environment->configuration;
    inputs.primaryPlayback = application->playback().get();
    return inputs;
}

DetailPageInputs detailPageInputs(std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                                  std::optional<std::uint64_t> generation)
{
    DetailPageInputs inputs;
    if (const std::shared_ptr<MacWindowModel> shown = window.lock()) {
        inputs.trailerPreview = detailTrailerPreviews(*shown);
    }
    // Navigation takes copies because the next line moves both pointers away; in the reverse order
    // its handler would hold empty pointers and ignore each route.
    inputs.onNavigate = detailPageNavigation(window, features, generation);
    inputs.onPlay = detailPagePlayback(std::move(window), std::move(features));
    inputs.downloadControl = downloadActionViewURL;
    inputs.downloadSheet = detailDownloadSheet();
    return inputs;
}

} // namespace Vantrel::Desktop
