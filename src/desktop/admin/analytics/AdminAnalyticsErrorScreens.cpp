/*
 * Feeds two QML pages about recorded errors: a summary with its recent list, and a single report.
 * Free functions turn optional model values into maps, rows and records, while the two adapters
 * send clicks to the navigation callback and the load-more request to the model. The report
 * adapter also builds its own lifecycle binding, which holds the model weakly and drops the load
 * event once the detail is there, so pages sharing one model don't fetch it again.
 */
#include "AdminAnalyticsErrorScreens.h"

#include "AdminAnalyticsPageRules.h"

#include "client/text/LocalizedText.h"
#include "desktop/bridge/QtValues.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

namespace {

QString errorScreenText(const char* key) { return analyticsText(LocalizedText::resolved(key)); }

// Only a missing message becomes the fixed text; an empty one is passed on unchanged.
QString errorScreenMessage(const std::optional<std::string>& message)
{
    return message ? analyticsText(*message) : errorScreenText("Unknown error");
}

// Keeps an absent date absent, so that errorScreenRow leaves its row out and the subtitle rule is
// told there is none.
std::optional<std::string> errorScreenDate(const std::optional<Architecture::Date>& date)
{
    return date ? std::optional<std::string>(AdminAnalyticsPageRules::dateTime(*date)) : std::nullopt;
}

QVariantList errorScreenBars(const std::vector<AdminErrorBucket>& buckets)
{
    QVariantList entries;
    for (const AdminErrorBucket& bucket : buckets) {
        // Counts reach QML as doubles, which hold whole numbers exactly up to 2^53.
        entries.append(QVariantMap{{QStringLiteral("label"), analyticsText(bucket.key)},
                                   {QStringLiteral("value"), static_cast<double>(bucket.count)}});
    }
    return entries;
}

// Appends a row only for a present value, so the page needs no check for gaps; an empty string
// counts as present. The key stays the same in every language, while the label is looked up for
// the locale.
void errorScreenRow(QVariantList& rows, const char* key, const char* label, const std::optional<std::string>& value)
{
    if (value) {
        rows.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                                {QStringLiteral("label"), errorScreenText(label)},
                                {QStringLiteral("value"), analyticsText(*value)}});
    }
}

} // namespace

QVariantMap issuesSummaryParts(const std::optional<AdminErrorSummary>& summary)
{
    if (!summary) {
        return {};
    }
    QVariantList types;
    for (const AdminErrorBucket& bucket : summary->byType) {
        // The bucket's key serves as both row key and title and isn't looked up as a text: a
        // bucket "timeout" with count 3 is titled "timeout".
        types.append(QVariantMap{{QStringLiteral("key"), analyticsText(bucket.key)},
                                 {QStringLiteral("title"), analyticsText(bucket.key)},
                                 {QStringLiteral("value"), analyticsText(AdminAnalyticsPageRules::count(bucket.count))}});
    }
    return {{QStringLiteral("total"), analyticsText(AdminAnalyticsPageRules::count(summary->total))},
            {QStringLiteral("types"), types},
            {QStringLiteral("typeBars"), errorScreenBars(summary->byType)},
            {QStringLiteral("codeBars"), errorScreenBars(summary->byCode)},
            {QStringLiteral("statusBars"), errorScreenBars(summary->byStatusCode)}};
}

QVariant issuesSummaryRecord(const std::optional<AdminErrorSummary>& summary)
{
    // Without a summary this is an invalid QVariant, which QML sees as undefined.
    return summary ? analyticsRecord(*summary) : QVariant();
}

bool issuesHasSummary(const std::optional<AdminErrorSummary>& summary) { return summary.has_value(); }

int issuesRecentCount(const std::vector<AdminErrorEvent>& events) { return static_cast<int>(events.size()); }

std::vector<ListRole<AdminErrorEvent>> issuesRecentRoles()
{
    return {
        {"title", [](const AdminErrorEvent& event) -> QVariant { return errorScreenMessage(event.errorMessage); }},
        {"subtitle", [](const AdminErrorEvent& event) -> QVariant {
             // The report page calls the same subtitle rule with the error type and no device, so
             // a change to that rule shows on both pages.
             return analyticsText(AdminAnalyticsPageRules::errorSubtitle(event.platform, event.deviceLabel,
                                                                         errorScreenDate(event.occurredAt)));
         }},
    };
}

AdminAnalyticsIssuesScreen::AdminAnalyticsIssuesScreen(std::shared_ptr<AdminAnalyticsErrorsViewModel> model,
                                                       ModelOwnership ownership, Navigate onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate))
{
}

void AdminAnalyticsIssuesScreen::loadMore()
{
    // The last loaded row's id tells the model how far the list has been reached; an empty list
    // has no such row and sends nothing.
    if (const auto* model = this->model(); model && !model->recent.items->empty()) {
        send(AdminAnalyticsErrorsAction::loadNextPageIfNeeded(model->recent.items->back().id));
    }
}

void AdminAnalyticsIssuesScreen::openError(const QString& itemId)
{
    if (const auto id = detail::uuidFrom(itemId); id && onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsErrorDetail(*id));
    }
}

bool errorReportHasDetail(const ErrorReportDetail& detail) { return detail.has_value(); }

QVariantMap errorReportParts(const ErrorReportDetail& detail)
{
    if (!detail) {
        return {};
    }
    const AdminErrorEvent& event = detail->value.error;
    // Formatted once for both the "Occurred" row and the subtitle, so the two can't differ.
    const std::optional<std::string> occurred = errorScreenDate(event.occurredAt);
    // The type row is there even without a value, while the other rows are left out. An event with
    // status 500 but no type, code or time gives two rows: "Unknown type" and the status.
    QVariantList report{QVariantMap{{QStringLiteral("key"), QStringLiteral("type")},
                                    {QStringLiteral("label"), errorScreenText("Type")},
                                    {QStringLiteral("value"), event.errorType ? analyticsText(*event.errorType)
                                                                              : errorScreenText("Unknown type")}}};
    errorScreenRow(report, "code", "Code", event.errorCode);
    errorScreenRow(report, "status", "Status",
                   event.statusCode ? std::optional<std::string>(AdminAnalyticsPageRules::count(*event.statusCode))
                                    : std::nullopt);
    errorScreenRow(report, "occurred", "Occurred", occurred);
    QVariantList app;
    errorScreenRow(app, "platform", "Platform", event.platform);
    errorScreenRow(app, "device", "Device", event.deviceLabel);
    errorScreenRow(app, "appVersion", "App Version", event.appVersion);
    // Absent values take two forms here: a missing path is an invalid QVariant, undefined in QML,
    // but a missing person is an empty string. Bindings must test each in its own way.
    return {{QStringLiteral("title"), errorScreenMessage(event.errorMessage)},
            {QStringLiteral("subtitle"),
             analyticsText(AdminAnalyticsPageRules::errorSubtitle(event.errorType, std::nullopt, occurred))},
            {QStringLiteral("report"), report},
            {QStringLiteral("path"), event.path ? QVariant(analyticsText(*event.path)) : QVariant()},
            {QStringLiteral("app"), app},
            {QStringLiteral("eventId"), toQt(event.id)},
            {QStringLiteral("personId"), event.userID ? toQt(*event.userID) : QString()},
            {QStringLiteral("personName"),
             analyticsText(AdminAnalyticsPageRules::viewerName(event.userDisplayName, event.userEmail))}};
}

QVariantMap errorReportRecords(const ErrorReportDetail& detail)
{
    if (!detail) {
        return {};
    }
    // The payload is present whenever there is a detail, but metadata and context get a key only
    // when the report has them, so the page must test for them.
    QVariantMap records{{QStringLiteral("payload"), analyticsRecord(detail->value.error)}};
    if (detail->value.metadata) {
        records.insert(QStringLiteral("metadata"), analyticsRecord(*detail->value.metadata));
    }
    if (detail->value.context) {
        records.insert(QStringLiteral("context"), analyticsRecord(*detail->value.context));
    }
    return records;
}

AdminAnalyticsErrorReportScreen::AdminAnalyticsErrorReportScreen(std::shared_ptr<AdminAnalyticsErrorDetailViewModel> model,
                                                                 ModelOwnership ownership, bool diagnosticsOnly,
                                                                 Navigate onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), diagnosticsOnly_(diagnosticsOnly),
      onNavigate_(std::move(onNavigate))
{
}

void AdminAnalyticsErrorReportScreen::openPerson()
{
    const auto* model = this->model();
    // The loaded detail must be tested before value() unwraps it below; the second "value" in that
    // chain is the payload inside. An event without a user opens nothing.
    if (model && *model->detail && onNavigate_) {
        if (const auto& userID = model->detail->value().value.error.userID) {
            onNavigate_(AdminNavigationRoute::analyticsUserDetail(*userID));
        }
    }
}

void AdminAnalyticsErrorReportScreen::openDiagnostics()
{
    // The report this page shows, so both pages share its model.
    if (const auto* model = this->model(); model && onNavigate_) {
        // The id comes from the model, not from the detail, so this works before the report has
        // loaded.
        onNavigate_(AdminNavigationRoute::analyticsErrorDiagnostics(model->errorID()));
    }
}

// Builds the closures through which load, appear and disappear reach the model. They hold it
// weakly, so the binding doesn't keep it alive, and an event that comes after its end does
// nothing.
Architecture::ViewLifecycleBinding AdminAnalyticsErrorReportScreen::makeLifecycleBinding()
{
    std::weak_ptr<AdminAnalyticsErrorDetailViewModel> weak = weakModel();
    // Hides the adapter's own send within this function. It only makes a closure for one event;
    // nothing runs until the binding calls it.
    auto send = [weak](Architecture::LifecycleEvent event) -> Architecture::ViewLifecycleBinding::Closure {
        return [weak, event] { return reportLifecycle(weak, event); };
    };
    return Architecture::ViewLifecycleBinding(
        send(Architecture::LifecycleEvent::load), send(Architecture::LifecycleEvent::appear),
        send(Architecture::LifecycleEvent::disappear),
        [weak](std::shared_ptr<Architecture::ViewModelActionObserving> observer) {
            if (auto model = weak.lock()) {
                model->bindActionObserver(std::move(observer));
            }
        });
}

// Takes its arguments by value, so the coroutine's frame owns them and the task can outlive the
// closure that started it. It uses nothing of the adapter, which may be gone by then.
Architecture::Task<void> AdminAnalyticsErrorReportScreen::reportLifecycle(
    std::weak_ptr<AdminAnalyticsErrorDetailViewModel> weak, Architecture::LifecycleEvent event)
{
    // The locked pointer lives in the coroutine's frame and keeps the model alive across the
    // co_await below.
    auto model = weak.lock();
    // Only load is dropped when the detail is there. If a second page opens on a model that has
    // its report, load ends here, but appear and disappear still go through. While the detail is
    // absent, each load is passed on.
    if (!model || (event == Architecture::LifecycleEvent::load && *model->detail)) {
        co_return;
    }
    co_await model->processActionInCurrentPipeline(Architecture::lifecycleAction<AdminAnalyticsErrorDetailAction>(event),
                                                   Architecture::TelemetryActionOrigin::submitted);
}

} // namespace Vantrel::Desktop
