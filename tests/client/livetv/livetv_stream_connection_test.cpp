#include "client/catalog/catalog_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/runtime/Spawn.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "network/core/URLError.h"
#include "platform/CurlURLSession.h"
#include "support/EventStreamEndpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using Architecture::Task;
using SteadyTime = std::chrono::steady_clock::time_point;
using Testing::ScriptedReply;

/// A slot event's JSON on one line, named `event`.
std::string streamEventJSON(const std::string& event)
{
    boost::json::object value{{"event", event}, {"slotNumber", 3}, {"trigger", "switch"}, {"emittedAt", 1700000000}};
    value["state"] = slotObject(3);
    return text(value);
}

/// A session whose idle time-out is `idle` whatever its requests carry; it keeps the time-out
/// each request came with.
class IdleLimitedSession final : public VantrelNetwork::URLSession {
public:
    IdleLimitedSession(std::shared_ptr<VantrelNetwork::URLSession> inner, double idle)
        : inner_(std::move(inner)), idle_(idle)
    {
    }

    Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        const VantrelNetwork::URLRequest sent = limited(request);
        co_return co_await inner_->data(sent);
    }
    Task<VantrelNetwork::TransportResponse> streamData(const VantrelNetwork::URLRequest& request,
                                                       std::shared_ptr<VantrelNetwork::ResponseBodySink> sink) override
    {
        const VantrelNetwork::URLRequest sent = limited(request);
        co_return co_await inner_->streamData(sent, std::move(sink));
    }

    std::vector<double> requestedTimeouts() const
    {
        std::lock_guard lock(mutex_);
        return requested_;
    }

private:
    VantrelNetwork::URLRequest limited(const VantrelNetwork::URLRequest& request)
    {
        {
            std::lock_guard lock(mutex_);
            requested_.push_back(request.timeoutInterval());
        }
        VantrelNetwork::URLRequest copy = request;
        copy.setTimeoutInterval(std::min(request.timeoutInterval(), idle_));
        return copy;
    }

    std::shared_ptr<VantrelNetwork::URLSession> inner_;
    double idle_;
    mutable std::mutex mutex_;
    std::vector<double> requested_;
};

/// What a consumer read of a stream, and how and when the stream ended.
struct StreamOutcome {
    std::mutex mutex;
    std::vector<std::string> events;
    std::string end; // "" normal, "timed out", or another failure's text
    bool done = false;
    SteadyTime endedAt;
};

Task<void> consumeSlotEvents(Architecture::AsyncStream<LiveTVSlotEvent> stream, std::shared_ptr<StreamOutcome> outcome)
{
    std::string end;
    try {
        while (const std::optional<LiveTVSlotEvent> event = co_await stream.next()) {
            std::lock_guard lock(outcome->mutex);
            outcome->events.push_back(event->event);
        }
    } catch (const VantrelNetwork::URLError& error) {
        end = error.code() == static_cast<std::int64_t>(VantrelNetwork::URLError::Code::timedOut)
                  ? "timed out"
                  : "url " + std::to_string(error.code());
    } catch (const std::exception& error) {
        end = error.what();
    }
    std::lock_guard lock(outcome->mutex);
    outcome->end = end;
    outcome->endedAt = std::chrono::steady_clock::now();
    outcome->done = true;
}

class LiveTVStreamConnectionTest : public ::testing::Test {
protected:
    Testing::FakeServer server;
    CatalogTesting::MainLoop main;
    std::shared_ptr<VantrelNetwork::URLSession> session = std::make_shared<CurlURLSession>();

    /// Until every transfer has let the session go, so that none resumes on the loop after the test.
    ~LiveTVStreamConnectionTest() override
    {
        main.loop.runUntil([&] { return session.use_count() == 1; }, std::chrono::seconds(10));
    }

    RemoteLiveTVRepository repository(std::shared_ptr<VantrelNetwork::URLSession> streams)
    {
        return RemoteLiveTVRepository(
            nullptr, decoder(), nullptr, [streams] { return streams; },
            [base = server.baseURL()]() -> Task<VantrelNetwork::URL> { co_return VantrelNetwork::URL(base); },
            []() -> Task<std::string> { co_return "stream-token"; });
    }
};

TEST_F(LiveTVStreamConnectionTest, CommentsKeepAStreamOpenAndASilenceAsLongAsTheIdleTimeOutEndsIt)
{
    Testing::EventStreamEndpoint endpoint{server, "/api/live-tv/slots/3/events"};
    auto limited = std::make_shared<IdleLimitedSession>(session, 1.0);
    RemoteLiveTVRepository live = repository(limited);
    endpoint.write("data: " + streamEventJSON("first") + "\n\n");

    auto outcome = std::make_shared<StreamOutcome>();
    Architecture::spawn(consumeSlotEvents(main.run(live.streamSlotEvents(3)), outcome), &main.loop);
    ASSERT_TRUE(main.loop.runUntil([&] { return endpoint.connections() == 1; }, std::chrono::seconds(10)));
    // A comment every 0.4 s for 5 s, then silence.
    std::atomic<bool> writing = true;
    SteadyTime lastWrite;
    std::thread writer([&] {
        const SteadyTime until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            endpoint.write(": keep-alive\n");
        }
        lastWrite = std::chrono::steady_clock::now();
        writing = false;
    });
    const bool ended = main.loop.runUntil(
        [&] {
            std::lock_guard lock(outcome->mutex);
            return outcome->done;
        },
        std::chrono::seconds(20));
    writer.join();
    ASSERT_TRUE(ended);
    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->events, std::vector<std::string>{"first"});
    EXPECT_EQ(outcome->end, "timed out");
    EXPECT_FALSE(writing); // open for the 5 s of comments
    EXPECT_GE(outcome->endedAt - lastWrite, std::chrono::milliseconds(900));
    EXPECT_EQ(limited->requestedTimeouts(), std::vector<double>{45});
}

TEST_F(LiveTVStreamConnectionTest, ASameOriginRedirectIsFollowedAndAnotherOriginGetsNoToken)
{
    Testing::FakeServer other;
    Testing::EventStreamEndpoint moved{server, "/moved/7/events"};
    Testing::EventStreamEndpoint foreign{other, "/foreign/events"};
    ScriptedReply sameOrigin = ScriptedReply::withStatus(307);
    sameOrigin.headers = {{"Location", "/moved/7/events"}};
    server.on("GET", "/api/live-tv/slots/7/events", sameOrigin);
    ScriptedReply otherOrigin = ScriptedReply::withStatus(307);
    otherOrigin.headers = {{"Location", other.baseURL() + "/foreign/events"}};
    server.on("GET", "/api/live-tv/slots/8/events", otherOrigin);
    // A session of its own, gone before the servers, so that they need not wait for its
    // kept-alive connections to close.
    auto redirecting = std::make_shared<CurlURLSession>();
    RemoteLiveTVRepository live = repository(redirecting);

    moved.write("data: " + streamEventJSON("moved") + "\n\n");
    moved.close();
    foreign.write("data: " + streamEventJSON("foreign") + "\n\n");
    foreign.close();
    for (const auto& [number, expected] : {std::pair<int, const char*>{7, "moved"}, {8, "foreign"}}) {
        auto outcome = std::make_shared<StreamOutcome>();
        Architecture::spawn(consumeSlotEvents(main.run(live.streamSlotEvents(number)), outcome), &main.loop);
        ASSERT_TRUE(main.loop.runUntil(
            [&] {
                std::lock_guard lock(outcome->mutex);
                return outcome->done;
            },
            std::chrono::seconds(10)));
        std::lock_guard lock(outcome->mutex);
        EXPECT_EQ(outcome->events, std::vector<std::string>{expected}) << number;
        EXPECT_EQ(outcome->end, "") << number;
    }
    const std::vector<Testing::RecordedRequest> followed = server.requests("GET", "/moved/7/events");
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].header("Authorization"), "Bearer stream-token");
    EXPECT_EQ(followed[0].header("Accept"), "text/event-stream");
    const std::vector<Testing::RecordedRequest> away = other.requests("GET", "/foreign/events");
    ASSERT_EQ(away.size(), 1u);
    EXPECT_FALSE(away[0].hasHeader("Authorization"));
    // Both transfers have let their session go (the repository keeps the other reference).
    EXPECT_TRUE(main.loop.runUntil([&] { return redirecting.use_count() == 2; }, std::chrono::seconds(10)));
}

TEST_F(LiveTVStreamConnectionTest, DroppingTheStreamWhileItConnectsCancelsTheTransfer)
{
    // The server takes the request but gives no answer until the test lets it.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    server.onHandler("GET", "/api/live-tv/slots/6/events", [gate](const Testing::RecordedRequest&) {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
        return ScriptedReply::withStatus(200, "data: {}\n\n");
    });
    const auto openGate = [gate] {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    };
    RemoteLiveTVRepository live = repository(session);
    const long holders = session.use_count();

    {
        std::optional<Architecture::AsyncStream<LiveTVSlotEvent>> stream = main.run(live.streamSlotEvents(6));
        ASSERT_TRUE(main.loop.runUntil([&] { return server.count("GET", "/api/live-tv/slots/6/events") == 1; },
                                       std::chrono::seconds(10)));
        EXPECT_GT(session.use_count(), holders); // the transfer holds the session while it waits
    }
    // The transfer ends before any answer came.
    const bool released = main.loop.runUntil([&] { return session.use_count() == holders; }, std::chrono::seconds(10));
    openGate();
    EXPECT_TRUE(released);
    EXPECT_EQ(server.count("GET", "/api/live-tv/slots/6/events"), 1u);
}

TEST_F(LiveTVStreamConnectionTest, AConsumerThatKeepsReadingGetsEveryEventOfABurst)
{
    Testing::EventStreamEndpoint endpoint{server, "/api/live-tv/slots/3/events"};
    RemoteLiveTVRepository live = repository(session);
    // Far more events than the stream holds undelivered, sent at once and then the end.
    std::string burst;
    for (int index = 0; index < 5000; ++index) {
        burst += "data: " + streamEventJSON(std::to_string(index)) + "\n\n";
    }
    endpoint.write(burst);
    endpoint.close();
    auto outcome = std::make_shared<StreamOutcome>();
    Architecture::spawn(consumeSlotEvents(main.run(live.streamSlotEvents(3)), outcome), &main.loop);
    ASSERT_TRUE(main.loop.runUntil(
        [&] {
            std::lock_guard lock(outcome->mutex);
            return outcome->done;
        },
        std::chrono::seconds(30)));
    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->end, "");
    ASSERT_EQ(outcome->events.size(), 5000u);
    EXPECT_EQ(outcome->events.back(), "4999");
}

} // namespace
} // namespace Vantrel
