// The movie page's screen model over the real use cases and fake repositories whose answers the
// test releases one by one, on a run loop with a manual clock.

#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/detail/detail_test_world.h"

#include "architecture/core/ManualClock.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/repositories/ShareLinkRepository.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace MovieDetailViewModelTests {

using Architecture::Task;
using HomeTesting::Switchboard;
using Component = ItemUserStatePartialError::Component;
using Date = Architecture::Date;

const boost::uuids::uuid pageMovieID = AccountTesting::uuidOf(0x21);

/// A library movie with a movie-database record: two video variants' worth of playability, two
/// locale rows (the first without texts) and a tmdb id.
Movie pageMovie(std::optional<boost::uuids::uuid> id = pageMovieID)
{
    // The fixture brings the movie-database record that the next lines write through
    // `movie.tmdb->`. Its own id is replaced, and passing `std::nullopt` makes a movie that does
    // not know its id.
    Movie movie = DetailUITestFixtures::movie(DetailUITestFixtures::movieID());
    movie.id = id;
    // The first row has a blank text and the second has padded ones. The local continue-watching
    // entry must skip "  " and show " Vue. " as "Vue." and " Devise. " as "Devise.".
    movie.tmdb->locales = {
        MovieLocale(std::nullopt, "de", std::nullopt, std::string("  "), std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt),
        MovieLocale(std::nullopt, "fr", std::nullopt, std::string(" Vue. "), std::string(" Devise. "), std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt),
    };
    return movie;
}

// An empty argument leaves that part out of the state. `partial` is separate from this: it reports
// a part as failed, and a part can be reported failed while its value is also given, as one test
// does with progress 12.
MovieUserState userState(std::optional<bool> inWatchlist, std::optional<std::int64_t> rating,
                         std::optional<std::int64_t> progress, std::vector<Component> partial = {})
{
    std::vector<ItemUserStatePartialError> errors;
    for (Component component : partial) {
        errors.push_back(ItemUserStatePartialError(component, "unavailable", true));
    }
    // The rating is dated 60 seconds before the test's now and the progress 600 seconds before.
    // Tests rely on the difference: a re-rating must keep the -60, and the local entry must not
    // take over the -600.
    return MovieUserState(
        1, pageMovieID, HomeTesting::homeNow(), "r",
        inWatchlist ? std::optional<ItemUserWatchlistState>(ItemUserWatchlistState(*inWatchlist, std::nullopt))
                    : std::nullopt,
        rating ? std::optional<ItemUserRatingState>(ItemUserRatingState(*rating, HomeTesting::homeNowPlus(-60)))
               : std::nullopt,
        progress ? std::optional<MovieUserProgress>(MovieUserProgress(*progress, HomeTesting::homeNowPlus(-600)))
                 : std::nullopt,
        std::nullopt, {}, std::move(errors));
}

// The movie inside is titled "Listed", so an entry from the list can be told from one the model
// builds from the loaded movie.
ContinueWatchingItem listedEntry(boost::uuids::uuid movieID, std::int64_t minute)
{
    return ContinueWatchingItem(movieID, minute, std::nullopt, std::nullopt, HomeTesting::movieItem(0x21, "Listed"));
}

RatedMovieItem ratedItem(boost::uuids::uuid movieID, std::int64_t value)
{
    return RatedMovieItem(movieID, value, HomeTesting::homeNowPlus(-5), HomeTesting::movieItem(0x21, "Rated"));
}

// The server's answer to a rating. A test can pass another date to show that the stored entry
// replaces the one the page made itself.
MovieRatingEntry ratingEntry(std::int64_t value, std::optional<Date> ratedAt = HomeTesting::homeNowPlus(-60))
{
    return MovieRatingEntry(pageMovieID, value, ratedAt);
}

/// A movie page's model over the fakes, driven on a run loop.
struct MovieDetailHarness : DetailTesting::DetailModelHarness<MovieDetailViewModel> {
    // The defaults suit most tests: not in the watchlist, the page's movie, no UI test mode,
    // English. The flag is the model's first watchlist value, before any user state arrives.
    explicit MovieDetailHarness(bool isInWatchlist = false, boost::uuids::uuid id = pageMovieID,
                                bool uiTestMode = false, std::optional<std::string> locale = std::string("en-US"))
    {
        // The model must be built inside the scope, because it takes its services from the context
        // it is made in. Built outside, it would not reach this harness's board.
        model = dependencies(board).scope(
            [&] { return std::make_shared<MovieDetailViewModel>(id, isInWatchlist, locale, uiTestMode); });
    }
    /// Loads with the movie and the given user state answered at once.
    void loadWith(Movie movie, MovieUserState state)
    {
        // Both answers are set before the load is sent. A request without an answer is held by the
        // board, and `send` waits for the action to end.
        board->answerWith("movie", std::move(movie));
        board->answerWith("userState", std::move(state));
        send(MovieDetailAction::load());
    }
    /// The model's own lines, without the use cases' and the download diagnostics (the
    /// downloads tests check those).
    std::vector<std::string> modelLines() const { return DetailModelHarness::modelLines(false); }
};

// Reduces an entry to its minute, so a table can hold plain numbers and "no entry" compares as an
// empty optional.
std::optional<std::int64_t> minuteOf(const std::optional<ContinueWatchingItem>& entry)
{
    return entry ? std::optional<std::int64_t>(entry->runtimeMinute) : std::nullopt;
}

std::optional<std::int64_t> valueOf(const std::optional<MovieRatingEntry>& entry)
{
    return entry ? std::optional<std::int64_t>(entry->value) : std::nullopt;
}

TEST(MovieDetailViewModelTest, ActionsDescribeThemselvesForTelemetry)
{
    using A = MovieDetailAction;
    using Value = Architecture::TelemetryMetadataValue;
    const DetailNavigationRoute route{DetailNavigationRoute::TMDBShow{7}};
    // The target carries a value for the rating, the kind of route and the reason of a trailer
    // failure. The trailer's key is not part of any target: the failure with key "k" reports
    // "members_only", and opening the video reports none.
    const struct {
        A action;
        const char* identifier;
        std::optional<Value> target;
    } cases[] = {
        {A::setRating(8), "set_rating", Value::publicInteger(8)},
        {A::downloadSelectionSubmitted({}), "download_selection_submitted", std::nullopt},
        {A::detailRouteSelected(route), "detail_route_selected", Value::publicText("tmdb_show")},
        {A::trailerPlaybackFailed(MovieTrailerPlaybackFailure::membersOnly, std::string("k")), "trailer_playback_failed",
         Value::publicText("members_only")},
        {A::openTrailerInYouTubeTapped("k"), "open_trailer_in_youtube_tapped", std::nullopt},
        {A::load(), "load", std::nullopt},
        {A::appear(), "appear", std::nullopt},
        {A::disappear(), "disappear", std::nullopt},
        {A::addToWatchlist(), "add_to_watchlist", std::nullopt},
        {A::removeFromWatchlist(), "remove_from_watchlist", std::nullopt},
        {A::clearRating(), "clear_rating", std::nullopt},
        {A::shareTapped(), "share_tapped", std::nullopt},
        {A::downloadTapped(), "download_tapped", std::nullopt},
        {A::downloadSelectionDismissed(), "download_selection_dismissed", std::nullopt},
        {A::trailerPlaybackAlertDismissed(), "trailer_playback_alert_dismissed", std::nullopt},
        {A::trailerOpenInYouTubeIntentConsumed(), "trailer_open_in_youtube_intent_consumed", std::nullopt},
    };
    // Ties the table to the action type: a new kind of action fails to compile here until a row is
    // added. It compares counts, so a row listed twice in place of another would pass.
    static_assert(std::size(cases) == std::variant_size_v<decltype(A::value)>);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto description = c.action.telemetryDescription();
        ASSERT_TRUE(description);
        EXPECT_EQ(description->identifier, c.identifier);
        EXPECT_EQ(description->target, c.target);
        EXPECT_TRUE(description->metadata.empty());
    }
    const boost::uuids::uuid id = AccountTesting::uuidOf(3);
    // One route of each kind, in the order of the names expected below. The ids and flags inside
    // do not show in the names.
    const DetailNavigationRoute routes[] = {{DetailNavigationRoute::Person{1}}, {DetailNavigationRoute::Movie{id, false}},
                                            {DetailNavigationRoute::Show{id, true}}, {DetailNavigationRoute::TMDBMovie{2}},
                                            route};
    std::vector<std::string> kinds;
    for (const auto& each : routes) {
        kinds.emplace_back(detailRouteKind(each));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"person", "movie", "show", "tmdb_movie", "tmdb_show"}));
    EXPECT_EQ(MovieDetailViewModel::telemetryScreenIdentifier, "movie_detail");
}

TEST(MovieDetailViewModelTest, RoutesMatchingThePendingTailAreDroppedAndTheWatchlistFlagTellsMoviesApart)
{
    MovieDetailHarness harness;
    const DetailNavigationRoute plain{DetailNavigationRoute::Movie{pageMovieID, false}};
    const DetailNavigationRoute watchlisted{DetailNavigationRoute::Movie{pageMovieID, true}};
    EXPECT_NE(plain, watchlisted);
    // Each route is sent twice. The repeat equals the last pending one and is dropped; the
    // watchlisted route differs in its flag alone and is kept. Four taps leave two events.
    harness.send(MovieDetailAction::detailRouteSelected(plain));
    harness.send(MovieDetailAction::detailRouteSelected(plain));
    harness.send(MovieDetailAction::detailRouteSelected(watchlisted));
    harness.send(MovieDetailAction::detailRouteSelected(watchlisted));
    const auto events = harness.model->pendingNavigationEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].route(), plain);
    EXPECT_EQ(events[1].route(), watchlisted);
    // Appearing and disappearing with no download to follow only marks the page.
    harness.send(MovieDetailAction::appear());
    EXPECT_TRUE(harness.model->isViewVisible());
    harness.send(MovieDetailAction::disappear());
    EXPECT_FALSE(harness.model->isViewVisible());
    // Neither choosing a route nor showing and hiding the page asks a repository for anything.
    EXPECT_TRUE(harness.board->calls().empty());
}

TEST(MovieDetailViewModelTest, TheUserStateDecidesWatchlistRatingAndResumeWithFallBacksWhereItIsMissing)
{
    const std::string partialLine = "INFO Movie item user-state returned partial components movieID=" +
                                    AccountCoding::uuidText(pageMovieID) + " count=1";
    const std::string hydrating =
        "INFO Movie item progress was partial; hydrating legacy continue-watching before enabling Play";
    // The board's lists offer rating 9 and minute 30, so those numbers mark a fall-back. A failed
    // state uses both lists. A partial rating does not use its list and stays empty, while partial
    // progress does: the last row ends at 30 although the state itself says 12. Progress 0 without
    // an error means no entry and no request.
    const struct {
        const char* name;
        // Empty stands for a user-state request that fails.
        std::optional<MovieUserState> state;
        bool watchlist;
        std::optional<std::int64_t> rating;
        std::optional<std::int64_t> minute;
        std::vector<std::string> calls;
        std::vector<std::string> lines;
    } cases[] = {
        {"complete", userState(true, 7, 12), true, 7, 12, {"movie", "userState"}, {}},
        {"failed", std::nullopt, false, 9, 30, {"movie", "userState", "continueWatching", "ratings"},
         {"INFO Movie item user-state unavailable; retaining legacy collection fallback: unsupported"}},
        {"partial rating", userState(false, std::nullopt, 12, {Component::rating}), false, std::nullopt, 12,
         {"movie", "userState"}, {partialLine}},
        {"partial progress", userState(true, 4, std::nullopt, {Component::progress}), true, 4, 30,
         {"movie", "userState", "continueWatching"}, {partialLine, hydrating}},
        {"progress 0", userState(std::nullopt, std::nullopt, 0), false, std::nullopt, std::nullopt,
         {"movie", "userState"}, {}},
        {"positive and partial progress", userState(true, 5, 12, {Component::progress}), true, 5, 30,
         {"movie", "userState", "continueWatching"}, {partialLine, hydrating}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieDetailHarness harness;
        harness.board->answerWith("movie", pageMovie());
        if (c.state) {
            harness.board->answerWith("userState", *c.state);
        } else {
            harness.board->answerWithError("userState", HomeTesting::unsupportedContract());
        }
        // The first listed entry for the movie with a positive minute is the one.
        harness.board->answerWith("continueWatching",
                                  std::vector<ContinueWatchingItem>{listedEntry(AccountTesting::uuidOf(9), 50),
                                                                    listedEntry(pageMovieID, 0),
                                                                    listedEntry(pageMovieID, 30),
                                                                    listedEntry(pageMovieID, 40)});
        // Offered in every case, so the partial rating row shows that the 9 is not picked up when
        // only that part is reported missing.
        harness.board->answerWith("ratings", std::vector<RatedMovieItem>{ratedItem(pageMovieID, 9)});
        harness.send(MovieDetailAction::load());
        EXPECT_EQ(*harness.model->isInWatchlist, c.watchlist);
        EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), c.rating);
        // The 30 is the third of the four listed entries: 50 belongs to another movie, 0 is not
        // positive, and 40 comes after the first match.
        EXPECT_EQ(minuteOf(*harness.model->continueWatchingEntry), c.minute);
        EXPECT_EQ(harness.callNames(), c.calls);
        EXPECT_EQ(harness.modelLines(), c.lines);
        EXPECT_FALSE(*harness.model->isLoading);
        EXPECT_FALSE(*harness.model->isPlaybackUserStateLoading);
        // One request whatever the outcome, with the page's locale and without forcing a refresh.
        EXPECT_EQ(harness.board->calls("userState"), (std::vector<std::string>{"userState locale=en-US force=0"}));
    }
}

TEST(MovieDetailViewModelTest, FallBackFailuresOnlyLogAndTheWatchlistFlagKeepsItsValue)
{
    // Starts with the watchlist flag set. With a false flag the test could not tell "kept" from
    // "reset".
    MovieDetailHarness harness(true);
    harness.board->answerWith("movie", pageMovie());
    harness.board->answerWithError("userState", HomeTesting::networkFailure("offline"));
    harness.board->answerWithError("continueWatching", HomeTesting::networkFailure("cw down"));
    harness.board->answerWithError("ratings", HomeTesting::networkFailure("ratings down"));
    harness.send(MovieDetailAction::load());
    // The failed state leaves the flag alone, since the two lists that are asked afterwards say
    // nothing about the watchlist.
    EXPECT_TRUE(*harness.model->isInWatchlist);
    EXPECT_FALSE(*harness.model->continueWatchingEntry);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    // The movie itself arrived, so the three failures behind it go to the log and the page shows
    // no error.
    EXPECT_FALSE(*harness.model->errorMessage);
    // The failed user state is an INFO line because a fall-back follows; a failed list is an ERROR
    // because nothing comes after it.
    EXPECT_EQ(harness.modelLines(),
              (std::vector<std::string>{"INFO Movie item user-state unavailable; retaining legacy collection fallback: "
                                        "Network error: offline",
                                        "ERROR Failed fetching movie continue watching entry: Network error: cw down",
                                        "ERROR Failed fetching movie rating entry: Network error: ratings down"}));
}

TEST(MovieDetailViewModelTest, TheMovieShowsBeforeTheUserStateAndPlayWaitsForIt)
{
    MovieDetailHarness harness;
    // `start` returns while the action is still running, unlike `send`. Two held requests show
    // that the movie and the user state are asked for side by side and not one after the other.
    auto load = harness.start(MovieDetailAction::load());
    EXPECT_TRUE(*harness.model->isLoading);
    EXPECT_TRUE(*harness.model->isPlaybackUserStateLoading);
    EXPECT_EQ(harness.board->heldCount(), 2u);

    // A load during the load changes nothing and asks nobody.
    auto second = harness.start(MovieDetailAction::load());
    // Finishes although the first load's two requests are still held, so the second load returned
    // early and did not wait for the first.
    harness.finish(second);
    EXPECT_EQ(harness.board->calls().size(), 2u);

    harness.release("movie", pageMovie());
    ASSERT_TRUE(*harness.model->movie);
    EXPECT_EQ((*harness.model->movie)->title, "UI Test Movie");
    // The movie is there and has something to play, but playback and rating stay locked until the
    // user state says where to resume and what the rating is.
    EXPECT_TRUE(*harness.model->isPlaybackUserStateLoading);
    EXPECT_TRUE(harness.model->hasPlayableContent());
    EXPECT_FALSE(harness.model->canStartPlayback());
    EXPECT_FALSE(harness.model->canEditRating());

    // This releases the last held request, so the load can now end. Finishing it before this point
    // would wait for an answer that does not come.
    harness.release("userState", userState(true, 6, 12));
    harness.finish(load);
    EXPECT_FALSE(*harness.model->isPlaybackUserStateLoading);
    EXPECT_FALSE(*harness.model->isLoading);
    EXPECT_TRUE(harness.model->canStartPlayback());
    EXPECT_TRUE(harness.model->canEditRating());

    // The local entry: the clock's time, not the progress's; the first non-blank locale texts.
    const std::optional<ContinueWatchingItem> entry = *harness.model->continueWatchingEntry;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->movieID, pageMovieID);
    EXPECT_EQ(entry->lastPlayedAt, HomeTesting::homeNow());
    EXPECT_EQ(entry->myRating, std::nullopt);
    // The entry's movie is put together from the loaded movie, so the page needs no
    // continue-watching request to get it.
    EXPECT_EQ(entry->movie.id, pageMovieID);
    EXPECT_EQ(entry->movie.title, "UI Test Movie");
    EXPECT_EQ(entry->movie.overview, "Vue.");
    EXPECT_EQ(entry->movie.tagline, "Devise.");
    EXPECT_EQ(entry->movie.year, 2024);
    EXPECT_EQ(entry->movie.runtime, 120);
    EXPECT_TRUE(entry->movie.genres.empty());
    const Movie served = pageMovie();
    // The pictures come from the movie-database record of the served movie, poster first and
    // backdrop second.
    EXPECT_EQ(entry->movie.images, ImageGroup(served.tmdb->core.posterPath, served.tmdb->core.backdropPath, std::nullopt));
    EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), 6);
}

TEST(MovieDetailViewModelTest, AFailedMovieStopsTheUserStateAndShowsItsTextWhileAReloadKeepsTheOldMovie)
{
    MovieDetailHarness harness;
    // A movie without its own id: the local entry uses the page's.
    harness.loadWith(pageMovie(std::nullopt), userState(std::nullopt, 3, 8));
    ASSERT_TRUE(*harness.model->movie);
    // With no id in the movie, the entry falls back to the id the page was opened with.
    EXPECT_EQ(harness.model->continueWatchingEntry->value().movieID, pageMovieID);

    // The answers of the first load would be given again at once. Holding both requests stops the
    // reload halfway, where the cleared entries can be seen.
    harness.board->hold("movie");
    harness.board->hold("userState");
    auto reload = harness.start(MovieDetailAction::load());
    // The entries are cleared at once; the movie stays until the new one comes.
    EXPECT_FALSE(*harness.model->continueWatchingEntry);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    EXPECT_TRUE(*harness.model->movie);
    harness.fail("movie", HomeTesting::networkFailure("gone"));
    harness.finish(reload);
    // The test released only the movie's failure. That no request is held any more shows that the
    // load gave up the user-state request as well.
    EXPECT_EQ(harness.board->heldCount(), 0u);
    // The old movie stays on the page beside the error text. The rating, cleared when the reload
    // began, does not come back.
    EXPECT_TRUE(*harness.model->movie);
    EXPECT_EQ(*harness.model->errorMessage, "Network error: gone");
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    EXPECT_FALSE(*harness.model->isLoading);
    EXPECT_FALSE(*harness.model->isPlaybackUserStateLoading);
    EXPECT_EQ(harness.modelLines().back(), "ERROR Failed fetching movie detail: Network error: gone");

    // A cancelled fetch is shown like any other failure.
    auto cancelled = harness.start(MovieDetailAction::load());
    // The two requests are still on hold from above, so this load waits for the cancellation given
    // here.
    harness.fail("movie", HomeTesting::cancellation());
    harness.finish(cancelled);
    ASSERT_TRUE(*harness.model->errorMessage);
    // `rfind` with position 0 tests for a prefix. The rest of the text is left open.
    EXPECT_EQ(harness.model->errorMessage->value().rfind("Operation cancelled: ", 0), 0u);
}

TEST(MovieDetailViewModelTest, UITestIDsNeedNoServerAndOtherIDsStillUseIt)
{
    {
        // In UI test mode a fixture id is answered from the fixtures: the movie appears although
        // no answer was set on the board, and the board sees no call. The block ends this harness
        // before the next one starts.
        MovieDetailHarness harness(false, DetailUITestFixtures::linkedMovieID(), true);
        harness.send(MovieDetailAction::load());
        ASSERT_TRUE(*harness.model->movie);
        EXPECT_EQ((*harness.model->movie)->title, "Matched Credit Movie");
        EXPECT_TRUE(harness.board->calls().empty());
        EXPECT_FALSE(*harness.model->isLoading);
    }
    // The mode is on here too, but the page's id is not one of the fixtures, so both requests go
    // to the repositories as usual.
    MovieDetailHarness harness(false, pageMovieID, true);
    harness.loadWith(pageMovie(), userState(false, std::nullopt, std::nullopt));
    EXPECT_EQ(harness.callNames(), (std::vector<std::string>{"movie", "userState"}));
}

TEST(MovieDetailViewModelTest, EachModelKeepsTheServicesOfTheContextItWasMadeIn)
{
    MovieDetailHarness harness;
    auto otherBoard = std::make_shared<Switchboard>();
    // Built in the scope of the second board but run on the harness's loop. The two models share
    // the loop and differ in their services, id and locale.
    auto other = harness.dependencies(otherBoard).scope([] {
        return std::make_shared<MovieDetailViewModel>(AccountTesting::uuidOf(0x22), false, std::string("de"), false);
    });
    harness.board->answerWith("movie", pageMovie());
    harness.board->answerWith("userState", userState(true, std::nullopt, std::nullopt));
    otherBoard->answerWith("movie", pageMovie(AccountTesting::uuidOf(0x22)));
    otherBoard->answerWith("userState", userState(false, std::nullopt, std::nullopt));
    // `harness.send` would drive the harness's own model, so the action is submitted to the other
    // one by hand. This happens outside the second scope: the model must use the services it took
    // when it was made.
    Architecture::runUntilComplete(harness.loop, other->submitActionAndWait(MovieDetailAction::load()),
                                   std::chrono::seconds(20));
    harness.send(MovieDetailAction::load());
    // The other model loaded first. A single call here shows that its request did not land on this
    // board.
    EXPECT_EQ(harness.board->calls("movie").size(), 1u);
    EXPECT_EQ(otherBoard->calls("movie"),
              (std::vector<std::string>{"movie 00000000-0000-0000-0000-000000000022 locale=de"}));
    // The boards give opposite watchlist answers, so a model reading the wrong one would show the
    // wrong flag.
    EXPECT_TRUE(*harness.model->isInWatchlist);
    EXPECT_FALSE(*other->isInWatchlist);
    // Drops the second model while the harness and its loop are still there.
    other.reset();
}

TEST(MovieDetailViewModelTest, OnlyTheMovieAndTheShareIntentTellEveryWrite)
{
    MovieDetailHarness harness;
    // Subscribing does not report the current value, so these counters start from real writes.
    int movieWrites = 0;
    int watchlistWrites = 0;
    int alertWrites = 0;
    int ratingWrites = 0;
    auto movieSubscription = harness.model->movie.observe([&](const auto&) { ++movieWrites; });
    auto watchlistSubscription = harness.model->isInWatchlist.observe([&](const auto&) { ++watchlistWrites; });
    auto alertSubscription = harness.model->trailerPlaybackAlert.observe([&](const auto&) { ++alertWrites; });
    auto ratingSubscription = harness.model->currentRatingEntry.observe([&](const auto&) { ++ratingWrites; });
    // Two loads with the same answers. A field that reports changes alone stays quiet when it gets
    // an equal value; one that reports every write does not.
    harness.loadWith(pageMovie(), userState(false, 5, std::nullopt));
    harness.send(MovieDetailAction::load());
    // The second load brings an equal movie and is still reported, once per load.
    EXPECT_EQ(movieWrites, 2);
    EXPECT_EQ(watchlistWrites, 0);
    // Set, cleared by the reload, set again to the same entry.
    EXPECT_EQ(ratingWrites, 3);
    // There is no alert to dismiss and no intent to consume, so this writes empty over empty and
    // the observer hears nothing.
    harness.send(MovieDetailAction::trailerPlaybackAlertDismissed());
    harness.send(MovieDetailAction::trailerOpenInYouTubeIntentConsumed());
    EXPECT_EQ(alertWrites, 0);

    int shareWrites = 0;
    auto shareSubscription = harness.model->shareIntent.observe([&](const auto&) { ++shareWrites; });
    // The intent is empty before both calls, and each one is reported all the same.
    harness.model->clearShareIntent();
    harness.model->clearShareIntent();
    EXPECT_EQ(shareWrites, 2);
}

// Watchlist and rating.

TEST(MovieDetailViewModelTest, RatingIsShownAtOnceAndPutBackWhenRefused)
{
    // `ignored` means that no request goes out, `stored` that the server accepts the rating, and
    // `refused` that it fails.
    enum class Outcome { ignored, stored, refused };
    // `during` is what shows while the request is held and `after` what is left at the end. From 6
    // to 8, refused: 8 shows at once and 6 comes back. Ratings run from 1 to 10, so 0 and 11 are
    // dropped before anything is sent.
    const struct {
        const char* name;
        std::optional<std::int64_t> before;
        std::int64_t value;
        Outcome outcome;
        std::optional<std::int64_t> during;
        std::optional<std::int64_t> after;
    } cases[] = {
        {"0 is ignored", std::nullopt, 0, Outcome::ignored, std::nullopt, std::nullopt},
        {"11 is ignored", 5, 11, Outcome::ignored, 5, 5},
        {"1 is sent", std::nullopt, 1, Outcome::stored, 1, 1},
        {"10 is sent", 3, 10, Outcome::stored, 10, 10},
        {"the same value sends nothing", 6, 6, Outcome::ignored, 6, 6},
        {"6 to 8 refused", 6, 8, Outcome::refused, 8, 6},
        {"a first rating refused", std::nullopt, 4, Outcome::refused, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieDetailHarness harness;
        harness.loadWith(pageMovie(), userState(false, c.before, std::nullopt));
        // Moves the clock away from the load's time, so a first rating dated by the clock reads
        // +30 and cannot be mistaken for the test's now.
        harness.clock->advance(std::chrono::seconds(30));
        auto rating = harness.start(MovieDetailAction::setRating(c.value));
        // An ignored rating must not reach the board. The others are held there, which leaves the
        // page in its in-between state for the checks below.
        EXPECT_EQ(harness.board->heldCount("rate"), c.outcome == Outcome::ignored ? 0u : 1u);
        EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), c.during);
        if (c.outcome != Outcome::ignored) {
            EXPECT_TRUE(*harness.model->isRatingRequestInFlight);
            // A re-rating keeps the earlier time; a first rating takes the clock's.
            EXPECT_EQ(harness.model->currentRatingEntry->value().ratedAt,
                      c.before ? HomeTesting::homeNowPlus(-60) : HomeTesting::homeNowPlus(30));
            // A second change while one is in flight sends nothing.
            auto again = harness.start(MovieDetailAction::setRating(c.value == 1 ? 2 : 1));
            // The second value is always another one than the first, 2 when the first is 1 and
            // otherwise 1. It is therefore dropped because a request is running, not because the
            // value is the same.
            harness.finish(again);
            EXPECT_EQ(harness.board->calls("rate").size(), 1u);
        }
        if (c.outcome == Outcome::stored) {
            // Dated +99, a time neither the clock nor the earlier rating has, so the check below
            // proves that the server's entry took the place of the page's own.
            harness.release("rate", ratingEntry(c.value, HomeTesting::homeNowPlus(99)));
        } else if (c.outcome == Outcome::refused) {
            harness.fail("rate", HomeTesting::networkFailure("refused"));
        }
        harness.finish(rating);
        EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), c.after);
        EXPECT_FALSE(*harness.model->isRatingRequestInFlight);
        if (c.outcome == Outcome::stored) {
            EXPECT_EQ(harness.model->currentRatingEntry->value().ratedAt, HomeTesting::homeNowPlus(99));
        }
        // An ignored or stored rating leaves no message; a refused one shows the failure beside
        // the rating, apart from the page's own error message.
        EXPECT_EQ(*harness.model->ratingErrorMessage,
                  c.outcome == Outcome::refused ? std::optional<std::string>("Network error: refused") : std::nullopt);
        if (c.outcome == Outcome::refused) {
            EXPECT_EQ(harness.modelLines().back(), "ERROR Failed setting movie rating: Network error: refused");
        }
    }
}

TEST(MovieDetailViewModelTest, ClearingRestoresTheRatingOnFailureAndNothingIsSentWithoutAShownMovie)
{
    // Nothing has been loaded yet, so there is no movie to rate and both actions end without a
    // call.
    MovieDetailHarness harness;
    harness.send(MovieDetailAction::setRating(5));
    harness.send(MovieDetailAction::clearRating());
    EXPECT_TRUE(harness.board->calls().empty());

    harness.loadWith(pageMovie(), userState(false, 6, std::nullopt));
    // The rating disappears while the request is still held. The model must remember the old
    // entry, since a failure has to bring it back.
    auto clearing = harness.start(MovieDetailAction::clearRating());
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    harness.fail("unrate", HomeTesting::cancellation());
    harness.finish(clearing);
    EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), 6);
    ASSERT_TRUE(*harness.model->ratingErrorMessage);
    EXPECT_EQ(harness.model->ratingErrorMessage->value().rfind("Operation cancelled: ", 0), 0u);
    // The log and the page word a cancellation differently: the log has "CancellationError()", the
    // page a sentence starting with "Operation cancelled: ".
    EXPECT_EQ(harness.modelLines().back(), "ERROR Failed clearing movie rating: CancellationError()");

    auto cleared = harness.start(MovieDetailAction::clearRating());
    harness.release("unrate", true);
    harness.finish(cleared);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    // A change clears the error shown before it.
    EXPECT_FALSE(*harness.model->ratingErrorMessage);
    // There is no rating left to clear, so the count stays at the two requests made above, the
    // failed one and the successful one.
    harness.send(MovieDetailAction::clearRating());
    EXPECT_EQ(harness.board->calls("unrate").size(), 2u);

    // While the detail loads, rating waits for nothing and sends nothing.
    harness.board->hold("movie");
    // The movie shown before is still on the page during this reload. The rating is turned away
    // because of the running load, not because a movie is missing.
    auto reload = harness.start(MovieDetailAction::load());
    auto duringLoad = harness.start(MovieDetailAction::setRating(3));
    harness.finish(duringLoad);
    EXPECT_TRUE(harness.board->calls("rate").empty());
    // The load must be allowed to end before the test does, so its held request is answered and
    // the action finished.
    harness.release("movie", pageMovie());
    harness.finish(reload);
}

TEST(MovieDetailViewModelTest, WatchlistChangesWaitForTheServerAndShowTheirFailures)
{
    MovieDetailHarness harness;
    harness.loadWith(pageMovie(), userState(false, std::nullopt, std::nullopt));
    // The movie is not in the watchlist, so there is nothing to remove and no request is made.
    harness.send(MovieDetailAction::removeFromWatchlist());
    EXPECT_TRUE(harness.board->calls("watchlistRemove").empty());

    auto adding = harness.start(MovieDetailAction::addToWatchlist());
    // Unlike a rating, the flag does not change ahead of the answer. It is still false with the
    // request held, so a failure has nothing to undo.
    EXPECT_FALSE(*harness.model->isInWatchlist);
    harness.fail("watchlistAdd", HomeTesting::networkFailure("no room"));
    harness.finish(adding);
    EXPECT_FALSE(*harness.model->isInWatchlist);
    EXPECT_EQ(*harness.model->errorMessage, "Network error: no room");

    // A failed attempt does not block the next one: the same action sends a second request.
    adding = harness.start(MovieDetailAction::addToWatchlist());
    harness.release("watchlistAdd", HomeTesting::watchlistEntry(0x21));
    harness.finish(adding);
    EXPECT_TRUE(*harness.model->isInWatchlist);
    EXPECT_EQ(harness.board->calls("watchlistAdd"),
              (std::vector<std::string>{"watchlistAdd locale=en-US", "watchlistAdd locale=en-US"}));
    // The flag is set by now, so a further add is dropped and the count stays at two.
    harness.send(MovieDetailAction::addToWatchlist());
    EXPECT_EQ(harness.board->calls("watchlistAdd").size(), 2u);

    auto removing = harness.start(MovieDetailAction::removeFromWatchlist());
    harness.fail("watchlistRemove", HomeTesting::networkFailure("stuck"));
    harness.finish(removing);
    // The failed removal leaves the movie in the watchlist and replaces the page's error text.
    EXPECT_TRUE(*harness.model->isInWatchlist);
    EXPECT_EQ(*harness.model->errorMessage, "Network error: stuck");
    // Filtered by prefix, so other lines of the model cannot disturb the comparison. The order
    // shows the failed add first, then the failed removal.
    EXPECT_EQ(DetailTesting::linesStartingWith(harness.modelLines(), "ERROR Failed"),
              (std::vector<std::string>{"ERROR Failed adding to watchlist: Network error: no room",
                                        "ERROR Failed removing from watchlist: Network error: stuck"}));
}

// Artwork, cast and playability.

MovieImage movieImage(const char* kind, const char* path, std::optional<std::string> language)
{
    // Kind, path and language are the second, third and fourth arguments. An empty language marks
    // a picture that belongs to none.
    return MovieImage(std::nullopt, kind, path, std::move(language), std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt);
}

// Everyone gets person id 1, which does not matter to these tests: `castMembers` orders and cuts
// credits but does not merge them by person. Without a name the credit has no person at all.
MoviePublicCredit movieCredit(bool isCast, std::optional<std::int64_t> order, std::optional<std::string> name)
{
    MovieCredit credit(std::nullopt, isCast, std::nullopt, order, std::nullopt, std::nullopt, "c", std::nullopt);
    std::optional<Person> person;
    if (name) {
        person.emplace(std::nullopt, 1, *name, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    return MoviePublicCredit(std::move(credit), std::move(person));
}

// Writes the list as short texts, with "crew " before names that are not cast, so that one
// comparison checks both the order and the two groups.
std::vector<std::string> creditNames(const std::vector<MoviePublicCredit>& credits)
{
    std::vector<std::string> names;
    for (const auto& credit : credits) {
        names.push_back((credit.credit.isCast ? "" : "crew ") + (credit.person ? credit.person->name : "-"));
    }
    return names;
}

TEST(MovieDetailViewModelTest, ArtworkPrefersThePageLanguageAndTheCoreBackdrop)
{
    using Text = std::optional<std::string>;
    Movie movie = pageMovie();
    // The core's backdrop would win over the listed pictures, so it is removed to let the choice
    // among them show.
    movie.tmdb->core.backdropPath = std::nullopt;
    movie.tmdb->images = {movieImage("Poster", "/en.jpg", "en"), movieImage("poster", "/pt.jpg", "pt"),
                          movieImage("poster", "/none.jpg", std::nullopt), movieImage("backdrop", "/b-en.jpg", "en"),
                          movieImage("backdrop", "/b-none.jpg", std::nullopt), movieImage("logo", "/l-en.jpg", "en"),
                          movieImage("logo", "/l-fr.jpg", "fr")};
    // Has neither a German poster nor one without language, and no logo. For the locale "de" the
    // English poster is then taken and the logo stays empty.
    Movie twoPosters = movie;
    twoPosters.tmdb->images = {movieImage("poster", "/en.jpg", "en"), movieImage("poster", "/pt.jpg", "pt")};
    // The language part of the locale is matched whatever its case or separator: "pt_BR" finds the
    // pt poster and "FR-ca" the fr logo. Without a match the logo falls back to English, while the
    // poster prefers one without language, so "FR-ca" gets "/none.jpg".
    const struct {
        Text locale;
        const Movie* movie;
        Text logo;
        Text sharedPoster;
    } cases[] = {
        {std::string("pt_BR"), &movie, std::string("/l-en.jpg"), std::string("/pt.jpg")},
        {std::nullopt, &movie, std::string("/l-en.jpg"), std::string("/none.jpg")},
        {std::string("de"), &twoPosters, std::nullopt, std::string("/en.jpg")},
        {std::string("FR-ca"), &movie, std::string("/l-fr.jpg"), std::string("/none.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.value_or("no locale"));
        MovieDetailHarness harness(false, pageMovieID, false, c.locale);
        // Asked before anything is loaded: the function works on the movie it is given, with the
        // locale of the model.
        EXPECT_EQ(harness.model->logoPath(*c.movie), c.logo);
        // The poster shows where the page puts it: the local continue-watching entry.
        harness.loadWith(*c.movie, userState(std::nullopt, std::nullopt, 5));
        ASSERT_TRUE(*harness.model->continueWatchingEntry);
        ASSERT_TRUE(harness.model->continueWatchingEntry->value().movie.images);
        EXPECT_EQ(harness.model->continueWatchingEntry->value().movie.images->primaryPosterPath, c.sharedPoster);
    }
    MovieDetailHarness harness;
    // Without the core's backdrop: a backdrop without language, whatever the page's language.
    EXPECT_EQ(harness.model->backdropPath(movie), "/b-none.jpg");
    Movie withCore = movie;
    // Once the core has a backdrop again, it comes before "/b-none.jpg".
    withCore.tmdb->core.backdropPath = "/core.jpg";
    EXPECT_EQ(harness.model->backdropPath(withCore), "/core.jpg");
    Movie bare = movie;
    // Without pictures and without the core's path, both functions return nothing instead of an
    // empty path.
    bare.tmdb->images.clear();
    EXPECT_EQ(harness.model->backdropPath(bare), std::nullopt);
    EXPECT_EQ(harness.model->logoPath(bare), std::nullopt);
    // A movie without a movie-database record is valid input and gives an empty cast list.
    bare.tmdb.reset();
    EXPECT_TRUE(harness.model->castMembers(bare).empty());
}

TEST(MovieDetailViewModelTest, TheCastRailOrdersCastThenCrewAndAFileMakesAMoviePlayable)
{
    MovieDetailHarness harness;
    Movie movie = pageMovie();
    // Deliberately out of order. Cast comes first, sorted by number, and crew follows in the same
    // way. Zoe and Adam share number 3, so the name decides and Adam comes first. Cy and Ed have
    // no number and go to the end of their own group.
    movie.tmdb->credits = {movieCredit(true, 2, "Bea"),   movieCredit(false, 1, "Dir"),  movieCredit(true, std::nullopt, "Cy"),
                           movieCredit(true, 1, "Al"),    movieCredit(false, 0, "Wri"),  movieCredit(true, 3, "Zoe"),
                           movieCredit(true, 3, "Adam"),  movieCredit(false, std::nullopt, "Ed")};
    EXPECT_EQ(creditNames(harness.model->castMembers(movie)),
              (std::vector<std::string>{"Al", "Bea", "Adam", "Zoe", "Cy", "crew Wri", "crew Dir", "crew Ed"}));
    EXPECT_TRUE(harness.model->castMembers(movie, 0).empty());
    // Removes the sixth and seventh credits, Zoe and Adam. Six are left, and a limit of 5 cuts the
    // last one in sorted order, the crew member Ed. The limit is thus applied after sorting.
    movie.tmdb->credits.erase(movie.tmdb->credits.begin() + 5, movie.tmdb->credits.begin() + 7);
    EXPECT_EQ(creditNames(harness.model->castMembers(movie, 5)),
              (std::vector<std::string>{"Al", "Bea", "Cy", "crew Wri", "crew Dir"}));

    // With no variants on the server, a URL alone has to make the movie playable.
    Movie noVariants = pageMovie();
    noVariants.videoVariants.clear();
    const auto file = VantrelNetwork::URL::make("file:///downloads/movie.mp4");
    const auto web = VantrelNetwork::URL::make("http://example.com/movie.mp4");
    // A file URL is enough, a web URL is not. Without a movie even a file does not count, so the
    // first argument may be null.
    EXPECT_TRUE(MovieDetailViewModel::hasPlayableContent(&noVariants, file));
    EXPECT_FALSE(MovieDetailViewModel::hasPlayableContent(&noVariants, web));
    EXPECT_FALSE(MovieDetailViewModel::hasPlayableContent(&noVariants, std::nullopt));
    EXPECT_TRUE(MovieDetailViewModel::hasPlayableContent(&movie, std::nullopt));
    EXPECT_FALSE(MovieDetailViewModel::hasPlayableContent(nullptr, file));
    // The harness has loaded nothing; the movie above was only passed in. The model's own state
    // therefore allows neither playback nor rating.
    EXPECT_FALSE(harness.model->canStartPlayback());
    EXPECT_FALSE(harness.model->canEditRating());
}

// The trailer failure alert.

TEST(MovieDetailViewModelTest, TrailersPutTheServersOwnFirstThenThePageLanguage)
{
    // The locale is written with an underscore, and its language part "de" must still match the
    // videos marked "de".
    MovieDetailHarness harness(false, pageMovieID, false, std::string("de_DE"));
    Movie movie = pageMovie();
    auto movieVideo = [](std::string key, std::string language) {
        return MovieVideo(std::nullopt, std::string("YouTube"), std::move(key), std::string("Trailer"), std::nullopt,
                          std::nullopt, std::nullopt, std::move(language), std::nullopt, std::nullopt);
    };
    // Three videos go in and two come out. "local" leads although it is listed last and is
    // English, because the server has it; "de1" follows for the page's language; "en1" is left
    // out.
    movie.tmdb->videos = {movieVideo("en1", "en"), movieVideo("de1", "de"), movieVideo("local", "en")};
    // Matched to the listed video by site and key. Its locale "en_US" gives the result its country
    // "US", and its playback record lets the page play the server's stream.
    movie.tmdb->localTrailers = {LocalTrailerPlayback(
        "YouTube", "local", "en_US", TrailerPlaybackMetadata("hls", boost::uuids::uuid{}, "stream-1", {}, {}))};
    const auto trailers = harness.model->trailerVideos(movie);
    ASSERT_EQ(trailers.size(), 2U);
    EXPECT_EQ(trailers[0].key, "local");
    EXPECT_EQ(trailers[0].iso3166_1, "US");
    ASSERT_TRUE(trailers[0].playback);
    EXPECT_EQ(trailers[0].playback->streamIdentifier, "stream-1");
    EXPECT_EQ(trailers[1].key, "de1");
    // Without the record there are no trailers, and the call is still valid.
    movie.tmdb.reset();
    EXPECT_TRUE(harness.model->trailerVideos(movie).empty());
}

TEST(MovieDetailViewModelTest, TheTrailerAlertOffersTheVideoSiteOnlyForItsOwnRefusalsWithAKey)
{
    using F = MovieTrailerPlaybackFailure;
    MovieDetailHarness harness;
    // Six failures with three keys each, on one harness. Each new failure replaces the alert of
    // the round before, so no dismissal is needed in between.
    for (F failure : {F::ageRestricted, F::privateVideo, F::membersOnly, F::regionBlocked, F::htmlParseError, F::unknown}) {
        for (const std::optional<std::string>& key :
             {std::optional<std::string>(), std::optional<std::string>(" \n"), std::optional<std::string>(" k ")}) {
            SCOPED_TRACE(std::string(rawValue(failure)) + " key=" + key.value_or("none"));
            harness.send(MovieDetailAction::trailerPlaybackFailed(failure, key));
            const auto& alert = *harness.model->trailerPlaybackAlert;
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->id(), "trailer-playback-failed");
            EXPECT_EQ(alert->title().key(), "Unable to Play Trailer");
            EXPECT_EQ(alert->message()->key(), std::string(message(failure)));
            EXPECT_EQ(alert->dismissalAction(), MovieDetailAction::trailerPlaybackAlertDismissed());
            // The extra button needs both a failure other than `unknown` and a key with something
            // in it. The key " \n" counts as none, and " k " is trimmed to the "k" in the button's
            // action.
            const bool offers = failure != F::unknown && key == " k ";
            ASSERT_EQ(alert->buttons().size(), offers ? 2u : 1u);
            if (offers) {
                EXPECT_EQ(alert->buttons()[0].id(), "open-in-youtube");
                EXPECT_EQ(alert->buttons()[0].title().key(), "Open in YouTube");
                EXPECT_EQ(alert->buttons()[0].action(), MovieDetailAction::openTrailerInYouTubeTapped("k"));
            }
            // Read from the back because the dismissing button is last in both forms, alone or
            // after the button for the site.
            EXPECT_EQ(alert->buttons().back().id(), "ok");
            EXPECT_EQ(alert->buttons().back().role(), Architecture::AlertButtonRole::cancel);
            EXPECT_EQ(alert->buttons().back().action(), MovieDetailAction::trailerPlaybackAlertDismissed());
            // The raw text must lead back to the same failure, so the two conversions cannot drift
            // apart.
            EXPECT_EQ(movieTrailerPlaybackFailure(rawValue(failure)), failure);
        }
    }
    EXPECT_EQ(message(F::regionBlocked), "This trailer is region-restricted on YouTube.");
    // The reverse conversion takes exact texts: another case, a shortened word or a trailing blank
    // gives no value instead of `unknown`.
    for (const char* text : {"Age_Restricted", "AGE_RESTRICTED", "age_restrict", "", "unknown "}) {
        EXPECT_EQ(movieTrailerPlaybackFailure(text), std::nullopt) << text;
    }

    // Two taps publish two intents; a blank key closes the alert and keeps the last intent.
    std::vector<MovieOpenYouTubeIntent> seen;
    // Clearing the intent is reported as an empty value. Skipping those leaves just the intents
    // that would open the site.
    auto subscription = harness.model->trailerOpenInYouTubeIntent.observe([&](const auto& intent) {
        if (intent) {
            seen.push_back(*intent);
        }
    });
    // Trimmed to "k", so both taps carry the same key. The intents still differ by their id, which
    // is how an observer can tell a second tap from the first.
    harness.send(MovieDetailAction::openTrailerInYouTubeTapped(" k "));
    harness.send(MovieDetailAction::openTrailerInYouTubeTapped("k"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].youtubeKey, "k");
    EXPECT_NE(seen[0].id, seen[1].id);
    // Opening the site also closes the alert left over from the loop above.
    EXPECT_FALSE(*harness.model->trailerPlaybackAlert);
    harness.send(MovieDetailAction::openTrailerInYouTubeTapped("  "));
    EXPECT_EQ(*harness.model->trailerOpenInYouTubeIntent, seen[1]);
    // A new failure clears the unconsumed intent first.
    harness.send(MovieDetailAction::trailerPlaybackFailed(F::unknown, std::nullopt));
    // Otherwise the key of an earlier trailer would still be waiting beside the alert of a new
    // failure.
    EXPECT_FALSE(*harness.model->trailerOpenInYouTubeIntent);
}

} // namespace MovieDetailViewModelTests
} // namespace Vantrel
