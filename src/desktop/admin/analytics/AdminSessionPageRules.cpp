/*
 * Turns session, playback, app run and timeline records into text that is ready to show: label and
 * value rows, one-line subtitles, statistics sections and day groups. No function keeps state
 * between calls; the record comes in with an optional locale and time zone, which are handed down
 * to shared date and count helpers so that the pages format alike. Optional fields decide whether
 * a row or a part of a line appears, and parts that do appear meet in one joining helper. Timeline
 * grouping returns positions in the caller's list, not copies of events, so its result has meaning
 * only together with that same list.
 */
#include "AdminSessionPageRules.h"

#include "AdminAnalyticsPageRules.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/text/LocalizedText.h"
#include "desktop/admin/people/AdminPeopleRules.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <map>
#include <memory>

namespace Vantrel::AdminSessionPageRules {

namespace {

std::string sessionRulesText(const char* key) { return LocalizedText::resolved(key); }

// The separator goes before each part but the first, so a single part comes back bare and an empty
// list gives an empty text. Empty parts are not dropped and would leave two separators side by
// side, which is why callers add a part only when its field is present.
std::string sessionRulesJoined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += " \u00B7 ";
        }
        text += parts[i];
    }
    return text;
}

// Dates with a time of day go through here, so a change of format reaches rows, subtitles and
// timeline lines together. Day headings take their own path in dayTitle.
std::string sessionRulesDate(VantrelNetwork::Date date, std::string_view locale,
                             const std::optional<std::string>& timeZone)
{
    return AdminAnalyticsPageRules::dateTime(date, locale, timeZone);
}

std::string sessionRulesCount(std::int64_t value, std::string_view locale)
{
    return AdminAnalyticsPageRules::count(value, locale);
}

std::string sessionRulesOrNotRecorded(const std::optional<std::string>& text)
{
    return text ? *text : sessionRulesText("Not recorded");
}

// The search is case-sensitive: `lower` has to be lowercased by the caller and `part` written in
// lower case.
bool sessionRulesContains(const std::string& lower, std::string_view part)
{
    return lower.find(part) != std::string::npos;
}

// Holds the English key of the title, not its text: the lookup waits until sections() runs, which
// lets the table be constexpr and the title follow the locale of that moment.
struct SectionEntry {
    std::string_view id;
    const char* title;
};
// The order here is the order of the sections on the page. The ids have to cover what
// telemetrySectionID can return, because rows of a section missing here would be dropped without
// notice.
constexpr std::array<SectionEntry, 4> sessionRulesSections{{{"video", "Video"},
                                                            {"audio", "Audio"},
                                                            {"network", "Network"},
                                                            {"playback", "Playback and device"}}};

} // namespace

// An id that is not in the table falls to "playback", so a new kind of row still shows up
// somewhere. The returned view points to a string literal and stays valid however long the caller
// keeps it.
std::string_view telemetrySectionID(std::string_view rowID) noexcept
{
    // The size has to equal the number of entries. With a larger one the array would end in pairs
    // of empty views, and a row with an empty id would match them and land in no section at all.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> table{{
        {"variant", "video"},
        {"videoCodec", "video"},
        {"streamRange", "video"},
        {"presentationSize", "video"},
        {"droppedFrames", "video"},
        {"qualityLimits", "video"},
        {"qualityLimitsExpensive", "video"},
        {"lastVariantSwitch", "video"},
        {"audioTrack", "audio"},
        {"audioCodec", "audio"},
        {"audioRendering", "audio"},
        {"outputRoute", "audio"},
        {"buffer", "network"},
        {"networkThroughput", "network"},
        {"deviceNetworkInterface", "network"},
        {"mediaNetwork", "network"},
        {"segmentTiming", "network"},
    }};
    for (const auto& [id, section] : table) {
        if (id == rowID) {
            return section;
        }
    }
    return "playback";
}

// Goes through the rows once per section and appends the matches, which keeps their input order.
// Rows "buffer", "variant", "other" give video with "variant", network with "buffer" and playback
// with "other"; audio stays empty and is left out, and the first two sections get a divider.
std::vector<TelemetrySection> sections(const std::vector<StatsRow>& rows)
{
    std::vector<TelemetrySection> result;
    for (const SectionEntry& entry : sessionRulesSections) {
        TelemetrySection section{std::string(entry.id), sessionRulesText(entry.title), {}, false};
        for (const StatsRow& row : rows) {
            if (telemetrySectionID(row.id) == entry.id) {
                section.rows.push_back(row);
            }
        }
        if (!section.rows.empty()) {
            result.push_back(std::move(section));
        }
    }
    // Dividers are set only after empty sections have been dropped, since the last one shown is
    // not known before. Writing `i + 1 < size` matters: `size - 1` would wrap around for an empty
    // result, as the size is unsigned.
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        result[i].divider = true;
    }
    return result;
}

std::string qualitySummary(const std::vector<StatsRow>& rows, const std::vector<std::string_view>& ids)
{
    std::vector<std::string> values;
    for (const std::string_view id : ids) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const StatsRow& row) { return row.id == id; });
        if (found != rows.end()) {
            values.push_back(found->value);
        }
    }
    // Tests whether a row was found, not whether its text is empty: one found row with an empty
    // value gives an empty line, not "Not reported".
    if (values.empty()) {
        return sessionRulesText("Not reported");
    }
    return sessionRulesJoined(values);
}

// The two lines are independent. Rows "variant" = "1080p" and "streamRange" = "HDR" alone give
// "1080p · HDR" for video, the missing codec leaving no gap, and "Not reported" for audio.
QualityLines qualityLines(const std::vector<StatsRow>& rows)
{
    return {qualitySummary(rows, {"variant", "videoCodec", "streamRange"}),
            qualitySummary(rows, {"audioRendering", "audioCodec", "outputRoute"})};
}

std::vector<StatsRow> scopeRows(const std::optional<boost::uuids::uuid>& userID,
                                const std::optional<boost::uuids::uuid>& sessionID,
                                const std::optional<boost::uuids::uuid>& appSessionID)
{
    std::vector<StatsRow> rows;
    if (userID) {
        rows.push_back({"person", sessionRulesText("Person"), AccountCoding::uuidText(*userID)});
    }
    if (sessionID) {
        rows.push_back({"session", sessionRulesText("Session"), AccountCoding::uuidText(*sessionID)});
    }
    if (appSessionID) {
        rows.push_back({"run", sessionRulesText("App run"), AccountCoding::uuidText(*appSessionID)});
    }
    // Runs only when no filter was given, so the list handed back is never empty.
    if (rows.empty()) {
        rows.push_back({"all", sessionRulesText("People"), sessionRulesText("All people")});
    }
    return rows;
}

// Returns a reference, not a copy, so the result must not be used after `item` is gone.
const AdminUserSessionTimelineEvent& qualityEvent(const AdminPlaybackHistoryItem& item)
{
    return item.lastPlayingEvent ? *item.lastPlayingEvent : item.latestEvent;
}

// Compares ids instead of asking whether a last playing event exists, because that event can
// itself be the latest one. Without a last playing event, qualityEvent returns the latest event
// and the ids are equal.
bool offersLatestReport(const AdminPlaybackHistoryItem& item)
{
    return qualityEvent(item).id != item.latestEvent.id;
}

std::string scopeTitle(const std::optional<boost::uuids::uuid>& userID,
                       const std::vector<AdminUserSessionActivity>& sessions)
{
    if (!userID) {
        return sessionRulesText("All people");
    }
    const auto found = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const AdminUserSessionActivity& session) { return session.userID == *userID; });
    // The name is kept in a local variable because the formatting call gets only a view of it,
    // which needs the text to live until the call returns.
    const std::string name = found != sessions.end() ? personName(*found) : AccountCoding::uuidText(*userID);
    return AdminAnalyticsText::formatted("Sessions for %@", {std::string_view(name)});
}

std::string deviceSymbol(const std::optional<std::string>& label)
{
    // An absent label becomes an empty text, matches neither check below and is left to the people
    // pages' table.
    std::string lower = label.value_or(std::string());
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which the bytes of non-ASCII UTF-8 letters are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Before the people pages' "mac": a laptop is no desktop computer.
    if (sessionRulesContains(lower, "macbook")) {
        return "laptopcomputer";
    }
    if (sessionRulesContains(lower, "appletv")) {
        return "appletv";
    }
    // The table gets the label as it came, not the lowercased copy. Its answer "display" is
    // replaced whatever led to it; other answers pass through unchanged.
    std::string symbol = Desktop::AdminPeopleRules::deviceSymbol(label);
    return symbol == "display" ? std::string("network") : symbol;
}

std::string personName(const AdminUserSessionActivity& session)
{
    return session.userDisplayName ? *session.userDisplayName : session.userEmail;
}

std::string sessionSubtitle(const AdminUserSessionActivity& session, std::string_view locale,
                            const std::optional<std::string>& timeZone)
{
    std::vector<std::string> parts;
    if (session.deviceLabel) {
        parts.push_back(*session.deviceLabel);
    }
    parts.push_back(sessionRulesDate(session.startedAt, locale, timeZone));
    parts.push_back(AdminSessionDurationText::formattedDuration(session.normalizedDurationSeconds()));
    return sessionRulesJoined(parts);
}

std::string sessionStatus(bool isActive) { return sessionRulesText(isActive ? "Open" : "Ended"); }

// The first six rows are present for every session, with a placeholder for a missing device or
// version. "Status" follows isActive while the two end rows follow their own fields, so neither is
// derived from the other.
std::vector<LabeledValue> sessionRows(const AdminUserSessionActivity& session, std::string_view locale,
                                      const std::optional<std::string>& timeZone)
{
    std::vector<LabeledValue> rows{
        {sessionRulesText("Device"), session.deviceLabel ? *session.deviceLabel : sessionRulesText("Unknown device")},
        {sessionRulesText("Status"), sessionStatus(session.isActive)},
        {sessionRulesText("App version"),
         session.appVersion ? *session.appVersion : sessionRulesText("Unknown version")},
        {sessionRulesText("Started"), sessionRulesDate(session.startedAt, locale, timeZone)},
        {sessionRulesText("Last seen"), sessionRulesDate(session.lastSeenAt, locale, timeZone)},
        {sessionRulesText("Duration"), AdminSessionDurationText::formattedDuration(session.normalizedDurationSeconds())},
    };
    if (session.endedAt) {
        rows.push_back({sessionRulesText("Ended"), sessionRulesDate(*session.endedAt, locale, timeZone)});
    }
    if (session.endReason) {
        rows.push_back({sessionRulesText("End reason"), endReasonText(*session.endReason)});
    }
    return rows;
}

// Underscores are replaced one for one, so two in a row become two spaces. They have to go first,
// because the capitalizing step needs separate words.
std::string endReasonText(std::string_view reason)
{
    std::string spaced(reason);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return AdminAnalyticsText::capitalizedWords(spaced);
}

// Each counter carries its number as well as its formatted text, so that a chart can use the value
// without parsing a localized string. The keys are not translated: the session screen picks
// counters out by "events" and "runs", so renaming one here changes what it draws.
std::vector<SummaryCount> summaryCounts(const AdminUserSessionSummary& summary, std::string_view locale)
{
    const auto entry = [&](const char* key, const char* title, std::int64_t count) {
        return SummaryCount{key, sessionRulesText(title), count, sessionRulesCount(count, locale)};
    };
    return {entry("events", "Events", summary.totalEvents),
            entry("runs", "App runs", summary.appSessionCount),
            entry("lifecycle", "Lifecycle", summary.lifecycleEventCount),
            entry("screens", "Screens", summary.screenEventCount),
            entry("actions", "Actions", summary.actionEventCount),
            entry("errors", "Errors", summary.errorEventCount)};
}

std::vector<LabeledValue> summaryTimes(const AdminUserSessionSummary& summary, std::string_view locale,
                                       const std::optional<std::string>& timeZone)
{
    std::vector<LabeledValue> rows;
    if (summary.firstEventAt) {
        rows.push_back({sessionRulesText("First event"), sessionRulesDate(*summary.firstEventAt, locale, timeZone)});
    }
    if (summary.lastEventAt) {
        rows.push_back({sessionRulesText("Last event"), sessionRulesDate(*summary.lastEventAt, locale, timeZone)});
    }
    return rows;
}

std::string runTitle(const AdminClientAppSessionSummary& run)
{
    return run.deviceLabel ? *run.deviceLabel : sessionRulesText("App run");
}

std::string runSubtitle(const AdminClientAppSessionSummary& run, std::string_view locale,
                        const std::optional<std::string>& timeZone)
{
    std::vector<std::string> parts;
    if (run.platform) {
        parts.push_back(*run.platform);
    }
    parts.push_back(sessionRulesDate(run.openedAt, locale, timeZone));
    // The status is worked out from the whole run and then given its title, by the same two calls
    // as in runRows, so the list and the run's page agree.
    parts.push_back(AdminClientAppSessionClosurePresentation::title(AdminClientAppSessionClosurePresentation::status(run)));
    return sessionRulesJoined(parts);
}

std::string kindTitle(const AdminUserSessionTimelineEventKind& kind)
{
    switch (kind.value()) {
    case AdminUserSessionTimelineEventKindCase::lifecycle:
        return sessionRulesText("Lifecycle");
    case AdminUserSessionTimelineEventKindCase::screen:
        return sessionRulesText("Screen");
    case AdminUserSessionTimelineEventKindCase::action:
        return sessionRulesText("Action");
    case AdminUserSessionTimelineEventKindCase::error:
        return sessionRulesText("Error");
    // Leaves the switch for the raw text below. As there is no default case, compilers that check
    // enum switches can point out a kind added later.
    case AdminUserSessionTimelineEventKindCase::unknown:
        break;
    }
    return kind.rawValue();
}

std::string eventTitle(const AdminUserSessionTimelineEvent& event)
{
    return AdminPlaybackStatsPresentation::eventTitle(event.name).value_or(event.name);
}

// The time and the kind are always there, so the line has at least two parts; the screen and the
// target extend it to at most four.
std::string timelineContext(const AdminUserSessionTimelineEvent& event, std::string_view locale,
                            const std::optional<std::string>& timeZone)
{
    std::vector<std::string> parts{sessionRulesDate(event.occurredAt, locale, timeZone), kindTitle(event.kind)};
    if (event.screen) {
        parts.push_back(*event.screen);
    }
    if (auto target = AdminUserSessionTimelineEventPresentation::targetText(event.target, event.targetDisplay)) {
        parts.push_back(std::move(*target));
    }
    return sessionRulesJoined(parts);
}

// Collects days in the order they are first met, then puts them in order through the map. Events
// at positions 0, 1, 2 on January 5, 7 and 5 give January 7 with {1}, then January 5 with {0, 2}.
std::vector<TimelineDay> days(const std::vector<AdminUserSessionTimelineEvent>& events,
                              const std::optional<std::string>& timeZone)
{
    std::vector<TimelineDay> result;
    if (events.empty()) {
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    // For an id it does not know, ICU returns a zone that behaves like GMT, not null, so a
    // misspelt zone still groups the events, by GMT days.
    std::unique_ptr<icu::TimeZone> zone(timeZone ? icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*timeZone))
                                                 : icu::TimeZone::createDefault());
    // The calendar takes ownership of the zone, hence release(): keeping it in the unique_ptr as
    // well would delete it twice. If creation fails, the loop goes on with UTC days.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.release(), status));
    // Day start → position in `result`; the result is put in order at the end.
    std::map<std::int64_t, std::size_t, std::greater<>> byDay;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                events[i].occurredAt.time_since_epoch())
                                .count();
        // Start of the UTC day, used unless the calendar gives a better one; 86,400,000 is the
        // number of milliseconds in 24 hours. The double remainder rounds down for times before
        // 1970 too: -1 gives a remainder of 86,399,999 and the start -86,400,000, where a plain
        // `%` would give 0, a start after the event.
        std::int64_t start = millis - (millis % 86'400'000 + 86'400'000) % 86'400'000;
        if (U_SUCCESS(status) && calendar) {
            // A fresh status for each event, because ICU calls do nothing once their status holds
            // an error: a failure here moves only this event to the UTC day.
            UErrorCode dayStatus = U_ZERO_ERROR;
            calendar->setTime(static_cast<UDate>(millis), dayStatus);
            // Midnight is set on the zone's clock, not found by subtracting hours, so days of 23
            // or 25 hours at a clock change come out right. The four fields must all be cleared,
            // or events of one day would get different starts and fall into separate groups.
            calendar->set(UCAL_HOUR_OF_DAY, 0);
            calendar->set(UCAL_MINUTE, 0);
            calendar->set(UCAL_SECOND, 0);
            calendar->set(UCAL_MILLISECOND, 0);
            const UDate dayStart = calendar->getTime(dayStatus);
            if (U_SUCCESS(dayStatus)) {
                start = static_cast<std::int64_t>(dayStart);
            }
        }
        // `result.size()` is the position the new day is about to take, so the push has to follow
        // before anything else is added. For a day already known, nothing is inserted and `place`
        // leads to its earlier position.
        const auto [place, added] = byDay.try_emplace(start, result.size());
        if (added) {
            result.push_back({start, {}});
        }
        result[place->second].events.push_back(i);
    }
    std::vector<TimelineDay> ordered;
    ordered.reserve(result.size());
    // The map sorts by std::greater, so the latest day comes first. Each position occurs once in
    // the map, which lets the days be moved out.
    for (const auto& [start, index] : byDay) {
        ordered.push_back(std::move(result[index]));
    }
    return ordered;
}

// The time zone has to be the one days() grouped by. Midnight in Tokyo is 15:00 UTC of the day
// before, so the same start read in UTC would be titled one day early. The pattern only names the
// wanted fields; the locale decides their order and punctuation.
std::string dayTitle(std::int64_t startMilliseconds, std::string_view locale,
                     const std::optional<std::string>& timeZone)
{
    const VantrelNetwork::Date date{std::chrono::milliseconds(startMilliseconds)};
    return DetailLocaleText::templatedDate(
        date, "yMMMMEEEEd", locale.empty() ? DetailLocaleText::currentLocaleIdentifier() : std::string(locale),
        timeZone);
}

std::vector<LabeledValue> runRows(const AdminClientAppSessionSummary& run, std::string_view locale,
                                  const std::optional<std::string>& timeZone)
{
    std::vector<LabeledValue> rows{
        {sessionRulesText("Status"),
         AdminClientAppSessionClosurePresentation::title(AdminClientAppSessionClosurePresentation::status(run))},
        {sessionRulesText("Device"), sessionRulesOrNotRecorded(run.deviceLabel)},
        {sessionRulesText("Platform"), sessionRulesOrNotRecorded(run.platform)},
        {sessionRulesText("App Version"), sessionRulesOrNotRecorded(run.appVersion)},
        {sessionRulesText("Opened"), sessionRulesDate(run.openedAt, locale, timeZone)},
    };
    if (run.lastEventAt) {
        rows.push_back({sessionRulesText("Last event"), sessionRulesDate(*run.lastEventAt, locale, timeZone)});
    }
    // Added after the optional "Last event" and not in the list above, so that the duration stays
    // the last row either way.
    rows.push_back(
        {sessionRulesText("Duration"), AdminSessionDurationText::formattedDuration(run.normalizedDurationSeconds())});
    return rows;
}

std::vector<LabeledValue> runClosureRows(const AdminClientAppSessionSummary& run, std::string_view locale,
                                         const std::optional<std::string>& timeZone)
{
    std::vector<LabeledValue> rows;
    if (run.exactEndedAt) {
        rows.push_back({sessionRulesText("Exact end"), sessionRulesDate(*run.exactEndedAt, locale, timeZone)});
    }
    if (run.inferredEndedAt) {
        rows.push_back({sessionRulesText("Inferred end"), sessionRulesDate(*run.inferredEndedAt, locale, timeZone)});
    }
    // A plain "Ended" appears only when neither the exact nor the inferred end is known; those two
    // can appear together. With no effective end and `endedAt` at 10:00, the row shows 10:00; with
    // neither, there is no row.
    if (!run.exactEndedAt && !run.inferredEndedAt) {
        if (const auto ended = run.effectiveEndedAt ? run.effectiveEndedAt : run.endedAt) {
            rows.push_back({sessionRulesText("Ended"), sessionRulesDate(*ended, locale, timeZone)});
        }
    }
    // Reason and source are shown as recorded, whereas a session's end reason goes through
    // endReasonText.
    if (run.endReason) {
        rows.push_back({sessionRulesText("End reason"), *run.endReason});
    }
    if (run.endSource) {
        rows.push_back({sessionRulesText("End source"), *run.endSource});
    }
    if (run.inferenceStaleAt) {
        rows.push_back(
            {sessionRulesText("Close inference at"), sessionRulesDate(*run.inferenceStaleAt, locale, timeZone)});
    }
    return rows;
}

// The type, both times and the sequence are present for every event, so only the screen makes the
// number of rows vary, between four and five.
std::vector<LabeledValue> eventRows(const AdminUserSessionTimelineEvent& event, std::string_view locale,
                                    const std::optional<std::string>& timeZone)
{
    std::vector<LabeledValue> rows{{sessionRulesText("Type"), kindTitle(event.kind)}};
    if (event.screen) {
        rows.push_back({sessionRulesText("Screen"), *event.screen});
    }
    rows.push_back({sessionRulesText("Occurred"), sessionRulesDate(event.occurredAt, locale, timeZone)});
    rows.push_back({sessionRulesText("Received"), sessionRulesDate(event.receivedAt, locale, timeZone)});
    rows.push_back({sessionRulesText("Sequence"), sessionRulesCount(event.sequence, locale)});
    return rows;
}

} // namespace Vantrel::AdminSessionPageRules
