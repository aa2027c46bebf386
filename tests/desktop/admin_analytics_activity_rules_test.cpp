// The rules of the activity feed, its entry page and the playback history: calendar days in a
// pinned zone, titles, episode and metadata lines, error titles, tints, the filter summary and
// the menu's clicks, the entry page's rows and links, and the playback cards' texts.

#include "admin_analytics_activity_records.h"

#include "desktop/admin/analytics/AdminActivityPageRules.h"
#include "desktop/views/SymbolIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AdminActivityRulesTests {

using namespace Vantrel;
using namespace AdminActivityTestRecords;
namespace Rules = AdminActivityPageRules;
using Type = AdminActivityType;
using Filter = AdminActivityFeedFilter;

// 2024-01-05 10:00 and 09:00 UTC, 2024-01-04 23:30 UTC.
constexpr std::int64_t jan5At10 = 1704448800;
// An hour before the entry above but on the same UTC day, so the two must share a group even when
// another day's entry stands between them.
constexpr std::int64_t jan5At9 = 1704445200;
// Half an hour before midnight UTC, close enough to the boundary that a zone two hours east moves
// it to January 5.
constexpr std::int64_t jan4Late = 1704411000;

std::vector<std::vector<std::size_t>> dayItems(const std::vector<Rules::Day>& days)
{
    // Drops the dates and keeps each day's positions in the input vector, so that a whole grouping
    // can be compared as nested lists of numbers.
    std::vector<std::vector<std::size_t>> items;
    for (const Rules::Day& day : days) {
        items.push_back(day.items);
    }
    return items;
}

TEST(AdminActivityRules, DaysGroupByCalendarDayInFirstAppearanceOrder)
{
    // The order is deliberately mixed: January 5, January 4, undated, January 5 again, undated
    // again. Grouping only neighbouring entries would give five groups here instead of three.
    const std::vector<AdminActivityItem> items{
        activityEntry(1, Type::movieProgress, activityAt(jan5At10)),
        activityEntry(2, Type::movieProgress, activityAt(jan4Late)),
        activityEntry(3, Type::movieProgress),
        activityEntry(4, Type::movieProgress, activityAt(jan5At9)),
        activityEntry(5, Type::error),
    };
    // The zone is passed explicitly so that the result does not depend on the machine's own time
    // zone.
    const auto utc = Rules::days(items, std::string("UTC"));
    // Indexes 0 and 3 are 10:00 and 09:00 on January 5, and 1 is 23:30 the day before. Groups
    // stand in the order their first member appears, and members keep their input order.
    EXPECT_EQ(dayItems(utc), (std::vector<std::vector<std::size_t>>{{0, 3}, {1}, {2, 4}}));
    ASSERT_TRUE(utc[0].date.has_value());
    // 1704412800 is 2024-01-05 00:00 UTC, ten hours before the first entry. The group carries
    // midnight in the chosen zone and not the time of one of its entries.
    EXPECT_EQ(*utc[0].date, activityAt(1704412800)) << "the start of the day";
    EXPECT_FALSE(utc[2].date.has_value()) << "the undated entries, where the first stood";
    // Two hours east, 23:30 is already the next day: all three dated entries share one.
    EXPECT_EQ(dayItems(Rules::days(items, std::string("Europe/Athens"))),
              (std::vector<std::vector<std::size_t>>{{0, 1, 3}, {2, 4}}));
    // No entries give no groups, not a single empty or undated one.
    EXPECT_TRUE(Rules::days({}).empty());
}

TEST(AdminActivityRules, HeadingsAndTimesUseTheLocaleForms)
{
    // Takes the start of day that the grouping yields. Locale and zone are both pinned, since
    // either would change the text.
    EXPECT_EQ(Rules::dayHeading(activityAt(1704412800), "en_US", std::string("UTC")), "Friday, January 5, 2024");
    EXPECT_EQ(Rules::dayHeading(std::nullopt), "Unknown date");
    // 10:00 plus 5 hours 45 minutes is 15:45, shown as 3:45 PM. The character before PM is the
    // narrow no-break space U+202F, so an ordinary space would fail the comparison.
    EXPECT_EQ(Rules::timeOfDay(activityAt(jan5At10 + 5 * 3600 + 45 * 60), "en_US", std::string("UTC")), "3:45\u202FPM");
}

TEST(AdminActivityRules, SymbolsAndTypeTitlesHaveADrawingEach)
{
    const std::vector<std::pair<Type, const char*>> titles{
        {Type::movieProgress, "Movie"},          {Type::episodeProgress, "Episode"},
        {Type::liveTVWatch, "Live TV"},          {Type::movieDownload, "Movie Download"},
        {Type::episodeDownload, "Show Download"}, {Type::error, "Error"},
        {Type::unknown, "Unknown"}};
    // The names SymbolIcon can draw. A symbol missing from this list fails here, whatever its type
    // title says.
    const QStringList drawn = Desktop::SymbolIcon::names();
    for (const auto& [type, title] : titles) {
        EXPECT_EQ(Rules::typeTitle(type), title);
        EXPECT_TRUE(drawn.contains(QString::fromLatin1(Rules::symbol(type)))) << Rules::symbol(type);
    }
    EXPECT_EQ(Rules::symbol(Type::episodeDownload), "arrow.down.square.fill");
    // Two further names that must be drawable, checked directly because the loop over the types
    // does not establish them.
    for (const char* name : {"exclamationmark.bubble.fill", "chevron.right"}) {
        EXPECT_TRUE(drawn.contains(QString::fromLatin1(name))) << name;
    }
}

TEST(AdminActivityRules, TitlesFallBackByType)
{
    struct Case {
        AdminActivityItem item;
        std::string title;
    };
    // Applies one change to a fresh entry and returns it, so each row of the table starts with all
    // optional fields absent and no row affects another. The setter is generic, which lets each
    // row pass its own lambda.
    auto with = [](Type type, auto set) {
        AdminActivityItem item = activityEntry(1, type);
        set(item);
        return item;
    };
    // Titles are trimmed before the test for blank: three spaces fall back to "Movie", while " Up
    // " becomes "Up" and a trailing newline goes too. Markup in a channel name is kept as literal
    // text. An error takes its title from its group key, and an unknown type can still use an
    // episode title.
    const std::vector<Case> cases{
        {with(Type::movieProgress, [](auto& i) { i.movieTitle = "   "; }), "Movie"},
        {with(Type::movieDownload, [](auto& i) { i.movieTitle = " Up "; }), "Up"},
        {with(Type::episodeProgress, [](auto&) {}), "Show"},
        {with(Type::episodeDownload, [](auto& i) { i.showTitle = "Dark\n"; }), "Dark"},
        {with(Type::liveTVWatch, [](auto&) {}), "Live TV"},
        {with(Type::liveTVWatch, [](auto& i) { i.channelName = "<b>News</b>"; }), "<b>News</b>"},
        {with(Type::error, [](auto& i) { i.errorGroupKey = "auth.invalid_credentials"; }),
         "Incorrect email or password attempt"},
        {with(Type::unknown, [](auto& i) { i.episodeTitle = "Pilot"; }), "Pilot"},
        {with(Type::unknown, [](auto&) {}), "Unknown activity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::title(c.item), c.title);
    }
}

TEST(AdminActivityRules, EpisodeLineAndMetadataLine)
{
    AdminActivityItem episode = activityEntry(1, Type::episodeProgress);
    episode.seasonNumber = 2;
    episode.episodeNumber = 5;
    episode.episodeTitle = " The Return ";
    // Season, number and trimmed title are joined by a middle dot, in that order.
    EXPECT_EQ(Rules::episode(episode), "S2 \u00B7 E5 \u00B7 The Return");
    // Each part is now unusable in its own way: zero, absent and blank. The result must be an
    // absent line, not an empty string or stray separators.
    episode.seasonNumber = 0;
    episode.episodeNumber = std::nullopt;
    episode.episodeTitle = "  ";
    EXPECT_EQ(Rules::episode(episode), std::nullopt) << "season 0, no number and a blank title: no line";
    AdminActivityItem movie = activityEntry(2, Type::movieProgress);
    // A season number alone does not produce an episode line; the type of the entry matters as
    // well.
    movie.seasonNumber = 1;
    EXPECT_EQ(Rules::episode(movie), std::nullopt);

    struct Case {
        Type type;
        std::optional<std::int64_t> percentage;
        std::optional<std::int64_t> seconds;
        std::optional<std::int64_t> runtime;
        std::string line;
    };
    // Percentages are clamped to 0 through 100, so 150 reads 100% and -3 reads 0%, and negative
    // durations become zero. 3723 seconds is 1 hour, 2 minutes and 3 seconds. A runtime of 0 is
    // left out. Live TV shows its duration and ignores the percentage, while a download shows
    // neither, only its runtime.
    const std::vector<Case> cases{
        {Type::movieProgress, 150, std::nullopt, 42, "Ada \u00B7 Watched 100% \u00B7 42 min"},
        {Type::episodeProgress, -3, std::nullopt, 0, "Ada \u00B7 Watched 0%"},
        {Type::liveTVWatch, 42, 3723, std::nullopt, "Ada \u00B7 Watched for 1:02:03"},
        {Type::liveTVWatch, std::nullopt, 330, std::nullopt, "Ada \u00B7 Watched for 0:05:30"},
        {Type::liveTVWatch, std::nullopt, -20, std::nullopt, "Ada \u00B7 Watched for 0:00:00"},
        {Type::movieDownload, 50, 10, 90, "Ada \u00B7 90 min"},
    };
    for (const Case& c : cases) {
        AdminActivityItem item = activityEntry(3, c.type);
        // Both name and address are set: the trimmed name wins, and the address must not appear in
        // the line.
        item.userDisplayName = " Ada ";
        item.userEmail = "ada@example.test";
        item.watchedPercentage = c.percentage;
        item.watchDurationSeconds = c.seconds;
        item.runtimeMinute = c.runtime;
        EXPECT_EQ(Rules::metadata(item), c.line);
    }
    AdminActivityItem error = activityEntry(4, Type::error);
    // A blank name gives way to the address, and a blank app version drops out without leaving a
    // separator. With neither name nor address, as in the last check, the line reads "Unknown
    // User".
    error.userDisplayName = " ";
    error.userEmail = "ada@example.test";
    error.errorSource = "player";
    error.errorPlatform = "Linux";
    error.errorAppVersion = " ";
    EXPECT_EQ(Rules::metadata(error), "ada@example.test \u00B7 player \u00B7 Linux");
    EXPECT_EQ(Rules::metadata(activityEntry(5, Type::unknown)), "Unknown User");
}

TEST(AdminActivityRules, ErrorTitlesByKeyAndCount)
{
    struct Case {
        std::optional<std::string> key;
        std::optional<std::string> title;
        std::optional<std::string> message;
        std::int64_t count;
        std::string expected;
    };
    const std::optional<std::string> none;
    // Only a count of 1 selects the singular, so 0 takes the plural like 2 or 3. Known keys have
    // fixed wording; for auth.invalid_refresh_token a title with the exact spelling "Invalid or
    // expired refresh token" changes it, and a lower-case first letter does not. Keys are
    // case-sensitive, so "Auth." counts as unknown. Unknown keys use the trimmed title, then the
    // message, then "Unknown error".
    const std::vector<Case> cases{
        {"auth.invalid_credentials", none, none, 1, "Incorrect email or password attempt"},
        {"auth.invalid_credentials", none, none, 3, "Incorrect email or password attempts"},
        {"auth.invalid_credentials", none, none, 0, "Incorrect email or password attempts"},
        {"auth.invalid_refresh_token", "Invalid or expired refresh token", none, 1, "Invalid or expired refresh token"},
        {"auth.invalid_refresh_token", "Invalid or expired refresh token", none, 2, "Invalid or expired refresh tokens"},
        {"auth.invalid_refresh_token", "invalid or expired refresh token", none, 1, "Invalid refresh token request"},
        {"auth.invalid_refresh_token", none, none, 5, "Invalid refresh token requests"},
        {"auth.invalid_or_expired_refresh_token", none, none, 2, "Invalid or expired refresh tokens"},
        {"auth.expired_refresh_token", none, none, 1, "Expired refresh token request"},
        {"auth.expired_refresh_token", none, none, 2, "Expired refresh token requests"},
        {"auth.refresh_token_required", none, none, 2, "Missing refresh token"},
        {"playback.stale_session", none, none, 1, "Expired or replaced playback session"},
        {"playback.stale_session", none, none, 2, "Expired or replaced playback sessions"},
        {"playback.invalid_session", none, none, 1, "Invalid playback session"},
        {"playback.invalid_session", none, none, 0, "Invalid playback sessions"},
        {"auth.authentication_required", none, none, 2, "Authentication required"},
        {"Auth.invalid_credentials", "Bad login", none, 1, "Bad login"},
        {"disk.full", "  Disk full  ", "ignored", 1, "Disk full"},
        {"disk.full", " ", "Timeout", 1, "Timeout"},
        {none, none, none, 1, "Unknown error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::errorTitle(c.key, c.title, c.message, c.count), c.expected) << c.key.value_or("-");
    }
    EXPECT_EQ(Rules::capturedEvents(1), "1 captured event");
    EXPECT_EQ(Rules::capturedEvents(0), "0 captured events");
}

TEST(AdminActivityRules, TintsBySeverityLowerCasedNotTrimmed)
{
    // Builds an error entry that differs only in its severity, so a changed tint can come from
    // nothing else.
    auto error = [](std::optional<std::string> severity) {
        AdminActivityItem item = activityEntry(1, Type::error);
        item.errorSeverity = std::move(severity);
        return Rules::tint(item);
    };
    // Upper and mixed case match the same severities as lower case. Anything unmatched, including
    // an absent severity or one with a leading space, falls to the red tint.
    EXPECT_EQ(error("INFO"), (Rules::Tint{false, "blue", 25, 61, 143}));
    EXPECT_EQ(error("WaRnInG"), (Rules::Tint{false, "orange", 164, 70, 0}));
    EXPECT_EQ(error(" info"), (Rules::Tint{false, "red", 179, 38, 30})) << "not trimmed";
    EXPECT_EQ(error(std::nullopt), (Rules::Tint{false, "red", 179, 38, 30}));
    EXPECT_EQ(Rules::tint(activityEntry(2, Type::liveTVWatch)), (Rules::Tint{false, "purple", 105, 45, 170}));
    // Only the system colour name is compared for downloads, so the numbers of that tint are not
    // pinned here.
    EXPECT_EQ(Rules::tint(activityEntry(3, Type::episodeDownload)).darkSystemColor, "orange");
    EXPECT_TRUE(Rules::tint(activityEntry(4, Type::unknown)).secondary);
}

TEST(AdminActivityRules, FilterSummaryAndMenuClicks)
{
    EXPECT_EQ(Rules::filterSummary({}), "All activity");
    EXPECT_EQ(Rules::filterSummary({Filter::liveTV}), "Active filters: Live TV");
    // Errors are named first in the set but listed last in the text: the summary follows a fixed
    // order, not the order of choosing.
    EXPECT_EQ(Rules::filterSummary({Filter::errors, Filter::movies}), "Active filters: Movies \u00B7 Errors");

    const std::set<Filter> none;
    const std::set<Filter> errors{Filter::errors};
    // A click on an unset filter adds it and keeps the others; a click on a set one removes it.
    // Removing the last one leaves an empty set, which is the unfiltered state.
    EXPECT_EQ(Rules::filtersAfterClick(none, Filter::errors), errors);
    EXPECT_EQ(Rules::filtersAfterClick(errors, Filter::liveTV), (std::set<Filter>{Filter::liveTV, Filter::errors}));
    EXPECT_EQ(Rules::filtersAfterClick(errors, Filter::errors), none);
    // "All": checked while nothing is set; it clears a selection and sends nothing when checked.
    EXPECT_TRUE(Rules::filterChecked(none, Filter::all));
    EXPECT_FALSE(Rules::filterChecked(errors, Filter::all));
    EXPECT_EQ(Rules::filtersAfterClick(errors, Filter::all), none);
    // An absent result means there is nothing to send. It differs from the empty set above, which
    // is a real change to an unfiltered feed.
    EXPECT_EQ(Rules::filtersAfterClick(none, Filter::all), std::nullopt);
}

TEST(AdminActivityRules, EntryRowsAreUnclampedAndLinksOnlyThePresentOnes)
{
    // The values are chosen to be ones the feed's metadata line would clamp, trim or drop, to show
    // that the entry page presents them as received.
    AdminActivityItem item = activityEntry(1, Type::episodeProgress, activityAt(jan5At10));
    item.userDisplayName = "";
    item.userEmail = "ada@example.test";
    item.showTitle = " Dark ";
    item.seasonNumber = 1;
    item.episodeNumber = 2;
    item.runtimeMinute = 0;
    item.watchedPercentage = 1500;
    item.watchDurationSeconds = -20;
    std::vector<std::string> shown;
    for (const Rules::Row& row : Rules::detailRows(item, "en_US", std::string("UTC"))) {
        shown.push_back(row.label + "=" + row.value);
    }
    // The comparison also pins the order of the rows. The empty name is kept and does not give way
    // to the address, the title keeps its spaces, -20 seconds keeps its sign, and 1500 gets a
    // grouping comma. Absent fields add no row.
    EXPECT_EQ(shown, (std::vector<std::string>{"Episode=S1 \u00B7 E2", "Occurred=1/5/2024, 10:00\u202FAM", "User=",
                                               "Show= Dark ", "Watch duration=-0:00:20", "Runtime=0 min",
                                               "Progress=1,500%"}));
    EXPECT_TRUE(Rules::detailRows(activityEntry(2, Type::unknown)).empty());

    EXPECT_TRUE(Rules::relatedLinks(item).empty()) << "no identifier, no link";
    item.userID = activityID(7);
    item.showID = activityID(8);
    item.episodeID = activityID(9);
    // The episode and channel identifiers are set to show that they add no link: only the person
    // and the show appear below.
    item.channelID = activityID(10);
    std::vector<std::string> keys;
    for (const Rules::Link& link : Rules::relatedLinks(item)) {
        keys.push_back(link.key + ":" + link.title);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"person:Person", "show:Show insights"}));
    AdminActivityItem error = activityEntry(3, Type::error);
    error.errorID = activityID(11);
    error.movieID = activityID(12);
    // Fatal, because the next two checks index the second link. The movie identifier accounts for
    // the other one.
    ASSERT_EQ(Rules::relatedLinks(error).size(), 2u);
    EXPECT_EQ(Rules::relatedLinks(error)[1].title, "Open error report");
    EXPECT_EQ(Rules::relatedLinks(error)[1].id, activityID(11));
}

TEST(AdminActivityRules, PlaybackCardTexts)
{
    AdminPlaybackHistoryItem latestOnly = playbackAttempt(1);
    // With no display name the subtitle falls back to the address. Only absence triggers this, so
    // the empty name set next gives an empty subtitle.
    EXPECT_EQ(Rules::playbackSubtitle(latestOnly), "viewer@example.test");
    latestOnly.userDisplayName = "";
    EXPECT_EQ(Rules::playbackSubtitle(latestOnly), "") << "an empty display name is kept";
    EXPECT_EQ(Rules::playbackFacts(latestOnly), "");
    latestOnly.platform = "Linux";
    EXPECT_EQ(Rules::playbackFacts(latestOnly), "Linux");
    latestOnly.deviceLabel = "";
    latestOnly.appVersion = "2.1";
    // Device, platform and version are joined in that order. The empty device label still counts
    // as present, which is why the text starts with a separator; an absent one, as in the check
    // before, adds none.
    EXPECT_EQ(Rules::playbackFacts(latestOnly), " \u00B7 Linux \u00B7 2.1");
    EXPECT_EQ(Rules::endReport(latestOnly), "No final report");
    // Only this flag changes between the two checks, so the text follows it and not the reports
    // the attempt holds.
    latestOnly.hasEndReport = true;
    EXPECT_EQ(Rules::endReport(latestOnly), "End reported");
}

} // namespace AdminActivityRulesTests
