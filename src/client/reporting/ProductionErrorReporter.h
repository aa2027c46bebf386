#pragma once

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/defaults/UserDefaults.h"
#include "client/reporting/ErrorReporting.h"
#include "client/reporting/QueuedClientErrorReport.h"
#include "client/telemetry/SessionTelemetryCorrelationContext.h"
#include "client/telemetry/TelemetryDeliveryRetry.h"
#include "network/client/NetworkClient.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vantrel {

/// What the authorization context provider reports of the stored session.
struct ErrorReporterSessionAuthorization {
    boost::uuids::uuid userID;
    std::optional<std::string> credentialGeneration;
    std::string authSessionGeneration;
};

/// The production error reporter: an actor on its own serial executor.
///
/// Intake completes each report (app version, platform, device label), binds it to its owner
/// (the signed-in user, or nobody) with the owner's auth-session generation and telemetry app
/// session, sanitizes it, drops cancellations, reports about its own channel, ownerless
/// authentication failures and duplicates, and appends it to one bounded queue shared by all
/// owners, written to the defaults store before `report` returns. Delivery sends eligible entries
/// one by one, oldest first: ownerless ones and those of the signed-in user under the current
/// auth session. It retries on a ladder of delays, drops refused entries, and after a 401 holds
/// everything back until the authorization context changes. Nothing is thrown or logged.
///
/// Stored values: the queue under `queueKey` and the delivered operation event ids under
/// `queueKey` + ".operationEventIDs", both UTF-8 JSON arrays.
class ProductionErrorReporter final : public ErrorReporting {
public:
    using UUID = boost::uuids::uuid;
    using SessionIdentityProvider = std::function<Architecture::Task<std::optional<UUID>>()>;
    using AuthorizationContextProvider =
        std::function<Architecture::Task<std::optional<ErrorReporterSessionAuthorization>>()>;
    /// Must be safe to call from any thread without waiting.
    using OwnerSnapshotProvider = std::function<std::optional<UUID>()>;
    /// Must be safe to call from any thread without waiting.
    using CorrelationContextProvider = std::function<std::optional<SessionTelemetryCorrelationContext>()>;
    using TextProvider = std::function<std::optional<std::string>()>;
    using NowProvider = std::function<VantrelNetwork::Date()>;

    struct Configuration {
        std::shared_ptr<VantrelNetwork::NetworkClient> client;
        SessionIdentityProvider sessionIdentityProvider;
        /// Absent: the user of `sessionIdentityProvider` with the generation "identity:<id>".
        AuthorizationContextProvider sessionAuthorizationContextProvider;
        OwnerSnapshotProvider ownerUserIDSnapshotProvider;
        CorrelationContextProvider sessionTelemetryCorrelationContextProvider;
        std::shared_ptr<UserDefaults> defaults;
        std::string queueKey;
        /// Below 1 behaves as 1.
        std::int64_t maximumQueuedReports = 100;
        /// Seconds; negative or not a number behaves as 0.
        double dedupeWindow = 10;
        /// Absent: the main bundle's telemetry version text.
        TextProvider appVersionProvider;
        TextProvider platformProvider;
        TextProvider deviceLabelProvider;
        std::vector<double> retryDelays = TelemetryDelivery::defaultRetryDelays();
        /// Absent: `TelemetryDelivery::liveRetrySleep`.
        TelemetryDelivery::RetrySleeper retrySleeper;
        /// Absent: the system clock.
        NowProvider now;
    };

    /// Reads (and where needed repairs) the stored queue and operation event ids.
    static std::shared_ptr<ProductionErrorReporter> make(Configuration configuration);
    ~ProductionErrorReporter() override;

    void submit(ClientErrorReport report) override;
    void submit(ClientErrorReport report, std::optional<UUID> ownerUserID) override;
    Architecture::Task<void> report(ClientErrorReport report) override;
    Architecture::Task<void> report(ClientErrorReport report, std::optional<UUID> ownerUserID) override;
    Architecture::Task<void> flush() override;

    /// The queue as it stands, oldest first (for diagnostics and tests).
    Architecture::Task<std::vector<QueuedClientErrorReport>> queuedReports();

    /// "identity:" followed by the lower-case id.
    static std::string fallbackAuthSessionGeneration(const UUID& userID);
    /// Trimmed; absent when blank.
    static std::optional<std::string> normalizedAuthSessionGeneration(const std::optional<std::string>& generation);
    static bool correlationContext(const std::optional<SessionTelemetryCorrelationContext>& context,
                                   const ErrorReporterAuthorizationContext& authorization);
    /// The report with these five fields replaced; an absent `eventID` keeps the report's own.
    static ClientErrorReport rebuilt(const ClientErrorReport& report, std::optional<UUID> userID,
                                     std::optional<bool> anonymous, std::optional<UUID> appSessionID,
                                     std::optional<std::int64_t> monotonicOffsetMilliseconds,
                                     std::optional<UUID> eventID);
    static ClientErrorReport bound(const ClientErrorReport& report, const UUID& ownerUserID);
    static ClientErrorReport markedAnonymous(const ClientErrorReport& report);

private:
    explicit ProductionErrorReporter(Configuration configuration);

    std::shared_ptr<ProductionErrorReporter> self();
    std::string operationEventIDsKey() const { return queueKey_ + ".operationEventIDs"; }

    void loadQueue();
    void loadOperationEventIDs();
    void persistQueue();
    void persistOperationEventIDs();
    void discardStaleOwnedReports(const ErrorReporterAuthorizationContext& context,
                                  const std::unordered_set<ErrorReporterQueueIdentity>& identities);
    std::unordered_set<ErrorReporterQueueIdentity> queueIdentities() const;
    void removeQueuedReport(const UUID& eventID, const std::optional<UUID>& ownerUserID,
                            const std::optional<std::string>& authSessionGeneration);

    void startIntake(ClientErrorReport report, std::optional<UUID> ownerUserID,
                     std::optional<SessionTelemetryCorrelationContext> captured);
    Architecture::Task<void> intake(ClientErrorReport report, std::optional<UUID> ownerUserID,
                                    std::optional<SessionTelemetryCorrelationContext> captured);
    ClientErrorReport completed(const ClientErrorReport& report, std::optional<UUID> userID,
                                std::optional<bool> anonymous, std::optional<UUID> appSessionID,
                                std::optional<std::int64_t> monotonicOffsetMilliseconds) const;
    Architecture::Task<void> admit(QueuedClientErrorReport entry);
    Architecture::Task<std::optional<ErrorReporterAuthorizationContext>> currentAuthorizationContext();

    Architecture::Task<void> flushOnActor();
    void finishFlush();
    void scheduleRetry(std::optional<UUID> ownerUserID);
    void cancelScheduledRetry(bool resetAttempt);
    Architecture::Task<void> clearScheduledRetry(UUID generation);
    Architecture::Task<void> retryDelayElapsed(std::optional<UUID> ownerUserID, UUID generation);
    Architecture::Task<void> flushAfterPendingRequest();

    Architecture::SerialExecutor executor_;

    // Fixed at construction.
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    SessionIdentityProvider sessionIdentityProvider_;
    AuthorizationContextProvider sessionAuthorizationContextProvider_;
    OwnerSnapshotProvider ownerUserIDSnapshotProvider_;
    CorrelationContextProvider correlationContextProvider_;
    std::shared_ptr<UserDefaults> defaults_;
    std::string queueKey_;
    /// Set at construction when the defaults failed to read the key (an I/O error, not a
    /// missing value): what is stored there is unknown, so it is never overwritten (the next
    /// start reads it again) and this run keeps the list in memory only.
    bool queueUnread_ = false;
    bool operationEventIDsUnread_ = false;
    std::size_t maximumQueuedReports_;
    double dedupeWindow_;
    NowProvider now_;
    TextProvider appVersionProvider_;
    TextProvider platformProvider_;
    TextProvider deviceLabelProvider_;
    TelemetryDelivery::RetrySleeper retrySleeper_;

    // Actor state: touched only on `executor_`.
    std::vector<QueuedClientErrorReport> queue_;
    std::map<std::string, VantrelNetwork::Date> recentFingerprints_;
    std::vector<UUID> operationEventIDs_;
    bool isFlushing_ = false;
    bool flushRequested_ = false;
    std::optional<UUID> inFlightEventID_;
    TelemetryDelivery::RetryLadder retryLadder_;
    Architecture::TaskHandle<void> retryTask_;
    std::optional<UUID> retryGeneration_;
    std::optional<ErrorReporterAuthorizationContext> blockedAuthorizationContext_;
};

} // namespace Vantrel
