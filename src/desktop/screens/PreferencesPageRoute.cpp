/*
 * Registers the function that builds the taste-profile screen for the preferences route. When a
 * page is opened it resolves the window's store and composition, asks the store for the view model
 * under a fixed name, and passes the screen the signed-in user together with callbacks that read
 * and follow that user later.
 */
#include "desktop/screens/PreferencesPageRoute.h"

#include "client/session/SessionStore.h"
#include "desktop/screens/BrowseWindow.h"
#include "desktop/screens/PreferencesScreen.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacRouteScreens.h"
#include "shell/window/MacWindowModel.h"

#include <chrono>
#include <string>

namespace Vantrel::Desktop {

namespace {

std::optional<boost::uuids::uuid> signedInUser(const SessionStore& sessions)
{
    // Reads the session held at this moment; without one there is no user.
    if (const std::optional<UserSession>& session = sessions.session().get()) {
        return session->user().id();
    }
    return std::nullopt;
}

} // namespace

void addPreferencesPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                        std::weak_ptr<MacFeatureStore> features)
{
    // The window and its features are captured weakly, so the registry does not keep them alive,
    // and they are looked up anew for each page.
    registry.add(std::string(kindName(MacContentRoute::Kind::preferences)), preferencesPageURL,
                 [window, features](const MacContentRoute&) -> std::unique_ptr<QObject> {
                     const BrowseWindow browse{window, features, std::nullopt};
                     const std::shared_ptr<MacFeatureStore> store = browse.store();
                     const std::shared_ptr<const AppEnvironment> composition = browse.composition();
                     // Checked before the model is asked for, because both its owner guard and the
                     // screen need the session store.
                     if (!store || !composition || !composition->sessionStore) {
                         return nullptr;
                     }
                     const std::shared_ptr<SessionStore> sessions = composition->sessionStore;
                     const std::optional<boost::uuids::uuid> owner = signedInUser(*sessions);
                     auto model = store->model<RecommendationPreferencesViewModel>("preferences", [sessions, owner] {
                         return std::make_shared<RecommendationPreferencesViewModel>(
                             std::chrono::duration_cast<Architecture::Duration>(MacRouteScreens::preferencesAutoSaveDelay),
                             MacRouteScreens::isUITestModeEnabled(processEnvironment()),
                             MacRouteScreens::preferencesOwnerGuard(sessions, owner));
                     });
                     PreferencesScreen::Inputs inputs;
                     // The owner stays the user at the time the page was made, while currentUser
                     // below reads the session anew on each call. The screen compares the two when
                     // it disappears.
                     inputs.owner = owner;
                     inputs.context = store->context();
                     inputs.locale = browse.locale();
                     inputs.currentUser = [sessions] { return signedInUser(*sessions); };
                     inputs.observeUser = [sessions](std::function<void()> changed) {
                         // The new session is not passed on: the callback only tells that
                         // something changed, and the screen then asks currentUser.
                         return sessions->session().observe([changed = std::move(changed)](const auto&) { changed(); });
                     };
                     return std::make_unique<PreferencesScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
                 });
}

} // namespace Vantrel::Desktop
