/*
 * Drives the requests page in a real view against a loopback server and checks what it shows, what
 * it opens and when it fetches. The fixture builds the chain from server to repository to model to
 * screen to page, and each test then steers it from outside: the body the server answers with, the
 * manual clock that makes a poll due, the network flag and the sleep signal. Fetches are counted
 * at the server as a running total, so a test waits for the first, then the second. Change the
 * body before advancing the clock, or the poll reads the old list.
 */
#include "support/quick/QuickHarness.h"

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteRequestsRepository.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/screens/PersonalPageRoutes.h"
#include "desktop/screens/RequestsScreen.h"
#include "desktop/views/UtilityScreenStyle.h"
#include "desktop/window/SleepSignals.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "support/ScopedEnvironmentVariable.h"

#include "architecture/core/ManualClock.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace RequestsPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::RequestsScreen;
using Vantrel::Desktop::SleepSignals;
using Vantrel::Desktop::ViewEnvironment;

// The host item that the page is loaded into; the fixture also uses it as the page's
// ViewEnvironment.
const QUrl requestsBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

// Builds one request whose id and movie-database id both follow from `number`: 1 gives an id
// ending in 000000000001 and a tmdbID of 101. `fields` holds further JSON members without outer
// braces and must not be empty, since a comma is written before it.
std::string requestJSON(int number, const std::string& fields)
{
    char id[64];
    std::snprintf(id, sizeof id, "0000000a-0000-0000-0000-%012d", number);
    return std::string(R"({"id":")") + id + R"(","tmdbID":)" + std::to_string(100 + number) + "," + fields + "}";
}

// The brace added here closes only "acquisition"; requestJSON closes the request. A progress of
// 0.25 is written as 0.250000. The tags in the title and the blanks around the overview are there
// for the row test, which expects the first kept and the second trimmed.
std::string downloadingRequest(double progress)
{
    return requestJSON(1, R"("mediaType":"movie","title":"Heat <b>1995</b>","status":"downloading","inLibrary":false,)"
                          R"("requesterCount":3,"overview":"  A heist.\n","acquisition":{"stage":"downloading","progress":)" +
                              std::to_string(progress) + "}");
}

/// The requests page over a requests model that reads "/api/requests/mine" from a loopback
/// server, with a manual clock for its polling and a sleep signal the test raises.
struct RequestsPageFixture {
    // Declared first, so the variable is set before the other members are built and is put back
    // only after they are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AccountTesting::LoopbackAPI api;
    // Guards `body`, which the server's handler reads and a test may replace while the fixture
    // runs.
    std::mutex lock;
    std::string body = "[]";
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    SleepSignals sleep;
    std::shared_ptr<RequestsViewModel> model;
    std::vector<MacContentRoute> opened;
    int searches = 0;
    QuickTest::QuickHarness harness;
    std::unique_ptr<RequestsScreen> screen;
    // Owned by the fixture and deleted by hand in the destructor, since it has to go before the
    // screen it reads. `environment` is the same object under another type and dies with it.
    QQuickItem* host = nullptr;
    ViewEnvironment* environment = nullptr;

    // `initial` is the JSON list served from the first fetch on. With `reachable` false the page
    // starts without network, and with `withSearch` false it gets no search action.
    explicit RequestsPageFixture(std::string initial, bool reachable = true, bool withSearch = true)
        : body(std::move(initial))
    {
        // The handler keeps `this` and answers with whatever `body` holds at the time of the
        // request, so a later setBody takes effect from the next fetch.
        api.server.onHandler("GET", "/api/requests/mine", [this](const Testing::RecordedRequest&) {
            const std::lock_guard guard(lock);
            return Testing::ScriptedReply::json(body);
        });
        auto repository = std::make_shared<RemoteRequestsRepository>(api.authenticatedClient(), AccountTesting::snakeCaseDecoder());
        // The model is made inside the scope so that it picks up the overridden use case, logger
        // and manual clock. Made outside it, the clock a test advances would not be the one its
        // polling waits on.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setRequestsUseCase(values, RequestsUseCase(repository, logger));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([] { return std::make_shared<RequestsViewModel>(std::string("en-US"), false, false, [] { return 0.0; }); });
        // An empty function, not one that does nothing, stands for "no search": the page then
        // leaves out its discover button.
        RequestsScreen::Inputs inputs{[this](const MacContentRoute& route) { opened.push_back(route); },
                                      withSearch ? std::function<void()>([this] { ++searches; }) : std::function<void()>(),
                                      &sleep};
        screen = std::make_unique<RequestsScreen>(model, ModelOwnership::owned, std::move(inputs));
        harness.view().resize(900, 1400);
        host = harness.load(requestsBrowseHost, {{QStringLiteral("pageUrl"), Desktop::requestsPageURL},
                                                 {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(900, 1400));
        environment = qobject_cast<ViewEnvironment*>(host);
        // Sequence and reachability are set before `ready`, and the page's root item is awaited
        // only after it. This lets a test that starts unreachable expect zero fetches.
        environment->setRefreshSequence(1);
        environment->setRequestsNetworkAvailable(reachable);
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item("mac.requests") != nullptr; });
        settle();
    }
    // Takes things down from the outside in: the page's items first, then the screen they read,
    // then the model. Before letting go of the model it waits up to two seconds until this fixture
    // is the last holder, so that work still under way can release its references while the server
    // and the clock exist.
    ~RequestsPageFixture()
    {
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    void setBody(std::string next)
    {
        const std::lock_guard guard(lock);
        body = std::move(next);
    }
    // Counts requests the server has received, which may be ahead of what the model has read.
    std::size_t fetches() const { return api.server.count("GET", "/api/requests/mine"); }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // A missing item gives an empty string, so comparing with a non-empty text fails for it too.
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    // The condition is never true, so the wait runs its full 40 ms and gives late work time to
    // show up before a test claims that nothing more happened.
    void settle()
    {
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(40));
    }
    // `count` is the total since the fixture began, not the number of new fetches. The model must
    // also have finished loading, because the server counts a request before its answer has been
    // read.
    bool waitForFetches(std::size_t count)
    {
        const bool reached = QuickTest::waitFor([&] { return fetches() >= count && !model->isLoading.get(); });
        settle();
        return reached;
    }
    /// An element of the row of request `number` (a movie unless `type` says otherwise).
    static QString rowName(const char* part, int number, const char* type = "movie")
    {
        // Row names carry the media type and the movie-database id: part "row" of request 1 is
        // "mac.requests.row.movie-101". Request 4 is written with tmdbID 0 in the row test, so its
        // names end in "movie-0".
        return QStringLiteral("mac.requests.%1.%2-%3").arg(QLatin1String(part), QLatin1String(type)).arg(number == 4 ? 0 : 100 + number);
    }
};

TEST(RequestsPageTest, NothingLoadsWhileTheServerIsUnreachableAndSleepStopsPolling)
{
    // The server has a request ready, so the empty state below comes from the missing network and
    // not from an empty answer.
    RequestsPageFixture page("[" + downloadingRequest(0.25) + "]", false, false);
    EXPECT_EQ(page.fetches(), 0U);
    ASSERT_TRUE(page.shows("mac.requests.emptyState"));
    EXPECT_FALSE(page.shows("mac.requests.discover")) << "no search: no button";
    page.harness.grab(QStringLiteral("requests-empty"));

    page.environment->setRequestsNetworkAvailable(true);
    ASSERT_TRUE(page.waitForFetches(1));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->isPolling(); }));

    // Asleep: the poll due in 5 s is not made.
    Q_EMIT page.sleep.prepareForSleep(true);
    page.settle();
    EXPECT_FALSE(page.screen->isAwake());
    EXPECT_FALSE(page.model->isPolling());
    // Twenty seconds would cover several 5 s polls; the count staying at 1 shows that none was
    // made.
    page.clock->advance(std::chrono::seconds(20));
    page.settle();
    EXPECT_EQ(page.fetches(), 1U);
    // Awake again, active again: the list loads at once.
    Q_EMIT page.sleep.prepareForSleep(false);
    EXPECT_TRUE(page.waitForFetches(2));
    EXPECT_TRUE(page.screen->isAwake());
}

TEST(RequestsPageTest, RowsShowStatusProgressAndOpenTheirPages)
{
    // Each row covers a different case: 1 has progress and three requesters, 2 is a show already
    // in the library with a blank overview, 3 has a single requester, and 4 is written out by hand
    // because requestJSON would give it a usable id.
    const std::string rows = "[" + downloadingRequest(0.25) + "," +
                             requestJSON(2, R"("mediaType":"show","title":"Dark","status":"available","inLibrary":true,)"
                                            R"("libraryItemID":"0000000b-0000-0000-0000-000000000002","overview":" \n ")") +
                             "," + requestJSON(3, R"("mediaType":"movie","title":"Lost","status":"failed","inLibrary":false,"requesterCount":1)") +
                             "," + R"({"id":"0000000a-0000-0000-0000-000000000004","tmdbID":0,"mediaType":"movie","title":"Nameless","status":"pending","inLibrary":false})" +
                             "]";
    RequestsPageFixture page(rows);
    ASSERT_TRUE(page.waitForFetches(1));
    ASSERT_EQ(page.model->requests.get().size(), 4U) << page.model->errorMessage.get().value_or("");
    ASSERT_TRUE(page.shows(RequestsPageFixture::rowName("row", 1))) << RequestsPageFixture::rowName("row", 1).toStdString() << " " << page.model->requests.get()[0].id();
    EXPECT_FALSE(page.shows("mac.requests.emptyState"));

    EXPECT_EQ(page.text(RequestsPageFixture::rowName("title", 1)), "Heat <b>1995</b>");
    EXPECT_EQ(page.text(RequestsPageFixture::rowName("requesters", 1)), "Requested by 3 users");
    // With one requester the line is left out.
    EXPECT_FALSE(page.shows(RequestsPageFixture::rowName("requesters", 3)));
    EXPECT_TRUE(page.shows(RequestsPageFixture::rowName("progress", 1)));
    EXPECT_DOUBLE_EQ(page.item(RequestsPageFixture::rowName("progress", 1))->property("value").toDouble(), 0.25);
    EXPECT_FALSE(page.shows(RequestsPageFixture::rowName("progress", 2, "show")));
    EXPECT_FALSE(page.shows(RequestsPageFixture::rowName("stage", 2, "show")));
    EXPECT_EQ(page.text(RequestsPageFixture::rowName("overview", 1)), "A heist.");
    // An overview of blanks only counts as none.
    EXPECT_FALSE(page.shows(RequestsPageFixture::rowName("overview", 2, "show")));
    const auto badge = [&](int number) {
        return page.item(RequestsPageFixture::rowName("status", number, number == 2 ? "show" : "movie"))
            ->property("color")
            .value<QColor>();
    };
    // The four rows hold four different statuses, so each colour is tied to one: downloading,
    // available, failed and pending.
    EXPECT_EQ(badge(1), Desktop::UtilityScreenStyle::systemColor(QStringLiteral("blue")));
    EXPECT_EQ(badge(2), Desktop::UtilityScreenStyle::systemColor(QStringLiteral("green")));
    EXPECT_EQ(badge(3), Desktop::UtilityScreenStyle::systemColor(QStringLiteral("red")));
    EXPECT_EQ(badge(4), Desktop::UtilityScreenStyle::systemColor(QStringLiteral("orange")));
    // A request without a library item and without a usable movie-database id opens nothing.
    EXPECT_FALSE(page.item(RequestsPageFixture::rowName("title", 4))->isEnabled());
    EXPECT_FALSE(page.item(RequestsPageFixture::rowName("details", 4))->isEnabled());
    page.harness.grab(QStringLiteral("requests-rows"));

    // Poster, title and details each get a click, on different rows. Row 2 opens its library item
    // because it has one; rows 1 and 3 fall back to their movie-database ids, 101 and 103. The
    // click on row 4 must add nothing, so three routes are expected from four clicks.
    page.harness.click(page.item(RequestsPageFixture::rowName("poster", 1)));
    page.harness.click(page.item(RequestsPageFixture::rowName("title", 2, "show")));
    page.harness.click(page.item(RequestsPageFixture::rowName("details", 3)));
    page.harness.click(page.item(RequestsPageFixture::rowName("details", 4)));
    const auto library = *AccountCoding::parseUUID("0000000b-0000-0000-0000-000000000002");
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::tmdbMovie(101), MacContentRoute::show(library),
                                                         MacContentRoute::tmdbMovie(103)}));
}

TEST(RequestsPageTest, APollThatMovesOneRequestChangesOnlyThatRow)
{
    // The settled request comes first, so the one that moves is row 1 of the model, counted from
    // 0.
    const auto rows = [](double progress) {
        return "[" + requestJSON(5, R"("mediaType":"movie","title":"Settled","status":"available","inLibrary":true)") + "," +
               downloadingRequest(progress) + "]";
    };
    RequestsPageFixture page(rows(0.25));
    ASSERT_TRUE(page.waitForFetches(1));
    QAbstractItemModel* list = page.screen->requests();
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Warning);
    QQuickItem* row = page.item(RequestsPageFixture::rowName("row", 1));
    ASSERT_NE(row, nullptr);
    // The spies start after the first load, so they count only what the poll causes.
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);

    page.setBody(rows(0.5));
    page.clock->advance(std::chrono::seconds(5));
    ASSERT_TRUE(page.waitForFetches(2));
    ASSERT_TRUE(QuickTest::waitFor([&] { return changed.count() > 0; }));
    page.settle();
    // A single report whose first and last row are both 1 shows that the unchanged row 0 was not
    // announced.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1);
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
    // The same pointer as before means the row was updated in place; a rebuilt list would have
    // made a new item.
    EXPECT_EQ(page.item(RequestsPageFixture::rowName("row", 1)), row) << "the row's item stays";
    EXPECT_DOUBLE_EQ(page.item(RequestsPageFixture::rowName("progress", 1))->property("value").toDouble(), 0.5);
}

TEST(RequestsPageTest, TheEmptyStateOffersSearchAndGermanLayout)
{
    // Set before either fixture is built and kept until both are gone, so both pages are laid out
    // under it.
    Testing::ScopedEnvironmentVariable language("LANGUAGE", std::string("de_DE"));
    {
        // The inner block ends the first page, with its server and view, before the second is
        // built.
        RequestsPageFixture page("[]");
        ASSERT_TRUE(page.waitForFetches(1));
        ASSERT_TRUE(page.shows("mac.requests.discover"));
        page.harness.click(page.item("mac.requests.discover"));
        EXPECT_EQ(page.searches, 1);
        page.harness.grab(QStringLiteral("requests-empty-de_DE"));
    }
    RequestsPageFixture page("[" + downloadingRequest(0.425) + "]");
    ASSERT_TRUE(page.waitForFetches(1));
    page.harness.grab(QStringLiteral("requests-rows-de_DE"));
}

} // namespace RequestsPageTests
