// The upload side of the session telemetry reporter: single-flight passes, batches per owner and
// app session, the retry ladder with the server's delay, the 401 hold and the scheduled flush.

#include "client/telemetry/ProductionSessionTelemetryReporter.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/RandomUUID.h"
#include "client/telemetry/TelemetryStorageCoding.h"
#include "client/telemetry/TelemetrySubmissionRequests.h"
#include "network/core/NetworkError.h"

#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <unordered_set>

namespace Vantrel {

namespace {

using UUID = boost::uuids::uuid;
using Architecture::Task;
using Queued = QueuedClientSessionTelemetryEvent;

constexpr double oneDay = 86'400;

/// The longest run of `events`, from the front, whose batch encodes within the byte limit.
std::vector<ClientSessionTelemetryEvent> fitted(const ClientSessionTelemetryAppSession& appSession,
                                                const std::vector<ClientSessionTelemetryEvent>& events,
                                                std::size_t maximumBytes)
{
    const VantrelNetwork::JSONEncoder encoder = telemetryStorageEncoder();
    std::vector<ClientSessionTelemetryEvent> batch;
    for (const ClientSessionTelemetryEvent& event : events) {
        batch.push_back(event);
        bool fits = false;
        try {
            fits = encoder
                       .encode(ClientSessionTelemetryBatch(ClientSessionTelemetryBatch::currentSchemaVersion,
                                                           appSession, batch))
                       .size() <= maximumBytes;
        } catch (const std::exception&) {
        }
        if (!fits) {
            batch.pop_back();
            break;
        }
    }
    return batch;
}

} // namespace

std::optional<double> ProductionSessionTelemetryReporter::retryAfterSeconds(const std::exception_ptr& error) noexcept
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError& networkError) {
        if (const auto* api = networkError.asAPI()) {
            const std::optional<double> seconds = api->payload.retryAfterSeconds;
            if ((api->statusCode == 429 || api->statusCode == 503) && seconds && std::isfinite(*seconds) &&
                *seconds >= 0) {
                return std::min(*seconds, oneDay);
            }
            return std::nullopt;
        }
        if (networkError.isTransport() || networkError.isInterceptor()) {
            return retryAfterSeconds(networkError.wrappedError());
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

double ProductionSessionTelemetryReporter::secondsUntil(Date date) const
{
    return std::chrono::duration<double>(date - now_()).count();
}

void ProductionSessionTelemetryReporter::resetRetryState()
{
    retryLadder_.reset();
    retryNotBefore_.reset();
    retryAuthorizationContext_.reset();
}

Task<void> ProductionSessionTelemetryReporter::flushQueuedEvents()
{
    co_await Architecture::hopTo(executor_);
    // Single flight: a caller that finds a pass running waits for its end, then runs its own.
    while (isFlushing_) {
        co_await Architecture::withContinuation<void>(
            [this](Architecture::Continuation<void> waiter) { flushWaiters_.push_back(std::move(waiter)); });
    }
    isFlushing_ = true;
    cancelScheduledFlush();
    // Once the end of the process is recorded, the stored queue is the next start's to deliver:
    // a pass begun now would be cut off by the exit, and another reporter over the same store
    // (the next composition) sends the same events.
    if (isProcessTerminated_) {
        finishFlush();
        co_return;
    }
    if (queue_.empty()) {
        retryLadder_.reset();
        finishFlush();
        co_return;
    }
    const std::optional<SessionTelemetryAuthorizationContext> context = co_await currentAuthorizationContext();
    if (!context) {
        finishFlush();
        co_return;
    }
    if (!retryAuthorizationContext_ || !retryAuthorizationContext_->hasSameAuthSession(*context)) {
        resetRetryState();
    }
    if (retryNotBefore_ && *retryNotBefore_ > now_()) {
        // Inside a backoff: nothing is sent, the timer is armed for what remains.
        scheduleFlush(secondsUntil(*retryNotBefore_));
        finishFlush();
        co_return;
    }
    discardStaleQueuedEvents(context->userID, context->authSessionGeneration);
    if (blockedAuthorizationContext_ && *blockedAuthorizationContext_ != *context) {
        blockedAuthorizationContext_.reset();
    }
    if (blockedAuthorizationContext_) {
        finishFlush();
        co_return;
    }

    const VantrelNetwork::JSONDecoder decoder = telemetryStorageDecoder();
    for (;;) {
        // The identity may change while a request is out: check it before every batch.
        const std::optional<UUID> signedIn = co_await sessionIdentityProvider_();
        if (!signedIn || *signedIn != context->userID) {
            finishFlush();
            co_return;
        }
        const std::optional<SessionTelemetryAuthorizationContext> current = co_await currentAuthorizationContext();
        if (!current || current->authSessionGeneration != context->authSessionGeneration) {
            finishFlush();
            co_return;
        }
        const auto leading = std::find_if(queue_.begin(), queue_.end(), [&context](const QueueEntry& entry) {
            return entry.queued.ownerUserID == context->userID &&
                   entry.queued.authSessionGeneration == context->authSessionGeneration;
        });
        if (leading == queue_.end()) {
            finishFlush();
            co_return;
        }
        const ClientSessionTelemetryAppSession appSession = leading->queued.appSession;
        const UUID ownerUserID = leading->queued.ownerUserID;

        // By sequence, then by the id's text; queue order breaks what ties remain.
        struct Candidate {
            std::int64_t sequence;
            std::string idText;
            std::size_t position;
            const ClientSessionTelemetryEvent* event;
        };
        std::vector<Candidate> order;
        for (const QueueEntry& entry : queue_) {
            const Queued& queued = entry.queued;
            if (queued.ownerUserID == context->userID && queued.appSession.id() == appSession.id()) {
                order.push_back({queued.event.sequence(), AccountCoding::uuidText(queued.event.id()), order.size(),
                                 &queued.event});
            }
        }
        std::sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
            return std::tie(a.sequence, a.idText, a.position) < std::tie(b.sequence, b.idText, b.position);
        });
        std::vector<ClientSessionTelemetryEvent> candidates;
        for (std::size_t index = 0; index < order.size() && index < batchSize_; ++index) {
            candidates.push_back(*order[index].event);
        }
        std::vector<ClientSessionTelemetryEvent> events = fitted(appSession, candidates, maximumBatchBytes);
        if (events.empty()) {
            finishFlush(); // the first event alone cannot be sent; it stays
            co_return;
        }
        std::unordered_set<UUID> sentIDs;
        for (const ClientSessionTelemetryEvent& event : events) {
            sentIDs.insert(event.id());
        }
        const auto removeBatch = [this, &context, &appSession, &sentIDs] {
            // By identity, never by position: the queue may have changed while the request was out.
            std::erase_if(queue_, [&](const QueueEntry& entry) {
                const Queued& queued = entry.queued;
                return queued.ownerUserID == context->userID && queued.appSession.id() == appSession.id() &&
                       sentIDs.contains(queued.event.id());
            });
            persistQueue();
        };

        std::exception_ptr failure;
        try {
            // Any 2xx reply is a delivery: the answer carries nothing used, so it is not decoded.
            (void)co_await client_->send<VantrelNetwork::Data>(
                ReportSessionTelemetryEventsRequest(
                    ClientSessionTelemetryBatch(ClientSessionTelemetryBatch::currentSchemaVersion, appSession,
                                                std::move(events)),
                    ownerUserID),
                decoder);
        } catch (...) {
            failure = std::current_exception();
        }
        if (isProcessTerminated_) {
            // The end was recorded while the batch was out: the queue is no longer this
            // reporter's to change, and the next start sends the batch again.
            finishFlush();
            co_return;
        }
        if (!failure) {
            removeBatch();
            resetRetryState();
            continue;
        }
        if (VantrelNetwork::representsCancellation(failure)) {
            finishFlush();
            co_return;
        }
        switch (TelemetryDelivery::disposition(TelemetryDelivery::statusCode(failure), /*retriesConflicts=*/false)) {
        case TelemetryDelivery::FailureDisposition::discard:
            removeBatch();
            continue;
        case TelemetryDelivery::FailureDisposition::blockAuthorization:
            blockedAuthorizationContext_ = context;
            finishFlush();
            co_return;
        case TelemetryDelivery::FailureDisposition::retry: {
            const double step = retryLadder_.advance();
            const double wait = std::max(step, retryAfterSeconds(failure).value_or(0));
            retryNotBefore_ = now_() + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(wait));
            retryAuthorizationContext_ = context;
            scheduleFlush(wait);
            finishFlush();
            co_return;
        }
        }
    }
}

void ProductionSessionTelemetryReporter::finishFlush()
{
    isFlushing_ = false;
    std::vector<Architecture::Continuation<void>> waiters;
    waiters.swap(flushWaiters_);
    // Each resumes on the actor in arrival order and runs a pass of its own.
    for (const Architecture::Continuation<void>& waiter : waiters) {
        waiter.resume();
    }
}

void ProductionSessionTelemetryReporter::scheduleFlush(double delay)
{
    // No pass is scheduled inside a running backoff.
    const double remainingBackoff = retryNotBefore_ ? secondsUntil(*retryNotBefore_) : 0;
    delay = std::max(delay, remainingBackoff);
    if (delay <= 0) {
        cancelScheduledFlush();
    } else if (scheduledFlushTask_.valid()) {
        return; // a pending timer is never pushed back by a later positive delay
    }
    const UUID generation = randomUUID();
    scheduledFlushGeneration_ = generation;
    scheduledFlushTask_ = Architecture::spawnDetached(
        [](std::weak_ptr<ProductionSessionTelemetryReporter> weak, TelemetryDelivery::RetrySleeper sleeper,
           double delay, UUID generation) -> Task<void> {
            bool slept = true;
            try {
                co_await sleeper(delay);
            } catch (...) {
                slept = false;
            }
            if (const auto reporter = weak.lock()) {
                if (slept) {
                    co_await reporter->scheduledFlushElapsed(generation);
                } else {
                    co_await reporter->clearScheduledFlush(generation);
                }
            }
        }(weak_from_this(), retrySleeper_, delay, generation));
}

void ProductionSessionTelemetryReporter::cancelScheduledFlush()
{
    if (scheduledFlushTask_.valid()) {
        scheduledFlushTask_.cancel();
    }
    scheduledFlushTask_ = {};
    scheduledFlushGeneration_.reset();
}

Task<void> ProductionSessionTelemetryReporter::clearScheduledFlush(UUID generation)
{
    co_await Architecture::hopTo(executor_);
    if (scheduledFlushGeneration_ == generation) {
        scheduledFlushTask_ = {};
        scheduledFlushGeneration_.reset();
    }
}

Task<void> ProductionSessionTelemetryReporter::scheduledFlushElapsed(UUID generation)
{
    co_await Architecture::hopTo(executor_);
    if (scheduledFlushGeneration_ != generation) {
        co_return; // an older timer: a newer one owns the fields
    }
    scheduledFlushTask_ = {};
    scheduledFlushGeneration_.reset();
    co_await flushQueuedEvents();
}

} // namespace Vantrel
