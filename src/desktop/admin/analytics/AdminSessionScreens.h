#pragma once

// The adapters of the console's session pages: the session history and one sign-in session
// over the models the console's store keeps, and the display values of a kept app run or
// timeline event for the two pages that have no model.

#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionsViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

namespace Vantrel::Desktop {

/// An error text as QML reads it: the text, or null for none (an empty text is still an error).
QVariant sessionErrorValue(const std::optional<std::string>& text);

inline const auto& sessionHistoryItems(const AdminAnalyticsUserSessionsViewModel& m) { return m.list.items; }
inline const auto& sessionHistoryMetadata(const AdminAnalyticsUserSessionsViewModel& m) { return m.list.metadata; }
inline const auto& sessionHistoryLoading(const AdminAnalyticsUserSessionsViewModel& m) { return m.list.isLoading; }
inline const auto& sessionHistoryLoadingMore(const AdminAnalyticsUserSessionsViewModel& m) { return m.list.isLoadingMore; }
inline const auto& sessionHistoryError(const AdminAnalyticsUserSessionsViewModel& m) { return m.list.errorMessage; }

/// A session row: "title" (display name, else e-mail), "subtitle" (device, start, duration),
/// "symbol" (the device's) and "badge" ("Open" / "Ended").
std::vector<ListRole<AdminUserSessionActivity>> sessionHistoryRoles();

/// The session history page's adapter (every person's sessions, or one person's).
class AdminSessionsScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsUserSessionsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_NESTED_LIST(sessions, AdminUserSessionActivity, &sessionHistoryItems, sessionHistoryRoles())
    VANTREL_NESTED_FIELD(QVariant, metadata, &sessionHistoryMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(bool, isLoading, &sessionHistoryLoading, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &sessionHistoryLoadingMore, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &sessionHistoryError, &sessionErrorValue)
    VANTREL_NESTED_FIELD(QString, scopeTitle, &sessionHistoryItems,
                          [this](const std::vector<AdminUserSessionActivity>& items) { return scopeTitleOf(items); })
    VANTREL_ACTION(refresh, AdminAnalyticsUserSessionsAction::refresh())
    VANTREL_ACTION(retry, AdminAnalyticsUserSessionsAction::retryFailedRequest())

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminSessionsScreen(std::shared_ptr<AdminAnalyticsUserSessionsViewModel> model, ModelOwnership ownership,
                        Navigate onNavigate, QObject* parent = nullptr);

    /// Asks for the page after the last listed session (nothing for an empty list).
    Q_INVOKABLE void loadMore();
    /// Opens the session `itemId` (its id's text).
    Q_INVOKABLE void openSession(const QString& itemId);

private:
    QString scopeTitleOf(const std::vector<AdminUserSessionActivity>& items) const;

    Navigate onNavigate_;
};

inline const auto& sessionTimelineItems(const AdminAnalyticsUserSessionDetailViewModel& m) { return m.timeline.items; }
inline const auto& sessionTimelineLoading(const AdminAnalyticsUserSessionDetailViewModel& m) { return m.timeline.isLoading; }
inline const auto& sessionTimelineLoadingMore(const AdminAnalyticsUserSessionDetailViewModel& m)
{
    return m.timeline.isLoadingMore;
}
inline const auto& sessionTimelineError(const AdminAnalyticsUserSessionDetailViewModel& m)
{
    return m.timeline.errorMessage;
}
inline const auto& sessionTimelineMetadata(const AdminAnalyticsUserSessionDetailViewModel& m)
{
    return m.timeline.metadata;
}

/// The session's facts, null before the first answer: "name", "rows" (maps of "label" and
/// "value") and "sessionId" (upper-case).
QVariant sessionDetailValue(const std::optional<AdminUserSessionActivity>& session);
/// The activity summary, null without one: "metrics" (maps of "key", "title", "value"), "bars"
/// (lifecycle, screen, action and error counts as "label" / "value" chart entries) and "times"
/// (the first and last event, when known).
QVariant sessionSummaryValue(const std::optional<AdminUserSessionSummary>& summary);
/// An app run's row: "title" and "subtitle".
std::vector<ListRole<AdminClientAppSessionSummary>> sessionRunRoles();

/// One row of the timeline as the page lists it: a day heading ("day:<start>") or an event
/// (keyed by its id), with its texts.
struct SessionTimelineRow {
    std::string id;
    bool heading = false;
    std::string title;
    std::string subtitle;
    bool operator==(const SessionTimelineRow&) const = default;
};
/// An event's row texts with what they were made from, so a row is formatted again only when
/// one of those changes.
struct SessionTimelineTexts {
    std::string name;
    std::string kind;
    std::optional<std::string> screen;
    std::optional<std::string> target;
    std::optional<AdminUserSessionTimelineTargetDisplay> targetDisplay;
    VantrelNetwork::Date occurredAt;
    std::string title;
    std::string subtitle;
};
using SessionTimelineTextCache = std::unordered_map<boost::uuids::uuid, SessionTimelineTexts, boost::hash<boost::uuids::uuid>>;

/// The timeline in day sections, latest day first, each heading followed by its events. With a
/// cache, the texts of events already formatted are taken from it, and afterwards it holds the
/// listed events only.
std::vector<SessionTimelineRow> sessionTimelineRows(const std::vector<AdminUserSessionTimelineEvent>& events,
                                                    SessionTimelineTextCache* cache = nullptr);

/// The session detail page's adapter.
class AdminSessionDetailScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsUserSessionDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_PROJECTED_FIELD(QVariant, session, session, &sessionDetailValue)
    VANTREL_PROJECTED_FIELD(QVariant, summary, summary, &sessionSummaryValue)
    VANTREL_LIST(runs, appSessions, &AdminClientAppSessionSummary::id, sessionRunRoles())
    VANTREL_NESTED_FIELD(bool, isLoading, &sessionTimelineLoading, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &sessionTimelineLoadingMore, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &sessionTimelineError, &sessionErrorValue)
    VANTREL_NESTED_FIELD(int, eventCount, &sessionTimelineItems,
                          [](const std::vector<AdminUserSessionTimelineEvent>& items) {
                              return static_cast<int>(items.size());
                          })
    VANTREL_NESTED_FIELD(QVariant, timelineMetadata, &sessionTimelineMetadata, &analyticsMetadata)
    /// The timeline's rows (day headings and events): "heading", "title", "subtitle".
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* timeline READ timeline CONSTANT FINAL)
    /// "Load more": a page has arrived, more exist, none loads and no error shows.
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY canLoadMoreChanged FINAL)
    VANTREL_ACTION(refresh, AdminAnalyticsUserSessionDetailAction::refresh())
    VANTREL_ACTION(retry, AdminAnalyticsUserSessionDetailAction::retryFailedPage())
    VANTREL_ACTION(loadMore, AdminAnalyticsUserSessionDetailAction::loadNextPage())

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;
    using SelectRun = std::function<void(const AdminClientAppSessionSummary&)>;
    using SelectEvent = std::function<void(const AdminUserSessionTimelineEvent&)>;

    AdminSessionDetailScreen(std::shared_ptr<AdminAnalyticsUserSessionDetailViewModel> model,
                             ModelOwnership ownership, Navigate onNavigate, SelectRun onSelectRun,
                             SelectEvent onSelectEvent, QObject* parent = nullptr);

    IdListModelBase* timeline() noexcept { return &timeline_; }
    bool canLoadMore() const;
    Q_SIGNAL void canLoadMoreChanged();

    /// The session's person, and the session's playback reports.
    Q_INVOKABLE void openPerson();
    Q_INVOKABLE void openPlaybacks();
    /// Hands the listed run or event `itemId` to the console (nothing for an id not listed).
    Q_INVOKABLE void openRun(const QString& itemId);
    Q_INVOKABLE void openEvent(const QString& itemId);

private:
    void showTimeline(const std::vector<AdminUserSessionTimelineEvent>& events);

    Navigate onNavigate_;
    SelectRun onSelectRun_;
    SelectEvent onSelectEvent_;
    IdListModel<SessionTimelineRow> timeline_;
    SessionTimelineTextCache timelineTexts_;
    Architecture::Subscription timelineSubscription_;
};

/// The app run page's values: the kept run's rows, its closure rows and its record, and the
/// link to the playbacks reported during it.
class AdminSessionRunValues : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the kept run by the console's pages.")
    /// Maps of "label" and "value".
    Q_PROPERTY(QVariantList rows READ rows CONSTANT FINAL)
    Q_PROPERTY(QVariantList closureRows READ closureRows CONSTANT FINAL)
    /// The whole run as JSON text.
    Q_PROPERTY(QVariant record READ record CONSTANT FINAL)

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminSessionRunValues(const AdminClientAppSessionSummary& run, Navigate onNavigate, QObject* parent = nullptr);

    const QVariantList& rows() const noexcept { return rows_; }
    const QVariantList& closureRows() const noexcept { return closureRows_; }
    const QVariant& record() const noexcept { return record_; }

    /// The playback history of this run.
    Q_INVOKABLE void openPlaybacks();

private:
    boost::uuids::uuid runID_;
    Navigate onNavigate_;
    QVariantList rows_;
    QVariantList closureRows_;
    QVariant record_;
};

/// The event page's values: the kept event's title, target, context rows, telemetry and record,
/// and the link to its error report.
class AdminSessionEventValues : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the kept event by the console's pages.")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    /// The readable target; empty for none.
    Q_PROPERTY(QString target READ target CONSTANT FINAL)
    Q_PROPERTY(QVariantList rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool hasErrorReport READ hasErrorReport CONSTANT FINAL)
    /// `adminSessionTelemetry` of the event's statistics.
    Q_PROPERTY(QVariantMap telemetry READ telemetry CONSTANT FINAL)
    Q_PROPERTY(QVariant record READ record CONSTANT FINAL)

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminSessionEventValues(const AdminUserSessionTimelineEvent& event, Navigate onNavigate, QObject* parent = nullptr);

    const QString& title() const noexcept { return title_; }
    const QString& target() const noexcept { return target_; }
    const QVariantList& rows() const noexcept { return rows_; }
    bool hasErrorReport() const noexcept { return errorID_.has_value(); }
    const QVariantMap& telemetry() const noexcept { return telemetry_; }
    const QVariant& record() const noexcept { return record_; }

    /// The error report the event belongs to (nothing without one).
    Q_INVOKABLE void openErrorReport();

private:
    std::optional<boost::uuids::uuid> errorID_;
    Navigate onNavigate_;
    QString title_;
    QString target_;
    QVariantList rows_;
    QVariantMap telemetry_;
    QVariant record_;
};

} // namespace Vantrel::Desktop
