#pragma once

#include "architecture/navigation/NavigationEvent.h"
#include "architecture/navigation/NavigationEventQueue.h"
#include "architecture/presentation/Identifiers.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/NavigationEventQueueConfiguration.h"
#include "architecture/presentation/PresentationDependencies.h"
#include "architecture/presentation/ProgrammingError.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Architecture {

namespace presentation {
/// Writes the "navigation_event_queue_overflow" record through the current logger.
void logNavigationEventQueueOverflow(const std::string& owner, const char* policy, std::uint64_t droppedCount);
} // namespace presentation

template <Route R>
class NavigationEventStream;

/// The pending navigation events of one screen model and their hand-over to the one view that
/// carries them out. Events are handed out oldest first, one at a time: a handed-out event
/// stays pending under a delivery claim until the consumer confirms it with the receipt it
/// received; when the consumer goes away first, the claim is released and the event goes to
/// the next consumer. So an event is never lost when a view disappears and reappears, never
/// handed to two consumers at once, and never removed by a stale confirmation.
///
/// Confined to the main thread (its operations stop the program when called from another
/// thread) and owned by a `std::shared_ptr` (streams hold it weakly).
template <Route R>
class NavigationEventRuntime : public std::enable_shared_from_this<NavigationEventRuntime<R>> {
public:
    using Event = NavigationEvent<R>;

    explicit NavigationEventRuntime(std::string ownerDescription) : ownerDescription_(std::move(ownerDescription)) {}

    /// A consumer that is still waiting receives none, and its stream ends.
    ~NavigationEventRuntime()
    {
        if (auto waiter = std::exchange(consumerWaiter_, std::nullopt)) {
            waiter->continuation.resume(std::nullopt);
        }
    }

    NavigationEventRuntime(const NavigationEventRuntime&) = delete;
    NavigationEventRuntime& operator=(const NavigationEventRuntime&) = delete;

    const std::string& ownerDescription() const noexcept { return ownerDescription_; }
    bool isShutdown() const noexcept { return isShutdown_; }

    /// The pending events, oldest first, the handed-out one included.
    std::vector<Event> pendingEvents()
    {
        presentation::requireMainThread(ownerDescription_, "pendingEvents");
        return queue_.allEvents();
    }
    std::optional<Event> pendingEvent()
    {
        presentation::requireMainThread(ownerDescription_, "pendingEvent");
        return queue_.first();
    }

    /// Registers a new consumer (ending the previous consumer's wait) and returns its stream.
    NavigationEventStream<R> stream();

    /// Queues `event` under `policy` and the queue bound, then delivers if possible.
    void append(const Event& event, NavigationEventQueuePolicy policy)
    {
        presentation::requireMainThread(ownerDescription_, "append");
        if (isShutdown_) {
            return;
        }
        switch (policy) {
        case NavigationEventQueuePolicy::enqueue: break;
        case NavigationEventQueuePolicy::dropIfRouteMatchesTail:
            if (auto last = queue_.lastRoute(); last && *last == event.route()) {
                return;
            }
            break;
        case NavigationEventQueuePolicy::dropIfRouteAlreadyPending:
            if (queue_.containsRoute(event.route())) {
                return;
            }
            break;
        case NavigationEventQueuePolicy::keepLatest:
            queue_.removeAll();
            reconcileDeliveryClaimWithPendingQueue();
            break;
        }
        if (!retainIfWithinQueueLimit()) {
            return;
        }
        queue_.append(event);
        deliverNextEventToWaitingConsumerIfPossible();
    }

    /// Replaces every pending event (no policy; the bound keeps the first or the last events).
    void setPendingEvents(std::vector<Event> events)
    {
        presentation::requireMainThread(ownerDescription_, "setPendingEvents");
        if (isShutdown_) {
            return;
        }
        queue_.replace(boundedReplacement(std::move(events)));
        reconcileDeliveryClaimWithPendingQueue();
        deliverNextEventToWaitingConsumerIfPossible();
    }

    /// Confirms the event with `id`, whoever holds it, without a receipt check.
    void consumeMatching(const boost::uuids::uuid& id)
    {
        presentation::requireMainThread(ownerDescription_, "consumeMatching");
        queue_.remove(id);
        if (deliveryClaim_ && deliveryClaim_->eventID == id) {
            deliveryClaim_.reset();
        }
        deliverNextEventToWaitingConsumerIfPossible();
    }

    /// Confirms a handed-out event by the receipt it carries; a confirmation whose claim was
    /// released, or whose event was removed meanwhile, is ignored. An event without a receipt
    /// is confirmed by id.
    void consume(const Event& event)
    {
        presentation::requireMainThread(ownerDescription_, "consume");
        if (!event.deliveryReceiptID()) {
            consumeMatching(event.id());
            return;
        }
        if (deliveryClaim_ && deliveryClaim_->eventID == event.id() && deliveryClaim_->receiptID == *event.deliveryReceiptID()) {
            queue_.remove(event.id());
            deliveryClaim_.reset();
            deliverNextEventToWaitingConsumerIfPossible();
        }
    }

    NavigationEventRuntimeSnapshot snapshot() const
    {
        presentation::requireMainThread(ownerDescription_, "snapshot");
        return NavigationEventRuntimeSnapshot{
            .pendingEventCount = static_cast<std::ptrdiff_t>(queue_.count()),
            .droppedEventCount = droppedEventCount_,
            .hasActiveConsumer = activeConsumerToken_.has_value(),
        };
    }

    /// Ends the runtime for good: pending events are dropped, the consumer's stream ends and
    /// later events are ignored.
    void shutdown()
    {
        presentation::requireMainThread(ownerDescription_, "shutdown");
        if (isShutdown_) {
            return;
        }
        isShutdown_ = true;
        activeConsumerToken_.reset();
        deliveryClaim_.reset();
        queue_.removeAll();
        if (auto waiter = std::exchange(consumerWaiter_, std::nullopt)) {
            waiter->continuation.resume(std::nullopt);
        }
    }

    // For the consumer's stream.

    /// The next event for the consumer `token`: the oldest pending event when nothing is
    /// handed out, else waits; none once the consumer has been superseded or terminated.
    static Task<std::optional<Event>> nextEvent(std::weak_ptr<NavigationEventRuntime> weak, boost::uuids::uuid token)
    {
        co_await hopTo(mainExecutor());
        {
            auto self = weak.lock();
            if (!self || self->activeConsumerToken_ != token) {
                co_return std::nullopt;
            }
            if (!self->deliveryClaim_) {
                if (auto oldest = self->queue_.first()) {
                    co_return self->claim(*oldest, token);
                }
            }
        }
        // Holds nothing while waiting: the runtime may go away and then answers none.
        co_return co_await withContinuation<std::optional<Event>>([weak, token](Continuation<std::optional<Event>> continuation) {
            auto self = weak.lock();
            if (!self || self->activeConsumerToken_ != token) {
                continuation.resume(std::nullopt);
                return;
            }
            if (self->consumerWaiter_) {
                presentation::programmingError("NavigationEventRuntime: a consumer asked for two events at once");
            }
            self->consumerWaiter_ = Waiter{token, std::move(continuation)};
        });
    }

    /// The consumer `token` went away: its wait, registration and claim are released, and the
    /// released event goes to a newer consumer that is waiting.
    void consumerDidTerminate(const boost::uuids::uuid& token)
    {
        std::optional<Waiter> waiter;
        if (consumerWaiter_ && consumerWaiter_->token == token) {
            waiter = std::exchange(consumerWaiter_, std::nullopt);
        }
        if (activeConsumerToken_ == token) {
            activeConsumerToken_.reset();
        }
        if (deliveryClaim_ && deliveryClaim_->consumerToken == token) {
            deliveryClaim_.reset();
        }
        if (waiter) {
            waiter->continuation.resume(std::nullopt);
        }
        deliverNextEventToWaitingConsumerIfPossible();
    }

private:
    struct DeliveryClaim {
        boost::uuids::uuid eventID;
        boost::uuids::uuid consumerToken;
        boost::uuids::uuid receiptID;
    };
    struct Waiter {
        boost::uuids::uuid token;
        Continuation<std::optional<Event>> continuation;
    };

    void activateConsumer(const boost::uuids::uuid& token)
    {
        std::optional<Waiter> waiter = std::exchange(consumerWaiter_, std::nullopt);
        activeConsumerToken_ = token;
        if (waiter) {
            waiter->continuation.resume(std::nullopt);
        }
    }

    Event claim(const Event& event, const boost::uuids::uuid& consumerToken)
    {
        const boost::uuids::uuid receipt = presentation::newUUID();
        deliveryClaim_ = DeliveryClaim{event.id(), consumerToken, receipt};
        return event.attachingDeliveryReceipt(receipt);
    }

    void reconcileDeliveryClaimWithPendingQueue()
    {
        if (deliveryClaim_ && !queue_.containsEvent(deliveryClaim_->eventID)) {
            deliveryClaim_.reset();
        }
    }

    void deliverNextEventToWaitingConsumerIfPossible()
    {
        if (deliveryClaim_ || !consumerWaiter_ || consumerWaiter_->token != activeConsumerToken_) {
            return;
        }
        std::optional<Event> oldest = queue_.first();
        if (!oldest) {
            return;
        }
        Waiter waiter = std::move(*std::exchange(consumerWaiter_, std::nullopt));
        waiter.continuation.resume(claim(*oldest, waiter.token));
    }

    bool retainIfWithinQueueLimit()
    {
        const NavigationEventQueueConfiguration configuration = presentation::currentNavigationEventQueueConfiguration();
        const std::optional<int> bound = configuration.maxPendingEvents();
        if (!bound || queue_.count() < static_cast<std::size_t>(*bound)) {
            return true;
        }
        ++droppedEventCount_;
        if (configuration.overflowPolicy() == NavigationEventQueueOverflowPolicy::dropNewest) {
            logOverflow("drop_newest");
            return false;
        }
        std::optional<boost::uuids::uuid> inFlight;
        if (deliveryClaim_) {
            inFlight = deliveryClaim_->eventID;
        }
        if (!queue_.dropOldest(inFlight)) {
            logOverflow("drop_newest_while_oldest_is_in_flight");
            return false;
        }
        logOverflow("drop_oldest");
        return true;
    }

    std::vector<Event> boundedReplacement(std::vector<Event> events)
    {
        const NavigationEventQueueConfiguration configuration = presentation::currentNavigationEventQueueConfiguration();
        if (!configuration.maxPendingEvents()) {
            return events;
        }
        const auto bound = static_cast<std::size_t>(*configuration.maxPendingEvents());
        if (events.size() <= bound) {
            return events;
        }
        droppedEventCount_ += events.size() - bound;
        if (configuration.overflowPolicy() == NavigationEventQueueOverflowPolicy::dropNewest) {
            logOverflow("drop_newest");
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(bound), events.end());
            return events;
        }
        logOverflow("drop_oldest");
        return std::vector<Event>(events.end() - static_cast<std::ptrdiff_t>(bound), events.end());
    }

    void logOverflow(const char* policy)
    {
        presentation::logNavigationEventQueueOverflow(ownerDescription_, policy, droppedEventCount_);
    }

    friend class NavigationEventStream<R>;

    const std::string ownerDescription_;
    NavigationEventQueue<R> queue_;
    std::optional<boost::uuids::uuid> activeConsumerToken_;
    std::optional<DeliveryClaim> deliveryClaim_;
    std::optional<Waiter> consumerWaiter_;
    std::uint64_t droppedEventCount_ = 0; // wraps
    bool isShutdown_ = false;
};

/// One consumer's sequence of navigation events, taken one at a time with `next()` on the
/// main executor. It ends (none) when a newer consumer registers, when the runtime shuts down
/// or goes away. When the consuming task is cancelled while it waits for (or has just been
/// handed) an event, or when the stream is destroyed before it ended, the consumer is
/// terminated: its claim is released and the event stays pending for the next consumer.
template <Route R>
class NavigationEventStream {
public:
    using Event = NavigationEvent<R>;

    NavigationEventStream(NavigationEventStream&& other) noexcept
        : runtime_(std::move(other.runtime_)), token_(other.token_), finished_(std::exchange(other.finished_, true))
    {
    }
    NavigationEventStream& operator=(NavigationEventStream&& other) noexcept
    {
        if (this != &other) {
            terminate();
            runtime_ = std::move(other.runtime_);
            token_ = other.token_;
            finished_ = std::exchange(other.finished_, true);
        }
        return *this;
    }
    NavigationEventStream(const NavigationEventStream&) = delete;
    NavigationEventStream& operator=(const NavigationEventStream&) = delete;
    ~NavigationEventStream() { terminate(); }

    /// The next event, or none once the stream has ended. Call it from the main executor, one
    /// request at a time.
    Task<std::optional<Event>> next()
    {
        if (finished_) {
            co_return std::nullopt;
        }
        std::weak_ptr<NavigationEventRuntime<R>> runtime = runtime_;
        const boost::uuids::uuid token = token_;
        std::optional<Event> event = co_await withTaskCancellationHandler(
            NavigationEventRuntime<R>::nextEvent(runtime, token), [runtime, token] { scheduleTermination(runtime, token); });
        if (!event) {
            finished_ = true;
        }
        co_return event;
    }

private:
    friend class NavigationEventRuntime<R>;

    NavigationEventStream(std::weak_ptr<NavigationEventRuntime<R>> runtime, boost::uuids::uuid token, bool finished)
        : runtime_(std::move(runtime)), token_(token), finished_(finished)
    {
    }

    void terminate()
    {
        if (!finished_) {
            finished_ = true;
            scheduleTermination(runtime_, token_);
        }
    }

    /// May run on any thread (a cancellation handler): only schedules the termination.
    static void scheduleTermination(std::weak_ptr<NavigationEventRuntime<R>> runtime, boost::uuids::uuid token)
    {
        mainExecutor().enqueue([runtime = std::move(runtime), token] {
            if (auto strong = runtime.lock()) {
                strong->consumerDidTerminate(token);
            }
        });
    }

    std::weak_ptr<NavigationEventRuntime<R>> runtime_;
    boost::uuids::uuid token_{};
    bool finished_ = true;
};

template <Route R>
NavigationEventStream<R> NavigationEventRuntime<R>::stream()
{
    presentation::requireMainThread(ownerDescription_, "stream");
    if (isShutdown_) {
        return NavigationEventStream<R>(this->weak_from_this(), boost::uuids::uuid{}, true);
    }
    const boost::uuids::uuid token = presentation::newUUID();
    activateConsumer(token);
    return NavigationEventStream<R>(this->weak_from_this(), token, false);
}

} // namespace Architecture
