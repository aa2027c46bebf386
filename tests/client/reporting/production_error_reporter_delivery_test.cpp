// Delivery through the real HTTP pipeline: a libcurl session, a URL-session client with a bearer
// token interceptor, and the scripted loopback server.

#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/reporting/ClientErrorClassifier.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/logging/Logger.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"
#include "reporter_harness.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>

namespace Vantrel {
namespace {

using namespace ReportingTesting;
using Architecture::blockingWait;
using Testing::FakeServer;
using Testing::ScriptedReply;

const boost::uuids::uuid userU = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
constexpr const char* errorsPath = "/api/telemetry/errors";

/// Replies with the scripted statuses in order, then 201.
class LoopbackDelivery {
public:
    LoopbackDelivery()
    {
        server.onHandler("POST", errorsPath, [this](const Testing::RecordedRequest&) {
            std::unique_lock lock(mutex_);
            gate_.wait(lock, [this] { return open_; });
            int status = 201;
            if (!statuses_.empty()) {
                status = statuses_.front();
                statuses_.pop_front();
            }
            return status == 201 ? ScriptedReply::withStatus(201) : ScriptedReply::json(R"({"error":"no"})", status);
        });
        harness.client = std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
            VantrelNetwork::URL(server.baseURL()), std::make_shared<CurlURLSession>(),
            VantrelNetwork::URLSessionNetworkClient::RequestInterceptors{std::make_shared<VantrelNetwork::AuthTokenInterceptor>(
                "Authorization", []() -> Architecture::Task<std::string> { co_return "Bearer live-token"; }, std::nullopt)},
            VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{}, std::nullopt,
            std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
    }

    void script(std::vector<int> statuses)
    {
        std::lock_guard lock(mutex_);
        statuses_.assign(statuses.begin(), statuses.end());
    }
    /// Holds every reply back until `open()`.
    void hold()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        gate_.notify_all();
    }
    std::vector<std::string> sentMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& request : server.requests()) {
            const auto at = request.body.find(R"("message":")");
            messages.push_back(at == std::string::npos ? "" : request.body.substr(at + 11, request.body.find('"', at + 11) - at - 11));
        }
        return messages;
    }

    /// Ownerless entries with these messages.
    void queueOwnerless(const std::vector<std::string>& messages)
    {
        std::string stored = "[";
        for (std::size_t i = 0; i < messages.size(); ++i) {
            char id[37];
            std::snprintf(id, sizeof id, "50000000-0000-4000-8000-%012zu", i);
            stored += (i ? "," : "") + std::string(R"({"report":)") + storedReport(id, messages[i]) + "}";
        }
        harness.storeQueue(stored + "]");
    }

private:
    // Declared before the server, so they outlive its handler threads.
    std::mutex mutex_;
    std::condition_variable gate_;
    std::deque<int> statuses_;
    bool open_ = true;

public:
    FakeServer server;
    ReporterHarness harness;
};

std::vector<std::string> queuedMessages(ProductionErrorReporter& reporter)
{
    std::vector<std::string> messages;
    for (const auto& entry : ReporterHarness::queued(reporter)) {
        messages.push_back(entry.report.message().value_or(""));
    }
    return messages;
}

TEST(ProductionErrorReporterDeliveryTest, EachRefusalIsDroppedOrRetried)
{
    struct Case {
        int status;
        bool dropped;
    };
    const Case cases[] = {{400, true},  {403, true},  {404, true},  {422, true},  {408, false},
                          {409, false}, {429, false}, {500, false}, {503, false}};
    for (const Case item : cases) {
        LoopbackDelivery delivery;
        delivery.queueOwnerless({"first", "second"});
        delivery.harness.signIn(userU, "g1");
        delivery.script({item.status});
        const auto reporter = delivery.harness.make();
        blockingWait(reporter->flush());
        if (item.dropped) {
            EXPECT_EQ(delivery.sentMessages(), (std::vector<std::string>{"first", "second"})) << item.status;
            EXPECT_TRUE(queuedMessages(*reporter).empty()) << item.status;
            EXPECT_TRUE(delivery.harness.sleeps().empty()) << item.status;
            EXPECT_EQ(delivery.harness.storedQueue(), "[]") << item.status;
        } else {
            EXPECT_EQ(delivery.sentMessages(), (std::vector<std::string>{"first"})) << item.status;
            EXPECT_EQ(queuedMessages(*reporter), (std::vector<std::string>{"first", "second"})) << item.status;
            // The retry task calls the sleeper on its own.
            EXPECT_TRUE(ReporterHarness::eventually(*reporter, [&](const auto&) { return !delivery.harness.sleeps().empty(); }));
            EXPECT_EQ(delivery.harness.sleeps(), (std::vector<double>{1})) << item.status;
        }
    }
}

TEST(ProductionErrorReporterDeliveryTest, RetriesClimbTheLadderAndSuccessResetsIt)
{
    LoopbackDelivery delivery;
    delivery.queueOwnerless({"only"});
    delivery.harness.signIn(userU, "g1");
    delivery.script({503, 500, 429, 408, 503});
    delivery.harness.allowSleeps(5); // each retry's own flush runs at once
    const auto reporter = delivery.harness.make();
    blockingWait(reporter->flush());
    // Six flushes read the authorization twice before their send; the last reads it once more
    // after its success, finds nothing left and ends (reading and ending take no suspension).
    ASSERT_TRUE(ReporterHarness::eventually(
        *reporter, [&](const auto& queue) { return queue.empty() && delivery.harness.authorizationReads() == 13; }));
    EXPECT_EQ(delivery.server.count("POST", errorsPath), 6u);
    EXPECT_EQ(delivery.harness.sleeps(), (std::vector<double>{1, 5, 15, 60, 60}));

    // An empty 2xx answer was the delivery; the next failure starts at the bottom again (the
    // retry task records its delay on its own, so wait for it).
    delivery.script({500});
    blockingWait(reporter->report(ClientErrorReport(uuid("60000000-0000-4000-8000-000000000001"),
                                                    ClientErrorType::network, std::nullopt, "later", std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, date()),
                                  std::nullopt));
    ASSERT_TRUE(ReporterHarness::eventually(*reporter, [&](const auto&) { return delivery.harness.sleeps().size() == 6; }));
    EXPECT_EQ(delivery.harness.sleeps(), (std::vector<double>{1, 5, 15, 60, 60, 1}));
}

TEST(ProductionErrorReporterDeliveryTest, A401HoldsEverythingBackUntilTheCredentialChanges)
{
    LoopbackDelivery delivery;
    delivery.queueOwnerless({"refused", "waiting"});
    delivery.harness.signIn(userU, "g1", "credential-1");
    delivery.script({401});
    const auto reporter = delivery.harness.make();
    blockingWait(reporter->flush());
    EXPECT_EQ(queuedMessages(*reporter), (std::vector<std::string>{"waiting"}));
    EXPECT_TRUE(delivery.harness.sleeps().empty());

    blockingWait(reporter->flush());
    EXPECT_EQ(delivery.server.count("POST", errorsPath), 1u) << "the same authorization stays blocked";

    delivery.harness.signIn(userU, "g1", "credential-2"); // a token refresh
    blockingWait(reporter->flush());
    EXPECT_EQ(delivery.sentMessages(), (std::vector<std::string>{"refused", "waiting"}));
    EXPECT_TRUE(queuedMessages(*reporter).empty());
    // Every request carried the bearer token.
    for (const auto& request : delivery.server.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer live-token");
    }
}

TEST(ProductionErrorReporterDeliveryTest, OnlyOwnerlessAndTheCurrentSessionsEntriesAreSent)
{
    LoopbackDelivery delivery;
    delivery.harness.storeQueue(
        R"([{"ownerUserID":"DDDDDDDD-DDDD-4DDD-8DDD-DDDDDDDDDDDD","authSessionGeneration":"g1","report":)" +
        storedReport("70000000-0000-4000-8000-000000000001", "other user") + "}," +
        R"({"ownerUserID":"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA","authSessionGeneration":"g1","report":)" +
        storedReport("70000000-0000-4000-8000-000000000002", "mine") + "}," + R"({"report":)" +
        storedReport("70000000-0000-4000-8000-000000000003", "nobody") + "}]");
    const auto reporter = delivery.harness.make();
    blockingWait(reporter->flush());
    EXPECT_EQ(delivery.server.count("POST", errorsPath), 0u) << "nobody signed in: nothing is sent";

    delivery.harness.signIn(userU, "g1");
    blockingWait(reporter->flush());
    EXPECT_EQ(delivery.sentMessages(), (std::vector<std::string>{"mine", "nobody"}));
    EXPECT_EQ(queuedMessages(*reporter), (std::vector<std::string>{"other user"}));
    const auto requests = delivery.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("X-Vantrel-Expected-User-ID"), "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA");
    EXPECT_FALSE(requests[1].hasHeader("X-Vantrel-Expected-User-ID"));
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_FALSE(requests[1].hasHeader("X-App-Version"));
}

TEST(ProductionErrorReporterDeliveryTest, FlushesDuringAFlushGiveOneFollowUp)
{
    LoopbackDelivery delivery;
    delivery.harness.storeQueue(
        R"([{"ownerUserID":"DDDDDDDD-DDDD-4DDD-8DDD-DDDDDDDDDDDD","authSessionGeneration":"g1","report":)" +
        storedReport("70000000-0000-4000-8000-000000000001", "other user") + "}," + R"({"report":)" +
        storedReport("70000000-0000-4000-8000-000000000002", "nobody") + "}]");
    delivery.harness.signIn(userU, "g1");
    const auto reporter = delivery.harness.make();
    delivery.hold();
    auto running = Architecture::spawnDetached(reporter->flush());
    ASSERT_TRUE(delivery.server.waitForRequests(1));
    for (int i = 0; i < 3; ++i) {
        blockingWait(reporter->flush()); // returns at once: a flush is running
    }
    delivery.open();
    blockingWait(running.value());
    // The running flush read the authorization twice before its send and once after it; the one
    // follow-up reads it twice and finds nothing it may send.
    ASSERT_TRUE(ReporterHarness::eventually(*reporter, [&](const auto&) { return delivery.harness.authorizationReads() >= 5; }));
    EXPECT_EQ(queuedMessages(*reporter), (std::vector<std::string>{"other user"}));
    EXPECT_EQ(delivery.harness.authorizationReads(), 5);
}

// Forms in which servers and libraries write secrets into error texts. Every secret value holds
// "CANARY"; the words around it stay readable. Each row goes through the classifier and then
// through the queue to the loopback server.
TEST(ProductionErrorReporterDeliveryTest, NoSecretValueReachesTheReportOrTheWire)
{
    struct Case {
        std::string message;
        std::string kept;
    };
    const Case cases[] = {
        // JSON members, quoted keys or not, any spacing.
        {R"(sign-in failed: {"password":"CANARY-1","user":"ann"})", R"(sign-in failed: {"password":)"},
        {R"(refresh answer {"access_token":  "CANARY-2", "token_type": "Bearer"})", R"("token_type": "Bearer")"},
        {R"(decode {"refreshToken" : "CANARY-3"} failed)", R"({"refreshToken" : [REDACTED]})"},
        {R"(oauth {"client_secret":"CANARY-4\"still-4"})", R"(oauth {"client_secret":[REDACTED]})"},
        {R"(settings {api_key: 'CANARY-5', region: eu})", "region: eu"},
        {R"(change {"currentPassword":"CANARY-6","newPassword":"CANARY-6b"})", R"("newPassword":[REDACTED]})"},
        // Form and query pairs outside a URL.
        {"form grant_type=password&username=ann&password=CANARY-7&scope=all", "grant_type=password&username=ann&password="},
        {"rejected api_key=CANARY-8 for movies", "rejected api_key="},
        {"token call client_secret=CANARY-9;refresh_token=CANARY-9b&x=1", "token call client_secret="},
        {"header x-api-key: CANARY-10 refused", "header x-api-key: "},
        // Authorization with any scheme: the credential goes, the scheme word may stay.
        {"sent Authorization: Basic CANARY-11Zm9vOmJhcg== to server", "sent Authorization: Basic "},
        {"sent authorization=Bearer CANARY-12.abc then", "sent authorization="},
        {R"(sent Authorization: Digest username="ann", realm="media", nonce="CANARY-13", response="CANARY-13b" end)",
         "sent Authorization: Digest "},
        {"sent Authorization: MediaToken CANARY-14 end", "sent Authorization: MediaToken "},
        {R"(headers {"Authorization":"Basic CANARY-15"})", R"(headers {"Authorization":"Basic )"},
        // E-mail addresses written percent-encoded in paths and queries.
        {"GET /api/accounts/ann.lee%40CANARY-16.example/profile failed", "GET /api/accounts/[REDACTED_EMAIL]/profile"},
        {"lookup q=ann%2Bx%40CANARY-17.example failed", "lookup q="},
        {"GET https://h.example/api/accounts/ann%40CANARY-18.example failed", "GET https://h.example/api/accounts/[REDACTED_EMAIL]"},
        // Ordinary text with those words keeps every word.
        {"password reset failed; token refresh skipped, secret key rotation pending",
         "password reset failed; token refresh skipped, secret key rotation pending"},
    };
    LoopbackDelivery delivery;
    delivery.harness.signIn(userU, "g1");
    const auto reporter = delivery.harness.make();
    double now = 0;
    for (const Case& item : cases) {
        const auto made = ClientErrorClassifier::makeReport(item.message, "Sources/Thing.swift", "load()", 7, "1.0",
                                                            "linux", "PC", std::nullopt, date());
        ASSERT_TRUE(made) << item.message;
        const std::string form = json(*made);
        EXPECT_EQ(form.find("CANARY"), std::string::npos) << item.message << "\n" << form;
        EXPECT_NE(made->message()->find(item.kept), std::string::npos) << *made->message();
        delivery.harness.setNow(now += 100); // outside each other's de-duplication window
        blockingWait(reporter->report(*made, std::nullopt));
    }
    blockingWait(reporter->flush());
    const auto requests = delivery.server.requests();
    EXPECT_EQ(requests.size(), std::size(cases));
    for (const auto& request : requests) {
        EXPECT_EQ(request.body.find("CANARY"), std::string::npos) << request.body;
        EXPECT_EQ(request.path.find("CANARY"), std::string::npos);
        for (const auto& [name, value] : request.headers) {
            EXPECT_EQ(value.find("CANARY"), std::string::npos) << name;
        }
    }
}

TEST(ProductionErrorReporterDeliveryTest, LiveRetrySleepIsCappedAndCancellable)
{
    using TelemetryDelivery::liveRetrySleepDuration;
    EXPECT_EQ(liveRetrySleepDuration(100'000), std::chrono::seconds(86'400));
    EXPECT_EQ(liveRetrySleepDuration(-3), std::chrono::nanoseconds(0));
    EXPECT_EQ(liveRetrySleepDuration(1.5), std::chrono::milliseconds(1500));

    auto sleeping = Architecture::spawnDetached(TelemetryDelivery::liveRetrySleep(100'000));
    sleeping.cancel();
    EXPECT_THROW(blockingWait(sleeping.value()), Architecture::CancellationError);
}

} // namespace
} // namespace Vantrel
