/*
 * Drives the home page in a real view over a home model whose server requests are held by a
 * switchboard. The fixture builds the model, then the screen over it, then a QML host that shows
 * the page. Tests set the model's rows directly or release held requests one at a time, then read
 * named items, click them and compare the screen's state or the recorded routes. Changes reach the
 * page through the event loop, so tests wait or settle before they check it. Teardown runs the
 * other way round and cancels held requests before the model is let go.
 */
#include "support/quick/QuickHarness.h"

#include "client/home/home_test_world.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/screens/BrowsePageRoutes.h"
#include "desktop/screens/HomeScreen.h"
#include "desktop/screens/MotionPreference.h"
#include "shell/window/MacBrowseSelections.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HomePageTests {

using namespace Vantrel;
using namespace Vantrel::HomeTesting;
using Vantrel::Desktop::HomeScreen;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::ViewEnvironment;

// The host takes the page's address and the screen as properties; its root item is the
// ViewEnvironment that the fixture casts it to.
const QUrl browseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

MovieListItem trendingMovie(unsigned char id, std::string title, std::vector<std::string> genres = {})
{
    return MovieListItem(uuidOf(id), std::move(title), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::move(genres), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
}

// Ids count from 10 and titles from 1, so the movie at index 2 has id 12 and the title "Trending
// 3". The id is one byte, so more than 246 movies would repeat ids.
std::vector<MovieListItem> trendingMovies(int count)
{
    std::vector<MovieListItem> movies;
    for (int index = 0; index < count; ++index) {
        movies.push_back(trendingMovie(static_cast<unsigned char>(10 + index), "Trending " + std::to_string(index + 1),
                                       {"Drama", "Crime"}));
    }
    return movies;
}

// Ids count from 100, which keeps them apart from the small ids the other rows use; the poster at
// index 2 therefore opens movie 102. Beyond 156 movies the one-byte id would wrap.
std::vector<MovieListItem> recentMovies(int count)
{
    std::vector<MovieListItem> movies;
    for (int index = 0; index < count; ++index) {
        movies.push_back(movieItem(static_cast<unsigned char>(100 + index), "Recent " + std::to_string(index + 1)));
    }
    return movies;
}

/// The home page over a home model whose requests wait (the page stays loading) unless the
/// test fills the model's rows itself; routes the page opens are recorded.
struct HomePageFixture {
    // As the first member it is set before the model and the screen are built, and it outlives
    // both at destruction.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(homeNow());
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Switchboard> board = std::make_shared<Switchboard>();
    std::shared_ptr<MacHomeBrowseSelection> selection = std::make_shared<MacHomeBrowseSelection>();
    std::shared_ptr<HomeViewModel> model;
    // Filled by the callback handed to the screen, in the order the page opens routes. That
    // callback holds this fixture's address, so the screen must not outlive the fixture.
    std::vector<MacContentRoute> opened;
    QuickTest::QuickHarness harness;
    std::unique_ptr<HomeScreen> screen;
    // Owned by the fixture: the destructor deletes it by hand, because it has to go before the
    // screen it shows.
    QQuickItem* host = nullptr;
    ViewEnvironment* environment = nullptr;

    explicit HomePageFixture(int storedTrendingIndex = 0, const std::function<void(HomeViewModel&)>& before = {})
    {
        // The snapshot request is answered at once with an empty optional, so no earlier content
        // fills the page; the server requests stay held until a test releases them.
        board->answerWith("snapshot", std::optional<HomeBootstrapResponse>());
        model = dependencies().scope([] { return std::make_shared<HomeViewModel>(std::string("en-US")); });
        // Stored before the screen exists, so the screen starts from this index just as if an
        // earlier visit had left it there.
        selection->trendingIndex.set(storedTrendingIndex);
        // Runs while there is neither screen nor page, so the rows it sets are there when the page
        // is first built. Rows set after construction reach the page as a change instead.
        if (before) {
            before(*model);
        }
        HomeScreen::Inputs inputs{selection, nullptr, [this](const MacContentRoute& route) { opened.push_back(route); }};
        screen = std::make_unique<HomeScreen>(model, ModelOwnership::owned, std::move(inputs));
        harness.view().resize(1200, 2600);
        host = harness.load(browseHost, {{QStringLiteral("pageUrl"), Desktop::homePageURL},
                                         {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        environment = qobject_cast<ViewEnvironment*>(host);
        // The sequence is in place before the page is told it is ready, so 1 is the value of the
        // first sight and a later 2 counts as a refresh.
        environment->setRefreshSequence(1);
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("mac.home")) != nullptr; });
    }
    // The order matters: the page goes first because it reads the screen, then the screen because
    // it shares the model, and the model last.
    ~HomePageFixture()
    {
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // Cancelling can let the model's work run on and hold another request, so it is repeated
        // until nothing is held and the fixture has the last reference to the model. Fifty rounds
        // of at most 20 ms bound the wait to about a second.
        for (int round = 0; round < 50 && (board->heldCount() > 0 || model.use_count() > 1); ++round) {
            board->cancelAllHeld();
            QuickTest::waitFor([&] { return board->heldCount() == 0 && model.use_count() == 1; }, std::chrono::milliseconds(20));
        }
        model.reset();
        QuickTest::pumpEvents();
    }

    Architecture::DependencyContext dependencies() const { return homeDependencies(board, clock, logger); }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString property(const QString& name, const char* key) const
    {
        QObject* found = harness.find(name);
        // An item that is not built reads as an empty string, so waits can poll for it early. An
        // empty result therefore does not prove that the item exists.
        return found ? found->property(key).toString() : QString();
    }
    /// Lets delegates be built and bindings follow.
    void settle()
    {
        QuickTest::pumpEvents();
        // The condition never holds, so the wait lasts its full 60 ms.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
    }
    /// The dots drawn selected.
    std::vector<int> selectedDots() const
    {
        std::vector<int> selected;
        // Looks at dots 0 to 9 and passes over those that are not built, so lists of up to ten
        // movies are covered in full.
        for (int index = 0; index < 10; ++index) {
            if (QObject* dot = harness.find(QStringLiteral("mac.home.trending.dot.%1").arg(index));
                dot && dot->property("selected").toBool()) {
                selected.push_back(index);
            }
        }
        return selected;
    }
};

TEST(HomePageTest, FirstLoadShowsTheLoadingStateAndOnlyTheEmptyRecentRail)
{
    HomePageFixture page;
    // A held first request shows that the load has begun and cannot finish during the checks,
    // which keeps the loading state still.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("homePrimary") == 1; }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.property("mac.home.status", "shownState") == "loading"; }));
    EXPECT_FALSE(page.shows("mac.home.trending"));
    EXPECT_FALSE(page.shows("mac.home.continueWatching"));
    EXPECT_FALSE(page.shows("mac.home.recommendedMovies"));
    EXPECT_TRUE(page.item("mac.home.recentMovies")->isVisible());
    EXPECT_FALSE(page.shows("mac.home.recentMovies.footer"));
    EXPECT_EQ(page.property("mac.home", "title"), "Home");
    page.harness.grab(QStringLiteral("home-loading"));
}

TEST(HomePageTest, SectionsShowTheModelAndCardsOpenDetailPages)
{
    HomePageFixture page;
    // Scripted once the load has begun (it clears the error texts first) and waits for the server.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("homePrimary") == 1; }));
    ShowListItem show = showItemWith(40, "The Expanse");
    HomeViewModel& model = *page.model;
    model.trendingMovies.set({trendingMovie(10, "Heat", {"Crime", "Drama"}), trendingMovie(11, "Alien")});
    model.continueWatching.set(
        {UnifiedContinueWatchingItem::show(ShowContinueWatchingItem(uuidOf(40), uuidOf(41), 52, std::nullopt, std::nullopt,
                                                                    ShowEpisodeSummary(uuidOf(41), -1, 3, std::nullopt, std::nullopt),
                                                                    show)),
         continueWatchingMovie(12)});
    // Without a library id this recommendation has no detail page to open; the one beside it has
    // id 13 and stays enabled.
    MovieRecommendationItem unlisted = recommendedMovie(2, std::nullopt, "<b>Not here</b>");
    model.recommendedMovies.set({recommendedMovie(1, 13, "Arrival"), unlisted});
    model.recommendedMoviesErrorMessage.set(std::string("Recommendations are resting."));
    model.recommendedShows.set({recommendedShow(1, 42, "Dark")});
    // A further page is on its way: the posters ask for no other.
    model.isLoadingRecentMovies.set(true);
    model.recentMovies.set(recentMovies(6));
    page.settle();

    EXPECT_EQ(page.property("mac.home.status", "shownState"), "none");
    EXPECT_TRUE(page.shows("mac.home.trending"));
    EXPECT_EQ(page.property("mac.home.hero", "subtitle"), QString::fromUtf8("Crime \u00B7 Drama"));
    EXPECT_TRUE(page.shows("mac.home.continueWatching"));
    // The rail stays beside its error box.
    EXPECT_TRUE(page.shows("mac.home.recommendedMovies"));
    // The error text was set for movies alone, so the shows' error box must stay at "none".
    EXPECT_EQ(page.property("mac.home.recommendedMovies.error", "shownState"), "error");
    EXPECT_EQ(page.property("mac.home.recommendedShows.error", "shownState"), "none");
    EXPECT_EQ(page.property("mac.home.recommendedMovies", "title"), "Recommended Movies");
    // A title outside the library is shown, disabled, its markup as text.
    const std::string unlistedID = unlisted.id();
    const QString disabledName = QString::fromStdString("mac.home.recommendedMovies." + unlistedID + ".poster");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.item(disabledName) != nullptr; }));
    QQuickItem* disabled = page.item(disabledName);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(disabled->property("title").toString(), "<b>Not here</b>");
    EXPECT_EQ(page.property("mac.home.recentMovies.footer", "text"), QString::fromUtf8("Loading more titles\u2026"));
    page.harness.grab(QStringLiteral("home-content"));

    // Four clicks follow but three routes are expected: the hero opens the first trending movie,
    // the episode entry opens its show 40 and not episode 41, the disabled poster opens nothing,
    // and the recent poster at index 2 opens movie 102.
    page.harness.click(page.item("mac.home.hero"));
    const std::string showEntryID = model.continueWatching.get().front().id();
    // The episode was made with season -1 and number 3: the negative season is shown as 00 and the
    // number is padded to two digits.
    EXPECT_EQ(page.property(QString::fromStdString("mac.home.continueWatching." + showEntryID), "detail"),
              QString::fromUtf8("S00 \u00B7 E03"));
    page.harness.click(page.item(QString::fromStdString("mac.home.continueWatching." + showEntryID)));
    page.harness.click(disabled);
    page.harness.click(page.item("mac.home.recentMovies.2"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 3; }));
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::movie(uuidOf(10)), MacContentRoute::show(uuidOf(40)),
                                                         MacContentRoute::movie(uuidOf(102))}));
}

TEST(HomePageTest, TheCarouselMovesByArrowsAndDotsAndFollowsTheListLength)
{
    HomePageFixture page;
    HomeViewModel& model = *page.model;
    HomeScreen& screen = *page.screen;

    // With a single movie there is nowhere to go: both arrows are hidden, one dot is left, and a
    // move by one stays at index 0.
    model.trendingMovies.set(trendingMovies(1));
    page.settle();
    EXPECT_FALSE(page.item("mac.home.trending.previous")->isVisible());
    EXPECT_FALSE(page.item("mac.home.trending.next")->isVisible());
    EXPECT_EQ(page.selectedDots(), (std::vector<int>{0}));
    screen.moveTrendingBy(1);
    EXPECT_EQ(screen.trendingIndex(), 0);

    model.trendingMovies.set(trendingMovies(5));
    page.settle();
    page.harness.click(page.item("mac.home.trending.dot.4"));
    EXPECT_EQ(screen.trendingIndex(), 4);
    // Index 4 is the last of five movies, so there is no next one to offer.
    EXPECT_FALSE(page.item("mac.home.trending.next")->isVisible());
    page.harness.click(page.item("mac.home.trending.next")); // hidden: nothing
    page.harness.click(page.item("mac.home.trending.dot.4"));
    // The jump from 0 to 4 left the direction at 1; clicking the dot of the current index must not
    // set it anew.
    EXPECT_EQ(screen.trendingDirection(), 1) << "the selected dot changes nothing";

    model.trendingMovies.set(trendingMovies(3));
    page.settle();
    // Index 4 no longer exists in a list of three, so it is brought down to 2. The new index is
    // kept, which is why the longer list afterwards does not return to 4.
    EXPECT_EQ(screen.trendingIndex(), 2) << "five then three selects the third";
    EXPECT_EQ(page.property("mac.home.hero", "title"), "Trending 3");
    model.trendingMovies.set(trendingMovies(7));
    page.settle();
    EXPECT_EQ(screen.trendingIndex(), 2) << "a longer list keeps the selection";

    page.harness.click(page.item("mac.home.trending.previous"));
    page.harness.click(page.item("mac.home.trending.previous"));
    // Two clicks lead from 2 through 1 to 0, and the direction turns to -1 with them.
    EXPECT_EQ(screen.trendingIndex(), 0);
    EXPECT_EQ(screen.trendingDirection(), -1);
    EXPECT_EQ(page.selectedDots(), (std::vector<int>{0}));
    page.harness.grab(QStringLiteral("home-carousel"));
}

TEST(HomePageTest, AStoredIndexPastTheListShowsTheLastHeroWithNoDotSelected)
{
    // The index 9 is stored and the three movies are set before the screen is made, so no list
    // change comes along to correct the index.
    HomePageFixture page(9, [](HomeViewModel& model) { model.trendingMovies.set(trendingMovies(3)); });
    page.settle();
    EXPECT_EQ(page.property("mac.home.hero", "title"), "Trending 3");
    // The hero is limited to the last movie while the stored index stays 9. The dots compare with
    // the stored index, and no dot has that number.
    EXPECT_TRUE(page.selectedDots().empty());
    EXPECT_TRUE(page.item("mac.home.trending.previous")->isVisible());
    EXPECT_FALSE(page.item("mac.home.trending.next")->isVisible());
    // A move starts from the stored index: one back from 9 is the last movie, now selected.
    page.screen->moveTrendingBy(-1);
    // The move gives 9 - 1 = 8, which is then limited to the last index, 2. Had it started from
    // the hero shown, the result would have been 1.
    EXPECT_EQ(page.selectedDots(), (std::vector<int>{2}));
}

TEST(HomePageTest, RecentPostersAskForTheNextPageOncePerPage)
{
    HomePageFixture page;
    page.model->recentMovies.set(recentMovies(20));
    page.settle();
    // Every poster is built in a snapshot run: those at 16 to 19 may ask, the model grants one.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("recent") == 1; }));
    page.settle();
    // The held count covers requests still waiting, while the calls cover those ever made;
    // checking the calls after settling rules out a second request that came and went.
    EXPECT_EQ(page.board->calls("recent").size(), 1U);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.property("mac.home.recentMovies.footer", "text") != ""; }));
    EXPECT_EQ(page.property("mac.home.recentMovies.footer", "text"), QString::fromUtf8("Loading more titles\u2026"));
}

TEST(HomePageTest, TheWindowRefreshReloadsButTheFirstSightDoesNot)
{
    HomePageFixture page;
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("homePrimary") == 1; }));
    ViewEnvironment* environment = page.environment;
    // The load runs in three waves, and each is requested only after the one before is answered.
    // All three are released with empty sections, so the page ends in its empty state.
    ASSERT_TRUE(page.board->releaseWith("homePrimary", homeResponse(primarySections({}, {}, moviePage({})))));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("homeWatchlists") == 1; }));
    ASSERT_TRUE(page.board->releaseWith("homeWatchlists", homeResponse(watchlistSections({}, {}))));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("homeRecommendations") == 1; }));
    ASSERT_TRUE(page.board->releaseWith("homeRecommendations", homeResponse(recommendationSections({}, {}))));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.property("mac.home.status", "shownState") == "empty"; }));
    // The first load has ended (a refresh during it would join it).
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.model->isLoading.get() && page.board->heldCount() == 0; }));
    // A fixed wait gives an unwanted second load time to appear; checking the count at once could
    // pass too early.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(page.board->calls("homePrimary").size(), 1U);
    // The fixture set the sequence to 1, so this is the first change the page sees, and it must
    // lead to exactly one more primary request.
    environment->setRefreshSequence(2);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->calls("homePrimary").size() == 2; }));
}

TEST(HomePageTest, TheDotsTakeTheKeyboardAndTheDesktopsAnimationSettingTurnsMotionOff)
{
    HomePageFixture page;
    page.model->trendingMovies.set(trendingMovies(3));
    page.settle();
    QQuickItem* dot = page.item("mac.home.trending.dot.2");
    ASSERT_NE(dot, nullptr);
    // The dot is focused directly and not clicked, so the new index can come only from the Return
    // key.
    dot->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(page.screen->trendingIndex(), 2);

    // The portal's value comes wrapped in variants; anything but a truth value changes nothing.
    Desktop::MotionPreference motion;
    EXPECT_FALSE(motion.reduceMotion());
    // The setting says whether animations are on, so its sense is turned round: false means
    // reduced motion.
    motion.applyAnimationsSetting(QVariant(false));
    EXPECT_TRUE(motion.reduceMotion());
    // Qt would convert this text to true, which would turn reduced motion off again; that it stays
    // on shows that the variant's type is checked before its value.
    motion.applyAnimationsSetting(QVariant(QStringLiteral("true")));
    EXPECT_TRUE(motion.reduceMotion());
    motion.applyAnimationsSetting(QVariant(true));
    EXPECT_FALSE(motion.reduceMotion());
}

} // namespace HomePageTests
