#include "desktop/screens/MovieDetailPageRoute.h"

#include "desktop/screens/MovieDetailScreen.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

/// The window's store while it is in use.
std::shared_ptr<MacFeatureStore> movieDetailStore(const std::weak_ptr<MacFeatureStore>& features)
{
    std::shared_ptr<MacFeatureStore> store = features.lock();
    return store && !store->isInvalidated() ? store : nullptr;
}

std::optional<std::string> movieDetailLocale(const MacWindowModel& window)
{
    const std::shared_ptr<const AppEnvironment> environment = window.application()->featureEnvironment();
    if (!environment || environment->configuration.defaultLocale().empty()) {
        return std::nullopt;
    }
    return environment->configuration.defaultLocale();
}

} // namespace

void addMovieDetailPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                        std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    registry.add(
        std::string(kindName(MacContentRoute::Kind::movie)), movieDetailPageURL,
        [window, features, generation](const MacContentRoute& route) -> std::unique_ptr<QObject> {
            const std::shared_ptr<MacFeatureStore> store = movieDetailStore(features);
            const std::shared_ptr<MacWindowModel> shown = window.lock();
            const std::optional<boost::uuids::uuid> movieID = route.libraryID();
            if (!store || !shown || !movieID) {
                return nullptr;
            }
            auto model = store->detailModel<MovieDetailViewModel>(
                route, [id = *movieID, locale = movieDetailLocale(*shown)] {
                    return std::make_shared<MovieDetailViewModel>(id, false, locale);
                });
            MovieDetailScreen::Inputs inputs;
            inputs.onNavigate = [window, features, generation](const MacContentRoute& next) {
                const std::shared_ptr<MacWindowModel> target = window.lock();
                if (movieDetailStore(features) && target) {
                    target->submitAction(MacWindowAction{MacWindowAction::Open{next, generation}});
                }
            };
            inputs.onPlay = [window, features](const MacPlaybackRequest& request, const std::vector<MacPlaybackRequest>& upNext) {
                const std::shared_ptr<MacWindowModel> target = window.lock();
                if (!movieDetailStore(features) || !target) {
                    return;
                }
                const auto& path = target->navigation().get().path();
                target->application()->play(request, upNext, target->applicationInterface(),
                                            path.empty() ? std::nullopt : std::optional<MacContentRoute>(path.back()));
            };
            return std::make_unique<MovieDetailScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
        });
}

} // namespace Vantrel::Desktop
