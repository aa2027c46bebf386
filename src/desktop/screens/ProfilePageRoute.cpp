/*
 * Registers the factory that builds the profile page's adapter from what the window and feature
 * store still offer at the moment it is called. Both the factory and the callback it hands to the
 * page capture weak pointers, so neither keeps the window or the store alive. A page whose window
 * or store has gone is answered with null.
 */
#include "desktop/screens/ProfilePageRoute.h"

#include "desktop/screens/ProfileScreen.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <string>

namespace Vantrel::Desktop {

void addProfilePage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                    std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    registry.add(std::string(kindName(MacContentRoute::Kind::profile)), profilePageURL,
                 [window, features, generation](const MacContentRoute&) -> std::unique_ptr<QObject> {
                     // Locking into locals keeps both objects alive until the factory returns; a
                     // window that has gone leaves `composition` null.
                     const std::shared_ptr<MacWindowModel> shown = window.lock();
                     const std::shared_ptr<MacFeatureStore> store = features.lock();
                     const std::shared_ptr<const AppEnvironment> composition =
                         shown ? shown->application()->featureEnvironment() : nullptr;
                     // The order matters: `composition` is tested before its session store is
                     // read.
                     if (!store || !composition || !composition->sessionStore) {
                         return nullptr;
                     }
                     ProfileScreen::Inputs inputs{composition->sessionStore, composition->configuration.baseURL(),
                                                  [window, generation] {
                                                      // The window is locked again on each call, since it
                                                      // may have closed after the page was made; the call
                                                      // then does nothing.
                                                      if (const auto target = window.lock()) {
                                                          target->submitAction(MacWindowAction{MacWindowAction::Open{
                                                              MacContentRoute::preferences(), generation}});
                                                      }
                                                  }};
                     return ProfileScreen::make(store->context(), std::move(inputs));
                 });
}

} // namespace Vantrel::Desktop
