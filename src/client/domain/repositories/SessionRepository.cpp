/*
 * Chains the account-bound sign-outs down to plain `logout()`, each awaiting the next simpler
 * form.
 */
#include "client/domain/repositories/SessionRepository.h"

namespace Vantrel {

Architecture::Task<void> SessionRepository::logout(boost::uuids::uuid)
{
    co_await Architecture::onMain(logout());
}

Architecture::Task<void> SessionRepository::logout(UserSession session)
{
    // The call is virtual, so a conformer's own account form is used here too.
    co_await Architecture::onMain(logout(session.user().id()));
}

} // namespace Vantrel
