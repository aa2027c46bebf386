// Console lines of a debug-level run over sign-in, a token refresh, a failed request and error
// reports hold no secret value: everything the loggers write to standard output or standard
// error is captured and searched for the secrets, all of which hold "CANARY".

#include "client/app/ConsoleRedaction.h"

#include "architecture/core/Clock.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/app/ReportingLogger.h"
#include "client/data/remote/RemoteSessionRepository.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/NetworkDiagnosticsRelay.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/session/SessionStorage.h"
#include "client/session/session_test_support.h"
#include "client/usecases/AuthUseCase.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Vantrel {
namespace {

using namespace SessionTestSupport;
using Architecture::LogLevel;
using Architecture::Task;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::URL;

// The fixed present of this run, midnight UTC on 1 March 2026. The factory's dateProvider returns
// it, and the session's expiry is set relative to it.
const VantrelNetwork::Date now = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1);

// A GET whose path and query the caller chooses. queryItems() always returns an engaged optional,
// so a request without a query passes an empty list, not nullopt.
struct Get final : VantrelNetwork::GetRequest {
    explicit Get(std::string path, std::vector<VantrelNetwork::URLQueryItem> query = {})
        : path_(std::move(path)), query_(std::move(query))
    {
    }
    std::string path() const override { return path_; }
    std::optional<std::vector<VantrelNetwork::URLQueryItem>> queryItems() const override { return query_; }
    std::string path_;
    std::vector<VantrelNetwork::URLQueryItem> query_;
};

TEST(ConsoleRedaction, ADebugRunWritesNoSecretToTheConsole)
{
    // Declared outside the inner block, so the refresh count can still be read after the clients
    // are gone.
    FakeServer server;
    // The refusal body carries a token beside its error text, so a logger that quotes the body of
    // a failed sign-in would bring CANARY-L1 to the console.
    server.on("POST", "/api/users/login",
              ScriptedReply::json(R"({"error":"Unauthorized","reason":"password reset required","access_token":"CANARY-L1"})", 401));
    // The new access token expires on 2 March, a day after `now`, so the request that follows the
    // first one finds it fresh and needs no second refresh.
    server.on("POST", "/api/users/refresh",
              ScriptedReply::json(R"({"accessToken":{"token":"CANARY-A2","expiresAt":"2026-03-02T00:00:00Z"},"refreshToken":{"token":"CANARY-R2"}})"));
    server.on("GET", "/api/me", ScriptedReply::json(R"({"ok":true})"));
    server.on("GET", "/api/movies", ScriptedReply::json(R"({"message":"bad key","api_key":"CANARY-K2"})", 500));

    std::string console;
    {
        // Capture starts before the loggers exist, so nothing they write escapes the search. Until
        // it ends, messages of failed expectations land in the captured text too.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Architecture::RunLoop loop;
        Architecture::ScopedMainExecutor main{loop};
        // Drives the loop until the task ends, then returns its result or lets its exception out.
        // The EXPECT_ANY_THROW checks below depend on the latter.
        const auto run = [&loop]<class T>(Task<T> task) { return Architecture::runUntilComplete(loop, std::move(task)); };

        // Trace level lets the debug lines below through. The redacting sink wraps the function
        // that writes to standard output, so lines logged directly and lines forwarded by the
        // reporting logger both pass through it.
        auto consoleLogger = std::make_shared<Architecture::ConsoleLogger>(
            std::make_shared<Architecture::SystemClock>(), LogLevel::trace, false,
            secretRedactingSink(Architecture::ConsoleLogger::writeToStandardOutput));
        auto reportingLogger = std::make_shared<ReportingLogger>(
            consoleLogger, std::make_shared<NoopErrorReporter>(), [] { return std::optional<std::string>("linux"); },
            [] { return std::optional<std::string>("PC"); }, [] { return std::optional<boost::uuids::uuid>(); },
            [] { return std::optional<std::string>("1.0"); });
        auto relay = std::make_shared<NetworkDiagnosticsRelay>(consoleLogger);
        relay->install(reportingLogger);

        auto storage = SessionStorage::make(SessionPersistence(std::make_shared<InMemoryUserDefaults>(),
                                                               std::make_shared<ScriptedTokenStore>(), std::string("ns"),
                                                               {}, SessionPersistence::CredentialStorage::atomicSnapshot),
                                            {}, SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const URL&) {}});
        // An access token about to expire: the first authenticated request refreshes it.
        run(storage->setSession(makeSession(1, "CANARY-A1", "CANARY-R1", now + std::chrono::seconds(30))));
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        dependencies.logger = reportingLogger;
        dependencies.networkLogger = relay;
        // Every session the transport is given or can create is a loopback one, which keeps the
        // traffic on the fake server.
        dependencies.applicationTransport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            [] { return std::make_shared<Testing::LoopbackSession>(); });
        dependencies.appVersionProvider = [] { return std::optional<std::string>("1.0"); };
        // With the clock pinned to `now`, the stored token has exactly 30 seconds left however
        // slowly the test runs.
        dependencies.dateProvider = [] { return now; };
        NetworkFactory factory(APIConfiguration(URL(server.baseURL())), std::move(dependencies));
        const auto unauthenticated = factory.makeUnauthenticatedClient();
        const auto authenticated = factory.makeAuthenticatedClient();

        // Sign-in, refused with a body that echoes a token.
        AuthUseCase auth(std::make_shared<RemoteSessionRepository>(unauthenticated, authenticated), reportingLogger);
        // The password CANARY-P1 goes out in the login request and CANARY-L1 comes back in the
        // 401, so this one call tries both directions.
        EXPECT_ANY_THROW(run(auth.login(LoginRequest("ann@example.com", "CANARY-P1", "PC", "1.0"))));
        // A refresh, then the request it was for.
        run([](std::shared_ptr<VantrelNetwork::NetworkClient> client) -> Task<void> {
            // The client is a parameter, not a capture, so the coroutine frame owns its own
            // shared_ptr and does not depend on the lambda object.
            co_await client->send<VantrelNetwork::Data>(Get("/api/me"), VantrelNetwork::JSONDecoder());
        }(authenticated));
        // A failed request with a key in its query.
        EXPECT_ANY_THROW(run([](std::shared_ptr<VantrelNetwork::NetworkClient> client) -> Task<void> {
            // One key travels in the URL and another comes back in the 500 body, so both the
            // request line and the error text could give one away.
            co_await client->send<VantrelNetwork::Data>(Get("/api/movies", {{"api_key", "CANARY-K1"}, {"page", "2"}}),
                                                        VantrelNetwork::JSONDecoder());
        }(authenticated)));
        // Error reports and debug lines in the forms servers and libraries write.
        for (const std::string message : {
                 R"(sign-in answer {"password":"CANARY-3","access_token": "CANARY-4","refreshToken" : "CANARY-5"})",
                 "form grant_type=password&client_secret=CANARY-6&refresh_token=CANARY-7&api_key=CANARY-8",
                 "sent Authorization: Basic CANARY-9 and authorization: Digest nonce=\"CANARY-10\", response=\"CANARY-11\"",
                 "stream http://127.0.0.1:9/secure/CANARY-12/master.m3u8 with Bearer CANARY-13",
                 "password reset failed for /api/users/42 after 3 attempts",
             }) {
            // Each message is logged twice, as an error through the reporting logger and as a
            // debug line straight to the console logger, so both routes are searched.
            reportingLogger->error([&] { return message; }, __FILE__, "run()", __LINE__);
            consoleLogger->debug([&] { return "debug " + message; });
        }
        // Lets the reporting logger finish its outstanding work before the captured text is read.
        run(reportingLogger->flush());
        std::fflush(stdout);
        // Reading the captures also restores the real streams, so this must come before the
        // expectations below for their failure messages to be seen.
        console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }
    // One search covers every secret, because each contains this word whatever its suffix.
    EXPECT_EQ(console.find("CANARY"), std::string::npos) << console;
    // The lines are there, readable.
    EXPECT_NE(console.find("password reset failed for /api/users/42 after 3 attempts"), std::string::npos) << console;
    // Guards against redacting too much: "password" is here the value of grant_type and must stay,
    // while the value of client_secret is replaced only up to the next "&".
    EXPECT_NE(console.find("grant_type=password&client_secret=[REDACTED]"), std::string::npos) << console;
    EXPECT_NE(console.find("Authorization: Basic [REDACTED]"), std::string::npos) << console;
    // None of the messages in the loop contains this text, so it shows that the refused sign-in
    // was itself logged.
    EXPECT_NE(console.find("Login failed"), std::string::npos) << console;
    // Exactly one: the first GET refreshes the token with 30 seconds left and the second reuses
    // the new one. Zero would mean that the refresh path never ran and the search said nothing
    // about it.
    EXPECT_EQ(server.count("POST", "/api/users/refresh"), 1u);
}

} // namespace
} // namespace Vantrel
