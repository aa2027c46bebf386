// The home model's state, routes and derived flags, and recommendation feedback.

#include "client/home/home_test_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace HomeTesting;

// With no rows and nothing loading, hasNoContent is already true while isInitialLoading stays
// false, so emptiness alone does not count as loading.
TEST(HomeViewModel, StartsEmptyAndIdle)
{
    HomeHarness h(std::nullopt);
    EXPECT_TRUE(*h.model->hasNoContent);
    EXPECT_FALSE(*h.model->isInitialLoading);
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    EXPECT_EQ(h.model->recentMoviesCurrentPage(), 1);
    EXPECT_TRUE(h.model->recentMoviesHasMorePages());
    EXPECT_EQ(h.model->recentPageSize(), 20);
    // More pages are reported as available, yet index 0 of an empty row must not ask for one.
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(0));
    // A disappear with no load before it must not reach the backend, so the board records no
    // calls.
    h.send(HomeAction::disappear());
    EXPECT_TRUE(h.board->calls().empty());
}

// Eleven actions leave nine routes, because a route equal to the last pending one is dropped. Only
// the tail is compared, so the final movie 1 is queued again although the same route sits at the
// front.
TEST(HomeViewModel, RoutesLookTheWatchlistsUpAndDropARepeatedTail)
{
    HomeHarness h;
    // Sent before the watchlists are filled, so this route carries no inWatchlist mark.
    h.send(HomeAction::movieSelected(uuidOf(1)));
    h.model->watchlist.set({watchlistEntry(2)});
    h.model->showWatchlist.set({showWatchlistEntry(3)});
    h.send(HomeAction::movieSelected(uuidOf(2)));
    h.send(HomeAction::movieSelected(uuidOf(2)));
    // Playback of movie 2 is a different route from its selection, so it is kept right after it.
    h.send(HomeAction::moviePlaybackRequested(uuidOf(2)));
    h.send(HomeAction::moviePlaybackRequested(uuidOf(1)));
    h.send(HomeAction::showSelected(uuidOf(3)));
    // Id 2 is only in the movie watchlist. The show route comes out unmarked, which proves that
    // each kind is looked up in its own list.
    h.send(HomeAction::showSelected(uuidOf(2)));
    h.send(HomeAction::tmdbMovieSelected(550));
    h.send(HomeAction::tmdbShowSelected(1399));
    h.send(HomeAction::tmdbShowSelected(1399));
    h.send(HomeAction::movieSelected(uuidOf(1)));
    EXPECT_EQ(h.pendingRoutes(), (std::vector<std::string>{"movie 1", "movie 2 inWatchlist", "playMovie 2 inWatchlist",
                                                           "playMovie 1", "show 3 inWatchlist", "show 2",
                                                           "tmdbMovie 550", "tmdbShow 1399", "movie 1"}));
}

// isInitialLoading holds only while isLoading is set and the rows are empty. Filling a row ends
// it, and emptying that row during the same load brings it back.
TEST(HomeViewModel, DerivedFlagsFollowTheirInputs)
{
    HomeHarness h;
    std::vector<bool> initialLoading;
    auto watching = h.model->isInitialLoading.observe([&](bool value) { initialLoading.push_back(value); });
    h.model->isLoading.set(true);
    EXPECT_TRUE(*h.model->isInitialLoading);
    // Any one row makes the screen show content, whichever it is.
    h.model->recommendedShows.set({recommendedShow(1, 1)});
    EXPECT_FALSE(*h.model->isInitialLoading);
    EXPECT_FALSE(*h.model->hasNoContent);
    h.model->recommendedShows.set({});
    h.model->continueWatching.set({continueWatchingMovie(1)});
    EXPECT_FALSE(*h.model->isInitialLoading);
    h.model->continueWatching.set({});
    h.model->isLoading.set(false);
    EXPECT_TRUE(*h.model->hasNoContent);
    // One entry per change: loading starts, shows arrive, shows go, continue watching arrives, it
    // goes, loading ends.
    EXPECT_EQ(initialLoading, (std::vector<bool>{true, false, true, false, true, false}));
}

// Recommendation feedback. Rows are filled by a fallback load first.

struct FeedbackHarness : HomeHarness {
    // Leaves the model with movies 1, 2, 3 and shows 7, 8, 7, and with exactly one recorded call
    // for each recommendation row. The tests below rely on that count: a total of 1 means feedback
    // caused no reload.
    FeedbackHarness()
    {
        noSnapshot();
        // The unsupported contract error sends the load to the separate section requests answered
        // below. Continue watching fails as well, which must not keep the recommendation rows from
        // filling.
        board->answerWithError("homePrimary", unsupportedContract());
        board->answerWith("trending", moviePage({}));
        board->answerWithError("continueWatching", networkFailure("x"));
        board->answerWith("recent", moviePage({}));
        board->answerWith("watchlist", std::vector<WatchlistItem>{});
        board->answerWith("showWatchlist", std::vector<ShowWatchlistItem>{});
        board->answerWith("recommendedMovies",
                          movieRecommendations({recommendedMovie(1, 1), recommendedMovie(2, 2), recommendedMovie(3, 3)}));
        // Show 7 is listed twice on purpose, so that removal by show can be told from removal of a
        // single entry.
        board->answerWith("recommendedShows", showRecommendations({recommendedShow(1, 7), recommendedShow(2, 8),
                                                                   recommendedShow(3, 7)}));
        send(HomeAction::load());
        // From here the reloads wait for the test.
        board->hold("recommendedMovies");
        board->hold("recommendedShows");
    }
    void feedback(RecommendationMediaType type, unsigned char id, RecommendationFeedbackValue value)
    {
        const std::string itemID = type == RecommendationMediaType::movie ? recommendedMovie(0, id).id()
                                                                          : recommendedShow(0, id).id();
        send(HomeAction::sendRecommendationFeedback(itemID, type, uuidOf(id), value));
    }
    // Reduces the row to the last byte of each movie UUID, the number given to uuidOf. The id is
    // dereferenced unchecked, so call this only while every movie in the row has one.
    std::vector<unsigned char> movieRow() const
    {
        std::vector<unsigned char> ids;
        for (const auto& item : *model->recommendedMovies) {
            ids.push_back(item.movie.id->data[15]);
        }
        return ids;
    }
    std::vector<unsigned char> showRow() const
    {
        std::vector<unsigned char> ids;
        for (const auto& item : *model->recommendedShows) {
            ids.push_back(item.show.id->data[15]);
        }
        return ids;
    }
};

TEST(HomeRecommendationFeedback, NegativeFeedbackHidesTheTitleAndReloadsItsRow)
{
    // Each value gets a fresh harness, since a dismissal is remembered by the model and would leak
    // into the next round.
    for (auto value : {RecommendationFeedbackValue::notInterested, RecommendationFeedbackValue::alreadySeen,
                       RecommendationFeedbackValue::hideFranchise}) {
        SCOPED_TRACE(static_cast<int>(value));
        FeedbackHarness h;
        h.feedback(RecommendationMediaType::movie, 2, value);
        EXPECT_EQ(h.model->recommendationFeedbackInFlightIDs->size(), 1u) << "the action returned at once";
        h.release("movieFeedback", feedbackRecorded());
        EXPECT_EQ(h.movieRow(), (std::vector<unsigned char>{1, 3})) << "gone before the reload answers";
        EXPECT_TRUE(h.model->dismissedRecommendedMovieIDs().contains(uuidOf(2)));
        EXPECT_TRUE(h.model->recommendationFeedbackInFlightIDs->empty());
        ASSERT_TRUE(h.held("recommendedMovies"));
        // The reload asks for a refresh explicitly.
        EXPECT_EQ(h.board->heldArguments("recommendedMovies"),
                  std::vector<std::string>{"limit=10 locale=en-US includeReasons=0 refresh=1"});
        // The answer replaces the whole row: 1 and 3 are gone because it omits them, 2 is filtered
        // out as dismissed, and only 4 is left.
        h.release("recommendedMovies", movieRecommendations({recommendedMovie(1, 2), recommendedMovie(2, 4)}));
        EXPECT_EQ(h.movieRow(), (std::vector<unsigned char>{4})) << "the server still lists it";
        EXPECT_EQ(h.showRow(), (std::vector<unsigned char>{7, 8, 7}));
        EXPECT_TRUE(h.board->calls("recommendedShows").size() == 1u) << "the other row is not reloaded";
    }
}

// Positive feedback clears the in-flight entry but neither removes the title nor reloads, so the
// single recommendedMovies call is the one from the initial load.
TEST(HomeRecommendationFeedback, InterestedOnlyEndsTheSend)
{
    FeedbackHarness h;
    h.feedback(RecommendationMediaType::movie, 2, RecommendationFeedbackValue::interested);
    h.release("movieFeedback", feedbackRecorded());
    EXPECT_EQ(h.movieRow(), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(h.model->recommendationFeedbackInFlightIDs->empty());
    EXPECT_EQ(h.board->calls("recommendedMovies").size(), 1u);
    EXPECT_EQ(h.board->calls("movieFeedback"), std::vector<std::string>{"movieFeedback " +
                                                                        boost::uuids::to_string(uuidOf(2)) + " 0"});
}

// Dismissal matches the show id rather than the entry, so both rows for show 7 go and 7, 8, 7
// becomes 8.
TEST(HomeRecommendationFeedback, ShowFeedbackRemovesEveryEntryOfTheShow)
{
    FeedbackHarness h;
    h.feedback(RecommendationMediaType::show, 7, RecommendationFeedbackValue::notInterested);
    h.release("showFeedback", feedbackRecorded());
    EXPECT_EQ(h.showRow(), (std::vector<unsigned char>{8}));
    EXPECT_EQ(h.movieRow(), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(h.board->calls("recommendedMovies").size(), 1u);
    // A failed reload sets the message of its own section and leaves the row as the dismissal left
    // it.
    h.fail("recommendedShows", networkFailure("shows down"));
    EXPECT_EQ(*h.model->recommendedShowsErrorMessage, "Network error: shows down");
    EXPECT_EQ(h.showRow(), (std::vector<unsigned char>{8})) << "the row keeps what remains";
    EXPECT_EQ(h.modelLines().back(),
              "ERROR Home section 'recommended shows refresh' unavailable: Network error: shows down");
}

// The second action for movie 1 is dropped even though its value differs, while movie 3 is sent
// alongside. That makes two held sends.
TEST(HomeRecommendationFeedback, OneSendPerItemAtATime)
{
    FeedbackHarness h;
    h.feedback(RecommendationMediaType::movie, 1, RecommendationFeedbackValue::interested);
    h.feedback(RecommendationMediaType::movie, 1, RecommendationFeedbackValue::notInterested);
    h.feedback(RecommendationMediaType::movie, 3, RecommendationFeedbackValue::interested);
    h.quiesce();
    EXPECT_EQ(h.board->heldCount("movieFeedback"), 2u);
    h.release("movieFeedback", feedbackRecorded());
    h.release("movieFeedback", feedbackRecorded());
    // Once its first send has been answered, movie 1 can be sent again, which brings the total to
    // three.
    h.feedback(RecommendationMediaType::movie, 1, RecommendationFeedbackValue::interested);
    EXPECT_EQ(h.board->calls("movieFeedback").size(), 3u);
    h.release("movieFeedback", feedbackRecorded());
}

// A title is dismissed only after the backend accepts the feedback, so both rows stay whole here.
// A failure is logged as an error and a cancellation as information, and neither sets a message on
// the model.
TEST(HomeRecommendationFeedback, FailedOrCancelledSendsAreLoggedAndNotShown)
{
    FeedbackHarness h;
    h.feedback(RecommendationMediaType::movie, 1, RecommendationFeedbackValue::notInterested);
    h.fail("movieFeedback", networkFailure("refused"));
    h.feedback(RecommendationMediaType::show, 8, RecommendationFeedbackValue::notInterested);
    h.fail("showFeedback", cancellation());
    EXPECT_TRUE(h.model->recommendationFeedbackInFlightIDs->empty());
    EXPECT_EQ(h.movieRow(), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(h.showRow(), (std::vector<unsigned char>{7, 8, 7}));
    EXPECT_EQ(*h.model->recommendedMoviesErrorMessage, std::nullopt);
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    const auto lines = h.modelLines();
    // Must stop the test when it fails, since size() - 2 is unsigned and would wrap on a shorter
    // log.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "ERROR Home recommendation feedback failed: Network error: refused");
    EXPECT_EQ(lines.back(), "INFO Home recommendation feedback cancelled itemID=" + recommendedShow(0, 8).id());
}

// The dismissal outlives the reload it triggered: even when that reload is cancelled, a later full
// refresh is filtered by the same ids.
TEST(HomeRecommendationFeedback, DismissedTitlesStayOutOfLaterLoads)
{
    FeedbackHarness h;
    h.feedback(RecommendationMediaType::movie, 1, RecommendationFeedbackValue::hideFranchise);
    h.release("movieFeedback", feedbackRecorded());
    h.fail("recommendedMovies", cancellation());
    EXPECT_EQ(h.modelLines().back(), "INFO Home recommended movies reload cancelled");
    // The next refresh's bootstrap brings the title back.
    h.board->hold("homePrimary");
    auto refresh = h.start(HomeAction::refresh());
    h.release("homePrimary", homeResponse({}));
    h.release("homeWatchlists", homeResponse({}));
    h.release("homeRecommendations", homeResponse(recommendationSections(
                                         {recommendedMovie(1, 1), recommendedMovie(2, std::nullopt, "No id")}, {})));
    ASSERT_TRUE(h.until([&] { return refresh.isFinished(); }));
    ASSERT_EQ(h.model->recommendedMovies->size(), 1u);
    // Movie 1 is filtered out. The other movie has no id to compare with the dismissed ones, so it
    // is kept. movieRow() cannot be used here because it would dereference the empty id.
    EXPECT_EQ(h.model->recommendedMovies->front().movie.id, std::nullopt) << "a movie without id stays";
}

// The completion of a send must not depend on the model still existing: the error is logged all
// the same, and no reload follows.
TEST(HomeRecommendationFeedback, LogsThroughTheSubmissionLoggerAfterTheModelIsGone)
{
    FeedbackHarness h;
    h.feedback(RecommendationMediaType::movie, 1, RecommendationFeedbackValue::notInterested);
    // Makes sure the send is really pending before the model is destroyed; otherwise the late
    // completion would not be exercised.
    ASSERT_TRUE(h.held("movieFeedback"));
    h.model.reset();
    h.fail("movieFeedback", networkFailure("late"));
    EXPECT_EQ(h.modelLines().back(), "ERROR Home recommendation feedback failed: Network error: late");
    EXPECT_TRUE(h.board->calls("recommendedMovies").size() == 1u);
}

} // namespace
} // namespace Vantrel
