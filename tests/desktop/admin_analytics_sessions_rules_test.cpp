// The session pages' rules: player statistics in sections and as a quality summary, a playback
// list's scope and quality event, the session history's scope line, device symbols and rows, a
// session's facts, counters, app runs and timeline days, and the app run and event rows.

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "desktop/admin/analytics/AdminSessionPageRules.h"
#include "desktop/views/SymbolIcon.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace AdminSessionRulesTests {

using namespace Vantrel;
namespace Rules = Vantrel::AdminSessionPageRules;
using Rules::LabeledValue;
using Rules::StatsRow;
using Date = VantrelNetwork::Date;
using Kind = AdminUserSessionTimelineEventKind;
using KindCase = AdminUserSessionTimelineEventKindCase;

// Builds a readable UUID whose last group is n in hex, so 0xA gives one ending in 00000000000A.
// Equal numbers give equal IDs, which is how the tests make rows match or differ. The result of
// the parse is dereferenced without a check, so the pattern must stay a well-formed UUID.
boost::uuids::uuid sessionRulesID(unsigned n)
{
    // The text always takes 36 characters plus the terminator: an unsigned here has at most eight
    // hex digits, and the padding fills the last group to twelve.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012X", n);
    return *AccountCoding::parseUUID(text);
}

// Counts from the Unix epoch in UTC. Tests write offsets such as friday + 3900 and pass the time
// zone to the formatting rules, so the expected texts do not depend on the machine's zone.
Date sessionRulesAt(std::int64_t seconds) { return Date(std::chrono::seconds(seconds)); }

// 2024-01-05T15:04:00Z, a Friday.
constexpr std::int64_t friday = 1704467040;

// Reduces rows to their IDs in the order received, so a comparison checks both membership and
// order and leaves labels and values out.
std::vector<std::string> sessionRulesIDs(const std::vector<StatsRow>& rows)
{
    std::vector<std::string> ids;
    for (const StatsRow& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

TEST(AdminSessionRules, StatisticsRowsFallIntoTheirSectionsByExactID)
{
    // A different case, a trailing space or an empty ID is not an error: the row lands in the
    // playback section, which takes whatever no other section claims.
    const std::pair<const char*, const char*> cases[] = {
        {"variant", "video"},         {"videoCodec", "video"},      {"lastVariantSwitch", "video"},
        {"audioTrack", "audio"},      {"outputRoute", "audio"},     {"segmentTiming", "network"},
        {"buffer", "network"},        {"VideoCodec", "playback"},   {"videocodec", "playback"},
        {"thermalState", "playback"}, {"", "playback"},             {"audioTrack ", "playback"},
    };
    for (const auto& [id, section] : cases) {
        EXPECT_EQ(Rules::telemetrySectionID(id), section) << id;
    }

    EXPECT_TRUE(Rules::sections({}).empty());
    // Only sections that received a row are returned. "Variant" with a capital V misses the video
    // section and joins thermalState, so one section comes back, and as the last one it carries no
    // divider.
    const auto others = Rules::sections({{"thermalState", "Thermal", "Nominal"}, {"Variant", "V", "x"}});
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].id, "playback");
    EXPECT_EQ(others[0].title, "Playback and device");
    EXPECT_EQ(sessionRulesIDs(others[0].rows), (std::vector<std::string>{"thermalState", "Variant"}));
    EXPECT_FALSE(others[0].divider);

    // The input is interleaved on purpose. The stall row comes first here but its section comes
    // last, so section order is fixed and not taken from first appearance. Inside a section the
    // input order holds: videoCodec stays before variant.
    const std::vector<StatsRow> mixed{{"stall", "Stall", "0 s"},       {"audioCodec", "Audio codec", "AAC"},
                                      {"buffer", "Buffer", "12 s"},     {"videoCodec", "Video codec", "HEVC"},
                                      {"audioTrack", "Audio language", "English"}, {"variant", "Variant", "1080p"}};
    const auto all = Rules::sections(mixed);
    ASSERT_EQ(all.size(), 4u);
    const std::vector<std::vector<std::string>> expected{
        {"videoCodec", "variant"}, {"audioCodec", "audioTrack"}, {"buffer"}, {"stall"}};
    const char* titles[] = {"Video", "Audio", "Network", "Playback and device"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(sessionRulesIDs(all[i].rows), expected[i]) << all[i].id;
        EXPECT_EQ(all[i].title, titles[i]);
        // With four sections, indexes 0 to 2 carry a divider and index 3 does not.
        EXPECT_EQ(all[i].divider, i < 3) << "dividers after all but the last";
    }
}

TEST(AdminSessionRules, QualitySummaryFollowsTheIdsOrderAndTakesTheFirstRowOfEach)
{
    // streamRange is listed before variant, yet the summary puts 1080p first because it walks the
    // requested IDs and not the rows. The second variant row, 720p, must never show up.
    const std::vector<StatsRow> rows{{"streamRange", "Range", "HDR10"},
                                     {"variant", "Variant", "1080p"},
                                     {"videoCodec", "Codec", ""},
                                     {"variant", "Variant", "720p"}};
    struct Case {
        std::vector<std::string_view> ids;
        std::string expected;
    };
    // A missing ID and an empty value are treated differently. A missing ID is dropped together
    // with its separator, while an empty value leaves two separators in a row. The fallback text
    // appears only when no requested ID has a row.
    const Case cases[] = {
        {{"variant", "streamRange"}, "1080p \u00B7 HDR10"},
        {{"variant", "videoCodec", "streamRange"}, "1080p \u00B7  \u00B7 HDR10"}, // an empty value keeps its place
        {{"missing", "streamRange"}, "HDR10"},
        {{"missing"}, "Not reported"},
        {{}, "Not reported"},
        {{"Variant"}, "Not reported"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::qualitySummary(rows, c.ids), c.expected) << c.expected;
    }
    EXPECT_EQ(Rules::qualitySummary({}, {"variant"}), "Not reported");
    // The first line equals the three-ID case above. The second falls back on its own, since none
    // of the rows carries an ID it asks for.
    EXPECT_EQ(Rules::qualityLines(rows), (Rules::QualityLines{"1080p \u00B7  \u00B7 HDR10", "Not reported"}));
    // Absent statistics still go through the presentation step, and the rows it yields for them
    // must leave both lines at the fallback text.
    EXPECT_EQ(Rules::qualityLines(AdminPlaybackStatsPresentation::rows(std::nullopt)),
              (Rules::QualityLines{"Not reported", "Not reported"}));
}

// The one instant fills both of the event's dates. Kind and name have defaults for tests that look
// only at the ID or the time. The second ID, 0xD1, is the same for every event and matches the run
// built by sessionRulesRun.
AdminUserSessionTimelineEvent sessionRulesEvent(unsigned id, Date occurredAt, Kind kind = Kind(KindCase::action),
                                                std::string name = "tap")
{
    return AdminUserSessionTimelineEvent(sessionRulesID(id), sessionRulesID(0xD1), 1, 0, std::move(kind),
                                         std::move(name), std::nullopt, std::nullopt, std::nullopt, occurredAt,
                                         occurredAt, std::nullopt, std::nullopt);
}

// The event with ID 10 is present in every item, and only the last playing event varies. Tests
// therefore compare against 10 to see whether the fallback was used.
AdminPlaybackHistoryItem sessionRulesPlayback(std::optional<AdminUserSessionTimelineEvent> lastPlaying)
{
    return AdminPlaybackHistoryItem(sessionRulesID(1), sessionRulesID(2), sessionRulesID(3), "a@example.test",
                                    std::nullopt, sessionRulesID(4), sessionRulesID(5), std::nullopt, std::nullopt,
                                    std::nullopt, sessionRulesAt(friday), sessionRulesAt(friday), 3, true, false,
                                    sessionRulesEvent(10, sessionRulesAt(friday)), std::move(lastPlaying));
}

TEST(AdminSessionRules, PlaybackScopeRowsAndTheQualityEvent)
{
    const auto person = sessionRulesID(0xA);
    const auto session = sessionRulesID(0xB);
    const auto run = sessionRulesID(0xC);
    // With no filter a single "all" row stands in for the scope. As soon as one filter is set that
    // row disappears, and the set filters appear in the order person, session, run.
    EXPECT_EQ(Rules::scopeRows(std::nullopt, std::nullopt, std::nullopt),
              (std::vector<StatsRow>{{"all", "People", "All people"}}));
    EXPECT_EQ(Rules::scopeRows(person, session, std::nullopt),
              (std::vector<StatsRow>{{"person", "Person", "00000000-0000-0000-0000-00000000000A"},
                                     {"session", "Session", "00000000-0000-0000-0000-00000000000B"}}));
    EXPECT_EQ(sessionRulesIDs(Rules::scopeRows(std::nullopt, std::nullopt, run)), (std::vector<std::string>{"run"}));
    EXPECT_EQ(sessionRulesIDs(Rules::scopeRows(person, session, run)),
              (std::vector<std::string>{"person", "session", "run"}));

    // Without a last playing event the quality comes from event 10, and there is no separate
    // latest report to offer.
    const auto latestOnly = sessionRulesPlayback(std::nullopt);
    EXPECT_EQ(Rules::qualityEvent(latestOnly).id, sessionRulesID(10));
    EXPECT_FALSE(Rules::offersLatestReport(latestOnly));
    // This event has ID 10 again but lies 60 seconds earlier. Comparing dates would wrongly offer
    // a second report; comparing IDs does not.
    const auto same = sessionRulesPlayback(sessionRulesEvent(10, sessionRulesAt(friday - 60)));
    EXPECT_FALSE(Rules::offersLatestReport(same)) << "the same event by id";
    // A last playing event with its own ID wins over event 10 even though it is older, and only
    // then is the latest report offered as well.
    const auto playing = sessionRulesPlayback(sessionRulesEvent(11, sessionRulesAt(friday - 60)));
    EXPECT_EQ(Rules::qualityEvent(playing).id, sessionRulesID(11));
    EXPECT_TRUE(Rules::offersLatestReport(playing));
}

// The session ID and the email are the same for every session, so tests tell people apart by user
// and name. The default duration of 3900 seconds, 1 h 5 min, agrees with the two dates, but it is
// passed separately and a test can set it to a value that contradicts them.
AdminUserSessionActivity sessionRulesSession(unsigned user, std::optional<std::string> name,
                                             std::optional<std::string> device = std::nullopt,
                                             std::int64_t duration = 3900)
{
    return AdminUserSessionActivity(sessionRulesID(0x50), sessionRulesID(user), "viewer@example.test", std::move(name),
                                    std::move(device), std::nullopt, sessionRulesAt(friday),
                                    sessionRulesAt(friday + 3900), std::nullopt, duration, false, std::nullopt);
}

TEST(AdminSessionRules, ScopeTitleNamesTheFirstSessionOfThePersonElseItsID)
{
    // Person 0xA appears twice, first without a name and then with one. The title uses the first
    // match only, so it shows the email and does not search on for "Later name". A person without
    // a session in the list is shown by ID.
    const std::vector<AdminUserSessionActivity> sessions{sessionRulesSession(0xB, "Other"),
                                                         sessionRulesSession(0xA, std::nullopt),
                                                         sessionRulesSession(0xA, "Later name")};
    EXPECT_EQ(Rules::scopeTitle(std::nullopt, sessions), "All people");
    EXPECT_EQ(Rules::scopeTitle(sessionRulesID(0xA), sessions), "Sessions for viewer@example.test");
    EXPECT_EQ(Rules::scopeTitle(sessionRulesID(0xB), sessions), "Sessions for Other");
    EXPECT_EQ(Rules::scopeTitle(sessionRulesID(0xC), {}), "Sessions for 00000000-0000-0000-0000-00000000000C");
}

TEST(AdminSessionRules, DeviceSymbolsReadTheLabelAndEverySymbolHasADrawing)
{
    // The order of the checks matters: "MacBook Air" also contains "Mac" and must become a laptop
    // before the general Mac case takes it. "Machine 2" shows that the match is on text and not on
    // whole words. "PC" counts in the client's own labels but not in "Windows PC", which gets the
    // network symbol like an empty or absent label.
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"iPad Pro", "ipad"},
        {"iPhone 15", "iphone"},
        {"Apple TV 4K", "appletv"},
        {"AppleTV", "appletv"},
        {"MacBook Air", "laptopcomputer"},
        {"iMac", "desktopcomputer"},
        {"Machine 2", "desktopcomputer"},
        // This client's own labels.
        {"Laptop 14 \u00B7 Linux 6.1.0", "desktopcomputer"},
        {"PC \u00B7 Linux 6.8.0", "desktopcomputer"},
        {"PC", "desktopcomputer"},
        {"Windows PC", "network"},
        {"", "network"},
        {std::nullopt, "network"},
    };
    // The rule returns plain names, so nothing ties them to the drawings at compile time. Checking
    // each result against this list catches a new symbol that has no drawing.
    const QStringList drawn = Desktop::SymbolIcon::names();
    for (const auto& [label, symbol] : cases) {
        EXPECT_EQ(Rules::deviceSymbol(label), symbol) << label.value_or("(none)");
        EXPECT_TRUE(drawn.contains(QString::fromLatin1(symbol))) << symbol;
    }
    EXPECT_TRUE(drawn.contains(QStringLiteral("chevron.right")));
}

TEST(AdminSessionRules, SessionRowsTitlesAndSubtitles)
{
    // The negative duration stands for inconsistent data: -20 seconds must read "Less than 1 min"
    // and not show a minus sign. The missing name falls back to the email.
    const auto bare = sessionRulesSession(0xA, std::nullopt, std::nullopt, -20);
    EXPECT_EQ(Rules::personName(bare), "viewer@example.test");
    // Expected times contain U+202F, the narrow no-break space that the en_US format puts before
    // PM. An ordinary space looks the same in the source but fails the comparison.
    EXPECT_EQ(Rules::sessionSubtitle(bare, "en_US", "UTC"), "1/5/2024, 3:04\u202FPM \u00B7 Less than 1 min")
        << "no device: the time and the duration only";
    const auto named = sessionRulesSession(0xA, "", "iPad Pro");
    EXPECT_EQ(Rules::personName(named), "") << "an empty display name is a name";
    EXPECT_EQ(Rules::sessionSubtitle(named, "en_US", "UTC"), "iPad Pro \u00B7 1/5/2024, 3:04\u202FPM \u00B7 1 h 5 min");
    EXPECT_EQ(Rules::sessionStatus(true), "Open");
    EXPECT_EQ(Rules::sessionStatus(false), "Ended");

    // The subtitle leaves out an absent device, while the rows name it as unknown. The status
    // reads "Ended" although endedAt is empty, so the status row does not depend on that date;
    // only the separate "Ended" row does.
    EXPECT_EQ(Rules::sessionRows(bare, "en_US", "UTC"),
              (std::vector<LabeledValue>{{"Device", "Unknown device"},
                                         {"Status", "Ended"},
                                         {"App version", "Unknown version"},
                                         {"Started", "1/5/2024, 3:04\u202FPM"},
                                         {"Last seen", "1/5/2024, 4:09\u202FPM"},
                                         {"Duration", "Less than 1 min"}}));
    // Works on a copy so that the named session stays as it was. Setting the end date and the
    // reason appends two rows, at indexes 6 and 7, after the six that are always there.
    AdminUserSessionActivity ended = named;
    ended.endedAt = sessionRulesAt(friday + 3900);
    ended.endReason = "user_logout";
    const auto rows = Rules::sessionRows(ended, "en_US", "UTC");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[6], (LabeledValue{"Ended", "1/5/2024, 4:09\u202FPM"}));
    EXPECT_EQ(rows[7], (LabeledValue{"End reason", "User Logout"}));
    EXPECT_EQ(Rules::endReasonText("timeout"), "Timeout");
    // Underscores become spaces, and each word gets a capital first letter with the rest in lower
    // case, whatever the case of the input.
    EXPECT_EQ(Rules::endReasonText("ADMIN_revoked"), "Admin Revoked");
}

TEST(AdminSessionRules, SummaryCountersAreGroupedAndTimesShowOnlyWhenKnown)
{
    // Each counter carries its raw number and its formatted text. The zero at the end must still
    // produce an entry, which is why six counts are expected.
    const AdminUserSessionSummary summary(12345, 2, 3, 4, 1000, 0, std::nullopt, std::nullopt);
    const auto counts = Rules::summaryCounts(summary, "en_US");
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts[0], (Rules::SummaryCount{"events", "Events", 12345, "12,345"}));
    EXPECT_EQ(counts[4], (Rules::SummaryCount{"actions", "Actions", 1000, "1,000"}));
    EXPECT_EQ(counts[5].key, "errors");
    // The grouping mark follows the locale passed in: the same 12345 uses a comma in en_US and a
    // dot in German.
    EXPECT_EQ(Rules::summaryCounts(summary, "de")[0].value, "12.345");
    EXPECT_TRUE(Rules::summaryTimes(summary, "en_US", "UTC").empty());
    const AdminUserSessionSummary timed(1, 1, 0, 0, 0, 0, sessionRulesAt(friday), std::nullopt);
    EXPECT_EQ(Rules::summaryTimes(timed, "en_US", "UTC"),
              (std::vector<LabeledValue>{{"First event", "1/5/2024, 3:04\u202FPM"}}));
}

// A run with nothing but its ID, its opening time and the required values. Tests fill in the
// optional fields they need, so any row beyond the basic ones comes from a field set in that test.
AdminClientAppSessionSummary sessionRulesRun()
{
    return AdminClientAppSessionSummary(sessionRulesID(0xD1), 1, std::nullopt, std::nullopt, std::nullopt,
                                        sessionRulesAt(friday), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt);
}

TEST(AdminSessionRules, AppRunRowsAndSubtitle)
{
    AdminClientAppSessionSummary run = sessionRulesRun();
    EXPECT_EQ(Rules::runTitle(run), "App run");
    EXPECT_EQ(Rules::runSubtitle(run, "en_US", "UTC"), "1/5/2024, 3:04\u202FPM \u00B7 Active");
    // Absent texts become "Not recorded", whereas the subtitle above skips them. With neither an
    // end nor a last event the duration is "Less than 1 min"; it is not measured up to the current
    // clock, which would make this test change over time.
    EXPECT_EQ(Rules::runRows(run, "en_US", "UTC"),
              (std::vector<LabeledValue>{{"Status", "Active"},
                                         {"Device", "Not recorded"},
                                         {"Platform", "Not recorded"},
                                         {"App Version", "Not recorded"},
                                         {"Opened", "1/5/2024, 3:04\u202FPM"},
                                         {"Duration", "Less than 1 min"}}));
    EXPECT_TRUE(Rules::runClosureRows(run, "en_US", "UTC").empty()) << "an open run: the box keeps only its title";

    // An empty label differs from an absent one: the title stays empty instead of falling back to
    // "App run".
    run.deviceLabel = "";
    run.platform = "Linux";
    // One day and 300 seconds after opening. The last event adds a row between "Opened" and
    // "Duration" and sets the length, 86700 seconds, shown as "1 d 5 min" with the zero hours left
    // out.
    run.lastEventAt = sessionRulesAt(friday + 86400 + 300);
    EXPECT_EQ(Rules::runTitle(run), "");
    EXPECT_EQ(Rules::runSubtitle(run, "en_US", "UTC"), "Linux \u00B7 1/5/2024, 3:04\u202FPM \u00B7 Active");
    const auto rows = Rules::runRows(run, "en_US", "UTC");
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (LabeledValue{"Device", ""})) << "an empty text is shown empty";
    EXPECT_EQ(rows[5], (LabeledValue{"Last event", "1/6/2024, 3:09\u202FPM"}));
    EXPECT_EQ(rows[6], (LabeledValue{"Duration", "1 d 5 min"}));

    struct Case {
        std::optional<std::int64_t> exact, inferred, effective, ended;
        std::vector<std::string> labels;
        std::string endedValue;
    };
    // Exact and inferred ends each get their own row, and either one suppresses the plain "Ended"
    // row, even when an effective or stored end is set. When neither exists, the effective end is
    // preferred: in the last case 60 seconds gives 3:05 although the stored end would give 3:06.
    const Case cases[] = {
        {friday + 60, std::nullopt, friday + 120, std::nullopt, {"Exact end"}, ""},
        {std::nullopt, friday + 60, std::nullopt, friday + 120, {"Inferred end"}, ""},
        {friday + 60, friday + 90, std::nullopt, std::nullopt, {"Exact end", "Inferred end"}, ""},
        {std::nullopt, std::nullopt, std::nullopt, friday + 120, {"Ended"}, "1/5/2024, 3:06\u202FPM"},
        {std::nullopt, std::nullopt, friday + 60, friday + 120, {"Ended"}, "1/5/2024, 3:05\u202FPM"},
    };
    for (const Case& c : cases) {
        AdminClientAppSessionSummary closed = sessionRulesRun();
        const auto date = [](std::optional<std::int64_t> s) {
            return s ? std::optional<Date>(sessionRulesAt(*s)) : std::nullopt;
        };
        closed.exactEndedAt = date(c.exact);
        closed.inferredEndedAt = date(c.inferred);
        closed.effectiveEndedAt = date(c.effective);
        closed.endedAt = date(c.ended);
        std::vector<std::string> labels;
        for (const LabeledValue& row : Rules::runClosureRows(closed, "en_US", "UTC")) {
            labels.push_back(row.label);
            // Only the "Ended" value depends on which date was chosen, so only it is compared. The
            // label check after the loop ensures that the row is really there in the cases that
            // expect it.
            if (row.label == "Ended") {
                EXPECT_EQ(row.value, c.endedValue);
            }
        }
        EXPECT_EQ(labels, c.labels);
    }
    AdminClientAppSessionSummary described = sessionRulesRun();
    described.endReason = "crash";
    described.endSource = "server_sweep";
    described.inferenceStaleAt = sessionRulesAt(friday + 600);
    // Reason and source are shown as stored, unlike a session's end reason, which is turned into
    // words. The rows appear even though no end date is set.
    EXPECT_EQ(Rules::runClosureRows(described, "en_US", "UTC"),
              (std::vector<LabeledValue>{{"End reason", "crash"},
                                         {"End source", "server_sweep"},
                                         {"Close inference at", "1/5/2024, 3:14\u202FPM"}}));
}

TEST(AdminSessionRules, EventTitlesKindsContextAndRows)
{
    // A kind outside the known four keeps its raw value as its title, so a new kind still shows a
    // readable text.
    const std::pair<Kind, const char*> kinds[] = {{Kind(KindCase::lifecycle), "Lifecycle"},
                                                  {Kind(KindCase::screen), "Screen"},
                                                  {Kind(KindCase::action), "Action"},
                                                  {Kind(KindCase::error), "Error"},
                                                  {Kind::fromRawValue("Heartbeat"), "Heartbeat"}};
    for (const auto& [kind, title] : kinds) {
        EXPECT_EQ(Rules::kindTitle(kind), title);
    }

    // This event name has a title of its own. A name without one, such as "screen_view" below, is
    // shown unchanged.
    auto event = sessionRulesEvent(1, sessionRulesAt(friday), Kind::fromRawValue("Heartbeat"), "player_stats_started");
    EXPECT_EQ(Rules::eventTitle(event), "Playback report started");
    EXPECT_EQ(Rules::timelineContext(event, "en_US", "UTC"), "1/5/2024, 3:04\u202FPM \u00B7 Heartbeat")
        << "neither screen nor target: the time and the kind";
    event.name = "screen_view";
    EXPECT_EQ(Rules::eventTitle(event), "screen_view");
    // In the context line the screen is shown as stored, but the target is turned into words:
    // "movie_detail" becomes "Movie Detail".
    event.screen = "home";
    event.target = "movie_detail";
    EXPECT_EQ(Rules::timelineContext(event, "en_US", "UTC"),
              "1/5/2024, 3:04\u202FPM \u00B7 Heartbeat \u00B7 home \u00B7 Movie Detail");

    event.sequence = 12345;
    const auto rows = Rules::eventRows(event, "en_US", "UTC");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (LabeledValue{"Screen", "home"}));
    EXPECT_EQ(rows[4], (LabeledValue{"Sequence", "12,345"}));
    // Without a screen its row is dropped and not shown as empty. The target is still set at this
    // point, yet it has no row here; it appears only in the context line.
    event.screen.reset();
    std::vector<std::string> labels;
    for (const LabeledValue& row : Rules::eventRows(event, "en_US", "UTC")) {
        labels.push_back(row.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Type", "Occurred", "Received", "Sequence"}));
}

TEST(AdminSessionRules, TimelineDaysFollowTheCalendarOfTheTimeZoneLatestFirst)
{
    // In New York: 2024-01-05 22:00 and 23:30 (after midnight in UTC), then 2024-01-06 00:30.
    const std::int64_t evening = 1704510000; // 2024-01-06T03:00:00Z
    // The list is deliberately out of time order. The last event is three days earlier, at 22:00
    // on January 2 in New York, and must form a day of its own without filling the gap between.
    const std::vector<AdminUserSessionTimelineEvent> events{
        sessionRulesEvent(1, sessionRulesAt(evening + 5400)), // Jan 5, 23:30, listed before 22:00
        sessionRulesEvent(2, sessionRulesAt(evening)),        // Jan 5, 22:00
        sessionRulesEvent(3, sessionRulesAt(evening + 9000)), // Jan 6, 00:30: one run across midnight
        sessionRulesEvent(4, sessionRulesAt(evening - 86400 * 3)),
    };
    const auto newYork = Rules::days(events, std::string("America/New_York"));
    ASSERT_EQ(newYork.size(), 3u);
    // The days hold indexes into the events list and not event IDs, so index 2 is the event with
    // ID 3. They are valid only as long as that list keeps its order.
    EXPECT_EQ(newYork[0].events, (std::vector<std::size_t>{2}));
    EXPECT_EQ(newYork[1].events, (std::vector<std::size_t>{0, 1})) << "the list's order inside a day";
    EXPECT_EQ(newYork[2].events, (std::vector<std::size_t>{3}));
    // A day starts at local midnight: 22 hours before the 22:00 event, which is 05:00 UTC on
    // January 5, in milliseconds.
    EXPECT_EQ(newYork[1].startMilliseconds, (evening - 22 * 3600) * 1000);
    EXPECT_EQ(Rules::dayTitle(newYork[1].startMilliseconds, "en_US", "America/New_York"), "Friday, January 5, 2024");

    // The same events give two days in UTC, because 04:30, 03:00 and 05:30 all fall on January 6
    // there.
    const auto utc = Rules::days(events, std::string("UTC"));
    ASSERT_EQ(utc.size(), 2u);
    EXPECT_EQ(utc[0].events, (std::vector<std::size_t>{0, 1, 2}));
    // The title must be formatted in the zone used for grouping. Midnight UTC on January 6 is
    // still the evening of January 5 in New York and would be titled Friday there.
    EXPECT_EQ(Rules::dayTitle(utc[0].startMilliseconds, "en_US", "UTC"), "Saturday, January 6, 2024");
    EXPECT_TRUE(Rules::days({}).empty());
}

} // namespace AdminSessionRulesTests
