#include "client/catalog/catalog_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/runtime/Spawn.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "network/core/URLError.h"
#include "platform/CurlURLSession.h"
#include "platform/raw_listener.h"
#include "support/EventStreamEndpoint.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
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

/// Whether a streamed transfer is paused now, how often it paused, and whether it has ended.
class TransferPauses {
public:
    void paused()
    {
        std::lock_guard lock(mutex_);
        paused_ = true;
        ++count_;
        changed_.notify_all();
    }
    void resumed()
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    void ended()
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    /// Until the transfer is paused or has ended, or `giveUp` came.
    void waitUntilPausedOrEnded(SteadyTime giveUp)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, giveUp, [&] { return paused_ || ended_; });
    }
    int count()
    {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool ended_ = false;
    int count_ = 0;
};

/// A session whose streamed transfers report their pauses, resumptions and end to `pauses`.
class PauseWatchingSession final : public VantrelNetwork::URLSession {
public:
    PauseWatchingSession(std::shared_ptr<VantrelNetwork::URLSession> inner, std::shared_ptr<TransferPauses> pauses)
        : inner_(std::move(inner)), pauses_(std::move(pauses))
    {
    }

    Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        co_return co_await inner_->data(request);
    }
    Task<VantrelNetwork::TransportResponse> streamData(const VantrelNetwork::URLRequest& request,
                                                       std::shared_ptr<VantrelNetwork::ResponseBodySink> sink) override
    {
        struct Ended {
            std::shared_ptr<TransferPauses> pauses;
            ~Ended() { pauses->ended(); }
        } ended{pauses_};
        co_return co_await inner_->streamData(request, std::make_shared<WatchedSink>(std::move(sink), pauses_));
    }

private:
    class WatchedFlow final : public VantrelNetwork::ResponseBodyFlow {
    public:
        WatchedFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> inner, std::shared_ptr<TransferPauses> pauses)
            : inner_(std::move(inner)), pauses_(std::move(pauses))
        {
        }
        void pause() override
        {
            pauses_->paused();
            inner_->pause();
        }
        void resume() override
        {
            pauses_->resumed();
            inner_->resume();
        }

    private:
        std::shared_ptr<VantrelNetwork::ResponseBodyFlow> inner_;
        std::shared_ptr<TransferPauses> pauses_;
    };

    class WatchedSink final : public VantrelNetwork::ResponseBodySink {
    public:
        WatchedSink(std::shared_ptr<VantrelNetwork::ResponseBodySink> inner, std::shared_ptr<TransferPauses> pauses)
            : inner_(std::move(inner)), pauses_(std::move(pauses))
        {
        }
        void attachFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow) override
        {
            inner_->attachFlow(std::make_shared<WatchedFlow>(std::move(flow), pauses_));
        }
        std::exception_ptr receiveHead(const VantrelNetwork::HTTPURLResponse& head) override
        {
            return inner_->receiveHead(head);
        }
        std::exception_ptr receiveBody(std::string_view bytes) override { return inner_->receiveBody(bytes); }

    private:
        std::shared_ptr<VantrelNetwork::ResponseBodySink> inner_;
        std::shared_ptr<TransferPauses> pauses_;
    };

    std::shared_ptr<VantrelNetwork::URLSession> inner_;
    std::shared_ptr<TransferPauses> pauses_;
};

/// What a consumer read of a stream, and how and when the stream ended.
struct StreamOutcome {
    std::mutex mutex;
    std::vector<std::string> events;
    std::string end; // "" normal, "timed out", or another failure's text
    bool done = false;
    SteadyTime endedAt;
};

/// Reads the stream to its end; `afterEach`, when given, runs on the consumer's executor after
/// each event with the number read so far.
Task<void> consumeSlotEvents(Architecture::AsyncStream<LiveTVSlotEvent> stream, std::shared_ptr<StreamOutcome> outcome,
                             std::function<void(std::size_t)> afterEach = {})
{
    std::string end;
    try {
        while (const std::optional<LiveTVSlotEvent> event = co_await stream.next()) {
            std::size_t count = 0;
            {
                std::lock_guard lock(outcome->mutex);
                outcome->events.push_back(event->event);
                count = outcome->events.size();
            }
            if (afterEach) {
                afterEach(count);
            }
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

    /// Runs the loop until the consumer of `outcome` has seen its stream end; false when
    /// `timeout` passed first.
    bool runUntilEnded(StreamOutcome& outcome, std::chrono::seconds timeout)
    {
        return main.loop.runUntil(
            [&] {
                std::lock_guard lock(outcome.mutex);
                return outcome.done;
            },
            timeout);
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
    const bool ended = runUntilEnded(*outcome, std::chrono::seconds(20));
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
        ASSERT_TRUE(runUntilEnded(*outcome, std::chrono::seconds(10)));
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
    ASSERT_TRUE(runUntilEnded(*outcome, std::chrono::seconds(30)));
    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->end, "");
    ASSERT_EQ(outcome->events.size(), 5000u);
    EXPECT_EQ(outcome->events.back(), "4999");
}

/// A server for one stream: it answers the request with a body of no announced length, writes
/// `head` and then `flood` bytes without a line end as fast as its reader takes them, and tells
/// whether its writes stalled (none possible for half a second) or all went out, and when.
class FloodingStreamServer {
public:
    FloodingStreamServer(std::string head, std::size_t flood)
    {
        fd_ = Testing::listenOnLoopback(1, port_);
        thread_ = std::thread([this, head = std::move(head), flood] { serve(head, flood); });
    }
    ~FloodingStreamServer()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    /// Until the writes stalled, all went out or the writing ended otherwise (the reader went
    /// away), or `giveUp` came.
    void waitUntilWritingStops(std::chrono::steady_clock::time_point giveUp)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, giveUp, [&] { return stalled_ || finished_; });
    }
    bool allWritten()
    {
        std::lock_guard lock(mutex_);
        return allWritten_;
    }

    std::atomic<std::size_t> written{0};

private:
    void publish(bool stalled, bool finished, bool allWritten)
    {
        std::lock_guard lock(mutex_);
        stalled_ = stalled_ || stalled;
        finished_ = finished_ || finished;
        allWritten_ = allWritten_ || allWritten;
        changed_.notify_all();
    }

    void serve(const std::string& head, std::size_t flood)
    {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) {
            publish(false, true, false);
            return;
        }
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(client);
                publish(false, true, false);
                return;
            }
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n" + head;
        const std::string piece(64 * 1024, 'x');
        std::size_t sentHead = 0;
        while (!stop_ && written < flood) {
            const bool inHead = sentHead < answer.size();
            const char* data = inHead ? answer.data() + sentHead : piece.data();
            const std::size_t size = inHead ? answer.size() - sentHead : std::min(piece.size(), flood - written);
            const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL);
            if (n > 0) {
                if (inHead) {
                    sentHead += static_cast<std::size_t>(n);
                } else {
                    written += static_cast<std::size_t>(n);
                }
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                break; // the client went away
            }
            pollfd writable{client, POLLOUT, 0};
            if (::poll(&writable, 1, 500) == 0) {
                publish(true, false, false);
            }
        }
        ::close(client);
        publish(false, true, written >= flood);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stalled_ = false;
    bool finished_ = false;
    bool allWritten_ = false;
    std::thread thread_;
};

TEST_F(LiveTVStreamConnectionTest, WhileTheConsumerKeepsTheMainExecutorBusyTheStreamTakesABoundedPartOfAFlood)
{
    // After one event, 64 MiB without a line end.
    constexpr std::size_t flood = 64u << 20;
    FloodingStreamServer flooding("data: " + streamEventJSON("first") + "\n\n", flood);
    RemoteLiveTVRepository live(
        nullptr, decoder(), nullptr, [streams = session] { return streams; },
        [base = flooding.baseURL()]() -> Task<VantrelNetwork::URL> { co_return VantrelNetwork::URL(base); },
        []() -> Task<std::string> { co_return "stream-token"; });
    auto outcome = std::make_shared<StreamOutcome>();
    std::size_t writtenWhileBusy = 0;
    // The main executor stays busy after the event until the server can write no more or has
    // stopped writing.
    const auto busy = [&](std::size_t) {
        flooding.waitUntilWritingStops(std::chrono::steady_clock::now() + std::chrono::seconds(60));
        writtenWhileBusy = flooding.written;
    };
    Architecture::spawn(consumeSlotEvents(main.run(live.streamSlotEvents(3)), outcome, busy), &main.loop);
    ASSERT_TRUE(runUntilEnded(*outcome, std::chrono::seconds(90)));
    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->events, std::vector<std::string>{"first"});
    EXPECT_EQ(outcome->end, "url " + std::to_string(static_cast<std::int64_t>(
                                           VantrelNetwork::URLError::Code::dataLengthExceedsMaximum)));
    // What the client took in while its reader was busy: its queue, libcurl's buffer and the
    // sockets' buffers, far from the whole flood.
    std::printf("written while the main executor was busy: %zu of %zu bytes\n", writtenWhileBusy, flood);
    EXPECT_FALSE(flooding.allWritten());
    EXPECT_LT(writtenWhileBusy, flood / 2);
}

TEST_F(LiveTVStreamConnectionTest, AConsumerSlowAtEveryHundredthEventGetsAllTenThousandInOrder)
{
    Testing::EventStreamEndpoint endpoint{server, "/api/live-tv/slots/3/events"};
    auto pauses = std::make_shared<TransferPauses>();
    RemoteLiveTVRepository live = repository(std::make_shared<PauseWatchingSession>(session, pauses));
    // About 23 MB, several times what the client queues: the transfer pauses and resumes many
    // times over.
    const std::string padding = ": " + std::string(2000, 'p') + "\n";
    std::string body;
    for (int index = 0; index < 10'000; ++index) {
        body += padding + "data: " + streamEventJSON(std::to_string(index)) + "\n\n";
    }
    endpoint.write(body);
    endpoint.close();
    auto outcome = std::make_shared<StreamOutcome>();
    // At every hundredth event the consumer holds the main executor, where the events are
    // framed, until the transfer has filled the client's queue and paused (or has ended).
    const auto slowAtEveryHundredth = [pauses](std::size_t count) {
        if (count % 100 == 0) {
            pauses->waitUntilPausedOrEnded(std::chrono::steady_clock::now() + std::chrono::seconds(60));
        }
    };
    Architecture::spawn(consumeSlotEvents(main.run(live.streamSlotEvents(3)), outcome, slowAtEveryHundredth), &main.loop);
    ASSERT_TRUE(runUntilEnded(*outcome, std::chrono::seconds(120)));
    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->end, "");
    ASSERT_EQ(outcome->events.size(), 10'000u);
    for (std::size_t index = 0; index < outcome->events.size(); ++index) {
        ASSERT_EQ(outcome->events[index], std::to_string(index));
    }
    // After a pause the transfer reads on only once the queue is down to half of its 4 MiB, and
    // the consumer waits for the next pause within a hundred events: between two pauses it reads
    // little more than 2 MiB, so a 23 MB body pauses it several times whatever the timing.
    EXPECT_GE(pauses->count(), 4);
}

} // namespace
} // namespace Vantrel
