/*
 * Types search text into the live-TV model through sent actions and checks when a catalog or
 * bucket request follows and with which text. The fixture answers catalog requests at once and
 * loads the channels section first, so later "channels" entries on the board stem from the step
 * under test. Tests move time with h.advance, which lets them stop one millisecond short of the
 * 250 ms wait. What was asked for is read back from the text that the board records for a call.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
using A = LiveTVAction;
using std::chrono::milliseconds;

class LiveTVScreenSearchTest : public ::testing::Test {
protected:
    LiveTVHarness h;
    // Bound to the object h.model points at, so h must be declared first, and m must not be used
    // once h.model has let the model go.
    LiveTVViewModel& m = *h.model;

    void SetUp() override
    {
        h.answerCatalog({country(1, "Argentina")}, {category(10, "News")}, {channel(1, "Uno")}, {}, {});
        // answerCatalog does not cover the bucket request, which the tests that open a country
        // need answered too.
        h.board->answerWith("countryCategories", bucketPage({bucket("news", "News")}));
        h.send(A::selectSection(LiveTVBrowseSection::channels));
        // A fatal failure in SetUp keeps the test body from running, so no test starts without a
        // loaded catalog.
        ASSERT_TRUE(m.hasLoadedCatalog());
    }
    // Gives the search part of the "channels" calls made since SetUp, in order. The cut runs from
    // after "search=" (7 characters) to the end of the call, which works because queryText writes
    // the search last: "... search=uno" gives "uno", and a query without a search gives "-".
    std::vector<std::string> searchesSent() const
    {
        std::vector<std::string> texts;
        for (const std::string& call : h.board->calls("channels")) {
            texts.push_back(call.substr(call.find("search=") + 7));
        }
        // Needs at least one recorded call, which SetUp's load provides.
        texts.erase(texts.begin()); // the first load
        return texts;
    }
};

TEST_F(LiveTVScreenSearchTest, TypingRefreshesOnceAQuarterSecondAfterTheLastChangeWithTheLastText)
{
    // Each change restarts the wait. The last one comes at 200 ms, so the refresh is due at 450
    // ms: the steps below stop at 449 ms with nothing sent, then reach 450 ms.
    h.send(A::updateSearchQuery("u"));
    h.advance(milliseconds(100));
    h.send(A::updateSearchQuery("un"));
    h.advance(milliseconds(100));
    h.send(A::updateSearchQuery(" uno"));
    EXPECT_EQ(*m.isSearchPresented, true);
    EXPECT_EQ(m.filter->query, " uno") << "stored as typed";
    h.advance(milliseconds(249));
    EXPECT_TRUE(searchesSent().empty()) << "nothing before the quarter second";
    h.advance(milliseconds(1));
    // The request carries the trimmed text although the filter keeps the leading space.
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"uno"}));
    // Goes well past the two replaced waits as well, so a leftover one would show up as a second
    // request.
    h.advance(milliseconds(1000));
    EXPECT_EQ(searchesSent().size(), 1u);
}

TEST_F(LiveTVScreenSearchTest, TypingAndDeletingACharacterRefreshesTheEarlierText)
{
    h.send(A::updateSearchQuery("un"));
    h.advance(milliseconds(250));
    h.send(A::updateSearchQuery("uno"));
    h.advance(milliseconds(100));
    // Replaces the wait for "uno" before it ends. The text is again the one last sent, yet it is
    // requested a second time: a refresh is not skipped for an unchanged text.
    h.send(A::updateSearchQuery("un"));
    h.advance(milliseconds(250));
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"un", "un"}));
}

TEST_F(LiveTVScreenSearchTest, ABlankTextIsStoredShowsTheFieldAndReloadsTheWholeCatalog)
{
    h.send(A::updateSearchQuery("  "));
    EXPECT_EQ(m.filter->query, "  ");
    EXPECT_TRUE(m.isSearchVisible());
    h.advance(milliseconds(250));
    // "-" stands for no search at all, so the two spaces are not sent to the repository as text.
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"-"}));
}

TEST_F(LiveTVScreenSearchTest, AnythingThatMovesTheContextDuringTheWaitCancelsTheRefresh)
{
    // An action to run between typing and the end of the wait; the name labels a failure through
    // SCOPED_TRACE.
    struct Case {
        const char* name;
        std::function<void()> during;
    };
    const std::vector<Case> cases = {
        {"a country chosen", [&] { h.send(A::selectCountry(uuidNumber(1))); }},
        {"a section change", [&] { h.send(A::selectSection(LiveTVBrowseSection::events)); }},
        {"search dismissed", [&] { h.send(A::dismissSearch()); }},
        {"disappear", [&] { h.send(A::disappear()); }},
        {"context reset", [&] { m.invalidateContext(); }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A case may leave the catalog unloaded, so it is loaded again before the next text is
        // typed.
        if (!m.hasLoadedCatalog()) {
            h.send(A::selectSection(LiveTVBrowseSection::channels));
        }
        h.send(A::updateSearchQuery("dos"));
        entry.during();
        // Taken after the action because the action may itself send requests, such as a chosen
        // country's buckets. What counts is whether more calls appear in the next 500 ms, twice
        // the wait.
        const std::vector<std::string> afterAction = h.board->calls();
        h.advance(milliseconds(500));
        const std::vector<std::string> all = h.board->calls();
        EXPECT_EQ(all.size(), afterAction.size()) << "nothing runs when the wait ends";
        EXPECT_FALSE(m.hasPendingSearchRefresh());
        // Clears the text and the country for the next case. The call counts have been compared by
        // now, so requests made here do not matter.
        h.send(A::dismissSearch());
        h.send(A::clearSelectedCountry());
    }
}

TEST_F(LiveTVScreenSearchTest, AModelReleasedDuringTheWaitRunsNothing)
{
    h.send(A::updateSearchQuery("dos"));
    const std::size_t before = h.board->calls().size();
    // Gives up the harness's hold on the model while a wait is pending; from here on the test goes
    // through h alone.
    h.model.reset();
    h.advance(milliseconds(500));
    EXPECT_EQ(h.board->calls().size(), before);
}

TEST_F(LiveTVScreenSearchTest, ASectionChoiceWithATextClearsItAndForcesTheReload)
{
    h.send(A::searchTapped());
    h.send(A::selectSection(LiveTVBrowseSection::events));
    EXPECT_TRUE(*m.isSearchPresented) << "a blank text leaves the field";
    EXPECT_TRUE(searchesSent().empty()) << "an unforced load after the first does nothing";

    // Written straight to the filter instead of through updateSearchQuery. No time is advanced
    // afterwards, so the reload checked below comes from the section choice.
    m.filter.modify([](LiveTVFilter& f) { f.query = " uno "; });
    m.filter.modify([](LiveTVFilter& f) { f.countryID = uuidNumber(1); });
    // The events section is already selected, so the text is what makes this choice reload, unlike
    // the same choice above. The country stays in the filter.
    h.send(A::selectSection(LiveTVBrowseSection::events));
    EXPECT_FALSE(*m.isSearchPresented);
    EXPECT_EQ(*m.filter, (LiveTVFilter{"", uuidNumber(1), std::nullopt}));
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"-"})) << "the cleared text reloads the catalog";
}

TEST_F(LiveTVScreenSearchTest, WithACountryOpenTheTextReloadsItsBucketsOrTheOpenBucketsChannels)
{
    h.send(A::selectSection(LiveTVBrowseSection::countries));
    h.send(A::selectCountry(uuidNumber(1)));
    h.send(A::updateSearchQuery("new"));
    h.advance(milliseconds(250));
    // With a country open and no bucket, the text goes to the bucket request from page 1, and no
    // "channels" call is made.
    EXPECT_EQ(h.board->calls("countryCategories").back(),
              "countryCategories country=" + idText(uuidNumber(1)) + " page=1 per=50 search=new");
    EXPECT_TRUE(searchesSent().empty());

    // Set before the bucket is selected, so that the request made by the selection finds an
    // answer.
    h.board->answerWith("countryCategoryChannels", channelPage({channel(5, "Cinco")}));
    h.send(A::selectCountryCategory("news"));
    h.send(A::updateSearchQuery("cin"));
    h.advance(milliseconds(250));
    EXPECT_EQ(h.board->calls("countryCategoryChannels").back(),
              "countryCategoryChannels country=" + idText(uuidNumber(1)) + " key=news page=1 per=50 search=cin");

    // A presented field with a blank text is not the browser's context: the catalog reloads.
    h.send(A::updateSearchQuery(" "));
    h.advance(milliseconds(250));
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"-"}));
    h.send(A::dismissSearch());
    EXPECT_FALSE(*m.isSearchPresented);
    EXPECT_EQ(m.filter->query, "");
}

} // namespace
} // namespace Vantrel
