/*
 * Runs the clients of a NetworkFactory against a loopback server and checks which credentials go
 * out, and to which server. A request takes the token of the active user or of the user named in a
 * header; a token close to expiry is first exchanged at the refresh endpoint, and the result is
 * stored and registered for streams. Harness ties together the server, the run loop, the session
 * storage and the factory. The tests script replies, send requests, then compare what the server
 * recorded with what the storage holds. The last tests cover refreshes and credentials aimed at
 * another origin.
 */
#include "client/networking/NetworkFactory.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/data/remote/RemoteSessionRepository.h"
#include "client/data/remote/RemoteUserRepository.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/session/SessionStorage.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"
#include "client/networking/loopback_application_session.h"
#include "client/session/session_test_support.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace SessionTestSupport;
using Architecture::AppError;
using Architecture::Task;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::Data;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::URL;

using Get = Testing::LoopbackGet;
using Testing::LoopbackSession;

// The clock the factory sees. Expiry times in the tests are offsets from it, and refreshReply()
// uses an expiry one day later, so a refreshed token is not due again at once.
const VantrelNetwork::Date now = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1);

// The tokens are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes. The refresh token is given no expiry.
std::string refreshReply(const std::string& access, const std::string& refresh)
{
    return R"({"accessToken":{"token":")" + access + R"(","expiresAt":"2026-03-02T00:00:00Z"},"refreshToken":{"token":")" +
        refresh + R"("}})";
}

/// A factory over the loopback server with a signed-in user 1 (tokens "a1"/"r1") and a stored
/// user 2 ("a2"/"r2"); the clock stands still at `now`.
struct Harness {
    // Members are destroyed in reverse order, so the factory goes first, while the storage, the
    // loop and the server it works with still exist.
    FakeServer server;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<ScriptedTokenStore> keychain = std::make_shared<ScriptedTokenStore>();
    std::vector<std::pair<std::string, std::string>> streamTokens;
    std::shared_ptr<SessionStorage> storage;
    // Read through a callback that captures the harness, so a test can set it after construction
    // and before it sends a request.
    bool preservesRejectedSessions = false;
    std::optional<NetworkFactory> factory;

    explicit Harness(std::optional<VantrelNetwork::Date> activeExpiry = std::nullopt, std::string basePath = "")
    {
        storage = SessionStorage::make(
            SessionPersistence(defaults, keychain, std::string("ns"), {},
                               SessionPersistence::CredentialStorage::atomicSnapshot),
            {},
            SessionStorage::StreamAuthorization{
                [] {}, [this](const std::string& token, const URL& url) {
                    // Records each token with the URL it was registered for, in call order, so a
                    // test can see both what was registered and what was not.
                    streamTokens.emplace_back(token, url.absoluteString());
                }});
        // User 1 is stored last and so becomes the active user; requests that name no account run
        // as that user. The white space around a1 is there to show that the token is trimmed
        // before it is sent.
        run(storage->setSession(makeSession(2, "a2", "r2")));
        run(storage->setSession(makeSession(1, " a1\n", "r1", activeExpiry)));
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        dependencies.applicationTransport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<LoopbackSession>(), [] { return std::make_shared<LoopbackSession>(); },
            [] { return std::make_shared<LoopbackSession>(); });
        dependencies.appVersionProvider = [] { return std::optional<std::string>("2.4.1"); };
        dependencies.networkLogger = std::make_shared<VantrelNetwork::NullLogger>();
        dependencies.dateProvider = [] { return now; };
        dependencies.preservesInvalidUITestSessions = [this] { return preservesRejectedSessions; };
        factory.emplace(APIConfiguration(URL(server.baseURL() + basePath)), std::move(dependencies));
        // Registered without basePath: a request for /me arrives at /me even when the configured
        // base URL ends in /v2.
        server.on("GET", "/me", ScriptedReply::json("{}"));
    }

    template <class T>
    T run(Task<T> task)
    {
        // Tasks may need the main executor, which is this loop, so the loop has to be driven until
        // the task is done; simply blocking the thread would leave such work waiting.
        return Architecture::runUntilComplete(loop, std::move(task));
    }

    void get(Get request)
    {
        // Takes a new client for each request and drops the decoded body; an error leaves through
        // run() to the caller.
        run([](std::shared_ptr<VantrelNetwork::NetworkClient> client, Get request) -> Task<void> {
            co_await client->send<Data>(request, JSONDecoder());
        }(factory->makeAuthenticatedClient(), std::move(request)));
    }

    /// The description of the application error the request failed with (unwrapped from an
    /// interceptor failure); empty when it did not fail that way.
    std::string failure(Get request)
    {
        try {
            get(std::move(request));
        } catch (const VantrelNetwork::NetworkError& error) {
            // An error thrown while credentials are prepared arrives wrapped in a NetworkError. If
            // the inner error is an AppError its text is returned; with any other inner error, or
            // none, control falls through to the general "network error". Exceptions of other
            // types are not caught here and fail the test.
            if (const auto* wrapped = error.asInterceptor()) {
                try {
                    std::rethrow_exception(wrapped->error);
                } catch (const AppError& inner) {
                    return inner.asNetwork() ? inner.asNetwork()->description : inner.description();
                } catch (...) {
                }
            }
            return "network error";
        } catch (const AppError& error) {
            return error.asNetwork() ? error.asNetwork()->description : error.description();
        }
        return "";
    }

    std::optional<UserSession> stored(unsigned char n) { return run(storage->session(userID(n))); }
    std::vector<Testing::RecordedRequest> requests(const std::string& path) const
    {
        // Filters a copy of the server's record by exact path, so the order of arrival is kept and
        // the record itself stays complete.
        auto all = server.requests();
        std::erase_if(all, [&](const auto& r) { return r.path != path; });
        return all;
    }
};

std::string lowercase(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(NetworkFactoryBearer, SendsTheActiveTrimmedTokenAndRegistersItForStreams)
{
    Harness h;
    h.get(Get("/me"));

    const auto requests = h.requests("/me");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer a1");
    EXPECT_EQ(requests[0].header("X-App-Version"), "2.4.1");
    // The session has no access token expiry here, so nothing calls for a refresh.
    EXPECT_TRUE(h.requests("/api/users/refresh").empty());
    // The stream side gets the trimmed token as well, once, together with the configured base URL.
    EXPECT_EQ(h.streamTokens, (std::vector<std::pair<std::string, std::string>>{{"a1", h.server.baseURL()}}));
}

TEST(NetworkFactoryBearer, ExpectedUserHeaderPicksTheAccountAndNeverReachesTheServer)
{
    const std::string user2 = AccountCoding::uuidText(userID(2));
    // The identity is matched whatever the case of its hex digits. User 1 is active, so a2 in the
    // request can only come from the header.
    for (const std::string& named : {user2, lowercase(user2)}) {
        Harness h;
        h.get(Get("/me", named));
        const auto requests = h.requests("/me");
        ASSERT_EQ(requests.size(), 1u) << named;
        EXPECT_EQ(requests[0].header("Authorization"), "Bearer a2") << named;
        EXPECT_FALSE(requests[0].hasHeader("X-Vantrel-Expected-User-ID"));
    }
}

TEST(NetworkFactoryBearer, UnusableExpectedUserFailsBeforeAnyRequest)
{
    // The first two names are refused as malformed, the braces being enough for that even around a
    // stored user's UUID. The third is well formed, but user 9 has no session. There is no falling
    // back to the active user.
    const struct {
        std::string named;
        std::string failure;
    } cases[] = {
        {"user-2", "Invalid request account identity"},
        {"{" + AccountCoding::uuidText(userID(2)) + "}", "Invalid request account identity"},
        {AccountCoding::uuidText(userID(9)), "Saved account is unavailable"},
    };
    for (const auto& c : cases) {
        Harness h;
        EXPECT_EQ(h.failure(Get("/me", c.named)), c.failure) << c.named;
        EXPECT_TRUE(h.server.requests().empty()) << c.named;
    }
}

TEST(NetworkFactoryRefresh, ExpiringTokenIsRefreshedAtTheServerRootFirst)
{
    // The base URL has a path so that the test can tell the server root, where the refresh goes,
    // from /v2.
    Harness h(now + std::chrono::seconds(60), "/v2");
    h.server.on("POST", "/api/users/refresh", ScriptedReply::json(refreshReply("a1-new", "r1-new")));
    h.get(Get("/me"));

    const auto refreshes = h.requests("/api/users/refresh");
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].method, "POST");
    EXPECT_EQ(refreshes[0].body, R"({"refreshToken":"r1"})");
    EXPECT_EQ(refreshes[0].header("Content-Type"), "application/json");
    EXPECT_EQ(refreshes[0].header("X-App-Version"), "2.4.1");
    // The refresh token in the body is the credential here; the expiring access token is not sent
    // along.
    EXPECT_FALSE(refreshes[0].hasHeader("Authorization"));
    const auto requests = h.requests("/me");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer a1-new");
    EXPECT_EQ(h.stored(1)->refreshToken().token(), "r1-new");
    // Streams are told of the new token under the full base URL, /v2 included, although the
    // refresh itself went to the root. The search allows for other registrations in the list.
    EXPECT_NE(std::ranges::find(h.streamTokens, std::pair<std::string, std::string>("a1-new", h.server.baseURL() + "/v2")),
              h.streamTokens.end());

    // Scheme, host and port are kept and the whole path is replaced, so /a/b leaves no trace in
    // the refresh URL.
    const auto request = SessionCredentialRefresher::makeRefreshRequest(URL("https://h.example:8443/a/b"), "T", {});
    EXPECT_EQ(request.url()->absoluteString(), "https://h.example:8443/api/users/refresh");
    EXPECT_EQ(request.timeoutInterval(), 30);
}

TEST(NetworkFactoryRefresh, OnlyTokensWithinAMinuteOfExpiryAreRefreshedFirst)
{
    // The limit is inclusive: exactly 60 s ahead refreshes, 61 s does not.
    const struct {
        std::chrono::seconds ahead;
        std::size_t refreshes;
    } cases[] = {{std::chrono::seconds(60), 1}, {std::chrono::seconds(61), 0}};
    for (const auto& c : cases) {
        Harness h(now + c.ahead);
        h.server.on("POST", "/api/users/refresh", ScriptedReply::json(refreshReply("a1-new", "r1-new")));
        h.get(Get("/me"));
        EXPECT_EQ(h.requests("/api/users/refresh").size(), c.refreshes) << c.ahead.count();
    }
}

TEST(NetworkFactoryRefresh, ConcurrentRequestsWithAnExpiringTokenShareOneRefresh)
{
    Harness h(now + std::chrono::seconds(30));
    auto reply = ScriptedReply::json(refreshReply("a1-new", "r1-new"));
    // The delay keeps the first refresh unanswered while the other requests start, so they meet a
    // refresh in progress and not a finished one.
    reply.delay = std::chrono::milliseconds(100);
    h.server.on("POST", "/api/users/refresh", reply);
    auto client = h.factory->makeAuthenticatedClient();

    std::vector<Architecture::TaskHandle<void>> requests;
    // Distinct paths, so the coalescer does not merge the requests themselves.
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/items/" + std::to_string(i);
        h.server.on("GET", path, ScriptedReply::json("{}"));
        // The client and path are parameters, not captures. A coroutine copies its parameters into
        // its frame, whereas captures stay in the lambda object, which is gone at the end of this
        // statement while the task still runs.
        requests.push_back(Architecture::spawnDetached(
            [](std::shared_ptr<VantrelNetwork::NetworkClient> client, std::string path) -> Task<void> {
                co_await client->send<Data>(Get(path), JSONDecoder());
            }(client, path),
            &h.loop));
    }
    // The requests run on this thread's loop, so they must be finished before the blocking waits
    // below; blocking earlier would stop the loop they depend on.
    ASSERT_TRUE(h.loop.runUntil(
        [&] { return std::ranges::all_of(requests, [](const auto& request) { return request.isFinished(); }); },
        std::chrono::seconds(30)));
    for (auto& request : requests) {
        Architecture::blockingWait(request.value());
    }

    EXPECT_EQ(h.requests("/api/users/refresh").size(), 1u);
    auto sent = h.server.requests();
    // Leaves out the refresh, which is a POST, so that the ten item requests can be counted and
    // each checked for the new token.
    std::erase_if(sent, [](const auto& request) { return request.method != "GET"; });
    ASSERT_EQ(sent.size(), 10u);
    for (const auto& request : sent) {
        EXPECT_EQ(request.header("Authorization"), "Bearer a1-new") << request.path;
    }
}

TEST(NetworkFactoryRefresh, FailedRefreshKeepsOrRemovesTheSessionAsItShould)
{
    // A 401 rejects the refresh token, so the session is removed unless UI-test mode preserves it.
    // A 500 or an unreadable reply says nothing about the token, so the session stays. Whether the
    // request still goes out then depends on the old access token: with 30 s left it is sent,
    // while an expiry equal to now already counts as expired.
    const struct {
        const char* name;
        ScriptedReply reply;
        VantrelNetwork::Date expiry;
        bool preserves;
        bool requestSent;
        bool sessionKept;
    } cases[] = {
        {"401 removes", ScriptedReply::withStatus(401), now + std::chrono::seconds(30), false, false, false},
        {"401 in UI-test mode keeps", ScriptedReply::withStatus(401), now + std::chrono::seconds(30), true, false, true},
        {"500 with a valid token sends it", ScriptedReply::withStatus(500), now + std::chrono::seconds(30), false, true,
         true},
        {"500 with an expired token fails", ScriptedReply::withStatus(500), now, false, false, true},
        {"snake case reply fails", ScriptedReply::json(R"({"access_token":{"token":"x"},"refresh_token":{"token":"y"}})"),
         now, false, false, true},
    };
    for (const auto& c : cases) {
        Harness h(c.expiry);
        h.preservesRejectedSessions = c.preserves;
        h.server.on("POST", "/api/users/refresh", c.reply);
        const std::string failure = h.failure(Get("/me"));
        const auto requests = h.requests("/me");
        EXPECT_EQ(failure.empty(), c.requestSent) << c.name << ": " << failure;
        EXPECT_EQ(requests.size(), c.requestSent ? 1u : 0u) << c.name;
        if (c.requestSent && !requests.empty()) {
            // The refresh brought no new token, so the request goes out with the old one.
            EXPECT_EQ(requests[0].header("Authorization"), "Bearer a1") << c.name;
        }
        const auto stored = h.stored(1);
        EXPECT_EQ(stored.has_value(), c.sessionKept) << c.name;
        if (stored) {
            // A kept session must keep its refresh token too, or no later refresh could succeed.
            EXPECT_EQ(stored->refreshToken().token(), "r1") << c.name;
        }
    }
}

TEST(NetworkFactoryRefresh, ASessionChangedDuringTheRefreshKeepsItsNewerTokens)
{
    Harness h(now + std::chrono::seconds(30));
    // The user signs in again on another window while the refresh is at the server.
    h.server.onHandler("POST", "/api/users/refresh", [&](const Testing::RecordedRequest&) {
        // Replaces a1/r1 before the reply is returned, so by the time a1-new arrives the storage
        // no longer holds the tokens the refresh started from.
        EXPECT_TRUE(Architecture::blockingWait(
            h.storage->updateTokens(userID(1), "a1", "r1", "a1-newer", "r1-newer", std::nullopt, std::nullopt)));
        return ScriptedReply::json(refreshReply("a1-new", "r1-new"));
    });
    const auto streamTokensBefore = h.streamTokens;

    // The request fails instead of going out with either token, and the reply must not overwrite
    // the newer pair.
    EXPECT_EQ(h.failure(Get("/me")), "Session changed while refreshed credentials were in flight");
    EXPECT_TRUE(h.requests("/me").empty());
    const auto stored = h.stored(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken().token(), "a1-newer");
    EXPECT_EQ(stored->refreshToken().token(), "r1-newer");
    EXPECT_EQ(h.streamTokens, streamTokensBefore) << "the discarded token reaches no stream";
}

TEST(NetworkFactoryRefresh, RefreshTokenGoesOnlyToTheConfiguredServers)
{
    Harness h(std::nullopt, "/v2");
    h.server.on("POST", "/api/users/refresh", ScriptedReply::json(refreshReply("a1-new", "r1-new")));
    // A second loopback server has its own port and is therefore another origin. Its reply would
    // be usable, so a refresh sent there would show up in the result and in the stored tokens.
    FakeServer other;
    other.on("POST", "/api/users/refresh", ScriptedReply::json(refreshReply("stolen", "stolen")));
    const auto& refresher = h.factory->credentialRefresher();

    // An unconfigured server yields no token rather than an error, and the check comes before any
    // connection: the other server records nothing.
    EXPECT_EQ(h.run(refresher.refreshAccessToken(URL(other.baseURL() + "/v2"), userID(1), "a1")), std::nullopt);
    EXPECT_TRUE(other.requests().empty());
    EXPECT_EQ(h.stored(1)->accessToken().token(), " a1\n");

    // Only the origin has to match, not the path: /downloads is accepted although the base URL is
    // /v2, and the refresh goes to the same root endpoint.
    EXPECT_EQ(h.run(refresher.refreshAccessToken(URL(h.server.baseURL() + "/downloads"), userID(1), "a1")),
              std::optional<std::string>("a1-new"));
    EXPECT_EQ(h.requests("/api/users/refresh").size(), 1u);
}

TEST(NetworkFactoryCredentials, SignInRegistrationAndPasswordChangeFollowNoRedirectToAnotherOrigin)
{
    Harness h;
    FakeServer other;
    const auto remoteSessions = std::make_shared<RemoteSessionRepository>(h.factory->makeUnauthenticatedClient(),
                                                                          h.factory->makeAuthenticatedClient());
    RemoteUserRepository users(h.factory->makeAuthenticatedClient(), JSONDecoder());
    // Each entry holds a callable and not a started task, so its request is created only after
    // both servers have their replies for that path. The lambdas live in this array, which keeps
    // their captures valid while the tasks run.
    const struct {
        const char* method;
        const char* path;
        std::function<Task<void>()> send;
    } cases[] = {
        {"POST", "/api/users/login",
         [&]() -> Task<void> { co_await remoteSessions->login(LoginRequest("ann@example.com", "pw-1", "PC", "1")); }},
        {"POST", "/api/users/register",
         [&]() -> Task<void> {
             co_await remoteSessions->register_(RegisterRequest("ann@example.com", "pw-2", "Ann", "PC", "1"));
         }},
        {"PATCH", "/api/me/password", [&]() -> Task<void> { co_await users.changePassword("pw-3", "pw-4"); }},
    };
    for (const auto& c : cases) {
        other.on(c.method, c.path, ScriptedReply::json("{}"));
        // A 307 asks for the same method and body at the new address, so following it would hand
        // the password to the other server.
        ScriptedReply away = ScriptedReply::withStatus(307);
        away.headers = {{"Location", other.baseURL() + c.path}};
        h.server.on(c.method, c.path, away);
        EXPECT_ANY_THROW(h.run(c.send())) << c.path;
        // The request did reach the configured server, so the exception comes from the redirect,
        // and it was not tried a second time.
        EXPECT_EQ(h.requests(c.path).size(), 1u) << c.path;
    }
    EXPECT_TRUE(other.requests().empty());
}

TEST(NetworkFactoryRefresh, TheRefreshFollowsNoRedirectToAnotherOrigin)
{
    // The refresh token is in the body, which libcurl sends again on a 307.
    Harness h;
    // This server would answer with well-formed tokens, so a followed redirect would end in a
    // successful refresh and not in an error.
    FakeServer other;
    other.on("POST", "/api/users/refresh", ScriptedReply::json(refreshReply("stolen", "stolen")));
    ScriptedReply away = ScriptedReply::withStatus(307);
    away.headers = {{"Location", other.baseURL() + "/api/users/refresh"}};
    h.server.on("POST", "/api/users/refresh", away);
    const auto& refresher = h.factory->credentialRefresher();

    try {
        h.run(refresher.refreshAccessToken(URL(h.server.baseURL()), userID(1), "a1"));
        // Without this line a refresh that returns normally would skip the catch block and go
        // unnoticed here.
        ADD_FAILURE() << "the refresh succeeded";
    } catch (const VantrelNetwork::URLError& error) {
        EXPECT_EQ(error.errorCode(), VantrelNetwork::URLError::Code::badServerResponse); // a transport error
    }
    EXPECT_EQ(h.requests("/api/users/refresh").size(), 1u);
    EXPECT_TRUE(other.requests().empty());
    // The failed attempt leaves both tokens as they were, surrounding white space included. The
    // second half relies on this, as it refreshes from a1 and r1 again.
    EXPECT_EQ(h.stored(1)->accessToken().token(), " a1\n");
    EXPECT_EQ(h.stored(1)->refreshToken().token(), "r1");

    // A redirect on the same origin is followed, body and all.
    ScriptedReply moved = ScriptedReply::withStatus(307);
    // A Location without scheme and host resolves against the request's own URL, so it stays on
    // this server.
    moved.headers = {{"Location", "/api/users/refresh-v2"}};
    // Takes the place of the redirect to the other server scripted earlier for this path.
    h.server.on("POST", "/api/users/refresh", moved);
    h.server.on("POST", "/api/users/refresh-v2", ScriptedReply::json(refreshReply("a1-new", "r1-new")));
    EXPECT_EQ(h.run(refresher.refreshAccessToken(URL(h.server.baseURL()), userID(1), "a1")),
              std::optional<std::string>("a1-new"));
    ASSERT_EQ(h.requests("/api/users/refresh-v2").size(), 1u);
    EXPECT_EQ(h.requests("/api/users/refresh-v2")[0].body, R"({"refreshToken":"r1"})");
    EXPECT_EQ(h.stored(1)->refreshToken().token(), "r1-new");
    EXPECT_TRUE(other.requests().empty());
}

} // namespace
} // namespace Vantrel
