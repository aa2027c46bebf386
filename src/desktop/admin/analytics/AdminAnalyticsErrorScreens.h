#pragma once

#include "client/presentation/admin/analytics/AdminAnalyticsErrorDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsErrorsViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

inline const auto& issuesRecent(const AdminAnalyticsErrorsViewModel& m) { return m.recent.items; }
inline const auto& issuesRecentLoading(const AdminAnalyticsErrorsViewModel& m) { return m.recent.isLoading; }
inline const auto& issuesRecentLoadingMore(const AdminAnalyticsErrorsViewModel& m) { return m.recent.isLoadingMore; }
inline const auto& issuesRecentError(const AdminAnalyticsErrorsViewModel& m) { return m.recent.errorMessage; }
inline const auto& issuesRecentMetadata(const AdminAnalyticsErrorsViewModel& m) { return m.recent.metadata; }

/// The summary card's parts, each empty without a summary: "total" (the grouped count),
/// "types" (metric tiles: the bucket's key as received for key and title, the grouped count),
/// and "typeBars", "codeBars", "statusBars" (bar chart entries: "label" the key as received,
/// "value" the count), all in the server's order and by position.
QVariantMap issuesSummaryParts(const std::optional<AdminErrorSummary>& summary);
QVariant issuesSummaryRecord(const std::optional<AdminErrorSummary>& summary);
bool issuesHasSummary(const std::optional<AdminErrorSummary>& summary);
int issuesRecentCount(const std::vector<AdminErrorEvent>& events);
/// A recent error row: "title" (the message as received; "Unknown error" without one) and
/// "subtitle" (platform, device and time, present ones joined by " · ").
std::vector<ListRole<AdminErrorEvent>> issuesRecentRoles();

/// The Issues page's adapter, over the model the console's store keeps for it.
class AdminAnalyticsIssuesScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsErrorsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_FIELD(bool, isLoadingSummary, isLoadingSummary)
    VANTREL_PROJECTED_FIELD(QVariant, summaryError, summaryErrorMessage, &analyticsErrorText)
    VANTREL_PROJECTED_FIELD(bool, hasSummary, summary, &issuesHasSummary)
    VANTREL_PROJECTED_FIELD(QVariantMap, summaryParts, summary, &issuesSummaryParts)
    VANTREL_PROJECTED_FIELD(QVariant, summaryRecord, summary, &issuesSummaryRecord)
    VANTREL_NESTED_FIELD(bool, isLoadingRecent, &issuesRecentLoading, &analyticsFlag)
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &issuesRecentLoadingMore, &analyticsFlag)
    VANTREL_NESTED_FIELD(QVariant, recentError, &issuesRecentError, &analyticsErrorText)
    VANTREL_NESTED_FIELD(QVariant, metadata, &issuesRecentMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(int, recentCount, &issuesRecent, &issuesRecentCount)
    VANTREL_NESTED_LIST(recent, AdminErrorEvent, &issuesRecent, issuesRecentRoles())
    VANTREL_ACTION(load, AdminAnalyticsErrorsAction::load())
    VANTREL_ACTION(refresh, AdminAnalyticsErrorsAction::refresh())
    VANTREL_ACTION(refreshSummary, AdminAnalyticsErrorsAction::refreshSummary())
    VANTREL_ACTION(retryRecent, AdminAnalyticsErrorsAction::retryRecent())

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminAnalyticsIssuesScreen(std::shared_ptr<AdminAnalyticsErrorsViewModel> model, ModelOwnership ownership,
                               Navigate onNavigate, QObject* parent = nullptr);

    /// Asks for the page after the last report listed (nothing without reports).
    Q_INVOKABLE void loadMore();
    /// The report page of the error `itemId`.
    Q_INVOKABLE void openError(const QString& itemId);

private:
    Navigate onNavigate_;
};

inline const auto& errorReportDetail(const AdminAnalyticsErrorDetailViewModel& m) { return m.detail; }
using ErrorReportDetail = std::optional<AdminAnalyticsModelSupport::EveryAssignment<AdminErrorDetail>>;
bool errorReportHasDetail(const ErrorReportDetail& detail);
/// The report's texts, empty without a detail: "title" (the message, "Unknown error" without
/// one), "subtitle" (type and time), "report" and "app" (rows: maps of "key", "label", "value"),
/// "eventId", "personId" (empty for an anonymous report) and "personName" (display name, else
/// e-mail, else "Person").
QVariantMap errorReportParts(const ErrorReportDetail& detail);
/// The three records ("metadata" and "context" only when the report has them, "payload" the
/// whole event) as the technical-details viewer reads them.
QVariantMap errorReportRecords(const ErrorReportDetail& detail);

/// The error report's adapter for both of its pages: the full report and the diagnostics
/// (`diagnosticsOnly`), over the one model the console's store keeps for the report.
class AdminAnalyticsErrorReportScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsErrorDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    Q_PROPERTY(bool diagnosticsOnly READ diagnosticsOnly CONSTANT FINAL)
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, &analyticsErrorText)
    VANTREL_NESTED_FIELD(bool, hasDetail, &errorReportDetail, &errorReportHasDetail)
    VANTREL_NESTED_FIELD(QVariantMap, parts, &errorReportDetail, &errorReportParts)
    VANTREL_NESTED_FIELD(QVariantMap, records, &errorReportDetail, &errorReportRecords)
    VANTREL_ACTION(load, AdminAnalyticsErrorDetailAction::load())

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminAnalyticsErrorReportScreen(std::shared_ptr<AdminAnalyticsErrorDetailViewModel> model, ModelOwnership ownership,
                                    bool diagnosticsOnly, Navigate onNavigate, QObject* parent = nullptr);

    bool diagnosticsOnly() const noexcept { return diagnosticsOnly_; }

    /// The person page of the report's sender (nothing for an anonymous report).
    Q_INVOKABLE void openPerson();
    /// The diagnostics page of this report.
    Q_INVOKABLE void openDiagnostics();

protected:
    /// A page's first appearance loads only while the model holds no detail: the diagnostics
    /// page opened from the report shows the detail already fetched. Retry, and the window's
    /// refresh, fetch again.
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override;

private:
    static Architecture::Task<void> reportLifecycle(std::weak_ptr<AdminAnalyticsErrorDetailViewModel> weak,
                                                    Architecture::LifecycleEvent event);

    bool diagnosticsOnly_;
    Navigate onNavigate_;
};

} // namespace Vantrel::Desktop
