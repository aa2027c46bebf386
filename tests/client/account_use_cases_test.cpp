/*
 * Checks how AuthUseCase and UserUseCase wrap their repositories: an operation logs a start line,
 * passes its arguments on, and ends with a success line or with one converted and logged error.
 * The scripted repositories note each call, then return a fixed value or throw the exception a
 * test has planted, while a RecordingLogger collects the log. Sign-in operations and reads fail
 * with AppError; changes of name, picture or password fail with UserAccountError. A separate test
 * uses a repository that has just the basic operations, to see on which executor the inherited
 * sign-outs end up.
 */
#include "account_test_support.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/AuthUseCase.h"
#include "client/usecases/UserUseCase.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>

using namespace Vantrel;
using namespace Vantrel::AccountTesting;
using Architecture::AppError;
using Architecture::LogLevel;
using Architecture::Task;
using Architecture::blockingWait;
using VantrelNetwork::APIErrorPayload;
using VantrelNetwork::Data;
using VantrelNetwork::NetworkError;

namespace {

// Expected log lines are compared in full, so the test fails if this password or the token below
// turns up in a message.
constexpr const char* secretPassword = "pa55-SECRET";
constexpr const char* secretToken = "tok-SECRET";

// The address differs in case from the one the tests send, so a success line shows that its text
// comes from the returned user and not from the request.
User returnedUser() { return User(uuidOf(1), "Ada@Example.com", "Ada", false, std::nullopt, std::nullopt, std::nullopt); }

UserSession returnedSession()
{
    return UserSession(returnedUser(), TokenEnvelope(secretToken, std::nullopt), TokenEnvelope(secretToken, std::nullopt));
}

/// Succeeds with `returnedSession()` or fails with `failure`; with `hangs`, waits to be cancelled.
class ScriptedSessionRepository final : public SessionRepository {
public:
    // Null means success. It is read again on each call, so a test can replace it between
    // operations.
    std::exception_ptr failure;
    bool hangs = false;
    // Atomic because the test thread polls it while the login runs elsewhere.
    std::atomic<bool> waiting{false};
    std::vector<std::string> calls;

    Task<UserSession> register_(RegisterRequest request) override
    {
        calls.push_back("register " + request.email());
        co_return co_await outcome();
    }
    Task<UserSession> login(LoginRequest request) override
    {
        calls.push_back("login " + request.email());
        co_return co_await outcome();
    }
    Task<UserSession> refresh(RefreshRequest) override
    {
        calls.push_back("refresh");
        co_return co_await outcome();
    }
    Task<void> logout() override
    {
        calls.push_back("logout");
        // The session is discarded, but the await still matters: the planted failure or the wait
        // happens inside outcome().
        co_await outcome();
    }
    Task<void> logout(boost::uuids::uuid owner) override
    {
        calls.push_back("logout owner " + AccountCoding::uuidText(owner));
        co_await outcome();
    }
    Task<void> logout(UserSession session) override
    {
        calls.push_back("logout session " + session.accessToken().token());
        co_await outcome();
    }

private:
    // Shared ending of all six operations. It runs after the call has been noted, so calls also
    // lists operations that go on to fail. The wait comes first: when it is cancelled, the sleep
    // throws CancellationError and the lines below it are not reached.
    Task<UserSession> outcome()
    {
        if (hangs) {
            // Set before suspending, so a test that sees it knows the operation has started and
            // can be cancelled.
            waiting = true;
            co_await Architecture::sleepFor(std::chrono::hours(1));
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return returnedSession();
    }
};

// useCase is declared last because members are initialised in declaration order and it takes the
// other two.
struct AuthFixture {
    std::shared_ptr<ScriptedSessionRepository> repository = std::make_shared<ScriptedSessionRepository>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    AuthUseCase useCase{repository, logger};
};

// Returns a copy of the AppError that call throws. If nothing is thrown, the placeholder at the
// end comes back and fails the caller's comparison. An exception of another type is reported as a
// failure first and then yields the same placeholder.
AppError thrownAppError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppError& error) {
        return error;
    } catch (...) {
        ADD_FAILURE() << "not an AppError";
    }
    return AppError::unknown("<nothing thrown>");
}

// Does the job of thrownAppError for a type chosen by the caller. An arbitrary Error has no known
// placeholder value, so a wrong type is rethrown and a missing exception becomes a logic_error;
// either one ends the test.
template <class Error>
Error thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error;
    } catch (...) {
        ADD_FAILURE() << "unexpected error type";
        throw;
    }
    // Stands outside the try block, so the catch-all above does not take it for a wrong error
    // type.
    throw std::logic_error("nothing thrown");
}

// A refusal that carries a reason text, whereas badStatus has only the status. They convert
// differently: apiError(401, "Invalid credentials") ends as that text, badStatus(500) as "HTTP
// 500".
std::exception_ptr apiError(int status, std::string reason)
{
    return std::make_exception_ptr(NetworkError::api(status, APIErrorPayload{true, std::move(reason), {}, {}}));
}

std::exception_ptr badStatus(int status)
{
    return std::make_exception_ptr(NetworkError::badStatus(status, std::nullopt));
}

} // namespace

TEST(AccountAuthUseCaseTest, LogsStartAndSuccessOfEveryOperation)
{
    AuthFixture f;
    const LoginRequest login("ada@example.com", secretPassword, "Desk", "1.0");
    // One operation, the function name its records must carry and the exact log lines it must
    // produce.
    struct Step {
        std::function<void()> call;
        const char* function;
        std::vector<std::string> lines;
    };
    // The lambdas hold f by reference and look up f.useCase when they are called, so they use the
    // instance that the loop below has just installed.
    const std::vector<Step> steps = {
        {[&] { blockingWait(f.useCase.login(login)); }, "login(_:)",
         {"INFO Logging in user: ada@example.com", "INFO Login succeeded for user: Ada@Example.com"}},
        {[&] { blockingWait(f.useCase.register_(RegisterRequest("new@example.com", secretPassword, "N", {}, {}))); },
         "register(_:)",
         {"INFO Registering user: new@example.com", "INFO Registration succeeded for user: Ada@Example.com"}},
        {[&] { blockingWait(f.useCase.refresh(RefreshRequest(secretToken))); }, "refresh(_:)",
         {"INFO Refreshing session", "INFO Session refresh succeeded for user: Ada@Example.com"}},
        {[&] { blockingWait(f.useCase.logout()); }, "logout()",
         {"INFO Logging out current session", "INFO Logout succeeded"}},
        {[&] { blockingWait(f.useCase.logout(uuidOf(0x0A))); }, "logout(ownerUserID:)",
         {"INFO Logging out account-bound session userID=00000000-0000-0000-0000-00000000000A",
          "INFO Account-bound logout succeeded"}},
        {[&] { blockingWait(f.useCase.logout(returnedSession())); }, "logout(session:)",
         {"INFO Logging out exact credential generation userID=00000000-0000-0000-0000-000000000001",
          "INFO Exact-generation logout succeeded"}},
        // The use-case entry point is the sign-in, run on the global executor.
        {[&] { blockingWait(f.useCase(login)); }, "login(_:)",
         {"INFO Logging in user: ada@example.com", "INFO Login succeeded for user: Ada@Example.com"}},
    };
    for (const Step& step : steps) {
        // A new logger for each step keeps the lines of earlier steps out of the comparison. The
        // repository stays, so its calls add up over all seven steps and are compared once at the
        // end.
        f.logger = std::make_shared<RecordingLogger>();
        f.useCase = AuthUseCase(f.repository, f.logger);
        step.call();
        EXPECT_EQ(f.logger->lines(), step.lines) << step.function;
        for (const auto& record : f.logger->records()) {
            // Compares the characters; EXPECT_EQ on two const char* values would compare
            // addresses.
            EXPECT_STREQ(record.source.function, step.function);
            EXPECT_EQ(record.subsystem, std::nullopt);
            EXPECT_EQ(record.category, std::nullopt);
            EXPECT_EQ(record.traceContext, std::nullopt);
            EXPECT_TRUE(record.metadata.empty());
        }
    }
    // Arguments reach the repository unchanged.
    EXPECT_EQ(f.repository->calls,
              (std::vector<std::string>{"login ada@example.com", "register new@example.com", "refresh", "logout",
                                        "logout owner 00000000-0000-0000-0000-00000000000A",
                                        std::string("logout session ") + secretToken, "login ada@example.com"}));
}

TEST(AccountAuthUseCaseTest, ConvertsEveryFailureToAppErrorAndLogsItOnce)
{
    struct Case {
        std::exception_ptr failure;
        AppError expected;
    };
    // An AppError passes through unchanged. Network errors keep the server's reason if there is
    // one, and otherwise get a text made from the status or the connection failure. Cancellation
    // and unrelated exceptions become unknown errors that keep the original text, so
    // runtime_error("odd") gives unknown("odd").
    const Case cases[] = {
        {std::make_exception_ptr(AppError::validation("Email taken")), AppError::validation("Email taken")},
        {badStatus(500), AppError::network("HTTP 500")},
        {apiError(401, "Invalid credentials"), AppError::network("Invalid credentials")},
        {std::make_exception_ptr(NetworkError::transport(
             VantrelNetwork::URLError(VantrelNetwork::URLError::Code::notConnectedToInternet))),
         AppError::network("You appear to be offline. Check your connection and try again.")},
        {std::make_exception_ptr(Architecture::CancellationError()),
         AppError::unknown("Operation cancelled: CancellationError()")},
        {std::make_exception_ptr(std::runtime_error("odd")), AppError::unknown("odd")},
    };
    for (const Case& c : cases) {
        // With a fixture of its own, each case must leave exactly two records: the start line and
        // one error.
        AuthFixture f;
        f.repository->failure = c.failure;
        EXPECT_EQ(thrownAppError([&] { blockingWait(f.useCase.login(LoginRequest("a@b.c", secretPassword, {}, {}))); }),
                  c.expected);
        const auto records = f.logger->records();
        // Fatal on a mismatch, because records[1] is read next.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].level, LogLevel::error);
        // description() puts the kind of error in front of its text, so badStatus(500) must be
        // logged as "Login failed: Network error: HTTP 500".
        EXPECT_EQ(records[1].message, "Login failed: " + c.expected.description());
        EXPECT_STREQ(records[1].source.function, "login(_:)");
    }

    AuthFixture f;
    // The sign-out bound to an owner converts its failure in the same way but logs it under its
    // own prefix.
    f.repository->failure = badStatus(503);
    EXPECT_EQ(thrownAppError([&] { blockingWait(f.useCase.logout(uuidOf(2))); }), AppError::network("HTTP 503"));
    EXPECT_EQ(f.logger->lines().back(), "ERROR Account-bound logout failed: Network error: HTTP 503");
}

// A cancelled sign-in is not rethrown as a cancellation: it is converted and logged like any
// other failure.
TEST(AccountAuthUseCaseTest, CancellationWhileWaitingBecomesAnUnknownAppError)
{
    AuthFixture f;
    f.repository->hangs = true;
    // Starts the login without waiting for it, which leaves this thread free to cancel it through
    // the handle.
    auto handle = Architecture::spawnDetached(f.useCase.login(LoginRequest("a@b.c", secretPassword, {}, {})));
    // Without this wait the cancellation could arrive before the repository was reached, and the
    // test would not cover an operation already in progress.
    while (!f.repository->waiting) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    handle.cancel();
    // Waiting on value() brings the task's converted error back to this thread, where it can be
    // caught and compared.
    const AppError error = thrownAppError([&] { blockingWait(handle.value()); });
    EXPECT_EQ(error, AppError::unknown("Operation cancelled: CancellationError()"));
    EXPECT_EQ(f.logger->lines().back(), "ERROR Login failed: Operation cancelled: CancellationError()");
}

// A conformer with only the first four operations signs out through `logout()`, on the main
// executor.
TEST(AccountSessionRepositoryDefaultsTest, AccountBoundSignOutsFallBackToLogout)
{
    // Counts calls of the plain logout() and notes whether the latest one ran on the main
    // executor. The two account-bound sign-outs are not overridden, so calling them runs the
    // inherited versions. The using-declaration is needed because declaring logout() here would
    // otherwise hide those overloads by name.
    class MinimalRepository final : public SessionRepository {
    public:
        using SessionRepository::logout;
        std::atomic<int> logouts{0};
        std::atomic<bool> ranOnMain{false};
        Task<UserSession> register_(RegisterRequest) override { co_return returnedSession(); }
        Task<UserSession> login(LoginRequest) override { co_return returnedSession(); }
        Task<UserSession> refresh(RefreshRequest) override { co_return returnedSession(); }
        Task<void> logout() override
        {
            ++logouts;
            ranOnMain = Architecture::mainExecutor().isCurrent();
            // Makes the body a coroutine; without it the function would have no Task to return.
            co_return;
        }
    };
    // Serves as the main executor for the length of this test. The scoped object is built from
    // loop, so loop is declared before it and destroyed after it.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    MinimalRepository repository;
    // Started on the pool so that reaching the main executor takes a real hop.
    Architecture::runUntilComplete(loop, Architecture::runOn(Architecture::globalExecutor(),
                                                             repository.logout(returnedSession())));
    // The inherited sign-out must call the plain logout() exactly once, and on the main executor
    // even though it was started on the pool.
    EXPECT_EQ(repository.logouts, 1);
    EXPECT_TRUE(repository.ranOnMain);
    // The overload that takes a user id falls back in the same way, which moves the shared counter
    // from 1 to 2.
    Architecture::runUntilComplete(loop, repository.logout(uuidOf(3)));
    EXPECT_EQ(repository.logouts, 2);
}

namespace {

/// Answers every operation with `user` / an empty page, or fails with `failure`.
class ScriptedUserRepository final : public UserRepository {
public:
    std::exception_ptr failure;
    std::vector<std::string> calls;

    Task<User> fetchUser(boost::uuids::uuid id) override
    {
        calls.push_back("fetchUser " + AccountCoding::uuidText(id));
        co_return co_await outcome();
    }
    Task<User> fetchCurrentUser() override
    {
        calls.push_back("fetchCurrentUser");
        co_return co_await outcome();
    }
    Task<UserSessionPage> fetchCurrentUserSessions(std::int64_t page, std::int64_t per) override
    {
        calls.push_back("sessions " + std::to_string(page) + " " + std::to_string(per));
        // Awaited only so that a planted failure can surface; the user it returns is not needed
        // here.
        co_await outcome();
        // The page below holds this summary twice and states a total of 2, which fits the
        // "count=2" expected in the log. It also echoes page and per, so the test can see its 25
        // come back.
        const UserSessionSummary summary(std::nullopt, {}, {}, {}, {}, {}, 1, false);
        co_return UserSessionPage({summary, summary}, UserSessionPageMetadata(page, per, 2, std::nullopt));
    }
    Task<User> updateDisplayName(std::optional<std::string> name) override
    {
        // The marker keeps an absent name apart from an empty one.
        calls.push_back("displayName " + name.value_or("<none>"));
        co_return co_await outcome();
    }
    Task<User> uploadProfileImage(Data data, std::string fileName, std::string mimeType) override
    {
        calls.push_back("upload " + data.bytes() + " " + fileName + " " + mimeType);
        co_return co_await outcome();
    }
    Task<void> revokeCurrentUserSession(std::string sessionID) override
    {
        calls.push_back("revoke " + sessionID);
        co_await outcome();
    }
    Task<void> changePassword(std::string current, std::string replacement) override
    {
        calls.push_back("password " + current + " " + replacement);
        co_await outcome();
    }

private:
    // Has no waiting branch, unlike its counterpart in the session repository: a call either fails
    // or succeeds at once.
    Task<User> outcome()
    {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return returnedUser();
    }
};

// As in AuthFixture, useCase has to follow the two members it is built from.
struct UserFixture {
    std::shared_ptr<ScriptedUserRepository> repository = std::make_shared<ScriptedUserRepository>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    UserUseCase useCase{repository, logger};
};

} // namespace

TEST(AccountUserUseCaseTest, LogsStartAndSuccessWithoutPrivateValues)
{
    UserFixture f;
    EXPECT_EQ(blockingWait(f.useCase.fetchCurrentUser()), returnedUser());
    // The call operator stands for fetchCurrentUser(): it must log the same two lines under the
    // same function name.
    EXPECT_EQ(blockingWait(f.useCase()), returnedUser());
    blockingWait(f.useCase.fetchUser(uuidOf(0x0A)));
    EXPECT_EQ(blockingWait(f.useCase.fetchSessions(3, 25)).metadata().per(), 25);
    blockingWait(f.useCase.updateDisplayName("Secret Name"));
    blockingWait(f.useCase.uploadProfileImage(Data::fromString("IMAGEBYTES"), "me.png", "image/png"));
    blockingWait(f.useCase.revokeSession("a/b&c"));
    blockingWait(f.useCase.changePassword(secretPassword, "new-SECRET"));

    // The whole list is compared, so the new display name, the image bytes, the file name and both
    // passwords must not show up in it. Email addresses, user ids and session ids do appear.
    EXPECT_EQ(f.logger->lines(), (std::vector<std::string>{
                                     "INFO Fetching current user",
                                     "INFO Fetched current user: Ada@Example.com",
                                     "INFO Fetching current user",
                                     "INFO Fetched current user: Ada@Example.com",
                                     "INFO Fetching user with id: 00000000-0000-0000-0000-00000000000A",
                                     "INFO Fetched user: Ada@Example.com",
                                     "INFO Fetching current user sessions page=3 per=25",
                                     "INFO Fetched current user sessions count=2",
                                     "INFO Updating display name",
                                     "INFO Updated display name for user: Ada@Example.com",
                                     "INFO Uploading profile image",
                                     "INFO Uploaded profile image for user: Ada@Example.com",
                                     "INFO Revoking current user session id=a/b&c",
                                     "INFO Revoked current user session id=a/b&c",
                                     "INFO Changing password for current user",
                                     "INFO Password change succeeded",
                                 }));
    const auto records = f.logger->records();
    // Each operation leaves two records, so operation n, counted from 0, owns records 2n and 2n +
    // 1. Record 10 therefore starts the upload (n = 5) and record 15 ends the password change (n =
    // 7).
    EXPECT_STREQ(records[0].source.function, "fetchCurrentUser()");
    EXPECT_STREQ(records[2].source.function, "fetchCurrentUser()");
    EXPECT_STREQ(records[10].source.function, "uploadProfileImage(data:fileName:mimeType:)");
    EXPECT_STREQ(records[15].source.function, "changePassword(currentPassword:newPassword:)");
    // The values that the log leaves out must still reach the repository unaltered.
    EXPECT_EQ(f.repository->calls,
              (std::vector<std::string>{"fetchCurrentUser", "fetchCurrentUser",
                                        "fetchUser 00000000-0000-0000-0000-00000000000A", "sessions 3 25",
                                        "displayName Secret Name", "upload IMAGEBYTES me.png image/png",
                                        "revoke a/b&c", std::string("password ") + secretPassword + " new-SECRET"}));
}

TEST(AccountUserUseCaseTest, AccountChangesFailWithAccountErrors)
{
    const AppError cancelled = AppError::unknown("Operation cancelled: CancellationError()");
    struct Case {
        std::exception_ptr failure;
        UserAccountError expected;
    };
    // Status 415 and 401 decide the result by themselves, and any reason is dropped. Status 400
    // becomes a validation error whose text is the described error, with the reason if there is
    // one. The other failures are first turned into an AppError and then wrapped as network,
    // cancellation included. A UserAccountError passes through as it is.
    const Case cases[] = {
        {badStatus(415), UserAccountError::unsupportedMedia()},
        {apiError(415, "Bad image"), UserAccountError::unsupportedMedia()},
        {badStatus(401), UserAccountError::unauthorized()},
        {apiError(401, "Token expired"), UserAccountError::unauthorized()},
        {apiError(400, "Name too long"), UserAccountError::validation("Validation error: Name too long")},
        {badStatus(400), UserAccountError::validation("Network error: HTTP 400")},
        {badStatus(500), UserAccountError::network(AppError::network("HTTP 500"))},
        {apiError(404, "Gone"), UserAccountError::network(AppError::notFound())},
        {std::make_exception_ptr(NetworkError::invalidURL()),
         UserAccountError::network(AppError::network("Invalid request URL"))},
        {std::make_exception_ptr(AppError::decoding()), UserAccountError::network(AppError::decoding())},
        {std::make_exception_ptr(UserAccountError::validation("kept")), UserAccountError::validation("kept")},
        {std::make_exception_ptr(Architecture::CancellationError()), UserAccountError::network(cancelled)},
    };
    for (const Case& c : cases) {
        UserFixture f;
        f.repository->failure = c.failure;
        // Declared inside the loop because the lambdas refer to the f of this round.
        const struct {
            std::function<void()> call;
            const char* prefix;
        } operations[] = {
            {[&] { blockingWait(f.useCase.updateDisplayName(std::nullopt)); }, "Failed to update display name: "},
            {[&] { blockingWait(f.useCase.uploadProfileImage(Data(), "a.png", "image/png")); },
             "Failed to upload profile image: "},
            {[&] { blockingWait(f.useCase.changePassword("a", "b")); }, "Password change failed: "},
        };
        for (const auto& operation : operations) {
            // Prints the expected error on a mismatch, since all cases run through this same line
            // and would otherwise be hard to tell apart.
            EXPECT_EQ(thrown<UserAccountError>(operation.call), c.expected) << c.expected.description();
            // The three operations share one logger, so the last line belongs to the operation
            // that has just failed.
            EXPECT_EQ(f.logger->lines().back(), std::string("ERROR ") + operation.prefix + c.expected.description());
        }
        // Three operations with a start line and one error each give 3 * 2 = 6, so no failure may
        // be logged twice.
        EXPECT_EQ(f.logger->records().size(), 6u);
    }
}

// Fetches and session revocation stay with AppError. A 401 that an account change reports as
// unauthorized is a network error here and keeps the server's reason.
TEST(AccountUserUseCaseTest, ReadsAndRevocationFailWithAppErrors)
{
    UserFixture f;
    f.repository->failure = apiError(401, "Token expired");
    EXPECT_EQ(thrownAppError([&] { blockingWait(f.useCase.fetchCurrentUser()); }), AppError::network("Token expired"));
    EXPECT_EQ(f.logger->lines().back(), "ERROR Failed to fetch current user: Network error: Token expired");

    // Replacing the failure affects the calls that follow. A bare 404 must become notFound, not a
    // network error reading "HTTP 404".
    f.repository->failure = badStatus(404);
    EXPECT_EQ(thrownAppError([&] { blockingWait(f.useCase.fetchUser(uuidOf(1))); }), AppError::notFound());
    EXPECT_EQ(f.logger->lines().back(), "ERROR Failed to fetch user: Resource not found");
    EXPECT_EQ(thrownAppError([&] { blockingWait(f.useCase.fetchSessions(1, 20)); }), AppError::notFound());
    EXPECT_EQ(f.logger->lines().back(), "ERROR Failed to fetch current user sessions: Resource not found");

    f.repository->failure = std::make_exception_ptr(Architecture::CancellationError());
    EXPECT_EQ(thrownAppError([&] { blockingWait(f.useCase.revokeSession("s1")); }),
              AppError::unknown("Operation cancelled: CancellationError()"));
    EXPECT_EQ(f.logger->lines().back(),
              "ERROR Failed to revoke current user session: Operation cancelled: CancellationError()");
    // Four operations with two records each: 4 * 2 = 8.
    EXPECT_EQ(f.logger->records().size(), 8u);
}
