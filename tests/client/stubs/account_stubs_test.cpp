/*
 * Checks the in-memory user repository and the stub session repository that stand in for the
 * network. User calls wait a delay on a supplied clock, which lets the tests record the waits with
 * a test clock or hold calls asleep with a manual one. Session calls count themselves and answer
 * whichever session the stub holds. Both are also fetched through their dependency keys, where the
 * default is one object shared by the whole process, so those tests must compare counts relatively
 * or clean up what they stored.
 */
#include "client/data/stubs/InMemoryUserRepository.h"
#include "client/data/stubs/StubSessionRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/app/AppDependencyKeys.h"
#include "architecture/di/DependencyContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace Vantrel;
using namespace Architecture;
using namespace std::chrono_literals;

namespace {

boost::uuids::uuid uuidOf(unsigned char last)
{
    // Value initialization zeroes all sixteen bytes, so ids differ only in the last one. For 1 the
    // text form is 5A000000-0000-0000-0000-000000000001, which the profile image test spells out.
    boost::uuids::uuid id{};
    id.data[0] = 0x5a;
    id.data[15] = last;
    return id;
}

UserDTO user(unsigned char id, std::string email, std::optional<std::string> image = std::nullopt)
{
    // Creation and update share a fixed stamp rather than the current time, so a change to either
    // date is visible. The unsigned char id is promoted to int by to_string, so id 1 gives "Name
    // 1".
    const Date stamp = Date{} + 1000s;
    return UserDTO(uuidOf(id), std::move(email), "Name " + std::to_string(id), false, std::move(image), stamp, stamp);
}

/// A repository whose delay is reported to a test clock and returns at once.
struct Users {
    // The clock's callback appends to this vector through the captured this pointer, so the object
    // must stay where it was built. The members are ordered by use: the vector before the clock
    // that writes to it, and the clock before the repository that receives it.
    std::vector<Duration> sleeps;
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(Date{}, [this](Duration slept) { sleeps.push_back(slept); });
    InMemoryUserRepository repository;

    explicit Users(std::vector<UserDTO> initial) : repository(clock, std::move(initial), 120ms) {}

    // Turns the missing-user failure into an empty optional, so tests can compare one value
    // throughout. Any other AppError is reported by the description check. Each call also adds one
    // entry to sleeps, which matters where the waits are counted.
    std::optional<std::string> currentEmail()
    {
        try {
            return blockingWait(repository.fetchCurrentUser()).email();
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), "Resource not found");
            return std::nullopt;
        }
    }
};

/// Whether `call` fails with the repository's missing-user error.
bool failsNotFound(const std::function<void()>& call)
{
    // Both the error value and its text must match. Success and other AppErrors give false, while
    // an exception of another type passes through to the test.
    try {
        call();
    } catch (const AppError& error) {
        return error == AppError::notFound() && error.description() == "Resource not found";
    }
    return false;
}

RegisterRequest registerRequest() { return RegisterRequest("a@example.com", "pw", std::nullopt, std::nullopt, std::nullopt); }
LoginRequest loginRequest() { return LoginRequest("a@example.com", "pw", std::nullopt, std::nullopt); }

} // namespace

TEST(InMemoryUserRepositoryTest, TheCurrentUserIsTheEarliestAddedThatStillHasARecord)
{
    Users users({user(1, "a@example.com"), user(2, "b@example.com")});
    EXPECT_EQ(users.currentEmail(), "a@example.com");
    EXPECT_EQ(blockingWait(users.repository.fetchUser(uuidOf(2))).email(), "b@example.com");

    // Upserting a known id replaces the record but not its place in line, so user 1 stays ahead of
    // user 2. Only removal lets the next user move up.
    users.repository.upsert(user(1, "a2@example.com"));
    EXPECT_EQ(users.currentEmail(), "a2@example.com") << "a replaced user keeps its place";
    users.repository.remove(uuidOf(1));
    EXPECT_EQ(users.currentEmail(), "b@example.com");
    users.repository.remove(uuidOf(2));
    EXPECT_EQ(users.currentEmail(), std::nullopt);
    EXPECT_THROW(blockingWait(users.repository.fetchUser(uuidOf(2))), AppError);

    EXPECT_EQ(users.sleeps, std::vector<Duration>(users.sleeps.size(), 120ms));
    // The six are four currentEmail calls and two fetchUser calls, the failing ones included. The
    // upsert and the two removals add nothing: they are direct edits of the store and do not wait.
    EXPECT_EQ(users.sleeps.size(), 6u) << "every contract call waits once";
}

TEST(InMemoryUserRepositoryTest, AccountChangesReplaceOnlyTheirFieldOfTheCurrentUser)
{
    Users users({user(1, "a@example.com"), user(2, "b@example.com", "https://cdn.example.com/b.png")});
    const User before = blockingWait(users.repository.fetchCurrentUser());

    // An empty optional clears the name; it does not mean leave unchanged. The update stamp is
    // expected to stay as it was, so it cannot be used to detect this edit.
    const User renamed = blockingWait(users.repository.updateDisplayName(std::nullopt));
    EXPECT_EQ(renamed.displayName(), std::nullopt);
    EXPECT_EQ(renamed.updatedAt(), before.updatedAt());
    EXPECT_EQ(renamed.email(), before.email());

    const std::string fixture = "https://profiles.vantrel.invalid/profile/5A000000-0000-0000-0000-000000000001.jpg";
    // The user has no picture yet, so the answer is an address formed from the id in upper case.
    // It ends in .jpg whatever file name and content type are passed, and empty data is accepted.
    EXPECT_EQ(blockingWait(users.repository.uploadProfileImage({}, "a.png", "image/png")).profileImageURL(), fixture);
    EXPECT_EQ(blockingWait(users.repository.uploadProfileImage({}, "b.jpg", "image/jpeg")).profileImageURL(), fixture);
    EXPECT_EQ(blockingWait(users.repository.fetchCurrentUser()).displayName(), std::nullopt) << "the change is stored";

    users.repository.remove(uuidOf(1));
    // With user 1 gone the upload applies to user 2, who already has a picture. That address is
    // kept, so the fixture address only fills an empty field.
    EXPECT_EQ(blockingWait(users.repository.uploadProfileImage({}, "c.png", "image/png")).profileImageURL(),
              "https://cdn.example.com/b.png");
}

TEST(InMemoryUserRepositoryTest, ACancelledWaitFailsTheCallAndChangesNothing)
{
    auto clock = std::make_shared<ManualClock>();
    InMemoryUserRepository repository(clock, {user(1, "a@example.com")}, 120ms);
    RunLoop loop;
    // A manual clock moves only when told to, so a started call stays asleep. Running the loop
    // until exactly one sleeper is registered makes sure the call has reached its delay before the
    // test cancels it or advances time.
    const auto waiting = [&] { return loop.runUntil([&] { return clock->sleeperCount() == 1; }, 10s); };

    auto renaming = spawnDetached(repository.updateDisplayName("New"));
    ASSERT_TRUE(waiting());
    // The cancellation arrives during the delay, before the new name is stored. The later read
    // must therefore still show "Name 1" and not "New".
    renaming.cancel();
    EXPECT_THROW(blockingWait(renaming.value()), CancellationError);

    auto reading = spawnDetached(repository.fetchCurrentUser());
    ASSERT_TRUE(waiting());
    // Time is moved by exactly the configured delay, which is enough to wake the sleeper.
    clock->advance(120ms);
    EXPECT_EQ(blockingWait(reading.value()).displayName(), "Name 1");
}

TEST(InMemoryUserRepositoryTest, EveryCallWaitsItsDelayOnTheClockAndOnlyTheUserCallsNeedAUser)
{
    using Call = std::function<void(InMemoryUserRepository&)>;
    // Each row wraps its call in blockingWait so that results of different types fit one
    // signature. The needsUser flag separates calls that look up a record from those that answer
    // the same without one.
    const struct {
        const char* name;
        Call call;
        bool needsUser;
    } calls[] = {
        {"fetchUser", [](InMemoryUserRepository& r) { blockingWait(r.fetchUser(uuidOf(1))); }, true},
        {"fetchCurrentUser", [](InMemoryUserRepository& r) { blockingWait(r.fetchCurrentUser()); }, true},
        {"updateDisplayName", [](InMemoryUserRepository& r) { blockingWait(r.updateDisplayName("New")); }, true},
        {"uploadProfileImage",
         [](InMemoryUserRepository& r) { blockingWait(r.uploadProfileImage({}, "a.png", "image/png")); }, true},
        {"fetchCurrentUserSessions",
         [](InMemoryUserRepository& r) {
             const UserSessionPage page = blockingWait(r.fetchCurrentUserSessions(2, 20));
             EXPECT_TRUE(page.items().empty());
             // The requested page 2 and size 20 come back unchanged, followed by two zeros. The
             // last zero is a real value and not an absent count.
             EXPECT_EQ(page.metadata(), UserSessionPageMetadata(2, 20, 0, 0)) << "the page count is present";
         },
         false},
        {"revokeCurrentUserSession", [](InMemoryUserRepository& r) { blockingWait(r.revokeCurrentUserSession("s1")); },
         false},
        {"changePassword", [](InMemoryUserRepository& r) { blockingWait(r.changePassword("old", "new")); }, false},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        // Each row gets a new, empty repository, so the list of sleeps starts empty and must hold
        // one entry afterwards. The wait is expected even when the call fails: a missing user does
        // not shorten it.
        Users users({});
        const Date start = blockingWait(users.clock->now());
        if (call.needsUser) {
            EXPECT_TRUE(failsNotFound([&] { call.call(users.repository); }));
        } else {
            EXPECT_NO_THROW(call.call(users.repository));
        }
        EXPECT_EQ(users.sleeps, std::vector<Duration>{120ms});
        EXPECT_EQ(blockingWait(users.clock->now()) - start, 120ms) << "the test clock moved by the delay";
    }
}

TEST(InMemoryUserRepositoryTest, InitialUsersWithOneIdKeepTheLaterRecordAndStaleIdsGiveWay)
{
    Users users({user(1, "a@example.com"), user(2, "b@example.com"), user(1, "a2@example.com")});
    EXPECT_EQ(users.currentEmail(), "a2@example.com");
    users.repository.remove(uuidOf(1));
    EXPECT_EQ(users.currentEmail(), "b@example.com") << "the id's later listing has no record";
    users.repository.remove(uuidOf(2));
    EXPECT_EQ(users.currentEmail(), std::nullopt);
    // Adding the removed id again makes it a current user once more, so removal leaves no lasting
    // mark on an id.
    users.repository.upsert(user(1, "again@example.com"));
    EXPECT_EQ(users.currentEmail(), "again@example.com");
}

TEST(InMemoryUserRepositoryTest, OneCallersDelayDoesNotHoldUpAnothers)
{
    auto clock = std::make_shared<ManualClock>();
    InMemoryUserRepository repository(clock, {user(1, "a@example.com")}, 120ms);
    RunLoop loop;
    auto renaming = spawnDetached(repository.updateDisplayName("Renamed"));
    auto reading = spawnDetached(repository.fetchUser(uuidOf(1)));
    // Two sleepers at once are possible only if a call holds nothing exclusive while it waits.
    // Were the calls taken in turn, the count would stay at 1, because the clock does not move,
    // and the loop would give up after ten seconds.
    ASSERT_TRUE(loop.runUntil([&] { return clock->sleeperCount() == 2; }, 10s)) << "the calls wait one after another";
    clock->advance(120ms);
    EXPECT_EQ(blockingWait(renaming.value()).displayName(), "Renamed");
    // The read is compared by email, which renaming leaves alone, so the result does not depend on
    // which of the two calls wakes first.
    EXPECT_EQ(blockingWait(reading.value()).email(), "a@example.com");
}

TEST(InMemoryUserRepositoryTest, TheKeysDefaultIsOneSharedRepositoryWithoutUsersThatWaitsItsDelay)
{
    const std::shared_ptr<UserRepository> repository = DependencyValues().get<UserRepositoryKey>();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(failsNotFound([&] { blockingWait(repository->fetchCurrentUser()); }));
    // The default repository waits in real time, so this is measured on the steady clock. Only a
    // lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 120ms);
    const UserSessionPage page = blockingWait(repository->fetchCurrentUserSessions(2, 20));
    EXPECT_TRUE(page.items().empty());
    EXPECT_EQ(page.metadata(), UserSessionPageMetadata(2, 20, 0, 0));

    // What one reader of the key stores, the next reader sees.
    const auto memory = std::dynamic_pointer_cast<InMemoryUserRepository>(repository);
    ASSERT_NE(memory, nullptr);
    memory->upsert(user(9, "shared@example.com"));
    const std::shared_ptr<UserRepository> again = DependencyValues().get<UserRepositoryKey>();
    EXPECT_EQ(again, repository);
    EXPECT_EQ(blockingWait(again->fetchCurrentUser()).email(), "shared@example.com");
    // The repository outlives this test. Taking the user out again restores the empty state that
    // the first check above relies on if the test is repeated in the same process.
    memory->remove(uuidOf(9));
}

TEST(StubSessionRepositoryTest, EachFormOfSignOutCountsOneLogoutAndNothingElse)
{
    RunLoop loop;
    // The executor scope refers to the loop, so the loop is declared first and destroyed last. The
    // logout tasks are then driven by runUntilComplete on that loop.
    ScopedMainExecutor main(loop);
    const UserSession session = UserSession::placeholder();
    const struct {
        const char* form;
        std::function<Task<void>(StubSessionRepository&)> call;
    } forms[] = {
        {"logout()", [](StubSessionRepository& stub) { return stub.logout(); }},
        {"logout(ownerUserID)", [&](StubSessionRepository& stub) { return stub.logout(session.user().id()); }},
        {"logout(session)", [&](StubSessionRepository& stub) { return stub.logout(session); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        // A new stub for each form keeps the counts separate. A form that passed through another
        // one and counted in both would show 2 here.
        StubSessionRepository stub(session);
        runUntilComplete(loop, form.call(stub), 20s);
        EXPECT_EQ(stub.logoutCallCount(), 1);
        EXPECT_EQ(stub.registerCallCount() + stub.loginCallCount() + stub.refreshCallCount(), 0);
    }
}

TEST(StubSessionRepositoryTest, TheKeysDefaultIsOneStubWhoseCountsAddUpOverReaders)
{
    const auto first = std::dynamic_pointer_cast<StubSessionRepository>(DependencyValues().get<SessionRepositoryKey>());
    ASSERT_NE(first, nullptr);
    // The shared stub may already have been used by other tests in this process, so the count is
    // compared with its value before the login and not with 1. Logging in through a second lookup
    // shows that both lookups reach the same object.
    const std::int64_t logins = first->loginCallCount();
    const UserSession answered = blockingWait(DependencyValues().get<SessionRepositoryKey>()->login(loginRequest()));
    EXPECT_EQ(answered.user().displayName(), "Sample User");
    EXPECT_EQ(first->loginCallCount(), logins + 1);
}

TEST(StubSessionRepositoryTest, EachCallCountsItselfAndAnswersTheSessionHeldAtThatMoment)
{
    const UserSession first = UserSession::placeholder();
    const UserSession second = UserSession::placeholder();
    // If the two placeholders were equal, the comparisons below could not show which session was
    // answered.
    EXPECT_NE(first.user().id(), second.user().id());

    StubSessionRepository stub(first);
    EXPECT_EQ(blockingWait(stub.register_(registerRequest())), first);
    EXPECT_EQ(blockingWait(stub.login(loginRequest())), first);
    // The session set here stays in force: the login and the refresh after it both answer it.
    // Calls made earlier keep the session they were given.
    stub.setNextSession(second);
    EXPECT_EQ(blockingWait(stub.login(loginRequest())), second);
    EXPECT_EQ(blockingWait(stub.refresh(RefreshRequest("r"))), second);
    blockingWait(stub.logout());

    EXPECT_EQ(stub.registerCallCount(), 1);
    EXPECT_EQ(stub.loginCallCount(), 2);
    EXPECT_EQ(stub.refreshCallCount(), 1);
    EXPECT_EQ(stub.logoutCallCount(), 1);
}

TEST(StubSessionRepositoryTest, ThePlaceholderSessionIsDueNowAndRefreshableForADay)
{
    // Clock readings on both sides bracket the placeholder's creation, so its expiry can be
    // checked without knowing the exact instant. The access token falls due at the moment it is
    // made, and the refresh token exactly 24 hours after that.
    const auto before = std::chrono::system_clock::now();
    const UserSession session = UserSession::placeholder();
    const auto after = std::chrono::system_clock::now();

    EXPECT_EQ(session.accessToken().token().size(), 6u);
    EXPECT_EQ(session.refreshToken().token().size(), 7u);
    // An assertion rather than an expectation, because the lines below dereference both dates.
    ASSERT_TRUE(session.accessToken().expiresAt() && session.refreshToken().expiresAt());
    EXPECT_GE(*session.accessToken().expiresAt(), before);
    EXPECT_LE(*session.accessToken().expiresAt(), after);
    EXPECT_EQ(*session.refreshToken().expiresAt() - *session.accessToken().expiresAt(), 24h);
    EXPECT_EQ(session.user().displayName(), "Sample User");
    EXPECT_FALSE(session.user().isAdmin());
}

TEST(StubSessionRepositoryTest, EveryPlaceholderIsANewUserMadeNowWithTheSameTokenWords)
{
    const auto before = std::chrono::system_clock::now();
    const UserSession first = UserSession::placeholder();
    const UserSession second = UserSession::placeholder();
    const auto after = std::chrono::system_clock::now();

    // Only the user id is new each time; the token texts repeat. Sessions must therefore be told
    // apart by their user and not by their tokens.
    EXPECT_NE(first.user().id(), second.user().id());
    EXPECT_EQ(first.accessToken().token(), second.accessToken().token());
    EXPECT_EQ(first.refreshToken().token(), second.refreshToken().token());
    for (const User& user : {first.user(), second.user()}) {
        EXPECT_TRUE(user.email().ends_with("@example.com")) << user.email();
        EXPECT_EQ(user.profileImageURL(), std::nullopt);
        ASSERT_TRUE(user.createdAt() && user.updatedAt());
        EXPECT_GE(*user.createdAt(), before);
        EXPECT_LE(*user.updatedAt(), after);
    }
}
