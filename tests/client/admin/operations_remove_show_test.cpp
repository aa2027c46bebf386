/*
 * Tests the removal of a show from the catalog, which takes two steps: a lookup confirms that the
 * typed id belongs to a titled show, and only then can one deletion be confirmed. The fixture's
 * harness holds or answers the detail and delete calls, so input can be changed while a lookup is
 * still running. The verification is tied to the input: editing the text drops it, a successful
 * removal uses it up, and a failed removal keeps it.
 */
#include "client/admin/operations_test_world.h"

#include "client/presentation/admin/operations/AdminRemoveShowViewModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::OperationsTesting {
namespace {

using RemovalAction = AdminRemoveShowAction;

// Only the id and the title are filled in, the two values on which a verification depends.
TMDBShowDetail removalDetailOf(std::int64_t id, std::string title)
{
    return TMDBShowDetail(id, std::move(title), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                          {}, {}, {});
}

struct RemoveShowTest : ::testing::Test {
    OperationsHarness<AdminRemoveShowViewModel> h;
    // The locale given here is passed along with each lookup and shows up in the recorded
    // arguments as "locale=de-DE".
    RemoveShowTest() { h.make(std::optional<std::string>("de-DE")); }

    // The input is set first because a lookup without a readable id sends nothing. Afterwards the
    // detail call is held again, so a later lookup cannot quietly reuse this answer.
    void verify(const std::string& text, std::int64_t id, const std::string& title)
    {
        h.model->input.set(text);
        h.board->answerWith("tmdbShowDetail", removalDetailOf(id, title));
        h.send(RemovalAction::lookup());
        h.board->hold("tmdbShowDetail");
    }
};

TEST(RemoveShowIdentifier, ReadsTrimmedSignedDecimalsAboveZeroWithinSixtyFourBits)
{
    // 9223372036854775807 is the largest signed 64-bit value and is accepted, while one more
    // yields no id instead of wrapping. A single plus sign and leading zeros are fine, so "042" is
    // 42; zero, negative numbers, inner spaces and digits outside ASCII are not.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {" 1234 ", 1234}, {"+15", 15}, {"042", 42}, {"\t7\n", 7}, {"9223372036854775807", 9223372036854775807},
        {"", std::nullopt}, {"   ", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt},
        {"12a", std::nullopt}, {"1.5", std::nullopt}, {"9223372036854775808", std::nullopt},
        {"+", std::nullopt}, {"+-3", std::nullopt}, {"1 2", std::nullopt}, {"٣", std::nullopt}};
    for (const auto& [text, id] : cases) {
        EXPECT_EQ(AdminRemoveShowViewModel::identifier(text), id) << "[" << text << "]";
    }
}

TEST_F(RemoveShowTest, ALookupVerifiesTheIdAndAnEditClearsTheVerificationButNotTheError)
{
    EXPECT_FALSE(h.model->canReview());
    h.send(RemovalAction::lookup());
    EXPECT_TRUE(h.board->calls().empty()) << "no id, no lookup";

    h.model->input.set(" 1399 ");
    EXPECT_TRUE(h.model->canReview());
    auto looking = h.start(RemovalAction::lookup());
    ASSERT_TRUE(h.held("tmdbShowDetail"));
    EXPECT_EQ(h.board->heldArguments("tmdbShowDetail"), std::vector<std::string>{"1399|locale=de-DE"});
    // The id is still valid, but a running lookup blocks another review until it ends.
    EXPECT_FALSE(h.model->canReview());
    h.release("tmdbShowDetail", removalDetailOf(1399, " Winter "));
    EXPECT_EQ(*h.model->verifiedID, 1399);
    EXPECT_EQ(*h.model->verifiedTitle, " Winter ") << "kept as returned";
    EXPECT_TRUE(h.model->canRemove());

    // "01399" is the same id, yet a different text: the verification goes.
    h.model->input.set("01399");
    EXPECT_FALSE(h.model->verifiedID->has_value());
    EXPECT_FALSE(h.model->canRemove());

    h.board->answerWithError("tmdbShowDetail", offline());
    h.send(RemovalAction::lookup());
    EXPECT_EQ(*h.model->errorMessage, "offline");
    h.model->input.set("13990");
    EXPECT_EQ(*h.model->errorMessage, "offline") << "an edit keeps the error";
}

TEST_F(RemoveShowTest, ADetailOfAnotherIdOrWithABlankTitleIsNotAVerification)
{
    // The first detail has a good title under the wrong id, the second the right id under a title
    // that is blank once trimmed. Either one must fail, since the title is what the administrator
    // confirms against.
    for (const TMDBShowDetail& detail : {removalDetailOf(1400, "Winter"), removalDetailOf(1399, "  \n")}) {
        h.model->input.set("1399");
        h.board->answerWith("tmdbShowDetail", detail);
        h.send(RemovalAction::lookup());
        EXPECT_FALSE(h.model->verifiedID->has_value());
        EXPECT_EQ(*h.model->errorMessage, "The show identity could not be verified.");
        h.model->input.set("");
    }
}

TEST_F(RemoveShowTest, ALookupWhoseInputChangedMeanwhileIsDropped)
{
    // Another id, no text and text that is no number all make the answer outdated. It is dropped
    // without an error, yet isLookingUp must still be cleared, or no further lookup could start.
    for (const std::string& changed : {"1400", "", "abc"}) {
        h.model->input.set("1399");
        auto looking = h.start(RemovalAction::lookup());
        ASSERT_TRUE(h.held("tmdbShowDetail"));
        h.model->input.set(changed);
        h.release("tmdbShowDetail", removalDetailOf(1399, "Winter"));
        EXPECT_FALSE(h.model->verifiedID->has_value()) << changed;
        EXPECT_FALSE(h.model->errorMessage->has_value()) << changed;
        EXPECT_FALSE(*h.model->isLookingUp) << changed;
    }
    // Compared by number: "042" while looking up "42" keeps the answer.
    h.model->input.set("42");
    auto looking = h.start(RemovalAction::lookup());
    ASSERT_TRUE(h.held("tmdbShowDetail"));
    h.model->input.set("042");
    h.release("tmdbShowDetail", removalDetailOf(42, "Answer"));
    EXPECT_EQ(*h.model->verifiedID, 42);
}

TEST_F(RemoveShowTest, OneConfirmationSendsOneDeletionAndTheResultKeepsTheInput)
{
    h.send(RemovalAction::confirmRemoval());
    EXPECT_TRUE(h.board->calls().empty()) << "nothing verified, nothing removed";

    verify("1399", 1399, "Winter");
    auto first = h.start(RemovalAction::confirmRemoval());
    // Sent while the first deletion is still open, so it must not cause a second deleteShow call.
    auto second = h.start(RemovalAction::confirmRemoval());
    ASSERT_TRUE(h.held("deleteShow"));
    EXPECT_EQ(h.board->calls("deleteShow").size(), 1u);
    h.release("deleteShow", true);
    EXPECT_EQ(*h.model->resultMessage, "Winter was removed from the catalog. Media files were not deleted.");
    // The verification is gone although the input stays, so removing again needs a fresh lookup
    // first.
    EXPECT_FALSE(h.model->verifiedID->has_value());
    EXPECT_EQ(*h.model->input, "1399");
    EXPECT_TRUE(h.model->canReview());
    EXPECT_FALSE(h.model->canRemove());
    EXPECT_EQ(h.board->calls("deleteShow"), std::vector<std::string>{"deleteShow 1399"});
    EXPECT_TRUE(h.lines().empty()) << "the model writes no lines of its own";
}

TEST_F(RemoveShowTest, AFailedRemovalKeepsTheVerificationSoItCanBeConfirmedAgain)
{
    verify("1399", 1399, "Winter");
    // The second round confirms again without another lookup, which works because the first
    // failure left the id and title in place. Each confirmation sends its own request, two in all.
    for (const std::exception_ptr& failure : {offline(), refused()}) {
        h.board->answerWithError("deleteShow", failure);
        h.send(RemovalAction::confirmRemoval());
        EXPECT_EQ(*h.model->verifiedID, 1399);
        EXPECT_EQ(*h.model->verifiedTitle, "Winter");
        EXPECT_TRUE(h.model->canRemove());
    }
    EXPECT_EQ(*h.model->errorMessage, "Network error: Admin access required");
    EXPECT_EQ(h.board->calls("deleteShow").size(), 2u);
}

} // namespace
} // namespace Vantrel::OperationsTesting
