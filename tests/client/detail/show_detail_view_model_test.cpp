// The show page's screen model over the real use cases and fake repositories whose answers the
// test releases one by one, on a run loop with a manual clock.

#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/detail/detail_test_world.h"

#include "architecture/core/ManualClock.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace ShowDetailViewModelTests {

using Architecture::Task;
using HomeTesting::Switchboard;
using Component = ItemUserStatePartialError::Component;
using Date = Architecture::Date;
using Text = std::optional<std::string>;

// Drives the show page's model by actions and checks its observable fields, the requests the fakes
// recorded and the log lines. The helpers build shows, user states and list entries from fixed
// ids, so an id, title or minute tells which source a value came from. A request with a prepared
// answer completes by itself, while one without stays held until the test releases or fails it.
// Tests about the end result therefore prepare answers and send an action. Tests about what is
// shown in between start the action, release answers in a chosen order, and then finish it.
const boost::uuids::uuid pageShowID = AccountTesting::uuidOf(0x31);
const boost::uuids::uuid episodeOneID = AccountTesting::uuidOf(0xE1);
const boost::uuids::uuid episodeTwoID = AccountTesting::uuidOf(0xE2);

// The id is optional because an episode without one is still listed but cannot be played or
// resumed. The still path is the same for each episode, and the local entry's summary is expected
// to carry it over.
ShowEpisodePublic episodeAt(std::optional<boost::uuids::uuid> id, std::int64_t season, std::int64_t number,
                            std::string title = "Episode")
{
    return ShowEpisodePublic(id, std::nullopt, std::nullopt, season, number, std::move(title), std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::string("/still.jpg"), std::nullopt,
                             std::nullopt, std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

// An absent language marks a neutral image. An empty string is a different case, so pass
// std::nullopt for neutral. The kind goes in as written, which lets the artwork table vary its
// capitals.
ShowImage showImage(const char* kind, const char* path, Text language)
{
    return ShowImage(std::nullopt, std::nullopt, kind, path, std::move(language), std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

/// The fixture show under the page's id (or none) with two episodes of season 1.
Show pageShow(std::optional<boost::uuids::uuid> id = pageShowID)
{
    // The fixture's own id and episodes are replaced, and the rest, such as the title "UI Test
    // Show", stays. Passing std::nullopt as id makes the model fall back to the id it was
    // constructed with.
    Show show = DetailUITestFixtures::show(DetailUITestFixtures::showID());
    show.id = id;
    show.episodes = {episodeAt(episodeOneID, 1, 1, "Pilot"), episodeAt(episodeTwoID, 1, 2, "Second")};
    return show;
}

// An argument left as std::nullopt leaves that component out of the state, while `partial`
// separately reports components as failed. The two are independent: a state can carry progress and
// report progress as partial as well. Empty progress is also not the same as none: an empty vector
// gives a progress component with no rows.
ShowUserState userState(std::optional<bool> inWatchlist, std::optional<std::int64_t> rating,
                        std::optional<std::vector<boost::uuids::uuid>> progress, std::vector<Component> partial = {})
{
    std::vector<ItemUserStatePartialError> errors;
    for (Component component : partial) {
        errors.push_back(ItemUserStatePartialError(component, "unavailable", true));
    }
    std::optional<ShowUserProgress> episodes;
    if (progress) {
        std::vector<ShowEpisodeUserProgress> rows;
        // Minutes rise by one per row, so two rows get 12 and 13. That makes the row a resume
        // entry was built from visible in its minute.
        std::int64_t minute = 12;
        for (const auto& episodeID : *progress) {
            // The row's time lies 600 seconds before the fixture's now. It must differ from
            // homeNow(), or the test of the local entry could not tell the clock's time from the
            // row's.
            rows.emplace_back(episodeID, 1, 1, minute++, false, HomeTesting::homeNowPlus(-600));
        }
        episodes.emplace(std::move(rows), false);
    }
    // The state is for pageShowID whatever id the model under test has. A given rating is dated 60
    // seconds before now, the time that a later re-rating is expected to keep while its request
    // runs.
    return ShowUserState(
        1, pageShowID, HomeTesting::homeNow(), "r",
        inWatchlist ? std::optional<ItemUserWatchlistState>(ItemUserWatchlistState(*inWatchlist, std::nullopt))
                    : std::nullopt,
        rating ? std::optional<ItemUserRatingState>(ItemUserRatingState(*rating, HomeTesting::homeNowPlus(-60)))
               : std::nullopt,
        std::move(episodes), std::nullopt, {}, std::move(errors));
}

// The episode id goes into both the entry and its summary; a test that needs them to differ
// changes the summary afterwards. The list item is built from 0x31 even for another show's id, so
// only the entry's own showID tells whose entry it is.
ShowContinueWatchingItem listedEntry(boost::uuids::uuid showID, boost::uuids::uuid episodeID, std::int64_t minute)
{
    return ShowContinueWatchingItem(showID, episodeID, minute, std::nullopt, std::nullopt,
                                    ShowEpisodeSummary(episodeID, 1, 2, std::string("Listed"), std::nullopt),
                                    HomeTesting::showItemWith(0x31, "Listed"));
}

// As with listedEntry, the list item does not follow the id given, so a match on the page's show
// has to come from the showID passed here.
RatedShowItem ratedItem(boost::uuids::uuid showID, std::int64_t value)
{
    return RatedShowItem(showID, value, HomeTesting::homeNowPlus(-5), HomeTesting::showItemWith(0x31, "Rated"));
}

// Stands for the server's answer to a rating. Callers that check the time pass their own, so that
// the stored entry can be told from the one shown while waiting.
ShowRatingEntry ratingEntry(std::int64_t value, std::optional<Date> ratedAt = HomeTesting::homeNowPlus(-60))
{
    return ShowRatingEntry(pageShowID, value, ratedAt);
}

/// A show page's model over the fakes, driven on a run loop.
struct ShowDetailHarness : DetailTesting::DetailModelHarness<ShowDetailViewModel> {
    explicit ShowDetailHarness(bool isInWatchlist = false, boost::uuids::uuid id = pageShowID, bool uiTestMode = false,
                               Text locale = std::string("en-US"))
    {
        // The constructor receives no services, only the page's values. The model has to be built
        // inside the scope of the board's dependencies, since that is how the fakes reach it.
        model = dependencies(board).scope(
            [&] { return std::make_shared<ShowDetailViewModel>(id, isInWatchlist, locale, uiTestMode); });
    }
    // Both answers are in place before the load is sent, so the load does not stop at either
    // request. They stay prepared for later loads too; a test that wants a reload to wait must
    // call hold first.
    void loadWith(Show show, ShowUserState state)
    {
        board->answerWith("show", std::move(show));
        board->answerWith("userState", std::move(state));
        send(ShowDetailAction::load());
    }
    /// The model's own lines, without the use cases'.
    std::vector<std::string> modelLines() const { return DetailModelHarness::modelLines(true); }
    /// Every change of the two Play flags, as "P1", "C0", …, in order.
    Architecture::Subscription recordFlags(std::vector<std::string>& changes, Architecture::Subscription& other)
    {
        // Both observers append to one vector, which keeps the order between the two flags as well
        // as within each. One subscription is returned and the other goes out through `other`; the
        // caller must keep both alive while recording. `changes` is captured by reference, so it
        // must outlive them.
        other = model->isContinueWatchingLoading.observe(
            [&changes](bool value) { changes.push_back(value ? "C1" : "C0"); });
        return model->isPlaybackUserStateLoading.observe(
            [&changes](bool value) { changes.push_back(value ? "P1" : "P0"); });
    }
};

// Reads the id in the entry's summary, not the entry's own episodeID. The two can differ, and the
// summary's is the one that resuming goes by.
std::optional<boost::uuids::uuid> episodeOf(const std::optional<ShowContinueWatchingItem>& entry)
{
    return entry ? std::optional<boost::uuids::uuid>(entry->episode.episodeID) : std::nullopt;
}

std::optional<std::int64_t> valueOf(const std::optional<ShowRatingEntry>& entry)
{
    return entry ? std::optional<std::int64_t>(entry->value) : std::nullopt;
}

// Loading.

TEST(ShowDetailViewModelTest, TheUserStateDecidesWatchlistRatingAndResumeWithFallBacksWhereItIsMissing)
{
    // The log lines are spelled out in full so that each case can compare the whole sequence,
    // which also shows that no further line was written.
    const std::string showText = AccountCoding::uuidText(pageShowID);
    const std::string partialLine = "INFO Show item user-state returned partial components showID=" + showText + " count=1";
    const std::string stored = "INFO Show detail stored in view model showID=" + showText;
    const std::string fetching = "INFO Fetching continue watching entry showID=" + showText;
    const std::string refreshed =
        "INFO Continue watching entry refreshed episodeID=" + AccountCoding::uuidText(episodeTwoID) + " minute=30";
    // A case without a state makes the user-state request fail. The table separates three
    // situations. A failed request falls back to both older lists. Progress reported as partial
    // falls back to the continue-watching list alone. A component that is merely absent, or a
    // partial rating, asks nobody: the rating stays empty and the watchlist flag keeps the route's
    // value. Progress for an episode the show does not list gives no entry and no fallback either.
    const struct {
        const char* name;
        std::optional<ShowUserState> state;
        bool watchlist;
        std::optional<std::int64_t> rating;
        std::optional<boost::uuids::uuid> episode;
        std::vector<std::string> calls;
        std::vector<std::string> lines;
    } cases[] = {
        {"complete", userState(true, 7, std::vector{episodeOneID, episodeTwoID}), true, 7, episodeOneID,
         {"show", "userState"}, {stored}},
        {"failed", std::nullopt, true, 9, episodeTwoID, {"show", "userState", "continueWatching", "ratings"},
         {stored, "INFO Show item user-state unavailable; retaining legacy collection fallback: unsupported", fetching,
          refreshed}},
        {"watchlist missing", userState(std::nullopt, 7, std::nullopt), true, 7, std::nullopt, {"show", "userState"},
         {stored}},
        {"rating missing", userState(false, std::nullopt, std::nullopt), false, std::nullopt, std::nullopt,
         {"show", "userState"}, {stored}},
        {"rating partial", userState(false, std::nullopt, std::nullopt, {Component::rating}), false, std::nullopt,
         std::nullopt, {"show", "userState"}, {stored, partialLine}},
        {"progress without episodes", userState(false, 3, std::vector<boost::uuids::uuid>{}), false, 3, std::nullopt,
         {"show", "userState"}, {stored}},
        {"progress partial", userState(false, 3, std::nullopt, {Component::progress}), false, 3, episodeTwoID,
         {"show", "userState", "continueWatching"},
         {stored, partialLine, "INFO Show item progress was partial; hydrating legacy continue-watching before enabling Play",
          fetching, refreshed}},
        {"progress of an unknown episode", userState(false, 3, std::vector{AccountTesting::uuidOf(0xEE)}), false, 3,
         std::nullopt, {"show", "userState"}, {stored}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model's watchlist flag is the route's until the user state says otherwise.
        ShowDetailHarness harness(true);
        harness.board->answerWith("show", pageShow());
        if (c.state) {
            harness.board->answerWith("userState", *c.state);
        } else {
            // This failure is expected to surface only as the INFO line ending in "unsupported".
            // The page shows no error, because the show itself arrived.
            harness.board->answerWithError("userState", HomeTesting::unsupportedContract());
        }
        // The first listed entry for the show is the one.
        harness.board->answerWith(
            "continueWatching", std::vector<ShowContinueWatchingItem>{listedEntry(AccountTesting::uuidOf(9), episodeOneID, 50),
                                                                      listedEntry(pageShowID, episodeTwoID, 30),
                                                                      listedEntry(pageShowID, episodeOneID, 40)});
        // Only the failed case reads this list. The 2 belongs to another show, the 9 is the first
        // entry for the page's show and is the expected rating, and the 4 after it must be passed
        // over.
        harness.board->answerWith("ratings", std::vector<RatedShowItem>{ratedItem(AccountTesting::uuidOf(9), 2),
                                                                        ratedItem(pageShowID, 9), ratedItem(pageShowID, 4)});
        harness.send(ShowDetailAction::load());
        EXPECT_EQ(*harness.model->isInWatchlist, c.watchlist);
        EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), c.rating);
        EXPECT_EQ(episodeOf(*harness.model->continueWatchingEntry), c.episode);
        EXPECT_EQ(harness.callNames(), c.calls);
        EXPECT_EQ(harness.modelLines(), c.lines);
        EXPECT_FALSE(*harness.model->isLoading);
        EXPECT_FALSE(*harness.model->isPlaybackUserStateLoading);
        EXPECT_FALSE(*harness.model->isContinueWatchingLoading);
        // The counters must return to zero on every path, the failed and partial ones included.
        // One left above zero would mean a load that was begun and not ended.
        EXPECT_EQ(harness.model->playbackUserStateLoadCount(), 0);
        EXPECT_EQ(harness.model->continueWatchingLoadCount(), 0);
        // Comparing the whole list checks the arguments and also that the user state was requested
        // once, even where a fallback followed.
        EXPECT_EQ(harness.board->calls("userState"),
                  (std::vector<std::string>{"userState episodes=0 locale=en-US force=0"}));
        EXPECT_FALSE(*harness.model->errorMessage);
    }
}

// The progress rows name episode two before episode one, the reverse of the show's order, so an
// entry for episode two proves that the first row decides. Minute 12 comes from that row, the
// title and still path from the show's matching episode, and lastPlayedAt from the clock instead
// of the row's older time.
TEST(ShowDetailViewModelTest, TheLocalEntryComesFromTheFirstProgressRowAndTheClock)
{
    ShowDetailHarness harness;
    // A show without its own id: the entry and its list item carry the page's.
    harness.loadWith(pageShow(std::nullopt), userState(false, std::nullopt, std::vector{episodeTwoID, episodeOneID}));
    const std::optional<ShowContinueWatchingItem> entry = *harness.model->continueWatchingEntry;
    // Stops the test here if there is no entry, since the lines below dereference the optional.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->showID, pageShowID);
    EXPECT_EQ(entry->episodeID, episodeTwoID);
    EXPECT_EQ(entry->runtimeMinute, 12);
    EXPECT_EQ(entry->lastPlayedAt, HomeTesting::homeNow());
    EXPECT_EQ(entry->myRating, std::nullopt);
    EXPECT_EQ(entry->episode, ShowEpisodeSummary(episodeTwoID, 1, 2, std::string("Second"), std::string("/still.jpg")));
    EXPECT_EQ(entry->show.id, pageShowID);
    EXPECT_EQ(entry->show.title, "UI Test Show");
}

// Each fallback fails by itself and must not disturb the other or the page. The watchlist flag
// keeps the route's true, the other two values stay empty, and errorMessage stays unset because
// the show was fetched.
TEST(ShowDetailViewModelTest, FallBackFailuresOnlyLogAndKeepWhatTheyHad)
{
    ShowDetailHarness harness(true);
    harness.board->answerWith("show", pageShow());
    harness.board->answerWithError("userState", HomeTesting::networkFailure("offline"));
    harness.board->answerWithError("continueWatching", HomeTesting::cancellation());
    harness.board->answerWithError("ratings", HomeTesting::networkFailure("ratings down"));
    harness.send(ShowDetailAction::load());
    EXPECT_TRUE(*harness.model->isInWatchlist);
    EXPECT_FALSE(*harness.model->continueWatchingEntry);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    EXPECT_FALSE(*harness.model->errorMessage);
    const std::vector<std::string> errors = DetailTesting::linesStartingWith(harness.modelLines(), "ERROR");
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 can match only at the very start, so this is a starts-with check. The
    // wording after the prefix is left open for a cancellation, whereas the network error on the
    // next line is compared whole.
    EXPECT_EQ(errors[0].rfind("ERROR Failed fetching show continue watching entry: Operation cancelled: ", 0), 0u);
    EXPECT_EQ(errors[1], "ERROR Failed fetching show rating entry: Network error: ratings down");

    // With a partial progress, a failing list keeps the entry the user state gave.
    ShowDetailHarness partial;
    // The answer has to be prepared before loadWith, because the partial progress makes that same
    // load go on to read the list.
    partial.board->answerWithError("continueWatching", HomeTesting::networkFailure("cw down"));
    partial.loadWith(pageShow(), userState(false, std::nullopt, std::vector{episodeOneID}, {Component::progress}));
    EXPECT_EQ(episodeOf(*partial.model->continueWatchingEntry), episodeOneID);
    // A list without this show clears it.
    partial.board->answerWith("continueWatching",
                              std::vector<ShowContinueWatchingItem>{listedEntry(AccountTesting::uuidOf(9), episodeOneID, 5)});
    // The second load reuses the show and user state prepared above, so the state offers episode
    // one again. This time the list is read successfully but holds only another show's entry, and
    // that counts as an answer: the entry is cleared, where a failed read kept it.
    partial.send(ShowDetailAction::load());
    EXPECT_FALSE(*partial.model->continueWatchingEntry);
    EXPECT_EQ(partial.modelLines().back(),
              "INFO No continue watching entry returned for showID=" + AccountCoding::uuidText(pageShowID));
}

// Runs the same load with the two answers arriving in either order. From the point where both are
// in, the expectations are the same for both orders.
TEST(ShowDetailViewModelTest, TheShowIsShownBeforeTheUserStateAndPlayWaitsWithoutAGap)
{
    enum class Order { showFirst, stateFirst };
    for (Order order : {Order::showFirst, Order::stateFirst}) {
        SCOPED_TRACE(order == Order::showFirst ? "show first" : "state first");
        ShowDetailHarness harness;
        std::vector<std::string> changes;
        Architecture::Subscription continueWatching;
        auto playback = harness.recordFlags(changes, continueWatching);
        // Holding the list stops the load between applying the user state and finishing the
        // fallback read, which is the stretch where Play could be enabled too early.
        harness.board->hold("continueWatching");
        auto load = harness.start(ShowDetailAction::load());
        EXPECT_TRUE(*harness.model->isLoading);
        // Both flags rise as soon as the load starts, before any answer. Observing does not report
        // the current value, so the first entries here are real changes.
        EXPECT_EQ(changes, (std::vector<std::string>{"P1", "C1"}));
        EXPECT_EQ(harness.model->playbackUserStateLoadCount(), 1);
        // The show and the user state are requested side by side; neither waits for the other's
        // answer.
        EXPECT_EQ(harness.board->heldCount(), 2u);

        // A load during the load asks nobody.
        auto second = harness.start(ShowDetailAction::load());
        harness.finish(second);
        // The second load ended by itself although nothing was released, and the count is still
        // the two requests of the first.
        EXPECT_EQ(harness.board->calls().size(), 2u);

        if (order == Order::showFirst) {
            harness.release("show", pageShow());
            ASSERT_TRUE(*harness.model->show);
            EXPECT_EQ((*harness.model->show)->title, "UI Test Show");
            // The show is already visible here, but the rating cannot be edited until the rest of
            // the load is done. It becomes editable only at the end of the test.
            EXPECT_FALSE(harness.model->canEditRating());
            harness.release("userState", userState(true, 6, std::vector{episodeOneID}, {Component::progress}));
        } else {
            // The state says the show is in the watchlist while the route said it is not, so
            // applying it too early would be visible in the flag.
            harness.release("userState", userState(true, 6, std::vector{episodeOneID}, {Component::progress}));
            // The state waits for the show: nothing of it is applied yet.
            EXPECT_FALSE(*harness.model->show);
            EXPECT_FALSE(*harness.model->isInWatchlist);
            harness.release("show", pageShow());
        }
        EXPECT_TRUE(*harness.model->isInWatchlist);
        // The entry from the user state is already in place while the list is still being read.
        // The list's answer then replaces it with episode two.
        EXPECT_EQ(episodeOf(*harness.model->continueWatchingEntry), episodeOneID);
        // The continue-watching read behind the partial progress keeps Play back.
        EXPECT_EQ(harness.model->continueWatchingLoadCount(), 1);
        EXPECT_TRUE(*harness.model->isPlaybackUserStateLoading);
        harness.release("continueWatching",
                        std::vector<ShowContinueWatchingItem>{listedEntry(pageShowID, episodeTwoID, 30)});
        harness.finish(load);
        // Each flag goes up once and down once. Had the playback flag dropped between the user
        // state and the list read, an extra "P0", "P1" pair would stand in the middle, and Play
        // would have been enabled for a moment.
        EXPECT_EQ(changes, (std::vector<std::string>{"P1", "C1", "P0", "C0"}));
        EXPECT_EQ(episodeOf(*harness.model->continueWatchingEntry), episodeTwoID);
        EXPECT_FALSE(*harness.model->isLoading);
        EXPECT_TRUE(harness.model->canEditRating());
    }
}

// A reload treats its values differently. The entry and the rating are cleared as soon as it
// starts, while the old show stays on screen throughout and survives the failure.
TEST(ShowDetailViewModelTest, AFailedShowKeepsTheOldOneShowsItsTextAndDropsTheUserState)
{
    ShowDetailHarness harness;
    harness.loadWith(pageShow(), userState(false, 3, std::vector{episodeOneID}));
    // Keeping the pointer lets the later comparisons check that it is the very same object, not an
    // equal show fetched again.
    const std::shared_ptr<const Show> first = *harness.model->show;

    // loadWith left answers prepared for both requests. Without these holds the reload would run
    // to its end before the test could look at the state in between.
    harness.board->hold("show");
    harness.board->hold("userState");
    auto reload = harness.start(ShowDetailAction::load());
    EXPECT_FALSE(*harness.model->continueWatchingEntry);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    EXPECT_EQ(*harness.model->show, first);
    harness.fail("show", HomeTesting::networkFailure("gone"));
    harness.finish(reload);
    EXPECT_EQ(harness.board->heldCount(), 0u) << "the user state's request was cancelled";
    EXPECT_EQ(*harness.model->show, first);
    EXPECT_EQ(*harness.model->errorMessage, "Network error: gone");
    EXPECT_FALSE(*harness.model->isInWatchlist);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    EXPECT_FALSE(*harness.model->isLoading);
    EXPECT_FALSE(*harness.model->isPlaybackUserStateLoading);
    // The count must come back to zero although the user state's request was cancelled and not
    // answered; otherwise Play would stay blocked.
    EXPECT_EQ(harness.model->playbackUserStateLoadCount(), 0);
    EXPECT_EQ(harness.modelLines().back(), "ERROR Failed fetching show detail: Network error: gone");

    // A cancelled fetch is shown like any other failure; the user state's answer is dropped.
    auto cancelled = harness.start(ShowDetailAction::load());
    // Here the user state arrives first and holds true and 8. Since the show then fails, neither
    // value may reach the page.
    harness.release("userState", userState(true, 8, std::nullopt));
    harness.fail("show", HomeTesting::cancellation());
    harness.finish(cancelled);
    ASSERT_TRUE(*harness.model->errorMessage);
    EXPECT_EQ(harness.model->errorMessage->value().rfind("Operation cancelled: ", 0), 0u);
    EXPECT_FALSE(*harness.model->isInWatchlist);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    EXPECT_EQ(harness.model->playbackUserStateLoadCount(), 0);
}

// In UI test mode the two fixture ids are served without a single request, so no answers are
// prepared for them. The mode alone is not enough: with any other id, as at the end of this test,
// the model asks the server as usual.
TEST(ShowDetailViewModelTest, UITestIDsNeedNoServerAndOtherIDsStillUseIt)
{
    for (const boost::uuids::uuid& id : {DetailUITestFixtures::showID(), DetailUITestFixtures::linkedShowID()}) {
        ShowDetailHarness harness(false, id, true);
        harness.send(ShowDetailAction::load());
        ASSERT_TRUE(*harness.model->show);
        EXPECT_EQ((*harness.model->show)->id, id);
        EXPECT_TRUE(harness.board->calls().empty());
        EXPECT_FALSE(*harness.model->isLoading);
        EXPECT_FALSE(*harness.model->isPlaybackUserStateLoading);
        EXPECT_EQ(harness.model->playbackUserStateLoadCount(), 0);
    }
    // Pins both ids as text, in upper case, so that a change to the fixtures or to the text form
    // is noticed here.
    EXPECT_EQ(AccountCoding::uuidText(DetailUITestFixtures::showID()), "00000000-0000-0000-0000-00000000B002");
    EXPECT_EQ(AccountCoding::uuidText(DetailUITestFixtures::linkedShowID()), "00000000-0000-0000-0000-00000000B004");
    // UI test mode is on, but the id is not a fixture id, so both requests are expected.
    ShowDetailHarness harness(false, pageShowID, true);
    harness.loadWith(pageShow(), userState(false, std::nullopt, std::nullopt));
    EXPECT_EQ(harness.callNames(), (std::vector<std::string>{"show", "userState"}));
}

// Counts notifications to tell two kinds of observable apart: those that report each write, and
// those that stay silent when the new value equals the old.
TEST(ShowDetailViewModelTest, OnlyTheShowAndTheShareIntentTellEveryWrite)
{
    ShowDetailHarness harness;
    int showWrites = 0;
    int watchlistWrites = 0;
    int ratingWrites = 0;
    int loadingWrites = 0;
    int downloadWrites = 0;
    auto showSubscription = harness.model->show.observe([&](const auto&) { ++showWrites; });
    auto watchlistSubscription = harness.model->isInWatchlist.observe([&](const auto&) { ++watchlistWrites; });
    auto ratingSubscription = harness.model->currentRatingEntry.observe([&](const auto&) { ++ratingWrites; });
    auto loadingSubscription = harness.model->isLoading.observe([&](const auto&) { ++loadingWrites; });
    auto downloadSubscription = harness.model->episodeDownloadStates.observe([&](const auto&) { ++downloadWrites; });
    harness.loadWith(pageShow(), userState(false, 5, std::nullopt));
    harness.send(ShowDetailAction::load());
    // Two loads give two notifications although both bring the same show. The watchlist flag was
    // false and is written as false, so its count stays at zero.
    EXPECT_EQ(showWrites, 2);
    EXPECT_EQ(watchlistWrites, 0);
    // Set, cleared by the reload, set again to the same entry.
    EXPECT_EQ(ratingWrites, 3);
    // True and false for each of the two loads, which makes four changes.
    EXPECT_EQ(loadingWrites, 4);
    // Closing a sheet that is not there changes nothing.
    harness.send(ShowDetailAction::downloadSelectionDismissed());
    EXPECT_EQ(downloadWrites, 0);

    int shareWrites = 0;
    auto shareSubscription = harness.model->shareIntent.observe([&](const auto&) { ++shareWrites; });
    // The intent is already empty, yet both calls are reported.
    harness.model->clearShareIntent();
    harness.model->clearShareIntent();
    EXPECT_EQ(shareWrites, 2);
    EXPECT_FALSE(*harness.model->shareIntent);
}

// Of the three routes sent, the second equals the last one pending and is dropped, while the
// show's route differs from it and is queued. Three sends therefore leave two events.
TEST(ShowDetailViewModelTest, RoutesMatchingThePendingTailAreDroppedAndRetiringReleasesWithoutCancelling)
{
    ShowDetailHarness harness;
    const DetailNavigationRoute person{DetailNavigationRoute::Person{5002}};
    const DetailNavigationRoute show{DetailNavigationRoute::Show{pageShowID, false}};
    harness.send(ShowDetailAction::detailRouteSelected(person));
    harness.send(ShowDetailAction::detailRouteSelected(person));
    harness.send(ShowDetailAction::detailRouteSelected(show));
    const auto events = harness.model->pendingNavigationEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].route(), person);
    EXPECT_EQ(events[1].route(), show);
    harness.send(ShowDetailAction::appear());
    EXPECT_TRUE(harness.model->isViewVisible());

    // The window retires the model while its load still waits for the server, then lets go.
    auto load = harness.start(ShowDetailAction::load());
    harness.send(ShowDetailAction::disappear());
    EXPECT_FALSE(harness.model->isViewVisible());
    // Taken before the harness lets go of its own pointer. It does not keep the model alive, so it
    // can show at the end that nothing else does.
    std::weak_ptr<ShowDetailViewModel> weak = harness.model;
    // From here on the test must not go through harness.model. Only the running load still holds
    // the object.
    harness.model.reset();
    harness.loop.runUntilIdle();
    // The load keeps the model alive until its answers come; none of them touches freed memory.
    harness.release("show", pageShow());
    // The state reports no partial progress, so no further read follows and the load can end. Once
    // it has, the last reference is gone and the weak pointer expires.
    harness.release("userState", userState(true, std::nullopt, std::nullopt));
    harness.finish(load);
    EXPECT_TRUE(weak.expired());
}

// Play.

TEST(ShowDetailViewModelTest, TheResumeContextMatchesTheSummarysEpisodeOfThisShowOnly)
{
    // Each case feeds one listed entry through a load and then asks for the resume context of its
    // show. A context needs an entry for this show and an episode in the show whose id equals the
    // one in the entry's summary.
    const boost::uuids::uuid otherShow = AccountTesting::uuidOf(0x32);
    Show show = pageShow();
    Show duplicates = pageShow();
    // The copies disagree on their numbers on purpose. By season and episode, 1x2 would come
    // before 2x5, but the expected match is "First copy" at 2x5, so the search follows the order
    // of the list. The leading episode without an id must be passed over.
    duplicates.episodes = {episodeAt(std::nullopt, 1, 1), episodeAt(episodeTwoID, 2, 5, "First copy"),
                           episodeAt(episodeTwoID, 1, 2, "Second copy")};
    Show withoutID = pageShow(std::nullopt);
    // The entry's own episodeID stays 0xEF, which the show does not list, and only the summary is
    // changed to episode two. Finding "Second" proves that the summary's id is the one compared.
    ShowContinueWatchingItem summaryOnly = listedEntry(pageShowID, AccountTesting::uuidOf(0xEF), 7);
    summaryOnly.episode.episodeID = episodeTwoID;
    const struct {
        const char* name;
        std::optional<ShowContinueWatchingItem> entry;
        const Show* show;
        Text episodeTitle;
    } cases[] = {
        {"no entry", std::nullopt, &show, std::nullopt},
        {"another show's entry", listedEntry(otherShow, episodeOneID, 7), &show, std::nullopt},
        {"this show's entry", listedEntry(pageShowID, episodeOneID, 7), &show, std::string("Pilot")},
        {"a show without id compares the page's", listedEntry(pageShowID, episodeTwoID, 7), &withoutID,
         std::string("Second")},
        {"only the summary's episode id counts", summaryOnly, &show, std::string("Second")},
        {"an episode the show does not list", listedEntry(pageShowID, AccountTesting::uuidOf(0xEE), 7), &show,
         std::nullopt},
        {"the first of two equal ids", listedEntry(pageShowID, episodeTwoID, 7), &duplicates, std::string("First copy")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailHarness harness;
        // The entry is brought in through the fallback list, by letting the user state fail below.
        // That way the case's entry reaches the model as written; progress in a user state would
        // have the model build one of its own.
        harness.board->answerWith("continueWatching", c.entry ? std::vector<ShowContinueWatchingItem>{*c.entry}
                                                              : std::vector<ShowContinueWatchingItem>{});
        // A failed user state also reads the ratings. An empty list lets the load finish; without
        // an answer that request would be held.
        harness.board->answerWith("ratings", std::vector<RatedShowItem>{});
        harness.board->answerWithError("userState", HomeTesting::networkFailure("down"));
        harness.board->answerWith("show", *c.show);
        harness.send(ShowDetailAction::load());
        const auto context = harness.model->resumeContext(*c.show);
        EXPECT_EQ(context ? Text(context->episode.title) : std::nullopt, c.episodeTitle);
        if (context) {
            EXPECT_EQ(context->entry, *c.entry);
        }
    }
}

// Ordering and choosing are checked separately. Episodes without an id keep their place in the
// order and are skipped only when the first playable one is chosen: with S1E1 lacking an id, the
// order still begins with S1E1 but the choice is S1E2. Season 0 sorts before season 1, and
// episodes with equal numbers keep the order they came in.
TEST(ShowDetailViewModelTest, TheFirstPlayableEpisodeIsTheFirstWithAnIdInSeasonAndEpisodeOrder)
{
    using Row = std::tuple<std::optional<unsigned char>, std::int64_t, std::int64_t, const char*>;
    const struct {
        const char* name;
        std::vector<Row> episodes;
        std::vector<std::string> order;
        Text first;
    } cases[] = {
        {"all with ids", {{1, 2, 1, "S2E1"}, {2, 1, 2, "S1E2"}, {3, 1, 1, "S1E1"}}, {"S1E1", "S1E2", "S2E1"},
         std::string("S1E1")},
        {"S1E1 without id", {{1, 2, 1, "S2E1"}, {2, 1, 2, "S1E2"}, {std::nullopt, 1, 1, "S1E1"}},
         {"S1E1", "S1E2", "S2E1"}, std::string("S1E2")},
        {"no ids", {{std::nullopt, 1, 1, "S1E1"}, {std::nullopt, 1, 2, "S1E2"}}, {"S1E1", "S1E2"}, std::nullopt},
        {"season 0 first", {{1, 1, 1, "S1E1"}, {2, 0, 3, "S0E3"}}, {"S0E3", "S1E1"}, std::string("S0E3")},
        {"equal pairs keep their order", {{1, 1, 1, "a"}, {2, 1, 1, "b"}, {3, 1, 1, "c"}}, {"a", "b", "c"},
         std::string("a")},
        {"no episodes", {}, {}, std::nullopt},
    };
    // One harness serves all cases because both methods take the show as an argument, and no load
    // is sent that could leave state behind.
    ShowDetailHarness harness;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show show = pageShow();
        show.episodes.clear();
        for (const auto& [id, season, number, title] : c.episodes) {
            show.episodes.push_back(episodeAt(id ? std::optional(AccountTesting::uuidOf(*id)) : std::nullopt, season,
                                              number, title));
        }
        std::vector<std::string> order;
        for (const ShowEpisodePublic& episode : harness.model->orderedEpisodes(show)) {
            order.push_back(episode.title);
        }
        EXPECT_EQ(order, c.order);
        const auto first = harness.model->firstPlayableEpisode(show);
        EXPECT_EQ(first ? Text(first->title) : std::nullopt, c.first);
    }
}

// Watchlist and rating.

TEST(ShowDetailViewModelTest, RatingIsShownAtOnceAndPutBackWhenRefused)
{
    // `ignored` means that no request goes out, `stored` that the server accepts the value, and
    // `refused` that the request fails.
    enum class Outcome { ignored, stored, refused };
    // `before` is the rating the load brings, `during` what is shown while the request is held,
    // and `after` what remains once it ends. For 7 to 9 refused that reads 7, 9, 7. Values outside
    // the range, here 0, -1 and 11, and a value equal to the current one leave the rating
    // untouched.
    const struct {
        const char* name;
        std::optional<std::int64_t> before;
        std::int64_t value;
        Outcome outcome;
        std::optional<std::int64_t> during;
        std::optional<std::int64_t> after;
    } cases[] = {
        {"0 is ignored", std::nullopt, 0, Outcome::ignored, std::nullopt, std::nullopt},
        {"-1 is ignored", 5, -1, Outcome::ignored, 5, 5},
        {"11 is ignored", 5, 11, Outcome::ignored, 5, 5},
        {"a first rating is sent", std::nullopt, 1, Outcome::stored, 1, 1},
        {"7 to 9 is sent", 7, 9, Outcome::stored, 9, 9},
        {"the same value sends nothing", 6, 6, Outcome::ignored, 6, 6},
        {"7 to 9 refused", 7, 9, Outcome::refused, 9, 7},
        {"a first rating refused", std::nullopt, 4, Outcome::refused, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailHarness harness;
        harness.loadWith(pageShow(), userState(false, c.before, std::nullopt));
        // Moves the clock away from the time of the load, so that a first rating dated +30 can
        // only have taken its time at the moment of rating.
        harness.clock->advance(std::chrono::seconds(30));
        auto rating = harness.start(ShowDetailAction::setRating(c.value));
        EXPECT_EQ(harness.board->heldCount("rate"), c.outcome == Outcome::ignored ? 0u : 1u);
        EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), c.during);
        if (c.outcome != Outcome::ignored) {
            EXPECT_TRUE(*harness.model->isRatingRequestInFlight);
            EXPECT_TRUE(harness.model->canEditRating()) << "the control stays enabled; the guard drops the change";
            // A re-rating keeps the earlier time; a first rating takes the clock's.
            EXPECT_EQ(harness.model->currentRatingEntry->value().ratedAt,
                      c.before ? HomeTesting::homeNowPlus(-60) : HomeTesting::homeNowPlus(30));
            // A second rate or clear while one is in flight sends nothing.
            harness.send(ShowDetailAction::setRating(c.value == 1 ? 2 : 1));
            harness.send(ShowDetailAction::clearRating());
            // The second value is 1, or 2 when 1 is already being sent. It is therefore valid and
            // different from the shown one, so neither the range check nor the same-value check
            // can be what stops it; only the request in flight can.
            EXPECT_EQ(harness.board->calls("rate").size(), 1u);
            EXPECT_TRUE(harness.board->calls("unrate").empty());
        }
        if (c.outcome == Outcome::stored) {
            // The answer is dated +99, unlike both the kept -60 and the clock's +30. Finding that
            // time afterwards shows that the server's entry replaced the one shown while waiting.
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
        // A refused rating has its own message next to the control, and the page's general
        // errorMessage must stay empty.
        EXPECT_EQ(*harness.model->ratingErrorMessage,
                  c.outcome == Outcome::refused ? Text("Network error: refused") : std::nullopt);
        EXPECT_FALSE(*harness.model->errorMessage);
        if (c.outcome == Outcome::refused) {
            EXPECT_EQ(harness.modelLines().back(), "ERROR Failed setting show rating: Network error: refused");
        }
    }
}

// Starts without a load: with no show on the page, neither rating nor clearing may send a request.
TEST(ShowDetailViewModelTest, ClearingRestoresTheRatingOnFailureAndNothingIsSentWithoutAShownShow)
{
    ShowDetailHarness harness;
    harness.send(ShowDetailAction::setRating(5));
    harness.send(ShowDetailAction::clearRating());
    EXPECT_TRUE(harness.board->calls().empty());

    harness.loadWith(pageShow(), userState(false, 6, std::nullopt));
    auto clearing = harness.start(ShowDetailAction::clearRating());
    // Like setting, clearing takes effect on the page before the server answers. The failure below
    // then has to bring back the 6.
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    harness.fail("unrate", HomeTesting::cancellation());
    harness.finish(clearing);
    EXPECT_EQ(valueOf(*harness.model->currentRatingEntry), 6);
    ASSERT_TRUE(*harness.model->ratingErrorMessage);
    EXPECT_EQ(harness.model->ratingErrorMessage->value().rfind("Operation cancelled: ", 0), 0u);
    // For a cancelled clear the log and the page word the same failure differently: the log has
    // "CancellationError()", the page a text beginning with "Operation cancelled: ".
    EXPECT_EQ(harness.modelLines().back(), "ERROR Failed clearing show rating: CancellationError()");

    // The same value again sends nothing and keeps the error shown.
    harness.send(ShowDetailAction::setRating(6));
    EXPECT_TRUE(harness.board->calls("rate").empty());
    EXPECT_TRUE(*harness.model->ratingErrorMessage);

    auto cleared = harness.start(ShowDetailAction::clearRating());
    harness.release("unrate", true);
    harness.finish(cleared);
    EXPECT_FALSE(*harness.model->currentRatingEntry);
    // The message left by the failed attempt goes away once a clear succeeds.
    EXPECT_FALSE(*harness.model->ratingErrorMessage);
    harness.send(ShowDetailAction::clearRating());
    // The two requests are the failed clear and the successful one. The third clear found no
    // rating and sent nothing.
    EXPECT_EQ(harness.board->calls("unrate").size(), 2u);

    // While the show loads, rating sends nothing.
    harness.board->hold("show");
    auto reload = harness.start(ShowDetailAction::load());
    harness.send(ShowDetailAction::setRating(3));
    // The old show is still displayed at this point, so it is the running load, not a missing
    // show, that stops the rating.
    EXPECT_TRUE(harness.board->calls("rate").empty());
    harness.release("show", pageShow());
    harness.finish(reload);
}

// Unlike a rating, a watchlist change is not shown ahead of the answer: the flag moves only when
// the server has accepted it. Failures go to the page's errorMessage and not to the rating's.
TEST(ShowDetailViewModelTest, WatchlistChangesWaitForTheServerAndShowTheirFailuresOnThePage)
{
    ShowDetailHarness harness;
    harness.loadWith(pageShow(), userState(false, std::nullopt, std::nullopt));
    harness.send(ShowDetailAction::removeFromWatchlist());
    // The show is not in the watchlist, so there is nothing to remove and no request is made.
    EXPECT_TRUE(harness.board->calls("watchlistRemove").empty());

    auto adding = harness.start(ShowDetailAction::addToWatchlist());
    EXPECT_FALSE(*harness.model->isInWatchlist);
    harness.fail("watchlistAdd", HomeTesting::networkFailure("no room"));
    harness.finish(adding);
    EXPECT_FALSE(*harness.model->isInWatchlist);
    EXPECT_EQ(*harness.model->errorMessage, "Network error: no room");
    EXPECT_FALSE(*harness.model->ratingErrorMessage);

    adding = harness.start(ShowDetailAction::addToWatchlist());
    harness.release("watchlistAdd", HomeTesting::showWatchlistEntry(0x31));
    harness.finish(adding);
    EXPECT_TRUE(*harness.model->isInWatchlist);
    // The two calls are the failed attempt and the retry, so a failure does not block trying
    // again.
    EXPECT_EQ(harness.board->calls("watchlistAdd"),
              (std::vector<std::string>{"watchlistAdd locale=en-US", "watchlistAdd locale=en-US"}));
    harness.send(ShowDetailAction::addToWatchlist());
    // Still two: with the show already in the watchlist, adding it once more sends nothing.
    EXPECT_EQ(harness.board->calls("watchlistAdd").size(), 2u);

    auto removing = harness.start(ShowDetailAction::removeFromWatchlist());
    harness.fail("watchlistRemove", HomeTesting::cancellation());
    harness.finish(removing);
    // The removal did not succeed, so the flag must stay true.
    EXPECT_TRUE(*harness.model->isInWatchlist);
    ASSERT_TRUE(*harness.model->errorMessage);
    EXPECT_EQ(harness.model->errorMessage->value().rfind("Operation cancelled: ", 0), 0u);
    const auto failures = DetailTesting::linesStartingWith(harness.modelLines(), "ERROR Failed");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "ERROR Failed adding show to watchlist: Network error: no room");
    EXPECT_EQ(failures[1].rfind("ERROR Failed removing show from watchlist: Operation cancelled: ", 0), 0u);
}

// Artwork and the list item.

TEST(ShowDetailViewModelTest, ArtworkPrefersThePageLanguageThenNeutralThenTheFirst)
{
    // Languages are compared by their main part, ignoring surrounding spaces and the region: "
    // pt_BR " matches a page in pt-PT. Without a match a neutral image is taken, and without one
    // of those the first of its kind. Posters and logos are chosen independently of each other. A
    // blank locale behaves here like none at all, whereas an image with an empty tag does not
    // count as neutral.
    const struct {
        const char* name;
        Text locale;
        std::vector<ShowImage> images;
        Text poster;
        Text logo;
    } cases[] = {
        {"de-DE picks de", std::string("de-DE"),
         {showImage("poster", "/en.jpg", "en"), showImage("poster", "/none.jpg", std::nullopt),
          showImage("poster", "/de.jpg", "de")},
         std::string("/de.jpg"), std::nullopt},
        {"de-DE falls to neutral", std::string("de-DE"),
         {showImage("poster", "/en.jpg", "en"), showImage("poster", "/none.jpg", std::nullopt)},
         std::string("/none.jpg"), std::nullopt},
        {"de-DE falls to the first", std::string("de-DE"),
         {showImage("poster", "/en.jpg", "en"), showImage("poster", "/fr.jpg", "fr")}, std::string("/en.jpg"),
         std::nullopt},
        {"pt_BR matches pt-PT", std::string("pt-PT"),
         {showImage("poster", "/none.jpg", std::nullopt), showImage("poster", "/br.jpg", " pt_BR "),
          showImage("logo", "/l-fr.jpg", "fr"), showImage("logo", "/l-pt.jpg", "pt")},
         std::string("/br.jpg"), std::string("/l-pt.jpg")},
        {"capitalized kinds count; a blank tag is not neutral", std::string(" "),
         {showImage("Poster", "/blank.jpg", ""), showImage("POSTER", "/none.jpg", std::nullopt),
          showImage("Logo", "/l.jpg", "en")},
         std::string("/none.jpg"), std::string("/l.jpg")},
        {"no locale takes the first neutral", std::nullopt,
         {showImage("poster", "/en.jpg", "en"), showImage("poster", "/none.jpg", std::nullopt)},
         std::string("/none.jpg"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailHarness harness(false, pageShowID, false, c.locale);
        Show show = pageShow();
        show.tmdb->images = c.images;
        // With the core's own path removed, the poster can come only from the images in the case.
        show.tmdb->core->posterPath = std::nullopt;
        // The logo can be asked for directly, without a load. The same path is expected again
        // below in the list item.
        EXPECT_EQ(harness.model->logoPath(show), c.logo);
        // The poster shows where the page puts it: the local continue-watching entry's list item.
        harness.loadWith(show, userState(std::nullopt, std::nullopt, std::vector{episodeOneID}));
        ASSERT_TRUE(*harness.model->continueWatchingEntry);
        const std::optional<ImageGroup>& images = harness.model->continueWatchingEntry->value().show.images;
        ASSERT_TRUE(images);
        EXPECT_EQ(images->primaryPosterPath, c.poster);
        EXPECT_EQ(images->primaryLogoPath, c.logo);
    }
}

// Checks where the model gets each part of the list item that it puts into the local entry, using
// a full record, one with only a logo, and none.
TEST(ShowDetailViewModelTest, TheListItemTakesTheCoreAndCountsAndTheCoresBackdrop)
{
    Show full = pageShow();
    // The core still has its backdrop path, so this image must lose to it even though it matches
    // the page's language.
    full.tmdb->images = {showImage("backdrop", "/b-en.jpg", "en")};
    // The count of 7 is taken from the core. The episode count is missing there, so it falls back
    // to the number of episodes in the show, which is 2.
    full.tmdb->core->numberOfSeasons = 7;
    full.tmdb->core->numberOfEpisodes = std::nullopt;
    full.tmdb->core->overview = std::nullopt;
    // With no overview in the core, the first locale's is used. It is carried over as the two
    // spaces it holds; blank text is not treated as missing.
    full.tmdb->locales[0].overview = std::string("  ");
    Show logoOnly = pageShow();
    logoOnly.tmdb->images = {showImage("logo", "/logo.png", std::nullopt)};
    logoOnly.tmdb->core->posterPath = std::nullopt;
    logoOnly.tmdb->core->backdropPath = std::nullopt;
    // Without the record and without seasons, the item has 0 seasons but still counts the 2
    // episodes. Its images are absent altogether, not a group with three empty paths.
    Show bare = pageShow();
    bare.tmdb.reset();
    bare.seasons.clear();
    const struct {
        const char* name;
        const Show* show;
        std::optional<ImageGroup> images;
        Text overview;
        Text status;
        std::int64_t seasons;
        std::int64_t episodes;
    } cases[] = {
        {"the core's backdrop wins; counts fall back", &full,
         ImageGroup(std::string("/ui-test-show-poster.jpg"), std::string("/ui-test-show-backdrop.jpg"), std::nullopt),
         std::string("  "), std::string("Returning Series"), 7, 2},
        {"a logo alone", &logoOnly, ImageGroup(std::nullopt, std::nullopt, std::string("/logo.png")),
         std::string("Fixture show detail used for routed detail UI tests."), std::string("Returning Series"), 1, 2},
        {"no movie-database record", &bare, std::nullopt, std::nullopt, std::nullopt, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailHarness harness;
        // Progress for episode one is what makes the model build a local entry, and with it the
        // list item under test.
        harness.loadWith(*c.show, userState(std::nullopt, std::nullopt, std::vector{episodeOneID}));
        ASSERT_TRUE(*harness.model->continueWatchingEntry);
        const ShowListItem& item = harness.model->continueWatchingEntry->value().show;
        EXPECT_EQ(item.id, pageShowID);
        EXPECT_EQ(item.title, "UI Test Show");
        EXPECT_EQ(item.images, c.images);
        EXPECT_EQ(item.overview, c.overview);
        EXPECT_EQ(item.status, c.status);
        EXPECT_EQ(item.numberOfSeasons, c.seasons);
        EXPECT_EQ(item.numberOfEpisodes, c.episodes);
        EXPECT_TRUE(item.genres.empty());
        EXPECT_TRUE(item.videos.empty());
        // The case is recognised by the address of its show. Comparing the whole item also covers
        // the fields the table has no column for, which must stay empty when there is no record.
        if (c.show == &bare) {
            EXPECT_EQ(item, ShowListItem(pageShowID, std::string("UI Test Show"), std::nullopt, std::nullopt,
                                         std::nullopt, 0, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         {}, std::nullopt, {}));
            // Asking for a logo must also work when the record that holds the images is absent.
            EXPECT_EQ(harness.model->logoPath(bare), std::nullopt);
        }
    }
}

} // namespace ShowDetailViewModelTests
} // namespace Vantrel
