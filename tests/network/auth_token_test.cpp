/*
 * Exercises token refresh: the coordinator that runs refreshes, and the interceptor that writes a
 * credential to a request and, after a 401, has it refreshed for a replay. TokenStore plays the
 * application through the closures of its configuration, a fake session plays the refresh
 * endpoint, and Events keeps the order of what happened. A run asks whether a refresh is still
 * needed, sends the request, stores the result or reports the failure, and then wakes its waiters.
 * Copies of a TokenStore share tokens and events through shared pointers, so the closures and the
 * test see the same state.
 */
#include "session_fakes.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/auth/AuthTokenRefreshCoordinator.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace VantrelNetwork;
using namespace VantrelNetwork::Testing;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;
using RefreshCredential = AuthTokenInterceptor::RefreshCredential;
using RequestCredential = AuthTokenInterceptor::RequestCredential;
using RefreshResult = AuthTokenInterceptor::RefreshResult;
using RefreshConfiguration = AuthTokenInterceptor::RefreshConfiguration;

const URL baseURL("https://api.example");

/// A thread-safe list of what happened, in order.
class Events {
public:
    // Locked because refresh runs and their waiters may report from different threads.
    void add(std::string event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Returns a copy made under the lock, so the caller can compare it while other tasks keep
    // adding.
    std::vector<std::string> all() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t count(const std::string& event) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), event));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

/// The application's side of a refresh: posts the refresh token, stores the new tokens, and
/// answers `shouldRefresh` with false once the stored tokens differ from the failed ones.
struct TokenStore {
    // Shared pointers, so that every copy of the store, including those inside the closures, works
    // on the same events, lock and tokens.
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::string> accessToken = std::make_shared<std::string>("old-access");
    std::shared_ptr<std::string> refreshToken = std::make_shared<std::string>("old-refresh");
    // Unlike the tokens, the two flags are plain values. configuration() copies them, so a test
    // has to set them before it calls that method.
    bool replays = true;
    bool comparesTokens = true;

    // Reads both tokens under one lock, so the pair never mixes an old access token with a new
    // refresh token. The last field, false, says that the credential is not explicitly bound to an
    // identity.
    RefreshCredential current() const
    {
        std::lock_guard lock(*mutex);
        return RefreshCredential{*accessToken, *refreshToken, "user-1", false};
    }

    RefreshConfiguration configuration() const
    {
        // The closures capture this copy by value and can therefore outlive the store. Captures of
        // a coroutine lambda live in the lambda object and not in the coroutine frame, so the
        // configuration must stay alive until a started task has finished.
        TokenStore store = *this;
        // The arguments are told apart by position: credential provider, request builder, response
        // reader, success report, failure report, whether a replay is allowed, and whether a
        // refresh is still needed.
        return RefreshConfiguration(
            [store]() -> Task<RefreshCredential> { co_return store.current(); },
            [](const URL& base, const std::string& token) {
                URLRequest request{URL(base.absoluteString() + "/api/users/refresh")};
                request.setHTTPMethod("POST");
                request.setHTTPBody(Data("{\"refresh_token\":\"" + token + "\"}"));
                return request;
            },
            [](const Data& body, const HTTPURLResponse&) {
                // The access token is a constant and the response body is taken whole as the
                // refresh token. After a successful exchange the store therefore holds
                // "new-access" and the endpoint's "new-refresh".
                return RefreshResult{"new-access", body.bytes(), std::nullopt, std::nullopt};
            },
            [store](const RefreshResult& result, const RefreshCredential&) -> Task<void> {
                // Held while both tokens change, so current() sees either the old pair or the new
                // one. There is no co_await inside the locked part, so the lock is released on the
                // thread that took it.
                std::lock_guard lock(*store.mutex);
                *store.accessToken = result.accessToken;
                *store.refreshToken = result.refreshToken;
                // Recorded after the tokens are stored: a test that waits for this event then
                // finds the new tokens in place.
                store.events->add("didRefresh");
                co_return;
            },
            [store](const std::exception_ptr& error, const std::optional<RefreshCredential>& credential) -> Task<void> {
                // The event text shows whether the run had a credential when it failed, which
                // differs when the provider itself threw.
                store.events->add(credential ? "didFailRefresh" : "didFailRefresh(no credential)");
                co_return;
            },
            [store](const RefreshCredential&) -> Task<bool> { co_return store.replays; },
            [store](const RefreshCredential& failed) -> Task<bool> {
                // Skipping the comparison sends every run to the endpoint, so the number of
                // requests equals the number of runs.
                if (!store.comparesTokens) {
                    co_return true;
                }
                std::lock_guard lock(*store.mutex);
                // True only while the failed token is still the stored one. If another run has
                // replaced it, there is nothing left to exchange.
                co_return failed.accessToken == *store.accessToken;
            });
    }
};

/// A refresh endpoint that answers after a short delay, so concurrent failures overlap.
std::shared_ptr<FakeURLSession> refreshEndpoint(int status = 200, std::chrono::milliseconds delay = 100ms)
{
    // Only status 200 comes with a token as its body; other statuses answer with an empty body.
    return std::make_shared<FakeURLSession>(
        [status](const URLRequest&, std::size_t) { return httpAnswer(status, status == 200 ? "new-refresh" : ""); }, delay);
}

// Takes its arguments by value because the coroutine is spawned detached and can run on after the
// caller's variables are gone. References would dangle.
Task<bool> refreshOnce(std::shared_ptr<AuthTokenRefreshCoordinator> coordinator, RefreshCredential credential, URL base,
                       std::shared_ptr<URLSession> session, std::shared_ptr<Events> events)
{
    std::exception_ptr failure;
    bool answer = false;
    try {
        answer = co_await coordinator->refresh(credential, base, session);
    } catch (...) {
        // Keeps the exception so that the event below is recorded first. Success, failure and
        // cancellation all pass that line before the task ends.
        failure = std::current_exception();
    }
    events->add("woke");
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return answer;
}

// Starts one detached task per caller and returns without waiting for any of them. The test has to
// collect each result through its handle.
std::vector<Architecture::TaskHandle<bool>> refreshConcurrently(const std::shared_ptr<AuthTokenRefreshCoordinator>& coordinator,
                                                              const RefreshCredential& credential,
                                                              const std::vector<std::pair<URL, std::shared_ptr<URLSession>>>& callers,
                                                              const std::shared_ptr<Events>& events)
{
    std::vector<Architecture::TaskHandle<bool>> handles;
    for (const auto& [base, session] : callers) {
        handles.push_back(Architecture::spawnDetached(refreshOnce(coordinator, credential, base, session, events)));
    }
    return handles;
}

// --- Coordinator

TEST(AuthRefreshCoordinator, ConcurrentFailuresOfOneCredentialShareOneRefresh)
{
    TokenStore store;
    auto coordinator = AuthTokenRefreshCoordinator::make(store.configuration());
    auto endpoint = refreshEndpoint();
    // Taken before the refresh, because the same old credential is used again further down, when
    // the store has already moved on.
    const RefreshCredential failed = store.current();

    // Ten callers with the same base URL, session and credential. The endpoint's 100 ms delay
    // leaves time for them all to fail while the first run is still open.
    auto handles = refreshConcurrently(coordinator, failed, std::vector(10, std::pair{baseURL, std::shared_ptr<URLSession>(endpoint)}),
                                       store.events);
    for (auto& handle : handles) {
        // Each waiter gets true, not only the one whose call started the run.
        EXPECT_TRUE(blockingWait(handle.value()));
    }
    EXPECT_EQ(endpoint->count(), 1u);
    EXPECT_EQ(store.events->count("didRefresh"), 1u);
    // The request carries the refresh token of the failed credential, as it was before the
    // exchange.
    EXPECT_EQ(endpoint->requests().at(0).httpBody()->bytes(), R"({"refresh_token":"old-refresh"})");
    EXPECT_EQ(store.current().accessToken, "new-access");

    // A failure with the same old credential after the run ended is a new run, which finds the
    // tokens already replaced and sends nothing.
    EXPECT_TRUE(blockingWait(refreshOnce(coordinator, failed, baseURL, endpoint, store.events)));
    EXPECT_EQ(endpoint->count(), 1u);
    // The new credential failing again does refresh again: results are not cached.
    EXPECT_TRUE(blockingWait(refreshOnce(coordinator, store.current(), baseURL, endpoint, store.events)));
    EXPECT_EQ(endpoint->count(), 2u);
}

TEST(AuthRefreshCoordinator, RunsAreSharedPerSessionOrAcrossSessionsByScope)
{
    using Scope = AuthTokenRefreshCoordinator::SessionScope;
    struct Case {
        Scope scope;
        bool twoSessions;
        std::string firstBase;
        std::string secondBase;
        std::size_t refreshes;
    };
    // Callers share a run when credential and base URL match and, with perSession, the session
    // too. Two sessions on one server therefore cost two refreshes with perSession and one with
    // shared. Two different hosts cost two even on a single session.
    const Case cases[] = {
        {Scope::perSession, true, "https://api.example", "https://api.example", 2},
        {Scope::shared, true, "https://api.example", "https://api.example", 1},
        // Base URLs that differ only by dot segments are the same server.
        {Scope::perSession, false, "https://api.example/v1/", "https://api.example/v1/../v1/./", 1},
        {Scope::perSession, false, "https://api.example", "https://other.example", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondBase);
        TokenStore store;
        // With the comparison on, a second run could find the tokens already replaced and send
        // nothing, and two separate runs would then look like one shared run.
        store.comparesTokens = false;
        auto coordinator = AuthTokenRefreshCoordinator::make(store.configuration(), c.scope);
        auto first = refreshEndpoint();
        // With one session both names refer to the same fake, which is why the sum at the end
        // counts the second one only when it is separate.
        auto second = c.twoSessions ? refreshEndpoint() : first;
        auto handles = refreshConcurrently(coordinator, store.current(),
                                           {{URL(c.firstBase), first}, {URL(c.secondBase), second}}, store.events);
        for (auto& handle : handles) {
            EXPECT_TRUE(blockingWait(handle.value()));
        }
        EXPECT_EQ(first->count() + (c.twoSessions ? second->count() : 0), c.refreshes);
    }
}

TEST(AuthRefreshCoordinator, FailuresAreReportedBeforeEveryWaiterGetsThem)
{
    TokenStore store;
    auto coordinator = AuthTokenRefreshCoordinator::make(store.configuration());
    // The endpoint itself refuses the refresh token, so the exchange fails for good and not only
    // the original request.
    auto endpoint = refreshEndpoint(401);
    auto handles = refreshConcurrently(coordinator, store.current(), std::vector(3, std::pair{baseURL, std::shared_ptr<URLSession>(endpoint)}),
                                       store.events);
    for (auto& handle : handles) {
        try {
            blockingWait(handle.value());
            ADD_FAILURE() << "refreshed";
        } catch (const NetworkError& error) {
            // The waiters receive the endpoint's status inside the error, not a general failure.
            EXPECT_EQ(error.statusCode(), 401);
        }
    }
    EXPECT_EQ(endpoint->count(), 1u);
    // One report for three waiters, and it comes first: the application has heard of the failure
    // before any waiter continues.
    EXPECT_EQ(store.events->all(), (std::vector<std::string>{"didFailRefresh", "woke", "woke", "woke"}));
}

TEST(AuthRefreshCoordinator, ACancelledWaiterLeavesAtOnceWhileTheRunGoesOn)
{
    TokenStore store;
    auto coordinator = AuthTokenRefreshCoordinator::make(store.configuration());
    // The longer delay leaves room to cancel one waiter while the exchange is still under way.
    auto endpoint = refreshEndpoint(200, 300ms);
    auto handles = refreshConcurrently(coordinator, store.current(), std::vector(2, std::pair{baseURL, std::shared_ptr<URLSession>(endpoint)}),
                                       store.events);
    // Waits until the request has reached the endpoint. A cancellation before that point would not
    // show what happens to a run in progress.
    while (endpoint->count() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    const auto started = std::chrono::steady_clock::now();
    handles[0].cancel();
    EXPECT_THROW(blockingWait(handles[0].value()), CancellationError);
    // The limit lies below the endpoint's 300 ms delay, so a waiter that stayed until the run
    // ended would fail this check.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 250ms);
    // The cancelled neighbour does not disturb the second waiter, which still gets the result of
    // the same run.
    EXPECT_TRUE(blockingWait(handles[1].value()));
    EXPECT_EQ(store.events->count("didRefresh"), 1u);

    // A run whose only waiter left still completes and stores the tokens.
    TokenStore alone;
    auto lonely = AuthTokenRefreshCoordinator::make(alone.configuration());
    auto slow = refreshEndpoint(200, 100ms);
    auto handle = Architecture::spawnDetached(refreshOnce(lonely, alone.current(), baseURL, slow, alone.events));
    while (slow->count() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    handle.cancel();
    EXPECT_THROW(blockingWait(handle.value()), CancellationError);
    // No handle is left to wait on after the only waiter has gone, so the test polls for the
    // event. The deadline turns a run that never completes into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (alone.events->count("didRefresh") == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(alone.current().accessToken, "new-access");
}

TEST(AuthRefreshCoordinator, AnswersWithoutAnExchangeWhenNoneIsNeededOrPossible)
{
    TokenStore store;
    auto coordinator = AuthTokenRefreshCoordinator::make(store.configuration());
    auto endpoint = refreshEndpoint();

    // No refresh token: false, and no closure is asked.
    RefreshCredential unrefreshable = store.current();
    unrefreshable.refreshToken.clear();
    // False means that no refresh is possible, so the caller should let the original failure
    // stand.
    EXPECT_FALSE(blockingWait(coordinator->refresh(unrefreshable, baseURL, endpoint)));

    // Already replaced: true without a request or `didRefresh`.
    RefreshCredential stale = store.current();
    // Differs from the stored "old-access", so the store answers that no refresh is needed any
    // more.
    stale.accessToken = "older-access";
    // True says that usable tokens are in place, not that this call fetched them.
    EXPECT_TRUE(blockingWait(coordinator->refresh(stale, baseURL, endpoint)));
    EXPECT_EQ(endpoint->count(), 0u);
    EXPECT_TRUE(store.events->all().empty());
}

TEST(AuthRefreshCoordinator, ACredentialThatCannotBeObtainedIsReportedWithoutOne)
{
    TokenStore store;
    RefreshConfiguration configuration = store.configuration();
    // The co_return is never reached, but it makes the lambda a coroutine. Without it the body
    // would be an ordinary function that returns no task.
    configuration.refreshCredentialProvider = []() -> Task<RefreshCredential> {
        throw NetworkError::unknown();
        co_return RefreshCredential{};
    };
    auto coordinator = AuthTokenRefreshCoordinator::make(configuration);
    // This overload takes no credential and asks the configured provider for one, so the
    // provider's exception is what the caller gets.
    EXPECT_THROW(blockingWait(coordinator->refresh(baseURL, refreshEndpoint())), NetworkError);
    EXPECT_EQ(store.events->all(), std::vector<std::string>{"didFailRefresh(no credential)"});
}

// --- Interceptor

struct ProviderLog {
    std::shared_ptr<Events> events = std::make_shared<Events>();
    /// The identity the provider answers with; absent: the one it was asked for.
    std::optional<std::optional<std::string>> answers;

    AuthTokenInterceptor::IdentityAwareCredentialProvider provider() const
    {
        // The copy shares the event list but fixes the answer as it is now, so a test has to set
        // answers before it calls provider().
        ProviderLog log = *this;
        return [log](const std::optional<std::string>& expected) -> Task<RequestCredential> {
            log.events->add("provider:" + expected.value_or("<none>"));
            // The outer optional says whether to override and the inner one is the identity
            // itself. Set on the outside and empty inside therefore means a credential without
            // identity.
            const std::optional<std::string> identity = log.answers ? *log.answers : expected;
            // The flag is true whatever was asked, which lets a test see that the interceptor
            // decides the binding itself.
            co_return RequestCredential{"Bearer access-1", RefreshCredential{"access-1", "refresh-1", identity, true}};
        };
    }
};

URLRequest plainRequest()
{
    URLRequest request{URL("https://api.example/api/me")};
    request.setHTTPMethod("GET");
    return request;
}

TEST(AuthTokenInterceptor, TokenModeWritesOnlyTheHeader)
{
    // Built from a closure that returns just a header value, the interceptor has no refresh
    // credential to handle and, with the last argument empty, nothing to refresh with.
    AuthTokenInterceptor interceptor("Authorization", []() -> Task<std::string> { co_return "Bearer t0k"; }, std::nullopt);
    URLRequest request = plainRequest();
    request.setHeaderValue("Accept", "application/json");
    blockingWait(interceptor.intercept(request));
    EXPECT_EQ(request.allHTTPHeaderFields(), (HTTPHeaders{{"Accept", "application/json"}, {"Authorization", "Bearer t0k"}}));
    // No credential is recorded on the request, so a later 401 has nothing to refresh.
    EXPECT_FALSE(AuthTokenInterceptor::requestCredential(request).has_value());

    // A value that would break the header framing never reaches a request.
    AuthTokenInterceptor broken("Authorization", []() -> Task<std::string> { co_return "Bearer x\r\nX-Evil: 1"; },
                                std::nullopt);
    URLRequest target = plainRequest();
    EXPECT_THROW(blockingWait(broken.intercept(target)), NetworkError);
    EXPECT_FALSE(target.headerValue("Authorization").has_value());
}

TEST(AuthTokenInterceptor, TheIdentityHeaderSelectsTheCredentialAndIsNeverSent)
{
    struct Case {
        const char* name;
        std::optional<std::string> identityHeader;
        std::optional<RefreshCredential> carried;
        std::optional<std::optional<std::string>> providerAnswers;
        std::string expectedProviderCall;
        bool expectCancellation;
        bool expectedBinding;
    };
    const RefreshCredential carriedBound{"access-0", "refresh-0", "user-7", true};
    // Without an identity header any answer is accepted and the credential is not bound. With
    // "user-7" the answer must name the same user: "user-8" or no identity at all cancels the
    // request. On a replay the identity comes from the bound credential the request already
    // carries, so no header is needed.
    const Case cases[] = {
        {"fresh request", std::nullopt, std::nullopt, std::optional<std::string>("anyone"), "provider:<none>", false, false},
        {"named identity", "user-7", std::nullopt, std::nullopt, "provider:user-7", false, true},
        {"another user's credential", "user-7", std::nullopt, std::optional<std::string>("user-8"), "provider:user-7", true, false},
        {"a credential without identity", "user-7", std::nullopt, std::optional<std::string>(), "provider:user-7", true, false},
        {"replay keeps the carried identity", std::nullopt, carriedBound, std::nullopt, "provider:user-7", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderLog log;
        log.answers = c.providerAnswers;
        // The null coordinator leaves refresh out of this test; only the choice and recording of
        // the credential are looked at.
        AuthTokenInterceptor interceptor("Authorization", "X-Vantrel-Expected-User-ID", log.provider(), nullptr);
        URLRequest request = plainRequest();
        if (c.identityHeader) {
            // Written in lower case while the interceptor was given the mixed-case name, so
            // finding and removing the header must both ignore case.
            request.setHeaderValue("x-vantrel-expected-user-id", *c.identityHeader);
        }
        if (c.carried) {
            // A credential already recorded on the request is what makes it look like a replay.
            request.setProperty(std::string(AuthTokenInterceptor::requestCredentialPropertyKey), *c.carried);
        }
        if (c.expectCancellation) {
            EXPECT_THROW(blockingWait(interceptor.intercept(request)), CancellationError);
            // A credential of the wrong user must not reach the request even though the provider
            // has already returned it.
            EXPECT_FALSE(request.headerValue("Authorization").has_value());
        } else {
            blockingWait(interceptor.intercept(request));
            EXPECT_EQ(request.headerValue("Authorization"), "Bearer access-1");
            const auto recorded = AuthTokenInterceptor::requestCredential(request);
            ASSERT_TRUE(recorded.has_value());
            EXPECT_EQ(recorded->refreshToken, "refresh-1");
            // The provider claims a binding in every row, but the first row expects none: it
            // depends on whether the request named an identity or carried a bound credential.
            EXPECT_EQ(recorded->isExplicitlyIdentityBound, c.expectedBinding);
        }
        // Checked after both outcomes, since the header must also be gone from a request that was
        // cancelled.
        EXPECT_FALSE(request.headerValue("X-Vantrel-Expected-User-ID").has_value());
        // Exactly one call, also for the cancelled rows: a wrong answer is not followed by a
        // second question.
        EXPECT_EQ(log.events->all(), std::vector<std::string>{c.expectedProviderCall});
    }
}

TEST(AuthTokenInterceptor, ARefusedReplayIsCancelledBeforeTheProviderIsAsked)
{
    TokenStore store;
    // Has to be set before configuration() is called below, because the closures work with a copy
    // of this flag.
    store.replays = false;
    ProviderLog log;
    AuthTokenInterceptor interceptor("Authorization", "X-Vantrel-Expected-User-ID", log.provider(),
                                     AuthTokenRefreshCoordinator::make(store.configuration()));
    URLRequest request = plainRequest();
    request.setProperty(std::string(AuthTokenInterceptor::requestCredentialPropertyKey), store.current());
    EXPECT_THROW(blockingWait(interceptor.intercept(request)), CancellationError);
    EXPECT_TRUE(log.events->all().empty());
}

TEST(AuthTokenInterceptor, RecoveryRefreshesTheCredentialTheRequestCarried)
{
    const HTTPURLResponse unauthorized(URL("https://api.example/api/me"), 401);
    // No delay is needed here, since nothing in this test has to overlap.
    auto endpoint = refreshEndpoint(200, 0ms);

    // Without a coordinator nothing is recovered.
    AuthTokenInterceptor tokenOnly("Authorization", []() -> Task<std::string> { co_return "Bearer t"; }, std::nullopt);
    EXPECT_FALSE(blockingWait(tokenOnly.retryRequest(unauthorized, Data(), plainRequest(), baseURL, endpoint)).has_value());

    TokenStore store;
    ProviderLog log;
    AuthTokenInterceptor interceptor("Authorization", "X-Vantrel-Expected-User-ID", log.provider(),
                                     AuthTokenRefreshCoordinator::make(store.configuration()));

    // A carried credential that cannot be refreshed: the 401 stands, nothing is sent.
    URLRequest unrefreshable = plainRequest();
    unrefreshable.setProperty(std::string(AuthTokenInterceptor::requestCredentialPropertyKey),
                              RefreshCredential{"old-access", "", "user-1", false});
    // An empty result means there is no replay, and the caller keeps the 401 it already has.
    EXPECT_FALSE(blockingWait(interceptor.retryRequest(unauthorized, Data(), unrefreshable, baseURL, endpoint)).has_value());
    EXPECT_EQ(endpoint->count(), 0u);

    // The carried credential is refreshed and the request comes back unchanged for the replay.
    const RefreshCredential before = store.current();
    URLRequest carried = plainRequest();
    carried.setHeaderValue("Authorization", "Bearer old-access");
    carried.setProperty(std::string(AuthTokenInterceptor::requestCredentialPropertyKey), before);
    const auto replay = blockingWait(interceptor.retryRequest(unauthorized, Data(), carried, baseURL, endpoint));
    ASSERT_TRUE(replay.has_value());
    // The fresh token reaches the replay when it passes the interceptors again.
    EXPECT_EQ(replay->headerValue("Authorization"), "Bearer old-access");
    // The replay still carries the credential that failed. The interceptor can tell from it that
    // this is a replay and which identity it belongs to.
    EXPECT_EQ(AuthTokenInterceptor::requestCredential(*replay), before);
    EXPECT_EQ(store.current().accessToken, "new-access");
    EXPECT_EQ(endpoint->count(), 1u);

    // Without a recorded credential the coordinator's current one is refreshed, and a refusal
    // of replays is not asked.
    TokenStore refusing;
    refusing.replays = false;
    AuthTokenInterceptor uncarried("Authorization", "X-Vantrel-Expected-User-ID", log.provider(),
                                   AuthTokenRefreshCoordinator::make(refusing.configuration()));
    EXPECT_TRUE(blockingWait(uncarried.retryRequest(unauthorized, Data(), plainRequest(), baseURL, endpoint)).has_value());
    // The second store has its own tokens but uses the same endpoint, so its exchange raises the
    // count from 1 to 2.
    EXPECT_EQ(endpoint->count(), 2u);
}

TEST(AuthTokenInterceptor, CredentialsNeverShowTheirContentAsText)
{
    const RefreshCredential refresh{"secret-access", "secret-refresh", "user-1", false};
    const RequestCredential request{"Bearer secret-access", refresh};
    const RefreshResult result{"secret-access", "secret-refresh", std::nullopt, std::nullopt};
    EXPECT_EQ(refresh.description(), "AuthTokenInterceptor.RefreshCredential(<redacted>)");
    EXPECT_EQ(request.debugDescription(), "AuthTokenInterceptor.RequestCredential(<redacted>)");
    std::ostringstream printed;
    // Covers the stream operators and also GoogleTest's own printer, because a failed assertion
    // prints its operands through that one.
    printed << refresh << request << result << testing::PrintToString(request);
    EXPECT_EQ(printed.str().find("secret"), std::string::npos) << printed.str();
    // The user's identity must stay out of the text as well, not only the tokens.
    EXPECT_EQ(printed.str().find("user-1"), std::string::npos) << printed.str();
}

} // namespace
