// The person model's administration actions: password reset, admin access, revoking sessions
// and deletion.

#include "client/admin/paging_members.h"
#include "client/admin/people_person_world.h"

#include "client/presentation/admin/people/AdminUserDeletedNotification.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vantrel::PeopleTesting {
namespace {

using Architecture::AppError;
using A = DetailAction;
using PagingTesting::sessionRow;
using PagingTesting::sessionRowID;

// Drives the person model through a scripted use case: an action starts a call, the call is held
// under its name, and the test then releases it with a result or fails it. What follows is read
// from the model's busy marks, messages and toasts, from the log lines and from the signed-in
// user. The enumeration ties each administration action to the name of its call and to inputs that
// let it start, so the busy rules can be tried pair by pair. Most tests load the detail first, and
// a call has to be started before it can be answered.
enum class Operation { reset, toggle, revoke, revokeAll, remove, save };

// The names must match those under which the world records and holds its calls, since `held` and
// `callCount` look them up by this text.
const char* callOf(Operation operation)
{
    switch (operation) {
    case Operation::reset:
        return "resetPassword";
    case Operation::toggle:
        return "setAdmin";
    case Operation::revoke:
        return "revokeSession";
    case Operation::revokeAll:
        return "revokeAll";
    case Operation::remove:
        return "deleteUser";
    case Operation::save:
        // Leaves the switch for the return below, so the function has a result on every path while
        // the switch still names all the values.
        break;
    }
    return "updateUser";
}

/// Starts `operation` with inputs that let it through.
void startOperation(PersonWorld& world, Operation operation)
{
    switch (operation) {
    case Operation::reset:
        // Thirteen characters, the same in both inputs, which passes the minimum of eight and the
        // comparison.
        world.setPasswords("correct horse", "correct horse");
        world.startAction<A::ResetPassword>();
        break;
    case Operation::toggle:
        world.startAction<A::ToggleAdminAccess>();
        break;
    case Operation::revoke:
        // The session is the same on every call, so starting this operation twice asks for the
        // same session again.
        world.start(A{A::RevokeSession{sessionRowID(1)}});
        break;
    case Operation::revokeAll:
        world.startAction<A::RevokeAllSessions>();
        break;
    case Operation::remove:
        world.startAction<A::DeleteUser>();
        break;
    case Operation::save:
        // Editing has to begin before the input is changed. The added "!" makes the name differ
        // from the loaded one, so there is a change to save.
        world.startAction<A::BeginAccountEditing>();
        world.model->displayNameInput.set(world.model->displayNameInput.get() + "!");
        world.startAction<A::SaveAccountChanges>();
        break;
    }
}

TEST(AdminPersonActions, BusyMarksRefuseTheirOwnOperationAndADeletionRefusesAll)
{
    const Operation busyOnes[] = {Operation::reset,     Operation::toggle, Operation::save,
                                  Operation::revokeAll, Operation::revoke, Operation::remove};
    // Saving is left out here: it is tried as the running operation, not as the one started
    // second.
    const Operation operations[] = {Operation::reset, Operation::toggle, Operation::revoke, Operation::revokeAll,
                                    Operation::remove};
    for (Operation busy : busyOnes) {
        for (Operation operation : operations) {
            SCOPED_TRACE(std::string(callOf(busy)) + " running, then " + callOf(operation));
            // Each pair gets a fresh world, so a call still held from one pair cannot block the
            // next.
            PersonWorld world;
            world.loadDetail();
            startOperation(world, busy);
            // Makes sure the first call is really waiting; otherwise the second operation would
            // not meet a busy model at all.
            ASSERT_TRUE(world.held(callOf(busy)));
            if (busy == Operation::reset) {
                EXPECT_FALSE(world.model->canResetPassword());
            }
            // Counted after the first operation has started. For reset followed by reset it is
            // already 1 and must stay 1; for toggle followed by revoke it goes from 0 to 1.
            const std::size_t before = world.callCount(callOf(operation));
            startOperation(world, operation);
            // An operation is held back by its own kind or by a running deletion. Other pairs
            // overlap: a reset may start while an account save is still waiting.
            const bool refused = busy == Operation::remove || busy == operation;
            EXPECT_EQ(world.callCount(callOf(operation)), before + (refused ? 0 : 1));
        }
    }
}

TEST(AdminPersonActions, CanResetPasswordLooksAtEveryBusyMarkAndSetsNoMessage)
{
    // This query is stricter than the action itself: it answers no during a toggle or a save,
    // although the test above shows that a reset started then does go out.
    for (Operation busy : {Operation::reset, Operation::toggle, Operation::save, Operation::remove}) {
        PersonWorld world;
        world.loadDetail();
        startOperation(world, busy);
        // Valid passwords are entered after the operation has started, so the refusal can come
        // only from the busy mark and not from empty inputs.
        world.setPasswords("correct horse", "correct horse");
        EXPECT_FALSE(world.model->canResetPassword()) << callOf(busy);
    }
    PersonWorld world;
    world.loadDetail();
    world.setPasswords("short", "short");
    EXPECT_FALSE(world.model->canResetPassword());
    // Asking whether a reset is possible leaves the page's message alone; the message is set when
    // the action is actually tried.
    EXPECT_EQ(world.model->passwordResetErrorMessage.get(), std::nullopt);
    world.setPasswords("long enough", "long enough");
    EXPECT_TRUE(world.model->canResetPassword());
}

TEST(AdminPersonActions, PasswordRuleOnTheInputsAsTyped)
{
    struct Case {
        std::string password;
        std::string confirmation;
        std::optional<std::string> message;
    };
    // A missing confirmation is reported as missing, not as a mismatch. Seven characters are too
    // few and eight are enough. Eight blanks are accepted, so passwords are not trimmed.
    const Case cases[] = {
        {"", "", "Enter and confirm the new password."},
        {"abcdefgh", "", "Enter and confirm the new password."},
        {"abcdefg", "abcdefg", "Password must be at least 8 characters."},
        {"abcdefgh", "abcdefgX", "Passwords do not match."},
        {"        ", "        ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.password + "] [" + c.confirmation + "]");
        PersonWorld world;
        world.loadDetail();
        world.setPasswords(c.password, c.confirmation);
        world.startAction<A::ResetPassword>();
        EXPECT_EQ(world.model->passwordResetErrorMessage.get(), c.message);
        if (c.message) {
            // A refused input stops before the use case, so there is no held call to release and
            // the loop moves on.
            EXPECT_EQ(world.callCount("resetPassword"), 0u);
            continue;
        }
        // The recorded text is the id, one blank and the password, so the last row shows that all
        // eight blanks are passed on as typed.
        EXPECT_EQ(world.arguments("resetPassword"), std::vector<std::string>{idText(rowID(1)) + " " + c.password});
        world.release("resetPassword", true);
        // Success clears both inputs; the failure case in the next test keeps them.
        EXPECT_EQ(world.model->newPasswordInput.get(), "");
        EXPECT_EQ(world.model->confirmNewPasswordInput.get(), "");
    }
}

TEST(AdminPersonActions, ResetAndDeletionFailuresAreWordedForThePage)
{
    const std::string expired = "Your admin session expired. Sign in again.";
    const std::string resetRefused = "Admin access is required to reset passwords.";
    const std::string deleteRefused = "Admin access is required to delete users.";
    struct Case {
        AppError error;
        std::string reset;
        std::string deletion;
    };
    // Matching ignores case and looks for fragments, so "status4015x" counts as 401. The expired
    // session is tested before the refusal: "Unauthorized, also 403" gives the expired text.
    // "admin" needs "access" or "required" beside it, which is why "administrator" comes through
    // unchanged. Unmatched text keeps its own blanks, as "  timed out " shows.
    const Case cases[] = {
        {AppError::network("HTTP 401"), expired, expired},
        {AppError::network("status4015x"), expired, expired},
        {AppError::network(" Invalid Bearer Token "), expired, expired},
        {AppError::network("Unauthorized, also 403"), expired, expired},
        {AppError::network("FORBIDDEN"), resetRefused, deleteRefused},
        {AppError::network("HTTP 403"), resetRefused, deleteRefused},
        {AppError::network("Admin access required"), resetRefused, deleteRefused},
        {AppError::network("admin with access"), resetRefused, deleteRefused},
        {AppError::network("admin required"), resetRefused, deleteRefused},
        {AppError::network("administrator"), "administrator", "administrator"},
        {AppError::network("  timed out "), "  timed out ", "  timed out "},
        {AppError::validation("Password too weak"), "Password too weak", "Password too weak"},
        {AppError::unknown("odd"), "odd", "odd"},
        {AppError::notFound(), "This user no longer exists.", "This user no longer exists."},
        {AppError::decoding(), "Failed to decode response", "Failed to decode response"},
    };
    for (const Case& c : cases) {
        // Both functions are static and can be tried without a model; the two differ only in the
        // refusal text.
        EXPECT_EQ(AdminAnalyticsUserDetailViewModel::resetPasswordMessage(c.error), c.reset) << c.error.description();
        EXPECT_EQ(AdminAnalyticsUserDetailViewModel::deleteUserMessage(c.error), c.deletion) << c.error.description();
    }

    PersonWorld world;
    world.loadDetail();
    startOperation(world, Operation::reset);
    world.fail("resetPassword", failure(AppError::network("HTTP 403")));
    EXPECT_EQ(world.model->passwordResetErrorMessage.get(), resetRefused);
    EXPECT_EQ(world.model->newPasswordInput.get(), "correct horse") << "the inputs stay";
    // The log keeps the original error with its "Network error: " prefix, while the page shows the
    // reworded message.
    EXPECT_EQ(world.lines().back(),
              "ERROR Failed to reset admin user password id=" + idText(rowID(1)) + ": Network error: HTTP 403");
    // The same world can go on to a deletion because the failed reset is no longer running.
    startOperation(world, Operation::remove);
    world.fail("deleteUser", failure(AppError::notFound()));
    EXPECT_EQ(world.model->deleteUserErrorMessage.get(), "This user no longer exists.");
    // A failed deletion must leave the page open, or its message would not be seen.
    EXPECT_FALSE(world.model->shouldDismissAfterDelete.get());
}

TEST(AdminPersonActions, ResetSignsOutOnlyThePersonStoredHere)
{
    {
        // By default the signed-in user is the administrator, someone other than the person shown,
        // so the reset leaves the stored session in place.
        PersonWorld world;
        world.loadDetail();
        startOperation(world, Operation::reset);
        world.release("resetPassword", true);
        EXPECT_TRUE(world.waitForToast("Password reset"));
        EXPECT_EQ(world.signedInUser(), PersonWorld::admin());
    }
    {
        // Here the person shown is also the one signed in, which is the case that has to sign out.
        PersonWorld world(PersonWorld::ada());
        world.loadDetail();
        startOperation(world, Operation::reset);
        world.release("resetPassword", true);
        // The stored session is removed some time after the answer, so the test waits for the
        // change instead of reading it once.
        EXPECT_TRUE(world.waitForSignedInUser([](const std::optional<User>& user) { return !user; }))
            << "one's own reset removes the stored session";
        EXPECT_EQ(world.model->toastMessage.get(), std::nullopt);
    }
}

TEST(AdminPersonActions, AdminAccessFollowsTheReturnedUser)
{
    for (bool wasAdmin : {false, true}) {
        PersonWorld world;
        world.loadDetail(personUser(1, "ada@example.test", std::string("Ada"), wasAdmin));
        world.startAction<A::ToggleAdminAccess>();
        // The request carries the wanted state, the opposite of the loaded one: a person who is an
        // administrator is sent "false".
        EXPECT_EQ(world.arguments("setAdmin"), std::vector<std::string>{idText(rowID(1)) + (wasAdmin ? " false" : " true")});
        world.release("setAdmin", personUser(1, "ada@example.test", std::string("Ada"), !wasAdmin));
        EXPECT_EQ(world.model->detail.get()->user.isAdmin(), !wasAdmin);
        // The answer holds just a user, so the model has to put it into the loaded detail and keep
        // the statistics already there.
        EXPECT_EQ(world.model->detail.get()->stats.movieProgressCount, 3) << "the stats stay";
        EXPECT_EQ(world.model->toastMessage.get(), wasAdmin ? "Admin access revoked" : "Admin access granted");
    }
    PersonWorld world;
    world.loadDetail();
    world.startAction<A::ToggleAdminAccess>();
    world.fail("setAdmin", failure(AppError::network("HTTP 500")));
    EXPECT_EQ(world.model->accountErrorMessage.get(), "Network error: HTTP 500");
    // The mark is cleared on failure too; left set, it would refuse the next attempt.
    EXPECT_FALSE(world.model->isUpdatingAdminAccess.get());
}

/// A world whose sessions collection lists `rows` (session 1 marked current).
void listSessions(PersonWorld& world, const std::vector<int>& rows, std::int64_t total)
{
    // The load has to start first, because `release` answers a call that is already waiting.
    // `total` is given apart from `rows`, so a list can claim more sessions than it shows.
    world.start(A{A::LoadCollection{AdminPersonCollection::sessions}});
    std::vector<UserSessionSummary> items;
    for (int number : rows) {
        items.push_back(sessionRow(number, number == 1));
    }
    world.release("sessions", UserSessionPage(std::move(items), UserSessionPageMetadata(1, 20, total, std::nullopt)));
}

TEST(AdminPersonActions, RevokingASessionDropsItAndItsCount)
{
    PersonWorld world;
    listSessions(world, {1, 2, 3}, 3);
    world.start(A{A::RevokeSession{sessionRowID(2)}});
    EXPECT_TRUE(world.model->isRevokingSession(sessionRowID(2)));
    // A session without an id does not count as being revoked, even while another revocation is
    // running.
    EXPECT_FALSE(world.model->isRevokingSession(std::nullopt));
    world.release("revokeSession", true);
    EXPECT_FALSE(world.model->isRevokingSession(sessionRowID(2)));
    ASSERT_EQ(world.model->sessions.items->size(), 2u);
    // One row goes and the total follows it, from 3 to 2.
    EXPECT_EQ(world.model->sessions.metadata.get()->total(), 2);
    EXPECT_TRUE(world.waitForToast("Session revoked"));

    // No row matches this id, so the list stays at two. Simply subtracting one would give a total
    // of 1 beside two listed rows, so the total is held at 2.
    world.start(A{A::RevokeSession{"not listed"}});
    world.release("revokeSession", true);
    EXPECT_EQ(world.model->sessions.items->size(), 2u);
    EXPECT_EQ(world.model->sessions.metadata.get()->total(), 2) << "never below the rows listed";

    world.start(A{A::RevokeSession{sessionRowID(3)}});
    world.fail("revokeSession", failure(AppError::network("HTTP 500")));
    // A failed revocation reports in the sessions section and, as the last check shows, frees the
    // session for another try.
    EXPECT_EQ(world.model->sessions.errorMessage.get(), "Network error: HTTP 500");
    EXPECT_EQ(world.lines().back(), "ERROR Failed to revoke admin user session id=" + sessionRowID(3) +
                                        ": Network error: HTTP 500");
    EXPECT_FALSE(world.model->isRevokingSession(sessionRowID(3)));
}

TEST(AdminPersonActions, TheCurrentSessionSignsOutOnlyWhenItIsThisComputersOwn)
{
    {
        // The server marks the inspected person's latest session current: not this computer's.
        PersonWorld world;
        listSessions(world, {1, 2}, 2);
        world.start(A{A::RevokeSession{sessionRowID(1)}});
        world.release("revokeSession", true);
        EXPECT_EQ(world.signedInUser(), PersonWorld::admin());
        EXPECT_TRUE(world.waitForToast("Session revoked"));
    }
    {
        // Both conditions hold now: the session is marked current and the person shown is the one
        // signed in. The stored session goes, and no toast is shown.
        PersonWorld world(PersonWorld::ada());
        listSessions(world, {1, 2}, 2);
        world.start(A{A::RevokeSession{sessionRowID(1)}});
        world.release("revokeSession", true);
        EXPECT_TRUE(world.waitForSignedInUser([](const std::optional<User>& user) { return !user; }));
        EXPECT_EQ(world.model->toastMessage.get(), std::nullopt);
    }
}

TEST(AdminPersonActions, RevokeAllEmptiesTheSessions)
{
    PersonWorld world;
    listSessions(world, {1, 2}, 2);
    world.startAction<A::RevokeAllSessions>();
    world.release("revokeAll", true);
    EXPECT_TRUE(world.model->sessions.items->empty());
    // The page number and page size stay as they were while the total drops to 0, so nothing is
    // left to load.
    EXPECT_EQ(world.model->sessions.metadata.get(), UserSessionPageMetadata(1, 20, 0, 0));
    EXPECT_FALSE(world.model->canLoadMore(AdminPersonCollection::sessions));
    EXPECT_TRUE(world.waitForToast("All sessions revoked"));

    // No sessions are listed in this world, so revoking all of them, and the sign-out that
    // follows, does not depend on the list having been loaded.
    PersonWorld own(PersonWorld::ada());
    own.startAction<A::RevokeAllSessions>();
    own.release("revokeAll", true);
    EXPECT_TRUE(own.waitForSignedInUser([](const std::optional<User>& user) { return !user; }));
    EXPECT_EQ(own.model->toastMessage.get(), std::nullopt);
}

TEST(AdminPersonActions, ADeletionIsAnnouncedOnceBeforeThePagesClose)
{
    PersonWorld world;
    world.loadDetail();
    std::vector<boost::uuids::uuid> posts;
    // Starts as true so that the later check fails if the notification does not arrive, as well as
    // if it arrives after the page was told to close.
    bool dismissedAtPost = true;
    // The callback refers to the locals above. The subscription is declared after them and so is
    // destroyed before them.
    const Architecture::Subscription subscription = AdminUserDeletedNotification::subscribe([&](const auto& id) {
        posts.push_back(id);
        dismissedAtPost = world.model->shouldDismissAfterDelete.get();
    });
    world.startAction<A::DeleteUser>();
    EXPECT_TRUE(world.model->isDeletingUser.get());
    world.release("deleteUser", true);
    // The action's last steps run after its answer is released, on other executors.
    ASSERT_TRUE(world.until([&] { return !world.model->isDeletingUser.get(); }));
    // Exactly one entry, carrying the deleted person's id; a second announcement would make the
    // vectors differ.
    EXPECT_EQ(posts, std::vector<boost::uuids::uuid>{rowID(1)});
    EXPECT_FALSE(dismissedAtPost);
    EXPECT_TRUE(world.model->shouldDismissAfterDelete.get());
    EXPECT_FALSE(world.model->isDeletingUser.get());
    // The deletion shows no toast, and the administrator, being another person, stays signed in.
    EXPECT_EQ(world.model->toastMessage.get(), std::nullopt);
    EXPECT_EQ(world.signedInUser(), PersonWorld::admin());
}

} // namespace
} // namespace Vantrel::PeopleTesting
