// The slot-event stream of the remote live-TV repository: one request of its own on the session
// the provider gives, outside the network client. libcurl's thread only queues the bytes it
// reads, at most `maximumQueuedSlotEventBytes` of them (the transfer pauses above it); framing,
// decoding and delivery run in the producing task on the main executor.

#include "client/data/remote/RemoteLiveTVRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/data/remote/LiveTVRequests.h"
#include "client/data/remote/LiveTVSlotEventStream.h"
#include "client/text/TextPatterns.h"
#include "network/core/NetworkError.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Vantrel {

using Architecture::AsyncStream;
using Architecture::Task;

namespace {

using SlotEvents = AsyncStream<LiveTVSlotEvent>;
using SlotEventBytes = AsyncStream<std::string>;

/// The undelivered events a stream holds before it gives up on its consumer.
constexpr std::size_t maximumUndeliveredSlotEvents = 1024;

/// The body bytes queued between libcurl's thread and the producing task at most: a read that
/// would pass it pauses the transfer (one read is always taken when nothing is queued).
constexpr std::size_t maximumQueuedSlotEventBytes = 4 * 1024 * 1024;
/// A paused transfer reads on once the producing task has taken the queue down to this.
constexpr std::size_t resumeQueuedSlotEventBytes = maximumQueuedSlotEventBytes / 2;

/// What the body's queue holds, shared by the sink (libcurl's thread) and the producing task
/// (the main executor), which resumes the paused transfer once it has taken enough.
class SlotEventBytesBudget {
public:
    void attach(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow)
    {
        std::lock_guard lock(mutex_);
        flow_ = std::move(flow);
    }
    /// libcurl's thread: true when `bytes` may be queued (they count from now), false when the
    /// transfer is to pause (a transport without a pause queues everything).
    bool admit(std::size_t bytes)
    {
        std::lock_guard lock(mutex_);
        if (flow_ && queued_ > 0 && queued_ + bytes > maximumQueuedSlotEventBytes) {
            paused_ = true;
            flow_->pause();
            return false;
        }
        queued_ += bytes;
        return true;
    }
    /// The producing task took `bytes` off the queue.
    void taken(std::size_t bytes)
    {
        std::shared_ptr<VantrelNetwork::ResponseBodyFlow> resumed;
        {
            std::lock_guard lock(mutex_);
            queued_ -= std::min(bytes, queued_);
            if (paused_ && queued_ <= resumeQueuedSlotEventBytes) {
                paused_ = false;
                resumed = flow_;
            }
        }
        if (resumed) {
            resumed->resume();
        }
    }

private:
    std::mutex mutex_;
    std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow_;
    std::size_t queued_ = 0;
    bool paused_ = false;
};

/// Queues the body's bytes for the producing task within the budget; a head outside 200...299
/// stops the transfer before any of the body is read.
class SlotEventBytesSink final : public VantrelNetwork::ResponseBodySink {
public:
    SlotEventBytesSink(SlotEventBytes::Continuation bytes, std::shared_ptr<SlotEventBytesBudget> budget)
        : bytes_(std::move(bytes)), budget_(std::move(budget))
    {
    }

    void attachFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow) override { budget_->attach(std::move(flow)); }
    std::exception_ptr receiveHead(const VantrelNetwork::HTTPURLResponse& head) override
    {
        const int status = head.statusCode();
        if (status < 200 || status > 299) {
            return std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(status, std::nullopt));
        }
        return nullptr;
    }
    std::exception_ptr receiveBody(std::string_view bytes) override
    {
        if (!budget_->admit(bytes.size())) {
            return nullptr; // paused: the same bytes come again once resumed
        }
        if (bytes_.yield(std::string(bytes)).isTerminated()) {
            return std::make_exception_ptr(Architecture::CancellationError());
        }
        return nullptr;
    }

private:
    SlotEventBytes::Continuation bytes_;
    std::shared_ptr<SlotEventBytesBudget> budget_;
};

/// The transfer: its failure, or its end, ends the byte queue.
Task<void> slotEventsTransfer(std::shared_ptr<VantrelNetwork::URLSession> session, VantrelNetwork::URLRequest request,
                    SlotEventBytes::Continuation bytes, std::shared_ptr<SlotEventBytesBudget> budget)
{
    try {
        co_await session->streamData(request, std::make_shared<SlotEventBytesSink>(bytes, std::move(budget)));
        bytes.finish();
    } catch (...) {
        bytes.finish(std::current_exception());
    }
}

/// Cancels the transfer when the producing task ends, however it ends.
struct SlotEventsTransferGuard {
    Architecture::TaskHandle<void> handle;
    ~SlotEventsTransferGuard() { handle.cancel(); }
};

struct SlotEventStreamProviders {
    VantrelNetwork::JSONDecoder decoder;
    RemoteLiveTVRepository::URLSessionProvider urlSessionProvider;
    RemoteLiveTVRepository::BaseURLProvider baseURLProvider;
    RemoteLiveTVRepository::AuthTokenProvider authTokenProvider;
};

Task<VantrelNetwork::URLRequest> slotEventsRequest(const SlotEventStreamProviders& providers, std::int64_t number)
{
    if (!providers.baseURLProvider || !providers.authTokenProvider) {
        throw Architecture::AppError::network("Live TV slot event streaming is not configured.");
    }
    const VantrelNetwork::URL base = co_await providers.baseURLProvider();
    VantrelNetwork::URLRequest request = LiveTVRequests::GetSlotEventsRequest(number).asURLRequest(base);
    const std::string token(TextPatterns::trimmingWhitespace(co_await providers.authTokenProvider()));
    if (token.empty()) {
        throw Architecture::AppError::network("Missing access token");
    }
    request.setHeaderValue("Authorization", "Bearer " + token);
    request.setHeaderValue("Accept", "text/event-stream");
    request.setHeaderValue("Cache-Control", "no-cache");
    request.setTimeoutInterval(45);
    co_return request;
}

void deliverSlotEvent(const SlotEvents::Continuation& events, LiveTVSlotEvent&& event)
{
    const Architecture::YieldResult<LiveTVSlotEvent> result = events.yield(std::move(event));
    if (result.isTerminated()) {
        throw Architecture::CancellationError();
    }
    if (result.isDropped()) {
        throw Architecture::AppError::network("Live TV slot events were not read in time");
    }
}

Task<void> produceSlotEvents(SlotEventStreamProviders providers, std::int64_t number, SlotEvents::Continuation events)
{
    try {
        const VantrelNetwork::URLRequest request = co_await slotEventsRequest(providers, number);
        std::shared_ptr<VantrelNetwork::URLSession> session = providers.urlSessionProvider();
        if (!session) {
            throw Architecture::AppError::network("Live TV slot event streaming is not configured.");
        }
        auto [bytes, bytesContinuation] = SlotEventBytes::make();
        auto budget = std::make_shared<SlotEventBytesBudget>();
        SlotEventsTransferGuard guard{Architecture::spawnDetached(
            slotEventsTransfer(std::move(session), request, std::move(bytesContinuation), budget), &Architecture::mainExecutor())};
        SlotEventStreamFramer framer(providers.decoder);
        bool delivered = false;
        const SlotEventStreamFramer::Deliver send = [&events, &delivered](LiveTVSlotEvent&& event) {
            deliverSlotEvent(events, std::move(event));
            delivered = true;
        };
        while (std::optional<std::string> chunk = co_await bytes.next()) {
            if (Architecture::isCurrentTaskCancelled()) {
                throw Architecture::CancellationError();
            }
            budget->taken(chunk->size());
            framer.feed(*chunk, send);
            // Queued bytes are read without suspending: let a consumer on this executor take
            // what was just delivered before more is framed, so that only one that stopped
            // reading ever finds the undelivered events at their limit.
            if (std::exchange(delivered, false)) {
                co_await Architecture::yieldNow();
            }
        }
        if (Architecture::isCurrentTaskCancelled()) {
            throw Architecture::CancellationError();
        }
        framer.finish(send);
        events.finish();
    } catch (const Architecture::CancellationError&) {
        events.finish();
    } catch (...) {
        events.finish(std::current_exception());
    }
}

} // namespace

Task<AsyncStream<LiveTVSlotEvent>> RemoteLiveTVRepository::streamSlotEvents(std::int64_t number)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    auto [stream, continuation] = SlotEvents::make(Architecture::BufferingPolicy::bufferingOldest(maximumUndeliveredSlotEvents));
    Architecture::TaskHandle<void> producer = Architecture::spawnDetached(
        produceSlotEvents(SlotEventStreamProviders{decoder_, urlSessionProvider_, baseURLProvider_, authTokenProvider_}, number,
                continuation),
        &Architecture::mainExecutor());
    continuation.setOnTermination([producer]() mutable { producer.cancel(); });
    co_return stream;
}

} // namespace Vantrel
