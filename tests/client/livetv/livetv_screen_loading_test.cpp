/*
 * Checks when the live TV screen asks for its slots and its catalog, and what it does with answers
 * that are late, partial or failed. The slots are loaded by appear and load, the five catalog
 * parts by choosing a section, and a refresh asks for slots and catalog together. The board
 * records the requests in order, so most tests count the calls before an action and compare what
 * was added after it. Overlapping loads, cancellation and a changed context are played by holding
 * requests open and releasing them later.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include "architecture/runtime/Cancellation.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
using A = LiveTVAction;

// A dash stands for a value that is not set, so this is page one without country, category or
// search text.
const std::string firstQuery = "page=1 per=50 country=- category=- search=-";

class LiveTVScreenLoadingTest : public ::testing::Test {
protected:
    LiveTVHarness h;
    LiveTVViewModel& m = *h.model;

    // Reduces the recorded calls to the names of catalog parts, in the order they were sent.
    // "countries page=2 per=50" becomes "countries", and a slots call is left out.
    std::vector<std::string> catalogCalls() const
    {
        std::vector<std::string> names;
        for (const std::string& call : h.board->calls()) {
            // A call without arguments has no blank; find then returns npos and substr keeps the
            // whole text.
            const std::string name = call.substr(0, call.find(' '));
            if (name == "countries" || name == "categories" || name == "channels" || name == "events" ||
                name == "favorites") {
                names.push_back(name);
            }
        }
        return names;
    }
    void loadCatalogOnce()
    {
        // The favourite has an event title, which counts as programme text, so no detail fetch
        // mixes into the calls that tests compare.
        h.answerCatalog({country(1, "Argentina")}, {category(10, "News")}, {channel(1, "Uno")}, {channel(2, "Final")},
                        {favorite(with(channel(3, "Tres"), [](LiveTVChannel& c) { c.eventTitle = "Live"; }))});
        // Needed for the refreshes that tests send later, since these ask for the slots too.
        h.board->answerWith("slots", std::vector<LiveTVSlot>{});
        h.send(A::selectSection(LiveTVBrowseSection::channels));
        ASSERT_TRUE(m.hasLoadedCatalog());
    }
};

TEST_F(LiveTVScreenLoadingTest, LoadAsksForTheSlotsEveryTimeAppearOnlyBeforeTheFirstAndOverlapsMakeOneRequest)
{
    // Given as 3, 1, 2 to show that the slots are sorted by number before they are stored.
    h.board->answerWith("slots", std::vector<LiveTVSlot>{slot(3), slot(1), slot(2)});
    h.send(A::appear());
    ASSERT_EQ(m.slots->size(), 3u);
    EXPECT_EQ(m.slots->front().slotNumber, 1);
    EXPECT_EQ(m.slots->back().slotNumber, 3);
    // The slots are already loaded, so a second appear sends nothing, while the load after it asks
    // again.
    h.send(A::appear());
    EXPECT_EQ(h.callCount("slots"), 1u);
    h.send(A::load());
    EXPECT_EQ(h.callCount("slots"), 2u);

    h.board->hold("slots");
    // The second load starts while the first is held open and joins it: the count goes from two to
    // three, not to four.
    h.start(A::load());
    h.start(A::load());
    EXPECT_TRUE(*m.isLoadingOverview);
    EXPECT_TRUE(m.isLoading());
    h.release("slots", std::vector<LiveTVSlot>{slot(4)});
    EXPECT_EQ(h.callCount("slots"), 3u);
    EXPECT_FALSE(*m.isLoadingOverview);
    EXPECT_TRUE(catalogCalls().empty()) << "neither loads the catalog";
}

TEST_F(LiveTVScreenLoadingTest, AFailedSlotLoadKeepsTheSlotsAndShowsItsText)
{
    h.board->answerWith("slots", std::vector<LiveTVSlot>{slot(1)});
    h.send(A::load());
    // The earlier slot must survive the error, so a failed reload does not empty the screen.
    h.board->answerWithError("slots", serverError());
    h.send(A::load());
    EXPECT_EQ(m.slots->size(), 1u);
    EXPECT_EQ(*m.errorMessage, "Network error: HTTP 503");
    EXPECT_EQ(h.errorLines(), (std::vector<std::string>{"ERROR Live TV load failed: Network error: HTTP 503"}));
}

TEST_F(LiveTVScreenLoadingTest, TheFiveCatalogRequestsAreInFlightTogether)
{
    h.start(A::selectSection(LiveTVBrowseSection::favorites));
    // No answers are prepared, so the requests stay open. If one waited for another to finish, its
    // name would be missing here.
    for (const char* name : {"countries", "categories", "channels", "events", "favorites"}) {
        EXPECT_TRUE(h.held(name)) << name;
    }
    EXPECT_TRUE(*m.isLoadingCatalog);
    EXPECT_EQ(h.board->heldArguments("countries"), (std::vector<std::string>{"page=1 per=50"}));
    EXPECT_EQ(h.board->heldArguments("channels"), (std::vector<std::string>{firstQuery}));
    // Released in the reverse of the order in which they were sent; the result must not depend on
    // which answer comes first.
    h.release("favorites", std::vector<LiveTVFavoriteChannel>{});
    h.release("events", std::vector<LiveTVChannel>{});
    h.release("channels", std::vector<LiveTVChannel>{channel(1, "b"), channel(2, "A")});
    h.release("categories", std::vector<LiveTVCategory>{});
    // The third argument sorts before the name, so C with 0 comes first. The two others tie at 1
    // and go by name regardless of case: a before B, although a plain byte comparison would put B
    // first.
    h.release("countries", page<LiveTVCountry>({country(1, "B", 1), country(2, "a", 1), country(3, "C", 0)}, 1, true));
    EXPECT_FALSE(*m.isLoadingCatalog);
    std::vector<std::string> names;
    for (const auto& value : *m.countries) {
        names.push_back(value.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "B"}));
    EXPECT_EQ(displayNames(*m.channels), (std::vector<std::string>{"A", "b"}));
    // The page data is kept beside the list, because asking for further countries depends on it.
    EXPECT_EQ(m.countriesMetadata(), metadata(1, true));
}

TEST_F(LiveTVScreenLoadingTest, WhichPartsAreAskedFor)
{
    loadCatalogOnce();
    EXPECT_EQ(catalogCalls(), (std::vector<std::string>{"countries", "categories", "channels", "events", "favorites"}));

    // The calls up to here are counted so that the slice below holds just those of the refresh.
    const std::size_t before = catalogCalls().size();
    h.send(A::refresh());
    const std::vector<std::string> all = catalogCalls();
    const std::vector<std::string> forced(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(forced, (std::vector<std::string>{"channels", "events", "favorites"}))
        << "countries and categories kept";
    // catalogCalls hides other requests, so the last call is looked up on the whole board: it is
    // the favourites request, with no detail fetch behind it.
    EXPECT_EQ(h.board->calls().back().substr(0, 6), "favori");

    const std::size_t searched = catalogCalls().size();
    // The blanks around the text are there to be trimmed: the request carries search=uno.
    h.send(A::updateSearchQuery("  uno "));
    // Typing does not send at once; the clock has to be moved on before the search request goes
    // out.
    h.advance(std::chrono::milliseconds(250));
    const std::vector<std::string> later = catalogCalls();
    const std::vector<std::string> withText(later.begin() + static_cast<std::ptrdiff_t>(searched), later.end());
    EXPECT_EQ(withText, (std::vector<std::string>{"channels", "events"})) << "favourites kept while searching";
    EXPECT_EQ(h.board->calls("channels").back(), "channels page=1 per=50 country=- category=- search=uno");
}

TEST_F(LiveTVScreenLoadingTest, APartialFailureAppliesTheRestAndShowsTheFirstErrorInOrder)
{
    // An event from before the load, to show that a part that fails keeps its old content while
    // the others are replaced.
    m.events.set({channel(7, "Old event")});
    h.answerCatalog({country(1, "Argentina")}, {}, {channel(1, "Uno")}, {}, {});
    h.board->answerWithError("events", serverError(500));
    // Categories come before events in the order of the parts, so 502 is shown and logged, and the
    // 500 of the events appears in neither place.
    h.board->answerWithError("categories", serverError(502));
    h.send(A::selectSection(LiveTVBrowseSection::channels));
    EXPECT_TRUE(m.hasLoadedCatalog());
    EXPECT_EQ(m.countries->size(), 1u);
    EXPECT_EQ(displayNames(*m.channels), (std::vector<std::string>{"Uno"}));
    EXPECT_EQ(displayNames(*m.events), (std::vector<std::string>{"Old event"}));
    EXPECT_EQ(*m.errorMessage, "Network error: HTTP 502");
    EXPECT_EQ(h.errorLines(), (std::vector<std::string>{"ERROR Live TV load failed: Network error: HTTP 502"}));
}

TEST_F(LiveTVScreenLoadingTest, ACatalogWhosePartsAllFailIsNotLoaded)
{
    for (const char* name : {"countries", "categories", "channels", "events", "favorites"}) {
        // With no part answered there is nothing to show, so the catalog must not count as loaded.
        // In the test above some parts succeeded, and it did.
        h.board->answerWithError(name, serverError());
    }
    h.send(A::selectSection(LiveTVBrowseSection::channels));
    EXPECT_FALSE(m.hasLoadedCatalog());
    EXPECT_EQ(*m.errorMessage, "Network error: HTTP 503");
    EXPECT_FALSE(*m.isLoadingCatalog);
    // The filter is stored without a request; the one channels call counted here is the failed
    // load.
    h.send(A::setCountry(uuidNumber(1)));
    EXPECT_EQ(h.callCount("channels"), 1u) << "a filter before the first load changes only the filter";
    EXPECT_EQ(m.filter->countryID, uuidNumber(1));
}

TEST_F(LiveTVScreenLoadingTest, LoadsDuringALoadAreCoalescedDroppedOrFollowedWithTheNewQuery)
{
    loadCatalogOnce();
    // From here on catalog requests stay open, which leaves room for further actions during a
    // load.
    h.holdCatalog();
    h.start(A::setCountry(uuidNumber(1)));
    ASSERT_TRUE(h.held("channels"));
    h.start(A::setCategory(uuidNumber(10)));           // forced: remembered
    h.start(A::setCategory(uuidNumber(10)));           // forced again: still one
    h.start(A::selectSection(LiveTVBrowseSection::events)); // unforced: dropped
    // Countries and categories are already loaded, so this round consists of three requests. The
    // follow-up can start once the last of them is answered.
    h.release("channels", std::vector<LiveTVChannel>{});
    h.release("events", std::vector<LiveTVChannel>{});
    h.release("favorites", std::vector<LiveTVFavoriteChannel>{});
    ASSERT_TRUE(h.held("channels"));
    // The first of the two loads knew the country alone. The follow-up builds its query when it
    // starts and so carries the country and the category.
    EXPECT_EQ(h.board->heldArguments("channels").back(),
              "page=1 per=50 country=" + idText(uuidNumber(1)) + " category=" + idText(uuidNumber(10)) + " search=-");
    h.release("channels", std::vector<LiveTVChannel>{});
    h.release("events", std::vector<LiveTVChannel>{});
    h.release("favorites", std::vector<LiveTVFavoriteChannel>{});
    EXPECT_EQ(h.callCount("channels"), 3u) << "the first load, the held one and exactly one more";
    EXPECT_FALSE(*m.isLoadingCatalog);
}

TEST_F(LiveTVScreenLoadingTest, ACancelledOrStaleCatalogLoadWritesNothing)
{
    h.holdCatalog();
    // The handle is kept here, as the test has to cancel this load itself.
    Architecture::TaskHandle<void> load = h.start(A::selectSection(LiveTVBrowseSection::channels));
    ASSERT_TRUE(h.held("channels"));
    load.cancel();
    // Cancelling the load leaves its requests on the board; ending them lets the task run out, so
    // that its final state can be checked.
    h.board->cancelAllHeld();
    h.quiesce();
    EXPECT_FALSE(*m.isLoadingCatalog);
    EXPECT_FALSE(m.hasLoadedCatalog());
    EXPECT_EQ(*m.errorMessage, std::nullopt) << "a cancelled load shows nothing";

    // Starting again also shows that the cancelled load does not block the next one.
    h.start(A::selectSection(LiveTVBrowseSection::channels));
    ASSERT_TRUE(h.held("channels"));
    m.invalidateContext();
    h.release("countries", page<LiveTVCountry>({country(1, "Argentina")}));
    h.release("categories", std::vector<LiveTVCategory>{});
    // One error among the late answers: a failure from the old context must stay as silent as its
    // values, with no message and no log line.
    h.board->releaseWithError("channels", serverError());
    h.release("events", std::vector<LiveTVChannel>{channel(1, "Uno")});
    h.release("favorites", std::vector<LiveTVFavoriteChannel>{});
    h.quiesce();
    EXPECT_TRUE(m.countries->empty());
    EXPECT_TRUE(m.events->empty());
    EXPECT_FALSE(m.hasLoadedCatalog());
    EXPECT_EQ(*m.errorMessage, std::nullopt);
    EXPECT_TRUE(h.errorLines().empty());
}

TEST_F(LiveTVScreenLoadingTest, ASelectedCountryFollowsTheNewListOrGoes)
{
    loadCatalogOnce();
    // Holds id 1 under an outdated name. After the refresh the selection is looked up by id, so
    // the name from the countries list replaces it.
    m.selectedCountry.set(country(1, "Old name"));
    h.answerCatalog({country(1, "Argentina", 3)}, {}, {}, {}, {});
    h.send(A::refresh());
    ASSERT_TRUE(m.selectedCountry->has_value());
    EXPECT_EQ((*m.selectedCountry)->name, "Argentina");
    m.countries.set({});
    // Neither the emptied list nor this answer contains id 1, so the selection has nothing to
    // follow and is cleared.
    h.answerCatalog({country(2, "Chile")}, {}, {}, {}, {});
    h.send(A::refresh());
    EXPECT_EQ(*m.selectedCountry, std::nullopt);
}

TEST_F(LiveTVScreenLoadingTest, ActionsThatNeedAJoinedSlotChangeNothingAndSendNothing)
{
    // Slot 1 exists and has a channel, so the actions below name real things; what is missing is a
    // joined slot.
    h.board->answerWith("slots", std::vector<LiveTVSlot>{slot(1, channel(1, "Uno"))});
    h.send(A::load());
    // Counted after the load, so that the comparison covers the four actions alone.
    const std::size_t calls = h.board->calls().size();
    for (const LiveTVAction& action : {A::slotSelected(1), A::previewSelected(1), A::programPanelSelected(1),
                                       A::channelSelected(uuidNumber(1))}) {
        h.send(action);
    }
    EXPECT_EQ(h.board->calls().size(), calls);
    EXPECT_EQ(*m.activePlayerSlotNumber, std::nullopt);
    EXPECT_EQ(*m.presentedProgramPanelSlotNumber, std::nullopt);
    EXPECT_EQ(*m.joinedSlotNumber, std::nullopt);
    EXPECT_FALSE(*m.isSwitchingChannel);
    EXPECT_TRUE(m.pendingNavigationEvents().empty());
}

TEST_F(LiveTVScreenLoadingTest, RefreshAndRetryDoTheSame)
{
    loadCatalogOnce();
    h.board->answerWith("slots", std::vector<LiveTVSlot>{});
    std::vector<std::vector<std::string>> rounds;
    for (const LiveTVAction& action : {A::refresh(), A::retry()}) {
        const std::size_t before = h.board->calls().size();
        h.send(action);
        const std::vector<std::string> all = h.board->calls();
        // Keeps the whole calls with their arguments, so a difference in page, filter or order
        // between refresh and retry would show.
        rounds.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    EXPECT_EQ(rounds[0], rounds[1]);
    EXPECT_EQ(rounds[0].front(), "slots");
}

TEST_F(LiveTVScreenLoadingTest, TheSessionEndsOnDisappearAndDismissalsWithoutARequest)
{
    // leavesFlag is the state before the action, clearsPanel the expected result. The same
    // dismissal appears with both flag values, since the flag decides whether the programme panel
    // closes with the player.
    struct Case {
        const char* name;
        LiveTVAction action;
        bool leavesFlag;
        bool clearsPanel;
    };
    const std::vector<Case> cases = {
        {"disappear", A::disappear(), false, true},
        {"player dismissed, leaving", A::playerDismissed(), true, true},
        {"player dismissed, staying", A::playerDismissed(), false, false},
        {"destination dismissed", A::destinationDismissed(), false, true},
    };
    for (const Case& entry : cases) {
        // The cases share one model, so the state is set anew for each of them.
        m.activePlayerSlotNumber.set(2);
        m.activePlayerLeavesSlotOnDismiss.set(entry.leavesFlag);
        m.presentedProgramPanelSlotNumber.set(2);
        m.selectedSection.set(LiveTVBrowseSection::events);
        h.send(entry.action);
        EXPECT_EQ(*m.activePlayerSlotNumber, std::nullopt) << entry.name;
        EXPECT_FALSE(*m.activePlayerLeavesSlotOnDismiss) << entry.name;
        // With the flag off, a dismissed player leaves the panel open; the three other cases close
        // it.
        EXPECT_EQ(m.presentedProgramPanelSlotNumber->has_value(), !entry.clearsPanel) << entry.name;
        EXPECT_EQ(*m.selectedSection, LiveTVBrowseSection::events) << entry.name << ": the browse state stays";
    }
    int notified = 0;
    auto subscription = m.presentedProgramPanelSlotNumber.observe([&](const auto&) { ++notified; });
    // The last case already cleared the panel, so this write changes nothing, and neither it nor
    // the disappear after it may notify the observer.
    m.presentedProgramPanelSlotNumber.set(std::nullopt);
    h.send(A::disappear());
    EXPECT_EQ(notified, 0) << "ending an empty session tells nobody";
    h.send(A::searchTapped());
    EXPECT_TRUE(*m.isSearchPresented);
    m.presentedProgramPanelSlotNumber.set(3);
    h.send(A::programPanelDismissed());
    EXPECT_EQ(*m.presentedProgramPanelSlotNumber, std::nullopt);
    // Covers the whole test: ending a session and opening or closing the search and the panel are
    // local changes.
    EXPECT_TRUE(h.board->calls().empty());
}

} // namespace
} // namespace Vantrel
