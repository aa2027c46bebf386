/*
 * Runs a SessionStore over a real SessionStorage whose preferences and tokens live in memory, and
 * checks the session, the list and the log lines it shows. Changes reach the store in three ways
 * here: requests made on the store, writes made directly on the storage, and snapshots handed
 * straight to applyStorageSnapshot. Tasks need the harness's run loop to be driven, by run for a
 * task with a result or by shows when the effect arrives later. The harness has to release the
 * store and the storage before it waits for the remaining work.
 */
#include "client/session/SessionStore.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/account_test_support.h"
#include "client/session/session_test_support.h"
#include "support/LoopKeeper.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace SessionStoreTests {

using namespace SessionTestSupport;
using Snapshot = SessionStorage::StateSnapshot;

struct Harness {
    // Declared first and so destroyed last, because the executor and the keeper below are both
    // built on this loop.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<ScriptedTokenStore> keychain = std::make_shared<ScriptedTokenStore>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<SessionStorage> storage = keeper.watch(SessionStorage::make(
        SessionPersistence(defaults, keychain, std::nullopt, {}, SessionPersistence::CredentialStorage::atomicSnapshot),
        {}, SessionStorage::StreamAuthorization{}));
    std::shared_ptr<SessionStore> store = SessionStore::make(storage, logger);

    ~Harness()
    {
        // End the observation and the store's own tasks: each holds the storage until it is
        // done, and each may still come back to this main executor.
        store.reset();
        storage.reset();
        keeper.wait();
    }

    template <class T>
    T run(Architecture::Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task));
    }
    /// Drives the main executor until the store shows `expected` (bounded).
    bool shows(const std::optional<UserSession>& expected)
    {
        // Comparing optionals lets the same call wait for a given session or, with std::nullopt,
        // for the store to become empty. The time limit turns a change that never arrives into a
        // failed expectation instead of a hang.
        return loop.runUntil([&] { return store->session().get() == expected; }, std::chrono::seconds(10));
    }
};

const UserSession a = makeSession(1, "access-a", "refresh-a");
const UserSession b = makeSession(2, "access-b", "refresh-b");

TEST(SessionStoreTest, RequestsLogTheirLineAndShowTheStoredState)
{
    Harness h;
    // With nothing stored there is no user to name, so the request reports notFound and leaves the
    // log empty.
    EXPECT_EQ(h.run(h.store->removeCurrentSessionPersisted()), SessionRemovalResult::notFound());
    EXPECT_TRUE(h.logger->lines().empty());

    EXPECT_TRUE(h.run(h.store->persistSession(b)));
    EXPECT_TRUE(h.run(h.store->persistSession(a)));
    EXPECT_EQ(h.store->session().get(), a);
    // The active session leads the list: b was persisted first, but a became active afterwards and
    // stands before it.
    EXPECT_EQ(h.store->loggedInSessions().get(), (std::vector<UserSession>{a, b}));
    EXPECT_TRUE(h.store->isAuthenticated());

    User renamed = a.user();
    renamed.setEmail("renamed@example.com");
    h.run(h.store->updateUserPersisted(renamed));
    EXPECT_EQ(h.store->session().get()->user().email(), "renamed@example.com");
    // Returns no task to run, yet logs the same line as updateUserPersisted, which is why that
    // line is expected twice below.
    h.store->updateUser(renamed);
    EXPECT_EQ(h.run(h.store->removeSessionPersisted(userID(2))), SessionRemovalResult::removed(false));
    // User 1 is stored with "access-a", so the "stale" access token matches no stored generation
    // and nothing is removed. The attempt is logged all the same.
    EXPECT_EQ(h.run(h.store->removeSessionPersisted(userID(1), "stale", "refresh-a")), SessionRemovalResult::notFound());
    h.store->clear();
    EXPECT_TRUE(h.shows(std::nullopt));
    EXPECT_FALSE(h.store->isAuthenticated());

    EXPECT_EQ(h.logger->lines(), (std::vector<std::string>{
                                     "INFO Persisting new session for user: user2@example.com",
                                     "INFO Persisting new session for user: user1@example.com",
                                     "INFO Updating persisted user profile: renamed@example.com",
                                     "INFO Updating persisted user profile: renamed@example.com",
                                     "INFO Removing persisted session for user: AB000000-0000-0000-0000-000000000002",
                                     "INFO Removing persisted session generation for user: "
                                     "AB000000-0000-0000-0000-000000000001",
                                     "INFO Clearing persisted session",
                                 }));
}

TEST(SessionStoreTest, FollowsChangesMadeDirectlyOnTheStorage)
{
    Harness h;
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    EXPECT_TRUE(h.shows(a));

    // The storage refuses: the shown state stays.
    h.keychain->failingWrites.insert("Vantrel2.session.atomicSnapshot");
    // writeToken throws for this account, and the store turns that into a false result rather than
    // letting the exception out.
    EXPECT_FALSE(h.run(h.store->persistSession(b)));
    EXPECT_EQ(h.store->session().get(), a);
}

TEST(SessionStoreTest, AppliesOnlyUsableSessionsAndNeverAnOlderRevision)
{
    Harness h;
    // The observation's first pass (revision 0) is applied before the cases.
    ASSERT_TRUE(h.run(h.store->persistSession(a)));
    ASSERT_TRUE(h.shows(a));
    const UserSession blank = makeSession(3, " \n", "refresh");
    const UserSession newerA = makeSession(1, "newer", "refresh-a");
    struct Case {
        const char* name;
        Snapshot snapshot;
        std::optional<UserSession> session;
        std::vector<UserSession> list;
    };
    // The rows share one store and depend on their order. Revision 12 in the third row is what
    // makes 5 too old in the fourth, while the fifth repeats 12 and is still applied. In the
    // second row newerA matches a by user, so the list's own a is shown and moved to the front. In
    // the third, the blank session is dropped and b, the first usable one, becomes the session.
    const std::vector<Case> cases = {
        {"only blank tokens", {10, blank, {blank}}, std::nullopt, {}},
        {"the list's element is shown", {11, newerA, {b, a}}, a, {a, b}},
        {"no active session", {12, std::nullopt, {blank, b, a}}, b, {b, a}},
        {"older revision dropped", {5, a, {a}}, b, {b, a}},
        {"same revision applied again", {12, a, {b, a}}, a, {a, b}},
    };
    for (const Case& c : cases) {
        h.store->applyStorageSnapshot(c.snapshot);
        EXPECT_EQ(h.store->session().get(), c.session) << c.name;
        EXPECT_EQ(h.store->loggedInSessions().get(), c.list) << c.name;
    }

    // An equal snapshot wakes no observer of the session; the list's in-place write always does.
    int sessionChanges = 0;
    int listChanges = 0;
    auto watchSession = h.store->session().observe([&](const auto&) { ++sessionChanges; });
    auto watchList = h.store->loggedInSessions().observe([&](const auto&) { ++listChanges; });
    // Same revision and same content as the last row left behind, so the session compares equal
    // and stays quiet while the list notifies once.
    h.store->applyStorageSnapshot({12, a, {a, b}});
    EXPECT_EQ(sessionChanges, 0);
    EXPECT_EQ(listChanges, 1);
}

} // namespace SessionStoreTests
} // namespace Vantrel
