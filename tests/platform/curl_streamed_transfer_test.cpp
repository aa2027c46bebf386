#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/core/URLError.h"
#include "../support/FakeServer.h"
#include "platform/raw_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using Architecture::blockingWait;
using Vantrel::CurlURLSession;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;

/// Keeps what it is given; stops the transfer after `stopAfter` body bytes when set.
class KeepingSink final : public VantrelNetwork::ResponseBodySink {
public:
    std::exception_ptr receiveHead(const HTTPURLResponse& head) override
    {
        std::lock_guard lock(lock_);
        statuses.push_back(head.statusCode());
        return nullptr;
    }
    std::exception_ptr receiveBody(std::string_view bytes) override
    {
        std::lock_guard lock(lock_);
        body.append(bytes);
        if (stopAfter && body.size() >= *stopAfter) {
            return std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "full"));
        }
        return nullptr;
    }

    std::mutex lock_;
    std::vector<int> statuses;
    std::string body;
    std::optional<std::size_t> stopAfter;
};

TEST(CurlStreamedTransferTest, TheSinkGetsOnlyTheFinalAnswerAndTheCredentialStaysWithItsOrigin)
{
    FakeServer origin;
    FakeServer other;
    const std::string content(300'000, 'v');
    other.on("GET", "/file", ScriptedReply{.status = 200, .body = content, .contentType = "video/mp4"});
    origin.on("GET", "/file", ScriptedReply{.status = 302, .body = "moved", .contentType = "text/plain",
                                            .headers = {{"Location", other.baseURL() + "/file"}}});
    auto session = std::make_shared<CurlURLSession>();
    URLRequest request(URL(origin.baseURL() + "/file"));
    request.setHeaderValue("Authorization", "Bearer secret");
    auto sink = std::make_shared<KeepingSink>();
    const auto answer = blockingWait(session->streamData(request, sink));
    EXPECT_EQ(sink->statuses, std::vector<int>{200});
    EXPECT_EQ(sink->body, content);
    EXPECT_TRUE(answer.data.bytes().empty());
    EXPECT_EQ(origin.requests().front().header("Authorization"), "Bearer secret");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests().front().hasHeader("Authorization"));
    EXPECT_FALSE(other.requests().front().hasHeader("Accept-Encoding"));
}

TEST(CurlStreamedTransferTest, ASinkErrorStopsTheTransferAndIsItsFailure)
{
    FakeServer server;
    server.on("GET", "/file", ScriptedReply{.status = 200, .body = std::string(1 << 20, 'v'), .contentType = "video/mp4"});
    auto session = std::make_shared<CurlURLSession>();
    auto sink = std::make_shared<KeepingSink>();
    sink->stopAfter = 1000;
    try {
        blockingWait(session->streamData(URLRequest(URL(server.baseURL() + "/file")), sink));
        FAIL() << "the transfer did not stop";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOSPC);
    }
    EXPECT_LT(sink->body.size(), 1u << 20);
}

/// Takes every other piece of the body, pausing the transfer on the others; a thread of its own
/// resumes it once the sink is told to (`releaseHeld`), as a slow reader on another thread would.
class PausingSink final : public VantrelNetwork::ResponseBodySink {
public:
    void attachFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow) override { flow_ = std::move(flow); }
    std::exception_ptr receiveHead(const HTTPURLResponse&) override { return nullptr; }
    std::exception_ptr receiveBody(std::string_view bytes) override
    {
        std::lock_guard lock(lock_);
        if (!held_ && (calls_++ % 2 == 0)) {
            held_ = true;
            ++pauses;
            flow_->pause();
            changed_.notify_all();
            return nullptr;
        }
        body.append(bytes);
        return nullptr;
    }
    /// Resumes each pause until `stop`; the first one only once `holdFirst` has returned.
    void resumeUntilStopped(const std::function<void()>& holdFirst)
    {
        std::unique_lock lock(lock_);
        bool first = true;
        while (true) {
            changed_.wait(lock, [&] { return held_ || stopped_; });
            if (stopped_) {
                return;
            }
            if (first) {
                first = false;
                lock.unlock();
                holdFirst();
                lock.lock();
            }
            held_ = false;
            lock.unlock();
            flow_->resume();
            lock.lock();
        }
    }
    void stop()
    {
        std::lock_guard lock(lock_);
        stopped_ = true;
        changed_.notify_all();
    }

    std::mutex lock_;
    std::string body;
    int pauses = 0;

private:
    std::condition_variable changed_;
    std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow_;
    int calls_ = 0;
    bool held_ = false;
    bool stopped_ = false;
};

TEST(CurlStreamedTransferTest, APausedBodyResumesFromAnotherThreadWithEveryByteOnceInOrderAndIsNotIdle)
{
    FakeServer server;
    std::string content(8 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    }
    server.on("GET", "/file", ScriptedReply{.status = 200, .body = content, .contentType = "video/mp4"});
    auto session = std::make_shared<CurlURLSession>();
    URLRequest request(URL(server.baseURL() + "/file"));
    request.setTimeoutInterval(0.5);
    auto sink = std::make_shared<PausingSink>();
    // The first pause is held until a request on the same session with the same idle time-out,
    // to a peer that never answers, has timed out: the paused transfer has been idle as long,
    // and waits for its reader all the same.
    Vantrel::Testing::RawListener silent;
    bool siblingTimedOut = false;
    const auto holdPastTheIdleTimeout = [&] {
        URLRequest sibling(URL(silent.url("/silent")));
        sibling.setTimeoutInterval(0.5);
        try {
            blockingWait(session->data(sibling));
        } catch (const VantrelNetwork::URLError& error) {
            siblingTimedOut = error.errorCode() == VantrelNetwork::URLError::Code::timedOut;
        }
    };
    std::thread resumer([&] { sink->resumeUntilStopped(holdPastTheIdleTimeout); });
    try {
        blockingWait(session->streamData(request, sink));
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    sink->stop();
    resumer.join();
    EXPECT_TRUE(siblingTimedOut);
    EXPECT_GT(sink->pauses, 1);
    EXPECT_TRUE(sink->body == content) << sink->body.size() << " of " << content.size() << " bytes";
}

/// Pauses the transfer on the first piece of the body and refuses the same bytes when they come
/// again after the resume, which a thread of its own asks for once the pause is in.
class RefusingAfterPauseSink final : public VantrelNetwork::ResponseBodySink {
public:
    void attachFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow) override { flow_ = std::move(flow); }
    std::exception_ptr receiveHead(const HTTPURLResponse&) override { return nullptr; }
    std::exception_ptr receiveBody(std::string_view) override
    {
        std::lock_guard lock(lock_);
        if (!paused_) {
            paused_ = true;
            flow_->pause();
            changed_.notify_all();
            return nullptr;
        }
        return std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "full"));
    }
    void resumeOncePaused()
    {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [&] { return paused_; });
        lock.unlock();
        flow_->resume();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow_;
    bool paused_ = false;
};

TEST(CurlStreamedTransferTest, ASinkThatRefusesThePausedBytesEndsTheTransferAtTheResume)
{
    // The server sends one small piece of a longer body and then nothing: only the resume's
    // hand-over of the kept piece can end the transfer before the idle time-out.
    std::mutex held;
    std::condition_variable heldChanged;
    bool released = false;
    FakeServer server;
    ScriptedReply reply{.status = 200, .contentType = "application/octet-stream"};
    reply.streamLength = 1 << 20;
    reply.stream = [&](const std::function<bool(std::string_view)>& write) {
        if (write(std::string(100, 'e'))) {
            std::unique_lock lock(held);
            heldChanged.wait(lock, [&] { return released; });
        }
    };
    server.on("GET", "/events", reply);
    struct Release {
        std::mutex& held;
        std::condition_variable& changed;
        bool& released;
        ~Release()
        {
            std::lock_guard lock(held);
            released = true;
            changed.notify_all();
        }
    } release{held, heldChanged, released};

    auto session = std::make_shared<CurlURLSession>();
    URLRequest request(URL(server.baseURL() + "/events"));
    // Without the end at the resume, the transfer would fail as timed out after this.
    request.setTimeoutInterval(10);
    auto sink = std::make_shared<RefusingAfterPauseSink>();
    std::thread resumer([&] { sink->resumeOncePaused(); });
    try {
        blockingWait(session->streamData(request, sink));
        ADD_FAILURE() << "the transfer did not stop";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOSPC);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "failed otherwise: " << error.what();
    }
    resumer.join();
}

} // namespace
