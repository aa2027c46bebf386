/*
 * Checks the storage that keeps the signed-in sessions in memory, saves them and tells others
 * about changes. `Harness` puts real persistence over in-memory stores and logs the identity hooks
 * and stream clearing in one list, so tests can compare their exact order. Tasks make progress
 * only while a loop is driven, through `run` for one task or `driveUntil` where the storage has
 * its own loop. The cases cover the order of changes, failed writes, removals, compare-and-set of
 * tokens, and what happens when calls meet while a change is under way. The revision number, which
 * goes up by one per published change, is the usual proof that something did or did not happen.
 */
#include "client/session/SessionStorage.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/session/session_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel {
namespace {

using namespace SessionTestSupport;
using Architecture::Task;
using UUID = boost::uuids::uuid;
using IDs = std::pair<std::optional<UUID>, std::optional<UUID>>;

/// A storage over in-memory defaults and keychain, a drivable main executor, recorded hooks and
/// recorded stream-authorization calls.
struct Harness {
    // Declared before `main`, which refers to it: members are built in this order and destroyed in
    // reverse, so the loop outlives its registration as the main executor.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<ScriptedTokenStore> keychain = std::make_shared<ScriptedTokenStore>();
    // Hooks and stream clearing share this list so that their relative order can be checked. Token
    // updates have their own list below.
    std::vector<std::string> events;
    std::vector<std::pair<std::string, std::string>> tokenUpdates;
    // Optional extra work awaited inside the "before" hook, for tests that change the storage
    // while it waits for that hook.
    std::function<Task<void>(std::optional<UUID>, std::optional<UUID>)> beforeExtra;
    std::shared_ptr<SessionStorage> storage;

    // Builds a new persistence over the same two stores on each call. Tests use this to imitate a
    // restart or a second writer.
    SessionPersistence persistence()
    {
        return SessionPersistence(defaults, keychain, std::string("ns"), {},
                                  SessionPersistence::CredentialStorage::atomicSnapshot);
    }

    // Shortens an id to its last byte, so `userID(2)` appears as "2" in the events and a missing
    // user as "nil".
    static std::string name(const std::optional<UUID>& id) { return id ? std::to_string(id->data[15]) : "nil"; }

    // The returned lambda is a coroutine, so its captures live in the function object and not in
    // the coroutine frame. The object must stay alive until its task has finished, and the harness
    // as long as the hooks.
    SessionStorage::IdentityHook hook(std::string label)
    {
        return [this, label](std::optional<UUID> from, std::optional<UUID> to) -> Task<void> {
            // Logged before the extra work is awaited, so events caused by that work come after
            // this one.
            events.push_back(label + "(" + name(from) + "," + name(to) + ")");
            if (label == "before" && beforeExtra) {
                co_await beforeExtra(from, to);
            }
        };
    }

    /// `target`: where the storage's own jobs run (the pool when null).
    void start(bool withHooks = true, Architecture::Executor* target = nullptr)
    {
        // Without hooks this stays default-made, and the storage has to work with that as well.
        SessionStorage::Hooks hooks;
        if (withHooks) {
            hooks = {hook("before"), hook("aborted"), hook("did")};
        }
        SessionStorage::StreamAuthorization streams{
            [this] { events.push_back("clearAll"); },
            [this](const std::string& token, const VantrelNetwork::URL& url) {
                // Takes down what is handed on, not what the caller passed in, so a trimmed token
                // can be told from an untrimmed one.
                tokenUpdates.emplace_back(token, url.absoluteString());
            }};
        storage = SessionStorage::make(persistence(), std::move(hooks), std::move(streams), target);
    }

    // Drives the main loop while it waits. Just blocking on the task would hang, since work for
    // the main executor runs on this very loop.
    template <class T>
    T run(Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task));
    }

    std::uint64_t revision() { return run(storage->stateSnapshot()).revision; }

    /// Every value the stream holds right now.
    std::vector<std::optional<UUID>> drain(Architecture::AsyncStream<std::optional<UserSession>>& stream, std::size_t count)
    {
        std::vector<std::optional<UUID>> ids;
        for (std::size_t i = 0; i < count; ++i) {
            // Two optionals are nested here: the outer one is empty when the stream has ended, the
            // inner one when nobody is signed in. Both become nullopt in the result, so `count`
            // should match the number of values that the test expects.
            std::optional<std::optional<UserSession>> value = run(stream.next());
            ids.push_back(value && *value ? std::optional<UUID>((*value)->user().id()) : std::nullopt);
        }
        return ids;
    }

    // The account carries the namespace "ns" of `persistence()`. Writes stay refused until a test
    // takes the name out again.
    void failSaves() { keychain->failingWrites.insert("Vantrel2.session.atomicSnapshot.ns"); }
};

const UserSession a = makeSession(1, "access-a", "refresh-a");
const UserSession b = makeSession(2, "access-b", "refresh-b");

TEST(SessionStorageTest, ConcurrentSignInsApplyInArrivalOrderAndEveryStreamSeesBoth)
{
    Harness h;
    h.start(false);
    auto first = h.run(h.storage->stream());
    auto second = h.run(h.storage->stream());

    // Both sign-ins are started before either is awaited, so they really compete; the order of the
    // two spawns is the order in which they must be applied.
    auto signInA = Architecture::spawn(h.storage->setSession(a), &h.loop);
    auto signInB = Architecture::spawn(h.storage->setSession(b), &h.loop);
    EXPECT_TRUE(h.run(signInA.value()));
    EXPECT_TRUE(h.run(signInB.value()));

    const auto snapshot = h.run(h.storage->stateSnapshot());
    EXPECT_EQ(snapshot.revision, 2u);
    EXPECT_EQ(snapshot.session, b);
    // The session signed in last is the active one and stands first; the earlier one is kept
    // behind it.
    EXPECT_EQ(snapshot.sessions, (std::vector<UserSession>{b, a}));
    // A stream starts with the state at the time of subscribing, here signed out, and then gives
    // one value per change.
    const std::vector<std::optional<UUID>> expected{std::nullopt, userID(1), userID(2)};
    EXPECT_EQ(h.drain(first, 3), expected);
    EXPECT_EQ(h.drain(second, 3), expected);
    EXPECT_EQ(h.storage->activeUserIDSnapshot(), userID(2));
    EXPECT_EQ(h.events, (std::vector<std::string>{"clearAll", "clearAll"}));

    // A new storage restores the same state, without publishing.
    auto restored = SessionStorage::make(h.persistence(), {}, SessionStorage::StreamAuthorization{});
    // The revision counts changes within one storage object, so the restored one starts at 0
    // although the sessions are the same.
    EXPECT_EQ(h.run(restored->stateSnapshot()), (SessionStorage::StateSnapshot{0, b, {b, a}}));
}

TEST(SessionStorageTest, IdentityHooksFollowTheAuthSessionGeneration)
{
    struct Case {
        const char* name;
        UserSession next;
        std::vector<std::string> events;
    };
    // What counts is the user together with the trimmed refresh token. Another user runs the hooks
    // and clears the streams; the same user with a new refresh token runs the hooks but keeps the
    // streams; " refresh-a\n" equals "refresh-a" after trimming, so nothing is logged.
    const std::vector<Case> cases = {
        {"another user", b, {"before(1,2)", "clearAll", "did(1,2)"}},
        {"same user, new refresh token", makeSession(1, "new-access", "new-refresh"), {"before(1,1)", "did(1,1)"}},
        {"same user, same trimmed refresh token", makeSession(1, "new-access", " refresh-a\n"), {}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.start();
        ASSERT_TRUE(h.run(h.storage->setSession(a)));
        // Drops the events of the first sign-in, which the block at the end of this test checks by
        // itself.
        h.events.clear();
        EXPECT_TRUE(h.run(h.storage->setSession(c.next))) << c.name;
        EXPECT_EQ(h.events, c.events) << c.name;
        // The new session is stored as given even in the case without events, where its access
        // token still changes.
        EXPECT_EQ(h.run(h.storage->currentSession()), c.next) << c.name;
    }

    // Signing in while signed out runs both hooks with (nil, ID).
    Harness h;
    h.start();
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    EXPECT_EQ(h.events, (std::vector<std::string>{"before(nil,1)", "clearAll", "did(nil,1)"}));
}

TEST(SessionStorageTest, ClearWhileSignedOutPublishesAndClearsStreamsWithoutHooks)
{
    Harness h;
    h.start();
    auto stream = h.run(h.storage->stream());
    EXPECT_TRUE(h.run(h.storage->clear()));
    EXPECT_EQ(h.events, (std::vector<std::string>{"clearAll"}));
    // The revision goes up although the user was signed out before and after: the clear is
    // published like any other change.
    EXPECT_EQ(h.run(h.storage->stateSnapshot()), (SessionStorage::StateSnapshot{1, std::nullopt, {}}));
    // The first value is the state at subscription and the second the published clear.
    EXPECT_EQ(h.drain(stream, 2), (std::vector<std::optional<UUID>>{std::nullopt, std::nullopt}));
}

TEST(SessionStorageTest, BeforeChangeHookThatSignsOutIsFollowedByTheNewSituation)
{
    Harness h;
    h.start();
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    h.events.clear();
    bool cleared = false;
    // Reacts to the one change from user 1 to user 2. The clear below runs the same hook with
    // (1,nil), and the resumed sign-in runs it with (nil,2); neither must clear again.
    h.beforeExtra = [&](std::optional<UUID> from, std::optional<UUID> to) -> Task<void> {
        if (!cleared && from == userID(1) && to == userID(2)) {
            cleared = true;
            // Called while the sign-in waits for this very hook. It can finish only if the storage
            // lets other changes through during that wait; otherwise each would wait for the
            // other.
            EXPECT_TRUE(co_await h.storage->clear());
        }
    };
    // Trace: before(1,2) starts, the clear inside it runs fully as (1,nil), and then the sign-in
    // finds that user 1 is gone. It asks again with before(nil,2) and goes on from there, so
    // before(1,2) has no matching "did".
    EXPECT_TRUE(h.run(h.storage->setSession(b)));
    EXPECT_EQ(h.events, (std::vector<std::string>{"before(1,2)", "before(1,nil)", "clearAll", "did(1,nil)",
                                                  "before(nil,2)", "clearAll", "did(nil,2)"}));
}

TEST(SessionStorageTest, FailedWritesChangeNothingAndRunTheAbortedHook)
{
    Harness h;
    h.start();
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    h.events.clear();
    // Set after the first sign-in, so there is a stored state that the failing calls could damage.
    h.failSaves();
    const std::uint64_t revision = h.revision();

    EXPECT_FALSE(h.run(h.storage->setSession(b)));
    // User 1 is the sole session, so this removal would clear the stored state, and that is
    // refused too.
    EXPECT_EQ(h.run(h.storage->removeSession(userID(1))), SessionRemovalResult::persistenceFailed());
    // The expected tokens match the stored ones, so the false result comes from the refused write
    // and not from the comparison. No hook is logged for it.
    EXPECT_FALSE(h.run(h.storage->updateTokens(userID(1), "access-a", "refresh-a", "x", "y", {}, {})));
    EXPECT_EQ(h.events, (std::vector<std::string>{"before(1,2)", "aborted(1,2)", "before(1,nil)", "aborted(1,nil)"}));
    EXPECT_EQ(h.revision(), revision);
    EXPECT_EQ(h.run(h.storage->currentSession()), a);
    EXPECT_EQ(h.run(h.storage->credentialStorageError()), SessionCredentialStorageError::unavailable(-25291));
}

TEST(SessionStorageTest, RemovalsPickTheNextActiveSessionAndKeepOthersInPlace)
{
    Harness h;
    h.start();
    // Signing in b, a and then c gives the list c, a, b, since the latest sign-in goes to the
    // front. The removals below depend on this order.
    ASSERT_TRUE(h.run(h.storage->setSession(b)));
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    const UserSession c = makeSession(3, "access-c", "refresh-c");
    ASSERT_TRUE(h.run(h.storage->setSession(c)));
    h.events.clear();

    // Not active: removed, the active session published again, no hook, streams kept.
    std::uint64_t revision = h.revision();
    // The value in `removed` says whether the active session was the one removed.
    EXPECT_EQ(h.run(h.storage->removeSession(userID(1))), SessionRemovalResult::removed(false));
    EXPECT_EQ(h.revision(), revision + 1);
    EXPECT_TRUE(h.events.empty());

    // Tokens that no longer match: nothing removed.
    EXPECT_EQ(h.run(h.storage->removeSession(userID(3), "stale", "refresh-c")), SessionRemovalResult::notFound());
    EXPECT_EQ(h.run(h.storage->removeSession(userID(9))), SessionRemovalResult::notFound());
    EXPECT_EQ(h.revision(), revision + 1);

    // The active one: the first remaining session becomes active.
    EXPECT_EQ(h.run(h.storage->removeSession(userID(3), "access-c", "refresh-c")), SessionRemovalResult::removed(true));
    // After user 1 was removed the list was c, b, so b follows c as the active session.
    EXPECT_EQ(h.run(h.storage->currentSession()), b);
    EXPECT_EQ(h.events, (std::vector<std::string>{"before(3,2)", "clearAll", "did(3,2)"}));

    // The last one: the stored state is cleared.
    h.events.clear();
    EXPECT_EQ(h.run(h.storage->removeSession(userID(2))), SessionRemovalResult::removed(true));
    EXPECT_EQ(h.events, (std::vector<std::string>{"before(2,nil)", "clearAll", "did(2,nil)"}));
    // The item itself is deleted; no snapshot with an empty list is left behind, which a load
    // would refuse.
    EXPECT_EQ(h.keychain->values.count("Vantrel2.session.atomicSnapshot.ns"), 0u);
    EXPECT_EQ(h.storage->activeUserIDSnapshot(), std::nullopt);
}

TEST(SessionStorageTest, TokenUpdatesAreCompareAndSet)
{
    const auto expiry = VantrelNetwork::Date(std::chrono::seconds(1'800'000'000));
    struct Case {
        const char* name;
        unsigned char user;
        std::string expectedAccess, expectedRefresh;
        bool updated;
    };
    // Both expected tokens must match the stored ones. The stored side is trimmed and the expected
    // side is not: "access-a" matches the stored " access-a\n", while " access-a" does not. The
    // update applies to any stored user, so user 2 can be changed without becoming active.
    const std::vector<Case> cases = {
        {"matching (stored tokens compared trimmed)", 1, "access-a", "refresh-a", true},
        {"access token replaced meanwhile", 1, "other", "refresh-a", false},
        {"refresh token replaced meanwhile", 1, "access-a", "other", false},
        {"expected token with spaces", 1, " access-a", "refresh-a", false},
        {"user without a stored session", 9, "access-a", "refresh-a", false},
        {"stored user that is not active", 2, "access-b", "refresh-b", true},
    };
    for (const Case& c : cases) {
        Harness h;
        h.start();
        ASSERT_TRUE(h.run(h.storage->setSession(b)));
        // Signed in second, so user 1 is active at index 0 and user 2 follows at index 1, which
        // the index used below relies on.
        ASSERT_TRUE(h.run(h.storage->setSession(makeSession(1, " access-a\n", "refresh-a", expiry))));
        h.events.clear();
        const std::uint64_t revision = h.revision();
        // The new access token comes without an expiry and the refresh token with one, so the two
        // ways of treating the dates can be told apart.
        EXPECT_EQ(h.run(h.storage->updateTokens(userID(c.user), c.expectedAccess, c.expectedRefresh, " new ",
                                                "new-refresh", std::nullopt, expiry)),
                  c.updated)
            << c.name;
        EXPECT_EQ(h.revision(), revision + (c.updated ? 1 : 0)) << c.name;
        EXPECT_TRUE(h.events.empty()) << c.name << ": no hook and no stream clearing";
        const auto snapshot = h.run(h.storage->stateSnapshot());
        // Updating the tokens of user 2 must not make that user active, so user 1 is expected in
        // all rows.
        EXPECT_EQ(snapshot.session->user().id(), userID(1)) << c.name;
        EXPECT_EQ(snapshot.sessions[0], *snapshot.session) << c.name;
        if (c.updated) {
            const UserSession& changed = c.user == 1 ? snapshot.sessions[0] : snapshot.sessions[1];
            EXPECT_EQ(changed.accessToken().token(), " new ") << c.name << ": stored as given";
            EXPECT_EQ(changed.accessToken().expiresAt(), c.user == 1 ? std::optional(expiry) : std::nullopt)
                << c.name << ": an absent expiry keeps the stored one";
            EXPECT_EQ(changed.refreshToken().expiresAt(), expiry) << c.name;
        }
    }
}

TEST(SessionStorageTest, StreamTokenFollowsOnlyTheActiveAccessToken)
{
    Harness h;
    h.start();
    EXPECT_EQ(h.run(h.storage->accessToken()), std::nullopt);
    ASSERT_TRUE(h.run(h.storage->setSession(b)));
    ASSERT_TRUE(h.run(h.storage->setSession(makeSession(1, " access-a\n", "refresh-a"))));
    const VantrelNetwork::URL url("https://media.example.com/");
    // The three refusals: a token that is blank after trimming, a stored user who is not active,
    // and a token that is not the current one of the active user. The right user id alone is not
    // enough.
    EXPECT_FALSE(h.run(h.storage->updateStreamingAuthorizationToken(" \n", url, userID(1))));
    EXPECT_FALSE(h.run(h.storage->updateStreamingAuthorizationToken("access-b", url, userID(2))));
    EXPECT_FALSE(h.run(h.storage->updateStreamingAuthorizationToken("other", url, userID(1))));
    EXPECT_TRUE(h.tokenUpdates.empty());
    // The given and the stored token are both trimmed before they are compared, and the trimmed
    // form is what gets handed on.
    EXPECT_TRUE(h.run(h.storage->updateStreamingAuthorizationToken("  access-a\n", url, userID(1))));
    EXPECT_EQ(h.tokenUpdates, (std::vector<std::pair<std::string, std::string>>{{"access-a", "https://media.example.com/"}}));
    EXPECT_EQ(h.run(h.storage->accessToken()), "access-a");
}

/// Drives the main loop and the storage's own loop (and `other`) until `done()`.
void driveUntil(Harness& h, Architecture::RunLoop& storageLoop, const std::function<bool()>& done,
                Architecture::RunLoop* other = nullptr)
{
    // Work passes back and forth between the loops, so each turn runs them one after the other.
    // The limit of 1000 turns makes a change that is stuck fail the test instead of hanging it.
    for (int turn = 0; turn < 1000 && !done(); ++turn) {
        h.loop.runUntilIdle();
        storageLoop.runUntilIdle();
        if (other) {
            other->runUntilIdle();
        }
    }
    // In a helper, ASSERT leaves just the helper; the calling test carries on after a failure
    // here.
    ASSERT_TRUE(done());
}

TEST(SessionStorageTest, ReadsAndTheStreamTokenRunAtOnceWhileTheStorageIsFreeAndWaitTheirTurnOtherwise)
{
    // Each answers true when it saw user 1's session.
    using Operation = Task<bool> (*)(std::shared_ptr<SessionStorage>);
    struct Case {
        const char* name;
        Operation operation;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. The storage is
    // passed by value, which keeps it alive in the coroutine frame while the operation is
    // suspended.
    const std::vector<Case> cases = {
        {"the current session",
         [](std::shared_ptr<SessionStorage> storage) -> Task<bool> {
             const auto session = co_await storage->currentSession();
             co_return session && session->user().id() == userID(1);
         }},
        {"a stored user's session",
         [](std::shared_ptr<SessionStorage> storage) -> Task<bool> {
             const auto session = co_await storage->session(userID(1));
             co_return session && session->accessToken().token() == "access-a";
         }},
        {"the stream token handed on",
         [](std::shared_ptr<SessionStorage> storage) -> Task<bool> {
             co_return co_await storage->updateStreamingAuthorizationToken("access-a", VantrelNetwork::URL("https://media.example.com/"),
                                                                           userID(1));
         }},
    };
    for (const Case& c : cases) {
        Harness h;
        Architecture::RunLoop storageLoop;
        // Gives the storage's own jobs a separate loop, so a test can tell work on the caller's
        // executor from work queued on the storage.
        h.start(false, &storageLoop);
        auto signIn = Architecture::spawn(h.storage->setSession(a), &h.loop);
        driveUntil(h, storageLoop, [&] { return signIn.isFinished(); });

        // Free: done on the caller's executor alone; the storage's loop is never asked.
        auto atOnce = Architecture::spawn(c.operation(h.storage), &h.loop);
        // Only the main loop is driven, so an operation that needed the storage's loop could not
        // have finished.
        h.loop.runUntilIdle();
        ASSERT_TRUE(atOnce.isFinished()) << c.name;
        EXPECT_EQ(storageLoop.pendingCount(), 0u) << c.name;
        EXPECT_TRUE(h.run(atOnce.value())) << c.name;

        // Busy (a read queued on the storage first): it waits for the storage.
        auto earlier = Architecture::spawn(h.storage->stateSnapshot(), &h.loop);
        // The storage's loop is not driven here, so this read stays queued and keeps the storage
        // busy for the operation started next.
        h.loop.runUntilIdle();
        ASSERT_GT(storageLoop.pendingCount(), 0u) << c.name;
        auto later = Architecture::spawn(c.operation(h.storage), &h.loop);
        h.loop.runUntilIdle();
        // Overtaking the queued read would let the operation finish here; it has to wait its turn
        // instead.
        EXPECT_FALSE(later.isFinished()) << c.name;
        driveUntil(h, storageLoop, [&] { return earlier.isFinished() && later.isFinished(); });
        EXPECT_TRUE(h.run(later.value())) << c.name;
    }
}

TEST(SessionStorageTest, TheStreamTokenWaitsForAChangeUnderWayAndIsCheckedAgainstItsOutcome)
{
    Harness h;
    Architecture::RunLoop storageLoop;
    h.start(false, &storageLoop);
    auto signIn = Architecture::spawn(h.storage->setSession(a), &h.loop);
    driveUntil(h, storageLoop, [&] { return signIn.isFinished(); });
    h.tokenUpdates.clear();

    // The change to user 2 holds the storage's access while its write waits for the main loop;
    // the storage's own loop is idle meanwhile.
    auto change = Architecture::spawn(h.storage->setSession(b), &h.loop);
    // One pass over each loop brings the change to the point where it waits for the main loop
    // again. The three assertions below pin this state down; without them the test could pass
    // without the two calls ever meeting.
    h.loop.runUntilIdle();
    storageLoop.runUntilIdle();
    ASSERT_GT(h.loop.pendingCount(), 0u);
    ASSERT_FALSE(change.isFinished());
    ASSERT_EQ(storageLoop.pendingCount(), 0u);

    // A third loop stands for a caller away from the main executor. It can be driven while the
    // main loop, and with it the change, stands still.
    Architecture::RunLoop other;
    auto update = Architecture::spawnDetached(
        h.storage->updateStreamingAuthorizationToken("access-a", VantrelNetwork::URL("https://media.example.com/"), userID(1)),
        &other);
    other.runUntilIdle();
    EXPECT_FALSE(update.isFinished());
    EXPECT_TRUE(h.tokenUpdates.empty()) << "user 1's token is not handed on while user 2 is being signed in";

    // The third loop has to be driven too, as the update returns to its caller there.
    driveUntil(h, storageLoop, [&] { return change.isFinished() && update.isFinished(); }, &other);
    EXPECT_TRUE(h.run(change.value()));
    // The update has finished by now, so this does not wait for a loop that nobody drives. The
    // result is false because user 2 is active once the change is done and the token belongs to
    // user 1.
    EXPECT_FALSE(Architecture::blockingWait(update.value()));
    EXPECT_TRUE(h.tokenUpdates.empty());
    EXPECT_EQ(h.storage->activeUserIDSnapshot(), userID(2));
}

TEST(SessionStorageTest, RevisionWrapsToZero)
{
    Harness h;
    h.start(false);
    // Starts from the largest 64-bit value, so the next change adds one and wraps to 0, which is
    // well defined for unsigned numbers.
    h.run(h.storage->debugSetRevision(std::numeric_limits<std::uint64_t>::max()));
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    EXPECT_EQ(h.revision(), 0u);
}

TEST(SessionStorageTest, RestoreRetryAppliesTheStoredStateOrChangesNothing)
{
    Harness h;
    h.start();
    ASSERT_TRUE(h.run(h.storage->setSession(a)));
    // Another writer stored a new sign-in of the same user.
    ASSERT_TRUE(h.persistence().save(makeSession(1, "x", "new-refresh"), {}));
    h.events.clear();
    // Makes the first retry fail on reading, although the store already holds the newer session.
    h.keychain->readError = SessionCredentialStorageError::interactionNotAllowed();
    const std::uint64_t revision = h.revision();
    EXPECT_FALSE(h.run(h.storage->retryCredentialRestore()));
    EXPECT_EQ(h.revision(), revision);
    h.keychain->readError.reset();
    EXPECT_TRUE(h.run(h.storage->retryCredentialRestore()));
    // One step for the successful retry alone; the refused one before it did not count.
    EXPECT_EQ(h.revision(), revision + 1);
    // The restored state is already stored, so no "before" hook asks about it. The refresh token
    // changed, which gives "did", and the user is the same, so the streams are not cleared.
    EXPECT_EQ(h.events, (std::vector<std::string>{"did(1,1)"}));
}

} // namespace
} // namespace Vantrel
