#pragma once

#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/defaults/UserDefaults.h"
#include "client/telemetry/QueuedClientSessionTelemetryEvent.h"
#include "client/telemetry/SessionTelemetryAppSessions.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/telemetry/SessionTelemetrySubmissionQueue.h"
#include "client/telemetry/TelemetryDeliveryRetry.h"
#include "network/client/NetworkClient.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// The production session telemetry reporter: an actor on its own serial executor.
///
/// Intake: every submission passes through one submission queue, so submissions are recorded,
/// numbered and timed in the order they were made, though each waits for the authorization
/// context. The owner is taken when the caller submits. An owned event is recorded in the
/// owner's active app session (begun on demand with "session_started", reused for 30 days) when
/// the stored session still belongs to the owner; an event without owner waits in the
/// pending-identity buffer, which the next eligible identity adopts. Accepted events go to one
/// bounded queue shared by all owners.
///
/// Storage: every change of the queue is written to the defaults store, together with the
/// counter, by one writer task at a time off the actor. Each event is encoded once, when the
/// first write after it is queued needs it; a write joins the encoded events. Changes made while a write is in flight
/// are written together by the next write (group commit), so a burst costs a few writes, not
/// one per event. The awaited operations, `waitForSubmissions()` and `flush()` return only once
/// what they recorded is durable: an event counts as recorded only then.
///
/// Delivery: batches of one owner and one app session, in sequence order, at most `batchSize`
/// events and 122,880 bytes, only for the signed-in user under the current sign-in; retries on
/// a ladder stretched to the server's delay (429, 503; at most a day), drops refused batches,
/// and after a 401 holds back until the authorization context changes. Once the end of the
/// process is recorded nothing is delivered or removed: the next start sends the stored queue.
///
/// Stored values: the queue under `queueKey` (a JSON array) and the count of events evicted by
/// bounding under `queueKey` + ".droppedEventCount". Nothing is thrown or logged.
///
/// The asynchronous operations of the reporting interface start on the main executor, as the
/// main actor's do; they enqueue their work and wait for it.
class ProductionSessionTelemetryReporter final
    : public SessionTelemetryReporting,
      public std::enable_shared_from_this<ProductionSessionTelemetryReporter> {
public:
    using Date = VantrelNetwork::Date;
    using SessionIdentityProvider = std::function<Architecture::Task<std::optional<UUID>>()>;
    using AuthorizationContextProvider =
        std::function<Architecture::Task<std::optional<SessionTelemetryAuthorizationContext>>()>;
    /// Must be safe to call from any thread without waiting.
    using OwnerSnapshotProvider = std::function<std::optional<UUID>()>;
    using TextProvider = std::function<std::optional<std::string>()>;
    using NowProvider = std::function<Date()>;
    /// Seconds of a clock that never runs backwards.
    using UptimeProvider = std::function<double()>;

    /// The defaults key of the queue is this followed by the server's persistence namespace.
    static constexpr const char* queueKeyPrefix = "Vantrel2.ClientSessionTelemetry.v1.";
    /// The largest encoded batch body, in bytes.
    static constexpr std::size_t maximumBatchBytes = 122'880;

    struct Configuration {
        std::shared_ptr<VantrelNetwork::NetworkClient> client;
        SessionIdentityProvider sessionIdentityProvider;
        /// Absent: the user of `sessionIdentityProvider`, no credential generation, and the
        /// generation "identity:<lower-case id>".
        AuthorizationContextProvider sessionAuthorizationContextProvider;
        OwnerSnapshotProvider ownerUserIDSnapshotProvider;
        std::shared_ptr<UserDefaults> defaults;
        std::string queueKey;
        /// Below 1 behaves as 1.
        std::int64_t maximumQueuedEvents = 2000;
        /// Below 1 behaves as 1.
        std::int64_t batchSize = 50;
        std::int64_t flushThreshold = 25;
        /// Seconds.
        double flushDelay = 15;
        std::vector<double> retryDelays = TelemetryDelivery::defaultRetryDelays();
        /// Absent: `TelemetryDelivery::liveRetrySleep`.
        TelemetryDelivery::RetrySleeper retrySleeper;
        /// Absent: the system clock.
        NowProvider now;
        /// Absent: the main bundle's telemetry version text.
        TextProvider appVersionProvider;
        /// Absent: `systemUptime`.
        UptimeProvider uptime;
    };

    /// Reads (and where needed repairs) the stored queue and counter; never waits.
    static std::shared_ptr<ProductionSessionTelemetryReporter> make(Configuration configuration);
    ~ProductionSessionTelemetryReporter() override;

    void submitLifecycle(ClientSessionLifecycleEvent event) override;
    void submitScreen(std::string screen) override;
    void submitAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target) override;
    void submitDiagnosticAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target,
                                SessionTelemetryDiagnostics diagnostics,
                                std::optional<SessionTelemetryCorrelationContext> origin) override;
    void submitPendingIdentityScreen(std::string screen) override;
    void submitPendingIdentityAction(std::string name, std::optional<std::string> screen,
                                     std::optional<std::string> target) override;
    void discardPendingIdentityEvents() override;
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override;
    std::optional<UUID> activeAppSessionIDSnapshot() const override;
    Architecture::Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override;
    Architecture::Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override;
    Architecture::Task<void> recordProcessTermination() override;
    Architecture::Task<void> activeIdentityDidChange() override;
    Architecture::Task<void> flush() override;

    /// Returns once every submission made before the call has been recorded (or dropped) and
    /// written.
    Architecture::Task<void> waitForSubmissions();
    /// Events evicted by bounding over the life of the stored queue.
    Architecture::Task<std::int64_t> droppedQueuedEventCount();
    /// The queue as it stands, oldest first (for diagnostics and tests).
    Architecture::Task<std::vector<QueuedClientSessionTelemetryEvent>> queuedEvents();

    /// The list bounded to `maximumCount`: each eviction takes the first heartbeat, else the
    /// first action, else the first screen, else the first event.
    static std::vector<QueuedClientSessionTelemetryEvent> bounded(std::vector<QueuedClientSessionTelemetryEvent> events,
                                                                  std::size_t maximumCount);
    /// Whether a loaded event may be kept: sequence and offset not negative, a name, a generation.
    static bool isValidPersistedEvent(const QueuedClientSessionTelemetryEvent& event);
    /// The delay a 429 or 503 reply with an API error body asks for (looking through transport
    /// and interceptor wrappers): finite, not negative, at most one day.
    static std::optional<double> retryAfterSeconds(const std::exception_ptr& error) noexcept;
    /// Seconds of `CLOCK_MONOTONIC`: time the machine was awake since it started.
    static double systemUptime() noexcept;

private:
    explicit ProductionSessionTelemetryReporter(Configuration configuration);

    std::string droppedEventCountKey() const { return queueKey_ + ".droppedEventCount"; }
    std::optional<UUID> ownerSnapshot() const;
    void enqueueOnActor(Architecture::Task<void> operation);
    template <class Operation>
    Architecture::Task<void> enqueueAndWaitOnActor(Operation operation);

    // Storage.
    struct StoreWriter;
    /// A queued event and its stored form, encoded when a write first needs it and kept: a write
    /// joins the stored forms instead of encoding the whole queue again.
    struct QueueEntry {
        QueuedClientSessionTelemetryEvent queued;
        std::optional<std::string> stored;
    };
    void loadQueue();
    void enqueue(QueuedClientSessionTelemetryEvent entry);
    /// The stored list of the queue as it stands: its elements' stored forms joined, byte for
    /// byte what encoding the list writes. Absent when an element cannot be encoded.
    std::optional<VantrelNetwork::Data> encodedQueue();
    /// Bounds the queue; the counter goes out with the next write of the queue.
    void boundQueuedEvents();
    /// Asks for a write of the queue and the counter as they stand: at once, or, while a write
    /// is in flight, when it ends.
    void persistQueue();
    void startWriteIfDue();
    Architecture::Task<void> writeFinished(std::uint64_t revision);
    /// Returns once every change made before the call has been written (or its write failed).
    Architecture::Task<void> waitUntilDurable();

    // Recording.
    Architecture::Task<void> recordEvent(ClientSessionEventKind kind, std::string name,
                                         std::optional<std::string> screen, std::optional<std::string> target,
                                         std::optional<UUID> ownerUserID, bool flushImmediately,
                                         std::optional<SessionTelemetryDiagnostics> diagnostics,
                                         std::optional<SessionTelemetryCorrelationContext> origin,
                                         bool mayBeginSession);
    Architecture::Task<void> recordLifecycleStep(ClientSessionLifecycleEvent event, std::optional<UUID> ownerUserID,
                                                 bool flushImmediately);
    Architecture::Task<void> recordTermination(std::optional<UUID> ownerUserID);
    ActiveClientAppSession& ensureActiveAppSession(const UUID& ownerUserID, const std::string& authSessionGeneration);
    bool hasLiveActiveSession(const UUID& ownerUserID, const std::string& authSessionGeneration) const;
    void endActiveAppSession();
    void publishSnapshot();

    // Identity.
    Architecture::Task<std::optional<SessionTelemetryAuthorizationContext>> currentAuthorizationContext();
    Architecture::Task<void> bufferPendingIdentityEvent(ClientSessionEventKind kind, std::string name,
                                                        std::optional<std::string> screen,
                                                        std::optional<std::string> target,
                                                        std::optional<UUID> sourceOwnerUserID,
                                                        std::optional<std::string> sourceAuthSessionGeneration,
                                                        std::optional<SessionTelemetryDiagnostics> diagnostics);
    void bufferOnActor(ClientSessionEventKind kind, std::string name, std::optional<std::string> screen,
                       std::optional<std::string> target, std::optional<UUID> sourceOwnerUserID,
                       std::optional<std::string> sourceAuthSessionGeneration,
                       std::optional<SessionTelemetryDiagnostics> diagnostics);
    Architecture::Task<void> discardPendingIdentitySession();
    Architecture::Task<void> handleActiveIdentityChange();
    void discardStaleQueuedEvents(const UUID& ownerUserID, const std::string& keptAuthSessionGeneration);
    void adoptPendingIdentitySessionIfEligible(const SessionTelemetryAuthorizationContext& context);

    // Delivery.
    Architecture::Task<void> flushQueuedEvents();
    void scheduleFlush(double delay);
    void cancelScheduledFlush();
    Architecture::Task<void> clearScheduledFlush(UUID generation);
    Architecture::Task<void> scheduledFlushElapsed(UUID generation);
    void finishFlush();
    void resetRetryState();
    double secondsUntil(Date date) const;

    Architecture::SerialExecutor executor_;

    // Fixed at construction.
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    SessionIdentityProvider sessionIdentityProvider_;
    AuthorizationContextProvider sessionAuthorizationContextProvider_;
    OwnerSnapshotProvider ownerUserIDSnapshotProvider_;
    std::shared_ptr<UserDefaults> defaults_;
    std::string queueKey_;
    std::size_t maximumQueuedEvents_;
    std::size_t batchSize_;
    std::size_t flushThreshold_;
    double flushDelay_;
    TelemetryDelivery::RetrySleeper retrySleeper_;
    NowProvider now_;
    TextProvider appVersionProvider_;
    UptimeProvider uptime_;
    SessionTelemetrySubmissionQueue submissionQueue_;
    SessionTelemetryAppSessionSnapshot appSessionSnapshot_;

    // Actor state: touched only on `executor_`.
    // A deque: the usual eviction (the oldest action, near the front) moves next to nothing.
    std::deque<QueueEntry> queue_;
    std::optional<PendingIdentityClientAppSession> pendingIdentitySession_;
    std::optional<ActiveClientAppSession> activeAppSession_;
    std::int64_t lastRecordedOffsetMilliseconds_ = 0;
    bool isFlushing_ = false;
    Architecture::TaskHandle<void> scheduledFlushTask_;
    std::optional<UUID> scheduledFlushGeneration_;
    TelemetryDelivery::RetryLadder retryLadder_;
    std::optional<Date> retryNotBefore_;
    std::optional<SessionTelemetryAuthorizationContext> retryAuthorizationContext_;
    std::int64_t droppedQueuedEventCount_ = 0;
    std::optional<SessionTelemetryAuthorizationContext> blockedAuthorizationContext_;
    std::vector<Architecture::Continuation<void>> flushWaiters_;
    bool isProcessTerminated_ = false;
    // Writes: every change to store takes the next revision; a write stores the state of one
    // revision, and `writtenRevision_` is the newest revision whose write ended.
    std::shared_ptr<StoreWriter> writer_;
    std::uint64_t changeRevision_ = 0;
    std::uint64_t startedRevision_ = 0;
    std::uint64_t writtenRevision_ = 0;
    bool writeInFlight_ = false;
    std::vector<std::pair<std::uint64_t, Architecture::Continuation<void>>> durabilityWaiters_;
};

} // namespace Vantrel
