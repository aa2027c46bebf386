/*
 * Feeds generated admin analytics bodies to the real decoders, which checks the generator and the
 * page types against each other. Paged bodies go through `expectRows`, which compares row counts
 * before and after a round trip, while summaries and details are decoded directly. A `Variation`
 * starts with the seed: equal variations must give equal text, and another seed a different one.
 * The last test also checks how its second number affects the share of items with diagnostics.
 */
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserAnalytics.h"
#include "client/domain/entities/analytics/AdminUserCollections.h"
#include "client/domain/entities/analytics/AdminUserDevice.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"

#include "analytics_test_support.h"
#include "support/AdminAnalyticsBodies.h"

namespace AnalyticsTests::BodiesTests {

using namespace Vantrel;
namespace Bodies = TestSupport::AdminAnalyticsBodies;

/// Decodes `body`, checks its row count, and checks that the value reads back from its own
/// encoding (the fixed object shape) with the same rows.
template <class Page>
void expectRows(const std::string& body, std::size_t rows, const char* what)
{
    // The checks below sit on the same lines for every page type, so the trace is what names the
    // page. Together with the caller's seed trace it identifies the failing body.
    SCOPED_TRACE(what);
    const Page page = admin().decode<Page>(body);
    EXPECT_EQ(page.items.size(), rows);
    // Compares counts and not values, so this check asks no equality operator of `Page`.
    EXPECT_EQ(roundTrip(page).items.size(), rows);
}

// Every generated body decodes in every shape, with as many rows as asked for, whatever the seed.
TEST(AdminAnalyticsBodies, EveryBodyDecodesWithItsRows)
{
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        // The seed changes with each pass while the second number stays at 0.5, so a difference
        // between passes comes from the seed.
        const Bodies::Variation variation{seed, 0.5};
        SCOPED_TRACE(seed);
        expectRows<AdminActivityFeed>(Bodies::activityFeed(40, variation), 40, "activity");
        expectRows<AdminContentMovieListPage>(Bodies::movieListPage(7, variation), 7, "movies");
        expectRows<AdminContentShowListPage>(Bodies::showListPage(7, variation), 7, "shows");
        // One page type has to read each of these layouts. The list is written by hand, so a shape
        // added to the enum is tested only once it is added here too.
        for (const auto shape : {Bodies::MovieViewerShape::bareArray, Bodies::MovieViewerShape::items,
                                 Bodies::MovieViewerShape::viewers, Bodies::MovieViewerShape::users,
                                 Bodies::MovieViewerShape::content, Bodies::MovieViewerShape::flatSummary,
                                 Bodies::MovieViewerShape::viewersMetadata, Bodies::MovieViewerShape::topLevelPaging}) {
            expectRows<AdminContentMovieViewerPage>(Bodies::movieViewerPage(shape, 5, variation), 5, "viewers");
        }
        // Each shape asks for the same 5 rows, so a layout whose rows were overlooked shows up as
        // a wrong count even when the decode itself succeeds.
        for (const auto shape : {Bodies::ShowEpisodesShape::bareArray, Bodies::ShowEpisodesShape::items,
                                 Bodies::ShowEpisodesShape::episodes, Bodies::ShowEpisodesShape::content,
                                 Bodies::ShowEpisodesShape::topLevelPaging}) {
            expectRows<AdminContentShowEpisodesPage>(Bodies::showEpisodesPage(shape, 5, variation), 5, "episodes");
        }
        expectRows<AdminContentEpisodeViewerPage>(Bodies::episodeViewerPage(3, variation), 3, "episode viewers");
        expectRows<AdminErrorEventsPage>(Bodies::errorEventsPage(9, variation), 9, "errors");
        expectRows<AdminUserListPage>(Bodies::userListPage(4, variation), 4, "people");
        expectRows<AdminUserMovieProgressPage>(Bodies::movieProgressPage(6, variation), 6, "movie progress");
        expectRows<AdminUserEpisodeProgressPage>(Bodies::episodeProgressPage(6, variation), 6, "episode progress");
        expectRows<AdminUserWatchlistMoviesPage>(Bodies::watchlistMoviesPage(6, variation), 6, "movie watchlist");
        expectRows<AdminUserWatchlistShowsPage>(Bodies::watchlistShowsPage(6, variation), 6, "show watchlist");
        expectRows<AdminUserSessionActivityPage>(Bodies::sessionsPage(6, variation), 6, "sessions");
        expectRows<AdminUserSessionTimelinePage>(Bodies::timelinePage(6, variation), 6, "timeline");
        expectRows<AdminPlaybackHistoryPage>(Bodies::playbackHistoryPage(6, variation), 6, "playback");
        expectRows<AdminUserDevicePage>(Bodies::devicesPage(6, variation), 6, "devices");

        // The overview, the error summary and the session detail are compared whole after their
        // round trip, which is stricter than the row counts above.
        const auto overview = admin().decode<AdminAnalyticsOverview>(Bodies::overview(variation));
        EXPECT_EQ(roundTrip(overview), overview);
        const auto summary = admin().decode<AdminErrorSummary>(Bodies::errorSummary(variation));
        EXPECT_EQ(roundTrip(summary), summary);
        const auto detail = admin().decode<AdminUserSessionDetail>(Bodies::sessionDetail(3, 10, variation));
        // The 3 passed to `sessionDetail` must come back as three app sessions.
        EXPECT_EQ(detail.appSessions.size(), 3u);
        EXPECT_EQ(roundTrip(detail), detail);
        // The last movie has to be present for each of the eight seeds, so the generator may not
        // leave it out as one of its variations.
        EXPECT_TRUE(admin().decode<AdminUserDetail>(Bodies::userDetail(variation)).lastMovie);
        // Both layouts of the error detail go to the same type, and the metadata must be found in
        // either.
        for (const bool wrapped : {false, true}) {
            EXPECT_TRUE(admin().decode<AdminErrorDetail>(Bodies::errorDetail(wrapped, variation)).metadata);
        }
    }
}

TEST(AdminAnalyticsBodies, AreReproducibleAndMixDiagnostics)
{
    // Equal variations must match character for character, so that a seed named in a failure can
    // be run again with the same body.
    EXPECT_EQ(Bodies::activityFeed(30, {7, 0.5}), Bodies::activityFeed(30, {7, 0.5}));
    EXPECT_NE(Bodies::activityFeed(30, {7, 0.5}), Bodies::activityFeed(30, {8, 0.5}));
    const auto feed = admin().decode<AdminActivityFeed>(Bodies::activityFeed(200, {3, 0.5}));
    const auto withDiagnostics =
        std::count_if(feed.items.begin(), feed.items.end(), [](const auto& item) { return item.diagnostics.has_value(); });
    // At 0.5 about 100 of the 200 items should carry diagnostics, and the limits of 60 and 140
    // leave room for an uneven draw. The seed is fixed, so the count doesn't change from run to
    // run.
    EXPECT_GT(withDiagnostics, 60);
    EXPECT_LT(withDiagnostics, 140);
    // The count above includes diagnostics that are present but empty, so at least one item must
    // hold some content.
    EXPECT_TRUE(std::any_of(feed.items.begin(), feed.items.end(), [](const auto& item) {
        return item.diagnostics && !item.diagnostics->isEmpty();
    }));
    // At 0.0 the key itself has to be missing from the first item, because a null would decode to
    // empty diagnostics and not to `nullopt`.
    EXPECT_EQ(admin().decode<AdminActivityFeed>(Bodies::activityFeed(50, {3, 0.0})).items[0].diagnostics, std::nullopt);
}

} // namespace AnalyticsTests::BodiesTests
