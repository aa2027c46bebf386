/*
 * Records app-session events for the signed-in user, keeps them in a bounded, stored queue and
 * schedules their upload. Submissions note the owner on the calling thread and pass through
 * submissionQueue_; their steps then run on executor_, where the queue, the active session and the
 * pending-identity buffer are changed. recordEvent checks an event against the current sign-in,
 * numbers it and queues it. Events without a settled identity collect in bufferOnActor until
 * adoptPendingIdentitySessionIfEligible makes them the active session. A queue change raises
 * changeRevision_, and one write at a time carries the newest state to StoreWriter.
 */
#include "client/telemetry/ProductionSessionTelemetryReporter.h"

#include "client/config/AppVersion.h"
#include "client/support/RandomUUID.h"
#include "client/telemetry/TelemetryStorageCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <time.h>

namespace Vantrel {

namespace {

using UUID = boost::uuids::uuid;
using Architecture::Task;
using Queued = QueuedClientSessionTelemetryEvent;

/// One element of the stored queue, read on its own so that an unreadable element costs only
/// itself.
struct StoredQueueElement {
    std::optional<Queued> entry;

    static StoredQueueElement decode(const VantrelNetwork::JsonReader& reader)
    {
        try {
            return {Queued::decode(reader)};
        } catch (const VantrelNetwork::DecodingError&) {
            // The empty result still takes a place in the list, which lets loadQueue see from the
            // sizes that something was left out and that the stored copy needs rewriting.
            return {};
        }
    }
};

// Raises zero and negative settings to 1 before the cast. Without that, -1 would become the
// largest std::size_t and the limit would no longer limit anything.
std::size_t atLeastOne(std::int64_t value)
{
    return static_cast<std::size_t>(std::max<std::int64_t>(value, 1));
}

// Shared by recordEvent and bufferOnActor, so an event gets the same name whether it is queued
// directly or buffered first and adopted later.
std::string normalizedName(std::string_view name)
{
    return SessionTelemetryIdentifiers::identifier(name, SessionTelemetryLimits::unknownActionName,
                                                   SessionTelemetryLimits::nameLimit);
}

} // namespace

/// Writes states of the store, shared by the reporter and its write tasks. A state older than
/// one written already is skipped, so a late write never replaces a newer one.
struct ProductionSessionTelemetryReporter::StoreWriter {
    std::shared_ptr<UserDefaults> defaults;
    std::string queueKey;
    std::string counterKey;
    std::mutex mutex;
    // The highest revision handled so far. It starts at 0, so a write numbered 0 would be skipped
    // and real states must be numbered from 1.
    std::uint64_t writtenRevision = 0;
    /// The counter as stored; it is written only when it changed.
    std::optional<std::int64_t> storedCount;
    /// Cleared when the key could not be read at construction: what is stored there is unknown,
    /// so it is never overwritten (the next start reads it again) and this run keeps its queue
    /// or counter in memory only.
    bool writesQueue = true;
    bool writesCount = true;

    /// `queue` absent: the queue could not be encoded, and the stored copy stays as it was.
    void write(std::uint64_t revision, std::optional<VantrelNetwork::Data> queue, std::int64_t droppedCount)
    {
        std::lock_guard lock(mutex);
        // An equal revision is skipped as well. After revision 5, a write of 4 or 5 does nothing
        // and a write of 6 goes through.
        if (revision <= writtenRevision) {
            return;
        }
        // storedCount moves only when setInteger reports success, so a counter that failed to
        // store still differs and is tried again with the next write.
        if (writesCount && storedCount != droppedCount && defaults->setInteger(counterKey, droppedCount)) {
            storedCount = droppedCount;
        }
        if (queue && writesQueue) {
            (void)defaults->setData(queueKey, std::move(*queue));
        }
        writtenRevision = revision;
    }
};

// MARK: - Construction and storage

std::shared_ptr<ProductionSessionTelemetryReporter> ProductionSessionTelemetryReporter::make(Configuration configuration)
{
    // The reporter has to be owned by a shared_ptr: its submissions and write tasks reach it
    // through weak_from_this(), which is empty for an object held in another way, and their steps
    // would then be skipped.
    return std::shared_ptr<ProductionSessionTelemetryReporter>(
        new ProductionSessionTelemetryReporter(std::move(configuration)));
}

// Fills in defaults for the parts the configuration leaves out, then loads the stored queue. Queue
// and batch sizes are at least 1, but the flush threshold may be 0, which makes recordEvent ask
// for a flush without delay after every event. loadQueue comes last because it needs the writer,
// the key and the queue limit.
ProductionSessionTelemetryReporter::ProductionSessionTelemetryReporter(Configuration configuration)
    : client_(std::move(configuration.client)),
      sessionIdentityProvider_(std::move(configuration.sessionIdentityProvider)),
      sessionAuthorizationContextProvider_(std::move(configuration.sessionAuthorizationContextProvider)),
      ownerUserIDSnapshotProvider_(std::move(configuration.ownerUserIDSnapshotProvider)),
      defaults_(std::move(configuration.defaults)),
      queueKey_(std::move(configuration.queueKey)),
      maximumQueuedEvents_(atLeastOne(configuration.maximumQueuedEvents)),
      batchSize_(atLeastOne(configuration.batchSize)),
      flushThreshold_(static_cast<std::size_t>(std::max<std::int64_t>(configuration.flushThreshold, 0))),
      flushDelay_(configuration.flushDelay),
      retrySleeper_(configuration.retrySleeper ? std::move(configuration.retrySleeper)
                                               : TelemetryDelivery::RetrySleeper(TelemetryDelivery::liveRetrySleep)),
      now_(configuration.now ? std::move(configuration.now) : [] { return std::chrono::system_clock::now(); }),
      appVersionProvider_(configuration.appVersionProvider ? std::move(configuration.appVersionProvider)
                                                           : [] { return AppVersion::telemetryValue(); }),
      uptime_(configuration.uptime ? std::move(configuration.uptime) : &systemUptime),
      retryLadder_(std::move(configuration.retryDelays))
{
    // The writer is an object of its own, and a write task shares its ownership, so a write that
    // has begun can finish after the reporter is gone.
    writer_ = std::make_shared<StoreWriter>();
    writer_->defaults = defaults_;
    writer_->queueKey = queueKey_;
    writer_->counterKey = droppedEventCountKey();
    // Must be settled before the authorization fallback below, which copies this provider: copied
    // while empty, it would throw when called.
    if (!sessionIdentityProvider_) {
        sessionIdentityProvider_ = []() -> Task<std::optional<UUID>> { co_return std::nullopt; };
    }
    if (!sessionAuthorizationContextProvider_) {
        sessionAuthorizationContextProvider_ =
            [identity = sessionIdentityProvider_]() -> Task<std::optional<SessionTelemetryAuthorizationContext>> {
            const std::optional<UUID> userID = co_await identity();
            if (!userID) {
                co_return std::nullopt;
            }
            // With only a user ID to go by, the generation is derived from it. Signing out and in
            // again as the same user therefore gives the same generation, and events queued before
            // are not stale.
            co_return SessionTelemetryAuthorizationContext{*userID, std::nullopt,
                                                           "identity:" + boost::uuids::to_string(*userID)};
        };
    }
    loadQueue();
}

ProductionSessionTelemetryReporter::~ProductionSessionTelemetryReporter()
{
    // A change whose write had not begun (one was in flight) is written now: nothing recorded
    // is lost with the reporter. The writer skips it if a newer state got there first.
    if (changeRevision_ > startedRevision_) {
        // For example, with revision 6 in flight and 7 recorded since, 7 is written here. If the
        // task gets to the writer afterwards, its 6 is older and is skipped.
        writer_->write(changeRevision_, encodedQueue(), droppedQueuedEventCount_);
    }
    // A pending timer would find the reporter gone and do nothing; ending its sleep now spares
    // the wait.
    if (scheduledFlushTask_.valid()) {
        scheduledFlushTask_.cancel();
    }
}

// Seconds on a clock that setting the wall time does not move, so offsets measured from it do not
// jump. Only differences between two readings mean anything. A reading of 12 s and 500000000 ns
// gives 12.5.
double ProductionSessionTelemetryReporter::systemUptime() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Catches entries that decode but could not have been recorded here: sequences and offsets start
// at 0, and currentAuthorizationContext refuses a blank generation, so an entry without one would
// match no sign-in.
bool ProductionSessionTelemetryReporter::isValidPersistedEvent(const Queued& entry)
{
    return entry.event.sequence() >= 0 && entry.event.monotonicOffsetMilliseconds() >= 0 &&
           !entry.event.name().empty() && !entry.authSessionGeneration.empty();
}

// The same eviction as boundQueuedEvents, for plain entries. It does not touch the dropped
// counter; loadQueue works out the loss from the sizes.
std::vector<Queued> ProductionSessionTelemetryReporter::bounded(std::vector<Queued> events, std::size_t maximumCount)
{
    evictOverflow(events, 0, maximumCount, [](const Queued& entry) -> const auto& { return entry.event; });
    return events;
}

// Construction writes what it repairs at once (the reporter is not shared yet); every later
// write goes through the writer task.
//
// A key the defaults fail to read (an I/O error, not a missing value) is left as it is for the
// whole run, see `StoreWriter`: a queue that could not be read is not known to be empty, and
// writing this run's queue over it would lose the events stored there.
void ProductionSessionTelemetryReporter::loadQueue()
{
    const DefaultsRead count = defaults_->read(droppedEventCountKey());
    // A stored value of another type counts as no count.
    const auto* storedCount = count.value ? std::get_if<std::int64_t>(&*count.value) : nullptr;
    writer_->writesCount = !count.failed;
    // Keeps the raw value, while the counter below is raised to at least 0. A stored -3 thus
    // differs from the 0 in memory, and the next write corrects it.
    writer_->storedCount = storedCount ? std::optional<std::int64_t>(*storedCount) : std::nullopt;
    droppedQueuedEventCount_ = std::max<std::int64_t>(storedCount ? *storedCount : 0, 0);
    const DefaultsRead queue = defaults_->read(queueKey_);
    // The dropped count is already loaded at this point, so lifecycle events still report it in a
    // run that leaves the stored queue alone.
    if (queue.failed) {
        writer_->writesQueue = false;
        return;
    }
    const auto* stored = queue.value ? std::get_if<VantrelNetwork::Data>(&*queue.value) : nullptr;
    std::optional<std::vector<StoredQueueElement>> elements;
    if (stored) {
        try {
            // Elements catch their own decoding errors, so an error that arrives here concerns the
            // list as a whole.
            elements = telemetryStorageDecoder().decode<std::vector<StoredQueueElement>>(*stored);
        } catch (const VantrelNetwork::DecodingError&) {
        }
    }
    if (!elements) {
        // Nothing stored, or not a list at all: nothing in it can be saved.
        if (queue.value) {
            defaults_->removeValue(queueKey_);
        }
        return;
    }
    // An element that does not read is left out alone, like an invalid one: the rest load.
    std::vector<Queued> kept;
    for (StoredQueueElement& element : *elements) {
        // The remaining elements keep their stored order, and the entries are moved out, so
        // elements is good only for its size afterwards.
        if (element.entry && isValidPersistedEvent(*element.entry)) {
            kept.push_back(std::move(*element.entry));
        }
    }
    const bool leftOut = kept.size() != elements->size();
    const std::size_t keptCount = kept.size();
    for (Queued& entry : bounded(std::move(kept), maximumQueuedEvents_)) {
        queue_.push_back(QueueEntry{std::move(entry), std::nullopt});
    }
    // Only valid entries that did not fit count as dropped. With 10 stored, 1 unreadable and room
    // for 5, keptCount is 9 and the counter grows by 4, not 5.
    droppedQueuedEventCount_ += static_cast<std::int64_t>(keptCount - queue_.size());
    // Absent when it cannot be encoded: nothing is written, the stored copy stays as it was.
    std::optional<VantrelNetwork::Data> repaired;
    // When nothing was left out or evicted, the stored text already matches the queue, so the
    // write below can touch only the counter.
    if (leftOut || keptCount != queue_.size()) {
        repaired = encodedQueue();
    }
    writer_->write(++changeRevision_, std::move(repaired), droppedQueuedEventCount_);
    // All three revisions start level: startWriteIfDue then sees nothing to do, and
    // waitUntilDurable returns at once until the first change.
    startedRevision_ = writtenRevision_ = changeRevision_;
}

// Bounding comes before persisting so that the write carries a queue within its limit together
// with the counter that includes what was just evicted.
void ProductionSessionTelemetryReporter::enqueue(Queued entry)
{
    queue_.push_back(QueueEntry{std::move(entry), std::nullopt});
    boundQueuedEvents();
    persistQueue();
}

// Builds the stored JSON list from the text of each entry. The text is cached in the entry, so a
// write encodes only what was added since the last one; code that altered a queued entry would
// have to clear its stored text. An empty queue gives "[]". A single entry that fails to encode
// makes the whole result absent.
std::optional<VantrelNetwork::Data> ProductionSessionTelemetryReporter::encodedQueue()
{
    const VantrelNetwork::JSONEncoder encoder = telemetryStorageEncoder();
    // Room for the two brackets, then each entry with one comma. Entries of 10 and 20 bytes
    // reserve 34 for a text of 33, as the last entry has no comma after it.
    std::size_t size = 2;
    for (QueueEntry& entry : queue_) {
        if (!entry.stored) {
            try {
                entry.stored = encoder.encode(entry.queued).bytes();
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
        size += entry.stored->size() + 1;
    }
    std::string text;
    text.reserve(size);
    text += '[';
    for (const QueueEntry& entry : queue_) {
        // Only the opening bracket is there before the first entry, so that one gets no comma.
        if (text.size() > 1) {
            text += ',';
        }
        text += *entry.stored;
    }
    text += ']';
    return VantrelNetwork::Data(std::move(text));
}

// Counts what the limit pushes out by comparing sizes, so it must run right after an addition,
// with no other removal in between. Entries removed by discardStaleQueuedEvents are not counted as
// dropped.
void ProductionSessionTelemetryReporter::boundQueuedEvents()
{
    const std::size_t before = queue_.size();
    evictOverflow(queue_, 0, maximumQueuedEvents_, [](const QueueEntry& entry) -> const auto& { return entry.queued.event; });
    droppedQueuedEventCount_ += static_cast<std::int64_t>(before - queue_.size());
}

// To be called on the actor after a change to the queue is complete. Without a new revision, the
// change would not be written and waitUntilDurable would not wait for it.
void ProductionSessionTelemetryReporter::persistQueue()
{
    ++changeRevision_;
    startWriteIfDue();
}

void ProductionSessionTelemetryReporter::startWriteIfDue()
{
    // Changes made during a write collapse into one. With 5 in flight, changes 6, 7 and 8 each
    // return here, and writeFinished then starts a single write for 8.
    if (writeInFlight_ || startedRevision_ == changeRevision_) {
        return;
    }
    // Absent when it cannot be encoded: the stored copy keeps its previous content.
    std::optional<VantrelNetwork::Data> encoded = encodedQueue();
    writeInFlight_ = true;
    // The revision, the text and the counter are all taken in this one step on the actor, so they
    // describe the same state. The pool works on these copies and does not read queue_.
    startedRevision_ = changeRevision_;
    // The write runs on the pool, holding the writer and the reporter weakly: the disk's wait
    // never holds up the actor, and changes made meanwhile wait for the next write.
    Architecture::spawnDetached(
        [](std::weak_ptr<ProductionSessionTelemetryReporter> weak, std::shared_ptr<StoreWriter> writer,
           std::uint64_t revision, std::optional<VantrelNetwork::Data> queue, std::int64_t droppedCount) -> Task<void> {
            writer->write(revision, std::move(queue), droppedCount);
            if (const auto reporter = weak.lock()) {
                co_await reporter->writeFinished(revision);
            }
        }(weak_from_this(), writer_, startedRevision_, std::move(encoded), droppedQueuedEventCount_),
        nullptr, Architecture::TaskPriority::utility);
}

Task<void> ProductionSessionTelemetryReporter::writeFinished(std::uint64_t revision)
{
    co_await Architecture::hopTo(executor_);
    writeInFlight_ = false;
    // Moves on after a write without an encoded queue too, so an entry that cannot be encoded does
    // not hold up the waiters.
    writtenRevision_ = std::max(writtenRevision_, revision);
    std::vector<Architecture::Continuation<void>> ready;
    // Takes out the waiters whose revision is reached and resumes them only after the loop.
    // Resumed from inside it, a waiter could add to the list while it is being walked.
    std::erase_if(durabilityWaiters_, [&](auto& waiter) {
        if (waiter.first > writtenRevision_) {
            return false;
        }
        ready.push_back(std::move(waiter.second));
        return true;
    });
    // Picks up the changes that came in during the write. Without this call they would stay in
    // memory until the next change, and their waiters would stay suspended.
    startWriteIfDue();
    for (const auto& waiter : ready) {
        waiter.resume();
    }
}

Task<void> ProductionSessionTelemetryReporter::waitUntilDurable()
{
    co_await Architecture::hopTo(executor_);
    // The target is fixed when the call reaches the actor, so later changes do not prolong the
    // wait. With a target of 8, the end of write 5 does not release the caller, but that of 8 or 9
    // does.
    const std::uint64_t target = changeRevision_;
    if (writtenRevision_ >= target) {
        co_return;
    }
    co_await Architecture::withContinuation<void>([this, target](Architecture::Continuation<void> waiter) {
        durabilityWaiters_.emplace_back(target, std::move(waiter));
    });
}

Task<void> ProductionSessionTelemetryReporter::waitForSubmissions()
{
    // The order matters: only when the pending steps have run does changeRevision_ include their
    // changes, and that is the revision the second wait aims for.
    co_await submissionQueue_.waitForPending();
    co_await waitUntilDurable();
}

Task<std::int64_t> ProductionSessionTelemetryReporter::droppedQueuedEventCount()
{
    // The counter belongs to the actor, so even a read has to hop there first.
    co_await Architecture::hopTo(executor_);
    co_return droppedQueuedEventCount_;
}

Task<std::vector<Queued>> ProductionSessionTelemetryReporter::queuedEvents()
{
    co_await Architecture::hopTo(executor_);
    std::vector<Queued> events;
    events.reserve(queue_.size());
    for (const QueueEntry& entry : queue_) {
        // Hands out copies of the events alone; the cached text stays behind, and the caller's
        // list does not follow later changes.
        events.push_back(entry.queued);
    }
    co_return events;
}

// MARK: - Submissions (any thread, never waiting)

std::optional<UUID> ProductionSessionTelemetryReporter::ownerSnapshot() const
{
    // Read when an event is submitted, not when its step runs, so an event keeps the user it
    // happened under. Without a provider there is no owner, and recordEvent then buffers instead
    // of queueing.
    return ownerUserIDSnapshotProvider_ ? ownerUserIDSnapshotProvider_() : std::nullopt;
}

void ProductionSessionTelemetryReporter::enqueueOnActor(Task<void> operation)
{
    (void)submissionQueue_.enqueue(std::move(operation));
}

// Each enqueued operation holds the reporter weakly and runs its step on the actor; the step
// returns to the queue's pool task, so the last reference is never let go on the actor.

void ProductionSessionTelemetryReporter::submitLifecycle(ClientSessionLifecycleEvent event)
{
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine's frame, while captures would live in the lambda object, which is gone at the end
    // of this statement, before the step has to be finished.
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak, ClientSessionLifecycleEvent event,
                      std::optional<UUID> owner) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            co_await reporter->recordLifecycleStep(event, owner, true);
        }
    }(weak_from_this(), event, ownerSnapshot()));
}

void ProductionSessionTelemetryReporter::submitScreen(std::string screen)
{
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak, std::string screen,
                      std::optional<UUID> owner) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            // The trailing arguments ask for no immediate flush, give no diagnostics and no
            // origin, and allow the event to begin an app session if none is live.
            co_await reporter->recordEvent(ClientSessionEventKind::screen, "screen_viewed", std::move(screen),
                                           std::nullopt, owner, false, std::nullopt, std::nullopt, true);
        }
    }(weak_from_this(), std::move(screen), ownerSnapshot()));
}

void ProductionSessionTelemetryReporter::submitAction(std::string name, std::optional<std::string> screen,
                                                      std::optional<std::string> target)
{
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak, std::string name,
                      std::optional<std::string> screen, std::optional<std::string> target,
                      std::optional<UUID> owner) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            co_await reporter->recordEvent(ClientSessionEventKind::action, std::move(name), std::move(screen),
                                           std::move(target), owner, false, std::nullopt, std::nullopt, true);
        }
    }(weak_from_this(), std::move(name), std::move(screen), std::move(target), ownerSnapshot()));
}

void ProductionSessionTelemetryReporter::submitDiagnosticAction(std::string name, std::optional<std::string> screen,
                                                                std::optional<std::string> target,
                                                                SessionTelemetryDiagnostics diagnostics,
                                                                std::optional<SessionTelemetryCorrelationContext> origin)
{
    // The work began where the origin says, or, without one, where the active session stands now.
    std::optional<SessionTelemetryCorrelationContext> context = origin ? origin : activeCorrelationContextSnapshot();
    // With a context, the owner comes from it and not from a second snapshot, so the two cannot
    // disagree if the user changes in between. Without one, the event is recorded like an ordinary
    // action.
    const std::optional<UUID> owner = context ? std::optional<UUID>(context->userID()) : ownerSnapshot();
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak, std::string name,
                      std::optional<std::string> screen, std::optional<std::string> target,
                      std::optional<UUID> owner, SessionTelemetryDiagnostics diagnostics,
                      std::optional<SessionTelemetryCorrelationContext> context) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            co_await reporter->recordEvent(ClientSessionEventKind::action, std::move(name), std::move(screen),
                                           std::move(target), owner, false, std::move(diagnostics), std::move(context),
                                           true);
        }
    }(weak_from_this(), std::move(name), std::move(screen), std::move(target), owner, std::move(diagnostics),
      std::move(context)));
}

void ProductionSessionTelemetryReporter::submitPendingIdentityScreen(std::string screen)
{
    const std::optional<SessionTelemetryCorrelationContext> context = activeCorrelationContextSnapshot();
    // Taken with the owner to mark whose sign-in the buffer started under, which adoption later
    // compares. It is absent when no app session is active.
    std::optional<std::string> generation =
        context ? std::optional<std::string>(context->authSessionGeneration()) : std::nullopt;
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak, std::string screen,
                      std::optional<UUID> owner, std::optional<std::string> generation) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            co_await reporter->bufferPendingIdentityEvent(ClientSessionEventKind::screen, "screen_viewed",
                                                          std::move(screen), std::nullopt, owner,
                                                          std::move(generation), std::nullopt);
        }
    }(weak_from_this(), std::move(screen), ownerSnapshot(), std::move(generation)));
}

void ProductionSessionTelemetryReporter::submitPendingIdentityAction(std::string name,
                                                                     std::optional<std::string> screen,
                                                                     std::optional<std::string> target)
{
    // Owner and generation travel with every buffered event, but only the one that opens the
    // buffer sets its source; bufferOnActor ignores them afterwards.
    const std::optional<SessionTelemetryCorrelationContext> context = activeCorrelationContextSnapshot();
    std::optional<std::string> generation =
        context ? std::optional<std::string>(context->authSessionGeneration()) : std::nullopt;
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak, std::string name,
                      std::optional<std::string> screen, std::optional<std::string> target, std::optional<UUID> owner,
                      std::optional<std::string> generation) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            co_await reporter->bufferPendingIdentityEvent(ClientSessionEventKind::action, std::move(name),
                                                          std::move(screen), std::move(target), owner,
                                                          std::move(generation), std::nullopt);
        }
    }(weak_from_this(), std::move(name), std::move(screen), std::move(target), ownerSnapshot(), std::move(generation)));
}

void ProductionSessionTelemetryReporter::discardPendingIdentityEvents()
{
    // Goes through the submission queue like the events it clears. A direct reset could run ahead
    // of events still waiting there, and they would then open a new buffer.
    enqueueOnActor([](std::weak_ptr<ProductionSessionTelemetryReporter> weak) -> Task<void> {
        if (const auto reporter = weak.lock()) {
            co_await reporter->discardPendingIdentitySession();
        }
    }(weak_from_this()));
}

std::optional<SessionTelemetryCorrelationContext> ProductionSessionTelemetryReporter::activeCorrelationContextSnapshot() const
{
    // Works from the published copy, since activeAppSession_ belongs to the actor and this may be
    // called on any thread. The current uptime is passed in because the copy holds only the
    // opening time and the last offset.
    return SessionTelemetryAppSessionSnapshot::correlationContext(appSessionSnapshot_.value(), uptime_());
}

std::optional<UUID> ProductionSessionTelemetryReporter::activeAppSessionIDSnapshot() const
{
    const std::optional<SessionTelemetryCorrelationContext> context = activeCorrelationContextSnapshot();
    return context ? std::optional<UUID>(context->appSessionID()) : std::nullopt;
}

// MARK: - Awaited operations (main actor)

template <class Operation>
Task<void> ProductionSessionTelemetryReporter::enqueueAndWaitOnActor(Operation operation)
{
    // The step takes the reporter by reference, which holds because the locked shared_ptr lives in
    // the coroutine frame until the step is done. If the reporter is already gone, the operation
    // is skipped.
    co_await submissionQueue_.enqueueAndWait(
        [](std::weak_ptr<ProductionSessionTelemetryReporter> weak, Operation operation) -> Task<void> {
            if (const auto reporter = weak.lock()) {
                co_await operation(*reporter);
            }
        }(weak_from_this(), std::move(operation)));
    co_await waitUntilDurable();
}

Task<void> ProductionSessionTelemetryReporter::recordLifecycle(ClientSessionLifecycleEvent event)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerSnapshot();
    co_await enqueueAndWaitOnActor([event, owner](ProductionSessionTelemetryReporter& reporter) {
        return reporter.recordLifecycleStep(event, owner, false);
    });
    // The step itself is told not to flush at once, because the upload is awaited here: the caller
    // resumes only after the flush has returned.
    if (event == ClientSessionLifecycleEvent::sessionEnded || event == ClientSessionLifecycleEvent::appBackground) {
        co_await flush();
    }
}

Task<void> ProductionSessionTelemetryReporter::recordLifecycleLocally(ClientSessionLifecycleEvent event)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerSnapshot();
    // The same step as recordLifecycle but without awaiting an upload. recordEvent still schedules
    // its usual flush.
    co_await enqueueAndWaitOnActor([event, owner](ProductionSessionTelemetryReporter& reporter) {
        return reporter.recordLifecycleStep(event, owner, false);
    });
}

Task<void> ProductionSessionTelemetryReporter::recordProcessTermination()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerSnapshot();
    // Waits for the write of the final step as well, so the caller can let the process end
    // afterwards without cutting that write short.
    co_await enqueueAndWaitOnActor(
        [owner](ProductionSessionTelemetryReporter& reporter) { return reporter.recordTermination(owner); });
}

Task<void> ProductionSessionTelemetryReporter::activeIdentityDidChange()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_await enqueueAndWaitOnActor(
        [](ProductionSessionTelemetryReporter& reporter) { return reporter.handleActiveIdentityChange(); });
    // Comes after the identity step, so the upload starts with stale events removed, a buffered
    // session adopted and outdated retry state reset.
    co_await flush();
}

Task<void> ProductionSessionTelemetryReporter::flush()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Everything submitted before the call is recorded before the upload starts, and what the
    // upload changed is written before the call returns.
    co_await submissionQueue_.waitForPending();
    co_await flushQueuedEvents();
    co_await waitUntilDurable();
}

// MARK: - App sessions and lifecycle (actor)

bool ProductionSessionTelemetryReporter::hasLiveActiveSession(const UUID& ownerUserID,
                                                              const std::string& authSessionGeneration) const
{
    // Owner and generation must both match, and the session may not be older than the offset
    // limit; at exactly the limit it is still live. This keeps the elapsed time that recordEvent
    // uses within the range an event may carry.
    return activeAppSession_ && activeAppSession_->ownerUserID == ownerUserID &&
           activeAppSession_->authSessionGeneration == authSessionGeneration &&
           elapsedMilliseconds(activeAppSession_->openedAtUptime, uptime_()) <=
               SessionTelemetryLimits::maximumOffsetMilliseconds;
}

// Clears the session, its published copy and the last offset together. If the offset survived, the
// first events of the next session would be lifted to the old session's time. No event is recorded
// here.
void ProductionSessionTelemetryReporter::endActiveAppSession()
{
    activeAppSession_.reset();
    appSessionSnapshot_.set(std::nullopt);
    lastRecordedOffsetMilliseconds_ = 0;
}

// Has to follow every change to the active session or its last offset, otherwise the snapshots
// read on other threads describe an older state.
void ProductionSessionTelemetryReporter::publishSnapshot()
{
    if (!activeAppSession_) {
        appSessionSnapshot_.set(std::nullopt);
        return;
    }
    appSessionSnapshot_.set(SessionTelemetryAppSessionSnapshot::Value{
        activeAppSession_->ownerUserID, activeAppSession_->authSessionGeneration, activeAppSession_->descriptor.id(),
        activeAppSession_->openedAtUptime, lastRecordedOffsetMilliseconds_});
}

// Returns the live session of this identity or opens one, whose "session_started" is queued before
// the caller's own event. The reference points into activeAppSession_ and holds only until the
// session is ended or replaced, so it must not be kept across a suspension.
ActiveClientAppSession& ProductionSessionTelemetryReporter::ensureActiveAppSession(const UUID& ownerUserID,
                                                                                  const std::string& authSessionGeneration)
{
    if (activeAppSession_ && activeAppSession_->ownerUserID == ownerUserID &&
        activeAppSession_->authSessionGeneration == authSessionGeneration) {
        if (hasLiveActiveSession(ownerUserID, authSessionGeneration)) {
            return *activeAppSession_;
        }
        endActiveAppSession(); // expired; no "session_ended" is recorded for it
    }
    // Another identity's session is replaced without "session_ended".
    const Date openedAt = now_();
    ClientSessionTelemetryAppSession descriptor(randomUUID(), openedAt, appVersionProvider_());
    const double openedAtUptime = uptime_();
    // The next sequence is 1 because the "session_started" queued below takes 0.
    activeAppSession_ = ActiveClientAppSession{ownerUserID, authSessionGeneration, descriptor, openedAtUptime, 1,
                                               std::nullopt};
    lastRecordedOffsetMilliseconds_ = 0;
    publishSnapshot();
    enqueue(Queued{ownerUserID, authSessionGeneration, descriptor,
                   ClientSessionTelemetryEvent(randomUUID(), 0, 0, ClientSessionEventKind::lifecycle,
                                               std::string(rawValue(ClientSessionLifecycleEvent::sessionStarted)),
                                               std::nullopt, std::nullopt, openedAt, std::nullopt)});
    return *activeAppSession_;
}

Task<void> ProductionSessionTelemetryReporter::recordLifecycleStep(ClientSessionLifecycleEvent event,
                                                                   std::optional<UUID> ownerUserID,
                                                                   bool flushImmediately)
{
    co_await Architecture::hopTo(executor_);
    // App sessions begin on demand or by adoption, never at a caller's request.
    if (isProcessTerminated_ || event == ClientSessionLifecycleEvent::sessionStarted) {
        co_return;
    }
    // Only a step of the session's own user is compared. Without an owner the step goes on to
    // recordEvent, which buffers it.
    if (activeAppSession_ && ownerUserID && *ownerUserID == activeAppSession_->ownerUserID &&
        activeAppSession_->lastLifecycleEvent == event) {
        co_return; // a repeated foreground or background step
    }
    const bool ends = event == ClientSessionLifecycleEvent::sessionEnded;
    const bool asksForFlush = event == ClientSessionLifecycleEvent::appBackground || ends;
    co_await recordEvent(ClientSessionEventKind::lifecycle, std::string(rawValue(event)), std::nullopt, std::nullopt,
                         ownerUserID, flushImmediately && asksForFlush, std::nullopt, std::nullopt,
                         /*mayBeginSession=*/!ends);
    // Whether or not the step was recorded.
    if (ends) {
        endActiveAppSession();
    } else if (event != ClientSessionLifecycleEvent::appHeartbeat && activeAppSession_) {
        // Heartbeats are not remembered, so they may repeat and do not hide a repetition: after
        // foreground, heartbeat, foreground, the third step is still recognised as repeated.
        activeAppSession_->lastLifecycleEvent = event;
    }
}

Task<void> ProductionSessionTelemetryReporter::recordTermination(std::optional<UUID> ownerUserID)
{
    co_await Architecture::hopTo(executor_);
    if (isProcessTerminated_) {
        co_return;
    }
    co_await recordLifecycleStep(ClientSessionLifecycleEvent::sessionEnded, ownerUserID, false);
    // Set only after the final step, since recordLifecycleStep and recordEvent do nothing once it
    // is true. From then on nothing is recorded or buffered, and a second call returns above.
    isProcessTerminated_ = true;
}

// MARK: - Recording (actor)

Task<void> ProductionSessionTelemetryReporter::recordEvent(ClientSessionEventKind kind, std::string name,
                                                           std::optional<std::string> screen,
                                                           std::optional<std::string> target,
                                                           std::optional<UUID> ownerUserID, bool flushImmediately,
                                                           std::optional<SessionTelemetryDiagnostics> diagnostics,
                                                           std::optional<SessionTelemetryCorrelationContext> origin,
                                                           bool mayBeginSession)
{
    co_await Architecture::hopTo(executor_);
    if (isProcessTerminated_) {
        co_return;
    }
    if (!ownerUserID) {
        // An end without a session to end records nothing, not a buffer that starts and ends.
        if (mayBeginSession || pendingIdentitySession_) {
            // The buffer's source stays empty, so whichever identity signs in next may adopt it.
            bufferOnActor(kind, std::move(name), std::move(screen), std::move(target), std::nullopt, std::nullopt,
                          std::move(diagnostics));
        }
        co_return;
    }
    // The provider may suspend, and other steps can run on the actor meanwhile. The owner, the
    // session and the termination-independent state are therefore examined after this line.
    const std::optional<SessionTelemetryAuthorizationContext> context = co_await currentAuthorizationContext();
    // From here on the step does not suspend: its changes happen together on the actor.
    if (!context || context->userID != *ownerUserID) {
        // The user changed between submission and this step, or nobody is signed in any more. The
        // event is dropped, not credited to the new user.
        co_return;
    }
    // Work that began in another sign-in or app session is dropped here, before the calls below
    // change any state on its behalf.
    if (origin && (origin->userID() != *ownerUserID ||
                   origin->authSessionGeneration() != context->authSessionGeneration || !activeAppSession_ ||
                   activeAppSession_->descriptor.id() != origin->appSessionID())) {
        co_return;
    }
    discardStaleQueuedEvents(*ownerUserID, context->authSessionGeneration);
    // Precedes the check below so that a "session_ended" can close a session that until now
    // existed only in the buffer.
    adoptPendingIdentitySessionIfEligible(*context);
    if (!mayBeginSession && !hasLiveActiveSession(*ownerUserID, context->authSessionGeneration)) {
        co_return; // "session_ended" never begins the session it would end
    }
    ActiveClientAppSession& session = ensureActiveAppSession(*ownerUserID, context->authSessionGeneration);
    // Checked again because adoption, or the replacement of an expired session, may have put a new
    // session in place since the first check. The origin's offset would mean nothing in it.
    if (origin && session.descriptor.id() != origin->appSessionID()) {
        co_return;
    }

    const Date occurredAt = now_();
    // With an origin, the event is placed at the moment its work began, though occurredAt is the
    // time of recording.
    const std::int64_t base = origin ? origin->monotonicOffsetMilliseconds()
                                     : elapsedMilliseconds(session.openedAtUptime, uptime_());
    // Offsets never fall within a session. If the last one was 5000 and an origin says 3200, the
    // event gets 5000.
    const std::int64_t offset = std::max(base, lastRecordedOffsetMilliseconds_);
    lastRecordedOffsetMilliseconds_ = offset;
    publishSnapshot();

    if (kind == ClientSessionEventKind::lifecycle) {
        SessionTelemetryDiagnostics lifecycle = diagnostics.value_or(SessionTelemetryDiagnostics());
        // The counter is cumulative across runs, since it is stored with the queue, and it is not
        // split by user.
        lifecycle.set(SessionTelemetryDiagnostics::Field::droppedEventCount,
                      SessionTelemetryDiagnostics::Value::number(static_cast<double>(droppedQueuedEventCount_)));
        std::optional<Date> oldest;
        // Walks the whole queue because occurredAt is wall-clock time, which can be set back, so
        // the first entry need not be the oldest. This event is not queued yet and does not count.
        for (const QueueEntry& entry : queue_) {
            if (entry.queued.ownerUserID == *ownerUserID && (!oldest || entry.queued.event.occurredAt() < *oldest)) {
                oldest = entry.queued.event.occurredAt();
            }
        }
        if (oldest) {
            const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(occurredAt - *oldest).count();
            // An oldest entry from 90 seconds ago gives 90000. If the clock was set back since,
            // the age is negative and becomes 0. Without entries of this user, the field is not
            // set here.
            lifecycle.set(SessionTelemetryDiagnostics::Field::durationMilliseconds,
                          SessionTelemetryDiagnostics::Value::number(static_cast<double>(std::clamp<std::int64_t>(
                              age, 0, SessionTelemetryLimits::maximumOffsetMilliseconds))));
        }
        diagnostics = std::move(lifecycle);
    }

    ClientSessionTelemetryEvent event(
        randomUUID(), session.nextSequence, offset, kind, normalizedName(name),
        SessionTelemetryIdentifiers::optionalIdentifier(screen, SessionTelemetryLimits::screenLimit),
        SessionTelemetryIdentifiers::optionalIdentifier(target, SessionTelemetryLimits::targetLimit), occurredAt,
        std::move(diagnostics));
    // Numbers are used up in order and not handed out again, even if the queue later evicts the
    // event, so the server can see a gap.
    ++session.nextSequence;
    enqueue(Queued{*ownerUserID, session.authSessionGeneration, session.descriptor, std::move(event)});

    // Counted only up to the threshold: past it, a full queue is not walked for every event.
    std::size_t owned = 0;
    // With a threshold of 20 and 500 entries of this user at the front, the loop stops after 20.
    // With a threshold of 0 it does not run, and the comparison below holds at once.
    for (auto entry = queue_.begin(); entry != queue_.end() && owned < flushThreshold_; ++entry) {
        owned += entry->queued.ownerUserID == *ownerUserID ? 1 : 0;
    }
    scheduleFlush(flushImmediately || owned >= flushThreshold_ ? 0 : flushDelay_);
}

// MARK: - Pending identity and identity changes (actor)

Task<std::optional<SessionTelemetryAuthorizationContext>> ProductionSessionTelemetryReporter::currentAuthorizationContext()
{
    std::optional<SessionTelemetryAuthorizationContext> context = co_await sessionAuthorizationContextProvider_();
    if (!context) {
        co_return std::nullopt;
    }
    // Generations are compared trimmed; a blank one identifies no sign-in.
    const std::string_view generation =
        VantrelNetwork::Text::trimmingWhitespaceAndNewlines(context->authSessionGeneration);
    if (generation.empty()) {
        co_return std::nullopt;
    }
    // The view points into the string being replaced, so a separate copy is built before the
    // assignment.
    context->authSessionGeneration = std::string(generation);
    co_return context;
}

Task<void> ProductionSessionTelemetryReporter::bufferPendingIdentityEvent(
    ClientSessionEventKind kind, std::string name, std::optional<std::string> screen, std::optional<std::string> target,
    std::optional<UUID> sourceOwnerUserID, std::optional<std::string> sourceAuthSessionGeneration,
    std::optional<SessionTelemetryDiagnostics> diagnostics)
{
    co_await Architecture::hopTo(executor_);
    bufferOnActor(kind, std::move(name), std::move(screen), std::move(target), sourceOwnerUserID,
                  std::move(sourceAuthSessionGeneration), std::move(diagnostics));
}

void ProductionSessionTelemetryReporter::bufferOnActor(ClientSessionEventKind kind, std::string name,
                                                       std::optional<std::string> screen,
                                                       std::optional<std::string> target,
                                                       std::optional<UUID> sourceOwnerUserID,
                                                       std::optional<std::string> sourceAuthSessionGeneration,
                                                       std::optional<SessionTelemetryDiagnostics> diagnostics)
{
    if (isProcessTerminated_) {
        return;
    }
    const Date now = now_();
    const double uptime = uptime_();
    // The first event opens the buffer: it fixes the source identity and puts "session_started" at
    // sequence 0 in front, as ensureActiveAppSession does for a live session.
    if (!pendingIdentitySession_) {
        ClientSessionTelemetryAppSession descriptor(randomUUID(), now, appVersionProvider_());
        pendingIdentitySession_ = PendingIdentityClientAppSession{
            sourceOwnerUserID, std::move(sourceAuthSessionGeneration), descriptor, uptime, 1, 0, std::nullopt,
            {ClientSessionTelemetryEvent(randomUUID(), 0, 0, ClientSessionEventKind::lifecycle,
                                         std::string(rawValue(ClientSessionLifecycleEvent::sessionStarted)),
                                         std::nullopt, std::nullopt, now, std::nullopt)}};
    }
    PendingIdentityClientAppSession& buffer = *pendingIdentitySession_;
    // The buffer has no expiry, so its offsets are capped at the limit instead. They do not fall
    // either: with 700 recorded last and 650 elapsed, the event gets 700.
    const std::int64_t offset =
        std::min(std::max(elapsedMilliseconds(buffer.openedAtUptime, uptime), buffer.lastRecordedOffsetMilliseconds),
                 SessionTelemetryLimits::maximumOffsetMilliseconds);
    buffer.events.emplace_back(randomUUID(), buffer.nextSequence, offset, kind, normalizedName(name),
                               SessionTelemetryIdentifiers::optionalIdentifier(screen, SessionTelemetryLimits::screenLimit),
                               SessionTelemetryIdentifiers::optionalIdentifier(target, SessionTelemetryLimits::targetLimit),
                               now, std::move(diagnostics));
    ++buffer.nextSequence;
    buffer.lastRecordedOffsetMilliseconds = offset;
    if (kind == ClientSessionEventKind::lifecycle) {
        const std::optional<ClientSessionLifecycleEvent> step = fromRawValue<ClientSessionLifecycleEvent>(
            SessionTelemetryIdentifiers::identifier(name, "", SessionTelemetryLimits::nameLimit));
        // Remembered for adoption, so that a foreground or background step repeated after sign-in
        // is recognised as a duplicate.
        if (step == ClientSessionLifecycleEvent::appForeground || step == ClientSessionLifecycleEvent::appBackground) {
            buffer.lastLifecycleEvent = step;
        }
    }
    // Bounded after each event. Because nextSequence is kept apart from the list, events that are
    // left out do not cause a number to be used twice. The loss is not added to the dropped
    // counter.
    buffer.events = boundedPendingIdentityEvents(std::move(buffer.events),
                                                 SessionTelemetryLimits::maximumPendingIdentityEvents);
}

Task<void> ProductionSessionTelemetryReporter::discardPendingIdentitySession()
{
    co_await Architecture::hopTo(executor_);
    // The next buffered event opens a new buffer with a new session id and its own source.
    pendingIdentitySession_.reset();
}

Task<void> ProductionSessionTelemetryReporter::handleActiveIdentityChange()
{
    co_await Architecture::hopTo(executor_);
    if (isProcessTerminated_) {
        co_return;
    }
    const std::optional<UUID> owner = ownerSnapshot();
    const std::optional<SessionTelemetryAuthorizationContext> context = co_await currentAuthorizationContext();
    // Agreement means the same auth session on both sides, or none on either. If only one side is
    // present, the retry state belongs to an earlier identity and is reset.
    const bool retryAgrees = retryAuthorizationContext_ && context
                                 ? retryAuthorizationContext_->hasSameAuthSession(*context)
                                 : !retryAuthorizationContext_ && !context;
    if (!retryAgrees) {
        resetRetryState();
    }
    const std::optional<UUID> activeOwner =
        activeAppSession_ ? std::optional<UUID>(activeAppSession_->ownerUserID) : std::nullopt;
    const std::optional<std::string> activeGeneration =
        activeAppSession_ ? std::optional<std::string>(activeAppSession_->authSessionGeneration) : std::nullopt;
    const std::optional<std::string> generation =
        context ? std::optional<std::string>(context->authSessionGeneration) : std::nullopt;
    // Compares optionals, so no session and no signed-in user count as equal. With the same user
    // but a new generation they differ, and the session ends.
    if (activeOwner != owner || activeGeneration != generation) {
        endActiveAppSession(); // without "session_ended": a caller that wants one records it first
    }
    if (context) {
        discardStaleQueuedEvents(context->userID, context->authSessionGeneration);
        adoptPendingIdentitySessionIfEligible(*context);
    }
}

void ProductionSessionTelemetryReporter::discardStaleQueuedEvents(const UUID& ownerUserID,
                                                                  const std::string& keptAuthSessionGeneration)
{
    // Removes only this user's entries from other sign-ins. If A has entries under g1 and g2, and
    // g2 is kept, A's g1 entries go while another user's entries stay.
    const std::size_t removed = std::erase_if(queue_, [&](const QueueEntry& entry) {
        return entry.queued.ownerUserID == ownerUserID && entry.queued.authSessionGeneration != keptAuthSessionGeneration;
    });
    if (removed > 0) {
        persistQueue();
    }
}

void ProductionSessionTelemetryReporter::adoptPendingIdentitySessionIfEligible(
    const SessionTelemetryAuthorizationContext& context)
{
    if (!pendingIdentitySession_) {
        return;
    }
    PendingIdentityClientAppSession& buffer = *pendingIdentitySession_;
    // Buffered while this very identity was signed in: it is not this identity's to adopt.
    if (buffer.sourceOwnerUserID == context.userID &&
        buffer.sourceAuthSessionGeneration == context.authSessionGeneration) {
        return;
    }
    // The events keep their ids, sequences and times and only gain the owner and generation. The
    // limit and the write follow once, after the loop, not for every event.
    for (ClientSessionTelemetryEvent& event : buffer.events) {
        queue_.push_back(QueueEntry{
            Queued{context.userID, context.authSessionGeneration, buffer.descriptor, std::move(event)}, std::nullopt});
    }
    boundQueuedEvents();
    persistQueue();
    // The buffered session carries on as the active one, with the same id and opening time. After
    // events 0 to 3 the next gets 4. An active session that was there before is replaced without
    // "session_ended".
    activeAppSession_ = ActiveClientAppSession{context.userID,       context.authSessionGeneration,
                                               buffer.descriptor,    buffer.openedAtUptime,
                                               buffer.nextSequence,  buffer.lastLifecycleEvent};
    lastRecordedOffsetMilliseconds_ = buffer.lastRecordedOffsetMilliseconds;
    publishSnapshot();
    // Comes last because buffer refers into this object.
    pendingIdentitySession_.reset();
}

} // namespace Vantrel
