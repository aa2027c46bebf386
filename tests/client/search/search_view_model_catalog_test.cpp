/*
 * Checks how the search model behaves in catalog mode, plus the text folding its comparisons rest
 * on. The model tests stage answers or failures in a harness, send actions, then move a manual
 * clock or release held calls by label and read the model's observable values. Staging has to come
 * before the release that delivers it. Taking the recorded calls also empties the record, so an
 * expectation covers only what was sent since the last take. A call that has not been released
 * counts as running, which lets the tests look at the model between request and answer.
 */
#include "client/search/search_test_support.h"

#include "client/text/TextPatterns.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace SearchTesting;
using namespace std::chrono_literals;

// Only the kind and the title are filled in. The kind stays movie even for entries staged as
// shows, so the tests tell them apart by the list they are put in, not by this field.
SearchResult hit(std::string title, SearchMediaType type = SearchMediaType::movie)
{
    return SearchResult(std::nullopt, type, std::nullopt, std::move(title), std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, {}, {}, {});
}

// Status, library flag and library item keep their defaults, and such a summary counts as one that
// can still be requested. Tests that need an excluded title set one of those fields afterwards.
MediaRequestSummary discovered(std::string title, std::int64_t tmdbID)
{
    MediaRequestSummary summary;
    summary.tmdbID = tmdbID;
    summary.title = std::move(title);
    return summary;
}

// Keeps the order of the results, so comparing the output checks ranking as well as membership.
std::vector<std::string> titles(const std::vector<SearchResult>& results)
{
    std::vector<std::string> out;
    for (const SearchResult& result : results) {
        out.push_back(result.title);
    }
    return out;
}

// Compares by ID because the ranking test stages several summaries that share the title "Alien".
std::vector<std::int64_t> tmdbIDs(const std::vector<MediaRequestSummary>& summaries)
{
    std::vector<std::int64_t> out;
    for (const MediaRequestSummary& summary : summaries) {
        out.push_back(summary.tmdbID);
    }
    return out;
}

// The composed letter U+00C9 and a plain E followed by the combining accent U+0301 must both give
// "e", or the same title typed on two systems would not match. The sharp s becomes two letters, so
// folded text can be longer in letters than its source and positions in one must not be used in
// the other.
TEST(SearchTextFoldTest, FoldsCaseAndDiacriticsTheSameEverywhere)
{
    EXPECT_EQ(SearchViewModel::normalizedSearchText(" \u00C9 "), "e");
    EXPECT_EQ(SearchViewModel::normalizedSearchText("E\u0301"), "e");
    EXPECT_EQ(SearchViewModel::normalizedSearchText("\tAm\u00E9lie\n"), "amelie");
    EXPECT_EQ(SearchViewModel::normalizedSearchText("Stra\u00DFe"), "strasse");
    EXPECT_EQ(TextPatterns::caseAndDiacriticFolded("\u00C5NGSTR\u00D6M"), "angstrom");
}

// Follows one query from the first keystroke to its answer, then through edits that do and do not
// count as a change. The pause before an automatic search is 800 ms.
TEST(SearchViewModelCatalogTest, TypingWaitsOutThePauseThenSearchesTheLibraryAndDiscoversTogether)
{
    SearchHarness harness;
    harness.catalog->response.movies = {hit("Abyss")};
    harness.requests->response.movies = {discovered("Abyss II", 7)};

    harness.send(SearchAction::updateQuery("ab"));
    // The flag rises with the keystroke, before anything is sent. This keeps the empty state
    // hidden during the pause, when no results only means that nobody has asked yet.
    EXPECT_TRUE(*harness.model->isCatalogSearching);
    EXPECT_TRUE(harness.model->isSearching());
    EXPECT_FALSE(harness.model->shouldShowEmptyState());
    // 799 ms and then 1 ms pin the pause exactly: a shorter one would already have sent calls
    // here, a longer one would send none in the next step.
    harness.advance(799ms);
    EXPECT_TRUE(harness.held.calls.empty());

    harness.advance(1ms);
    // Both calls leave in the same step. The library is asked for people too, discovery only for
    // movies and shows.
    EXPECT_EQ(harness.takeCalls(), (std::vector<std::string>{"search ab 20 en-US movie,show,person",
                                                             "discover ab 1 20 en-US movie,show"}));
    // Released in the reverse of the sending order, so the test shows that an early discovery
    // answer does not fill the library list and is still there when the library answers.
    harness.release("discover");
    EXPECT_TRUE(harness.model->movieResults->empty()); // the library answer comes first
    harness.release("search");
    EXPECT_EQ(titles(*harness.model->movieResults), (std::vector<std::string>{"Abyss"}));
    EXPECT_EQ(tmdbIDs(*harness.model->tmdbMovieResults), (std::vector<std::int64_t>{7}));
    EXPECT_FALSE(*harness.model->isCatalogSearching);

    // Keystrokes inside the pause only move it, and the searching flag rises once and stays
    // up from one to the next; case, accents and spaces are no change at all.
    std::vector<bool> searching;
    // The list is declared before the subscription because the callback writes to it by reference
    // and locals are destroyed in reverse order. Observing does not report the current value: the
    // flag is down at this point, yet the list later holds a single true.
    const Architecture::Subscription watch =
        harness.model->isCatalogSearching.observe([&](const bool& value) { searching.push_back(value); });
    harness.send(SearchAction::updateQuery("abc"));
    harness.advance(500ms);
    harness.send(SearchAction::updateQuery("abcd"));
    harness.advance(500ms);
    // Folded and trimmed this is still "abcd", so the pause is not moved. The visible query
    // nevertheless takes the raw text, spaces included.
    harness.send(SearchAction::updateQuery(" \u00C1BCD "));
    EXPECT_EQ(*harness.model->query, " \u00C1BCD ");
    EXPECT_EQ(searching, (std::vector<bool>{true}));
    // Counted from "abc", the text "abcd" came at 500 ms and set the end of the pause to 1300 ms.
    // The accented spelling at 1000 ms left that alone, so 300 ms more are enough. Had it
    // restarted the pause, nothing would be sent before 1800 ms.
    harness.advance(300ms);
    // What is sent is the text as it stands then, trimmed.
    EXPECT_EQ(harness.takeCalls(), (std::vector<std::string>{"search \u00C1BCD 20 en-US movie,show,person",
                                                             "discover \u00C1BCD 1 20 en-US movie,show"}));
    // Equal to the running search after folding, so that search is neither cancelled nor sent a
    // second time.
    harness.send(SearchAction::updateQuery("ABCD"));
    EXPECT_EQ(harness.held.waitingCount("search"), 1u);
    EXPECT_TRUE(*harness.model->isCatalogSearching);

    // One letter cannot be searched: the running search stops and everything empties.
    harness.send(SearchAction::updateQuery("a"));
    EXPECT_FALSE(harness.model->canSearch());
    EXPECT_EQ(harness.held.waitingCount("search"), 0u);
    EXPECT_FALSE(*harness.model->isCatalogSearching);
    EXPECT_FALSE(harness.model->shouldShowEmptyState());
}

// Submitting skips the pause and raises the library limit from 20 to 50, while discovery stays at
// 20. A search that equals the running or the answered one is dropped.
TEST(SearchViewModelCatalogTest, SubmittingRunsAtOnceForMoreTitlesAndARepeatedSearchSendsNothing)
{
    {
        SCOPED_TRACE("submitted inside the pause");
        SearchHarness harness;
        harness.send(SearchAction::updateQuery("ab"));
        harness.send(SearchAction::search());
        EXPECT_EQ(harness.takeCalls(), (std::vector<std::string>{"search ab 50 en-US movie,show,person",
                                                                 "discover ab 1 20 en-US movie,show"}));
        harness.advance(2s); // the pause was dropped
        // Repeated while both calls are still held; the submit after the two releases covers the
        // answered case.
        harness.send(SearchAction::search());
        EXPECT_TRUE(harness.takeCalls().empty());
        harness.release("search");
        harness.release("discover");
        harness.send(SearchAction::search());
        EXPECT_TRUE(harness.takeCalls().empty());
        // No titles were staged, so both answers are empty. The query has now really been
        // answered, which is what allows the empty state to show.
        EXPECT_TRUE(harness.model->shouldShowEmptyState());
    }
    {
        SCOPED_TRACE("a limit above 50 makes the automatic and the submitted search the same");
        // With the usual limit of 20 a submit asks for more than the automatic search and so
        // counts as a new one. With 60 both ask for the same number, and the submit is a repeat.
        SearchHarness harness(60);
        harness.send(SearchAction::updateQuery("ab"));
        harness.advance(800ms);
        harness.release("search");
        harness.release("discover");
        harness.takeCalls();
        harness.send(SearchAction::search());
        EXPECT_TRUE(harness.takeCalls().empty());
    }
}

TEST(SearchViewModelCatalogTest, FiltersAskOnlyForTheirKindAndSearchWithoutThePause)
{
    SearchHarness harness;
    harness.send(SearchAction::setFilter(SearchFilter::all)); // the same filter: nothing
    harness.send(SearchAction::updateQuery("ab"));
    // Sent inside the pause of "ab": the filter change searches at once and uses up that pause.
    harness.send(SearchAction::setFilter(SearchFilter::shows));
    EXPECT_EQ(harness.takeCalls(),
              (std::vector<std::string>{"search ab 20 en-US show", "discover ab 1 20 en-US show"}));
    harness.send(SearchAction::setFilter(SearchFilter::movies));
    EXPECT_EQ(harness.takeCalls(),
              (std::vector<std::string>{"search ab 20 en-US movie", "discover ab 1 20 en-US movie"}));
    EXPECT_EQ(harness.held.waitingCount("search"), 1u); // the shows search was cancelled
    // Longer than the 800 ms pause, so a timer left over from typing would show up as extra calls.
    harness.advance(1s);
    EXPECT_TRUE(harness.takeCalls().empty());
}

// Titles that equal the folded query move to the front, the others follow in the order they were
// answered, and only then is the list cut to the limit.
TEST(SearchViewModelCatalogTest, ExactTitlesComeFirstAndDiscoveryOffersOnlyWhatCanStillBeRequested)
{
    SearchHarness harness(3);
    // Against the query "alien", the second and fourth titles match after folding and trimming and
    // keep their order. "Alien 3" takes the third and last place, so "Aliens" and "X" fall away.
    // Cutting to three before ranking would lose the accented match.
    harness.catalog->response.movies = {hit("Alien 3"), hit("alien"), hit("Aliens"), hit("\u00C1LIEN "), hit("X")};
    harness.catalog->response.shows = {hit("One"), hit("Two"), hit("Three"), hit("Four")};
    // IDs 1 to 4 each carry one different reason for exclusion: available, partly available,
    // marked as in the library, or tied to a library item. Any one of them is enough.
    MediaRequestSummary available = discovered("Alien", 1);
    available.status = MediaRequestStatus::available;
    MediaRequestSummary partial = discovered("Alien", 2);
    partial.status = MediaRequestStatus::partiallyAvailable;
    MediaRequestSummary inLibrary = discovered("Alien", 3);
    inLibrary.inLibrary = true;
    MediaRequestSummary withItem = discovered("Alien", 4);
    withItem.libraryItemID = memberID;
    // A title that is still downloading stays on offer. It is staged last but matches the query
    // exactly, so it goes ahead of "Alien Earth" and the order becomes 5, 6.
    MediaRequestSummary downloading = discovered("Alien", 5);
    downloading.status = MediaRequestStatus::downloading;
    harness.requests->response.movies = {available, partial, inLibrary, withItem, discovered("Alien Earth", 6),
                                         downloading};

    harness.send(SearchAction::updateQuery(" Alien"));
    harness.send(SearchAction::search());
    harness.release("search");
    harness.release("discover");
    EXPECT_EQ(titles(*harness.model->movieResults), (std::vector<std::string>{"alien", "\u00C1LIEN ", "Alien 3"}));
    EXPECT_EQ(titles(*harness.model->showResults), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(tmdbIDs(*harness.model->tmdbMovieResults), (std::vector<std::int64_t>{5, 6}));
}

TEST(SearchViewModelCatalogTest, DiscoveryNeedsAMemberAndItsFailureKeepsTheLibraryResults)
{
    {
        SCOPED_TRACE("nobody signed in");
        SearchHarness harness;
        // Without a signed-in member no discovery call is made, and the library answer alone
        // completes the search.
        harness.signedIn = false;
        harness.catalog->response.movies = {hit("Abyss")};
        harness.send(SearchAction::updateQuery("ab"));
        harness.send(SearchAction::search());
        EXPECT_EQ(harness.takeCalls(), (std::vector<std::string>{"search ab 50 en-US movie,show,person"}));
        harness.release("search");
        EXPECT_EQ(harness.model->movieResults->size(), 1u);
        EXPECT_TRUE(harness.model->tmdbMovieResults->empty());
    }
    {
        SCOPED_TRACE("discovery fails");
        SearchHarness harness;
        harness.catalog->response.movies = {hit("Abyss")};
        // A failed discovery goes to the log only. It is released first here, and the library
        // answer that follows must still be shown without an error text.
        harness.held.failures["discover"] = serverFailure();
        harness.send(SearchAction::updateQuery("ab"));
        harness.send(SearchAction::search());
        harness.release("discover");
        harness.release("search");
        EXPECT_EQ(harness.model->movieResults->size(), 1u);
        EXPECT_EQ(*harness.model->catalogErrorMessage, std::nullopt);
        EXPECT_EQ(harness.linesStartingWith("ERROR TMDB discovery failed: ").size(), 1u);
    }
}

TEST(SearchViewModelCatalogTest, ALibraryFailureEmptiesEverythingShowsItsTextAndMayBeRetried)
{
    SearchHarness harness;
    harness.catalog->response.movies = {hit("Abyss")};
    harness.requests->response.movies = {discovered("Abyss II", 7)};
    harness.submitAnswered("ab");
    // The emptiness check further down would prove nothing unless a title had been shown before
    // the failure.
    ASSERT_EQ(harness.model->tmdbMovieResults->size(), 1u);

    harness.send(SearchAction::updateQuery("abc"));
    // Staged only now, because the first search had to succeed.
    harness.held.failures["search"] = serverFailure();
    harness.send(SearchAction::search());
    harness.release("search");
    EXPECT_EQ(harness.held.waitingCount("discover"), 0u); // cancelled with the failed search
    ASSERT_TRUE(harness.model->catalogErrorMessage->has_value());
    EXPECT_EQ(harness.model->errorMessage(), *harness.model->catalogErrorMessage);
    EXPECT_TRUE(harness.model->hasNoResults());
    EXPECT_FALSE(*harness.model->isCatalogSearching);
    EXPECT_FALSE(harness.model->shouldShowEmptyState());
    const auto lines = harness.linesStartingWith("ERROR Search failed: "); // the use case's, then the model's
    ASSERT_FALSE(lines.empty());
    // The first star reads the observable and the second the optional inside it, which needs the
    // assertion above that a message is present.
    EXPECT_EQ(lines.back(), "ERROR Search failed: " + **harness.model->catalogErrorMessage);

    harness.held.failures.erase("search");
    harness.takeCalls();
    // A failed search is not remembered as answered, so the unchanged query goes out again with
    // both its calls.
    harness.send(SearchAction::search());
    EXPECT_EQ(harness.takeCalls().size(), 2u);
}

TEST(SearchViewModelCatalogTest, LateAnswersChangeNothing)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a late failure" : "a late answer");
        SearchHarness harness;
        // Held calls now answer even after being cancelled, so cancelling alone cannot keep an old
        // answer out: the model has to recognise that it belongs to an earlier query.
        harness.held.ignoresCancellation = true;
        harness.catalog->response.movies = {hit("Abyss")};
        if (fails) {
            harness.held.failures["search"] = serverFailure();
        }
        harness.send(SearchAction::updateQuery("ab"));
        harness.send(SearchAction::search());
        // Makes both held "ab" calls outdated. Their answers must not fill the lists, set an error
        // or lower the flag that now belongs to "xyz".
        harness.send(SearchAction::updateQuery("xyz"));
        harness.release("discover");
        harness.release("search");
        EXPECT_TRUE(harness.model->movieResults->empty());
        EXPECT_EQ(*harness.model->catalogErrorMessage, std::nullopt);
        EXPECT_TRUE(*harness.model->isCatalogSearching); // the new query waits out its pause
    }
}

TEST(SearchViewModelCatalogTest, DisappearStopsTheSearchAndItsSpinnerAndKeepsWhatIsShown)
{
    SearchHarness harness;
    harness.catalog->response.movies = {hit("Abyss")};
    harness.submitAnswered("ab");
    harness.send(SearchAction::updateQuery("abc"));
    // Lets the pause run out, so there is a running search to stop and not just a timer.
    harness.advance(800ms);
    ASSERT_EQ(harness.held.waitingCount("search"), 1u);

    harness.send(SearchAction::disappear());
    EXPECT_EQ(harness.held.waitingCount("search"), 0u);
    EXPECT_FALSE(*harness.model->isCatalogSearching);
    EXPECT_EQ(*harness.model->query, "abc");
    EXPECT_FALSE(harness.linesStartingWith("INFO Search cancelled").empty());

    // Nothing was answered for "abc", so submitting it runs it.
    harness.takeCalls();
    harness.send(SearchAction::search());
    EXPECT_EQ(harness.takeCalls().size(), 2u);
}

TEST(SearchViewModelCatalogTest, ModesKeepTheirResultsAndClearKeepsTheSettings)
{
    SearchHarness harness;
    harness.catalog->response.movies = {hit("Abyss")};
    harness.submitAnswered("ab");

    harness.send(SearchAction::setMode(SearchMode::recommendations));
    EXPECT_TRUE(harness.held.calls.empty()); // recommendations only run on request
    // Looks at the current mode only: the catalog title is still kept and comes back with the
    // mode.
    EXPECT_TRUE(harness.model->hasNoResults());
    harness.send(SearchAction::setMode(SearchMode::catalog));
    EXPECT_EQ(harness.model->movieResults->size(), 1u);
    harness.advance(1s);
    EXPECT_TRUE(harness.held.calls.empty()); // results still there: no new search

    harness.send(SearchAction::setFilter(SearchFilter::movies));
    harness.send(SearchAction::setRecommendationAllowRewatch(false));
    // Empties the query and the results, but the filter and the rewatch switch set just before
    // must survive.
    harness.send(SearchAction::clear());
    EXPECT_EQ(*harness.model->query, "");
    EXPECT_FALSE(harness.model->canClearQuery());
    EXPECT_TRUE(harness.model->hasNoResults());
    EXPECT_EQ(*harness.model->filter, SearchFilter::movies);
    EXPECT_FALSE(*harness.model->recommendationAllowRewatch);
    // Discards what the filter change sent, so the two calls counted below can only come from the
    // return to catalog mode.
    harness.takeCalls();

    // Back from recommendations mode with a searchable query and nothing shown: searched again.
    harness.send(SearchAction::setMode(SearchMode::recommendations));
    harness.send(SearchAction::updateQuery("ab"));
    // The text was typed in the other mode, where typing does not search. Coming back starts the
    // normal pause: the flag rises at once and the calls follow after 800 ms.
    harness.send(SearchAction::setMode(SearchMode::catalog));
    EXPECT_TRUE(*harness.model->isCatalogSearching);
    harness.advance(800ms);
    EXPECT_EQ(harness.takeCalls().size(), 2u);

    // Goes further than clearing: the filter and the rewatch switch return to their defaults too,
    // and the running search is cancelled.
    harness.model->invalidateContext();
    EXPECT_EQ(*harness.model->filter, SearchFilter::all);
    EXPECT_TRUE(*harness.model->recommendationAllowRewatch);
    EXPECT_EQ(*harness.model->mode, SearchMode::catalog);
    EXPECT_EQ(harness.held.waitingCount("search"), 0u);
}

// Four selections leave three events, because the repeated movie adds none. The show and the
// person share the number 42 but differ in kind, so both stay, in the order they were selected.
TEST(SearchViewModelCatalogTest, SelectingATitleTwiceLeavesOneRoute)
{
    SearchHarness harness;
    harness.send(SearchAction::movieSelected(memberID));
    harness.send(SearchAction::movieSelected(memberID));
    harness.send(SearchAction::tmdbShowSelected(42));
    harness.send(SearchAction::personSelected(42));
    const auto events = harness.model->pendingNavigationEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].route(), (SearchRoute{SearchRoute::Movie{memberID}}));
    EXPECT_EQ(events[1].route(), (SearchRoute{SearchRoute::TMDBShow{42}}));
    EXPECT_EQ(events[2].route(), (SearchRoute{SearchRoute::Person{42}}));
}

} // namespace
} // namespace Vantrel
