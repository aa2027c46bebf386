// Where a person's collections depart from the paging table's rule.

#include "client/admin/paging_members.h"
#include "client/admin/people_person_world.h"

#include <gtest/gtest.h>

namespace Vantrel::PeopleTesting {
namespace {

using Architecture::AppError;
using A = DetailAction;
using C = AdminPersonCollection;
using PagingTesting::collectionPage;
using PagingTesting::numbers;
using PagingTesting::sessionRowID;
using PagingTesting::sessionsPage;

// Drives a person's collections through load, load-more, refresh, retry and next-page actions, and
// counts the calls that reach the scripted use case. Besides the rows, the tests watch
// `requestedReset`, which decides what a retry asks for: true starts again at page one, false
// continues with the next page, and no value means that no request has set it yet. Which actions
// change that mark, even when no call results, is the main thing fixed here. The remaining tests
// cover sessions without an id, the fixtures of the UI test mode and the independence of two
// collections.
TEST(AdminPersonCollections, RawValuesAreExactlyTheSix)
{
    // Turning a value into text and back must give the same value for each listed collection.
    for (C collection : allAdminPersonCollections) {
        EXPECT_EQ(adminPersonCollection(rawValue(collection)), collection);
    }
    EXPECT_EQ(rawValue(C::watchlistShows), "watchlistShows");
    // The text is compared with its case, so a capital letter is enough to miss "devices".
    EXPECT_EQ(adminPersonCollection("Devices"), std::nullopt);
    EXPECT_EQ(adminPersonCollection(""), std::nullopt);
}

TEST(AdminPersonCollections, LoadMoreNeedsRowsAndMorePages)
{
    PersonWorld world;
    EXPECT_FALSE(world.model->canLoadMore(C::devices)) << "nothing listed";
    // With nothing listed, load-more is dropped entirely: no call is made and the retry mark stays
    // unset.
    world.start(A{A::LoadMoreCollection{C::devices}});
    EXPECT_EQ(world.callCount("devices"), 0u);
    EXPECT_EQ(world.model->devices.requestedReset(), std::nullopt);

    world.start(A{A::LoadCollection{C::devices}});
    world.release("devices", collectionPage<C::devices>(numbers(1, 3), 1, 3, std::nullopt));
    // Three rows of a total of three leave no further page.
    EXPECT_FALSE(world.model->canLoadMore(C::devices));
    world.start(A{A::LoadMoreCollection{C::devices}});
    EXPECT_EQ(world.callCount("devices"), 1u);
    // The mark is still the one set by the first load; a load-more refused for lack of pages does
    // not turn it to false.
    EXPECT_EQ(world.model->devices.requestedReset(), true);
    world.start(A{A::LoadCollection{C::devices}});
    EXPECT_EQ(world.callCount("devices"), 1u) << "loaded: nothing";
}

TEST(AdminPersonCollections, RequestsDroppedWhileOneRunsStillSetTheRetryKind)
{
    PersonWorld world;
    world.start(A{A::LoadCollection{C::movieProgress}});
    world.release("movieProgress", collectionPage<C::movieProgress>(numbers(1, 20), 1, 100, std::nullopt));
    world.start(A{A::LoadMoreCollection{C::movieProgress}});
    // Page two is still on its way, so the refresh makes no call of its own and the count stays at
    // two: the first load and the load-more. It does change the mark to true.
    world.start(A{A::RefreshCollection{C::movieProgress}});
    EXPECT_EQ(world.callCount("movieProgress"), 2u);
    EXPECT_EQ(world.model->movieProgress.requestedReset(), true) << "a refresh during a request";
    // Forty rows from two pages are now listed, so the next page is the third.
    world.release("movieProgress", collectionPage<C::movieProgress>(numbers(21, 40), 2, 100, std::nullopt));

    world.start(A{A::RefreshCollection{C::movieProgress}});
    // The other way round: the refresh is the call that runs, and the dropped load-more still
    // turns the mark to false.
    world.start(A{A::LoadMoreCollection{C::movieProgress}});
    EXPECT_EQ(world.model->movieProgress.requestedReset(), false) << "a load-more accepted during a refresh";
    world.fail("movieProgress", failure(AppError::unknown("offline")));
    EXPECT_EQ(world.model->movieProgress.errorMessage.get(), "offline");
    world.start(A{A::RetryCollection{C::movieProgress}});
    // What failed was the refresh, yet the retry follows the mark left by the later load-more and
    // asks for page 3, not page 1.
    EXPECT_EQ(world.arguments("movieProgress").back(), "page=3 per=20 user=" + idText(rowID(1)));
}

TEST(AdminPersonCollections, NextPageActionsLeaveTheRetryKindAndAskFromTheLastFive)
{
    PersonWorld world;
    world.start(A{A::LoadCollection{C::watchlistShows}});
    world.release("watchlistShows", collectionPage<C::watchlistShows>(numbers(1, 30), 1, 100, std::nullopt));
    // With 30 rows the last five are at indexes 25 to 29. Row 25 is at index 24, one too early, so
    // no call is made; row 26 is the first that asks for more.
    world.start(A{A::LoadWatchlistShowsNextPage{rowID(25)}}); // index 24
    EXPECT_EQ(world.callCount("watchlistShows"), 1u);
    world.start(A{A::LoadWatchlistShowsNextPage{rowID(26)}}); // index 25
    EXPECT_EQ(world.callCount("watchlistShows"), 2u);
    world.fail("watchlistShows", failure(AppError::unknown("offline")));
    // The failed call was for a further page, but this kind of action leaves the mark from the
    // first load. The retry therefore starts again at page 1, unlike after a load-more.
    EXPECT_EQ(world.model->watchlistShows.requestedReset(), true);
    world.start(A{A::RetryCollection{C::watchlistShows}});
    EXPECT_EQ(world.arguments("watchlistShows").back(), "page=1 per=20 user=" + idText(rowID(1)));
}

TEST(AdminPersonCollections, IfEmptyActionsAskForPageOneWhileNothingIsListed)
{
    PersonWorld world;
    world.startAction<A::LoadEpisodeProgress>();
    world.release("episodeProgress", collectionPage<C::episodeProgress>({}, 1, 0, std::nullopt));
    EXPECT_TRUE(world.model->hasLoaded(C::episodeProgress));
    world.startAction<A::LoadEpisodeProgress>();
    // The collection counts as loaded here, but this action looks at whether rows are listed. Two
    // calls are made before any row arrives, and none after that.
    EXPECT_EQ(world.callCount("episodeProgress"), 2u) << "an empty first page is asked for again";
    world.release("episodeProgress", collectionPage<C::episodeProgress>(numbers(1, 2), 1, 2, std::nullopt));
    world.startAction<A::LoadEpisodeProgress>();
    EXPECT_EQ(world.callCount("episodeProgress"), 2u);
    // These actions do not set the mark, not even when they do send a request.
    EXPECT_EQ(world.model->episodeProgress.requestedReset(), std::nullopt);
}

TEST(AdminPersonCollections, SessionsWithoutIdentifierAreKeptAndNeverMatch)
{
    PersonWorld world;
    world.start(A{A::LoadCollection{C::sessions}});
    const UserSessionSummary anonymous(std::nullopt, std::string("Kiosk"), std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, 1, false);
    // Three rows without an id and one with: all four must stay, because a missing id is not
    // treated as a duplicate of another missing id.
    std::vector<UserSessionSummary> rows{anonymous, anonymous, PagingTesting::sessionRow(1), anonymous};
    world.release("sessions", UserSessionPage(rows, UserSessionPageMetadata(1, 20, 100, std::nullopt)));
    EXPECT_EQ(world.model->sessions.items->size(), 4u);
    // An empty string must not match a row that has no id; otherwise this would ask for the next
    // page.
    world.start(A{A::LoadSessionsNextPage{""}});
    EXPECT_EQ(world.callCount("sessions"), 1u);
    // This row is at index 2 of 4, within the last five, so page two is requested.
    world.start(A{A::LoadSessionsNextPage{sessionRowID(1)}});
    EXPECT_EQ(world.callCount("sessions"), 2u);
    world.release("sessions", UserSessionPage({anonymous, PagingTesting::sessionRow(1)},
                                              UserSessionPageMetadata(2, 20, 100, std::nullopt)));
    // Page two repeats session 1, which is dropped, and brings one more row without an id, which
    // is added: 4 + 1 = 5.
    EXPECT_EQ(world.model->sessions.items->size(), 5u);
}

TEST(AdminPersonCollections, UITestSessionsAreFixturesWhileTheOthersCallTheServer)
{
    PersonWorld world;
    *world.uiTestMode = true;
    world.start(A{A::LoadCollection{C::sessions}});
    // Nothing is released beforehand, because in this mode the rows are there without any call to
    // the use case.
    const auto& sessions = world.model->sessions.items.get();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].id(), std::string(AdminAnalyticsUserDetailViewModel::uiTestCurrentSessionID));
    EXPECT_TRUE(sessions[0].isCurrent());
    // The times are measured from the fixed test clock: last used 300 seconds, or five minutes,
    // before it, and expiring 259,200 seconds, or three days, after it.
    EXPECT_EQ(sessions[0].lastUsedAt(), HomeTesting::homeNow() - std::chrono::seconds(300));
    EXPECT_EQ(sessions[1].id(), std::string("00000000-0000-0000-0000-00000000B002"));
    EXPECT_EQ(sessions[1].expiresAt(), HomeTesting::homeNow() + std::chrono::seconds(259'200));
    EXPECT_EQ(world.model->sessions.metadata.get(), UserSessionPageMetadata(1, 20, 2, 1));
    EXPECT_FALSE(world.model->canLoadMore(C::sessions));
    EXPECT_EQ(world.callCount("sessions"), 0u);

    // The mode covers the sessions alone; devices still go through the use case.
    world.start(A{A::LoadCollection{C::devices}});
    EXPECT_EQ(world.callCount("devices"), 1u);
}

TEST(AdminPersonCollections, RequestsOfTwoCollectionsRunSideBySide)
{
    PersonWorld world;
    world.start(A{A::LoadCollection{C::watchlistMovies}});
    world.start(A{A::LoadCollection{C::sessions}});
    // Both calls have to be waiting at the same time, or the test would merely show two requests
    // in a row.
    ASSERT_TRUE(world.held("watchlistMovies"));
    ASSERT_TRUE(world.held("sessions"));
    // The collection started second is answered first, and the first one must go on loading with
    // no rows of its own.
    world.release("sessions", sessionsPage({1, 2}, 1, 2, std::nullopt));
    EXPECT_TRUE(world.model->watchlistMovies.isLoading.get());
    EXPECT_TRUE(world.model->watchlistMovies.items->empty());
    world.fail("watchlistMovies", failure(AppError::unknown("offline")));
    EXPECT_EQ(world.model->sessions.items->size(), 2u);
    EXPECT_EQ(world.model->sessions.errorMessage.get(), std::nullopt);
    EXPECT_EQ(world.model->watchlistMovies.errorMessage.get(), "offline");
    // The whole log is compared, so the failure is written once and the successful sessions
    // request adds no error line.
    EXPECT_EQ(world.lines(), std::vector<std::string>{"ERROR Failed to load admin analytics movie watchlist: offline"});
}

} // namespace
} // namespace Vantrel::PeopleTesting
