/*
 * Drives the personal hub page offscreen and checks its tiles, its four rails, their status lines,
 * the removal menus and the paging. `HubPageFixture` puts fake use cases over two switchboards,
 * builds a watchlist model and a history model on them, wraps both in a screen and loads the page
 * on that screen. A test scripts the boards before the page loads, or lets a call wait there and
 * releases it later with a value or an error. It then finds items by object name and compares them
 * with the scripted entries, the recorded calls or the recorded routes. Changes reach the page
 * through the event loop, so a test settles or waits before it reads the result.
 */
#include "support/quick/QuickHarness.h"

#include "client/history/history_test_world.h"
#include "client/home/home_test_world.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/screens/MyVantrelScreen.h"
#include "desktop/screens/PersonalPageRoutes.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PersonalHubPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::MyVantrelScreen;
using Vantrel::Desktop::ViewEnvironment;
using Vantrel::HomeTesting::Switchboard;
using Vantrel::HomeTesting::uuidOf;

// The host from the test resources that the page is loaded into; it is given the page's address
// and the screen as initial properties.
const QUrl hubBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

/// 2024-03-05 12:00 UTC.
const Architecture::Date watchedAt{std::chrono::seconds(1709640000)};

/// What the item's attached Accessible names it.
/// A property of the item's attached `Accessible` ("name", "ignored"), or an invalid value.
QVariant hubAccessible(const QObject* item, const char* property)
{
    // The QML engine makes the attached object a child of the item it is attached to, so it is
    // found among the children by its class name. Without one the result is an invalid value,
    // which reads as an empty string or as false. `item` must not be null.
    for (const QObject* child : item->children()) {
        if (QByteArray(child->metaObject()->className()).contains("AccessibleAttached")) {
            return child->property(property);
        }
    }
    return {};
}

QString hubAccessibleName(const QObject* item) { return hubAccessible(item, "name").toString(); }

// Ids run upwards from 20, so the card at index 1 is the movie with uuidOf(21), as the removal
// test expects. The id has to fit in one byte, which limits `count` to 236.
std::vector<WatchlistItem> hubMovies(int count)
{
    std::vector<WatchlistItem> items;
    for (int index = 0; index < count; ++index) {
        items.push_back(HomeTesting::watchlistEntry(static_cast<unsigned char>(20 + index)));
    }
    return items;
}

/// The personal hub over a watchlist and a history model whose server calls wait on their own
/// switchboards unless answered; the routes the page opens are recorded.
struct HubPageFixture {
    // Declared first, so the variable is set before the harness, the models and the page are made,
    // and is put back after the other members are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // The two boards are separate because both models use the call names "moviePage" and
    // "showPage"; on one board, a scripted answer or a count could not tell the watchlist from the
    // history.
    std::shared_ptr<Switchboard> watchlistBoard = std::make_shared<Switchboard>();
    std::shared_ptr<Switchboard> historyBoard = std::make_shared<Switchboard>();
    std::shared_ptr<WatchlistViewModel> watchlist;
    std::shared_ptr<HistoryViewModel> history;
    std::vector<MacContentRoute> opened;
    QuickTest::QuickHarness harness;
    std::unique_ptr<MyVantrelScreen> screen;
    // Deleted by the fixture's destructor, ahead of the screen that its page reads from.
    QQuickItem* host = nullptr;

    /// `answer` scripts the boards before the page loads.
    explicit HubPageFixture(bool isAdministrator, const std::function<void(HubPageFixture&)>& answer = {})
    {
        using namespace HistoryTesting;
        // The overrides apply to what is built inside `context.scope`, so both models must be
        // created there to get the fakes, the test's clock and its logger.
        const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<FakeHistoryPersonalization>(historyBoard), logger));
            setMoviesUseCase(values, MoviesUseCase(std::make_shared<FakeDetailCatalog>(historyBoard), logger));
            setShowsUseCase(values, ShowsUseCase(std::make_shared<FakeDetailCatalog>(historyBoard), logger));
            setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<FakePagedWatchlists>(watchlistBoard), logger));
            values.set<Architecture::ClockKey>(clock);
            values.set<Architecture::LoggerKey>(logger);
        });
        // The language and the 12 entries to a page turn up again in the recorded calls as
        // "limit=12 locale=en".
        watchlist = context.scope([] { return std::make_shared<WatchlistViewModel>(std::string("en"), 12); });
        history = context.scope([] { return std::make_shared<HistoryViewModel>(std::string("en"), 12); });
        // Runs before the screen exists, so the page's first requests already find their answers.
        // A call left unscripted waits on its board until the test releases or cancels it.
        if (answer) {
            answer(*this);
        }
        // The callback captures `this`, so the fixture must not move while the screen lives.
        MyVantrelScreen::Inputs inputs{isAdministrator, [this](const MacContentRoute& route) { opened.push_back(route); }};
        screen = std::make_unique<MyVantrelScreen>(watchlist, history, ModelOwnership::owned, std::move(inputs));
        harness.view().resize(1100, 2000);
        host = harness.load(hubBrowseHost, {{QStringLiteral("pageUrl"), Desktop::myVantrelPageURL},
                                            {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(1100, 2000));
        // The cast is used unchecked: the host's root item must be a `ViewEnvironment`. The size
        // and the environment are in place before `ready` is set, and the page's root item is
        // awaited after that.
        qobject_cast<ViewEnvironment*>(host)->setRefreshSequence(1);
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item("mac.myVantrel") != nullptr; });
        settle();
    }
    ~HubPageFixture()
    {
        // The host goes first, while the screen its page is bound to still exists. Events are then
        // pumped so that work queued by the deletion runs before the screen goes too.
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // A use count above one means that something besides this fixture, such as a running call,
        // still holds a model. Cancelling one call can let another start, so the boards are
        // cancelled again each round, for up to 50 rounds of about 20 ms, or roughly a second.
        for (int round = 0; round < 50 && (watchlistBoard->heldCount() + historyBoard->heldCount() > 0 ||
                                           watchlist.use_count() > 1 || history.use_count() > 1);
             ++round) {
            watchlistBoard->cancelAllHeld();
            historyBoard->cancelAllHeld();
            QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
        }
        watchlist.reset();
        history.reset();
        QuickTest::pumpEvents();
    }

    // Has the signature of the constructor's `answer`, so it can be passed directly. Tests that
    // want content in some rails call it first and then script those pages again; the later answer
    // takes the place of the empty one.
    static void answerEmpty(HubPageFixture& hub)
    {
        hub.watchlistBoard->answerWith("moviePage", HistoryTesting::page<WatchlistItem>({}));
        hub.watchlistBoard->answerWith("showPage", HistoryTesting::page<ShowWatchlistItem>({}));
        hub.historyBoard->answerWith("moviePage", HistoryTesting::page<HistoryEntry>({}));
        hub.historyBoard->answerWith("showPage", HistoryTesting::page<ShowHistoryEntry>({}));
    }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // An item that does not exist gives an empty string, the same as an empty property, so a
    // comparison with a non-empty text also proves that the item is there.
    QString property(const QString& name, const char* key) const
    {
        QObject* found = harness.find(name);
        return found ? found->property(key).toString() : QString();
    }
    // The wait lasts its full 60 ms because its predicate is constantly false. It suits checks
    // that something did not change or appear, for which there is no event to wait on.
    void settle()
    {
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
    }
};

TEST(PersonalHubPageTest, TilesRailsAndCardsOpenTheirPages)
{
    HubPageFixture member(false, HubPageFixture::answerEmpty);
    EXPECT_TRUE(member.shows("mac.myVantrel.tile.downloads"));
    // For a member the admin tile is not built at all, which is stricter than being hidden.
    EXPECT_EQ(member.item("mac.myVantrel.tile.admin"), nullptr);

    // Shared by the English and the German hub below, so the two differ in language alone. Several
    // entries lack a field on purpose, to make the cards fall back on something else.
    const auto script = [](HubPageFixture& hub) {
        WatchlistItem untitled = HomeTesting::watchlistEntry(1);
        untitled.movie.title.reset();
        hub.watchlistBoard->answerWith("moviePage", HistoryTesting::page<WatchlistItem>({untitled}));
        hub.watchlistBoard->answerWith("showPage", HistoryTesting::page<ShowWatchlistItem>({HomeTesting::showWatchlistEntry(2)}));
        HistoryEntry watched = HistoryTesting::historyEntry(3);
        watched.movie->title = "Heat <i>1995</i>";
        watched.lastPlayedAt = watchedAt;
        // The show has no title, so the card falls back on the episode's title, "Pilot". Season 12
        // and number 110 become "S12 · E110" beneath it.
        ShowHistoryEntry episode = HistoryTesting::showHistoryEntry(4, 5);
        episode.show->title.reset();
        episode.episode = ShowEpisodeSummary(uuidOf(5), 12, 110, std::string("Pilot"), std::nullopt);
        // The second entry is made without its movie, so two entries give one card.
        hub.historyBoard->answerWith("moviePage", HistoryTesting::page<HistoryEntry>({watched, HistoryTesting::historyEntry(6, false)}));
        hub.historyBoard->answerWith("showPage", HistoryTesting::page<ShowHistoryEntry>({episode}));
    };
    HubPageFixture page(true, script);
    QAbstractItemModelTester history(page.screen->history()->showEntries(), QAbstractItemModelTester::FailureReportingMode::Warning);
    for (const char* route : {"profile", "requests", "downloads", "admin"}) {
        ASSERT_TRUE(page.shows(QStringLiteral("mac.myVantrel.tile.") + QLatin1String(route))) << route;
    }
    EXPECT_EQ(page.property("mac.myVantrel.tile.profile", "title"), "Profile");
    // Compares left edges in the scene: the admin tile comes after the downloads tile.
    EXPECT_GT(page.item("mac.myVantrel.tile.admin")->mapToScene({0, 0}).x(),
              page.item("mac.myVantrel.tile.downloads")->mapToScene({0, 0}).x());
    EXPECT_EQ(page.property("mac.myVantrel.movieWatchlist.0", "title"), "Movie");
    EXPECT_EQ(hubAccessibleName(page.item("mac.myVantrel.movieWatchlist.0.menu")), "Watchlist actions for Movie");
    EXPECT_EQ(hubAccessibleName(page.item("mac.myVantrel.tile.admin")), "Admin");
    // Each tile shows its name under its symbol; screen readers read it once, as the tile's name.
    for (const char* route : {"profile", "requests", "downloads", "admin"}) {
        QQuickItem* tile = page.item(QStringLiteral("mac.myVantrel.tile.") + QLatin1String(route));
        auto* name = tile->findChild<QQuickItem*>(QStringLiteral("managementTile.title"));
        ASSERT_NE(name, nullptr) << route;
        EXPECT_TRUE(name->isVisible()) << route;
        EXPECT_EQ(name->property("text").toString(), tile->property("title").toString()) << route;
        EXPECT_TRUE(hubAccessible(name, "ignored").toBool()) << route;
        // The title's rectangle is moved into the tile's coordinates, so it can be measured
        // against the tile's height whatever lies between the two items.
        const QRectF shown = name->mapRectToItem(tile, QRectF(0, 0, name->width(), name->height()));
        EXPECT_GE(shown.top(), tile->height() / 2) << route << ": under the symbol";
        EXPECT_LE(shown.bottom(), tile->height() - 20 + 0.5) << route;
        // The title must be as wide as its text unless the tile is too narrow, and then fill the
        // tile less 20 on each side. In a tile 200 wide, a text of 90 needs 90, and one of 250
        // needs 160.
        EXPECT_GE(name->width(), std::min(name->implicitWidth(), tile->width() - 40)) << route;
    }
    // The markup in the title reaches the card unchanged, as plain characters.
    EXPECT_EQ(page.property("mac.myVantrel.movieHistory.0", "title"), "Heat <i>1995</i>");
    // The entry was played at noon UTC, so the date stays March 5 in zones from twelve hours
    // behind UTC to just under twelve ahead.
    EXPECT_EQ(page.property("mac.myVantrel.movieHistory.0", "detail"), "Mar 5, 2024");
    EXPECT_EQ(page.item("mac.myVantrel.movieHistory.1"), nullptr) << "an entry without its movie is left out";
    EXPECT_EQ(page.property("mac.myVantrel.showHistory.0", "title"), "Pilot");
    EXPECT_EQ(page.property("mac.myVantrel.showHistory.0", "detail"), QString::fromUtf8("S12 \u00B7 E110"));
    EXPECT_EQ(page.property("mac.myVantrel.showHistory.0", "secondaryDetail"), "Watched");
    for (const char* rail : {"movieWatchlist", "showWatchlist", "movieHistory", "showHistory"}) {
        EXPECT_FALSE(page.shows(QStringLiteral("mac.myVantrel.") + QLatin1String(rail) + QStringLiteral(".emptyText"))) << rail;
    }
    page.harness.grab(QStringLiteral("personal-hub"));
    {
        // Declared before `german`, so the language holds for that hub's whole life, and it ends
        // with the block.
        Testing::ScopedEnvironmentVariable language("LANGUAGE", std::string("de_DE"));
        HubPageFixture german(true, script);
        // The application's locale, whatever Qt's process locale is.
        ASSERT_TRUE(QuickTest::waitFor([&] { return german.shows(QStringLiteral("mac.myVantrel.movieHistory.0")); }));
        EXPECT_EQ(german.property("mac.myVantrel.movieHistory.0", "detail"), QString::fromUtf8("5. M\u00e4rz 2024"));
        german.harness.grab(QStringLiteral("personal-hub-de_DE"));
    }

    // The clicks run in the order of the expected routes below, so the comparison checks each
    // target, their order, and that no click opened two pages.
    for (const char* name : {"mac.myVantrel.tile.profile", "mac.myVantrel.tile.admin", "mac.myVantrel.movieWatchlist.0",
                             "mac.myVantrel.showWatchlist.0", "mac.myVantrel.movieHistory.0", "mac.myVantrel.showHistory.0"}) {
        page.harness.click(page.item(QLatin1String(name)));
    }
    // The ids are those given in `script`. The last card shows an episode, uuidOf(5), but opens
    // its show, uuidOf(4).
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::profile(), MacContentRoute::admin(),
                                                         MacContentRoute::movie(uuidOf(1)), MacContentRoute::show(uuidOf(2)),
                                                         MacContentRoute::movie(uuidOf(3)), MacContentRoute::show(uuidOf(4))}));
}

TEST(PersonalHubPageTest, EmptyTextsGiveWayToLoadingAndErrors)
{
    HubPageFixture page(false, HubPageFixture::answerEmpty);
    for (const char* rail : {"movieWatchlist", "showWatchlist", "movieHistory", "showHistory"}) {
        EXPECT_TRUE(page.shows(QStringLiteral("mac.myVantrel.") + QLatin1String(rail) + QStringLiteral(".emptyText"))) << rail;
    }
    EXPECT_EQ(page.property("mac.myVantrel.watchlistStatus", "shownState"), "none");
    EXPECT_EQ(page.property("mac.myVantrel.historyStatus", "shownState"), "none");
    page.harness.grab(QStringLiteral("personal-hub-empty"));

    // Both watchlist rails share one model, so a single error hides the empty text in both, while
    // the history rails, on their own model, keep theirs.
    page.watchlist->errorMessage.set(std::string("Movies: offline"));
    page.settle();
    EXPECT_FALSE(page.shows("mac.myVantrel.movieWatchlist.emptyText"));
    EXPECT_FALSE(page.shows("mac.myVantrel.showWatchlist.emptyText"));
    EXPECT_EQ(page.property("mac.myVantrel.watchlistStatus", "shownState"), "error");
    EXPECT_TRUE(page.shows("mac.myVantrel.movieHistory.emptyText"));
    // Loading hides the empty text just as an error does: an empty list says nothing while an
    // answer is still on its way.
    page.history->isLoading.set(true);
    page.settle();
    EXPECT_FALSE(page.shows("mac.myVantrel.showHistory.emptyText"));
    EXPECT_EQ(page.property("mac.myVantrel.historyStatus", "shownState"), "loading");
}

TEST(PersonalHubPageTest, RemovalIsSentAtOnceAndAFailedOneKeepsTheCard)
{
    // The two removal calls are left unscripted, so each waits on the board and the test decides
    // how it ends.
    HubPageFixture page(false, [](HubPageFixture& hub) {
        HubPageFixture::answerEmpty(hub);
        hub.watchlistBoard->answerWith("moviePage", HistoryTesting::page<WatchlistItem>(hubMovies(2)));
        hub.watchlistBoard->answerWith("showPage", HistoryTesting::page<ShowWatchlistItem>({HomeTesting::showWatchlistEntry(9)}));
    });
    QAbstractItemModelTester tester(page.screen->watchlist(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The right-click menu.
    QQuickItem* card = page.item("mac.myVantrel.movieWatchlist.1");
    ASSERT_NE(card, nullptr);
    // The click goes to the view in scene coordinates, so the card's centre is mapped out of the
    // card first.
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    QTest::mouseClick(&page.harness.view(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
    page.settle();
    ASSERT_TRUE(page.shows("mac.myVantrel.movieWatchlist.1.remove"));
    page.harness.click(page.item("mac.myVantrel.movieWatchlist.1.remove"));
    // The call is on the board right after the menu item is clicked, with no confirmation in
    // between.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.watchlistBoard->heldCount("removeMovie") == 1; }));
    // The card at index 1 was made from id 20 + 1, hence uuidOf(21). The list also shows that the
    // removal was sent once.
    EXPECT_EQ(page.watchlistBoard->calls("removeMovie"), (std::vector<std::string>{"removeMovie " + AccountCoding::uuidText(uuidOf(21))}));
    ASSERT_TRUE(page.watchlistBoard->releaseWithError("removeMovie", HistoryTesting::offline()));
    page.settle();
    EXPECT_NE(page.item("mac.myVantrel.movieWatchlist.1"), nullptr) << "a failed removal keeps the card";
    EXPECT_EQ(page.property("mac.myVantrel.watchlistStatus", "shownState"), "error");

    // The card menu, by keyboard.
    QQuickItem* menu = page.item("mac.myVantrel.showWatchlist.0.menu");
    ASSERT_NE(menu, nullptr);
    // Focus is given as if by the Tab key, and Return then has to open the menu without the mouse.
    menu->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(page.shows("mac.myVantrel.showWatchlist.0.remove"));
    page.harness.click(page.item("mac.myVantrel.showWatchlist.0.remove"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.watchlistBoard->heldCount("removeShow") == 1; }));
    // This time the server agrees, and the card leaves its rail.
    ASSERT_TRUE(page.watchlistBoard->releaseWith("removeShow", true));
    page.settle();
    EXPECT_EQ(page.item("mac.myVantrel.showWatchlist.0"), nullptr);
    EXPECT_FALSE(page.shows("mac.myVantrel.showWatchlist.emptyText")) << "the earlier error still hides it";
}

TEST(PersonalHubPageTest, CardsNearTheEndOfARailAskForTheNextPage)
{
    HubPageFixture page(false, [](HubPageFixture& hub) {
        HubPageFixture::answerEmpty(hub);
        // Twelve movies fill one page, with the cursor "c2" and a flag saying that more follow.
        // The same answer serves each later request, so asking again brings no new titles and the
        // cursor stays "c2".
        hub.watchlistBoard->answerWith("moviePage", HistoryTesting::page<WatchlistItem>(hubMovies(12), std::string("c2"), true));
    });
    // Every card is built in a snapshot run: those at 8 to 11 ask. Each request is answered at
    // once with titles already listed, so each of the four is granted in turn; the first eight
    // cards ask for nothing.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.watchlistBoard->calls("moviePage").size() == 5; }));
    // Five calls are the first load plus one for each of the four last cards. Settling before the
    // count is taken again gives a sixth call time to show up.
    page.settle();
    const std::vector<std::string> calls = page.watchlistBoard->calls("moviePage");
    ASSERT_EQ(calls.size(), 5U);
    // Starts at 1 because the first call loads the first page, before any cursor is known. The
    // other four must all carry the cursor from the answer.
    for (std::size_t index = 1; index < calls.size(); ++index) {
        EXPECT_EQ(calls[index], "moviePage cursor=c2 limit=12 locale=en");
    }
}

} // namespace PersonalHubPageTests
