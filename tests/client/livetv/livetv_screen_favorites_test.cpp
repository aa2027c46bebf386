/*
 * Checks the favourites of the live TV screen against a board that plays the server: adding and
 * removing, reordering, marking the same broadcast in the other lists, and fetching missing
 * programme details. A favourite and a listed channel belong together when they share a provider
 * stream, even if their ids differ, and many expectations rest on that. A reorder shows its result
 * before the server answers and is taken back on failure. Detail fetches run a few at a time and
 * are tried once per favourite until the catalog is loaded again or the context changes.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
using A = LiveTVAction;

// A favourite that has a programme title needs no detail fetch, so tests about other things use
// this to keep such requests off the board.
LiveTVChannel withProgram(LiveTVChannel value, std::string title = "News at nine")
{
    value.currentProgram = program(std::move(title));
    return value;
}

std::vector<UUID> ids(std::initializer_list<int> numbers)
{
    std::vector<UUID> result;
    for (int n : numbers) {
        result.push_back(uuidNumber(n));
    }
    return result;
}

// Reads the id under which the favourite is stored, not the id inside its channel record, because
// that record can be replaced by the catalog's.
std::vector<UUID> favoriteIDs(const std::vector<LiveTVFavoriteChannel>& list)
{
    std::vector<UUID> result;
    for (const auto& entry : list) {
        result.push_back(entry.channelID);
    }
    return result;
}

class LiveTVScreenFavoritesTest : public ::testing::Test {
protected:
    LiveTVHarness h;
    // Refers to the model inside h, which is why h is declared first.
    LiveTVViewModel& m = *h.model;

    /// The catalog loaded in the channels section (no detail fetches) with these favourites.
    void loadWith(std::vector<LiveTVChannel> channels, std::vector<LiveTVFavoriteChannel> favorites)
    {
        // The favourites go through a real catalog load instead of being set by hand, so the marks
        // on the channels are already in step when a test begins.
        h.answerCatalog({country(1, "Argentina")}, {category(10, "News")}, std::move(channels), {}, std::move(favorites));
        h.send(A::selectSection(LiveTVBrowseSection::channels));
        ASSERT_TRUE(m.hasLoadedCatalog());
    }
};

TEST_F(LiveTVScreenFavoritesTest, ToggleAddsAtTheEndAndRemovesTheEntryOfTheSameBroadcast)
{
    // Favourite 1 is stored under id 1; the catalog lists the same stream under id 11.
    const LiveTVChannel sameStream = with(channel(11, "Uno HD"), [](LiveTVChannel& c) { c.providerStreamID = 1; });
    loadWith({withProgram(sameStream), withProgram(channel(2, "Dos"))}, {favorite(withProgram(channel(1, "Uno")))});
    EXPECT_TRUE((*m.channels)[1].isFavorite) << "the same broadcast is marked (sorted: Dos, Uno HD)";

    // Channel 2 is not a favourite yet, so the toggle adds it, and the record the server returns
    // goes behind favourite 1.
    h.board->answerWith("addFavorite", favorite(withProgram(channel(2, "Dos"))));
    h.send(A::toggleFavorite(uuidNumber(2)));
    EXPECT_EQ(favoriteIDs(*m.favorites), ids({1, 2}));
    EXPECT_TRUE((*m.channels)[0].isFavorite);

    h.board->answerWith("removeFavorite", 0);
    // The toggle names id 11, but the favourite of that stream is stored under id 1. The removal
    // has to send 1, the id the server knows the favourite by.
    h.send(A::toggleFavorite(uuidNumber(11)));
    EXPECT_EQ(h.board->calls("removeFavorite"), (std::vector<std::string>{"removeFavorite " + idText(uuidNumber(1))}));
    EXPECT_EQ(favoriteIDs(*m.favorites), ids({2}));
    EXPECT_FALSE((*m.channels)[1].isFavorite);

    // Channel 11 lost its favourite a moment ago, so this toggle is an add again. It fails, and
    // the list stays as it was, with channel 2 alone.
    h.board->answerWithError("addFavorite", serverError(500));
    h.send(A::toggleFavorite(uuidNumber(11)));
    EXPECT_EQ(favoriteIDs(*m.favorites), ids({2}));
    EXPECT_EQ(*m.errorMessage, "Network error: HTTP 500");
    EXPECT_EQ(h.errorLines().back(), "ERROR Failed to toggle live TV favorite channelID=" + idText(uuidNumber(11)) +
                                         ": Network error: HTTP 500");
}

TEST_F(LiveTVScreenFavoritesTest, AReorderThatCannotBeRightSendsNothing)
{
    loadWith({}, {favorite(withProgram(channel(1, "A"))), favorite(withProgram(channel(2, "B"))),
                  favorite(withProgram(channel(3, "C")))});
    // Against the stored order 1, 2, 3 these are: no change, one missing, one twice, an unknown
    // id, one too many, and nothing. The lists 3, 1, 1 and 3, 1, 4 have the right length, so
    // comparing sizes alone would let them pass.
    const std::vector<std::vector<UUID>> refused = {
        ids({1, 2, 3}), ids({3, 1}), ids({3, 1, 1}), ids({3, 1, 4}), ids({3, 2, 1, 4}), {}};
    for (const auto& order : refused) {
        h.send(A::reorderFavorites(order));
    }
    EXPECT_EQ(h.callCount("reorderFavorites"), 0u);

    // The answer is held back so that the order shown before it, and a second reorder during it,
    // can both be checked.
    h.board->hold("reorderFavorites");
    h.start(A::reorderFavorites(ids({3, 1, 2})));
    EXPECT_TRUE(*m.isReorderingFavorites);
    EXPECT_EQ(favoriteIDs(*m.favorites), ids({3, 1, 2})) << "the new order at once";
    h.send(A::reorderFavorites(ids({2, 1, 3})));
    EXPECT_EQ(h.callCount("reorderFavorites"), 1u) << "one reorder at a time";
    // The server answers 3, 2, 1 although 3, 1, 2 was sent. The two differ on purpose, to show
    // that the answer replaces the order shown at first.
    h.release("reorderFavorites", std::vector<LiveTVFavoriteChannel>{favorite(withProgram(channel(3, "C"))),
                                                                      favorite(withProgram(channel(2, "B"))),
                                                                      favorite(withProgram(channel(1, "A")))});
    EXPECT_EQ(favoriteIDs(*m.favorites), ids({3, 2, 1})) << "then the server's";
    EXPECT_FALSE(*m.isReorderingFavorites);

    // A second harness, because this part needs a catalog with a single favourite from the start.
    LiveTVHarness single;
    single.answerCatalog({}, {}, {}, {}, {favorite(withProgram(channel(1, "A")))});
    single.send(A::selectSection(LiveTVBrowseSection::channels));
    single.send(A::reorderFavorites(ids({1})));
    EXPECT_EQ(single.callCount("reorderFavorites"), 0u) << "fewer than two";
}

TEST_F(LiveTVScreenFavoritesTest, ARefusedReorderRestoresRefreshesAndThenShowsTheError)
{
    const std::vector<LiveTVFavoriteChannel> stored{favorite(withProgram(channel(1, "A"))),
                                                    favorite(withProgram(channel(2, "B")))};
    loadWith({}, stored);
    std::vector<std::string> events;
    // Both observers write into one list, so the order of changes across the two properties can be
    // compared as a whole.
    auto favoritesWatch = m.favorites.observe([&](const auto& list) {
        std::string order;
        for (const auto& entry : list) {
            order += entry.channel.displayName;
        }
        // Marking the restored records as favourites rewrites the list once more: told once here.
        if (events.empty() || events.back() != "favorites " + order) {
            events.push_back("favorites " + order);
        }
    });
    auto errorWatch = m.errorMessage.observe([&](const auto& text) { events.push_back("error " + text.value_or("-")); });

    h.board->answerWithError("reorderFavorites", serverError(409));
    // The refresh brings a third favourite, C. Without it the restored list and the refreshed one
    // would look the same in the events.
    h.board->answerWith("favorites", std::vector<LiveTVFavoriteChannel>{
                                         stored[0], stored[1], favorite(withProgram(channel(3, "C")))});
    h.send(A::reorderFavorites(ids({2, 1})));
    // BA is the order shown at once, AB the restored one, ABC the refreshed one. The error comes
    // last; shown earlier, it would stand over a list that is still changing.
    EXPECT_EQ(events, (std::vector<std::string>{"favorites BA", "favorites AB", "favorites ABC", "error Network error: HTTP 409"}));
    EXPECT_EQ(h.errorLines().back(), "ERROR Failed to reorder live TV favorites: Network error: HTTP 409");
    EXPECT_FALSE(*m.isReorderingFavorites);

    events.clear();
    m.errorMessage.set(std::nullopt);
    // Clearing the message above is itself recorded as "error -", so the events are emptied a
    // second time.
    events.clear();
    // Now the refresh after the refused reorder fails too. The restored ABC stays, and the message
    // remains the 409 of the reorder; the 503 goes to the log as information.
    h.board->answerWithError("favorites", serverError(503));
    h.send(A::reorderFavorites(ids({3, 2, 1})));
    EXPECT_EQ(events, (std::vector<std::string>{"favorites CBA", "favorites ABC", "error Network error: HTTP 409"}));
    EXPECT_EQ(h.lines()[h.lines().size() - 2], "INFO Live TV favorites reorder refresh failed: Network error: HTTP 503");
}

TEST_F(LiveTVScreenFavoritesTest, SynchronisationMarksTheBroadcastInEveryListInOrder)
{
    const LiveTVChannel stored = withProgram(channel(1, "Uno"));
    const auto sameStream = [](int n) {
        return with(channel(n, "Uno " + std::to_string(n)), [](LiveTVChannel& c) { c.providerStreamID = 1; });
    };
    // The same stream is placed in four lists under the ids 11 to 14, so an id comparison alone
    // would mark none of them.
    m.channels.set({sameStream(11), channel(2, "Dos")});
    m.events.set({sameStream(12)});
    m.countryCategoryChannels.set({sameStream(13)});
    m.slots.set({slot(1, sameStream(14)), slot(2)});
    std::vector<std::string> written;
    // Keeps the subscriptions together until the test ends.
    std::vector<Architecture::Subscription> watches;
    watches.push_back(m.channels.observe([&](const auto&) { written.push_back("channels"); }));
    watches.push_back(m.countryCategoryChannels.observe([&](const auto&) { written.push_back("bucket"); }));
    watches.push_back(m.events.observe([&](const auto&) { written.push_back("events"); }));
    watches.push_back(m.favorites.observe([&](const auto&) { written.push_back("favorites"); }));
    watches.push_back(m.slots.observe([&](const auto&) { written.push_back("slots"); }));

    h.board->answerWith("addFavorite", favorite(stored));
    h.send(A::toggleFavorite(uuidNumber(1)));
    EXPECT_TRUE((*m.channels)[0].isFavorite);
    EXPECT_FALSE((*m.channels)[1].isFavorite);
    EXPECT_TRUE((*m.events)[0].isFavorite);
    EXPECT_TRUE((*m.countryCategoryChannels)[0].isFavorite);
    EXPECT_TRUE((*m.slots)[0].currentChannel->isFavorite);
    // The favourites are written twice: first with the new entry, then with the channel record
    // found in the other lists. The slots come last. A change of this order is visible to
    // observers and breaks the test.
    EXPECT_EQ(written, (std::vector<std::string>{"favorites", "channels", "bucket", "events", "favorites", "slots"}));
    // The favourite now shows the catalog's record (the last of the same stream) with its own id.
    EXPECT_EQ(m.favorites->front().channel.id, uuidNumber(1));
    EXPECT_EQ(m.favorites->front().channel.displayName, "Uno 14");

    // The last favourite removed: no list keeps a mark.
    h.board->answerWith("removeFavorite", 0);
    // Id 11 was never stored as a favourite, but it shares stream 1 with the stored one, so the
    // toggle removes that entry.
    h.send(A::toggleFavorite(uuidNumber(11)));
    ASSERT_TRUE(m.favorites->empty());
    EXPECT_FALSE((*m.channels)[0].isFavorite);
    EXPECT_FALSE((*m.events)[0].isFavorite);
    EXPECT_FALSE((*m.countryCategoryChannels)[0].isFavorite);
    EXPECT_FALSE((*m.slots)[0].currentChannel->isFavorite);
}

TEST_F(LiveTVScreenFavoritesTest, DetailsAreFetchedOnceForFavouritesWithoutProgrammeText)
{
    const LiveTVChannel withEvent = with(channel(2, "Dos"), [](LiveTVChannel& c) { c.eventTitle = "Final"; });
    // A title of blanks counts as no text. Favourites 1 and 3 therefore need details, while 2 has
    // an event title and 4 a programme.
    const LiveTVChannel blankTitle = with(channel(3, "Tres"), [](LiveTVChannel& c) { c.currentProgram = program("  "); });
    h.answerCatalog({}, {}, {}, {}, {favorite(channel(1, "Uno")), favorite(withEvent), favorite(blankTitle),
                                     favorite(withProgram(channel(4, "Cuatro")))});
    h.board->answerWith("channel", withProgram(with(channel(1, "Uno"), [](LiveTVChannel& c) {
                                                    c.streamIconURL = "https://i.invalid/1";
                                                }),
                                                "Fetched"));
    h.board->hold("channel");
    h.start(A::selectSection(LiveTVBrowseSection::favorites));
    EXPECT_TRUE(h.held("channel", 2));
    EXPECT_EQ(h.board->heldArguments("channel"), (std::vector<std::string>{idText(uuidNumber(1)), idText(uuidNumber(3))}));
    // The first fetch succeeds and the second fails. The success must still be applied, and the
    // favourite keeps its mark when its channel record is replaced.
    h.release("channel", withProgram(channel(1, "Uno"), "Fetched"));
    h.fail("channel", serverError());
    EXPECT_EQ(m.favorites->front().channel.currentProgram->title, "Fetched");
    EXPECT_TRUE(m.favorites->front().channel.isFavorite);
    EXPECT_EQ(h.lines().back(), "INFO Live TV favorite detail hydration best-effort failure channelID=" +
                                    idText(uuidNumber(3)) + ": Network error: HTTP 503");
    // The failed favourite 3 counts as attempted as well, so choosing the section again leaves the
    // number of calls at two.
    EXPECT_EQ(m.attemptedFavoriteDetailChannelIDs().size(), 2u);
    EXPECT_TRUE(h.errorLines().empty()) << "best-effort failures are info";

    h.send(A::selectSection(LiveTVBrowseSection::favorites));
    EXPECT_EQ(h.callCount("channel"), 2u) << "not again in this context";
    h.board->answerWith("slots", std::vector<LiveTVSlot>{});
    h.start(A::refresh());
    ASSERT_TRUE(h.held("channel"));
    EXPECT_EQ(h.board->heldArguments("channel"), (std::vector<std::string>{idText(uuidNumber(1)), idText(uuidNumber(3))}))
        << "a catalog load replaces the favourites and tries again";
    // Two fetches are open when the context changes. Their answers come afterwards and must bring
    // back neither the favourites nor the set of attempted ids.
    m.invalidateContext();
    h.release("channel", withProgram(channel(1, "Uno")));
    h.release("channel", withProgram(channel(3, "Tres")));
    EXPECT_TRUE(m.favorites->empty());
    EXPECT_TRUE(m.attemptedFavoriteDetailChannelIDs().empty());
}

TEST_F(LiveTVScreenFavoritesTest, AtMostFourDetailFetchesAreInFlight)
{
    std::vector<LiveTVFavoriteChannel> favorites;
    // Seven favourites without programme text: more than the limit of four, so three of them have
    // to wait.
    for (int n = 1; n <= 7; ++n) {
        favorites.push_back(favorite(channel(n, "F" + std::to_string(n))));
    }
    h.answerCatalog({}, {}, {}, {}, favorites);
    h.start(A::selectSection(LiveTVBrowseSection::favorites));
    ASSERT_TRUE(h.held("channel", 4));
    // Lets the work settle before counting, so a fifth fetch would have had time to appear.
    h.quiesce();
    EXPECT_EQ(h.board->heldCount("channel"), 4u);
    for (int n = 1; n <= 7; ++n) {
        // Each answer frees one place. After the first, three fetches are left and the fifth
        // starts, which makes four again; after the third answer no favourite is waiting any more.
        h.release("channel", withProgram(channel(n, "F" + std::to_string(n))));
        EXPECT_LE(h.board->heldCount("channel"), 4u);
    }
    EXPECT_EQ(h.callCount("channel"), 7u);
    // The favourites that had to wait must get their programme too, not just the first four.
    for (const auto& entry : *m.favorites) {
        EXPECT_TRUE(entry.channel.currentProgram.has_value()) << entry.channel.displayName;
    }
}

} // namespace
} // namespace Vantrel
