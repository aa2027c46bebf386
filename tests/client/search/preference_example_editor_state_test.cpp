/*
 * Exercises the editor state that gathers example titles, either from catalog search hits or from
 * typed identifiers, and that looks up the title and poster of each row shown. EditorWorld joins a
 * real SearchViewModel and the state under test on one harness, where requests stay held until the
 * test answers them. Accepted references come back through the add handler, which appends them to
 * `added`. A test therefore starts a request first, then releases or fails it, and only then reads
 * titles, posters and fetch counts from the state.
 */
#include "client/presentation/recommendations/PreferenceExampleEditorState.h"
#include "client/presentation/search/SearchViewModel.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "client/search/personal_models_test_world.h"

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Vantrel {
namespace PreferenceExampleEditorStateTests {

using namespace PersonalModelsTesting;
using namespace std::chrono_literals;
using Reference = RecommendationExampleReference;

const boost::uuids::uuid movieID = AccountTesting::uuidOf(0x31);
const boost::uuids::uuid showID = AccountTesting::uuidOf(0x32);
const Reference movieRef(RecommendationMediaType::movie, movieID);
const Reference showRef(RecommendationMediaType::show, showID);

SearchResult titleHit(SearchMediaType type, std::optional<boost::uuids::uuid> id, std::string title,
                      std::optional<std::string> poster)
{
    // The UI test person supplies the fields the tests don't care about. Its person ID is cleared
    // below, so a hit built here is known by its resource ID alone.
    SearchResult hit = RecommendationPeopleSearchViewModel::uiTestPerson();
    hit.mediaType = type;
    hit.tmdbPersonID = std::nullopt;
    hit.resourceID = id;
    hit.title = std::move(title);
    hit.posterPath = std::move(poster);
    return hit;
}

struct EditorWorld : ModelsHarness<PreferenceExampleEditorState> {
    std::shared_ptr<SearchViewModel> search;
    std::vector<Reference> added;
    // The handler captures this world by pointer, so it must not be called after the world is
    // gone.
    PreferenceExampleEditorState::AddHandler onAdd = [this](const Reference& r) { added.push_back(r); };

    // Titles passed in `known` count as already fetched, which lets a test start with a row that
    // needs no request.
    explicit EditorWorld(PreferenceExampleEditorState::TitleMap known = {})
    {
        // Both models are built inside the context's scope and share one search object, so a query
        // typed into `search` is what the editor state offers hits from.
        context().scope([&] {
            search = std::make_shared<SearchViewModel>(std::string("en"), 6, SearchMode::catalog, 800ms, 2);
            model = std::make_shared<PreferenceExampleEditorState>(search, std::string("en"), std::move(known));
        });
    }
    ~EditorWorld()
    {
        // The destructor body runs before the members are destroyed, so both models are stopped
        // and the remaining work is drained while they still exist.
        model->disappear();
        search->shutdownActionRuntime();
        quiesce();
    }
    void typeAndFind(const std::string& text, SearchResponse response)
    {
        // The order matters: the query update has to run before the clock moves, and 800 ms is the
        // delay given to the search in the constructor. Only after that is a search held that
        // `release` can answer.
        search->submitAction(SearchAction::updateQuery(text));
        quiesce();
        advance(800ms);
        release("search", std::move(response));
    }
};

TEST(PreferenceExampleEditorState, AddingAHitRemembersItsTitleAndPosterAndClearsTheSearch)
{
    EditorWorld world;
    world.typeAndFind("Ma", SearchResponse{{titleHit(SearchMediaType::movie, movieID, "The Matrix", "/m.jpg")},
                                           {titleHit(SearchMediaType::show, showID, "Mad Men", std::nullopt)},
                                           {}});
    // With nothing chosen both hits are offered. Passing the movie as already chosen leaves only
    // the show, so the first offered hit becomes "Mad Men".
    ASSERT_EQ(world.model->offeredHits({}).size(), 2u);
    EXPECT_EQ(world.model->offeredHits({movieRef}).front().title, "Mad Men");

    world.model->addHit(world.search->movieResults->front(), world.onAdd);
    // Clearing the search goes through its own queue, so the query and the results are read only
    // after that has settled.
    world.quiesce();
    EXPECT_EQ(world.added, std::vector<Reference>{movieRef});
    EXPECT_EQ(world.model->shownTitle(movieRef), "The Matrix");
    EXPECT_EQ(world.model->poster(movieRef), "/m.jpg");
    EXPECT_EQ(*world.search->query, "");
    EXPECT_TRUE(world.search->movieResults->empty());

    // A row whose title is known asks nothing.
    world.model->rowAppeared(movieRef);
    world.quiesce();
    EXPECT_EQ(world.callCount("movie"), 0u);
    EXPECT_EQ(world.model->runningFetchCount(), 0u);
}

TEST(PreferenceExampleEditorState, AHitWithoutPosterDropsAnEarlierPosterAndPeopleAddNothing)
{
    EditorWorld world;
    // A poster is planted first to show that a hit with no poster erases the old one instead of
    // leaving it beside the new title.
    world.model->posters.set({{showRef, "/old.jpg"}});
    world.model->addHit(titleHit(SearchMediaType::show, showID, "Mad Men", std::nullopt), world.onAdd);
    EXPECT_EQ(world.model->poster(showRef), std::nullopt);
    EXPECT_EQ(world.model->shownTitle(showRef), "Mad Men");
    // A person can't be an example, so the handler isn't called and the count stays at the one
    // show added above.
    world.model->addHit(titleHit(SearchMediaType::person, std::nullopt, "Someone", "/p.jpg"), world.onAdd);
    EXPECT_EQ(world.added.size(), 1u);
}

TEST(PreferenceExampleEditorState, TypedIdentifiers)
{
    EditorWorld world;
    // The chosen media type decides what a typed identifier refers to. It outlives a successful
    // add, while the text field is emptied.
    world.model->mediaType.set(RecommendationMediaType::show);
    world.model->rawID.set("not-an-id");
    world.model->addIdentifier(world.onAdd);
    EXPECT_EQ(*world.model->validationMessage, std::optional<std::string>("Enter a valid UUID."));
    // Rejected text stays in the field so that it can be corrected, and the handler isn't called.
    EXPECT_EQ(*world.model->rawID, "not-an-id");
    EXPECT_TRUE(world.added.empty());

    // Blanks and line breaks around the identifier are trimmed before parsing, and success also
    // removes the message left by the failed attempt.
    world.model->rawID.set("  " + boost::uuids::to_string(showID) + "\n");
    world.model->addIdentifier(world.onAdd);
    EXPECT_EQ(world.added, std::vector<Reference>{showRef});
    EXPECT_EQ(*world.model->rawID, "");
    EXPECT_EQ(*world.model->validationMessage, std::nullopt);
    EXPECT_EQ(*world.model->mediaType, RecommendationMediaType::show);
    EXPECT_EQ(world.model->shownTitle(showRef), "Show"); // until its row fetches the title
}

TEST(PreferenceExampleEditorState, ARowFetchesItsTitleFromTheUseCaseOfItsType)
{
    EditorWorld world;
    // The two fetches run side by side and are held separately, so each can be answered in its own
    // order. The repeated show row adds no second request, which the call count of 1 confirms.
    world.model->rowAppeared(movieRef);
    world.model->rowAppeared(showRef);
    world.model->rowAppeared(showRef); // already fetching
    ASSERT_TRUE(world.held("movie"));
    ASSERT_TRUE(world.held("show"));
    EXPECT_EQ(world.callCount("show"), 1u);
    EXPECT_EQ(world.board->calls("movie").front(), "movie " + boost::uuids::to_string(movieID) + "|locale=en");
    EXPECT_EQ(world.model->shownTitle(movieRef), "Movie");

    Movie movie = DetailUITestFixtures::movie(movieID);
    movie.title = "Fetched Movie";
    movie.tmdb->core.posterPath = "/core.jpg";
    world.release("movie", movie);
    EXPECT_EQ(world.model->shownTitle(movieRef), "Fetched Movie");
    EXPECT_EQ(world.model->poster(movieRef), "/core.jpg");

    // Without a core poster the first image of kind "poster", in any case, is taken.
    Show show = DetailUITestFixtures::show(showID);
    show.title = "Fetched Show";
    // The core record of a show is optional, so it is checked before its poster is cleared.
    // Clearing it forces the fallback to the image list.
    if (show.tmdb->core) {
        show.tmdb->core->posterPath = std::nullopt;
    }
    const auto image = [](std::string kind, std::string path) {
        return ShowImage(std::nullopt, std::nullopt, std::move(kind), std::move(path), std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    };
    // The backdrop is passed over because of its kind. "/poster.jpg" then wins over "/2.jpg"
    // because it comes first in the list, although its kind is written in capitals.
    show.tmdb->images = {image("backdrop", "/backdrop.jpg"), image("POSTER", "/poster.jpg"), image("poster", "/2.jpg")};
    world.release("show", show);
    EXPECT_EQ(world.model->shownTitle(showRef), "Fetched Show");
    EXPECT_EQ(world.model->poster(showRef), "/poster.jpg");
}

TEST(PreferenceExampleEditorState, AFailedOrCancelledFetchChangesNothingAndTitlesOnlyGrow)
{
    EditorWorld world({{showRef, "Known Show"}});
    world.model->rowAppeared(movieRef);
    world.fail("movie", offline());
    EXPECT_EQ(world.model->shownTitle(movieRef), "Movie");
    // A failed fetch has to leave the running set, or the same row could not ask again below.
    EXPECT_EQ(world.model->runningFetchCount(), 0u);

    // The row comes back: it tries again; it goes before the answer: the answer is dropped.
    world.model->rowAppeared(movieRef);
    ASSERT_TRUE(world.held("movie"));
    world.model->rowDisappeared(movieRef);
    Movie movie = DetailUITestFixtures::movie(movieID);
    movie.title = "Too Late";
    world.board->releaseWith("movie", movie);
    world.quiesce();
    EXPECT_EQ(world.model->shownTitle(movieRef), "Movie");
    // Two requests in total: the one that failed and the one whose answer was dropped.
    EXPECT_EQ(world.callCount("movie"), 2u);

    // A known title stays known after its example is removed from the list.
    world.model->addHit(titleHit(SearchMediaType::movie, movieID, "Added", std::nullopt), world.onAdd);
    world.model->rowDisappeared(movieRef);
    EXPECT_EQ(world.model->shownTitle(movieRef), "Added");
    EXPECT_EQ(world.model->shownTitle(showRef), "Known Show");
    // The title given at construction counts as known, so this row sends no request.
    world.model->rowAppeared(showRef);
    EXPECT_EQ(world.callCount("show"), 0u);
}

TEST(PreferenceExampleEditorState, EmptySearchMessageFollowsTheSearch)
{
    EditorWorld world;
    world.search->submitAction(SearchAction::updateQuery("M"));
    world.quiesce();
    EXPECT_FALSE(world.model->showsEmptySearch()); // one character searches nothing
    world.typeAndFind("Mx", SearchResponse{{}, {}, {RecommendationPeopleSearchViewModel::uiTestPerson()}});
    EXPECT_TRUE(world.model->showsEmptySearch()); // only people
}

} // namespace PreferenceExampleEditorStateTests
} // namespace Vantrel
