/*
 * Connects the session view models and records to the Qt pages. On the way out, records get their
 * texts from AdminSessionPageRules and become variants, maps and list roles. On the way back, a
 * page hands over an id as text, the screen parses it and calls a callback it was given at
 * construction, doing nothing when the id is malformed, the callback is missing or the screen is
 * retired. The detail screen follows its model's timeline and keeps finished texts between
 * updates, while the objects for a single run or event work out their values once, at
 * construction.
 */
#include "AdminSessionScreens.h"

#include "AdminSessionPageRules.h"
#include "AdminSessionTelemetry.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"
#include "desktop/bridge/QtValues.h"

#include <QtCore/QVariantMap>

#include <algorithm>

namespace Vantrel::Desktop {

namespace SessionRules = AdminSessionPageRules;

namespace {

QString sessionScreenText(const std::string& text) { return QString::fromStdString(text); }

// The keys "label" and "value" are what the pages read the rows by, so they have to change on both
// sides together.
QVariantList sessionScreenRows(const std::vector<SessionRules::LabeledValue>& rows)
{
    QVariantList list;
    for (const SessionRules::LabeledValue& row : rows) {
        list.append(QVariantMap{{QStringLiteral("label"), sessionScreenText(row.label)},
                                {QStringLiteral("value"), sessionScreenText(row.value)}});
    }
    return list;
}

/// The id a page hands back: its canonical text, in any letter case.
std::optional<boost::uuids::uuid> sessionScreenID(const QString& itemId)
{
    return AccountCoding::parseUUID(itemId.toStdString());
}

// A record that yields no text becomes an invalid QVariant, which QML sees as undefined, so a page
// can tell it from an empty text.
template <class Record>
QVariant sessionScreenRecord(const Record& record)
{
    const std::optional<std::string> text = AdminDiagnosticsFormat::formatted(record);
    return text ? QVariant(sessionScreenText(*text)) : QVariant();
}

} // namespace

// Keeps "no error" apart from an error with an empty text: the first is an invalid QVariant, the
// second a valid empty string.
QVariant sessionErrorValue(const std::optional<std::string>& text)
{
    return text ? QVariant(sessionScreenText(*text)) : QVariant();
}

// The lambdas capture nothing and work from the record alone. They pass no locale or time zone, so
// the defaults of the rules apply.
std::vector<ListRole<AdminUserSessionActivity>> sessionHistoryRoles()
{
    return {
        {"title", [](const AdminUserSessionActivity& s) -> QVariant { return sessionScreenText(SessionRules::personName(s)); }},
        {"subtitle",
         [](const AdminUserSessionActivity& s) -> QVariant { return sessionScreenText(SessionRules::sessionSubtitle(s)); }},
        {"symbol",
         [](const AdminUserSessionActivity& s) -> QVariant { return sessionScreenText(SessionRules::deviceSymbol(s.deviceLabel)); }},
        {"badge",
         [](const AdminUserSessionActivity& s) -> QVariant { return sessionScreenText(SessionRules::sessionStatus(s.isActive)); }},
    };
}

AdminSessionsScreen::AdminSessionsScreen(std::shared_ptr<AdminAnalyticsUserSessionsViewModel> model,
                                         ModelOwnership ownership, Navigate onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate))
{
}

// Without a model there is no person to name, and the title reads "All people".
QString AdminSessionsScreen::scopeTitleOf(const std::vector<AdminUserSessionActivity>& items) const
{
    return sessionScreenText(SessionRules::scopeTitle(model() ? model()->userID() : std::nullopt, items));
}

void AdminSessionsScreen::loadMore()
{
    // An empty list has no last item, and calling back() on it would be undefined, so the check
    // has to come before the action is built.
    if (!model() || model()->list.items->empty()) {
        return;
    }
    send(AdminAnalyticsUserSessionsAction::loadNextPageIfNeeded(model()->list.items->back().id));
}

void AdminSessionsScreen::openSession(const QString& itemId)
{
    const std::optional<boost::uuids::uuid> id = sessionScreenID(itemId);
    // The id is not looked up in the list, because the route needs nothing but the id; openRun and
    // openEvent, which hand over whole records, do search.
    if (id && onNavigate_ && !isRetired()) {
        onNavigate_(AdminNavigationRoute::analyticsUserSessionDetail(*id));
    }
}

QVariant sessionDetailValue(const std::optional<AdminUserSessionActivity>& session)
{
    if (!session) {
        return {};
    }
    return QVariantMap{
        {QStringLiteral("name"), sessionScreenText(SessionRules::personName(*session))},
        {QStringLiteral("rows"), sessionScreenRows(SessionRules::sessionRows(*session))},
        {QStringLiteral("sessionId"), sessionScreenText(AccountCoding::uuidText(session->id))},
    };
}

// An absent summary gives an invalid QVariant, not a map of zeros, so that "not loaded" and "no
// activity" stay distinct.
QVariant sessionSummaryValue(const std::optional<AdminUserSessionSummary>& summary)
{
    if (!summary) {
        return {};
    }
    // The metrics take all six counters as localized text. The bars take four of them, lifecycle,
    // screens, actions and errors, as plain numbers, because a length cannot be drawn from a text
    // such as "1,234".
    QVariantList metrics;
    QVariantList bars;
    for (const SessionRules::SummaryCount& count : SessionRules::summaryCounts(*summary)) {
        metrics.append(QVariantMap{{QStringLiteral("key"), sessionScreenText(count.key)},
                                   {QStringLiteral("title"), sessionScreenText(count.title)},
                                   {QStringLiteral("value"), sessionScreenText(count.value)}});
        // The kinds of activity side by side: the totals of events and runs count other things.
        if (count.key != "events" && count.key != "runs") {
            bars.append(QVariantMap{{QStringLiteral("label"), sessionScreenText(count.title)},
                                    {QStringLiteral("value"), static_cast<double>(count.count)}});
        }
    }
    return QVariantMap{{QStringLiteral("metrics"), metrics},
                       {QStringLiteral("bars"), bars},
                       {QStringLiteral("times"), sessionScreenRows(SessionRules::summaryTimes(*summary))}};
}

std::vector<ListRole<AdminClientAppSessionSummary>> sessionRunRoles()
{
    return {
        {"title", [](const AdminClientAppSessionSummary& r) -> QVariant { return sessionScreenText(SessionRules::runTitle(r)); }},
        {"subtitle",
         [](const AdminClientAppSessionSummary& r) -> QVariant { return sessionScreenText(SessionRules::runSubtitle(r)); }},
    };
}

// Flattens the day groups into one list, a heading row followed by that day's events: three events
// on two days give five rows. With a cache, an event whose source fields are unchanged reuses its
// finished texts; a null `cache` formats everything anew.
std::vector<SessionTimelineRow> sessionTimelineRows(const std::vector<AdminUserSessionTimelineEvent>& events,
                                                    SessionTimelineTextCache* cache)
{
    std::vector<SessionTimelineRow> rows;
    const std::vector<SessionRules::TimelineDay> days = SessionRules::days(events);
    rows.reserve(events.size() + days.size());
    // Filled from this list alone and swapped in at the end, so texts of events that have left the
    // timeline do not pile up.
    SessionTimelineTextCache kept;
    for (const SessionRules::TimelineDay& day : days) {
        // The "day:" prefix keeps heading ids apart from event ids, and as it can never be part of
        // a UUID, openEvent ignores a heading that is clicked.
        rows.push_back({"day:" + std::to_string(day.startMilliseconds), true, SessionRules::dayTitle(day.startMilliseconds), {}});
        for (const std::size_t position : day.events) {
            const AdminUserSessionTimelineEvent& event = events[position];
            // Holds the fields that the title and the subtitle are made from. If eventTitle or
            // timelineContext comes to use another field, it has to be added here and to the
            // comparison below, or the row would keep showing its old text.
            SessionTimelineTexts texts{event.name,     event.kind.rawValue(), event.screen, event.target,
                                       event.targetDisplay, event.occurredAt,  {},           {}};
            // Without a cache this is an empty iterator that must not be compared or followed; the
            // condition below therefore tests `cache` first.
            const auto cached = cache ? cache->find(event.id) : SessionTimelineTextCache::iterator();
            if (cache && cached != cache->end() && cached->second.name == texts.name &&
                cached->second.kind == texts.kind && cached->second.screen == texts.screen &&
                cached->second.target == texts.target && cached->second.targetDisplay == texts.targetDisplay &&
                cached->second.occurredAt == texts.occurredAt) {
                // The old entry can be emptied because the whole cache is replaced after the loop.
                texts = std::move(cached->second);
            } else {
                texts.title = SessionRules::eventTitle(event);
                texts.subtitle = SessionRules::timelineContext(event);
            }
            // The row copies the texts, and it has to do so before they are moved into `kept` just
            // below.
            rows.push_back({AccountCoding::uuidText(event.id), false, texts.title, texts.subtitle});
            if (cache) {
                kept.insert_or_assign(event.id, std::move(texts));
            }
        }
    }
    if (cache) {
        *cache = std::move(kept);
    }
    return rows;
}

AdminSessionDetailScreen::AdminSessionDetailScreen(std::shared_ptr<AdminAnalyticsUserSessionDetailViewModel> model,
                                                   ModelOwnership ownership, Navigate onNavigate,
                                                   SelectRun onSelectRun, SelectEvent onSelectEvent, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate)),
      onSelectRun_(std::move(onSelectRun)), onSelectEvent_(std::move(onSelectEvent)),
      timeline_({{"heading", [](const SessionTimelineRow& row) -> QVariant { return row.heading; }},
                 {"title", [](const SessionTimelineRow& row) -> QVariant { return sessionScreenText(row.title); }},
                 {"subtitle", [](const SessionTimelineRow& row) -> QVariant { return sessionScreenText(row.subtitle); }}},
                this)
{
    // Read through this->model() because the constructor's parameter of the same name hides the
    // method and has already been moved from.
    if (const auto* shown = this->model()) {
        // Shows what is already loaded, then subscribes for later changes. The callback captures
        // `this`, so the subscription is held in a member and must not outlast the screen.
        showTimeline(shown->timeline.items.get());
        timelineSubscription_ = shown->timeline.items.observe(
            [this](const std::vector<AdminUserSessionTimelineEvent>& events) { showTimeline(events); });
    }
    // Whether more pages may be asked for rests on the list's request state, which no observable
    // carries: it is read again whenever one of the list's values changes.
    for (const auto changed : {&AdminSessionDetailScreen::isLoadingChanged, &AdminSessionDetailScreen::isLoadingMoreChanged,
                               &AdminSessionDetailScreen::errorMessageChanged, &AdminSessionDetailScreen::eventCountChanged,
                               &AdminSessionDetailScreen::timelineMetadataChanged}) {
        // A signal connected to a signal: the page then reads canLoadMore() again. A further value
        // that affects the answer needs its change signal in the list above.
        connect(this, changed, this, &AdminSessionDetailScreen::canLoadMoreChanged);
    }
}

// A retired screen keeps the rows it showed last. Otherwise the rows are rebuilt in full, but
// thanks to the cache only new or changed events are formatted.
void AdminSessionDetailScreen::showTimeline(const std::vector<AdminUserSessionTimelineEvent>& events)
{
    if (isRetired()) {
        return;
    }
    timeline_.setRows(sessionTimelineRows(events, &timelineTexts_));
}

bool AdminSessionDetailScreen::canLoadMore() const
{
    return model() && !isRetired() && model()->canLoadMoreTimelineEvents();
}

void AdminSessionDetailScreen::openPerson()
{
    const auto* shown = model();
    // The person's id comes from the loaded session, so nothing opens until there is one. The
    // first `*` below reads the observable, and the arrow then goes into the optional it holds.
    if (shown && shown->session->has_value() && onNavigate_ && !isRetired()) {
        onNavigate_(AdminNavigationRoute::analyticsUserDetail((*shown->session)->userID));
    }
}

void AdminSessionDetailScreen::openPlaybacks()
{
    const auto* shown = model();
    if (shown && shown->session->has_value() && onNavigate_ && !isRetired()) {
        // The session fills the route's second place; AdminSessionRunValues fills the third with
        // its run id.
        onNavigate_(AdminNavigationRoute::analyticsPlaybacks(std::nullopt, (*shown->session)->id, std::nullopt));
    }
}

void AdminSessionDetailScreen::openRun(const QString& itemId)
{
    const auto* shown = model();
    const std::optional<boost::uuids::uuid> id = sessionScreenID(itemId);
    if (!shown || !id || !onSelectRun_ || isRetired()) {
        return;
    }
    const auto& runs = shown->appSessions.get();
    // The callback gets the whole record, so the id is looked up in the runs loaded now. One that
    // has gone since the page was drawn is ignored.
    const auto found = std::find_if(runs.begin(), runs.end(), [&](const auto& run) { return run.id == *id; });
    if (found != runs.end()) {
        onSelectRun_(*found);
    }
}

void AdminSessionDetailScreen::openEvent(const QString& itemId)
{
    const auto* shown = model();
    const std::optional<boost::uuids::uuid> id = sessionScreenID(itemId);
    if (!shown || !id || !onSelectEvent_ || isRetired()) {
        return;
    }
    const auto& events = shown->timeline.items.get();
    // Searches the model's events, not the shown rows, which hold only texts and lack the fields
    // an event page needs.
    const auto found = std::find_if(events.begin(), events.end(), [&](const auto& event) { return event.id == *id; });
    if (found != events.end()) {
        onSelectEvent_(*found);
    }
}

// Nothing refers back to `run` afterwards: the rows and the record text are finished here and only
// the id is kept, for the link to the playbacks.
AdminSessionRunValues::AdminSessionRunValues(const AdminClientAppSessionSummary& run, Navigate onNavigate,
                                             QObject* parent)
    : QObject(parent), runID_(run.id), onNavigate_(std::move(onNavigate)),
      rows_(sessionScreenRows(SessionRules::runRows(run))), closureRows_(sessionScreenRows(SessionRules::runClosureRows(run))),
      record_(sessionScreenRecord(run))
{
}

void AdminSessionRunValues::openPlaybacks()
{
    if (onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsPlaybacks(std::nullopt, std::nullopt, runID_));
    }
}

// A missing target becomes an empty text, whereas a missing record text stays an invalid QVariant.
// Like the run's values, these do not follow later changes of the event.
AdminSessionEventValues::AdminSessionEventValues(const AdminUserSessionTimelineEvent& event, Navigate onNavigate,
                                                 QObject* parent)
    : QObject(parent), errorID_(event.relatedErrorID), onNavigate_(std::move(onNavigate)),
      title_(sessionScreenText(SessionRules::eventTitle(event))),
      target_(sessionScreenText(
          AdminUserSessionTimelineEventPresentation::targetText(event.target, event.targetDisplay).value_or(""))),
      rows_(sessionScreenRows(SessionRules::eventRows(event))), telemetry_(adminSessionTelemetry(event.diagnostics)),
      record_(sessionScreenRecord(event))
{
}

void AdminSessionEventValues::openErrorReport()
{
    // Only an event that names a related error has a report to open; for others the call does
    // nothing.
    if (errorID_ && onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsErrorDetail(*errorID_));
    }
}

} // namespace Vantrel::Desktop
