// Server text on every screen, as a hostile server sends it: one string with a picture that
// names a loopback listener of the test, bold and coloured markup, put into each field the
// screens show. Each screen is shown, its cards, rail headings and rows hovered until their
// tooltips show and its menus opened; then every text item drawn in the window and in its open
// popups that carries the string must be plain text with the markup still in it, and the
// listener must have received no connection.

#include "support/quick/QuickHarness.h"

// The live-TV adapter's header undefines Qt's `slots` keyword for the model's `slots` member:
// it comes before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "DetailPageHarness.h"
#include "admin_people_pages_support.h"

#include "client/admin/admin_scripted_repository.h"
#include "client/data/remote/RemoteRequestsRepository.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/domain/repositories/StatusRepository.h"
#include "client/downloads/download_fixtures.h"
#include "client/home/home_test_world.h"
#include "client/livetv/livetv_screen_test_support.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"
#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/presentation/detail/PersonDetailViewModel.h"
#include "client/usecases/DownloadsUseCase.h"
#include "client/usecases/StatusUseCase.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "desktop/admin/analytics/AdminAnalyticsErrorScreens.h"
#include "desktop/admin/library/AdminDownloadsScreen.h"
#include "desktop/admin/people/AdminPeopleScreen.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/downloads/DownloadsScreen.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/screens/LiveTVPageRoute.h"
#include "desktop/screens/RequestsScreen.h"
#include "desktop/window/SleepSignals.h"
#include "desktop/screens/BrowsePageRoutes.h"
#include "desktop/screens/HomeScreen.h"
#include "desktop/screens/MovieDetailPageRoute.h"
#include "desktop/screens/MovieDetailScreen.h"
#include "desktop/screens/MovieDatabasePageRoutes.h"
#include "desktop/screens/MyVantrelScreen.h"
#include "desktop/screens/PersonDetailScreen.h"
#include "desktop/screens/PersonalPageRoutes.h"
#include "client/history/history_test_world.h"
#include "shell/window/MacBrowseSelections.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PlainServerTextTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;

// The QML host that PlainBrowsePage::show loads: it gets the page's URL and the screen object as
// initial properties, and its `ready` property is set in a separate step once the host has its
// size.
const QUrl plainBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
/// The word every hostile string ends with: the walk looks for it.
const QString plainMarker = QStringLiteral("Seventy");

/// A listener on a free loopback port that takes every connection made to it and counts it.
class CountingListener {
public:
    // Opens the listener in one chain of calls. When a step fails the test is marked failed but
    // goes on: `port_` stays 0, and connections() then finds nothing to take. The port is known as
    // soon as the constructor returns, which PlainProbe relies on to build its string.
    CountingListener()
    {
        // Non-blocking, so that accept4 in connections() returns at once when nobody has connected
        // instead of hanging the test.
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname takes this as input and output: it must hold the size of the buffer before
        // the call.
        socklen_t length = sizeof address;
        // The order matters, and the first failure stops the chain. `address` was zeroed, so its
        // port is 0 and bind lets the system pick a free one; getsockname then writes the chosen
        // port back into the same struct. Up to 64 connections may wait in the queue between two
        // counts.
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 64) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
            return;
        }
        // The port comes back in network byte order and is turned into the host's order before it
        // is printed into a URL.
        port_ = ntohs(address.sin_port);
    }
    ~CountingListener()
    {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    // A copy would hold the same descriptor, and both destructors would close it.
    CountingListener(const CountingListener&) = delete;
    CountingListener& operator=(const CountingListener&) = delete;

    int port() const { return port_; }
    /// The connections made so far: those the system has completed are taken and counted now.
    int connections()
    {
        // The system completes a connection to a listening socket by itself, so a fetch made while
        // the test was busy is still waiting here. Each turn takes one and closes it without an
        // answer; the loop ends when accept4 returns -1, as it does on an empty queue. The check
        // of `socket_` comes first, so a listener that failed to open counts nothing.
        for (int taken = 0; socket_ >= 0 && (taken = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ::close(taken);
            ++connections_;
        }
        // The count adds up over calls: two connections taken now and one later give 3, so asking
        // early loses nothing.
        return connections_;
    }

private:
    // -1 stands for no socket; the destructor and connections() both test for it.
    int socket_ = -1;
    int port_ = 0;
    int connections_ = 0;
};

/// The item and its ancestors, innermost first: "Class(objectName) < Class(objectName) < …".
std::string plainChain(const QQuickItem* item)
{
    std::string chain;
    // Follows the visual parents, not the QObject parents, so the chain of an item in a popup
    // leads through the overlay it is drawn in. A null item gives an empty string.
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!chain.empty()) {
            chain += " < ";
        }
        chain += at->metaObject()->className();
        if (!at->objectName().isEmpty()) {
            chain += "(" + at->objectName().toStdString() + ")";
        }
    }
    return chain;
}

/// The item at the top of the window: the content item and the popups' overlay are below it.
QQuickItem* plainWindowRoot(QQuickWindow& window)
{
    // Starting from the content item alone would miss popups that are drawn beside it, so the
    // climb goes on until an item has no parent. A content item without a parent is itself the
    // result.
    QQuickItem* top = window.contentItem();
    while (top && top->parentItem()) {
        top = top->parentItem();
    }
    return top;
}

/// Walks `item` and its children and records, for each text item carrying the marker, what
/// is wrong with it: drawn as anything but plain text, or its markup gone from its text.
void plainWalk(const QQuickItem* item, std::set<std::string>& faults, int& carriers)
{
    // An item without a `text` property yields an invalid variant and so an empty string: it is
    // passed over, but its children are still walked.
    const QString text = item->property("text").toString();
    if (text.contains(plainMarker)) {
        // The classes are tested by name because Qt keeps their headers private. A control such as
        // a button may carry the string in its own `text` too; that is not what gets drawn, so
        // only the text item inside it counts as a carrier.
        const bool textItem = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
        if (textItem) {
            ++carriers;
            const int format = item->property("textFormat").toInt();
            // A Text whose format was never set is caught here as well: its default is
            // Text.AutoText, which switches to styled text when the string looks like markup, as
            // this one does.
            if (format != 0) { // Text.PlainText and TextEdit.PlainText
                faults.insert("textFormat " + std::to_string(format) + ": " + plainChain(item));
            }
            // The format alone does not settle it. If something stripped the tags before the
            // string reached the item, the item would be plain and still not show what the server
            // sent, so the literal tag must be there.
            if (!text.contains(QLatin1String("<b>"))) {
                faults.insert("markup taken out of the text: " + plainChain(item));
            }
        } else if (qstrcmp(item->metaObject()->className(), "QQuickIconLabel") == 0) {
            // Only the exact class is matched here, not classes derived from it. Such a label is
            // recorded as a fault at once and does not raise `carriers`, so it cannot satisfy the
            // check that some text item showed the string.
            faults.insert("the style's icon label draws it (rich text): " + plainChain(item));
        }
    }
    // The walk goes on below items that matched, and it does not look at visibility: a hidden item
    // that holds the string is held to the same rules as one on screen.
    for (const QQuickItem* child : item->childItems()) {
        plainWalk(child, faults, carriers);
    }
}

/// The shared checks of every row: what the hovers and menus showed and what the walks found.
class PlainProbe {
public:
    // Must stay declared before `hostile`: members are initialised in the order of declaration,
    // and the string's initialiser reads the listener's port.
    CountingListener listener;
    // The port replaces %1, so a listener on port 40123 gives a picture URL with 40123 in it, and
    // any renderer that loads the picture connects to this very probe. The attributes use single
    // quotes, which lets requestsRow paste the string into a JSON literal without escaping it.
    const std::string hostile = QStringLiteral("<img src='http://127.0.0.1:%1/x.png'><b>Bold</b> "
                                               "<font color='red'>Red</font> Seventy")
                                    .arg(listener.port())
                                    .toStdString();

    /// Walks the whole window, its open popups included, and keeps what it found.
    void walk(QQuickWindow& window)
    {
        // Counts this walk alone; the probe keeps the highest count of all its walks.
        int carriers = 0;
        plainWalk(plainWindowRoot(window), faults_, carriers);
        // A maximum rather than a sum, because successive walks see many of the same items: walks
        // that find 3, 5 and 4 carriers leave 5. Faults go into a set for the same reason, so one
        // that is seen in several walks is reported once.
        mostCarriers_ = std::max(mostCarriers_, carriers);
    }

    /// Moves the mouse onto `target` and waits until its tooltip is shown whole; then walks.
    void hover(QQuickWindow& window, QQuickItem* target, const std::string& what)
    {
        // A missing item fails the test but does not end it, so the remaining hovers and walks of
        // the row still run.
        if (!target) {
            ADD_FAILURE() << what << ": nothing to hover";
            return;
        }
        // The centre is computed in the target's own coordinates and mapped to the scene, which
        // are the window's coordinates. An unscaled card of 200 by 300 at (40, 100) is hovered at
        // (140, 250).
        QTest::mouseMove(&window, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        // A tooltip opens after a delay and a transition, so its state is polled. A tooltip that
        // never comes is only an expectation failure, and the window is walked all the same.
        const bool shown = QuickTest::waitFor([&] { return tooltipShownFor(target); });
        EXPECT_TRUE(shown) << what << ": no tooltip shown for " << plainChain(target);
        walk(window);
    }

    /// Hovers every enabled card button in the window whose title carries the marker and that
    /// lies inside the window (at most `limit` of them).
    void hoverCards(QQuickWindow& window, const std::string& what, int limit = 6)
    {
        // The list is complete before the first hover, so tooltips that open during the loop do
        // not change which cards are visited.
        std::vector<QQuickItem*> cards;
        collectCards(plainWindowRoot(window), window, cards);
        EXPECT_FALSE(cards.empty()) << what << ": no card carries the string";
        // Takes the cards in tree order: with nine cards and the default limit, the first six are
        // hovered.
        for (std::size_t index = 0; index < cards.size() && static_cast<int>(index) < limit; ++index) {
            hover(window, cards[index], what + " card " + cards[index]->objectName().toStdString());
        }
    }

    /// The final checks: the walks saw the string, found nothing drawn as markup, and the
    /// listener was never reached.
    void expectPlain(QQuickWindow& window, const std::string& what)
    {
        // One more walk covers the window as it stands now, so a row that never hovered or opened
        // anything still gets checked. Call this last in a row: faults from earlier walks are
        // reported only here.
        walk(window);
        // Without this a page that failed to show the string at all would pass, since there would
        // be nothing to find fault with.
        EXPECT_GT(mostCarriers_, 0) << what << ": no text item shows the string";
        for (const std::string& fault : faults_) {
            ADD_FAILURE() << what << ": " << fault;
        }
        // The count covers the whole life of the probe, so a fetch made by a popup that has since
        // closed is included.
        EXPECT_EQ(listener.connections(), 0) << what << ": the listener named in the string was reached";
    }

private:
    /// Whether a tooltip of `target` is open with the string: its attached tooltip (the shared
    /// instance, while it belongs to `target`) or one declared inside it.
    static bool tooltipShownFor(QQuickItem* target)
    {
        // Looks through the QObject children rather than the child items: a tooltip is a popup and
        // the attached object is a plain QObject, and neither is a QQuickItem.
        for (QObject* child : target->children()) {
            QObject* tooltip = child->inherits("QQuickToolTip") ? child : nullptr;
            if (qstrcmp(child->metaObject()->className(), "QQuickToolTipAttached") == 0) {
                tooltip = child->property("toolTip").value<QObject*>();
                // Controls that use the attached tooltip share one instance, whose parent is the
                // item it is shown for at the moment. When the pointer goes from a card to its
                // menu button, the card still has its attached object, but the tooltip now belongs
                // to the button and must not count for the card.
                if (tooltip && tooltip->property("parent").value<QQuickItem*>() != target) {
                    tooltip = nullptr;
                }
            }
            // `opened` becomes true only when the opening transition has ended, so a tooltip that
            // is still fading in does not count yet.
            if (tooltip && tooltip->property("opened").toBool() && tooltip->property("text").toString().contains(plainMarker)) {
                return true;
            }
        }
        return false;
    }
    void collectCards(QQuickItem* item, QQuickWindow& window, std::vector<QQuickItem*>& cards)
    {
        // A card is recognised by its properties and not by its class name: a button with a
        // `title` that carries the marker and with `showsTooltip` set. Hidden or disabled ones are
        // left out, as hover() would wait in vain for their tooltip.
        if (item->inherits("QQuickAbstractButton") && item->property("title").toString().contains(plainMarker) &&
            item->property("showsTooltip").toBool() && item->isVisible() && item->isEnabled()) {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            // The mouse can only reach points inside the window. In a window 2600 high, a card
            // whose centre lies at 2650 is skipped, while one that is merely cut off by the edge
            // is kept if its centre is inside.
            if (QRectF(0, 0, window.width(), window.height()).contains(centre)) {
                cards.push_back(item);
            }
        }
        // Goes on below a card too, since buttons may be nested in one another.
        for (QQuickItem* child : item->childItems()) {
            collectCards(child, window, cards);
        }
    }

    std::set<std::string> faults_;
    int mostCarriers_ = 0;
};

/// A page shown in the browse host over its adapter, eagerly laid out.
struct PlainBrowsePage {
    // Declared first, so the variable is set before the harness is built and is released only
    // after the harness has been destroyed.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    QuickTest::QuickHarness harness;
    QQuickItem* host = nullptr;

    // Loads the page in the host and returns once the item named `identifier` exists. The screen
    // is only borrowed: call hide() before destroying it. An ASSERT in here leaves only this
    // function, so the caller carries on and runs into its own checks.
    void show(const QUrl& page, QObject* screen, const QString& identifier, int width, int height)
    {
        harness.view().resize(width, height);
        host = harness.load(plainBrowseHost, {{QStringLiteral("pageUrl"), page},
                                              {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen)}});
        ASSERT_NE(host, nullptr);
        host->setSize(QSizeF(width, height));
        // The refresh sequence is set before `ready`, so the page does not start with the
        // environment's initial value. A host of another type skips this step.
        if (auto* environment = qobject_cast<Desktop::ViewEnvironment*>(host)) {
            environment->setRefreshSequence(1);
        }
        host->setProperty("ready", true);
        ASSERT_TRUE(QuickTest::waitFor([&] { return harness.findItem(identifier) != nullptr; })) << identifier.toStdString();
        settle();
    }
    void hide()
    {
        // Destroys the page while its screen is still alive, so no binding is left that reads a
        // dead screen. The events pumped afterwards let deferred deletions run. Calling it a
        // second time does no harm, since deleting a null pointer does nothing.
        delete host;
        host = nullptr;
        QuickTest::pumpEvents();
    }
    QQuickWindow& window() { return harness.view(); }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    /// Lets delegates be built and bindings follow.
    static void settle()
    {
        QuickTest::pumpEvents();
        // The condition is never true, so this runs the event loop for the full 60 ms; the result
        // carries no meaning.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
    }
};

// Home: trending, continue watching, recent posters and the recommendation rails, whose
// headings name the signed-in member.

void homeRow(PlainProbe& probe)
{
    using namespace HomeTesting;
    // Fills every rail of the home page with the string by writing to the model directly. The
    // model's own requests are held on the switchboard meanwhile, so no answer can replace those
    // values, and they are cancelled at the end.
    PlainBrowsePage page;
    auto clock = std::make_shared<Architecture::ManualClock>(homeNow());
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    auto board = std::make_shared<Switchboard>();
    // Only the snapshot gets an answer, an empty one, so the page starts without stored content.
    board->answerWith("snapshot", std::optional<HomeBootstrapResponse>());
    auto model = homeDependencies(board, clock, logger).scope([] { return std::make_shared<HomeViewModel>(std::string("en-US")); });

    std::shared_ptr<SessionStore> sessions = AdminPeopleTesting::peopleMemorySessionStore();
    // The string is the member's display name here, which is how it gets into the headings of the
    // recommendation rails.
    User member(SessionTestSupport::userID(1), "member@example.test", probe.hostile, false, std::nullopt, std::nullopt, std::nullopt);
    // Saving a session is a task that finishes on the main executor, so the wait below runs the
    // event loop until the store reports the session. The screen is built only after that and
    // finds a member signed in.
    Architecture::spawn(sessions->persistSession(UserSession(member, TokenEnvelope("access", std::nullopt),
                                                             TokenEnvelope("refresh", std::nullopt))),
                        &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return sessions->session().get().has_value(); }));

    auto selection = std::make_shared<MacHomeBrowseSelection>();
    Desktop::HomeScreen::Inputs inputs{selection, sessions, [](const MacContentRoute&) {}};
    auto screen = std::make_unique<Desktop::HomeScreen>(model, ModelOwnership::owned, std::move(inputs));
    page.show(Desktop::homePageURL, screen.get(), QStringLiteral("mac.home"), 1400, 2600);
    // Waits until the model has asked for its content. From here on that request stays held, and
    // the values set below are the last ones written.
    ASSERT_TRUE(QuickTest::waitFor([&] { return board->heldCount("homePrimary") == 1; }));

    ShowListItem show = showItemWith(40, probe.hostile);
    model->trendingMovies.set({movieItem(10, probe.hostile)});
    model->continueWatching.set(
        {UnifiedContinueWatchingItem::show(ShowContinueWatchingItem(uuidOf(40), uuidOf(41), 52, std::nullopt, std::nullopt,
                                                                    ShowEpisodeSummary(uuidOf(41), -1, 3, probe.hostile, std::nullopt),
                                                                    show))});
    // The title and the reason are separate fields: the title goes onto the card, the reason into
    // the first line of the card's menu.
    MovieRecommendationItem recommended = recommendedMovie(1, 13, probe.hostile);
    recommended.reasonHeadline = probe.hostile;
    model->recommendedMovies.set({recommended});
    model->recommendedShows.set({recommendedShow(1, 42, probe.hostile)});
    model->recentMovies.set({movieItem(100, probe.hostile), movieItem(101, probe.hostile)});
    page.settle();

    probe.hoverCards(page.window(), "home");
    // A poster with its tooltip, for the eye.
    probe.hover(page.window(), page.item(QStringLiteral("mac.home.recentMovies.0")), "home recent poster");
    page.harness.grab(QStringLiteral("untrusted-text-home-poster"));
    for (const char* rail : {"mac.home.recommendedMovies", "mac.home.recommendedShows"}) {
        // Both rails name their heading alike, so the search is limited to the rail's own subtree.
        QQuickItem* heading = QuickTest::findInside(page.item(QString::fromLatin1(rail)), QStringLiteral("macMediaRail.heading"));
        probe.hover(page.window(), heading, std::string(rail) + " heading");
    }
    // The recommendation's menu, whose first line is the server's reason.
    const QString menuButton = QString::fromStdString("mac.home.recommendedMovies." + recommended.id() + ".menu");
    // The menu button's name is built from the recommendation's id, so it can only be found while
    // this item is in the rail.
    page.harness.click(page.item(menuButton));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown(QStringLiteral("macRecommendation.reason")); }));
    // The walk has to happen while the menu is open, since its lines belong to the window's popups
    // only then.
    probe.walk(page.window());
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.harness.isShown(QStringLiteral("macRecommendation.reason")); }));
    probe.expectPlain(page.window(), "home");

    page.hide();
    screen.reset();
    // Cancels in rounds, because calls may still come in after the previous cancel. It ends when
    // nothing is held and this function has the only reference to the model, or after 50 rounds of
    // at most 20 ms, about one second.
    for (int round = 0; round < 50 && (board->heldCount() > 0 || model.use_count() > 1); ++round) {
        board->cancelAllHeld();
        QuickTest::waitFor([&] { return board->heldCount() == 0 && model.use_count() == 1; }, std::chrono::milliseconds(20));
    }
}

// My Vantrel: the watchlists' posters, their menu buttons and menus, and the history cards.

void watchlistRow(PlainProbe& probe)
{
    using namespace HistoryTesting;
    PlainBrowsePage hub;
    auto clock = std::make_shared<Architecture::ManualClock>();
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    // Two boards keep the answers apart: the watchlists and the history both ask for "moviePage"
    // and "showPage", but expect entries of different types.
    auto watchlistBoard = std::make_shared<HomeTesting::Switchboard>();
    auto historyBoard = std::make_shared<HomeTesting::Switchboard>();
    // Both models are made within this context, so their use cases come from the fakes and every
    // call ends up on one of the two boards.
    const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
        setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<FakeHistoryPersonalization>(historyBoard), logger));
        setMoviesUseCase(values, MoviesUseCase(std::make_shared<FakeDetailCatalog>(historyBoard), logger));
        setShowsUseCase(values, ShowsUseCase(std::make_shared<FakeDetailCatalog>(historyBoard), logger));
        setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<FakePagedWatchlists>(watchlistBoard), logger));
        values.set<Architecture::ClockKey>(clock);
        values.set<Architecture::LoggerKey>(logger);
    });
    auto watchlist = context.scope([] { return std::make_shared<WatchlistViewModel>(std::string("en"), 12); });
    auto history = context.scope([] { return std::make_shared<HistoryViewModel>(std::string("en"), 12); });

    WatchlistItem movie = HomeTesting::watchlistEntry(20);
    movie.movie.title = probe.hostile;
    ShowWatchlistItem show = HomeTesting::showWatchlistEntry(21);
    show.show.title = probe.hostile;
    HistoryEntry watched = historyEntry(22);
    watched.movie->title = probe.hostile;
    ShowHistoryEntry episode = showHistoryEntry(23, 24);
    episode.show->title = probe.hostile;
    // The episode has a name of its own besides the show's title, so the history card gets the
    // string in both places.
    episode.episode = ShowEpisodeSummary(HomeTesting::uuidOf(24), 1, 2, probe.hostile, std::nullopt);
    // The answers are laid down before the screen exists, so the first load of each list finds its
    // page ready.
    watchlistBoard->answerWith("moviePage", page<WatchlistItem>({movie}));
    watchlistBoard->answerWith("showPage", page<ShowWatchlistItem>({show}));
    historyBoard->answerWith("moviePage", page<HistoryEntry>({watched}));
    historyBoard->answerWith("showPage", page<ShowHistoryEntry>({episode}));

    Desktop::MyVantrelScreen::Inputs inputs{false, [](const MacContentRoute&) {}};
    auto screen = std::make_unique<Desktop::MyVantrelScreen>(watchlist, history, ModelOwnership::owned, std::move(inputs));
    hub.show(Desktop::myVantrelPageURL, screen.get(), QStringLiteral("mac.myVantrel"), 1100, 2000);
    // The page's root exists before its lists are loaded, so the row also waits for the first
    // watchlist card.
    ASSERT_TRUE(QuickTest::waitFor([&] { return hub.item(QStringLiteral("mac.myVantrel.movieWatchlist.0")) != nullptr; }));
    hub.settle();

    probe.hoverCards(hub.window(), "my vantrel");
    for (const char* rail : {"mac.myVantrel.movieWatchlist.0", "mac.myVantrel.showWatchlist.0"}) {
        // From the card onto its menu button, as a pointer reaches it: the card's tooltip
        // first, then the button's.
        probe.hover(hub.window(), hub.item(QString::fromLatin1(rail)), rail);
        QQuickItem* menuButton = hub.item(QString::fromLatin1(rail) + QStringLiteral(".menu"));
        // hover() accepts only a tooltip that belongs to the button, so this waits until the
        // card's tooltip has given way to it.
        probe.hover(hub.window(), menuButton, std::string(rail) + " menu button");
        hub.harness.click(menuButton);
        ASSERT_TRUE(QuickTest::waitFor([&] { return hub.harness.isShown(QString::fromLatin1(rail) + QStringLiteral(".remove")); }))
            << rail;
        probe.walk(hub.window());
        hub.harness.pressKey(Qt::Key_Escape);
        // The next card is hovered only when this menu has gone; otherwise the open menu could
        // keep the pointer from reaching it.
        ASSERT_TRUE(QuickTest::waitFor([&] { return !hub.harness.isShown(QString::fromLatin1(rail) + QStringLiteral(".remove")); }));
    }
    probe.expectPlain(hub.window(), "my vantrel");

    hub.hide();
    screen.reset();
    // Goes on until both boards are empty, with 20 ms between rounds for cancelled calls to
    // unwind.
    for (int round = 0; round < 50 && watchlistBoard->heldCount() + historyBoard->heldCount() > 0; ++round) {
        watchlistBoard->cancelAllHeld();
        historyBoard->cancelAllHeld();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
}

// The library movie page: its title, cast and trailers.

void movieRow(PlainProbe& probe)
{
    // The page is a local type with a destructor so that an ASSERT, which returns from the
    // function at once, still closes the page before the screen goes. The harness is the base
    // class and is therefore set up before the model and the screen are made.
    struct MoviePage : DetailPageTesting::DetailPageHarness {
        std::shared_ptr<MovieDetailViewModel> model =
            std::make_shared<MovieDetailViewModel>(DetailUITestFixtures::movieID(), false, "en-US", true);
        std::unique_ptr<Desktop::MovieDetailScreen> screen;
        MoviePage() : DetailPageHarness(QStringLiteral("mac.movie.detail"))
        {
            Desktop::MovieDetailScreen::Inputs inputs;
            inputs.onNavigate = [](const MacContentRoute&) {};
            inputs.onPlay = [](const MacPlaybackRequest&, const std::vector<MacPlaybackRequest>&) {};
            screen = std::make_unique<Desktop::MovieDetailScreen>(model, ModelOwnership::owned, std::move(inputs));
            open(Desktop::movieDetailPageURL, screen.get(), 1400, 2400);
        }
        ~MoviePage()
        {
            close();
            screen.reset();
        }
    } page;
    // The model's first load has to end before the movie is swapped; a load still running could
    // put its own movie back over the changed one.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->movie.get() != nullptr && !page.model->isLoading.get(); }));
    Movie movie = DetailUITestFixtures::movie(DetailUITestFixtures::movieID());
    movie.title = probe.hostile;
    // Changes each cast member's name in a copy of the fixture; the copy must have its `tmdb` part
    // and a person for every credit, or this would read through nothing.
    for (auto& credit : movie.tmdb->credits) {
        credit.person->name = probe.hostile;
    }
    for (auto& video : movie.tmdb->videos) {
        video.name = probe.hostile;
    }
    // The model holds the movie as a shared pointer to a const object, so it is replaced as a
    // whole and never edited in place.
    page.model->movie.assign(std::make_shared<const Movie>(std::move(movie)));
    page.settle();

    probe.hoverCards(page.harness.view(), "movie page");
    probe.expectPlain(page.harness.view(), "movie page");
}

// The person page: the person's name and their credits.

void personRow(PlainProbe& probe)
{
    // Built like the movie page: the destructor closes the page first and drops the screen second,
    // also when an ASSERT ends the row early.
    struct PersonPage : DetailPageTesting::DetailPageHarness {
        std::shared_ptr<PersonDetailViewModel> model = std::make_shared<PersonDetailViewModel>(5002, "en-US", 20, true);
        std::unique_ptr<Desktop::PersonDetailScreen> screen;
        PersonPage() : DetailPageHarness(QStringLiteral("mac.person"))
        {
            // The date comes from a function that gives one fixed day, so what the page shows does
            // not depend on when the test runs.
            screen = std::make_unique<Desktop::PersonDetailScreen>(
                model, ModelOwnership::owned, [](const MacContentRoute&) {},
                [] { return *DetailUITestFixtures::fixedDate("2026-12-18"); });
            open(Desktop::personDetailPageURL, screen.get(), 1400, 2400);
        }
        ~PersonPage()
        {
            close();
            screen.reset();
        }
    } page;
    // As on the movie page, the first load must be over before its results are overwritten.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->person.get().has_value() && !page.model->isLoading.get(); }));
    PersonDetail person = *page.model->person.get();
    person.name = probe.hostile;
    page.model->person.set(person);
    // The credits are held apart from the person, in two lists. Each is copied out, changed and
    // set back, because only set() passes the new value to the page.
    std::vector<PersonCreditReference> movies = page.model->movieCredits.get();
    for (PersonCreditReference& credit : movies) {
        credit.title = probe.hostile;
    }
    page.model->movieCredits.set(movies);
    std::vector<PersonCreditReference> shows = page.model->showCredits.get();
    for (PersonCreditReference& credit : shows) {
        credit.title = probe.hostile;
    }
    page.model->showCredits.set(shows);
    page.settle();

    probe.hoverCards(page.harness.view(), "person page");
    probe.expectPlain(page.harness.view(), "person page");
}

// The requests page, over a loopback server: the requests' titles and overviews.

void requestsRow(PlainProbe& probe)
{
    PlainBrowsePage page;
    AccountTesting::LoopbackAPI api;
    // Two requests, to cover both forms of a row: one still downloading, with an overview and
    // progress, and one already in the library, without an overview. The string is pasted in
    // unescaped, which stays valid JSON because it has neither double quotes nor backslashes.
    const std::string rows = R"([{"id":"0000000a-0000-0000-0000-000000000001","tmdbID":101,"mediaType":"movie","title":")" +
                             probe.hostile + R"(","status":"downloading","inLibrary":false,"requesterCount":3,"overview":")" +
                             probe.hostile + R"(","acquisition":{"stage":"downloading","progress":0.25}},)" +
                             R"({"id":"0000000a-0000-0000-0000-000000000002","tmdbID":102,"mediaType":"show","title":")" +
                             probe.hostile + R"(","status":"available","inLibrary":true,)" +
                             R"("libraryItemID":"0000000b-0000-0000-0000-000000000002"}])";
    // Here the string takes the real way in, over HTTP and through the decoder. The handler keeps
    // its own copy of the reply.
    api.server.onHandler("GET", "/api/requests/mine", [rows](const Testing::RecordedRequest&) {
        return Testing::ScriptedReply::json(rows);
    });
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    auto repository = std::make_shared<RemoteRequestsRepository>(api.authenticatedClient(), AccountTesting::snakeCaseDecoder());
    auto model = Architecture::DependencyContext()
                     .overriding([&](Architecture::DependencyValues& values) {
                         setRequestsUseCase(values, RequestsUseCase(repository, logger));
                         values.set<Architecture::LoggerKey>(logger);
                         values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>());
                     })
                     .scope([] { return std::make_shared<RequestsViewModel>(std::string("en-US"), false, false, [] { return 0.0; }); });
    // The screen gets a pointer to this object, so it is declared first and outlives the screen on
    // an early return as well.
    Desktop::SleepSignals sleep;
    Desktop::RequestsScreen::Inputs inputs{[](const MacContentRoute&) {}, std::function<void()>(), &sleep};
    auto screen = std::make_unique<Desktop::RequestsScreen>(model, ModelOwnership::owned, std::move(inputs));
    page.show(Desktop::requestsPageURL, screen.get(), QStringLiteral("mac.requests"), 1000, 1400);
    // Waits for both rows and for the end of loading; if that fails, the model's error message is
    // printed with the failure.
    ASSERT_TRUE(QuickTest::waitFor([&] { return model->requests.get().size() == 2 && !model->isLoading.get(); }))
        << model->errorMessage.get().value_or("");
    page.settle();

    probe.hoverCards(page.window(), "requests");
    probe.expectPlain(page.window(), "requests");
    page.hide();
    screen.reset();
    // Gives tasks that still hold the model up to two seconds to finish before the loopback server
    // is destroyed. The result is not checked.
    QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
}

// Live TV: the slots' channels and programmes, the channel rows, the favourites, the country
// filter's menu and the countries.

void liveTVRow(PlainProbe& probe)
{
    using namespace LiveTVScreenTesting;
    // Holds everything the page needs, so that its destructor can take it down in order on every
    // way out of the function.
    struct LiveTVPage {
        Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
        std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
        std::shared_ptr<HomeTesting::Switchboard> board = std::make_shared<HomeTesting::Switchboard>();
        std::shared_ptr<SwitchboardLiveTV> repository = std::make_shared<SwitchboardLiveTV>(board);
        std::shared_ptr<LiveTVViewModel> model;
        QuickTest::QuickHarness harness;
        std::unique_ptr<Desktop::LiveTVScreen> screen;
        QQuickItem* host = nullptr;
        ~LiveTVPage()
        {
            // The page goes first, then the screen it reads from, and then the calls still held
            // are cancelled until none is left. The other members are destroyed only after this
            // body, so the board is still there for the loop. A host that was never loaded is null
            // and is skipped.
            delete host;
            QuickTest::pumpEvents();
            screen.reset();
            for (int round = 0; round < 50 && board->heldCount() > 0; ++round) {
                board->cancelAllHeld();
                QuickTest::pumpEvents();
            }
        }
    } page;
    // This channel has the string in its name, in its current and next programme, in a category
    // and in the reason for its availability. It is then used as a slot's channel, a channel row
    // and a favourite, so one value reaches several parts of the page.
    LiveTVChannel named = with(channel(1, probe.hostile), [&](LiveTVChannel& value) {
        value.currentProgram = program(probe.hostile, probe.hostile, probe.hostile);
        value.nextProgram = program(probe.hostile);
        value.nextProgram->categoryName = probe.hostile;
        value.availabilityReason = probe.hostile;
    });
    LiveTVChannel event = with(channel(2, probe.hostile), [&](LiveTVChannel& value) { value.eventTitle = probe.hostile; });
    HomeTesting::Switchboard& board = *page.board;
    // One slot with a channel and one without, so both forms of a slot are laid out.
    board.answerWith("slots", std::vector<LiveTVSlot>{slot(1, named), slot(2)});
    // The namespace is spelled out because the local variable `page` hides the helper of the same
    // name.
    board.answerWith("countries", LiveTVScreenTesting::page(std::vector<LiveTVCountry>{country(11, probe.hostile, 1, "ar")}));
    board.answerWith("countryCategories",
                     bucketPage(std::vector<LiveTVCountryCategoryBucket>{bucket("news", probe.hostile, std::nullopt, 3)}));
    board.answerWith("categories", std::vector<LiveTVCategory>{category(21, probe.hostile)});
    board.answerWith("channels", std::vector<LiveTVChannel>{named, event});
    board.answerWith("events", std::vector<LiveTVChannel>{});
    board.answerWith("favorites", std::vector<LiveTVFavoriteChannel>{favorite(named)});
    // Any request for a single channel gets this one, whatever id is asked for.
    board.answer("channel", [named](const std::string&) { return HomeTesting::Switchboard::Reply(std::any(named)); });
    // The model is made after the answers have been laid down, so its first calls are answered
    // instead of held.
    page.model = Architecture::DependencyContext()
                     .overriding([&](Architecture::DependencyValues& values) {
                         setLiveTVRepository(values, page.repository);
                         setLiveTVCatalogUseCase(values, LiveTVCatalogUseCase(page.repository, page.logger));
                         setLiveTVSlotsUseCase(values, LiveTVSlotsUseCase(page.repository, page.logger));
                         setLiveTVFavoritesUseCase(values, LiveTVFavoritesUseCase(page.repository, page.logger));
                         values.set<Architecture::LoggerKey>(page.logger);
                         values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>(HomeTesting::homeNow()));
                     })
                     .scope([] {
                         LiveTVViewModelSettings settings;
                         settings.locale = "en-US";
                         return std::make_shared<LiveTVViewModel>(std::move(settings));
                     });
    Desktop::LiveTVScreen::Inputs inputs;
    inputs.selection = std::make_shared<MacLiveTVBrowseSelection>();
    inputs.snapshotTesting = true;
    inputs.onPlay = [](std::int64_t, const std::string&, std::optional<UUID>) {};
    page.screen = std::make_unique<Desktop::LiveTVScreen>(page.model, ModelOwnership::owned, std::move(inputs));
    page.harness.view().resize(1200, 1600);
    page.host = page.harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DetailPageHost.qml")),
                                  {{QStringLiteral("page"), Desktop::liveTVPageURL},
                                   {QStringLiteral("screen"), QVariant::fromValue<QObject*>(page.screen.get())}});
    ASSERT_NE(page.host, nullptr);
    page.host->setSize(QSizeF(1200, 1600));
    // The observer and the refresh sequence are set before `ready` lets the page go on. The cast
    // result is used at once, so the host must contain an item named "observerScope".
    qobject_cast<Desktop::ActionObserverScope*>(page.harness.find(QStringLiteral("observerScope")))
        ->setObserver(std::make_shared<DetailPageTesting::DetailPageActionLog>());
    qobject_cast<Desktop::ViewEnvironment*>(page.host)->setRefreshSequence(1);
    // Waits for the application to become active but does not insist: if it does not, the row goes
    // on after the wait runs out.
    QuickTest::waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    page.host->setProperty("ready", true);
    QQuickWindow& window = page.harness.view();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() > 0; }));
    PlainBrowsePage::settle();
    probe.walk(window);

    // The country filter's menu.
    QObject* filter = page.harness.find(QStringLiteral("mac.liveTV.countryFilter.box"));
    ASSERT_NE(filter, nullptr);
    // The popup is opened through its own method rather than by a click, so this step does not
    // depend on where the filter lies in the window.
    QObject* popup = filter->property("popup").value<QObject*>();
    QMetaObject::invokeMethod(popup, "open");
    ASSERT_TRUE(QuickTest::waitFor([&] { return popup->property("opened").toBool(); }));
    // An open popup may not have built its entries yet, and a walk before that would see nothing
    // of them.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.find(QStringLiteral("mac.liveTV.countryFilter.entry.1")) != nullptr; }));
    probe.walk(window);
    QMetaObject::invokeMethod(popup, "close");
    // Waits on `visible` and not on `opened`: the latter turns false as soon as closing begins,
    // while the popup stays on screen until its closing transition ends.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !popup->property("visible").toBool(); }));

    // The countries, one of them opened: its breadcrumb and its categories.
    page.screen->selectSection(QStringLiteral("countries"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->countries()->rowCount() == 1; }));
    PlainBrowsePage::settle();
    probe.walk(window);
    // The number 11 is the one given to the only country answered above, so this opens that
    // country.
    page.screen->selectCountry(QString::fromStdString(idText(uuidNumber(11))));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown(QStringLiteral("mac.liveTV.breadcrumb.country")); }));
    PlainBrowsePage::settle();
    // This one report covers four states: the channel page, the filter's menu, the list of
    // countries and the opened country.
    probe.expectPlain(window, "live TV");
}

// The admin people list: the people's names.

void adminPeopleRow(PlainProbe& probe)
{
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AdminPeopleTesting::AdminBackend backend;
    const std::string hostile = probe.hostile;
    auto model = backend.make<AdminAnalyticsUsersViewModel>([&] {
        // The model gets its list from this function instead of a repository. The captured string
        // lives in the closure and not in the coroutine's frame, so the closure must outlive any
        // load that is still running.
        return std::make_shared<AdminAnalyticsUsersViewModel>(
            [hostile](std::int64_t page, std::int64_t, std::optional<std::string>) -> Architecture::Task<AdminUserListPage> {
                std::vector<AdminUserListItem> items;
                // Two people with different ids and addresses but the same name, the string; the
                // addresses stay ordinary, so only the names are under test.
                for (unsigned char n = 1; n <= 2; ++n) {
                    User user(SessionTestSupport::userID(n), "person" + std::to_string(n) + "@example.test", hostile, n == 1,
                              std::nullopt, std::nullopt, std::nullopt);
                    items.emplace_back(std::move(user), AdminUserStats(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                                       std::nullopt));
                }
                co_return AdminUserListPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, 2, 1, std::nullopt));
            },
            environmentLookup({}));
    });
    auto screen = std::make_unique<Desktop::AdminPeopleScreen>(
        model, ModelOwnership::shared,
        Desktop::AdminPeopleScreen::Inputs{[](const boost::uuids::uuid&) {}, [&] {
                                               return backend.make<AdminUserRegistrationViewModel>(
                                                   [] { return std::make_shared<AdminUserRegistrationViewModel>(); });
                                           }});
    {
        // The harness lives in an inner block: the page and its window are gone before the screen
        // is released below.
        QuickTest::QuickHarness harness;
        QQuickItem* host = AdminPeopleTesting::loadPeoplePage(harness, Desktop::adminPeoplePageURL, screen.get(),
                                                              QStringLiteral("mac.admin.people"), 1000, 1400);
        ASSERT_TRUE(QuickTest::waitFor([&] { return model->users.get().size() == 2; }));
        PlainBrowsePage::settle();
        probe.expectPlain(harness.view(), "admin people");
        delete host;
        QuickTest::pumpEvents();
    }
    screen.reset();
    QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
}

// The admin download jobs: the jobs' titles and torrent names, and the filter menus.

class PlainJobsRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using ScriptedAdminRepository::fetchTorrentDownloads;
    // Has to be filled before the model loads; the fetch returns the whole list.
    std::vector<TorrentDownload> jobs;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t, std::set<TorrentDownload::Status>,
                                                                   std::set<TorrentDownload::MediaType>, std::optional<UUID>,
                                                                   std::optional<HLSStatus>, std::optional<std::string>,
                                                                   bool) override
    {
        // The filters and the search are ignored, so the same jobs come back whatever the page
        // asks for, and the total is the size of the list.
        co_return TorrentDownloadsPage{jobs, {page, 20, static_cast<std::int64_t>(jobs.size()), 1}};
    }
};

// Shows two jobs with the string in their title, torrent name and error, opens both filter menus
// in turn and walks the window with each of them open.
void adminJobsRow(PlainProbe& probe)
{
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    auto repository = std::make_shared<PlainJobsRepository>();
    for (unsigned char n = 1; n <= 2; ++n) {
        // One job is running and one has failed, so the row is drawn in both states; the error
        // text is set on both.
        TorrentDownload job{.id = AdminTesting::idOf(n), .status = n == 1 ? TorrentDownload::Status::downloading
                                                                          : TorrentDownload::Status::failed,
                            .mediaType = TorrentDownload::MediaType::movie};
        job.title = probe.hostile;
        job.torrentName = probe.hostile;
        job.lastError = probe.hostile;
        job.transferProgress = 0.5;
        repository->jobs.push_back(job);
    }
    auto model = Architecture::DependencyContext()
                     .overriding([&](Architecture::DependencyValues& values) {
                         setAdminUseCase(values, AdminUseCase(repository, nullptr));
                         values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>());
                     })
                     .scope([&] { return std::make_shared<DownloaderStatusViewModel>(false, std::nullopt); });
    Desktop::AdminDownloadsScreen::Inputs inputs{[](const TorrentDownload&) {}, [] {}, std::nullopt};
    auto screen = std::make_unique<Desktop::AdminDownloadsScreen>(model, ModelOwnership::shared, std::move(inputs));
    {
        QuickTest::QuickHarness harness;
        harness.view().resize(1000, 1400);
        QQuickItem* page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminDownloadsPage.qml")),
                                        {{"screen", QVariant::fromValue(screen.get())}});
        ASSERT_NE(page, nullptr);
        // The rows are counted on the screen's own list, the one the page draws, and not on the
        // model.
        ASSERT_TRUE(QuickTest::waitFor([&] { return screen->downloads()->rowCount() == 2; }, std::chrono::seconds(10)));
        PlainBrowsePage::settle();
        for (const char* name : {"mac.admin.downloads.statusMenu.menu", "mac.admin.downloads.typeMenu.menu"}) {
            // A menu is a popup and not an item, so it is looked up among the page's QObject
            // children.
            QObject* menu = page->findChild<QObject*>(QLatin1String(name));
            ASSERT_NE(menu, nullptr) << name;
            QMetaObject::invokeMethod(menu, "open");
            ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); })) << name;
            probe.walk(harness.view());
            QMetaObject::invokeMethod(menu, "close");
            // The first menu must be fully gone before the second opens, so that each walk sees
            // one menu only.
            ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); })) << name;
        }
        probe.expectPlain(harness.view(), "admin jobs");
        // Clearing the source removes the page from the view while the screen it is bound to still
        // exists.
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
    }
    screen.reset();
    // The model's action runtime is stopped explicitly before the wait below, which expects this
    // function to end up with the only reference.
    model->shutdownActionRuntime();
    QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
}

// The downloads page: the downloaded movie's title, and an episode's name and show title.

class PlainDownloadsCatalog final : public DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;
    std::vector<MediaDownload> rows;
    Architecture::Task<std::vector<MediaDownload>> downloads() override { co_return rows; }
    Architecture::Task<std::optional<MediaDownload>> download(std::string id) override
    {
        // Looks for the first row with this id; an unknown id gives an empty result, not an error.
        for (const MediaDownload& row : rows) {
            if (row.id == id) {
                co_return row;
            }
        }
        co_return std::nullopt;
    }
    // Writes and deletions finish without doing anything, so the rows stay as the test set them,
    // whatever the model stores.
    Architecture::Task<void> upsert(MediaDownload) override { co_return; }
    Architecture::Task<void> deleteDownload(std::string) override { co_return; }
};

// A status check that always completes without an error, so the page does not fall into a state
// for an unreachable server.
class PlainStatus final : public StatusRepository {
public:
    Architecture::Task<void> checkServerStatus() override { co_return; }
};

// Lists one downloaded movie and one downloaded episode. Nothing is hovered or opened here, so the
// final walk is the only one.
void downloadsRow(PlainProbe& probe)
{
    auto catalog = std::make_shared<PlainDownloadsCatalog>();
    MediaDownload movie = DownloadTesting::record("movie", MediaDownloadAsset::movie(HomeTesting::uuidOf(60)),
                                                  MediaDownloadState::downloaded, DownloadTesting::at(100));
    movie.metadata = DownloadTesting::metadata(MediaDownloadAssetType::movie, probe.hostile);
    MediaDownload episode = DownloadTesting::record("episode", MediaDownloadAsset::episode(DownloadTesting::showID, HomeTesting::uuidOf(61)),
                                                    MediaDownloadState::downloaded, DownloadTesting::at(101));
    episode.metadata = DownloadTesting::metadata(MediaDownloadAssetType::episode, probe.hostile);
    // The episode's row has a field for the show's title next to its own, and both carry the
    // string.
    episode.metadata->showTitle = probe.hostile;
    episode.metadata->seasonNumber = 1;
    episode.metadata->episodeNumber = 1;
    catalog->rows = {movie, episode};
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    // Only the catalogue and the logger are supplied; the other dependencies keep their default
    // values, so the row must only show downloads and not start one.
    DownloadsUseCase::Dependencies dependencies;
    dependencies.catalogRepository = catalog;
    dependencies.logger = logger;
    auto model = Architecture::DependencyContext()
                     .overriding([&](Architecture::DependencyValues& values) {
                         setDownloadsUseCase(values, std::make_shared<DownloadsUseCase>(dependencies));
                         setStatusUseCase(values, StatusUseCase(std::make_shared<PlainStatus>(), logger));
                         values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>());
                         values.set<Architecture::LoggerKey>(logger);
                     })
                     .scope([] { return std::make_shared<DownloadsViewModel>(false, [] { return 0.5; }); });
    Desktop::DownloadsScreen::Inputs inputs;
    inputs.onPlay = [](const MediaDownload&) {};
    inputs.browseSelection = std::make_shared<MacDownloadBrowseSelection>();
    auto screen = std::make_unique<Desktop::DownloadsScreen>(model, ModelOwnership::owned, std::move(inputs));
    {
        // An inner block again: the page is hidden and its window destroyed before the screen is
        // reset.
        PlainBrowsePage page;
        page.show(Desktop::downloadsPageURL, screen.get(), QStringLiteral("mac.downloads.root"), 1000, 1200);
        ASSERT_TRUE(QuickTest::waitFor([&] { return !model->isLoading.get() && !model->downloads.get().empty(); }));
        PlainBrowsePage::settle();
        probe.expectPlain(page.window(), "downloads");
        page.hide();
    }
    screen.reset();
    QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
}

// The admin error report: the reporter's name on the button that opens them.

void errorReportRow(PlainProbe& probe)
{
    // Makes a readable id from a small number: the first byte is 0x0e, the last is the number and
    // the rest are zero, so id(70) ends in 0x46. Numbers above 255 would wrap around.
    auto id = [](int number) {
        boost::uuids::uuid value{};
        value.data[0] = 0x0e;
        value.data[15] = static_cast<std::uint8_t>(number);
        return value;
    };
    // The string is only in the reporter's name, so a carrier found by the walk comes from that
    // name.
    AdminErrorEvent event(id(70), std::nullopt, std::string("playback"), std::string("E42"), std::string("Stalled"),
                          std::int64_t(503), std::nullopt, id(71), std::string("reporter@example.test"), probe.hostile,
                          std::nullopt, std::nullopt, std::string("2.4"), std::string("Linux"), std::nullopt, std::nullopt);
    AdminErrorDetail detail(std::move(event), std::nullopt, std::nullopt);
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    // The model is built inside the call, while the logger is in place, since that is when it
    // picks up its dependencies. Its loader returns the same detail for any id.
    auto model = Architecture::Dependencies::withValues(
        [&](Architecture::DependencyValues& values) { values.setLogger(logger); },
        [&] {
            return std::make_shared<AdminAnalyticsErrorDetailViewModel>(
                id(70), [detail](boost::uuids::uuid) -> Architecture::Task<AdminErrorDetail> { co_return detail; });
        });
    auto screen = std::make_unique<Desktop::AdminAnalyticsErrorReportScreen>(model, ModelOwnership::shared, false,
                                                                             [](const AdminNavigationRoute&) {});
    {
        PlainBrowsePage page;
        page.show(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminErrorReportPage.qml")), screen.get(),
                  QStringLiteral("mac.admin.analytics.errorDetail"), 900, 1400);
        // The button with the reporter's name appears only once the detail has loaded, so its
        // being shown means that the walk has something to check.
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown(QStringLiteral("mac.admin.analytics.errorDetail.person")); }));
        page.settle();
        page.harness.grab(QStringLiteral("untrusted-text-error-report"));
        probe.expectPlain(page.window(), "error report");
        page.hide();
    }
    screen.reset();
    QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
}

// One case of the suite: the name becomes part of the test's name, and the function shows the
// screen and reports through the probe it is given.
struct PlainRow {
    const char* name;
    void (*run)(PlainProbe&);
};

// The error report's row comes last: on a build whose buttons draw rich text it takes the
// process down.
const PlainRow plainRows[] = {
    {"Home", homeRow},
    {"MyVantrel", watchlistRow},
    {"MovieDetail", movieRow},
    {"PersonDetail", personRow},
    {"Requests", requestsRow},
    {"LiveTV", liveTVRow},
    {"AdminPeople", adminPeopleRow},
    {"AdminJobs", adminJobsRow},
    {"Downloads", downloadsRow},
    {"AdminErrorReport", errorReportRow},
};

class PlainServerText : public ::testing::TestWithParam<PlainRow> {};

// Each screen gets a new probe and with it a listener and a port of its own, so a connection is
// charged to the screen that caused it. An ASSERT inside a row ends that row only, and its failure
// makes this test fail.
TEST_P(PlainServerText, EveryDrawnTextIsPlainAndNothingIsFetched)
{
    PlainProbe probe;
    GetParam().run(probe);
}

// The row's name is used as the test's suffix, for example "Home". GoogleTest accepts only
// letters, digits and underscores there, and the names must differ from one another.
INSTANTIATE_TEST_SUITE_P(Screens, PlainServerText, ::testing::ValuesIn(plainRows),
                         [](const ::testing::TestParamInfo<PlainRow>& info) { return std::string(info.param.name); });

} // namespace PlainServerTextTests
