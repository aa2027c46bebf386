// The analytics pages' rules: load-more, metrics and counts, viewer names, seasons, an
// episode's heading line, grid columns and an error row's subtitle.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/analytics/AdminContentInsights.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Vantrel;
namespace Rules = Vantrel::AdminAnalyticsPageRules;

// Calls the formatting and layout rules as plain functions, without a window or a server. Locale
// and time zone are passed in where numbers and dates are formatted, so the expected texts do not
// depend on the machine. Optional inputs are the recurring case: a missing value picks a fallback
// text, drops out of a joined line or sorts last, while a present zero or empty string is kept as
// it is. The tests share no state and can run in any order.
TEST(AdminAnalyticsRules, LoadMoreFollowsPageCountElseTotalAndNeedsLoadedItems)
{
    struct Case {
        std::int64_t page;
        std::optional<std::int64_t> pageCount;
        std::int64_t total;
        std::int64_t loaded;
        bool expected;
    };
    const Case cases[] = {
        {1, 3, 60, 20, true},           // 1 of 3
        {3, 3, 60, 60, false},          // 3 of 3
        {2, std::nullopt, 45, 40, true}, // total 45, 40 loaded
        {3, std::nullopt, 45, 45, false},
        {1, 3, 60, 0, false},           // nothing loaded: no button
        {1, std::nullopt, 0, 0, false},
        {5, 3, 60, 20, false},          // past the page count
        {1, std::nullopt, 45, 50, false},
    };
    // With items loaded, a known page count decides and the total is ignored: page 1 of 3 offers
    // more, page 5 of 3 does not. Without a page count the loaded items are compared with the
    // total, so 40 of 45 offers more, while 45 of 45 and an overshoot of 50 do not.
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::hasMore(c.page, c.pageCount, c.total, c.loaded), c.expected)
            << c.page << " of " << c.pageCount.value_or(-1) << ", total " << c.total << ", loaded " << c.loaded;
        // The overload taking the metadata object must agree with the one taking separate values
        // in every case.
        const AdminAnalyticsPageMetadata metadata(c.page, 20, c.total, c.pageCount, 12.5);
        EXPECT_EQ(Rules::hasMore(&metadata, c.loaded), c.expected);
    }
    // Null metadata means no page has arrived, so there is nothing to continue from even with 20
    // items loaded.
    EXPECT_FALSE(Rules::hasMore(nullptr, 20));
}

TEST(AdminAnalyticsRules, CountsAreGroupedAndMinutesNeverAre)
{
    EXPECT_EQ(Rules::count(1'000'000, "en"), "1,000,000");
    EXPECT_EQ(Rules::count(1'000'000, "de"), "1.000.000");
    EXPECT_EQ(Rules::count(0, "en"), "0");
    // A missing count differs from a count of zero, which is shown as "0".
    EXPECT_EQ(Rules::count(std::nullopt, "en"), "Not recorded");
    EXPECT_EQ(Rules::minutes(1'000'000, "en"), "1000000 min");
    EXPECT_EQ(Rules::minutes(1'000'000, "de"), "1000000 min");
    EXPECT_EQ(Rules::minutes(0, "en"), "0 min");

    const auto full = Rules::metrics(AdminContentAggregateStats(1234, 1'000'000, 600, std::nullopt), "en");
    const std::vector<Rules::Metric> expected{
        {"viewers", "Viewers", "1,234"}, {"plays", "Total plays", "1,000,000"}, {"runtime", "Recorded runtime", "600 min"}};
    EXPECT_EQ(full, expected);
    for (const Rules::Metric& metric :
         Rules::metrics(AdminContentAggregateStats(std::nullopt, std::nullopt, std::nullopt, std::nullopt), "en")) {
        EXPECT_EQ(metric.value, "Not recorded") << metric.key;
    }
}

TEST(AdminAnalyticsRules, DatesAreNumericWithShortTime)
{
    using namespace std::chrono;
    // 15:04 in UTC has to come out as 3:04 in the US short style. Searching for the two parts
    // leaves the separator and the day-half marker open.
    const auto date = sys_days{year{2024} / January / 5} + hours{15} + minutes{4};
    const std::string text = Rules::dateTime(date, "en_US", "UTC");
    EXPECT_NE(text.find("1/5/2024"), std::string::npos) << text;
    EXPECT_NE(text.find("3:04"), std::string::npos) << text;
}

TEST(AdminAnalyticsRules, ViewerNameFallsBackToEmailThenPerson)
{
    EXPECT_EQ(Rules::viewerName(std::string("Ada"), std::string("ada@example.test")), "Ada");
    EXPECT_EQ(Rules::viewerName(std::nullopt, std::string("ada@example.test")), "ada@example.test");
    EXPECT_EQ(Rules::viewerName(std::nullopt, std::nullopt), "Person");
    // An empty name is still a present name, so it is returned and the email is not tried.
    EXPECT_EQ(Rules::viewerName(std::string(""), std::string("ada@example.test")), "");
}

TEST(AdminAnalyticsRules, SeasonsAscendWithTheUnnumberedLastAndKeepOrderStably)
{
    using Rules::EpisodeNumbers;
    using Rules::Season;
    // The numbers inside a Season are positions in the input list, not episode numbers. In the
    // first case season 1 holds {2} because its episode is the third entry.
    const std::optional<std::int64_t> none;
    // Seasons 2, absent, 1 → 1, 2, absent.
    EXPECT_EQ(Rules::seasons({{2, 1}, {none, 1}, {1, 1}}),
              (std::vector<Season>{{1, {2}}, {2, {0}}, {none, {1}}}));
    // 3, absent, 1 → 1, 3, absent.
    EXPECT_EQ(Rules::seasons({{3, 1}, {none, 1}, {1, 1}}),
              (std::vector<Season>{{1, {2}}, {3, {0}}, {none, {1}}}));
    // Within a season: by episode number, unnumbered last, equal numbers in list order.
    EXPECT_EQ(Rules::seasons({{1, none}, {1, 2}, {1, 1}, {1, 2}, {1, none}}),
              (std::vector<Season>{{1, {2, 1, 3, 0, 4}}}));
    EXPECT_TRUE(Rules::seasons({}).empty());
    EXPECT_EQ(Rules::seasonTitle(3), "Season 3");
    EXPECT_EQ(Rules::seasonTitle(none), "Season not recorded");
}

TEST(AdminAnalyticsRules, HeadingContextJoinsTheShowAndTheEpisodeCode)
{
    const std::optional<std::int64_t> none;
    EXPECT_EQ(Rules::headingContext(true, std::string("Dark"), 1, 4), "Dark \u00B7 S1 \u00B7 E4");
    EXPECT_EQ(Rules::headingContext(true, std::nullopt, 1, 4), "Show \u00B7 S1 \u00B7 E4");
    EXPECT_EQ(Rules::headingContext(false, std::nullopt, 1, 4), "S1 \u00B7 E4");
    // A missing episode number removes the whole code, including the known season, so "S1" does
    // not appear alone.
    EXPECT_EQ(Rules::headingContext(true, std::string("Dark"), 1, none), "Dark");
    EXPECT_EQ(Rules::headingContext(false, std::nullopt, 1, none), "");
    EXPECT_EQ(Rules::episodeCode(none, 4), "");
}

TEST(AdminAnalyticsRules, GridColumnsFollowTheMinimumWidth)
{
    struct Case {
        double width;
        int overview;
        int metric;
    };
    // The widths sit on both sides of the steps. They fit overview cells of at least 280 with gaps
    // of 16 (2 × 280 + 16 = 576) and metric cells of at least 150 with gaps of 12 (2 × 150 + 12 =
    // 312).
    const Case cases[] = {{0, 1, 1}, {311, 1, 1}, {312, 1, 2}, {474, 1, 3}, {575, 1, 3}, {576, 2, 3}, {872, 3, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::overviewColumns(c.width), c.overview) << c.width;
        EXPECT_EQ(Rules::metricColumns(c.width), c.metric) << c.width;
    }
    // A negative width and a NaN still give one column, so a grid has a usable count before layout
    // settles.
    EXPECT_EQ(Rules::overviewColumns(-1), 1);
    EXPECT_EQ(Rules::overviewColumns(std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(AdminAnalyticsRules, ErrorSubtitleJoinsOnlyThePresentParts)
{
    const std::optional<std::string> none;
    EXPECT_EQ(Rules::errorSubtitle(std::string("macOS"), std::string("Mac mini"), std::string("1/5/24")),
              "macOS \u00B7 Mac mini \u00B7 1/5/24");
    EXPECT_EQ(Rules::errorSubtitle(none, none, std::string("1/5/24")), "1/5/24");
    EXPECT_EQ(Rules::errorSubtitle(std::string("tvOS"), none, std::string("1/5/24")), "tvOS \u00B7 1/5/24");
    EXPECT_EQ(Rules::errorSubtitle(none, none, none), "");
}

} // namespace
