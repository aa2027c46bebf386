/*
 * Drives the people search model through typing, pauses and answers on a clock the tests move by
 * hand. Typing updates the query at once, the request goes out after 250 ms without a further key,
 * and the answer fills the results until the test releases another. Requests are held meanwhile,
 * so a test can type or clear while one is open and check that only the latest counts.
 */
#include "client/search/personal_models_test_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Vantrel {
namespace RecommendationPeopleSearchTests {

using namespace PersonalModelsTesting;
using namespace std::chrono_literals;

SearchResult personHit(std::int64_t id, std::string name)
{
    // Hits differ only in ID and name, so comparing whole results tells them apart by these two.
    SearchResult hit = RecommendationPeopleSearchViewModel::uiTestPerson();
    hit.tmdbPersonID = id;
    hit.title = std::move(name);
    return hit;
}

struct PeopleWorld : ModelsHarness<RecommendationPeopleSearchViewModel> {
    explicit PeopleWorld(bool uiTestMode = false)
    {
        // The 6 and the "en" given here come back in the expected request text as "limit=6" and
        // "locale=en". The 250 ms are the pause that the tests step up to and over.
        make(std::optional<std::string>("en"), std::int64_t{6}, std::chrono::duration_cast<Architecture::Duration>(250ms),
             uiTestMode);
    }
    void type(std::string text)
    {
        // The update has to settle before the clock moves, so that the new wait is counted from
        // this key.
        model->updateQuery(std::move(text));
        quiesce();
    }
};

TEST(RecommendationPeopleSearch, TypingWaitsForAPauseAndSearchesTheTextAsTyped)
{
    PeopleWorld world;
    // Each key starts the 250 ms again. The keys fall at 0, 100 and 200 ms, so nothing is sent at
    // 449 ms and one request leaves at 450 ms.
    world.type(" A");
    world.advance(100ms);
    world.type(" An");
    world.advance(100ms);
    world.type(" Ann ");
    EXPECT_TRUE(*world.model->isSearching);
    world.advance(249ms);
    EXPECT_EQ(world.callCount("search"), 0u);
    world.advance(1ms);
    // The use case trims the query it sends on.
    EXPECT_EQ(world.board->calls("search"), std::vector<std::string>{"search Ann|limit=6|locale=en|types=person"});
    SearchResponse response;
    response.people = {personHit(1, "Ann")};
    // A movie in the answer must not appear among the people, whatever the server sends.
    response.movies = {personHit(2, "Not a person")};
    world.release("search", response);
    EXPECT_EQ(*world.model->results, std::vector{personHit(1, "Ann")});
    EXPECT_FALSE(*world.model->isSearching);

    // A blank query clears everything and sends nothing.
    world.type(" \n ");
    world.advance(1s);
    EXPECT_EQ(world.callCount("search"), 1u);
    EXPECT_TRUE(world.model->results->empty());
    EXPECT_FALSE(*world.model->isSearching);
}

TEST(RecommendationPeopleSearch, OnlyTheNewestSearchIsShown)
{
    PeopleWorld world;
    world.type("Bo");
    world.advance(250ms);
    ASSERT_TRUE(world.held("search"));
    world.type("Bob"); // supersedes the running search
    world.advance(250ms);
    // Only the request for "Bob" is still held. The one for "Bo" was cancelled, which is logged as
    // information and not shown as an error.
    EXPECT_EQ(world.board->heldArguments("search"), std::vector<std::string>{"Bob|limit=6|locale=en|types=person"});
    SearchResponse response;
    response.people = {personHit(3, "Bob")};
    world.release("search", response);
    EXPECT_EQ(*world.model->results, std::vector{personHit(3, "Bob")});
    EXPECT_EQ(world.lines(), std::vector<std::string>{"INFO Recommendation people search cancelled"});

    // A failure shows its description and empties the results; a new keystroke clears the
    // message at once and keeps the (empty) results.
    world.type("Bobby");
    world.advance(250ms);
    world.fail("search", offline());
    EXPECT_TRUE(world.model->results->empty());
    EXPECT_EQ(*world.model->errorMessage, "offline");
    EXPECT_EQ(world.lines().back(), "ERROR Recommendation people search failed: offline");
    world.type("Bobb");
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    EXPECT_TRUE(*world.model->isSearching);

    // An answer after `clearQuery()` changes nothing.
    world.advance(250ms);
    ASSERT_TRUE(world.held("search"));
    world.model->clearQuery();
    world.quiesce();
    EXPECT_EQ(world.board->heldCount(), 0u); // the request was cancelled with its task
    EXPECT_TRUE(world.model->results->empty());
    EXPECT_FALSE(*world.model->isSearching);
    EXPECT_EQ(*world.model->query, "");
}

TEST(RecommendationPeopleSearch, TheUITestModeFindsItsPersonAtOnce)
{
    PeopleWorld world(true);
    // The clock isn't moved here: in this mode the person appears without the pause and without a
    // request, as the empty call list at the end confirms.
    world.type("x");
    ASSERT_EQ(world.model->results->size(), 1u);
    const SearchResult& person = world.model->results->front();
    EXPECT_EQ(person.tmdbPersonID, 5001);
    EXPECT_EQ(person.title, "UI Test Person");
    EXPECT_EQ(person.posterPath, "/person-5001.jpg");
    EXPECT_EQ(person.mediaType, SearchMediaType::person);
    EXPECT_FALSE(*world.model->isSearching);
    world.type("  ");
    EXPECT_TRUE(world.model->results->empty());
    EXPECT_TRUE(world.board->calls().empty());
}

} // namespace RecommendationPeopleSearchTests
} // namespace Vantrel
