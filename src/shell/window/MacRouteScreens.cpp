/*
 * Answers two questions for screen models: whether the environment switches UI-test mode on, and
 * whether a remembered owner is still the signed-in user.
 */
#include "shell/window/MacRouteScreens.h"

#include "client/session/SessionStore.h"

namespace Vantrel::MacRouteScreens {

bool isUITestModeEnabled(const EnvironmentLookup& environment)
{
    // An empty lookup function counts as an unset variable; calling it would throw
    // std::bad_function_call.
    const std::optional<std::string> value = environment ? environment("VANTREL2_UI_TEST_MODE") : std::nullopt;
    return value == "1";
}

bool isPreferencesOwner(const std::optional<boost::uuids::uuid>& owner, const std::optional<boost::uuids::uuid>& current)
{
    return owner == current;
}

std::function<bool()> preferencesOwnerGuard(std::shared_ptr<SessionStore> sessionStore, std::optional<boost::uuids::uuid> owner)
{
    return [sessionStore = std::move(sessionStore), owner] {
        std::optional<boost::uuids::uuid> current;
        // Without a store, `current` stays empty, so the guard then holds just for an absent
        // owner.
        if (sessionStore) {
            if (const std::optional<UserSession>& session = sessionStore->session().get()) {
                current = session->user().id();
            }
        }
        return isPreferencesOwner(owner, current);
    };
}

} // namespace Vantrel::MacRouteScreens
