// Delivery of session telemetry through the real HTTP pipeline (a libcurl session and a
// URL-session client) to the scripted loopback server, with the manual clock driving timers.

#include "network/logging/Logger.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"
#include "support/FakeServer.h"
#include "telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <numeric>
#include <regex>

namespace Vantrel {
namespace {

using namespace TelemetryTesting;
using Testing::FakeServer;
using Testing::ScriptedReply;

constexpr const char* eventsPath = "/api/telemetry/session-events";

ScriptedReply failure(int status, std::optional<std::string> retryAfter = std::nullopt)
{
    ScriptedReply reply = ScriptedReply::json(R"({"error":true,"reason":"busy"})", status);
    // Without a delay the header is left out entirely, which leaves the wait to the reporter's own
    // retry ladder.
    if (retryAfter) {
        reply.headers.emplace_back("Retry-After", *retryAfter);
    }
    return reply;
}

/// The sequence numbers of a request body's events, in body order.
std::vector<std::int64_t> sequences(const std::string& body)
{
    std::vector<std::int64_t> result;
    // Works on the raw text, so it needs the compact form with no space after the colon. The
    // stored queue uses the same key, so the function reads that as well as request bodies.
    static const std::regex pattern(R"("sequence":(-?\d+))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), pattern); it != std::sregex_iterator(); ++it) {
        result.push_back(std::stoll((*it)[1].str()));
    }
    return result;
}

// Connects a reporter to a server whose handler first waits at a gate and then takes the next
// scripted reply. The handler and the test body share `open_` and `replies_`, so both are touched
// only under `mutex_`. A request already shows in `requests()` while its handler waits, which is
// how tests catch a batch in flight.
class SessionTelemetryDeliveryTest : public ::testing::Test {
protected:
    SessionTelemetryDeliveryTest()
    {
        server.onHandler("POST", eventsPath, [this](const Testing::RecordedRequest&) {
            std::unique_lock lock(mutex_);
            // The predicate lets a request straight through when the gate is open and guards
            // against spurious wake-ups. The reply is picked only after the wait.
            gate_.wait(lock, [this] { return open_; });
            if (replies_.empty()) {
                // With the script used up, each further request counts as delivered, so a test
                // scripts only the replies it cares about.
                return ScriptedReply::withStatus(201);
            }
            ScriptedReply reply = replies_.front();
            replies_.pop_front();
            return reply;
        });
        harness.client = std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
            VantrelNetwork::URL(server.baseURL()), std::make_shared<CurlURLSession>(),
            VantrelNetwork::URLSessionNetworkClient::RequestInterceptors{},
            VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{}, std::nullopt,
            std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
        harness.configuration.flushThreshold = 1000; // passes start when a test asks
    }

    void script(std::vector<ScriptedReply> replies)
    {
        std::lock_guard lock(mutex_);
        // Replaces whatever an earlier script left over instead of adding to it.
        replies_.assign(replies.begin(), replies.end());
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
        // Wakes every waiting handler, after the lock is released so that none wakes only to block
        // on it.
        gate_.notify_all();
    }
    std::vector<Testing::RecordedRequest> requests() const { return server.requests(); }
    /// Records `count` screens and waits until they are queued.
    void screens(ProductionSessionTelemetryReporter& reporter, int count)
    {
        // The first screen of a new app session brings a "session_started" event with it. One
        // screen then leaves two events, sequences 0 and 1, while later screens of that session
        // add one each.
        for (int index = 0; index < count; ++index) {
            reporter.submitScreen("home");
        }
        harness.queued(reporter);
    }
    std::size_t queuedOf(ProductionSessionTelemetryReporter& reporter, const UUID& owner)
    {
        const auto queued = harness.queued(reporter);
        return static_cast<std::size_t>(std::count_if(
            queued.begin(), queued.end(), [&owner](const auto& entry) { return entry.ownerUserID == owner; }));
    }
    /// Waits until the server has `count` requests and the sleeper `sleepCount` sleeps.
    bool settle(std::size_t count, std::size_t sleepCount)
    {
        // The waits show that enough requests and sleeps came; the final comparison also fails if
        // a request too many was sent.
        return server.waitForRequests(count) && harness.waitForSleeps(sleepCount) && requests().size() == count;
    }

    // Declared first, so it stops after the client's connections are closed.
    FakeServer server;
    ReporterHarness harness;

private:
    std::mutex mutex_;
    std::condition_variable gate_;
    bool open_ = true;
    std::deque<ScriptedReply> replies_;
};

TEST_F(SessionTelemetryDeliveryTest, BatchesOfOneOwnerAndAppSessionInSequenceOrder)
{
    const auto reporter = harness.make();
    harness.signIn(userV, "gv");
    screens(*reporter, 1);
    harness.signIn(userU, "g1");
    screens(*reporter, 1); // app session A: 2 events
    // After 31 days of uptime the next screen opens a new app session, whose sequence starts again
    // at 0.
    harness.setUptime(1000 + 31 * 86'400.0);
    screens(*reporter, 50); // app session B: 51 events
    const auto queued = harness.queued(*reporter);
    // Entries 0 and 1 are userV's "session_started" and screen, so userU's first app session sits
    // at 2 and 3.
    const auto sessionA = queued[2].appSession;
    const auto sessionB = queued.back().appSession;

    harness.run(reporter->flush());
    const auto sent = requests();
    // The 53 events of userU need three requests: 2 for session A, then 50 and 1 for session B. A
    // batch holds at most 50 events and does not mix app sessions.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sequences(sent[0].body), (std::vector<std::int64_t>{0, 1}));
    std::vector<std::int64_t> first50(50);
    std::iota(first50.begin(), first50.end(), 0);
    EXPECT_EQ(sequences(sent[1].body), first50);
    EXPECT_EQ(sequences(sent[2].body), std::vector<std::int64_t>{50});
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    EXPECT_EQ(sent[0].body, std::string(encoder
                                            .encode(ClientSessionTelemetryBatch(1, sessionA,
                                                                                {queued[2].event, queued[3].event}))
                                            .view()));
    EXPECT_EQ(sent[2].body.find(R"({"appSession":{"appVersion":"9.9","id":")" + AccountCoding::uuidText(sessionB.id())),
              0u);
    EXPECT_TRUE(sent[2].body.ends_with(R"(],"schemaVersion":1})"));
    for (const auto& request : sent) {
        EXPECT_EQ(request.header("X-Vantrel-Expected-User-ID"), AccountCoding::uuidText(userU));
        EXPECT_EQ(request.header("X-App-Version"), "9.9");
    }
    EXPECT_EQ(queuedOf(*reporter, userU), 0u);
    EXPECT_EQ(queuedOf(*reporter, userV), 2u) << "another user's events are not sent under this sign-in";
    // Delivered events must leave the stored copy too, or the next start would send them again.
    EXPECT_EQ(harness.storedQueue().find(AccountCoding::uuidText(userU)), std::string::npos);
}

TEST_F(SessionTelemetryDeliveryTest, RepliesDecideWhatStaysAndTheLadderSpacesRetries)
{
    harness.signIn(userU, "g1");
    harness.letTimersRun(true); // every pass cancels the pending 15-second timer of the event before it
    const auto reporter = harness.make();
    screens(*reporter, 1);
    ASSERT_TRUE(harness.waitForSleeps(1));
    // A 2xx reply is a delivery whatever its body; a 409 drops the batch for good.
    script({ScriptedReply::withStatus(200, "<html>ok</html>")});
    harness.run(reporter->flush());
    EXPECT_EQ(queuedOf(*reporter, userU), 0u);
    screens(*reporter, 1);
    ASSERT_TRUE(harness.waitForSleeps(2));
    script({failure(409)});
    harness.run(reporter->flush());
    EXPECT_EQ(queuedOf(*reporter, userU), 0u);
    ASSERT_EQ(requests().size(), 2u);

    // Retryable replies keep the events and wait 1, 5, 15, 60, 60 seconds.
    screens(*reporter, 1);
    ASSERT_TRUE(harness.waitForSleeps(3));
    // Three sleeps of 15 seconds came before the first failure, one per recorded event. The
    // ladder's sleeps are counted from here.
    const std::size_t base = 3;
    EXPECT_EQ(harness.sleeps(), (std::vector<double>{15, 15, 15}));
    script({failure(503), failure(500), failure(408), ScriptedReply::withStatus(429), failure(502)});
    harness.run(reporter->flush());
    ASSERT_TRUE(settle(3, base + 1));
    const std::vector<double> ladder = {1, 5, 15, 60, 60};
    // Request 3 got the 503 and armed the 1-second wait. Each turn checks the current wait, lets
    // it run out and expects the next attempt: index 0 brings request 4, which gets the 500 and
    // arms 5 seconds. Index 4 brings request 8, which succeeds, so no further sleep is awaited on
    // that turn.
    for (std::size_t index = 0; index < ladder.size(); ++index) {
        EXPECT_EQ(queuedOf(*reporter, userU), 1u);
        EXPECT_EQ(harness.sleeps().back(), ladder[index]);
        ASSERT_TRUE(harness.advanceTimer(ladder[index]));
        ASSERT_TRUE(server.waitForRequests(4 + index));
        if (index + 1 < ladder.size()) {
            ASSERT_TRUE(ReporterHarness::eventually([&] { return harness.sleeps().size() == base + 2 + index; }));
        }
    }
    // The sixth attempt was answered 201.
    ASSERT_TRUE(ReporterHarness::eventually([&] { return queuedOf(*reporter, userU) == 0; }));
    EXPECT_EQ(requests().size(), 8u);
}

TEST_F(SessionTelemetryDeliveryTest, ServerDelayStretchesTheLadderUpToADay)
{
    harness.signIn(userU, "g1");
    harness.letTimersRun(true);
    const auto reporter = harness.make();
    screens(*reporter, 1);
    ASSERT_TRUE(harness.waitForSleeps(1));
    ASSERT_EQ(harness.sleeps(), std::vector<double>{15});
    // The longer of the server's delay and the ladder's step wins. The first failure waits 120
    // seconds instead of 1. The second has no delay and takes step two, 5 seconds, so the ladder
    // moved on meanwhile. The third asks for 172800 seconds and gets 86400.
    script({failure(503, "120"), failure(500), failure(429, "172800")});
    harness.run(reporter->flush());
    ASSERT_TRUE(settle(1, 2));
    EXPECT_EQ(harness.sleeps().back(), 120);
    ASSERT_TRUE(harness.advanceTimer(120));
    ASSERT_TRUE(settle(2, 3));
    EXPECT_EQ(harness.sleeps().back(), 5) << "the next failure without a delay takes the ladder's step";
    ASSERT_TRUE(harness.advanceTimer(5));
    ASSERT_TRUE(settle(3, 4));
    EXPECT_EQ(harness.sleeps().back(), 86'400) << "two days are held at one";

    // A flush inside the backoff sends nothing and only re-arms for what remains.
    ASSERT_TRUE(harness.advanceTimer(400));
    harness.run(reporter->flush());
    EXPECT_EQ(requests().size(), 3u);
    ASSERT_TRUE(harness.waitForSleeps(5));
    // Of the 86400 seconds, 400 have passed, so the new timer covers 86000.
    EXPECT_EQ(harness.sleeps().back(), 86'000);
    // An event asking for an immediate flush does not shorten the wait either.
    reporter->submitLifecycle(ClientSessionLifecycleEvent::appBackground);
    // Reading the queue waits until the submitted event has been taken in; without it the counts
    // below could be checked too early.
    harness.queued(*reporter);
    EXPECT_EQ(harness.sleeps().size(), 5u);
    EXPECT_EQ(requests().size(), 3u);

    // Another user signed in: the backoff is not theirs, and their events go at once.
    harness.signIn(userV, "gv");
    screens(*reporter, 1);
    harness.run(reporter->flush());
    ASSERT_EQ(requests().size(), 4u);
    EXPECT_EQ(requests().back().header("X-Vantrel-Expected-User-ID"), AccountCoding::uuidText(userV));
    // What remains is "session_started", the screen and the background event, all still waiting
    // out userU's backoff.
    EXPECT_EQ(queuedOf(*reporter, userU), 3u);
}

TEST_F(SessionTelemetryDeliveryTest, UnauthorizedHoldsBackUntilTheCredentialChanges)
{
    harness.signIn(userU, "g1", "c1");
    const auto reporter = harness.make();
    screens(*reporter, 1);
    ASSERT_TRUE(harness.waitForSleeps(1));
    script({failure(401)});
    // Taken before the flushes, so a timer armed by the 401 or by the second flush would show as a
    // difference.
    const std::size_t sleeps = harness.sleeps().size();
    harness.run(reporter->flush());
    harness.run(reporter->flush());
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(harness.sleeps().size(), sleeps) << "no timer while held back";
    EXPECT_EQ(queuedOf(*reporter, userU), 2u);

    // The generation stays "g1" and only the credential differs, which is enough to lift the hold
    // and send both kept events.
    harness.signIn(userU, "g1", "c2"); // a renewed credential of the same sign-in
    harness.run(reporter->flush());
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(queuedOf(*reporter, userU), 0u);
}

TEST_F(SessionTelemetryDeliveryTest, TwentyFifthEventFlushesAtOnceTheTwentyFourthAfterTheDelay)
{
    harness.configuration.flushThreshold = 25;
    harness.signIn(userU, "g1");
    harness.letTimersRun(true);
    const auto reporter = harness.make();
    screens(*reporter, 23); // with "session_started": 24 events
    ASSERT_TRUE(harness.waitForSleeps(1));
    EXPECT_EQ(harness.sleeps(), std::vector<double>{15});
    // Stops one second short of the 15-second delay to show that 24 events do not go early; the
    // next single second releases them.
    ASSERT_TRUE(harness.advanceTimer(14));
    EXPECT_EQ(requests().size(), 0u);
    ASSERT_TRUE(harness.advanceTimer(1));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(sequences(requests()[0].body).size(), 24u);
    // The queue must be empty before more screens are added, or leftovers would count towards the
    // threshold of 25.
    ASSERT_TRUE(ReporterHarness::eventually([&] { return queuedOf(*reporter, userU) == 0; }));

    // The app session is still open, so no "session_started" is added: these are exactly 25 events
    // with sequences 24 to 48, and the last one reaches the threshold.
    screens(*reporter, 25);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(sequences(requests()[1].body).size(), 25u);
    EXPECT_EQ(sequences(requests()[1].body).front(), 24);
    ASSERT_TRUE(ReporterHarness::eventually([&] { return queuedOf(*reporter, userU) == 0; }));

    // A background step asks for a flush at once: it replaces the pending 15-second timer.
    screens(*reporter, 1);
    reporter->submitLifecycle(ClientSessionLifecycleEvent::appBackground);
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(sequences(requests()[2].body), (std::vector<std::int64_t>{49, 50}));
}

TEST_F(SessionTelemetryDeliveryTest, FlushDuringAPassWaitsAndSendsOnlyWhatIsLeft)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    screens(*reporter, 1);
    hold();
    // Spawned instead of run to its end, because the pass cannot finish while the reply is held
    // back.
    auto first = Architecture::spawnDetached(reporter->flush(), &harness.loop);
    ASSERT_TRUE(harness.loop.runUntil([&] { return requests().size() == 1; }, std::chrono::seconds(10)));
    // Recorded while the first batch is out; the second flush waits for the running pass.
    screens(*reporter, 1);
    auto second = Architecture::spawnDetached(reporter->flush(), &harness.loop);
    // Lets the second flush start and reach its wait before the gate opens; otherwise it might
    // begin only after the first pass had ended.
    harness.loop.runUntilIdle();
    open();
    ASSERT_TRUE(harness.loop.runUntil([&] { return first.isFinished() && second.isFinished(); },
                                      std::chrono::seconds(10)));
    ASSERT_EQ(requests().size(), 2u);
    // The first batch was fixed when it went out, so event 2 is not added to it, and events 0 and
    // 1 are not repeated by the second flush.
    EXPECT_EQ(sequences(requests()[0].body), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(sequences(requests()[1].body), std::vector<std::int64_t>{2});
    EXPECT_EQ(queuedOf(*reporter, userU), 0u);
}

TEST_F(SessionTelemetryDeliveryTest, OnceTheProcessEndIsRecordedTheQueueIsLeftForTheNextStart)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    screens(*reporter, 1);
    hold();
    auto pass = Architecture::spawnDetached(reporter->flush(), &harness.loop);
    ASSERT_TRUE(harness.loop.runUntil([&] { return requests().size() == 1; }, std::chrono::seconds(10)));
    // The end is recorded while a batch is out; the server then takes the batch.
    harness.run(reporter->recordProcessTermination());
    open();
    ASSERT_TRUE(harness.loop.runUntil([&] { return pass.isFinished(); }, std::chrono::seconds(10)));
    harness.run(reporter->flush());
    EXPECT_EQ(requests().size(), 1u) << "nothing is sent after the end";
    EXPECT_EQ(sequences(harness.storedQueue()), (std::vector<std::int64_t>{0, 1, 2})) << "nor is the store changed";

    // The next start delivers the stored queue, the end with it, and empties it.
    const auto next = harness.make();
    harness.run(next->flush());
    ASSERT_EQ(requests().size(), 2u);
    // Events 0 and 1 reach the server a second time, since their first delivery was not removed
    // from the store. They keep their sequence numbers.
    EXPECT_EQ(sequences(requests()[1].body), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(queuedOf(*next, userU), 0u);
}

} // namespace
} // namespace Vantrel
