#pragma once

// The rules the console's session pages show their data by, Qt-free: the player statistics of a
// playback in sections and as a two-line quality summary, a playback list's scope rows and the
// event a playback card opens, the session history's scope line and rows, a session's facts,
// activity summary, app runs and timeline in calendar days, and the rows of the app run and
// event pages. Texts are looked up for the current locale by their English keys; dates are the
// locale's numeric date with the short time, in the process's time zone unless one is given.

#include "client/domain/entities/analytics/AdminUserSessionActivity.h"
#include "client/presentation/admin/analytics/AdminPlaybackStatsPresentation.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
struct AdminPlaybackHistoryItem;
struct AdminUserSessionSummary;
} // namespace Vantrel

namespace Vantrel::AdminSessionPageRules {

using StatsRow = AdminPlaybackStatsPresentation::Row;

// Player statistics.

/// The section of a statistics row by its id, compared exactly (letter case counts): "video",
/// "audio", "network", else "playback".
std::string_view telemetrySectionID(std::string_view rowID) noexcept;

struct TelemetrySection {
    /// "video", "audio", "network" or "playback".
    std::string id;
    /// "Video", "Audio", "Network", "Playback and device".
    std::string title;
    /// The section's rows in their input order.
    std::vector<StatsRow> rows;
    /// A divider follows the section: every section but the last.
    bool divider = false;
    friend bool operator==(const TelemetrySection&, const TelemetrySection&) = default;
};

/// The non-empty sections in the order video, audio, network, playback; every row in one.
std::vector<TelemetrySection> sections(const std::vector<StatsRow>& rows);

/// The values of the first row of each id, in the order of `ids` (ids without a row skipped,
/// empty values kept), joined by " · "; "Not reported" when none was found.
std::string qualitySummary(const std::vector<StatsRow>& rows, const std::vector<std::string_view>& ids);

/// The two lines of a playback's quality summary.
struct QualityLines {
    std::string video;
    std::string audio;
    friend bool operator==(const QualityLines&, const QualityLines&) = default;
};
/// Video: variant, video codec, stream range; audio: audio rendering, audio codec, output
/// route. Statistics that are no version-1 report, or none, read "Not reported" twice.
QualityLines qualityLines(const std::vector<StatsRow>& rows);

// Playback lists.

/// The scope of a playback list: "Person", "Session", "App run" with the ids' upper-case texts,
/// in that order; "People" / "All people" when none is given.
std::vector<StatsRow> scopeRows(const std::optional<boost::uuids::uuid>& userID,
                                const std::optional<boost::uuids::uuid>& sessionID,
                                const std::optional<boost::uuids::uuid>& appSessionID);
/// The event a playback card reads its quality from and opens: the last playing event, else the
/// latest event.
const AdminUserSessionTimelineEvent& qualityEvent(const AdminPlaybackHistoryItem& item);
/// "Latest report" is offered when the quality event is another event than the latest one.
bool offersLatestReport(const AdminPlaybackHistoryItem& item);

// Session history.

/// "All people" without a person; else "Sessions for %@" with the name of the first listed
/// session of that person (display name, else e-mail), or the person's upper-case id.
std::string scopeTitle(const std::optional<boost::uuids::uuid>& userID,
                       const std::vector<AdminUserSessionActivity>& sessions);
/// The session pages' device symbol: the people pages' table (which reads this client's own
/// labels), with a label holding "macbook" as "laptopcomputer", "appletv" as "appletv", and
/// "network" where that table falls back.
std::string deviceSymbol(const std::optional<std::string>& label);
/// The display name, else the e-mail.
std::string personName(const AdminUserSessionActivity& session);
/// The device label when present, the start time and the duration, joined by " · ".
std::string sessionSubtitle(const AdminUserSessionActivity& session, std::string_view locale = {},
                            const std::optional<std::string>& timeZone = std::nullopt);
/// "Open" while active, else "Ended".
std::string sessionStatus(bool isActive);

// Session detail.

/// A label and its value, as the pages' labelled rows show them.
struct LabeledValue {
    std::string label;
    std::string value;
    friend bool operator==(const LabeledValue&, const LabeledValue&) = default;
};

/// "Device", "Status", "App version", "Started", "Last seen", "Duration", then "Ended" and "End
/// reason" when present.
std::vector<LabeledValue> sessionRows(const AdminUserSessionActivity& session, std::string_view locale = {},
                                      const std::optional<std::string>& timeZone = std::nullopt);
/// Every "_" as a space, then each word capitalized: "user_logout" → "User Logout".
std::string endReasonText(std::string_view reason);

/// The activity summary's six counters (events, runs, lifecycle, screens, actions, errors),
/// grouped in the locale.
struct SummaryCount {
    std::string key;
    std::string title;
    std::int64_t count = 0;
    std::string value;
    friend bool operator==(const SummaryCount&, const SummaryCount&) = default;
};
std::vector<SummaryCount> summaryCounts(const AdminUserSessionSummary& summary, std::string_view locale = {});
/// "First event" and "Last event" when present.
std::vector<LabeledValue> summaryTimes(const AdminUserSessionSummary& summary, std::string_view locale = {},
                                       const std::optional<std::string>& timeZone = std::nullopt);

/// An app run's row: its device label, else "App run"; platform, opened time and closure
/// status joined by " · ".
std::string runTitle(const AdminClientAppSessionSummary& run);
std::string runSubtitle(const AdminClientAppSessionSummary& run, std::string_view locale = {},
                        const std::optional<std::string>& timeZone = std::nullopt);

/// "Lifecycle", "Screen", "Action", "Error", or an unknown kind's raw text unchanged.
std::string kindTitle(const AdminUserSessionTimelineEventKind& kind);
/// The readable title of a player statistics event, else the raw name.
std::string eventTitle(const AdminUserSessionTimelineEvent& event);
/// The occurrence time, the kind's title, the screen and the readable target, those present,
/// joined by " · ".
std::string timelineContext(const AdminUserSessionTimelineEvent& event, std::string_view locale = {},
                            const std::optional<std::string>& timeZone = std::nullopt);

/// One calendar day of a timeline: the start of the day (milliseconds since 1970) and the
/// positions of its events in the list given, in that list's order.
struct TimelineDay {
    std::int64_t startMilliseconds = 0;
    std::vector<std::size_t> events;
    friend bool operator==(const TimelineDay&, const TimelineDay&) = default;
};
/// The events grouped by the calendar day of their occurrence in the time zone given (else the
/// process's), latest day first; inside a day the list's order stays.
std::vector<TimelineDay> days(const std::vector<AdminUserSessionTimelineEvent>& events,
                              const std::optional<std::string>& timeZone = std::nullopt);
/// A day heading: the locale's complete date without a time ("Friday, January 5, 2024").
std::string dayTitle(std::int64_t startMilliseconds, std::string_view locale = {},
                     const std::optional<std::string>& timeZone = std::nullopt);

// App run and event pages.

/// "Status", "Device", "Platform", "App Version" ("Not recorded" when absent, an empty text
/// kept), "Opened", "Last event" when present, "Duration".
std::vector<LabeledValue> runRows(const AdminClientAppSessionSummary& run, std::string_view locale = {},
                                  const std::optional<std::string>& timeZone = std::nullopt);
/// "Exact end", "Inferred end", else "Ended" (the effective end, else `endedAt`), then "End
/// reason", "End source" and "Close inference at", each only when known.
std::vector<LabeledValue> runClosureRows(const AdminClientAppSessionSummary& run, std::string_view locale = {},
                                         const std::optional<std::string>& timeZone = std::nullopt);
/// "Type", "Screen" when present, "Occurred", "Received", "Sequence" (grouped).
std::vector<LabeledValue> eventRows(const AdminUserSessionTimelineEvent& event, std::string_view locale = {},
                                    const std::optional<std::string>& timeZone = std::nullopt);

} // namespace Vantrel::AdminSessionPageRules
