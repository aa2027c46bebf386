// The movie, show and episode insights pages offscreen over their screen models, whose pages
// are served by scripted loaders that a test can hold back.

#include "support/quick/QuickHarness.h"

#include "admin_analytics_insights_support.h"

#include "client/account_test_support.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/analytics/AdminAnalyticsTitleScreens.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QAbstractItemModelTester>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AdminAnalyticsInsightsTitlesTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;

// Checks each page end to end: a fixture builds a real view model around a scripted loader
// coroutine, wraps it in a screen object and loads the QML page that reads that screen. Control
// runs back the other way when a test emits a button's click, which reaches the model as a further
// page request or the fixture as a recorded route, destination or episode. The loader and the test
// share the fixture's load script, so a hold or failure has to be set before the request it is
// meant for. Tests then wait on the request count together with the model's idle state before
// reading the page by object name.
const QUrl insightsBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

// Builds a readable, repeatable id by padding the number to the twelve digits of the last group:
// 11 gives 0000000d-0000-0000-0000-000000000011. The number must not be negative, because a minus
// sign would make the text an invalid UUID. The digits are decimal but are parsed as hexadecimal,
// so distinct numbers still give distinct ids.
boost::uuids::uuid insightsID(int number)
{
    // A UUID in text form takes 36 characters and the terminator, so 40 bytes hold any
    // non-negative int formatted here.
    char text[40];
    std::snprintf(text, sizeof text, "0000000d-0000-0000-0000-%012d", number);
    return boost::uuids::string_generator()(text);
}

// Gives the id as the pages use it at the end of their object names, so a test can address one
// row, as in "mac.admin.viewer." followed by this text.
QString insightsIDText(int number) { return QString::fromStdString(boost::uuids::to_string(insightsID(number))); }

// A fixed moment, so that nothing built from it depends on the clock.
Architecture::Date insightsDate() { return Architecture::Date{std::chrono::seconds(1704467040)}; }

using InsightsLoads = AdminAnalyticsInsightsSupport::ScriptedSource;

/// A page over its adapter inside a browse host, eagerly laid out (snapshot mode).
template <class Screen, class Model>
struct InsightsPageFixture {
    // Declared first so that it is in place before the harness and the model are built, and is
    // destroyed after them.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // The loaders reach this through the fixture pointer they capture. It stands before the model,
    // so it is destroyed after it.
    InsightsLoads loads;
    // The fixture's own reference. Tests read the loading flags through it, and the destructor
    // compares its use count with 1 to see that every other holder has let go.
    std::shared_ptr<Model> model;
    // Console routes and opened titles are recorded apart, so a test can show that an action took
    // one way and not the other.
    std::vector<AdminNavigationRoute> routes;
    std::vector<MacAdminContentDestination> opened;
    QuickTest::QuickHarness harness;
    std::unique_ptr<Screen> screen;
    // Set by show() and deleted by the destructor, ahead of the screen its page points to.
    QQuickItem* host = nullptr;

    // Runs the factory while the recording logger is installed in the dependency values, so the
    // model has to be constructed inside the factory and not before the call.
    template <class Make>
    std::shared_ptr<Model> makeModel(Make make)
    {
        return Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) { values.setLogger(logger); }, make);
    }
    // Loads one page and returns once the named item exists or the wait ends. The screen must
    // already be set, because its raw pointer is handed to QML here and ownership stays with the
    // fixture.
    void show(const char* file, const char* identifier, int width = 900)
    {
        harness.view().resize(width, 1600);
        const QUrl url(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
        host = harness.load(insightsBrowseHost, {{QStringLiteral("pageUrl"), url},
                                                 {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(width, 1600));
        // Set only after the host has its final size, so that whatever waits for this flag starts
        // from the real dimensions.
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item(QString::fromLatin1(identifier)) != nullptr; });
        QuickTest::pumpEvents();
    }
    // The order matters. Releasing the gate wakes a loader that is still waiting; the host goes
    // before the screen because its QML holds a plain pointer to it; dropping the screen gives up
    // its share of the model. The wait of up to two seconds lets other holders finish before the
    // last reference goes, while the load script still exists.
    ~InsightsPageFixture()
    {
        loads.release();
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // An object that is not found reads as an empty string, just like an empty property, so a
    // check for empty text says nothing about whether the item exists.
    QString text(const QString& name, const char* property = "text") const
    {
        QObject* found = harness.find(name);
        return found ? found->property(property).toString() : QString();
    }
    // Emits the click by name instead of sending a mouse event, so neither position nor enabled
    // state plays a part. The assertion leaves only this helper: the test goes on after a missing
    // object, with the failure recorded. Work that continues asynchronously needs its own wait
    // afterwards.
    void press(const QString& name)
    {
        QObject* found = harness.find(name);
        ASSERT_NE(found, nullptr) << name.toStdString();
        QMetaObject::invokeMethod(found, "clicked");
        QuickTest::pumpEvents();
    }
    // The count is the total since the fixture was built, not the number of new requests: after a
    // first page, the next one is awaited with 2. A request is counted on arrival, before any hold
    // or failure, so the count alone does not mean the page is there; the settled condition has to
    // say that. Returns false when the wait times out.
    bool waitForPages(std::size_t count, const std::function<bool()>& settled)
    {
        const bool reached = QuickTest::waitFor([&] { return loads.asked.size() >= count && settled(); });
        QuickTest::pumpEvents();
        return reached;
    }
};

// Makes one viewer row. The person flag decides two values together: with it the row gets a person
// id of 500 plus the number and a date, without it neither. Viewer 12 therefore belongs to person
// 512, which keeps the two ids distinguishable in route checks.
AdminContentViewerItem insightsViewer(int number, bool person, std::optional<std::string> name,
                                      std::optional<std::string> email, std::optional<std::int64_t> minutes)
{
    // The item takes the e-mail before the name, the reverse of this helper's parameters. Both are
    // optional strings, so swapping them would still compile.
    return AdminContentViewerItem(insightsID(number), person ? std::optional(insightsID(500 + number)) : std::nullopt,
                                  std::move(email), std::move(name), minutes,
                                  person ? std::optional(insightsDate()) : std::nullopt);
}

/// The movie page: page 1 brings an untitled-by-markup movie, statistics and three viewers
/// (a person by name, a person by e-mail only, a viewer without a person); page 2 one more.
struct MoviePageFixture : InsightsPageFixture<AdminAnalyticsMovieScreen, AdminAnalyticsMovieDetailViewModel> {
    // This and the next two fields are read by the loader after its gate opens, not when the
    // fixture is built, so a test that holds page 1 can still change them.
    bool withStats = true;
    bool withViewers = true;
    std::optional<std::string> movieTitle = std::string("<i>x</i>");

    // The hold and failure flags are set before the model exists, so they are in place for the
    // very first request. Showing the page comes last, since it needs the finished screen.
    explicit MoviePageFixture(bool holdFirst = false, bool failFirst = false)
    {
        loads.holdNext = holdFirst;
        loads.failNext = failFirst;
        model = makeModel([this] {
            // The loader is a coroutine lambda, whose captured pointer lives in the lambda object
            // and not in the coroutine frame. That object must therefore outlast a call suspended
            // at the gate.
            return std::make_shared<AdminAnalyticsMovieDetailViewModel>(
                insightsID(1), [this](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminContentMovieViewerPage> {
                    // Everything below runs only once the gate is open; a scripted failure is
                    // thrown from here, so no page is built for it.
                    co_await loads.arrive(page);
                    std::vector<AdminContentViewerItem> viewers;
                    if (withViewers && page == 1) {
                        // Zero minutes is a recorded value, unlike the absent minutes of the next
                        // viewer.
                        viewers.push_back(insightsViewer(11, true, std::string("Dana <b>"), std::string("dana@example.test"), 0));
                        viewers.push_back(insightsViewer(12, true, std::nullopt, std::string("eli@example.test"), std::nullopt));
                        viewers.push_back(insightsViewer(13, false, std::nullopt, std::nullopt, 42));
                    } else if (withViewers) {
                        // The fourth viewer, which brings the rows up to the total of 4 given in
                        // the metadata below.
                        viewers.push_back(insightsViewer(14, true, std::string("Fay"), std::nullopt, 7));
                    }
                    std::optional<AdminContentAggregateStats> stats;
                    if (withStats) {
                        // The same large number stands for a count and for a runtime, so the test
                        // can tell grouped from plain formatting. The absent date is what shows up
                        // as "Not recorded".
                        stats = AdminContentAggregateStats(1'000'000, 3, 1'000'000, std::nullopt);
                    }
                    co_return AdminContentMovieViewerPage(
                        AdminContentMovieListItem(insightsID(1), movieTitle, 4, std::nullopt, 120), stats,
                        std::move(viewers), AdminAnalyticsPageMetadata(page, per, 4, std::optional<std::int64_t>(2), 1));
                });
        });
        // The screen shares the model with the fixture, and its two callbacks only record what
        // they are given, so no navigation takes place.
        screen = std::make_unique<AdminAnalyticsMovieScreen>(
            model, ModelOwnership::shared, [this](const AdminNavigationRoute& route) { routes.push_back(route); },
            [this](const MacAdminContentDestination& destination) { opened.push_back(destination); });
        show("MacAdminMovieInsightsPage.qml", "mac.admin.analytics.movie");
    }
    // First loads and follow-up loads have separate flags, and both must be down. This is also
    // true before a request has begun, which is why waits pair it with a request count or a
    // visible result.
    bool idle() const { return !*model->list.isLoading && !*model->list.isLoadingMore; }
};

// Walks one fixture through three states: page 1 held, page 1 shown, page 2 added. Later checks
// build on earlier ones, since the recorded requests and routes accumulate.
TEST(AdminAnalyticsMoviePage, ShowsOnlyStatusAndRefreshUntilTheMovieArrivesThenItsBlockAndPagedViewers)
{
    MoviePageFixture page(true);
    // With page 1 held at the gate the loading state cannot slip past, so the checks below see it
    // reliably.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.loads.asked.size() == 1 && page.shows("mac.admin.status.loading"); }));
    EXPECT_FALSE(page.shows("mac.admin.analytics.movie.action")) << "no movie block before the movie";
    EXPECT_FALSE(page.shows("mac.admin.analytics.movie.viewers"));
    EXPECT_FALSE(page.shows("mac.admin.status.empty")) << "the status view never shows empty here";
    EXPECT_TRUE(page.shows("mac.admin.analytics.movie.refresh"));
    EXPECT_FALSE(page.shows("mac.admin.analytics.movie.loadMore"));
    page.harness.grab(QStringLiteral("admin-analytics-movie-loading"));

    page.loads.release();
    // The one request was already counted before the release, so here it is the settled condition
    // that does the waiting.
    ASSERT_TRUE(page.waitForPages(1, [&] { return page.idle() && page.shows("mac.admin.analytics.movie.action"); }));
    // Stays attached until the test ends, so the rows added by page 2 are checked too. In fatal
    // mode a broken model signal or index aborts the run.
    QAbstractItemModelTester tester(page.screen->viewers(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.movie.title")), QStringLiteral("<i>x</i>"));
    // The text alone would match even if the markup were rendered, so the format is checked as
    // well.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.movie.title"), "textFormat").toInt(), Qt::PlainText);
    // Statistics: a million grouped, the runtime as plain minutes.
    const QVariantList metrics = page.screen->metrics();
    ASSERT_EQ(metrics.size(), 3);
    // The expected text comes from the formatting rule itself, so the test does not fix a
    // particular grouping style.
    EXPECT_EQ(metrics[0].toMap()[QStringLiteral("value")].toString(),
              QString::fromStdString(AdminAnalyticsPageRules::count(1'000'000)));
    EXPECT_EQ(metrics[2].toMap()[QStringLiteral("value")].toString(), QStringLiteral("1000000 min"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.statistics.lastPlayed"), "value"), QStringLiteral("Not recorded"));
    // Viewers: by name, by e-mail, a plain "Person" that is neither a button nor focusable.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.viewer.") + insightsIDText(11), "title"), QStringLiteral("Dana <b>"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.viewer.") + insightsIDText(12), "title"), QStringLiteral("eli@example.test"));
    // A viewer without a person has a different object name prefix, so the pressable row must be
    // missing while the plain one below is found.
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.viewer.") + insightsIDText(13)));
    QQuickItem* plain = page.item(QStringLiteral("mac.admin.viewer.plain.") + insightsIDText(13));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("Person"));
    EXPECT_FALSE(plain->activeFocusOnTab());
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.movie.viewerDiagnostics")));
    page.harness.grab(QStringLiteral("admin-analytics-movie-full"));

    page.press(QStringLiteral("mac.admin.viewer.") + insightsIDText(12));
    ASSERT_EQ(page.routes.size(), 1u);
    // The route carries the person's id, 500 + 12, and not the id of the viewer row that was
    // pressed.
    EXPECT_EQ(page.routes[0], AdminNavigationRoute::analyticsUserDetail(insightsID(512)));
    page.press(QStringLiteral("mac.admin.analytics.movie.action"));
    ASSERT_EQ(page.opened.size(), 1u);
    EXPECT_EQ(page.opened[0], MacAdminContentDestination::movie(insightsID(1)));
    EXPECT_EQ(page.routes.size(), 1u) << "opening the title pushes no console route";

    // Page 1 of 2: "Load more", disabled while page 2 loads, gone after it.
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.movie.loadMore")));
    // The loader clears the flag when it takes a hold, so it has to be set again, and before the
    // press that starts the request.
    page.loads.holdNext = true;
    page.press(QStringLiteral("mac.admin.analytics.movie.loadMore"));
    // The press may return before the load has begun, so the flag is awaited instead of read at
    // once.
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.model->list.isLoadingMore; }));
    QuickTest::pumpEvents();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.movie.loadMore")));
    EXPECT_FALSE(page.item(QStringLiteral("mac.admin.analytics.movie.loadMore"))->isEnabled());
    page.loads.release();
    ASSERT_TRUE(page.waitForPages(2, [&] { return page.idle(); }));
    EXPECT_EQ(page.loads.asked, (std::vector<std::int64_t>{1, 2}));
    // Three viewers from page 1 and one from page 2: the new page is appended and does not replace
    // the first.
    EXPECT_EQ(page.screen->viewers()->rowCount(), 4);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.movie.loadMore")));
}

// The request is recorded before it throws, so the failed attempt counts as the first of the two.
// The failure flag clears itself, which lets the retry succeed without further setup.
TEST(AdminAnalyticsMoviePage, FailureShowsThePlainErrorAndRetryAsksAgain)
{
    MoviePageFixture page(false, true);
    ASSERT_TRUE(page.waitForPages(1, [&] { return page.idle() && page.shows("mac.admin.status.error"); }));
    EXPECT_FALSE(page.shows("mac.admin.analytics.movie.action"));
    QObject* message = page.harness.find(QStringLiteral("mac.admin.status.errorText"));
    ASSERT_NE(message, nullptr);
    // The scripted error text contains tags, and they must reach the user as literal characters.
    EXPECT_EQ(message->property("text").toString().toStdString(), InsightsLoads::failureText());
    EXPECT_EQ(message->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("admin-analytics-movie-failed"));
    page.press(QStringLiteral("mac.admin.status.retry"));
    ASSERT_TRUE(page.waitForPages(2, [&] { return page.idle() && page.shows("mac.admin.analytics.movie.action"); }));
    // The retry asks for page 1 again; a failed load does not advance the page number.
    EXPECT_EQ(page.loads.asked, (std::vector<std::int64_t>{1, 1}));
    EXPECT_FALSE(page.shows("mac.admin.status.error"));
}

TEST(AdminAnalyticsMoviePage, WithoutStatisticsOrViewersShowsTheHeaderAndNoResults)
{
    // Held so that the three fields below can be changed before the loader reads them.
    MoviePageFixture page(true);
    page.withStats = false;
    page.withViewers = false;
    page.movieTitle = std::nullopt;
    page.loads.release();
    ASSERT_TRUE(page.waitForPages(1, [&] { return page.idle() && page.shows("mac.admin.analytics.movie.action"); }));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.movie.title")), QStringLiteral("Untitled"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.movie.statistics")));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.movie.noViewers")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.movie.viewerDiagnostics")));
    // The metadata still reports two pages here, so it is the empty list that keeps the button
    // away.
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.movie.loadMore"))) << "no Load more without viewers";
    EXPECT_FALSE(page.shows("mac.admin.status.empty"));
    page.harness.grab(QStringLiteral("admin-analytics-movie-empty"));
}

// Makes one episode row whose second id is 200 plus the number, so 21 goes with 221 and the two
// cannot be confused. Season, episode number and title may each be absent, which the ordering and
// fallback checks rely on.
AdminContentEpisodeListItem insightsEpisode(int number, std::optional<std::int64_t> season, std::optional<std::int64_t> episode,
                                            std::optional<std::string> title)
{
    return AdminContentEpisodeListItem(insightsID(number), insightsID(200 + number), std::move(title), season, episode,
                                       3, std::nullopt, 25);
}

/// The show page: page 1 of 3 brings seasons 2, absent and 1 (season 1 numbered 3, absent, 1).
struct ShowPageFixture : InsightsPageFixture<AdminAnalyticsShowScreen, AdminAnalyticsShowDetailViewModel> {
    // Holds the whole row passed to the callback, where the movie page would record a route.
    std::vector<AdminContentEpisodeListItem> selected;

    explicit ShowPageFixture(bool holdFirst)
    {
        loads.holdNext = holdFirst;
        model = makeModel([this] {
            return std::make_shared<AdminAnalyticsShowDetailViewModel>(
                insightsID(2), [this](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminContentShowEpisodesPage> {
                    co_await loads.arrive(page);
                    std::vector<AdminContentEpisodeListItem> episodes;
                    if (page == 1) {
                        // Deliberately out of order, so that the sorted list 25, 23, 24, 21, 22
                        // cannot come about by keeping the order of arrival.
                        episodes = {insightsEpisode(21, 2, 1, std::string("Second")),
                                    insightsEpisode(22, std::nullopt, 5, std::string("Loose")),
                                    insightsEpisode(23, 1, 3, std::string("Three")),
                                    insightsEpisode(24, 1, std::nullopt, std::nullopt),
                                    insightsEpisode(25, 1, 1, std::string("<i>One</i>"))};
                    } else {
                        // Later pages bring one episode each, with an id taken from the page
                        // number: page 2 gives 20 + 2 * 10 = 40, as season 3, episode 2. With the
                        // five of page 1 and one more on page 3 this makes the 7 in the metadata.
                        episodes = {insightsEpisode(20 + static_cast<int>(page) * 10, 3, page, std::string("Later"))};
                    }
                    co_return AdminContentShowEpisodesPage(
                        AdminContentShowListItem(insightsID(2), std::string("Ridge"), 9, std::nullopt),
                        AdminContentAggregateStats(9, 12, std::nullopt, insightsDate()), std::move(episodes),
                        AdminAnalyticsPageMetadata(page, per, 7, std::optional<std::int64_t>(3), 1));
                });
        });
        screen = std::make_unique<AdminAnalyticsShowScreen>(
            model, ModelOwnership::shared, [this](const AdminContentEpisodeListItem& item) { selected.push_back(item); },
            [this](const MacAdminContentDestination& destination) { opened.push_back(destination); });
        show("MacAdminShowInsightsPage.qml", "mac.admin.analytics.show");
    }
    bool idle() const { return !*model->list.isLoading && !*model->list.isLoadingMore; }
    // Reads the ids from the item model and not from the visible rows, so the order does not
    // depend on which delegates exist.
    std::vector<QString> rowOrder() const
    {
        std::vector<QString> ids;
        IdListModelBase* rows = screen->episodes();
        for (int row = 0; row < rows->rowCount(); ++row) {
            ids.push_back(rows->data(rows->index(row), IdListModelBase::itemIdRole).toString());
        }
        return ids;
    }
};

TEST(AdminAnalyticsShowPage, OpensTheShowBeforeItsTitleAndListsEpisodesBySeason)
{
    ShowPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.loads.asked.size() == 1 && page.shows("mac.admin.status.loading"); }));
    // A stand-by title is shown until the loaded page supplies the real one.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.show.title")), QStringLiteral("Show"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.show.statistics")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.show.loadMore")));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.show.refresh")));
    EXPECT_EQ(page.screen->showId(), insightsIDText(2)) << "the header's poster is the show's library poster";
    page.harness.grab(QStringLiteral("admin-analytics-show-loading"));
    // Works while page 1 is still held, because the show's id is known from the model and does not
    // come from the response.
    page.press(QStringLiteral("mac.admin.analytics.show.action"));
    ASSERT_EQ(page.opened.size(), 1u);
    EXPECT_EQ(page.opened[0], MacAdminContentDestination::show(insightsID(2)));

    page.loads.release();
    ASSERT_TRUE(page.waitForPages(1, [&] { return page.idle() && page.screen->episodes()->rowCount() == 5; }));
    // Remains attached when page 2 arrives, so it also watches an insertion in the middle of the
    // list.
    QAbstractItemModelTester tester(page.screen->episodes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.show.title")), QStringLiteral("Ridge"));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.show.statistics")));
    // Season 1 (1, 3, unnumbered), season 2, then the season not recorded.
    EXPECT_EQ(page.rowOrder(), (std::vector<QString>{insightsIDText(25), insightsIDText(23), insightsIDText(24),
                                                     insightsIDText(21), insightsIDText(22)}));
    const QString season = QStringLiteral("mac.admin.analytics.show.season.");
    EXPECT_EQ(page.text(season + insightsIDText(25)), QStringLiteral("Season 1"));
    // Only the first row of a season carries the heading; 23 follows 25 within season 1.
    EXPECT_FALSE(page.shows(season + insightsIDText(23)));
    EXPECT_EQ(page.text(season + insightsIDText(21)), QStringLiteral("Season 2"));
    EXPECT_EQ(page.text(season + insightsIDText(22)), QStringLiteral("Season not recorded"));
    const QString episode = QStringLiteral("mac.admin.analytics.show.episode.");
    EXPECT_EQ(page.text(episode + insightsIDText(25), "title"), QStringLiteral("<i>One</i>"));
    EXPECT_EQ(page.text(episode + insightsIDText(25), "subtitle"), QStringLiteral("S1 \u00B7 E1"));
    EXPECT_EQ(page.text(episode + insightsIDText(24), "title"), QStringLiteral("Episode"));
    // Season 1 is known for this row, yet it is not shown on its own. The title check just above
    // proves that the row exists, so the empty text really is an empty subtitle.
    EXPECT_EQ(page.text(episode + insightsIDText(24), "subtitle"), QString()) << "no code without an episode number";
    page.harness.grab(QStringLiteral("admin-analytics-show-full"));

    page.press(episode + insightsIDText(23));
    ASSERT_EQ(page.selected.size(), 1u);
    EXPECT_EQ(page.selected[0].id, insightsID(23));

    // Page 1 of 3 offers more; page 2 brings season 3, which goes before the unnumbered one.
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.show.loadMore")));
    page.press(QStringLiteral("mac.admin.analytics.show.loadMore"));
    ASSERT_TRUE(page.waitForPages(2, [&] { return page.idle() && page.screen->episodes()->rowCount() == 6; }));
    // The order is now 25, 23, 24, 21, 40, 22: the new episode lands at index 4 and pushes the one
    // without a season to the end.
    EXPECT_EQ(page.rowOrder()[4].toStdString(), insightsIDText(40).toStdString());
    EXPECT_EQ(page.text(season + insightsIDText(40)), QStringLiteral("Season 3"));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.show.loadMore"))) << "page 2 of 3";
}

/// The episode page over a model made from a list row (season 1, episode 4, or no numbers),
/// with or without the show it was opened from; viewers come in two pages.
struct EpisodePageFixture : InsightsPageFixture<AdminAnalyticsEpisodeScreen, AdminAnalyticsEpisodeDetailViewModel> {
    // Serves both as the row the model starts from and as the episode in each loaded page, so
    // loading does not change the heading.
    AdminContentEpisodeListItem row;

    // One flag fills or clears title, season, episode, viewer count and runtime together. The
    // last-played date is absent either way. The row is complete before the model is made, since
    // the factory passes it on.
    EpisodePageFixture(std::optional<EpisodeInsightsShow> context, bool numbered)
        : row(insightsID(30), insightsID(31), numbered ? std::optional<std::string>("Pilot") : std::nullopt,
              numbered ? std::optional<std::int64_t>(1) : std::nullopt, numbered ? std::optional<std::int64_t>(4) : std::nullopt,
              numbered ? std::optional<std::int64_t>(1'000'000) : std::nullopt, std::nullopt,
              numbered ? std::optional<std::int64_t>(48) : std::nullopt)
    {
        model = makeModel([this] {
            return std::make_shared<AdminAnalyticsEpisodeDetailViewModel>(
                row, [this](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminContentEpisodeViewerPage> {
                    co_await loads.arrive(page);
                    // Page 1 has a viewer with a name but no person, and the following page one
                    // with a person, so both kinds of row appear in turn.
                    std::vector<AdminContentViewerItem> viewers{
                        page == 1 ? insightsViewer(32, false, std::string("Gus"), std::nullopt, std::nullopt)
                                  : insightsViewer(33, true, std::string("Hal"), std::nullopt, std::nullopt)};
                    co_return AdminContentEpisodeViewerPage(row, std::move(viewers),
                                                            AdminAnalyticsPageMetadata(page, per, 2, std::optional<std::int64_t>(2), 1));
                });
        });
        screen = std::make_unique<AdminAnalyticsEpisodeScreen>(model, ModelOwnership::shared, std::move(context),
                                                               [this](const AdminNavigationRoute& route) { routes.push_back(route); });
        show("MacAdminEpisodeInsightsPage.qml", "mac.admin.analytics.episode");
    }
    // The same rule as on the other pages, but this model keeps its paged state under another
    // member name.
    bool idle() const { return !*model->viewers.isLoading && !*model->viewers.isLoadingMore; }
};

// Covers the page with a show as context: the show's name joins the subtitle, and the action leads
// back to that show. Page 1 is not held, so the test starts from the loaded state.
TEST(AdminAnalyticsEpisodePage, OpenedFromAShowNamesItAndGoesBackToIt)
{
    EpisodePageFixture page(EpisodeInsightsShow{insightsID(2), std::string("Ridge")}, true);
    ASSERT_TRUE(page.waitForPages(1, [&] { return page.idle() && page.screen->viewers()->rowCount() == 1; }));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.title")), QStringLiteral("Pilot"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.subtitle")), QStringLiteral("Ridge \u00B7 S1 \u00B7 E4"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.episode.plainTitle")));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.summary.episode"), "value"), QStringLiteral("S1 \u00B7 E4"));
    // The count goes through the shared formatting rule, while the runtime below is plain minutes
    // with a unit.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.summary.viewers"), "value"),
              QString::fromStdString(AdminAnalyticsPageRules::count(1'000'000)));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.summary.runtime"), "value"), QStringLiteral("48 min"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.summary.lastPlayed"), "label"), QStringLiteral("Last Played"));
    // A viewer without a person is plain text, not a row to press.
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.viewer.plain.") + insightsIDText(32)));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.viewer.") + insightsIDText(32)));
    page.harness.grab(QStringLiteral("admin-analytics-episode-show"));

    page.press(QStringLiteral("mac.admin.analytics.episode.action"));
    ASSERT_EQ(page.routes.size(), 1u);
    // The id comes from the context given to the fixture, not from the episode row, whose own ids
    // are 30 and 31.
    EXPECT_EQ(page.routes[0], AdminNavigationRoute::analyticsShowDetail(insightsID(2)));

    // "Load more" is hidden (not disabled) while the next page loads, and gone after the last.
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.episode.loadMore")));
    // The hold keeps the load in progress long enough to see the button disappear; without it,
    // page 2 could arrive before the check.
    page.loads.holdNext = true;
    page.press(QStringLiteral("mac.admin.analytics.episode.loadMore"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.model->viewers.isLoadingMore; }));
    QuickTest::pumpEvents();
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.episode.loadMore")));
    page.loads.release();
    ASSERT_TRUE(page.waitForPages(2, [&] { return page.idle() && page.screen->viewers()->rowCount() == 2; }));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.episode.loadMore")));
    page.press(QStringLiteral("mac.admin.viewer.") + insightsIDText(33));
    ASSERT_EQ(page.routes.size(), 2u);
    // Viewer 33 came with page 2, so this also shows that added rows can be pressed: 500 + 33 =
    // 533. It is the second entry because the route to the show is still recorded.
    EXPECT_EQ(page.routes[1], AdminNavigationRoute::analyticsUserDetail(insightsID(533)));
}

// The opposite case: no context and no optional values in the row. The page then uses its plain
// title, falls back to "Episode" and offers no way back to a show.
TEST(AdminAnalyticsEpisodePage, WithoutAShowOrNumbersShowsTheTitleOverAnEmptyLine)
{
    EpisodePageFixture page(std::nullopt, false);
    ASSERT_TRUE(page.waitForPages(1, [&] { return page.idle() && page.screen->viewers()->rowCount() == 1; }));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.plainTitle")), QStringLiteral("Episode"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.plainContext")), QString());
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.episode.action"))) << "no poster and no button";
    // Stronger than not being shown: without numbers the item must not exist at all, whereas the
    // three below remain with a fallback value.
    EXPECT_EQ(page.item(QStringLiteral("mac.admin.analytics.episode.summary.episode")), nullptr);
    // The key is added to the failure message, since the three checks share one line of code.
    for (const char* key : {"viewers", "runtime", "lastPlayed"}) {
        EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.episode.summary.") + QLatin1String(key), "value"),
                  QStringLiteral("Not recorded"))
            << key;
    }
    page.harness.grab(QStringLiteral("admin-analytics-episode-plain"));
}

} // namespace AdminAnalyticsInsightsTitlesTests
