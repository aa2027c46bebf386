/*
 * Runs the movies, shows and genre collection pages in a Quick window over real screen models and
 * checks what they show, ask for and open. Most tests follow one path: BrowsePageFixture builds a
 * dependency context over a held catalogue, the model is made inside that context's scope, a
 * screen wraps the model, and the host QML page is loaded with the screen as a property. Catalogue
 * calls then wait until the test answers, fails or cancels them, so loading, empty, error and
 * paging states can be looked at one by one. The last test swaps the held catalogue for the real
 * repository over a loopback server and counts the page requests that arrive.
 */
#include "support/quick/QuickHarness.h"

#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/presentation/browse_test_support.h"
#include "desktop/app/ContentPages.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/screens/BrowsePageRoutes.h"
#include "desktop/screens/BrowseTabScreens.h"
#include "desktop/screens/CollectionScreens.h"
#include "support/FakeServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BrowsePagesTests {

using namespace Vantrel;
using namespace Vantrel::BrowseTesting;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::ViewEnvironment;

const QUrl browseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

/// A browse page over a real screen model whose catalogue waits for the test; the routes the
/// page opens and its live-TV requests are recorded.
struct BrowsePageFixture {
    // Declared first, so the variable is set before the other members are built and restored after
    // they are gone. The thousand-title test passes nullopt for the same variable instead.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    // Shared with the use cases made in dependencies(), so their calls all end up in this one
    // waiting list. That is why answer() picks a call by its prefix.
    std::shared_ptr<HeldCatalog> catalog = std::make_shared<HeldCatalog>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::vector<MacContentRoute> opened;
    int liveTVRequests = 0;
    QuickTest::QuickHarness harness;
    std::unique_ptr<QObject> screen;
    // Owned by the fixture once show() has set it, and deleted in the destructor. `environment` is
    // the same object under another type, so it must not be used after that.
    QQuickItem* host = nullptr;
    ViewEnvironment* environment = nullptr;

    ~BrowsePageFixture()
    {
        // The page goes before the screen, because it holds the screen as a bare QObject pointer.
        // Deleting a null host is harmless when show() was never called.
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // Whatever still waits ends as cancelled, so no task outlives the test.
        while (const auto waiting = catalog->oldestWaiting()) {
            // Cancelling may let a model task go on and make another call, so events are pumped
            // and the waiting list is read again until it is empty.
            catalog->cancel(*waiting);
            QuickTest::pumpEvents();
        }
        // The condition is never true, so waitFor runs its full 20 ms. The same idiom is used
        // below wherever a fixed pause is wanted.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }

    Architecture::DependencyContext dependencies() const
    {
        // A model has to be created inside the returned context's scope() to be given these
        // values; the tests do so with a lambda that returns the new model.
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setMoviesUseCase(values, MoviesUseCase(catalog, logger));
            setShowsUseCase(values, ShowsUseCase(catalog, logger));
            setLibraryStatusUseCase(values, LibraryStatusUseCase(catalog, logger));
            values.set<Architecture::LoggerKey>(logger);
        });
    }
    std::function<void(const MacContentRoute&)> recorder()
    {
        // Captures the fixture itself, so a screen holding this callback must not outlive it. The
        // destructor resets the screen while `opened` still exists.
        return [this](const MacContentRoute& route) { opened.push_back(route); };
    }

    /// Shows `page` over `adapter` in a window `width` wide.
    void show(const QUrl& page, std::unique_ptr<QObject> adapter, int width = 1200, int height = 2400, bool settles = true)
    {
        // The screen is stored before the load because the page receives a raw pointer to it and
        // does not keep it alive.
        screen = std::move(adapter);
        harness.view().resize(width, height);
        host = harness.load(browseHost, {{QStringLiteral("pageUrl"), page},
                                         {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        environment = qobject_cast<ViewEnvironment*>(host);
        // The refresh sequence is set before `ready` turns true, so whatever the host does on
        // `ready` already finds it in the environment.
        environment->setRefreshSequence(1);
        host->setProperty("ready", true);
        // Without settling, the caller gets control back before the queued load has run, which the
        // test of the collection page's first frame depends on.
        if (settles) {
            settle();
        }
    }
    void settle()
    {
        // Beyond letting the page take in an answer, this pause gives an unwanted second request
        // time to turn up before the calls are counted.
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
    }
    /// Answers the oldest waiting call starting with `prefix`.
    bool answer(const std::string& prefix, std::size_t items, std::int64_t pageCount)
    {
        // Waits for the call to be made, so a test need not know when the model asks. A call that
        // never comes gives false, which the callers' ASSERT_TRUE turns into a stop.
        if (!QuickTest::waitFor([&] { return catalog->oldestWaiting(prefix).has_value(); })) {
            return false;
        }
        // `pageCount` tells the model how many pages exist: answering page 1 with 3 leaves more to
        // load, while answering page 2 with 2 makes it the last page.
        catalog->answer(*catalog->oldestWaiting(prefix), items, pageCount);
        settle();
        return true;
    }
    std::size_t callsStartingWith(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const std::string& text : catalog->texts()) {
            // rfind with position 0 matches at the start of the text alone. Answered calls are
            // counted too, so after page 1 is answered and page 2 is asked for, "latest" gives 2.
            count += text.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    QVariant property(const QString& name, const char* key) const
    {
        QObject* found = harness.find(name);
        // A missing object gives an invalid QVariant, which converts to an empty string or 0. A
        // wrong name therefore fails an expectation of a real value instead of crashing.
        return found ? found->property(key) : QVariant();
    }
};

// Looks at the two registries alone, so it needs no window, model or catalogue.
TEST(BrowsePagesTest, TheWindowShowsTheBrowsePagesForTheirDestinationsAndRoutes)
{
    const Desktop::ContentPages pages(nullptr);
    for (const AppRootDestination destination : {AppRootDestination::home, AppRootDestination::movies, AppRootDestination::shows}) {
        EXPECT_TRUE(pages.rootRegistry().contains(destination)) << rawValue(destination);
    }
    EXPECT_TRUE(pages.rootRegistry().contains(AppRootDestination::liveTV)) << "the live-TV page is the destination's";
    for (const MacContentRoute& route :
         {MacContentRoute::movieGenre("Drama"), MacContentRoute::showGenre("Drama"),
          MacContentRoute::movieCollection(MovieGenreLibraryList::top), MacContentRoute::showCollection(ShowGenreLibraryList::top)}) {
        EXPECT_TRUE(pages.registry().contains(route)) << kindName(route.kind());
        // Genres and library lists of both movies and shows share one page; the screen behind it
        // decides which titles it holds.
        EXPECT_EQ(pages.registry().page(route).url, Desktop::collectionPageURL);
    }
}

TEST(BrowsePagesTest, MoviesPageLoadsPagesOnceAndOpensGenresAndLists)
{
    BrowsePageFixture page;
    // The model is kept by the test as well as by the screen, so a test can read its state or send
    // it actions directly.
    auto model = page.dependencies().scope([] { return std::make_shared<MoviesViewModel>(std::string("en-US")); });
    page.show(Desktop::moviesPageURL, std::make_unique<Desktop::MoviesScreen>(model, ModelOwnership::owned, page.recorder()));

    // First load: the loading state, an empty rail, no footer, the cards already there.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.catalog->oldestWaiting("latest").has_value(); }));
    EXPECT_EQ(page.property("mac.movies.status", "shownState").toString(), "loading");
    EXPECT_FALSE(page.item("mac.movies.footer")->isVisible());
    EXPECT_NE(page.item("mac.movies.genres.science-fiction"), nullptr);
    EXPECT_EQ(page.property("mac.movies", "title").toString(), "Movies");
    page.harness.grab(QStringLiteral("movies-loading"));

    ASSERT_TRUE(page.answer("latest", 20, 3));
    // The library status is a call of its own beside the titles, so it has to be answered
    // separately before the metrics are checked.
    ASSERT_TRUE(page.answer("status", 0, 0));
    EXPECT_EQ(page.property("mac.movies.status", "shownState").toString(), "none");
    EXPECT_EQ(page.property("mac.movies.library", "metrics").toList().size(), 5);
    // Posters 16 to 19 came into view: one request for the second page.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.callsStartingWith("latest page=2") == 1; }));
    page.settle();
    // Two calls are page 1 and page 2. Several posters came into view together, so a request for
    // each of them would have pushed the count higher during the pause.
    EXPECT_EQ(page.callsStartingWith("latest"), 2U);
    EXPECT_EQ(page.property("mac.movies.footer", "text").toString(), QString::fromUtf8("Loading more titles\u2026"));
    page.harness.grab(QStringLiteral("movies-content"));
    // The model takes its actions one at a time: the page ends before the clicks are heard.
    ASSERT_TRUE(page.answer("latest", 20, 2));

    page.harness.click(page.item("mac.movies.genres.science-fiction"));
    page.harness.click(page.item("mac.movies.browse.all-movies-a-z"));
    page.harness.click(page.item("mac.movies.titles.3"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 3; }));
    // The routes must come in the order of the clicks. The title card's index 3 matches the last
    // argument of itemID, with page 1 before it.
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::movieGenre("Science Fiction"),
                                                         MacContentRoute::movieCollection(MovieGenreLibraryList::allAlphabetical),
                                                         MacContentRoute::movie(itemID(0, 1, 3))}));
}

TEST(BrowsePagesTest, BrowseCardsBalanceTheirRowsByThePageWidth)
{
    struct WidthCase {
        int window;
        int columns;
    };
    // The page's gutters are 28 at these widths: 856 leaves 800, 1256 leaves 1200.
    for (const WidthCase& c : std::vector<WidthCase>{{856, 3}, {1256, 6}}) {
        // A new fixture for each width starts from an unloaded page, and its destructor cancels
        // the calls the previous width left waiting.
        BrowsePageFixture page;
        auto model = page.dependencies().scope([] { return std::make_shared<MoviesViewModel>(std::string("en-US")); });
        page.show(Desktop::moviesPageURL, std::make_unique<Desktop::MoviesScreen>(model, ModelOwnership::owned, page.recorder()),
                  c.window);
        // No catalogue call has been answered here: the browse cards are laid out from the width
        // alone.
        EXPECT_EQ(page.property("mac.movies.browse", "columns").toInt(), c.columns) << c.window;
    }
}

TEST(BrowsePagesTest, ShowsPageOpensGenresByNameAndHandsLiveTVToTheWindow)
{
    BrowsePageFixture page;
    auto model = page.dependencies().scope([] { return std::make_shared<ShowsViewModel>(std::string("en-US")); });
    page.show(Desktop::showsPageURL,
              std::make_unique<Desktop::ShowsScreen>(model, ModelOwnership::owned, page.recorder(), [&] { ++page.liveTVRequests; }));
    ASSERT_TRUE(page.answer("recentShows", 10, 2));
    ASSERT_TRUE(page.answer("status", 0, 0));
    EXPECT_EQ(page.property("mac.shows.library", "metrics").toList().size(), 7);
    // Ten shows are few enough that the end of the list is already in view, so page 2 is asked for
    // without any scrolling.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.callsStartingWith("recentShows page=2") == 1; }));
    page.settle();
    EXPECT_EQ(page.callsStartingWith("recentShows"), 2U);
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(800));
    page.harness.grab(QStringLiteral("shows-content"));
    // Page 2 of 2 ends the paging. As on the movies page, a load still running would hold up the
    // genre click that follows.
    ASSERT_TRUE(page.answer("recentShows", 10, 2));

    page.harness.click(page.item("mac.shows.genres.sci-fi-fantasy"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 1; }));
    // The item's name uses the slug "sci-fi-fantasy", but the route must carry the genre's full
    // name, ampersand included.
    EXPECT_EQ(page.opened.front(), MacContentRoute::showGenre("Sci-Fi & Fantasy"));
    // Sent straight to the model, with no click. The model's request has to come out through the
    // screen's live-TV callback, and the unchanged count of opened routes shows that it did not
    // also become a route.
    model->submitAction(ShowsAction::liveTVSelected());
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.liveTVRequests == 1; }));
    EXPECT_EQ(page.opened.size(), 1U);
}

TEST(BrowsePagesTest, CollectionPageShowsNoEmptyStateBeforeItsFirstPage)
{
    BrowsePageFixture page;
    auto model = page.dependencies().scope(
        [] { return std::make_shared<MovieGenreViewModel>(std::string("Science Fiction"), std::string("en-US")); });
    page.show(Desktop::collectionPageURL,
              std::make_unique<Desktop::MovieCollectionScreen>(model, ModelOwnership::owned, page.recorder()), 1200, 2400,
              false);
    // The first frame, before the queued load has run: no "No Results" yet.
    const QString identifier = QStringLiteral("mac.movieCollection.genre.science-fiction");
    ASSERT_NE(page.item(identifier), nullptr);
    // Guards the premise of the test: if the load had already begun, the status check below would
    // no longer be about the first frame.
    EXPECT_FALSE(model->isLoadingFirstPage().get());
    EXPECT_EQ(page.property(identifier + ".status", "shownState").toString(), "none");
    EXPECT_EQ(page.property(identifier, "title").toString(), "Science Fiction");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.catalog->oldestWaiting("movieGenre").has_value(); }));
    EXPECT_EQ(page.property(identifier + ".status", "shownState").toString(), "loading");
    page.harness.grab(QStringLiteral("collection-loading"));

    // No items on a single page is a finished, empty result, so "empty" may now replace "loading",
    // and the footer has nothing to report.
    ASSERT_TRUE(page.answer("movieGenre", 0, 1));
    EXPECT_EQ(page.property(identifier + ".status", "shownState").toString(), "empty");
    EXPECT_FALSE(page.item(identifier + ".footer")->isVisible());
    page.harness.grab(QStringLiteral("collection-empty"));
}

TEST(BrowsePagesTest, CollectionPageShowsAFailedFirstPageAsPlainTextAndRetriesFromTheKeyboard)
{
    BrowsePageFixture page;
    auto model = page.dependencies().scope(
        [] { return std::make_shared<MovieGenreViewModel>(std::string("Drama"), std::string("en-US")); });
    page.show(Desktop::collectionPageURL,
              std::make_unique<Desktop::MovieCollectionScreen>(model, ModelOwnership::owned, page.recorder()));
    const QString identifier = QStringLiteral("mac.movieCollection.genre.drama");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.catalog->oldestWaiting("movieGenre").has_value(); }));
    // The message carries markup on purpose. The checks below want the tags still in the text and
    // the format plain, so that they are shown as characters and not rendered as bold.
    page.catalog->fail(*page.catalog->oldestWaiting("movieGenre"), "The server said <b>no</b>.");
    page.settle();
    ASSERT_EQ(page.property(identifier + ".status", "shownState").toString(), "error");
    QQuickItem* text = page.item(QStringLiteral("macStatus.errorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("<b>no</b>"))) << text->property("text").toString().toStdString();
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("collection-error"));

    // Retry is reached by Tab and pressed with Return: the first page is asked for again.
    QQuickItem* retry = page.item(QStringLiteral("macStatus.retry"));
    ASSERT_NE(retry, nullptr);
    // Bounded at ten presses, so a button that Tab cannot reach fails the assertion after the loop
    // instead of hanging the test.
    for (int presses = 0; presses < 10 && !retry->hasActiveFocus(); ++presses) {
        page.harness.pressKey(Qt::Key_Tab);
    }
    ASSERT_TRUE(retry->hasActiveFocus());
    page.harness.pressKey(Qt::Key_Return);
    // The failed call no longer waits, so the call answered here can only come from the retry.
    ASSERT_TRUE(page.answer("movieGenre", 20, 1));
    EXPECT_EQ(page.property(identifier + ".status", "shownState").toString(), "none");
    EXPECT_EQ(page.property(identifier + ".grid", "count").toInt(), 20);
    page.harness.grab(QStringLiteral("collection-full"));
}

TEST(BrowsePagesTest, CollectionGridPagesFromEveryAppearanceAndOpensTitlesDirectly)
{
    BrowsePageFixture page;
    auto model = page.dependencies().scope(
        [] { return std::make_shared<ShowGenreViewModel>(std::string("Action & Adventure"), std::string("en-US")); });
    // 700 wide for the grid: four columns of 156.
    page.show(Desktop::collectionPageURL,
              std::make_unique<Desktop::ShowCollectionScreen>(model, ModelOwnership::owned, page.recorder()), 756);
    const QString identifier = QStringLiteral("mac.showCollection.genre.action-adventure");
    ASSERT_NE(page.item(identifier), nullptr);
    EXPECT_EQ(page.property(identifier, "title").toString(), "Action & Adventure");
    ASSERT_TRUE(page.answer("showGenre", 20, 3));
    // Four columns of 156 take 624 of the 700, leaving 76 for the three gaps. A fifth column would
    // need 780 before any gap.
    EXPECT_EQ(page.property(identifier + ".grid", "columns").toInt(), 4);
    EXPECT_EQ(page.property(identifier + ".grid", "itemWidth").toDouble(), 156);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.callsStartingWith("showGenre Action & Adventure page=2") == 1; }));
    page.settle();
    EXPECT_EQ(page.callsStartingWith("showGenre"), 2U);
    EXPECT_EQ(page.property(identifier + ".footer", "text").toString(), QString::fromUtf8("Loading more titles\u2026"));
    page.harness.grab(QStringLiteral("collection-loading-more"));

    // A click opens the title even while a page loads; the model is not told.
    page.harness.click(page.item(identifier + ".5"));
    // Checked at once, without waiting: the title opens within the click itself, while page 2 is
    // still unanswered. On the movies page the clicks have to wait for the load.
    ASSERT_EQ(page.opened.size(), 1U);
    EXPECT_EQ(page.opened.front(), MacContentRoute::show(itemID(0, 1, 5)));

    // The page count drops from 3 to 2, so page 2 becomes the last one and the footer changes from
    // loading to its end text.
    ASSERT_TRUE(page.answer("showGenre", 20, 2));
    EXPECT_EQ(page.property(identifier + ".footer", "text").toString(), "All titles loaded");
}

/// One page of a genre of 1,000 movies, 20 a page, as the server sends it.
std::string genrePageJSON(int page)
{
    std::string items;
    for (int index = 0; index < 20; ++index) {
        // Numbers run on across pages: page 2 holds 20 to 39, titled "Title 21" to "Title 40". No
        // id is repeated within the 50 pages, so a title count of 1000 means that all of them
        // arrived.
        const int number = (page - 1) * 20 + index;
        // Room for the 36 characters of a UUID, 24 of fixed prefix and 12 zero-padded digits, plus
        // the terminating null.
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", number);
        items += std::string(items.empty() ? "" : ",") + R"({"id":")" + id + R"(","title":"Title )" +
                 std::to_string(number + 1) + R"(","genres":[],"videos":[]})";
    }
    return R"({"items":[)" + items + R"(],"metadata":{"page":)" + std::to_string(page) +
           R"(,"per":20,"total":1000,"pageCount":50}})";
}

TEST(BrowsePagesTest, AFlingThroughAThousandTitlesAsksForEveryPageOnce)
{
    Testing::ScopedEnvironmentVariable lazy{"ARCHITECTURE_SNAPSHOT_TESTING", std::nullopt};
    Testing::FakeServer api;
    api.onHandler("GET", "/api/movies/genre/Drama", [](const Testing::RecordedRequest& request) {
        // A request without a page parameter is served as page 1, but the count at the end of the
        // test would not include it.
        int page = 1;
        for (const auto& [name, value] : request.query) {
            if (name == "page") {
                page = std::stoi(value);
            }
        }
        return Testing::ScriptedReply::json(genrePageJSON(page));
    });
    NetworkFactory::Dependencies network;
    network.applicationTransport = Testing::loopbackApplicationTransport();
    network.logger = std::make_shared<AccountTesting::RecordingLogger>();
    NetworkFactory factory(APIConfiguration(VantrelNetwork::URL(api.baseURL())), std::move(network));
    // The real repository and network client stand where the other tests hold calls, so request
    // building and JSON decoding are exercised too.
    auto repository = std::make_shared<RemoteCatalogRepository>(factory.makeUnauthenticatedClient(), nullptr, std::nullopt,
                                                                 AccountTesting::snakeCaseDecoder(), AccountTesting::plainDecoder());
    QuickTest::QuickHarness harness;
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    auto model = Architecture::DependencyContext()
                     .overriding([&](Architecture::DependencyValues& values) {
                         setMoviesUseCase(values, MoviesUseCase(repository, logger));
                         values.set<Architecture::LoggerKey>(logger);
                     })
                     .scope([] { return std::make_shared<MovieGenreViewModel>(std::string("Drama"), std::string("en-US")); });
    // No route recorder is passed, as this test opens no title.
    auto screen = std::make_unique<Desktop::MovieCollectionScreen>(model, ModelOwnership::owned, nullptr);
    harness.view().resize(1000, 800);
    QQuickItem* host = harness.load(browseHost, {{QStringLiteral("pageUrl"), Desktop::collectionPageURL},
                                                 {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())},
                                                 {QStringLiteral("ready"), true}});
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return screen->titles()->count() == 20; }));
    auto* page = harness.findItem(QStringLiteral("mac.movieCollection.genre.drama"));
    ASSERT_NE(page, nullptr);
    auto* flickable = qobject_cast<QQuickItem*>(page->property("flickable").value<QObject*>());
    ASSERT_NE(flickable, nullptr);
    // Flung to the end again and again, as fast as the pages come. A loaded machine may take long
    // for the thousand titles; what fails is a fling after which no further page arrives.
    const auto reachedEnd = [&] { return screen->titles()->count() == 1000 && !model->isLoadingMore().get(); };
    // One round per arrival: the title count is noted, then the view is pushed to the end until
    // the count grows. The 30 seconds apply to each round, not to the whole fling.
    while (!reachedEnd()) {
        const int before = screen->titles()->count();
        const bool moved = QuickTest::waitFor(
            [&] {
                // Worked out afresh at each poll, since the content grows with every page that
                // arrives. The lower bound of 0 covers content shorter than the view.
                flickable->setProperty("contentY", std::max(0.0, flickable->property("contentHeight").toDouble() -
                                                                     flickable->height()));
                // Once 1000 titles are in, the count can grow no further, so a round begun while
                // the last load is still finishing ends through reachedEnd.
                return reachedEnd() || screen->titles()->count() > before;
            },
            std::chrono::seconds(30));
        ASSERT_TRUE(moved) << "no page arrived after " << before << " titles";
    }
    // Leaves time for a late duplicate request to reach the server before the requests are
    // counted.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    std::map<std::string, int> pages;
    for (const Testing::RecordedRequest& request : api.requests()) {
        for (const auto& [name, value] : request.query) {
            if (name == "page") {
                ++pages[value];
            }
        }
    }
    // Fifty different page values with a count of 1 each mean that nothing was skipped and nothing
    // was asked for twice, the first page included.
    EXPECT_EQ(pages.size(), 50U);
    for (const auto& [number, count] : pages) {
        EXPECT_EQ(count, 1) << "page " << number;
    }
    EXPECT_EQ(harness.find(QStringLiteral("mac.movieCollection.genre.drama.footer"))->property("text").toString(),
              QString::fromUtf8("All titles loaded \u00B7 1000 of 1000 titles loaded"));
    flickable->setProperty("contentY", std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height()));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    harness.grab(QStringLiteral("collection-end"));
    // Torn down by hand in the order the fixture uses: page, screen, then model. The last pause
    // lets remaining work end while the server and repository still exist.
    delete host;
    QuickTest::pumpEvents();
    screen.reset();
    model.reset();
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(50));
}

} // namespace BrowsePagesTests
