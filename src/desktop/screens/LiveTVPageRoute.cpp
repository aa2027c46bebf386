/*
 * Registers the factory that builds the live-TV page for its root destination. When it runs, the
 * factory locks the feature store, asks it for the model under the key "liveTV", and wraps that
 * model in a LiveTVScreen together with the store's slot selection, the device locale, the
 * snapshot flag and a play callback. Window and store are captured weakly, so the registration
 * keeps neither alive, and a store that is gone or invalidated yields no page.
 */
#include "desktop/screens/LiveTVPageRoute.h"

#include "client/config/DeviceLocale.h"
#include "desktop/components/MacComponents.h"
#include "desktop/screens/DetailPageRouteSupport.h"
#include "desktop/screens/LiveTVScreen.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacRouteScreens.h"

#include <chrono>
#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

Architecture::Duration liveTVInterval(MacRouteScreens::Seconds seconds)
{
    // duration_cast is needed because it also allows a conversion that drops precision, which an
    // implicit duration conversion refuses; a fraction finer than the target's tick is cut towards
    // zero.
    return std::chrono::duration_cast<Architecture::Duration>(seconds);
}

} // namespace

void addLiveTVPage(PageRegistry<AppRootDestination>& roots, std::weak_ptr<MacWindowModel> window,
                   std::weak_ptr<MacFeatureStore> features)
{
    roots.add(std::string(rawValue(AppRootDestination::liveTV)), liveTVPageURL,
              [window, features](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = features.lock();
                  if (!store || store->isInvalidated()) {
                      return nullptr;
                  }
                  const std::string locale = deviceLocaleIdentifier();
                  // The factory captures a copy of the locale and nothing else, so it holds no
                  // reference to the store it is handed to.
                  auto model = store->model<LiveTVViewModel>("liveTV", [locale] {
                      LiveTVViewModelSettings settings;
                      settings.locale = locale;
                      settings.heartbeatInterval = liveTVInterval(MacRouteScreens::liveTVHeartbeatInterval);
                      settings.slotPollingInterval = liveTVInterval(MacRouteScreens::liveTVSlotPollingInterval);
                      settings.slotEventsReconnectBaseInterval =
                          liveTVInterval(MacRouteScreens::liveTVSlotEventsReconnectBaseInterval);
                      settings.slotEventsReconnectMaximumInterval =
                          liveTVInterval(MacRouteScreens::liveTVSlotEventsReconnectMaximumInterval);
                      settings.searchRefreshDebounceInterval =
                          liveTVInterval(MacRouteScreens::liveTVSearchRefreshDebounceInterval);
                      return std::make_shared<LiveTVViewModel>(std::move(settings));
                  });
                  LiveTVScreen::Inputs inputs;
                  // This aliasing shared_ptr points at the selection inside the store but shares
                  // the store's own count. Whoever holds the selection therefore keeps the whole
                  // store alive, and the pointer cannot outlast the object it points into.
                  inputs.selection = std::shared_ptr<MacLiveTVBrowseSelection>(store, &store->liveTVBrowseSelection());
                  inputs.locale = locale;
                  inputs.snapshotTesting = MacComponents::snapshotTesting();
                  inputs.onPlay = [play = detailPagePlayback(window, features)](std::int64_t slot, const std::string& title,
                                                                                std::optional<boost::uuids::uuid> channel) {
                      play(MacPlaybackRequest::liveTV(slot, title, channel), {});
                  };
                  return std::make_unique<LiveTVScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
              });
}

} // namespace Vantrel::Desktop
