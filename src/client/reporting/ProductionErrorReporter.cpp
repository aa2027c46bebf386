/*
 * Keeps a bounded, stored queue of client error reports and sends them one at a time, the oldest
 * sendable one first. A report goes from submit or report to intake, which settles its owner and
 * session and sanitizes it, then to admit, which drops unwanted and repeated ones, and on to
 * flushOnActor. After construction, the queue, duplicate records and retry state are worked on
 * after a hop to executor_. Other work can run there during a co_await, so decisions are checked
 * again afterwards. A failed send leads to a delayed retry, a discarded report or a blocked
 * authorization context.
 */
#include "client/reporting/ProductionErrorReporter.h"

#include "client/config/AppVersion.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/reporting/ClientErrorSanitizer.h"
#include "client/reporting/ErrorReportAdmission.h"
#include "client/support/RandomUUID.h"
#include "client/support/UtilityTask.h"
#include "client/telemetry/TelemetryStorageCoding.h"
#include "client/telemetry/TelemetrySubmissionRequests.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Vantrel {

namespace {

using UUID = boost::uuids::uuid;
using Architecture::Task;

/// One element of the stored queue, read on its own so that one unreadable element costs only
/// itself: an entry object (with "report"), a bare report of the older layout, or nothing.
struct StoredQueueElement {
    std::optional<QueuedClientErrorReport> entry;
    bool olderLayout = false;

    static StoredQueueElement decode(const VantrelNetwork::JsonReader& reader)
    {
        try {
            if (reader.kind() != VantrelNetwork::JsonReader::Kind::object) {
                return {};
            }
            // The "report" key alone tells the two layouts apart; an object without it is read as
            // a bare report.
            if (reader.contains("report")) {
                return {QueuedClientErrorReport::decode(reader), false};
            }
            // A bare report names no session it could be matched with, so it is kept as ownerless,
            // and any user id inside it is removed.
            ClientErrorReport report = ClientErrorReport::decode(reader);
            return {QueuedClientErrorReport{std::nullopt, std::nullopt,
                                            ProductionErrorReporter::markedAnonymous(report), std::nullopt},
                    true};
        } catch (const VantrelNetwork::DecodingError&) {
            return {};
        }
    }
};

// Missing details, a missing key and text that does not parse as a UUID all give no id; the caller
// then treats the report as one outside any operation.
std::optional<UUID> operationIDInDetails(const ClientErrorReport& report)
{
    if (const auto& details = report.details()) {
        if (const auto found = details->find("operationID"); found != details->end()) {
            return AccountCoding::parseUUID(found->second);
        }
    }
    return std::nullopt;
}

// An unset provider counts as one that has no text, so it is not called.
std::optional<std::string> providedText(const ProductionErrorReporter::TextProvider& provider)
{
    return provider ? provider() : std::nullopt;
}

} // namespace

// The object has to be owned by a shared pointer from the start, because self() relies on
// shared_from_this().
std::shared_ptr<ProductionErrorReporter> ProductionErrorReporter::make(Configuration configuration)
{
    return std::shared_ptr<ProductionErrorReporter>(new ProductionErrorReporter(std::move(configuration)));
}

// Limits are brought into range here, so later code need not check them: a maximum of 0 or -5
// becomes 1, which lets a newly added report survive trimming, and a negative or NaN window
// becomes 0. Loading runs in the constructor without a hop, since no other thread can hold the
// reporter yet.
ProductionErrorReporter::ProductionErrorReporter(Configuration configuration)
    : client_(std::move(configuration.client)),
      sessionIdentityProvider_(std::move(configuration.sessionIdentityProvider)),
      sessionAuthorizationContextProvider_(std::move(configuration.sessionAuthorizationContextProvider)),
      ownerUserIDSnapshotProvider_(std::move(configuration.ownerUserIDSnapshotProvider)),
      correlationContextProvider_(std::move(configuration.sessionTelemetryCorrelationContextProvider)),
      defaults_(std::move(configuration.defaults)),
      queueKey_(std::move(configuration.queueKey)),
      maximumQueuedReports_(static_cast<std::size_t>(std::max<std::int64_t>(configuration.maximumQueuedReports, 1))),
      dedupeWindow_(std::isnan(configuration.dedupeWindow) || configuration.dedupeWindow < 0 ? 0
                                                                                              : configuration.dedupeWindow),
      now_(configuration.now ? std::move(configuration.now) : [] { return std::chrono::system_clock::now(); }),
      appVersionProvider_(configuration.appVersionProvider ? std::move(configuration.appVersionProvider)
                                                           : [] { return AppVersion::telemetryValue(); }),
      platformProvider_(std::move(configuration.platformProvider)),
      deviceLabelProvider_(std::move(configuration.deviceLabelProvider)),
      retrySleeper_(configuration.retrySleeper ? std::move(configuration.retrySleeper)
                                               : TelemetryDelivery::RetrySleeper(TelemetryDelivery::liveRetrySleep)),
      retryLadder_(std::move(configuration.retryDelays))
{
    if (!sessionIdentityProvider_) {
        sessionIdentityProvider_ = []() -> Task<std::optional<UUID>> { co_return std::nullopt; };
    }
    // Has to follow the default for the identity provider, because the closure copies that
    // provider and calls it unchecked. The generation made here depends on the user id alone, so
    // the same user signing out and in again is seen as the same session.
    if (!sessionAuthorizationContextProvider_) {
        sessionAuthorizationContextProvider_ =
            [identity = sessionIdentityProvider_]() -> Task<std::optional<ErrorReporterSessionAuthorization>> {
            const std::optional<UUID> userID = co_await identity();
            if (!userID) {
                co_return std::nullopt;
            }
            co_return ErrorReporterSessionAuthorization{*userID, std::nullopt, fallbackAuthSessionGeneration(*userID)};
        };
    }
    loadQueue();
    // Reports still waiting from an earlier run count as recent, so a repeat is not queued beside
    // them. Their time of occurrence is recorded, not the time of loading: with a window of 60
    // seconds, one that occurred 90 seconds before the next admission is pruned there and no
    // longer holds back an equal report.
    for (const QueuedClientErrorReport& entry : queue_) {
        if (!entry.operationID) {
            recentFingerprints_[ErrorReportAdmission::fingerprint(entry)] = entry.report.occurredAt();
        }
    }
    loadOperationEventIDs();
}

ProductionErrorReporter::~ProductionErrorReporter() = default;

// Usable only once a shared pointer owns the object, hence not from the constructor.
std::shared_ptr<ProductionErrorReporter> ProductionErrorReporter::self()
{
    return std::static_pointer_cast<ProductionErrorReporter>(shared_from_this());
}

// MARK: - Pure helpers

std::string ProductionErrorReporter::fallbackAuthSessionGeneration(const UUID& userID)
{
    return "identity:" + boost::uuids::to_string(userID);
}

// Trims the text and treats blank as absent, so generations can be compared with plain equality: "
// g1\n" becomes "g1", and "  " becomes no generation.
std::optional<std::string> ProductionErrorReporter::normalizedAuthSessionGeneration(const std::optional<std::string>& generation)
{
    if (!generation) {
        return std::nullopt;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*generation);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

// True only for the same user in the same session. Just the context's generation is normalized
// here, as currentAuthorizationContext has already done so for the other side; a context with a
// blank generation therefore does not match.
bool ProductionErrorReporter::correlationContext(const std::optional<SessionTelemetryCorrelationContext>& context,
                                                 const ErrorReporterAuthorizationContext& authorization)
{
    if (!context || context->userID() != authorization.userID) {
        return false;
    }
    const std::optional<std::string> generation = normalizedAuthSessionGeneration(context->authSessionGeneration());
    return generation == authorization.authSessionGeneration;
}

// Absent arguments are written as absent and erase what the report had, so callers must pass on
// the values they want to keep. The event id is the exception: without a new one, the old one
// stays.
ClientErrorReport ProductionErrorReporter::rebuilt(const ClientErrorReport& r, std::optional<UUID> userID,
                                                   std::optional<bool> anonymous, std::optional<UUID> appSessionID,
                                                   std::optional<std::int64_t> monotonicOffsetMilliseconds,
                                                   std::optional<UUID> eventID)
{
    return ClientErrorReport(eventID.value_or(r.eventID()), r.type(), r.code(), r.message(), r.details(),
                             r.statusCode(), r.path(), r.appVersion(), r.platform(), r.deviceLabel(), userID, anonymous,
                             appSessionID, monotonicOffsetMilliseconds, r.occurredAt());
}

// An owned report has no anonymous mark at all, rather than one set to false.
ClientErrorReport ProductionErrorReporter::bound(const ClientErrorReport& report, const UUID& ownerUserID)
{
    return rebuilt(report, ownerUserID, std::nullopt, report.appSessionID(), report.monotonicOffsetMilliseconds(),
                   std::nullopt);
}

ClientErrorReport ProductionErrorReporter::markedAnonymous(const ClientErrorReport& report)
{
    return rebuilt(report, std::nullopt, true, report.appSessionID(), report.monotonicOffsetMilliseconds(),
                   std::nullopt);
}

// MARK: - Stored values

void ProductionErrorReporter::loadQueue()
{
    const DefaultsRead read = defaults_->read(queueKey_);
    // Remembered so that persistQueue leaves the stored value alone after a failed read. A missing
    // value or one of another type is not a failure; the queue then just starts empty.
    queueUnread_ = read.failed;
    const auto* stored = read.value ? std::get_if<VantrelNetwork::Data>(&*read.value) : nullptr;
    if (!stored) {
        return;
    }
    std::vector<StoredQueueElement> elements;
    try {
        elements = telemetryStorageDecoder().decode<std::vector<StoredQueueElement>>(*stored);
    } catch (const VantrelNetwork::DecodingError&) {
        // Not a list at all: nothing in it can be saved.
        defaults_->removeValue(queueKey_);
        return;
    }
    bool changed = false;
    std::vector<QueuedClientErrorReport> loaded;
    for (StoredQueueElement& element : elements) {
        if (!element.entry) {
            changed = true; // an unreadable element is dropped, the rest are kept
            continue;
        }
        QueuedClientErrorReport& entry = *element.entry;
        // Marked as changed so that the queue is written back in the present layout.
        if (element.olderLayout) {
            changed = true;
            loaded.push_back(std::move(entry));
        } else if (!entry.ownerUserID) {
            // Without an owner, a generation has no meaning and is dropped, and the report loses
            // any user id it still carried.
            changed = changed || entry.authSessionGeneration.has_value();
            loaded.push_back({std::nullopt, std::nullopt, markedAnonymous(entry.report), entry.operationID});
        } else {
            const std::optional<std::string> generation = normalizedAuthSessionGeneration(entry.authSessionGeneration);
            // Sending requires an equal, non-blank generation, so an owned entry without one could
            // not be matched with any session and is dropped.
            if (!generation) {
                changed = true;
                continue;
            }
            // A trimmed generation is stored back: " g1 " turns into "g1" and marks the queue as
            // changed.
            changed = changed || generation != entry.authSessionGeneration;
            loaded.push_back({entry.ownerUserID, generation, bound(entry.report, *entry.ownerUserID), entry.operationID});
        }
    }
    std::vector<QueuedClientErrorReport> kept;
    for (const QueuedClientErrorReport& entry : loaded) {
        // Stored entries pass the same rules as new ones, since the event id settled here is what
        // admit later compares with. The user needs no check for a change, because bound has
        // already set it to the owner.
        QueuedClientErrorReport canonical = ErrorReportAdmission::canonicalized(entry);
        changed = changed || canonical.report.eventID() != entry.report.eventID() ||
                  canonical.operationID != entry.operationID;
        if (ErrorReportAdmission::shouldQueue(canonical)) {
            kept.push_back(std::move(canonical));
        } else {
            changed = true;
        }
    }
    // New entries are added at the end, so the front holds the oldest: with a maximum of 3 and 5
    // entries, the first 2 go.
    if (kept.size() > maximumQueuedReports_) {
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(maximumQueuedReports_));
        changed = true;
    }
    queue_ = std::move(kept);
    if (changed) {
        persistQueue();
    }
}

void ProductionErrorReporter::loadOperationEventIDs()
{
    std::vector<UUID> ids;
    const DefaultsRead read = defaults_->read(operationEventIDsKey());
    // Must be set before the write at the end of this method; otherwise a failed read would
    // replace the stored list with an empty one.
    operationEventIDsUnread_ = read.failed;
    if (const auto* stored = read.value ? std::get_if<VantrelNetwork::Data>(&*read.value) : nullptr) {
        try {
            for (const std::string& text : telemetryStorageDecoder().decode<std::vector<std::string>>(*stored)) {
                const std::optional<UUID> id = AccountCoding::parseUUID(text);
                if (!id) {
                    ids.clear(); // one unreadable id makes the list unreadable: it counts as empty
                    break;
                }
                ids.push_back(*id);
            }
        } catch (const VantrelNetwork::DecodingError&) {
            ids.clear();
        }
    }
    // Bounded by the same maximum as the queue, which may be smaller now than when the list was
    // stored.
    operationEventIDs_ = ErrorReportAdmission::boundedOperationEventIDs(ids, maximumQueuedReports_);
    persistOperationEventIDs();
}

void ProductionErrorReporter::persistQueue()
{
    // After a failed load, the queue in memory lacks what is stored, and writing it would replace
    // entries that were not read.
    if (queueUnread_) {
        return;
    }
    try {
        defaults_->setData(queueKey_, telemetryStorageEncoder().encode(queue_));
    } catch (const std::exception&) {
        // Nothing is written; the queue in memory stays as it is.
    }
}

void ProductionErrorReporter::persistOperationEventIDs()
{
    if (operationEventIDsUnread_) {
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(operationEventIDs_.size());
    for (const UUID& id : operationEventIDs_) {
        texts.push_back(AccountCoding::uuidText(id));
    }
    // A failed write is ignored: the list in memory goes on catching repeats for as long as this
    // reporter exists.
    try {
        defaults_->setData(operationEventIDsKey(), telemetryStorageEncoder().encode(texts));
    } catch (const std::exception&) {
    }
}

// Taken before the authorization context is awaited, so that discardStaleOwnedReports can tell
// entries already waiting then from those that came in during the wait.
std::unordered_set<ErrorReporterQueueIdentity> ProductionErrorReporter::queueIdentities() const
{
    std::unordered_set<ErrorReporterQueueIdentity> identities;
    for (const QueuedClientErrorReport& entry : queue_) {
        identities.insert(entry.identity());
    }
    return identities;
}

// Removes entries of the context's user that belong to another session, but only those in the
// snapshot. With the context at "g2", a snapshot entry of "g1" goes, while one of "g3" that was
// queued during the await stays, as it may come from a newer session. Entries of other users and
// ownerless ones are not touched.
void ProductionErrorReporter::discardStaleOwnedReports(const ErrorReporterAuthorizationContext& context,
                                                       const std::unordered_set<ErrorReporterQueueIdentity>& identities)
{
    const std::size_t before = queue_.size();
    std::erase_if(queue_, [&](const QueuedClientErrorReport& entry) {
        return entry.ownerUserID == context.userID && entry.authSessionGeneration != context.authSessionGeneration &&
               identities.contains(entry.identity());
    });
    if (queue_.size() != before) {
        persistQueue();
    }
}

// Finds the entry by its values, because positions in the queue can shift while a send is awaited.
// If trimming has already removed it, nothing happens. The caller has to persist the queue
// afterwards.
void ProductionErrorReporter::removeQueuedReport(const UUID& eventID, const std::optional<UUID>& ownerUserID,
                                                 const std::optional<std::string>& authSessionGeneration)
{
    std::erase_if(queue_, [&](const QueuedClientErrorReport& entry) {
        return entry.ownerUserID == ownerUserID && entry.authSessionGeneration == authSessionGeneration &&
               entry.report.eventID() == eventID;
    });
}

// MARK: - Intake

void ProductionErrorReporter::submit(ClientErrorReport report)
{
    // Read during the call, before the task starts, so the report is tied to the session in which
    // it was handed over even if the user signs out before intake runs.
    std::optional<SessionTelemetryCorrelationContext> captured =
        correlationContextProvider_ ? correlationContextProvider_() : std::nullopt;
    // The correlation context decides the owner if there is one, then the snapshot provider; with
    // neither, the report is taken in as anonymous.
    std::optional<UUID> owner = captured ? std::optional<UUID>(captured->userID())
                                         : (ownerUserIDSnapshotProvider_ ? ownerUserIDSnapshotProvider_() : std::nullopt);
    startIntake(std::move(report), owner, std::move(captured));
}

void ProductionErrorReporter::submit(ClientErrorReport report, std::optional<UUID> ownerUserID)
{
    std::optional<SessionTelemetryCorrelationContext> captured =
        correlationContextProvider_ ? correlationContextProvider_() : std::nullopt;
    // The given owner is used even if the captured context names another user; in that case,
    // intake drops the report. With no owner given, the captured context plays no part.
    startIntake(std::move(report), ownerUserID, std::move(captured));
}

// The task holds a weak pointer, so a report whose intake has not begun does not keep the reporter
// alive and is lost with it. Everything the coroutine needs is passed as a parameter, because
// captures would be gone with the temporary closure.
void ProductionErrorReporter::startIntake(ClientErrorReport report, std::optional<UUID> ownerUserID,
                                          std::optional<SessionTelemetryCorrelationContext> captured)
{
    // The task runs on the pool and comes back there after the intake, so the last reference to
    // the reporter is never let go on the reporter's own executor.
    (void)startUtilityTask([](std::weak_ptr<ProductionErrorReporter> weak, ClientErrorReport report,
                              std::optional<UUID> owner, std::optional<SessionTelemetryCorrelationContext> captured) -> Task<void> {
        if (const std::shared_ptr<ProductionErrorReporter> reporter = weak.lock()) {
            co_await reporter->intake(std::move(report), owner, std::move(captured));
        }
    }(self(), std::move(report), ownerUserID, std::move(captured)));
}

// Returns after intake, and that includes the flush started by admit, so the caller may wait for
// network replies. If another flush is already running, it does not wait for that one.
Task<void> ProductionErrorReporter::report(ClientErrorReport report)
{
    std::optional<SessionTelemetryCorrelationContext> captured =
        correlationContextProvider_ ? correlationContextProvider_() : std::nullopt;
    // The identity provider is awaited only when no correlation context was captured.
    std::optional<UUID> owner = captured ? std::optional<UUID>(captured->userID()) : co_await sessionIdentityProvider_();
    co_await intake(std::move(report), owner, std::move(captured));
}

Task<void> ProductionErrorReporter::report(ClientErrorReport report, std::optional<UUID> ownerUserID)
{
    // The hop comes first here, so the correlation context is the one valid when the executor gets
    // to this report, not the one at the moment of the call.
    co_await Architecture::hopTo(executor_);
    std::optional<SessionTelemetryCorrelationContext> captured =
        correlationContextProvider_ ? correlationContextProvider_() : std::nullopt;
    co_await intake(std::move(report), ownerUserID, std::move(captured));
}

ClientErrorReport ProductionErrorReporter::completed(const ClientErrorReport& r, std::optional<UUID> userID,
                                                     std::optional<bool> anonymous, std::optional<UUID> appSessionID,
                                                     std::optional<std::int64_t> monotonicOffsetMilliseconds) const
{
    // A provider is asked only for a field the report lacks; empty text counts as present.
    return ClientErrorReport(r.eventID(), r.type(), r.code(), r.message(), r.details(), r.statusCode(), r.path(),
                             r.appVersion() ? r.appVersion() : providedText(appVersionProvider_),
                             r.platform() ? r.platform() : providedText(platformProvider_),
                             r.deviceLabel() ? r.deviceLabel() : providedText(deviceLabelProvider_), userID, anonymous,
                             appSessionID, monotonicOffsetMilliseconds, r.occurredAt());
}

Task<void> ProductionErrorReporter::intake(ClientErrorReport report, std::optional<UUID> ownerUserID,
                                           std::optional<SessionTelemetryCorrelationContext> captured)
{
    co_await Architecture::hopTo(executor_);
    // Read from the report as it came in, so that the id does not depend on what sanitizing does
    // to the details.
    const std::optional<UUID> operationID = operationIDInDetails(report);
    // Anonymous reports need no session: they skip the authorization lookup and keep the app
    // session and offset they brought along.
    if (!ownerUserID) {
        const ClientErrorReport complete =
            completed(report, std::nullopt, true, report.appSessionID(), report.monotonicOffsetMilliseconds());
        // Sanitizing may return other identity fields, so the ones settled here are set again. The
        // event id is taken as the sanitizer returns it.
        const ClientErrorReport clean = rebuilt(ClientErrorSanitizer::sanitize(complete), std::nullopt, true,
                                                complete.appSessionID(), complete.monotonicOffsetMilliseconds(),
                                                std::nullopt);
        co_await admit(QueuedClientErrorReport{std::nullopt, std::nullopt, clean, operationID});
        co_return;
    }

    // The snapshot has to precede the await below; see discardStaleOwnedReports.
    const std::unordered_set<ErrorReporterQueueIdentity> identities = queueIdentities();
    const std::optional<ErrorReporterAuthorizationContext> context = co_await currentAuthorizationContext();
    // A report for user A is dropped when nobody or user B is signed in by now, since it could not
    // be sent under A's session.
    if (!context || context->userID != *ownerUserID) {
        co_return;
    }
    std::optional<SessionTelemetryCorrelationContext> effective;
    if (captured) {
        // A captured context must still match the current session. If the user signed out and in
        // again meanwhile, the generation may differ, and the report is dropped although the user
        // is the same.
        if (!correlationContext(captured, *context)) {
            co_return;
        }
        effective = std::move(captured);
    } else {
        std::optional<SessionTelemetryCorrelationContext> current =
            correlationContextProvider_ ? correlationContextProvider_() : std::nullopt;
        // With nothing captured, a context that does not match costs the report its app session
        // and offset, not its place in the queue.
        if (correlationContext(current, *context)) {
            effective = std::move(current);
        }
    }
    std::optional<UUID> appSessionID;
    std::optional<std::int64_t> offset;
    // App session and offset are set together or not at all, as an offset has meaning only within
    // its session. A report without either takes both from the context, say session S2 and 500 ms.
    // A report that names S1 while the context has S2 goes on with neither.
    if (effective && (!report.appSessionID() || *report.appSessionID() == effective->appSessionID())) {
        appSessionID = report.appSessionID().value_or(effective->appSessionID());
        offset = report.monotonicOffsetMilliseconds().value_or(effective->monotonicOffsetMilliseconds());
    }
    discardStaleOwnedReports(*context, identities);
    const ClientErrorReport complete = completed(report, ownerUserID, std::nullopt, appSessionID, offset);
    const ClientErrorReport clean = rebuilt(ClientErrorSanitizer::sanitize(complete), ownerUserID, std::nullopt,
                                            complete.appSessionID(), complete.monotonicOffsetMilliseconds(), std::nullopt);
    co_await admit(QueuedClientErrorReport{ownerUserID, context->authSessionGeneration, clean, operationID});
}

Task<void> ProductionErrorReporter::admit(QueuedClientErrorReport entry)
{
    // Comes first because it can replace the event id, which the search for repeats below
    // compares.
    entry = ErrorReportAdmission::canonicalized(entry);
    if (!ErrorReportAdmission::shouldQueue(entry)) {
        co_return;
    }
    const VantrelNetwork::Date now = now_();
    ErrorReportAdmission::pruneRecentFingerprints(recentFingerprints_, now, dedupeWindow_);
    // A repeat keeps the time of the first report, so a steady stream of repeats does not stretch
    // the window. With 60 seconds, a report queued at 0 blocks an equal one at 30; at 61 the
    // record is pruned and the next one is queued. The record outlives the queue entry, so a
    // report that was already delivered blocks repeats too.
    if (!entry.operationID) {
        const auto [position, inserted] = recentFingerprints_.try_emplace(ErrorReportAdmission::fingerprint(entry), now);
        if (!inserted) {
            co_return;
        }
    } else {
        const UUID& eventID = entry.report.eventID();
        // A report of an operation is known if it was delivered, is being sent or is waiting. The
        // id being sent is checked on its own, because trimming can take that entry out of the
        // queue during the send.
        const bool known = std::find(operationEventIDs_.begin(), operationEventIDs_.end(), eventID) !=
                               operationEventIDs_.end() ||
                           inFlightEventID_ == eventID ||
                           std::any_of(queue_.begin(), queue_.end(), [&eventID](const QueuedClientErrorReport& queued) {
                               return queued.report.eventID() == eventID;
                           });
        if (known) {
            co_return;
        }
    }
    queue_.push_back(std::move(entry));
    // The oldest entries make room; as the maximum is at least 1, the new one stays.
    if (queue_.size() > maximumQueuedReports_) {
        queue_.erase(queue_.begin(), queue_.end() - static_cast<std::ptrdiff_t>(maximumQueuedReports_));
    }
    // Stored before sending, so the report is still there if the process ends during the send.
    persistQueue();
    co_await flushOnActor();
}

// A session with a blank generation counts as no session, which lets callers compare generations
// without checking for blanks.
Task<std::optional<ErrorReporterAuthorizationContext>> ProductionErrorReporter::currentAuthorizationContext()
{
    const std::optional<ErrorReporterSessionAuthorization> session = co_await sessionAuthorizationContextProvider_();
    if (!session) {
        co_return std::nullopt;
    }
    const std::optional<std::string> generation = normalizedAuthSessionGeneration(session->authSessionGeneration);
    if (!generation) {
        co_return std::nullopt;
    }
    co_return ErrorReporterAuthorizationContext{session->userID, *generation, session->credentialGeneration};
}

Task<std::vector<QueuedClientErrorReport>> ProductionErrorReporter::queuedReports()
{
    // The hop makes the copy a consistent snapshot; later changes to the queue do not show in it.
    co_await Architecture::hopTo(executor_);
    co_return queue_;
}

// MARK: - Delivery

Task<void> ProductionErrorReporter::flush()
{
    co_await Architecture::hopTo(executor_);
    co_await flushOnActor();
}

// Must be called on executor_. One flush runs at a time: a call during it leaves a request, which
// finishFlush follows up. After isFlushing_ is set, every co_return is preceded by finishFlush;
// without that the flag would stay set, and later calls would do nothing but leave requests.
Task<void> ProductionErrorReporter::flushOnActor()
{
    if (isFlushing_) {
        flushRequested_ = true;
        co_return;
    }
    // This flush takes the place of a waiting retry. The ladder keeps its position, so another
    // failure continues with the following delay instead of starting over.
    cancelScheduledRetry(false);
    if (queue_.empty()) {
        retryLadder_.reset();
        co_return;
    }
    isFlushing_ = true;
    const std::unordered_set<ErrorReporterQueueIdentity> identities = queueIdentities();
    const std::optional<ErrorReporterAuthorizationContext> context = co_await currentAuthorizationContext();
    if (!context) {
        retryLadder_.reset();
        finishFlush();
        co_return;
    }
    // The block holds for as long as the context equals the one that was refused; a different one
    // lifts it.
    if (blockedAuthorizationContext_ && *blockedAuthorizationContext_ != *context) {
        blockedAuthorizationContext_.reset();
    }
    // While blocked, nothing is sent, ownerless entries included. The queue is checked again
    // because it may have changed during the await.
    if (queue_.empty() || blockedAuthorizationContext_) {
        retryLadder_.reset();
        finishFlush();
        co_return;
    }
    const VantrelNetwork::JSONDecoder decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
    for (;;) {
        // Asked before each send, since the session can change while the previous one is awaited.
        // The remaining entries then stay queued for a later flush.
        const std::optional<ErrorReporterAuthorizationContext> current = co_await currentAuthorizationContext();
        if (!current || !current->hasSameAuthSession(*context)) {
            finishFlush();
            co_return;
        }
        discardStaleOwnedReports(*context, identities);
        // Takes the first entry that is ownerless or belongs to this very session. Entries of
        // other users are passed over and stay queued.
        const auto chosen = std::find_if(queue_.begin(), queue_.end(), [&context](const QueuedClientErrorReport& entry) {
            return !entry.ownerUserID ||
                   (*entry.ownerUserID == context->userID && entry.authSessionGeneration == context->authSessionGeneration);
        });
        if (chosen == queue_.end()) {
            // Nothing sendable is left, so the next failure begins again with the first delay.
            retryLadder_.reset();
            finishFlush();
            co_return;
        }
        // A copy, because the queue can change during the send and leave the iterator invalid.
        const QueuedClientErrorReport entry = *chosen;
        inFlightEventID_ = entry.report.eventID();
        std::exception_ptr failure;
        try {
            // Any 2xx reply is a delivery: the answer is never used, so its body is not decoded.
            (void)co_await client_->send<VantrelNetwork::Data>(ReportClientErrorRequest(entry.report, entry.ownerUserID),
                                                               decoder);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // Reports of an operation get the same derived event id when they recur, so
            // remembering it catches later repeats. Others are covered by their fingerprints. The
            // id is stored before the entry is removed, so a process ending in between leaves the
            // entry to be sent again rather than lost.
            if (entry.operationID) {
                operationEventIDs_.push_back(entry.report.eventID());
                operationEventIDs_ =
                    ErrorReportAdmission::boundedOperationEventIDs(operationEventIDs_, maximumQueuedReports_);
                persistOperationEventIDs();
            }
            removeQueuedReport(entry.report.eventID(), entry.ownerUserID, entry.authSessionGeneration);
            persistQueue();
            inFlightEventID_.reset();
            continue;
        }
        // A cancelled send says nothing about the report, so it stays queued; no retry is
        // scheduled and the ladder keeps its position.
        if (VantrelNetwork::representsCancellation(failure)) {
            inFlightEventID_.reset();
            finishFlush();
            co_return;
        }
        switch (TelemetryDelivery::disposition(TelemetryDelivery::statusCode(failure), true)) {
        case TelemetryDelivery::FailureDisposition::retry:
            // Has to come before finishFlush, which starts a follow-up flush only when no retry is
            // waiting; in the other order, a pending request would send again without the delay.
            // The entry keeps its place in the queue.
            scheduleRetry(context->userID);
            inFlightEventID_.reset();
            finishFlush();
            co_return;
        case TelemetryDelivery::FailureDisposition::discard:
            // The report is given up, but the loop goes on with the next one.
            removeQueuedReport(entry.report.eventID(), entry.ownerUserID, entry.authSessionGeneration);
            persistQueue();
            inFlightEventID_.reset();
            continue;
        case TelemetryDelivery::FailureDisposition::blockAuthorization:
            // The refused report is dropped, while the others stay queued until the context
            // changes. Any waiting retry is cancelled, as it could not send anything under the
            // block.
            removeQueuedReport(entry.report.eventID(), entry.ownerUserID, entry.authSessionGeneration);
            persistQueue();
            cancelScheduledRetry(true);
            blockedAuthorizationContext_ = context;
            inFlightEventID_.reset();
            finishFlush();
            co_return;
        }
    }
}

// Follows up a request left during the flush, unless the queue is empty or a retry is waiting that
// will flush anyway. The follow-up runs as its own task and holds the reporter weakly.
void ProductionErrorReporter::finishFlush()
{
    const bool requested = flushRequested_;
    isFlushing_ = false;
    flushRequested_ = false;
    if (requested && !queue_.empty() && !retryTask_.valid()) {
        (void)Architecture::spawn(
            [](std::weak_ptr<ProductionErrorReporter> weak) -> Task<void> {
                if (const std::shared_ptr<ProductionErrorReporter> reporter = weak.lock()) {
                    co_await reporter->flushAfterPendingRequest();
                }
            }(self()),
            &Architecture::globalExecutor());
    }
}

Task<void> ProductionErrorReporter::flushAfterPendingRequest()
{
    co_await Architecture::hopTo(executor_);
    // A retry may have been scheduled between the start of this task and the hop; its delay is
    // then respected.
    if (retryTask_.valid()) {
        co_return;
    }
    co_await flushOnActor();
}

// At most one retry waits at a time, and a call during the wait does not advance the ladder. The
// fresh id marks this wait, so that a late wake-up of a cancelled one can be recognized. The weak
// pointer keeps a long delay from holding the reporter alive.
void ProductionErrorReporter::scheduleRetry(std::optional<UUID> ownerUserID)
{
    if (retryTask_.valid()) {
        return;
    }
    const double delay = retryLadder_.advance();
    const UUID generation = randomUUID();
    retryGeneration_ = generation;
    retryTask_ = Architecture::spawn(
        [](std::weak_ptr<ProductionErrorReporter> weak, TelemetryDelivery::RetrySleeper sleeper, double delay,
           std::optional<UUID> owner, UUID generation) -> Task<void> {
            // The outcome is kept in a flag because co_await is not allowed inside a catch
            // handler.
            bool slept = true;
            try {
                co_await sleeper(delay);
            } catch (...) {
                slept = false;
            }
            const std::shared_ptr<ProductionErrorReporter> reporter = weak.lock();
            if (!reporter) {
                co_return;
            }
            if (slept) {
                co_await reporter->retryDelayElapsed(owner, generation);
            } else {
                // Without this, the finished task would still count as a waiting retry and keep
                // new ones from being scheduled.
                co_await reporter->clearScheduledRetry(generation);
            }
        }(self(), retrySleeper_, delay, ownerUserID, generation),
        &Architecture::globalExecutor());
}

// Clearing the id matters as much as cancelling: if the sleeper ends normally in spite of it,
// retryDelayElapsed finds no matching id and does nothing.
void ProductionErrorReporter::cancelScheduledRetry(bool resetAttempt)
{
    if (retryTask_.valid()) {
        retryTask_.cancel();
    }
    retryTask_ = {};
    retryGeneration_.reset();
    if (resetAttempt) {
        retryLadder_.reset();
    }
}

Task<void> ProductionErrorReporter::clearScheduledRetry(UUID generation)
{
    co_await Architecture::hopTo(executor_);
    // A wait that was replaced in the meantime must not clear its successor.
    if (retryGeneration_ == generation) {
        retryTask_ = {};
        retryGeneration_.reset();
    }
}

Task<void> ProductionErrorReporter::retryDelayElapsed(std::optional<UUID> ownerUserID, UUID generation)
{
    co_await Architecture::hopTo(executor_);
    if (retryGeneration_ != generation) {
        co_return;
    }
    // Released before flushing, because flushOnActor cancels a waiting retry, which would
    // otherwise be the very task that is running it.
    retryTask_ = {};
    retryGeneration_.reset();
    const std::optional<UUID> signedIn = co_await sessionIdentityProvider_();
    // The ladder belongs to the user whose send failed; if somebody else or nobody is signed in
    // now, the delays start over. The flush is tried either way.
    if (!signedIn || signedIn != ownerUserID) {
        retryLadder_.reset();
    }
    co_await flushOnActor();
}

} // namespace Vantrel
