#include "desktop/screens/BrowsePageRoutes.h"

#include "desktop/screens/HomeScreen.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

/// What the browse pages of one library build share: the window, its store and the build.
struct BrowseWindow {
    std::weak_ptr<MacWindowModel> window;
    std::weak_ptr<MacFeatureStore> features;
    std::optional<std::uint64_t> generation;

    std::shared_ptr<const AppEnvironment> composition() const
    {
        const std::shared_ptr<MacWindowModel> shown = window.lock();
        return shown ? shown->application()->featureEnvironment() : nullptr;
    }
    std::optional<std::string> locale() const
    {
        const std::shared_ptr<const AppEnvironment> environment = composition();
        if (!environment || environment->configuration.defaultLocale().empty()) {
            return std::nullopt;
        }
        return environment->configuration.defaultLocale();
    }
    /// Opens `route` on the window's current destination, unless the store was invalidated;
    /// the window drops it when the build is no longer current.
    std::function<void(const MacContentRoute&)> navigate() const
    {
        return [window = window, features = features, generation = generation](const MacContentRoute& route) {
            const std::shared_ptr<MacFeatureStore> store = features.lock();
            const std::shared_ptr<MacWindowModel> target = window.lock();
            if (store && !store->isInvalidated() && target) {
                target->submitAction(MacWindowAction{MacWindowAction::Open{route, generation}});
            }
        };
    }
};

} // namespace

void addBrowsePages(PageRegistry<MacContentRoute>& routes, PageRegistry<AppRootDestination>& roots,
                    std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                    std::optional<std::uint64_t> generation)
{
    (void)routes;
    const BrowseWindow browse{std::move(window), std::move(features), generation};
    roots.add(std::string(rawValue(AppRootDestination::home)), homePageURL,
              [browse](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = browse.features.lock();
                  if (!store || store->isInvalidated()) {
                      return nullptr;
                  }
                  const std::optional<std::string> locale = browse.locale();
                  auto model = store->model<HomeViewModel>(
                      "home", [locale] { return std::make_shared<HomeViewModel>(locale); });
                  const std::shared_ptr<const AppEnvironment> composition = browse.composition();
                  HomeScreen::Inputs inputs{std::shared_ptr<MacHomeBrowseSelection>(store, &store->homeBrowseSelection()),
                                            composition ? composition->sessionStore : nullptr, browse.navigate()};
                  return std::make_unique<HomeScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
              });
}

} // namespace Vantrel::Desktop
