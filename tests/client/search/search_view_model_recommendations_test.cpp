/*
 * Checks the search model in recommendations mode, where a query runs only on request and titles
 * can be given feedback. Queries and feedback are held calls with their own labels, so the tests
 * can let them overlap and finish in a chosen order. The model remembers which combination of
 * text, filter and switches it has answered: an unchanged one is not sent again, so tests that
 * need a second query toggle a switch first. Feedback refers to a shown entry by its item ID and
 * to the title itself by a UUID, and the UUID is part of the call's label.
 */
#include "client/search/search_test_support.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace SearchTesting;

// Two different values, because feedback calls are released by a label that contains the UUID.
const boost::uuids::uuid firstTitle = boost::uuids::string_generator()("00000000-0000-0000-0000-00000000C001");
const boost::uuids::uuid secondTitle = boost::uuids::string_generator()("00000000-0000-0000-0000-00000000C002");

// With the optional fields left empty, the entry's ID is built from its kind and rank, so rank 1
// gives "movie-fallback-1-0". Entries in one list need different ranks to have different IDs.
RecommendationQueryItem item(std::int64_t rank)
{
    return RecommendationQueryItem(rank, 0.5, RecommendationMediaType::movie, std::nullopt, {}, std::nullopt,
                                   std::nullopt, std::nullopt);
}

// The interpreted intent is the same whatever items are passed, so an answer without items still
// carries a summary.
RecommendationQueryResponse answer(std::vector<RecommendationQueryItem> items)
{
    return RecommendationQueryResponse(
        RecommendationInterpretedIntent("cosy films", RecommendationQueryMediaPreference::movie, {}, {}, {}, {}, {}, {},
                                        std::nullopt, std::nullopt, 0.9),
        std::move(items), RecommendationResponseMetadata(RecommendationResponseMetadata::Date{}, std::nullopt, false,
                                                         "llm", std::nullopt, std::nullopt, 1));
}

std::vector<std::string> ids(const std::vector<RecommendationQueryItem>& items)
{
    std::vector<std::string> out;
    for (const RecommendationQueryItem& entry : items) {
        out.push_back(entry.id());
    }
    return out;
}

/// A recommendations-mode harness whose query for "cosy" has been answered with two titles.
struct AnsweredQuery : SearchHarness {
    // The answer is staged before the query is released, and the call record is emptied last so
    // that a test sees only its own calls. The answered query used the default switches, rewatch
    // on and watchlist off; submitting "cosy" again without changing anything sends nothing.
    AnsweredQuery() : SearchHarness(20, SearchMode::recommendations)
    {
        recommendations->response = answer({item(1), item(2)});
        send(SearchAction::updateQuery("cosy"));
        send(SearchAction::search());
        release("query");
        takeCalls();
    }
    // The item ID marks the entry as in flight and later removes it, while the UUID goes into the
    // request. The two are not checked against each other here, so callers must pass a matching
    // pair.
    void feedback(const std::string& itemID, boost::uuids::uuid resource, RecommendationFeedbackValue value,
                  RecommendationMediaType type = RecommendationMediaType::movie)
    {
        send(SearchAction::sendRecommendationFeedback(itemID, type, resource, value));
    }
};

// These must equal the IDs that entries of rank 1 and 2 produce, so a change in how those IDs are
// built has to be repeated here.
const std::string firstItem = "movie-fallback-1-0";
const std::string secondItem = "movie-fallback-2-0";

TEST(SearchViewModelRecommendationsTest, AQueryCarriesTheWishAndSwitchesAndIsNotSentTwice)
{
    // The use case passes on only the options that differ from the server's defaults.
    SearchHarness harness(20, SearchMode::recommendations);
    harness.recommendations->response = answer({item(1)});
    harness.send(SearchAction::updateQuery("  a cosy film "));
    EXPECT_TRUE(harness.model->canSearch());
    harness.send(SearchAction::setFilter(SearchFilter::shows));
    harness.send(SearchAction::setRecommendationIncludeWatchlist(true));
    EXPECT_TRUE(harness.held.calls.empty()); // typing, filters and switches never query
    harness.send(SearchAction::search());
    // The text is trimmed and the filter sets the kind. Rewatch is sent although no one touched
    // it, because it is on by default in the model; a dash marks an option that was left out.
    EXPECT_EQ(harness.takeCalls(),
              (std::vector<std::string>{"query a cosy film 20 en-US show reasons=- rewatch=1 watchlist=1"}));
    EXPECT_TRUE(*harness.model->isRecommendationSearching);
    // This action and the plain search lead to the same query in this mode, so the second is
    // dropped while the first runs. The search after the release is dropped because its answer is
    // already there.
    harness.send(SearchAction::submitRecommendationQuery());
    EXPECT_TRUE(harness.takeCalls().empty());
    harness.release("query");
    EXPECT_EQ(ids(*harness.model->recommendationResults), (std::vector<std::string>{"movie-fallback-1-0"}));
    ASSERT_TRUE(harness.model->interpretedIntent->has_value());
    EXPECT_EQ((*harness.model->interpretedIntent)->summary, "cosy films");
    EXPECT_FALSE(*harness.model->isRecommendationSearching);
    harness.send(SearchAction::search());
    EXPECT_TRUE(harness.takeCalls().empty());

    // A toggled switch keeps the titles but asks anew on the next submit.
    harness.recommendations->response = answer({});
    harness.send(SearchAction::setRecommendationAllowRewatch(false));
    EXPECT_EQ(harness.model->recommendationResults->size(), 1u);
    harness.send(SearchAction::search());
    EXPECT_EQ(harness.takeCalls(),
              (std::vector<std::string>{"query a cosy film 20 en-US show reasons=- rewatch=- watchlist=1"}));
    EXPECT_FALSE(harness.model->shouldShowEmptyState()); // running
    harness.release("query");
    EXPECT_TRUE(harness.model->shouldShowEmptyState());
    // The empty answer was given with the watchlist on. With it off the current combination has
    // not been asked, so claiming that nothing was found would be wrong.
    harness.send(SearchAction::setRecommendationIncludeWatchlist(false));
    EXPECT_FALSE(harness.model->shouldShowEmptyState()); // answered another signature

    // White space only cannot be asked and clears what was shown.
    harness.send(SearchAction::updateQuery("   "));
    harness.send(SearchAction::search());
    EXPECT_TRUE(harness.takeCalls().empty());
    EXPECT_FALSE(harness.model->interpretedIntent->has_value());
}

TEST(SearchViewModelRecommendationsTest, AFailedQueryShowsItsTextAndCanBeSentAgain)
{
    AnsweredQuery harness;
    harness.held.failures["query"] = serverFailure();
    // Needed to get a second query at all: the harness has already had an answer for the unchanged
    // one.
    harness.send(SearchAction::setRecommendationAllowRewatch(false));
    harness.send(SearchAction::search());
    harness.release("query");
    ASSERT_TRUE(harness.model->recommendationErrorMessage->has_value());
    EXPECT_EQ(harness.model->errorMessage(), *harness.model->recommendationErrorMessage);
    // A failed query clears the old titles and the intent, unlike failed feedback, which leaves
    // the list alone.
    EXPECT_TRUE(harness.model->recommendationResults->empty());
    EXPECT_FALSE(harness.model->interpretedIntent->has_value());
    const auto lines = harness.linesStartingWith("ERROR Recommendation search failed: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "ERROR Recommendation search failed: " + **harness.model->recommendationErrorMessage);
    harness.takeCalls();
    // The failed combination does not count as answered, so the same submit goes out again.
    harness.send(SearchAction::search());
    EXPECT_EQ(harness.takeCalls().size(), 1u);
}

TEST(SearchViewModelRecommendationsTest, FeedbackRunsOncePerTitleAndRemovesUnwantedTitlesOnceAccepted)
{
    using Value = RecommendationFeedbackValue;
    // Built from the value and not copied from the literal, because Boost prints the digits in
    // lower case: C001 becomes c001.
    const std::string firstLabel = "feedback " + boost::uuids::to_string(firstTitle);
    const std::string secondLabel = "feedback " + boost::uuids::to_string(secondTitle);
    {
        SCOPED_TRACE("interested keeps the title; one request per title, titles in parallel");
        AnsweredQuery harness;
        harness.feedback(firstItem, firstTitle, Value::interested);
        // Dropped because the first title already has a request running, even though the value
        // differs. Three sends therefore give two calls.
        harness.feedback(firstItem, firstTitle, Value::notInterested);
        harness.feedback(secondItem, secondTitle, Value::alreadySeen, RecommendationMediaType::show);
        EXPECT_EQ(harness.takeCalls(), (std::vector<std::string>{firstLabel + " movie interested",
                                                                 secondLabel + " show already_seen"}));
        EXPECT_EQ(*harness.model->recommendationFeedbackInFlightIDs, (std::set<std::string>{firstItem, secondItem}));
        EXPECT_EQ(harness.model->recommendationResults->size(), 2u); // not before the server accepted
        harness.release(firstLabel);
        EXPECT_EQ(ids(*harness.model->recommendationResults), (std::vector<std::string>{firstItem, secondItem}));
        // Already seen is an unwanted value, so accepting it removes the second title, while
        // interested left the first in place.
        harness.release(secondLabel);
        EXPECT_EQ(ids(*harness.model->recommendationResults), (std::vector<std::string>{firstItem}));
        EXPECT_TRUE(harness.model->recommendationFeedbackInFlightIDs->empty());
    }
    for (const Value value : {Value::notInterested, Value::hideFranchise}) {
        AnsweredQuery harness;
        harness.feedback(firstItem, firstTitle, value);
        harness.release(firstLabel);
        EXPECT_EQ(ids(*harness.model->recommendationResults), (std::vector<std::string>{secondItem}));
    }
    {
        SCOPED_TRACE("a failure keeps the title and shows the text");
        AnsweredQuery harness;
        harness.held.failures[firstLabel] = serverFailure();
        harness.feedback(firstItem, firstTitle, Value::notInterested);
        int notifications = 0;
        // Subscribed after the feedback was sent, so adding the ID is not counted. The single
        // notification is its removal, which has to happen on failure too, or the title could not
        // be rated again.
        auto subscription =
            harness.model->recommendationFeedbackInFlightIDs.observe([&](const auto&) { ++notifications; });
        harness.release(firstLabel);
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(harness.model->recommendationResults->size(), 2u);
        EXPECT_TRUE(harness.model->recommendationFeedbackInFlightIDs->empty());
        ASSERT_TRUE(harness.model->recommendationErrorMessage->has_value());
        EXPECT_EQ(harness.linesStartingWith("ERROR Recommendation feedback failed: ").size(), 1u);
        // Changing a switch also clears an error text left by earlier feedback.
        harness.send(SearchAction::setRecommendationIncludeWatchlist(true));
        EXPECT_EQ(*harness.model->recommendationErrorMessage, std::nullopt);
    }
    {
        SCOPED_TRACE("accepted after a new query replaced the list");
        AnsweredQuery harness;
        harness.feedback(firstItem, firstTitle, Value::notInterested);
        // The new list again holds an entry of rank 1 with the same ID. The late acceptance is
        // applied by ID to the list shown at that time, so it removes this entry and leaves rank
        // 3.
        harness.recommendations->response = answer({item(1), item(3)});
        harness.send(SearchAction::setRecommendationAllowRewatch(false));
        harness.send(SearchAction::search());
        harness.release("query");
        harness.release(firstLabel);
        EXPECT_EQ(ids(*harness.model->recommendationResults), (std::vector<std::string>{"movie-fallback-3-0"}));
    }
}

TEST(SearchViewModelRecommendationsTest, NothingLateChangesTheModelAfterInvalidation)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "late failures" : "late answers");
        AnsweredQuery harness;
        // Set after construction, so it affects only the calls made below. They will answer
        // although the invalidation cancels them.
        harness.held.ignoresCancellation = true;
        const std::string label = "feedback " + boost::uuids::to_string(firstTitle);
        if (fails) {
            harness.held.failures[label] = serverFailure();
            harness.held.failures["query"] = serverFailure();
        }
        harness.feedback(firstItem, firstTitle, RecommendationFeedbackValue::notInterested);
        harness.send(SearchAction::setRecommendationAllowRewatch(false));
        harness.send(SearchAction::search());
        // Both the feedback and the new query are still held here, so one invalidation has to cut
        // off both.
        harness.model->invalidateContext();
        // Mode and text are put back as they were. The late answers can then be refused only
        // because of the invalidation, not because the query looks different.
        harness.send(SearchAction::setMode(SearchMode::recommendations));
        harness.send(SearchAction::updateQuery("cosy"));
        harness.release("query");
        harness.release(label);
        EXPECT_TRUE(harness.model->recommendationResults->empty());
        EXPECT_FALSE(harness.model->interpretedIntent->has_value());
        EXPECT_TRUE(harness.model->recommendationFeedbackInFlightIDs->empty());
        EXPECT_EQ(*harness.model->recommendationErrorMessage, std::nullopt);
        EXPECT_FALSE(*harness.model->isRecommendationSearching);
        // A late feedback failure is dropped before it is logged, not merely kept off the screen.
        EXPECT_TRUE(harness.linesStartingWith("ERROR Recommendation feedback failed: ").empty());
    }
}

} // namespace
} // namespace Vantrel
