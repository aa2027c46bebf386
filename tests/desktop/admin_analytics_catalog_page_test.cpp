// The catalog insights page offscreen over its screen model, whose two lists are served by
// scripted page loaders.

#include "support/quick/QuickHarness.h"

#include "client/account_test_support.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>

#include <boost/uuid/uuid_io.hpp>
#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace AdminAnalyticsCatalogTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminAnalyticsCatalogScreen;
using Vantrel::Desktop::ModelOwnership;

// The page is not loaded directly. The fixture loads this host and hands it the page's URL as
// `pageUrl`, together with the C++ screen object.
const QUrl catalogBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
const QUrl catalogPageURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminCatalogPage.qml"));

// The number is padded to 12 digits to form the last group, so `catalogID(1)` is
// 0000000c-0000-0000-0000-000000000001. That makes 36 characters, and with the terminator it fits
// the 40-byte buffer. The number must not be negative, since a minus sign is not a hex digit and
// the text would not parse as a UUID.
boost::uuids::uuid catalogID(int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "0000000c-0000-0000-0000-%012d", number);
    return boost::uuids::string_generator()(text);
}

/// The page over a content model whose movies come in pages of 2 (three pages: `moviePageCount`)
/// and whose shows are one page of one untitled show.
struct CatalogPageFixture {
    // Declared first, so the variable is set before any other member is built and outlives them
    // during destruction.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // Each loader appends the page number it is asked for, in order, so a test can compare the
    // exact requests and notice one that is repeated or unexpected.
    std::vector<std::int64_t> moviePages;
    std::vector<std::int64_t> showPages;
    // The movie loader reads this and `movieTotal` on each call. With no value here the page
    // metadata carries only the total, and "Load more" has to be decided from that.
    std::optional<std::int64_t> moviePageCount = 3;
    std::int64_t movieTotal = 6;
    std::shared_ptr<AdminAnalyticsContentViewModel> model;
    // Filled by the screen's navigation callback. No navigation happens in these tests; a click is
    // checked by the route it leaves here.
    std::vector<AdminNavigationRoute> routes;
    /// The route's browse state, which keeps the Type choice.
    std::shared_ptr<MacAdminBrowseState> browseState;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminAnalyticsCatalogScreen> screen;
    QQuickItem* host = nullptr;

    // The defaults describe three full pages of two movies, 6 in all. Passing `state` lets two
    // fixtures in turn share one browse state; without it each fixture gets a fresh one that
    // starts on movies.
    explicit CatalogPageFixture(std::optional<std::int64_t> pageCount = 3, std::int64_t total = 6, int width = 1000,
                                std::shared_ptr<MacAdminBrowseState> state = nullptr)
        : moviePageCount(pageCount), movieTotal(total),
          browseState(state ? std::move(state)
                            : std::make_shared<MacAdminBrowseState>(false, std::string(), AdminPersonCollection::movieProgress))
    {
        // The model is created inside the second lambda, while the logger override is in force, so
        // that it is built with the recording logger.
        model = Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) { values.setLogger(logger); },
            [&] {
                // Both loaders capture `this` and write to the fixture's vectors, so the fixture
                // must stay alive until the model's tasks are finished. The destructor waits for
                // that.
                return std::make_shared<AdminAnalyticsContentViewModel>(
                    [this](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminContentMovieListPage> {
                        moviePages.push_back(page);
                        std::vector<AdminContentMovieListItem> items;
                        // Page 1 gives ids 1 and 2, page 2 gives 3 and 4, page 3 gives 5 and 6.
                        // The page size `per` is only echoed in the metadata; two rows come back
                        // whatever it is.
                        const int first = static_cast<int>(page - 1) * 2 + 1;
                        // The first movie has no title and a 0-minute runtime, the second no
                        // viewer count; later ones have fewer viewers as the pages go on.
                        items.emplace_back(catalogID(first), page == 1 ? std::nullopt : std::optional<std::string>("<i>x</i>"),
                                           100 - first, std::nullopt, page == 1 ? std::optional<std::int64_t>(0) : std::nullopt);
                        items.emplace_back(catalogID(first + 1), std::string("Heat"),
                                           page == 1 ? std::nullopt : std::optional<std::int64_t>(50 - first),
                                           std::nullopt, 1'000'000);
                        co_return AdminContentMovieListPage(std::move(items),
                                                            AdminAnalyticsPageMetadata(page, per, movieTotal, moviePageCount, 1));
                    },
                    [this](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminContentShowListPage> {
                        showPages.push_back(page);
                        std::vector<AdminContentShowListItem> items;
                        // Id 900 lies far from the movie ids 1 to 6, so a row found under it can
                        // only be the show.
                        items.emplace_back(catalogID(900), std::nullopt, 4, std::nullopt);
                        co_return AdminContentShowListPage(std::move(items), AdminAnalyticsPageMetadata(page, per, 1, 1, 1));
                    },
                    environmentLookup({}));
            });
        // The fixture keeps its own reference to the model beside the screen's, which lets tests
        // read loading flags directly and lets the destructor see when nobody else holds it.
        screen = std::make_unique<AdminAnalyticsCatalogScreen>(
            model, ModelOwnership::shared, [this](const AdminNavigationRoute& route) { routes.push_back(route); },
            browseState);
        harness.view().resize(width, 1200);
        host = harness.load(catalogBrowseHost, {{QStringLiteral("pageUrl"), catalogPageURL},
                                                {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        // The size is set before `ready`, so anything that waits for that flag already sees the
        // final width. The narrow-row test depends on this with its width of 420.
        host->setSize(QSizeF(width, 1200));
        host->setProperty("ready", true);
        // The results of these waits are not checked here. A page that does not appear in time
        // shows up in the assertions of the test itself.
        QuickTest::waitFor([&] { return item("mac.admin.analytics.content") != nullptr; });
        // The shows list is requested on opening too, even though movies are on screen. Waiting
        // until that request has been made and has ended gives tests a settled count of one
        // request to start from.
        QuickTest::waitFor([&] { return !showPages.empty() && !*model->shows.isLoading; });
        QuickTest::pumpEvents();
    }
    ~CatalogPageFixture()
    {
        // The order matters. The QML tree goes first because it uses the screen, then the screen
        // gives up its share of the model. The wait lets tasks that still hold the model finish
        // while the members their loaders write to exist; a use count of 1 means only the fixture
        // is left. It gives up after two seconds so that a stuck task cannot hang the run.
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // Row items are named by their record's UUID, not by position, so a test can address a row
    // regardless of where it stands in the list.
    static QString row(int number)
    {
        return QStringLiteral("mac.admin.analytics.content.row.") + QString::fromStdString(boost::uuids::to_string(catalogID(number)));
    }
    // A missing row and an empty property both give an empty string. An expectation of empty text
    // therefore proves something only after the row is known to exist.
    QString rowText(int number, const char* role) const
    {
        QObject* found = harness.find(row(number));
        return found ? found->property(role).toString() : QString();
    }
    // The picker's `picked` is invoked by name with the value "shows", without a mouse click. The
    // assertion inside returns only from this helper, so the calling test goes on after a failure
    // here.
    void pickShows()
    {
        QObject* picker = harness.find(QStringLiteral("mac.admin.analytics.content.type"));
        ASSERT_NE(picker, nullptr);
        QMetaObject::invokeMethod(picker, "picked", Q_ARG(QString, QStringLiteral("shows")));
        QuickTest::pumpEvents();
    }
};

TEST(AdminAnalyticsCatalogPage, RowsShowTheirFiguresAndLoadMoreFollowsThePageCount)
{
    CatalogPageFixture page;
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(CatalogPageFixture::row(1)); }));
    // Attached before the clicks on "Load more", so the later row insertions are checked as well;
    // a model that breaks the item model contract aborts the test at once.
    QAbstractItemModelTester tester(page.screen->movies(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.rowText(1, "title"), QStringLiteral("Untitled"));
    // A recorded runtime of 0 is a value and is shown as such; it must not be treated like a
    // missing one.
    EXPECT_EQ(page.rowText(1, "runtimeText"), QStringLiteral("Recorded runtime: 0 min"));
    EXPECT_EQ(page.rowText(2, "runtimeText"), QStringLiteral("Recorded runtime: 1000000 min"));
    EXPECT_EQ(page.rowText(2, "viewersText"), QStringLiteral("Viewers Not recorded"));
    EXPECT_EQ(page.rowText(1, "lastPlayedText"), QStringLiteral("Last played Not recorded"));
    // The row draws the texts its roles gave it (the first row's title label).
    QObject* titleLabel = page.harness.find(QStringLiteral("mac.admin.catalog.title"));
    ASSERT_NE(titleLabel, nullptr);
    EXPECT_EQ(titleLabel->property("text").toString(), QStringLiteral("Untitled"));
    page.harness.grab(QStringLiteral("admin-analytics-catalog-movies"));

    // 1 of 3: "Load more" asks for page 2 once, appended as one insertion.
    QQuickItem* more = page.item(QStringLiteral("mac.admin.analytics.content.loadMore"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    page.harness.click(more);
    // Two rows from page 1 and two from page 2.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->movies()->rowCount() == 4; }));
    EXPECT_EQ(page.moviePages, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(page.rowText(3, "title"), QStringLiteral("<i>x</i>")) << "server text stays as written";
    // The button item stays in the tree between pages, so the same pointer is used again here and
    // for the visibility check after the last page.
    page.harness.click(more);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->movies()->rowCount() == 6; }));
    QuickTest::pumpEvents();
    EXPECT_FALSE(more->isVisible()) << "3 of 3";

    page.harness.click(page.item(CatalogPageFixture::row(2)));
    QuickTest::pumpEvents();
    EXPECT_EQ(page.routes, std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsMovieDetail(catalogID(2))});
}

TEST(AdminAnalyticsCatalogPage, ThePickerAsksForNothingAndRefreshReloadsOnlyTheShownList)
{
    CatalogPageFixture page;
    // Opening the page has already asked for page 1 of both lists, which is why switching between
    // them later needs no request.
    ASSERT_EQ(page.moviePages.size(), 1u);
    ASSERT_EQ(page.showPages.size(), 1u);
    page.pickShows();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(CatalogPageFixture::row(900)); }));
    EXPECT_EQ(page.moviePages.size(), 1u);
    EXPECT_EQ(page.showPages.size(), 1u) << "switching lists requests nothing";
    EXPECT_EQ(page.rowText(900, "title"), QStringLiteral("Untitled Show"));
    // The title check just before has shown that this row exists, so the empty text here really
    // means that there is no runtime line.
    EXPECT_EQ(page.rowText(900, "runtimeText"), QString()) << "show rows have no runtime line";
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.content.loadMore"))) << "1 of 1";
    page.harness.grab(QStringLiteral("admin-analytics-catalog-shows"));

    page.harness.click(page.item(QStringLiteral("mac.admin.analytics.content.refresh")));
    // The count alone would be reached as soon as the request starts; the loading flag makes the
    // test wait for its end.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.showPages.size() == 2 && !*page.model->shows.isLoading; }));
    EXPECT_EQ(page.moviePages.size(), 1u) << "the other list is left alone";
    page.harness.click(page.item(CatalogPageFixture::row(900)));
    QuickTest::pumpEvents();
    EXPECT_EQ(page.routes, std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsShowDetail(catalogID(900))});
}

TEST(AdminAnalyticsCatalogPage, LoadMoreByTotalWithoutAPageCountAndNarrowRowsStack)
{
    // No page count, a total of 3 and a width of 420: two rows are loaded at first, and 2 is below
    // 3, so there is more to ask for.
    CatalogPageFixture page(std::nullopt, 3, 420);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(CatalogPageFixture::row(1)); }));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.content.loadMore"))) << "2 of a total of 3";
    QObject* rowItem = page.harness.find(CatalogPageFixture::row(1));
    ASSERT_NE(rowItem, nullptr);
    EXPECT_FALSE(rowItem->property("wide").toBool()) << "narrow rows stack their figures";
    page.harness.grab(QStringLiteral("admin-analytics-catalog-narrow"));
    page.harness.click(page.item(QStringLiteral("mac.admin.analytics.content.loadMore")));
    // The loader gives two rows for page 2 as well, so the list ends with 4 rows against a total
    // of 3. The button must disappear when the total is passed, not only when it is met exactly.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->movies()->rowCount() == 4; }));
    QuickTest::pumpEvents();
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.content.loadMore"))) << "4 loaded of a total of 3";
}

TEST(AdminAnalyticsCatalogPage, TheTypeChoiceIsTheRoutesBrowseStateAndComesBackWithIt)
{
    // Created outside the inner block so that it outlives the first page. The second fixture has
    // its own model and screen; this object is all that carries the choice over.
    auto state = std::make_shared<MacAdminBrowseState>(false, std::string(), AdminPersonCollection::movieProgress);
    {
        CatalogPageFixture page(3, 6, 1000, state);
        page.pickShows();
        EXPECT_TRUE(*state->shows);
        // A change of the browse state from elsewhere shows the other list too.
        state->shows.set(false);
        QuickTest::pumpEvents();
        EXPECT_EQ(page.harness.find(QStringLiteral("mac.admin.analytics.content.heading"))->property("text").toString(),
                  QStringLiteral("Movies"));
        // Put back to shows before the first page goes away, so the second page has a choice to
        // restore that differs from the default list.
        state->shows.set(true);
    }
    CatalogPageFixture again(3, 6, 1000, state);
    ASSERT_TRUE(QuickTest::waitFor([&] { return again.shows(CatalogPageFixture::row(900)); }));
    EXPECT_EQ(again.harness.find(QStringLiteral("mac.admin.analytics.content.heading"))->property("text").toString(),
              QStringLiteral("Shows"))
        << "the page shown again opens on the list chosen before";
}

TEST(AdminAnalyticsCatalogPage, TabReachesThePickerRowsLoadMoreAndRefreshAndReturnPressesLoadMore)
{
    CatalogPageFixture page;
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(CatalogPageFixture::row(2)); }));
    page.harness.view().requestActivate();
    page.item(QStringLiteral("mac.admin.analytics.content.type.movies"))->forceActiveFocus();
    std::vector<QString> reached;
    // Twelve steps bound the walk in case focus never arrives at the refresh button. Each name is
    // recorded before the next Tab, so the starting item counts too.
    for (int step = 0; step < 12; ++step) {
        QQuickItem* focused = page.harness.view().activeFocusItem();
        reached.push_back(focused ? focused->objectName() : QString());
        if (focused && focused->objectName() == QLatin1String("mac.admin.analytics.content.refresh")) {
            break;
        }
        page.harness.pressKey(Qt::Key_Tab);
    }
    // The walk stops at refresh, so the other controls are found here only if Tab reaches them
    // before it. Their order among themselves is not checked.
    const auto reachedName = [&](const QString& name) { return std::ranges::find(reached, name) != reached.end(); };
    EXPECT_TRUE(reachedName(QStringLiteral("mac.admin.analytics.content.type.shows")));
    EXPECT_TRUE(reachedName(CatalogPageFixture::row(1)));
    EXPECT_TRUE(reachedName(CatalogPageFixture::row(2)));
    EXPECT_TRUE(reachedName(QStringLiteral("mac.admin.analytics.content.loadMore")));
    ASSERT_TRUE(reachedName(QStringLiteral("mac.admin.analytics.content.refresh")));
    // The walk left focus on refresh, so it is moved back before Return is pressed.
    page.item(QStringLiteral("mac.admin.analytics.content.loadMore"))->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->movies()->rowCount() == 4; }));
    EXPECT_EQ(page.moviePages, (std::vector<std::int64_t>{1, 2}));
}

} // namespace AdminAnalyticsCatalogTests
