// The admin analytics screens' own texts and orders: duration texts, timeline targets, app-run
// closure states, the listing order of app runs and timeline events, and the rows and titles of
// playback reports.

#include "client/admin/admin_test_support.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"
#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/presentation/admin/analytics/AdminPlaybackStatsPresentation.h"
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::AnalyticsPresentationTests {

using AdminTesting::seconds;
using Diagnostics = SessionTelemetryDiagnostics;
using Field = SessionTelemetryDiagnosticsField;
using Value = SessionTelemetryDiagnostics::Value;
namespace Stats = AdminPlaybackStatsPresentation;

// The text must be a valid UUID, since the parse result is used without a check.
boost::uuids::uuid analyticsID(const std::string& text) { return *AccountCoding::parseUUID(text); }
boost::uuids::uuid analyticsID(int n)
{
    char text[40];
    // Puts `n` into the last group as twelve hexadecimal digits, so 10 ends in `00000000000A`. The
    // 36 characters and the terminator fit the buffer, and ids made this way sort in the order of
    // their numbers.
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012X", n);
    return analyticsID(std::string(text));
}

TEST(AdminAnalyticsText, FormatsFillIntegersTextsAndPadding)
{
    using AdminAnalyticsText::filled;
    EXPECT_EQ(filled("%d h %d min", {std::int64_t{3}, std::int64_t{7}}, "en"), "3 h 7 min");
    // `%@` takes a text and `%02d` a number padded to two digits.
    EXPECT_EQ(filled("%@ - S%02dE%02d", {std::string_view("Show"), std::int64_t{1}, std::int64_t{2}}, "en"),
              "Show - S01E02");
    // The width is a minimum: 123 isn't cut, and -1 already fills two places with its sign, so no
    // zero is added.
    EXPECT_EQ(filled("S%02dE%02d", {std::int64_t{123}, std::int64_t{-1}}, "en"), "S123E-1");
    // `%%` gives a percent sign and uses up no argument. The 5 goes to the first `%d`, and the
    // second stays as written because nothing is left for it.
    EXPECT_EQ(filled("%d%% %d", {std::int64_t{5}}, "en"), "5% %d");
    // A text offered to a number placeholder isn't converted; the placeholder stays visible.
    EXPECT_EQ(filled("%d", {std::string_view("text")}, "en"), "%d");
    // The smallest value has no positive counterpart in 64 bits, so code that negated it before
    // writing the digits would overflow.
    EXPECT_EQ(filled("%d", {std::numeric_limits<std::int64_t>::min()}, "en"), "-9223372036854775808");
    // Locale digits, padded with the locale's own zero.
    EXPECT_EQ(filled("%02d", {std::int64_t{7}}, "ar-EG"), "\u0660\u0667");
    // Letters after the first in a word become lower case, both spaces are kept, and an underscore
    // doesn't start a new word.
    EXPECT_EQ(AdminAnalyticsText::capitalizedWords("hOME  screen_x"), "Home  Screen_x");
    EXPECT_EQ(AdminAnalyticsText::languageDisplayName("de", "en"), "German");
    // The second argument is the language the name is written in, not the one being named.
    EXPECT_EQ(AdminAnalyticsText::languageDisplayName("de", "fr"), "allemand");
}

TEST(AdminSessionDurationText, FormattedDurationAtItsEdges)
{
    // Parts that are zero are left out and leftover seconds are dropped. 119 s is 1 min, 86460 s
    // is one day, no hours and one minute, giving "1 d 1 min", and 90060 s is 86400 + 3600 + 60,
    // giving all three parts. Anything below 60, negative values included, gets the fixed short
    // text.
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {59, "Less than 1 min"},   {-5, "Less than 1 min"},  {60, "1 min"},
        {119, "1 min"},            {3599, "59 min"},          {3600, "1 h"},
        {3660, "1 h 1 min"},       {86399, "23 h 59 min"},    {86400, "1 d"},
        {86460, "1 d 1 min"},      {90000, "1 d 1 h"},        {90060, "1 d 1 h 1 min"},
        {std::numeric_limits<std::int64_t>::min(), "Less than 1 min"},
        // 106751991167300 days, 15 h 30 min (and 7 s dropped), without an overflow.
        {std::numeric_limits<std::int64_t>::max(), "106751991167300 d 15 h 30 min"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(AdminSessionDurationText::formattedDuration(entry.seconds), entry.text) << entry.seconds;
    }
}

TEST(AdminUserSessionTimelineEventPresentation, TargetTexts)
{
    using AdminUserSessionTimelineEventPresentation::targetText;
    using Display = AdminUserSessionTimelineTargetDisplay;
    // A display title comes first, trimmed, and gets the "S01E02" part only when season and
    // episode are both known. Two digits are a minimum, hence "S123E1000". A blank title counts as
    // absent even with both numbers, so the first case falls back to the raw text.
    const struct {
        std::optional<std::string> raw;
        std::optional<Display> display;
        // In raw text, `_`, `-` and `.` become spaces and the words are capitalized. The spaces
        // this creates are kept: "_home-screen.TAB" begins with one and "a__b" has two in the
        // middle. Raw text of nothing but white space gives no text at all.
        std::optional<std::string> text;
    } cases[] = {
        {"movie_detail", Display("  ", 1, 2), "Movie Detail"},
        {std::nullopt, Display("  Show \n", 1, std::nullopt), "Show"},
        {std::nullopt, Display(" Show ", 1, 2), "Show - S01E02"},
        {std::nullopt, Display("Show", 123, 1000), "Show - S123E1000"},
        {" \t\n", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"_home-screen.TAB", std::nullopt, " Home Screen Tab"},
        {"a__b", std::nullopt, "A  B"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(targetText(entry.raw, entry.display), entry.text) << entry.raw.value_or("-");
    }
}

// The parameters are the values these tests vary; the rest is fixed. Without the optional ones,
// the run is closed and reports neither a state nor how its end was found.
AdminClientAppSessionSummary appRun(boost::uuids::uuid id, double openedAt, bool isOpen = false,
                                    std::optional<AdminClientAppSessionEndAccuracy> accuracy = std::nullopt,
                                    std::optional<AdminClientAppSessionState> state = std::nullopt,
                                    std::optional<std::string> version = std::nullopt)
{
    return AdminClientAppSessionSummary(id, 1, std::move(version), "iOS", std::nullopt, seconds(openedAt), std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt, isOpen, std::nullopt, std::nullopt,
                                        std::nullopt, std::move(accuracy), std::nullopt, std::move(state));
}

TEST(AdminClientAppSessionClosurePresentation, StatusFollowsTheReportedStateFirst)
{
    using AdminClientAppSessionClosurePresentation::Status;
    using AdminClientAppSessionClosurePresentation::status;
    using State = AdminClientAppSessionState;
    using Accuracy = AdminClientAppSessionEndAccuracy;
    const Accuracy inferred(AdminClientAppSessionEndAccuracyCase::inferred);
    // A known state decides alone: a terminated run is ended although it is marked open and its
    // end is inferred. With no state, or one this client doesn't know such as "suspended", the
    // open flag comes next and gives active. For a closed run the accuracy then separates an
    // inferred end from a plain one, and an unknown accuracy such as "guessed" counts as plain.
    const struct {
        std::optional<State> state;
        bool isOpen;
        std::optional<Accuracy> accuracy;
        Status expected;
    } cases[] = {
        {std::nullopt, true, inferred, Status::active},
        {std::nullopt, false, inferred, Status::endedInferred},
        {std::nullopt, false, std::nullopt, Status::ended},
        {State(AdminClientAppSessionStateCase::backgrounded), false, std::nullopt, Status::backgrounded},
        {State(AdminClientAppSessionStateCase::terminated), true, inferred, Status::ended},
        {State(AdminClientAppSessionStateCase::inferredEnded), true, std::nullopt, Status::endedInferred},
        {State(AdminClientAppSessionStateCase::active), false, inferred, Status::active},
        {State::unknown("suspended"), false, std::nullopt, Status::ended},
        {State::unknown("suspended"), false, Accuracy::unknown("guessed"), Status::ended},
        {State::unknown("suspended"), false, inferred, Status::endedInferred},
        {State::unknown("suspended"), true, inferred, Status::active},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(status(appRun(analyticsID(1), 0, entry.isOpen, entry.accuracy, entry.state)), entry.expected)
            << (entry.state ? entry.state->rawValue() : "-") << " open " << entry.isOpen;
    }
    EXPECT_EQ(AdminClientAppSessionClosurePresentation::title(Status::endedInferred), "Ended (inferred)");
}

// `occurredAt` is used for both of the event's times. `offset` is in milliseconds while
// `occurredAt` is in seconds, which matters for the sums in the order test.
AdminUserSessionTimelineEvent timelineEvent(int id, boost::uuids::uuid run, std::int64_t sequence, std::int64_t offset,
                                            double occurredAt)
{
    return AdminUserSessionTimelineEvent(analyticsID(id), run, sequence, offset,
                                         AdminUserSessionTimelineEventKind(AdminUserSessionTimelineEventKindCase::screen),
                                         "screen_viewed", std::nullopt, std::nullopt, std::nullopt, seconds(occurredAt),
                                         seconds(occurredAt), std::nullopt, std::nullopt);
}

std::vector<int> eventIDs(const std::vector<AdminUserSessionTimelineEvent>& events)
{
    std::vector<int> ids;
    for (const auto& event : events) {
        // Reads the number back from the last two bytes of the id, the higher one first, undoing
        // `analyticsID(int)`. This holds for numbers up to 0xFFFF.
        ids.push_back(event.id.data[15] | (event.id.data[14] << 8));
    }
    return ids;
}

TEST(AdminSessionTimelineOrder, RunsAndEventsListMostRecentFirst)
{
    // Two runs opened at the same second. They are given as B, A to show that a tie is settled by
    // the smaller id and not by the order they came in.
    std::vector<AdminClientAppSessionSummary> runs = {appRun(analyticsID(0xB), 100), appRun(analyticsID(0xA), 100),
                                                      appRun(analyticsID(0xC), 200)};
    AdminSessionTimelineOrder::sortAppSessions(runs);
    EXPECT_EQ(runs[0].id, analyticsID(0xC));
    EXPECT_EQ(runs[1].id, analyticsID(0xA));
    EXPECT_EQ(runs[2].id, analyticsID(0xB));

    // Holds the opening time of the three listed runs: 200 for C, 100 for A and B. Events of a run
    // missing here need another reference.
    const auto map = AdminSessionTimelineOrder::openedAtMap(runs);
    const auto listed = analyticsID(0xA);
    const auto unlisted = analyticsID(0xF);
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // Events sort by their run's opening time first, newest on top. For an unlisted run it is
    // worked out as `occurredAt` less the offset: 200 s - 50000 ms is 150 s, which falls between
    // 200 and 100. Within one run the larger offset comes first, then the larger sequence, then
    // the larger id. The two extreme offsets must reach the ends of the list without overflowing.
    std::vector<AdminUserSessionTimelineEvent> events = {
        timelineEvent(1, listed, 1, 0, 100),
        timelineEvent(2, listed, 2, 5000, 105),
        timelineEvent(3, listed, 3, 5000, 105),      // same offset, larger sequence
        timelineEvent(4, listed, 3, 5000, 105),      // same sequence, larger id
        timelineEvent(5, unlisted, 1, 50000, 200),   // reference 150: between the runs
        timelineEvent(6, unlisted, 1, most, 200),    // far in the past
        timelineEvent(7, unlisted, 1, -most, 200),   // far in the future
        timelineEvent(8, analyticsID(0xC), 1, 0, 200),
    };
    AdminSessionTimelineOrder::sortEvents(events, map);
    // 7 lies far in the future, 8 belongs to the run at 200, and 5 sits at 150. Then come 4, 3, 2
    // and 1 from the run at 100, and 6 is last.
    EXPECT_EQ(eventIDs(events), (std::vector<int>{7, 8, 5, 4, 3, 2, 1, 6}));
}

Diagnostics diagnostics(std::initializer_list<std::pair<Field, Value>> values, bool version1 = true)
{
    Diagnostics::Values map;
    // Without the version entry a record gives no rows, so it is added by default. The caller's
    // values are written afterwards and replace it if they name a version themselves.
    if (version1) {
        map.emplace(Field::playbackStatsVersion, Value::number(1));
    }
    for (const auto& [field, value] : values) {
        map.insert_or_assign(field, value);
    }
    return Diagnostics(map);
}

// Returns the first row with this id. A missing row gives no value, which differs from a row whose
// text is "Not reported".
std::optional<std::string> rowValue(const std::vector<Stats::Row>& rows, const std::string& id)
{
    for (const auto& row : rows) {
        if (row.id == id) {
            return row.value;
        }
    }
    return std::nullopt;
}

// Builds the expected rows from the snapshot itself, primary rows before context rows, so the
// tests don't repeat its labels. The one label that differs in a report is replaced: the audio
// track row is called "Audio language".
std::vector<Stats::Row> snapshotRows(const StreamPlayerStatsSnapshot& snapshot)
{
    std::vector<Stats::Row> rows;
    for (const auto& part : {snapshot.primaryRows("en"), snapshot.contextRows("en")}) {
        for (const auto& row : part) {
            rows.push_back({row.id, row.id == "audioTrack" ? "Audio language" : row.label, row.value});
        }
    }
    return rows;
}

TEST(AdminPlaybackStatsPresentation, RowsOnlyForVersionOneRecords)
{
    // No record, a record without a version and one with version 2 all give an empty list,
    // although the last two carry a position.
    EXPECT_TRUE(Stats::rows(std::nullopt, "en").empty());
    EXPECT_TRUE(Stats::rows(diagnostics({{Field::positionMilliseconds, Value::number(1000)}}, false), "en").empty());
    EXPECT_TRUE(Stats::rows(diagnostics({{Field::playbackStatsVersion, Value::number(2)},
                                         {Field::positionMilliseconds, Value::number(1000)}},
                                        false),
                            "en")
                    .empty());

    // The snapshot's own rows, relabelled, then the position and no duration.
    std::vector<Stats::Row> expected = snapshotRows(StreamPlayerStatsSnapshot{});
    expected.push_back({"position", "Playback position", "1:02:03"});
    // 3723000 ms are 3723 s: 3600 + 120 + 3, shown as 1:02:03. The position comes after the
    // snapshot's rows.
    EXPECT_EQ(Stats::rows(diagnostics({{Field::positionMilliseconds, Value::number(3723000)}}), "en"), expected);
}

TEST(AdminPlaybackStatsPresentation, CorrectionsRoutesAndDolbyVision)
{
    const auto rows = [](std::initializer_list<std::pair<Field, Value>> values) {
        return Stats::rows(diagnostics(values), "en");
    };
    // These texts are taken from the code under test, so the cases below can say "the same as
    // without this field" without fixing the wording. Reading them requires the row to exist.
    const std::string plainVideoCodec = *rowValue(rows({}), "videoCodec");
    const std::string plainAudioCodec = *rowValue(rows({{Field::audioCodec, Value::category("ec+3")}}), "audioCodec");
    const std::string plainRange = *rowValue(rows({}), "streamRange");
    const Value yes = Value::bool_(true);
    const struct {
        // "mixed" counts as several codecs only if the record also says it has a variant;
        // otherwise the row reads as if no codec had been given. For audio, `ec+3` is shown as
        // Dolby Atmos when its source is the current track. With the selected option as source it
        // gets the same text as with no source.
        std::vector<std::pair<Field, Value>> values;
        // Dolby Vision from stream metadata is accepted with profile 8, level 6 and compatibility
        // id 1. Profile 0 or a level of 6.5 makes the claim unusable, and the row then says "Not
        // reported" instead of falling back to the `pq` range. "ambiguous" has its own text, and
        // "declared" changes nothing.
        const char* row;
        std::string value;
    } cases[] = {
        {{{Field::videoCodec, Value::category("mixed")}}, "videoCodec", plainVideoCodec},
        {{{Field::statsHasVariant, yes}, {Field::videoCodec, Value::category("mixed")}}, "videoCodec",
         "Multiple codecs reported"},
        {{{Field::audioCodec, Value::category("other")}}, "audioCodec", "Other codec reported"},
        {{{Field::audioCodec, Value::category("unknown")}}, "audioCodec", "Not reported"},
        {{{Field::audioCodec, Value::category("ec+3")}, {Field::audioCodecSource, Value::category("current_track")}},
         "audioCodec", "Dolby Atmos (stream metadata)"},
        {{{Field::audioCodec, Value::category("ec+3")}, {Field::audioCodecSource, Value::category("selected_option")}},
         "audioCodec", plainAudioCodec},
        {{{Field::dolbyVision, Value::category("stream_metadata")},
          {Field::videoDolbyVisionProfile, Value::number(8)},
          {Field::videoDolbyVisionLevel, Value::number(6)},
          {Field::videoDolbyVisionCompatibilityID, Value::number(1)},
          {Field::videoCodec, Value::category("hvc1")},
          {Field::videoRange, Value::category("pq")}},
         "streamRange", "Dolby Vision (stream metadata)"},
        {{{Field::dolbyVision, Value::category("stream_metadata")},
          {Field::videoDolbyVisionProfile, Value::number(0)},
          {Field::videoDolbyVisionLevel, Value::number(6)},
          {Field::videoDolbyVisionCompatibilityID, Value::number(1)},
          {Field::videoCodec, Value::category("hvc1")},
          {Field::videoRange, Value::category("pq")}},
         "streamRange", "Not reported"},
        {{{Field::dolbyVision, Value::category("stream_metadata")},
          {Field::videoDolbyVisionProfile, Value::number(8)},
          {Field::videoDolbyVisionLevel, Value::number(6.5)},
          {Field::videoDolbyVisionCompatibilityID, Value::number(1)},
          {Field::videoCodec, Value::category("hvc1")},
          {Field::videoRange, Value::category("pq")}},
         "streamRange", "Not reported"},
        {{{Field::dolbyVision, Value::category("ambiguous")}, {Field::videoDolbyVisionProfile, Value::number(8)}},
         "streamRange", "Dolby Vision signaling is ambiguous"},
        {{{Field::dolbyVision, Value::category("declared")}}, "streamRange", plainRange},
    };
    for (const auto& entry : cases) {
        // The version goes in first, since without it every case would yield no rows.
        Diagnostics::Values map{{Field::playbackStatsVersion, Value::number(1)}};
        for (const auto& [field, value] : entry.values) {
            map.insert_or_assign(field, value);
        }
        EXPECT_EQ(rowValue(Stats::rows(Diagnostics(map), "en"), entry.row), entry.value) << entry.row << " " << entry.value;
    }

    // Routes: the snapshot the rows come from carries the title and the external flag.
    StreamPlayerStatsSnapshot airplay;
    airplay.outputRoute = "AirPlay";
    airplay.isExternalAudioRoute = true;
    airplay.audioRouteType = StreamPlayerStatsSnapshot::AudioRouteType::airplay;
    EXPECT_EQ(rows({{Field::audioRouteType, Value::category("airplay")}}), snapshotRows(airplay));
    StreamPlayerStatsSnapshot receiver;
    // An unverified receiver sets the external flag alone, with no route title or type.
    receiver.isExternalAudioRoute = true;
    EXPECT_EQ(rows({{Field::audioRenderingMode, Value::category("receiver_unverified")}}), snapshotRows(receiver));
    StreamPlayerStatsSnapshot language;
    // The reported code "de" appears as the language's English name, because the rows are asked
    // for in "en".
    language.audioTrackName = "German";
    EXPECT_EQ(rows({{Field::audioLanguage, Value::category("de")}}), snapshotRows(language));
}

TEST(AdminPlaybackStatsPresentation, TimesAndTitles)
{
    // Negative times are shown as zero, and parts of a second are dropped, not rounded: 3599999 ms
    // is still 59:59. The hour part appears from 3600000 ms on.
    EXPECT_EQ(Stats::time(-5), "0:00");
    EXPECT_EQ(Stats::time(500), "0:00");
    EXPECT_EQ(Stats::time(83000), "1:23");
    EXPECT_EQ(Stats::time(3599999), "59:59");
    EXPECT_EQ(Stats::time(3600000), "1:00:00");
    // The largest double below 2^63. Its 9223372036854774 whole seconds are 2562047788015 hours
    // and 774 s, which is 12:54.
    EXPECT_EQ(Stats::time(9223372036854774784.0), "2562047788015:12:54");
    // 2^63 itself no longer fits a signed 64-bit number, so it must be refused before the
    // conversion, as must NaN and the infinities.
    EXPECT_EQ(Stats::time(9223372036854775808.0), "Not reported");
    EXPECT_EQ(Stats::time(std::nan("")), "Not reported");
    EXPECT_EQ(Stats::time(-INFINITY), "Not reported");

    EXPECT_EQ(Stats::eventTitle("player_stats_started"), "Playback report started");
    EXPECT_EQ(Stats::eventTitle("player_stats_updated"), "Playback quality updated");
    EXPECT_EQ(Stats::eventTitle("player_stats_ended"), "Playback report ended");
    EXPECT_EQ(Stats::eventTitle(""), std::nullopt);
    // The name has to match exactly; the common beginning of the three known names isn't enough.
    EXPECT_EQ(Stats::eventTitle("player_stats"), std::nullopt);

    auto event = timelineEvent(1, analyticsID(1), 1, 0, 0);
    EXPECT_EQ(Stats::title(event), "Unknown title");
    // The title is trimmed, and a season without an episode adds nothing.
    event.targetDisplay = AdminUserSessionTimelineTargetDisplay("  Dune \n", 2, std::nullopt);
    EXPECT_EQ(Stats::title(event), "Dune");
    event.targetDisplay = AdminUserSessionTimelineTargetDisplay("Show", 1, 5);
    EXPECT_EQ(Stats::title(event), "Show - S01E05");
    // A blank title isn't rescued by its season and episode: the result is the fallback text, not
    // "S01E05" on its own.
    event.targetDisplay = AdminUserSessionTimelineTargetDisplay("   ", 1, 5);
    EXPECT_EQ(Stats::title(event), "Unknown title");
}

} // namespace Vantrel::AnalyticsPresentationTests
