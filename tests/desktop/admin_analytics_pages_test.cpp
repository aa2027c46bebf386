// The analytics pages offscreen: the metric grid's tiles and the usage overview over its
// screen model, which reads the overview from a loopback server.

#include "support/quick/QuickHarness.h"
#include "desktop/DrawnContrast.h"

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/admin/analytics/AdminAnalyticsOverviewScreen.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/views/UtilityScreenStyle.h"
#include "network/coding/JSONCoder.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace AdminAnalyticsPagesTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminAnalyticsOverviewScreen;
using Vantrel::Desktop::ModelOwnership;

// The grid is tested by itself with metrics handed to it; the overview page is tested through
// OverviewPageFixture, which joins a loopback server, the repository, the view model, the screen
// and the page. A test changes the reply under the fixture's lock, starts a load through the
// screen or its button, and waits with waitForIdle for the total number of fetches it expects.
// Only then does it look at items, sizes or pixels, since replies come from another thread and
// reach the page while events are pumped.
const QUrl analyticsMetricGridURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminMetricGrid.qml"));
const QUrl analyticsBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
const QUrl analyticsOverviewURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminOverviewPage.qml"));

QVariantMap analyticsMetric(const char* key, const char* title, const char* value)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("title"), title}, {QStringLiteral("value"), value}};
}

TEST(AdminAnalyticsMetricGrid, TilesAreKeyedByPositionAndShowTheirTextsPlainly)
{
    // Declared before the harness, so the variable is set before any page is created and stays set
    // until the harness is gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    QuickTest::QuickHarness harness;
    harness.view().resize(640, 300);
    // Two buckets with the same key both show; a title with markup keeps its brackets.
    const QVariantList metrics{analyticsMetric("playback", "Playback", "3"), analyticsMetric("playback", "<i>x</i>", "2")};
    QQuickItem* grid = harness.load(analyticsMetricGridURL, {{QStringLiteral("metrics"), metrics},
                                                             {QStringLiteral("width"), 640}});
    ASSERT_NE(grid, nullptr);
    QuickTest::pumpEvents();
    std::vector<QQuickItem*> tiles;
    // Collects every tile with this name, where a lookup by name would give only one of the two.
    // Parents come before children and siblings in order, so tiles[0] is the first metric. It is a
    // std::function because it calls itself.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("mac.admin.metric.playback")) {
            tiles.push_back(item);
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(grid);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->property("tileValue").toString(), QStringLiteral("3"));
    EXPECT_EQ(tiles[1]->property("tileValue").toString(), QStringLiteral("2"));
    EXPECT_EQ(tiles[1]->property("tileTitle").toString(), QStringLiteral("<i>x</i>"));
    // 640 wide: four columns of 150 and more, side by side.
    EXPECT_EQ(grid->property("columns").toInt(), 4);
    EXPECT_GT(tiles[1]->x(), tiles[0]->x());
    harness.grab(QStringLiteral("admin-analytics-metric-grid"));

    grid->setProperty("metrics", QVariantList{});
    QuickTest::pumpEvents();
    EXPECT_FALSE(grid->isVisible()) << "an empty list takes no space";
}

// The closing brace is added last so that the optional time can follow the counters. Without it
// the page has no last activity to show. The value 1234567 appears once, and a later test finds
// and replaces it by its text.
std::string analyticsOverviewBody(bool withActivity)
{
    std::string body = R"({"totalUsers":1234567,"activeUsers24h":12,"activeUsers7d":345,"totalMovieProgress":0,)"
                       R"("totalShowProgress":7,"totalErrors":0,"totalMoviesWithProgress":4,"totalEpisodesWithProgress":0)";
    if (withActivity) {
        body += R"(,"lastActivityAt":"2024-01-05T15:04:00Z")";
    }
    return body + "}";
}

/// The overview page over its model, which reads "/api/admin/analytics/overview" from a loopback
/// server whose replies the test can hold back.
struct OverviewPageFixture {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AccountTesting::LoopbackAPI api;
    // Guards held, status and body, which the server's handler reads on its own thread. A test
    // that changes one of them after construction has to take this lock.
    std::mutex lock;
    std::condition_variable released;
    bool held = false;
    int status = 200;
    std::string body;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<AdminAnalyticsOverviewViewModel> model;
    std::vector<AdminNavigationRoute> routes;
    QuickTest::QuickHarness harness;
    // Declared after the model it is built on. The destructor still resets it by hand, because it
    // has to go between the page and the model.
    std::unique_ptr<AdminAnalyticsOverviewScreen> screen;
    QQuickItem* host = nullptr;

    static constexpr const char* path = "/api/admin/analytics/overview";

    explicit OverviewPageFixture(bool holdFirst = false, bool withActivity = false)
        : held(holdFirst), body(analyticsOverviewBody(withActivity))
    {
        // Runs away from the test's thread, which has to keep pumping events while a reply is
        // held. It captures the fixture itself, so the fixture must outlive the requests.
        api.server.onHandler("GET", path, [this](const Testing::RecordedRequest&) {
            std::unique_lock guard(lock);
            // Waiting gives up the lock, so a test can change the reply meanwhile. After ten
            // seconds the reply goes out even if it is still held, so a forgotten release cannot
            // block the server for good.
            released.wait_for(guard, std::chrono::seconds(10), [&] { return !held; });
            // Status and body are read after the wait, still under the lock. A held request is
            // therefore answered with what is set at its release, not with what was set when it
            // arrived.
            return status == 200 ? Testing::ScriptedReply::json(body)
                                 : Testing::ScriptedReply::json(R"({"error":true,"reason":"Overview <b>down</b>"})", status);
        });
        auto repository = std::make_shared<RemoteAdminRepository>(
            api.authenticatedClient(),
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
            AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
        // The first function fills in the logger and the admin use case, and the model is created
        // in the second, so that it takes these and not the defaults.
        model = Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                setAdminUseCase(values, AdminUseCase(repository, logger));
            },
            [] { return std::make_shared<AdminAnalyticsOverviewViewModel>(environmentLookup({})); });
        // The fixture keeps its own share of the model for its checks and its teardown. Pressed
        // links only add their route to the list, so nothing navigates and the page stays in
        // place.
        screen = std::make_unique<AdminAnalyticsOverviewScreen>(
            model, ModelOwnership::shared, [this](const AdminNavigationRoute& route) { routes.push_back(route); });
        harness.view().resize(1000, 1200);
        host = harness.load(analyticsBrowseHost, {{QStringLiteral("pageUrl"), analyticsOverviewURL},
                                                  {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(1000, 1200));
        // Turned on only after the host has its screen and its full size.
        host->setProperty("ready", true);
        // The result is not checked here, since a constructor cannot use the fatal assertions; a
        // page that never appears fails in the test's own checks.
        QuickTest::waitFor([&] { return item("mac.admin.analytics.overview") != nullptr; });
        QuickTest::pumpEvents();
    }
    ~OverviewPageFixture()
    {
        // Comes first, because a handler still holding its reply would keep a request, and with it
        // the teardown, waiting.
        release();
        // The page goes before the screen, since its items read from the screen. The pointer is
        // owned here and deleted by hand.
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // A load still in flight may share the model. This waits up to two seconds until the
        // fixture's share is the only one left, and then goes on either way.
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    void release()
    {
        {
            // The lock is let go before the notification, so the woken handler can take it at
            // once. Nothing sets held again, so later replies are not held back.
            const std::lock_guard guard(lock);
            held = false;
        }
        released.notify_all();
    }
    // A running total since the fixture was built, raised when a request arrives and not when it
    // is answered: a held first request already counts as 1.
    std::size_t fetches() const { return api.server.count("GET", path); }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString value(const QString& name) const
    {
        QObject* found = harness.find(name);
        // A missing item gives an empty string, so a check on the value fails without a crash.
        return found ? found->property("value").toString() : QString();
    }
    bool waitForIdle(std::size_t count)
    {
        // Both conditions are needed. Just after refresh() the model may still be idle from the
        // last load, which the count rules out; and the count rises while the reply is on its way,
        // which isLoading rules out. After one load, waitForIdle(2) therefore cannot pass on the
        // old state.
        const bool reached = QuickTest::waitFor([&] { return fetches() >= count && !*model->isLoading; });
        QuickTest::pumpEvents();
        return reached;
    }
};

TEST(AdminAnalyticsOverviewPage, LoadsWhenShownKeepsRefreshEnabledAndShowsGroupedCounters)
{
    // The first reply is held back, so the loading state stays long enough to be examined.
    OverviewPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.fetches() == 1 && page.shows("mac.admin.status.loading"); }));
    QQuickItem* refresh = page.item("mac.admin.analytics.overview.refresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->isEnabled()) << "Refresh stays enabled while loading";
    EXPECT_FALSE(page.shows("mac.admin.analytics.overview.cards"));
    page.harness.grab(QStringLiteral("admin-analytics-overview-loading"));
    page.release();
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_TRUE(page.shows("mac.admin.analytics.overview.people"));
    EXPECT_TRUE(page.shows("mac.admin.analytics.overview.activity"));
    EXPECT_TRUE(page.shows("mac.admin.analytics.overview.issues"));
    EXPECT_FALSE(page.shows("mac.admin.analytics.overview.lastActivity")) << "no Last activity without a time";
    const QVariantList cards = page.screen->cards();
    ASSERT_EQ(cards.size(), 3);
    const QVariantList people = cards[0].toMap()[QStringLiteral("rows")].toList();
    // Grouped in the process's locale (the rules' test covers English and German).
    EXPECT_EQ(people[0].toMap()[QStringLiteral("value")].toString(),
              QString::fromStdString(AdminAnalyticsPageRules::count(1234567)));
    // A counter of zero is shown as "0" and not left out.
    EXPECT_EQ(cards[1].toMap()[QStringLiteral("rows")].toList()[0].toMap()[QStringLiteral("value")].toString(),
              QStringLiteral("0"));
    for (const QVariant& card : cards) {
        const QVariantList charts = card.toMap()[QStringLiteral("charts")].toList();
        for (const QVariant& chart : charts) {
            // A chart with a single bar would have nothing to compare. The loop also passes for a
            // card without charts, so the check after it requires exactly one on the first card.
            EXPECT_GE(chart.toList().size(), 2) << "each chart compares its counters";
        }
    }
    EXPECT_EQ(cards[0].toMap()[QStringLiteral("charts")].toList().size(), 1);
    page.harness.grab(QStringLiteral("admin-analytics-overview-full"));

    // Each press of Refresh asks again; a second load does not.
    page.harness.click(refresh);
    ASSERT_TRUE(page.waitForIdle(2));
    page.harness.click(refresh);
    ASSERT_TRUE(page.waitForIdle(3));
    page.screen->load();
    QuickTest::pumpEvents();
    // The first load and the two presses make 3. load() on a page that already has its overview
    // adds none, unlike refresh().
    EXPECT_EQ(page.fetches(), 3u);
}

TEST(AdminAnalyticsOverviewPage, CardLinksPushTheirRoutesAndTheLastActivityShowsWithTheLabelsInTheSecondaryStyle)
{
    OverviewPageFixture page(false, true);
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_TRUE(page.shows("mac.admin.analytics.overview.lastActivity"));
    // Only the year is looked for, because the rest depends on the locale and the time zone. The
    // fifth of January is far enough from the turn of the year for 2024 to hold in every zone.
    EXPECT_NE(page.value("mac.admin.analytics.overview.lastActivity").indexOf(QStringLiteral("2024")), -1);
    // The rows' labels in the secondary style, on the white card ("Total users") and on the
    // page's grey ("Last activity"), read from the window's pixels.
    QuickTest::pumpEvents();
    // Both labels are measured in this one frame, taken before any link is pressed or focused.
    const QImage frame = page.harness.view().grabWindow();
    page.harness.grab(QStringLiteral("admin-analytics-overview-secondary"));
    // The labels of all rows share one name, so the search starts inside the card or row that is
    // meant.
    QQuickItem* totalUsers = QuickTest::findInside(page.item("mac.admin.analytics.overview.people"),
                                                   QStringLiteral("mac.admin.labeledRow.label"));
    QQuickItem* lastActivity = QuickTest::findInside(page.item("mac.admin.analytics.overview.lastActivity"),
                                                     QStringLiteral("mac.admin.labeledRow.label"));
    ASSERT_TRUE(totalUsers && lastActivity);
    EXPECT_EQ(totalUsers->property("text").toString(), QStringLiteral("Total users"));
    const DrawnContrast::Drawn onCard = DrawnContrast::drawn(frame, totalUsers);
    const DrawnContrast::Drawn onPage = DrawnContrast::drawn(frame, lastActivity);
    DrawnContrast::report("usage overview, Total users", onCard);
    DrawnContrast::report("usage overview, Last activity", onPage);
    // The backgrounds are checked first, so that each contrast is known to be measured on the
    // intended surface. 4.5 to 1 is the WCAG AA minimum for text of normal size.
    EXPECT_EQ(onCard.background.rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(onPage.background.rgb(), Desktop::UtilityScreenStyle::pageGrey().rgb());
    EXPECT_GE(onCard.contrast, 4.5) << onCard.describe();
    EXPECT_GE(onPage.contrast, 4.5) << onPage.describe();
    for (const char* card : {"people", "activity", "issues"}) {
        QQuickItem* link = page.item(QStringLiteral("mac.admin.analytics.overview.%1.link").arg(QLatin1String(card)));
        ASSERT_NE(link, nullptr) << card;
        page.harness.click(link);
        QuickTest::pumpEvents();
    }
    // Comparing the whole list checks the order of the links and also that each press pushed
    // exactly one route.
    EXPECT_EQ(page.routes, (std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsUsers(),
                                                              AdminNavigationRoute::analyticsContent(),
                                                              AdminNavigationRoute::analyticsErrors()}));

    // The keyboard: Tab goes from one card's link to the next, which shows its focus edge and
    // is pressed with Space; each link is named for assistive tools by its text.
    page.routes.clear();
    QQuickItem* people = page.item(QStringLiteral("mac.admin.analytics.overview.people.link"));
    QQuickItem* activity = page.item(QStringLiteral("mac.admin.analytics.overview.activity.link"));
    // The reason matters: a Qt Quick control shows visual focus only when focus came by the
    // keyboard, not by a click or a plain call.
    people->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(activity->hasActiveFocus());
    EXPECT_TRUE(activity->property("visualFocus").toBool());
    page.harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(page.routes, std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsContent()});
    // Accessible.name is an attached property, which QObject::property() does not reach.
    // QQmlProperty finds it with the help of the item's QML context.
    EXPECT_EQ(QQmlProperty(activity, QStringLiteral("Accessible.name"), qmlContext(activity)).read().toString(),
              activity->property("text").toString());
}

/// A reload that brings the same overview leaves the cards as they are (their rows and bars
/// are the items already drawn); one that brings a new count shows it.
TEST(AdminAnalyticsOverviewPage, AReloadOfTheSameOverviewKeepsTheCardsAndANewCountShows)
{
    OverviewPageFixture page(false, true);
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_TRUE(page.shows("mac.admin.analytics.overview.people"));
    // Gathers nine items in a fixed order, so two calls can be compared by index. QPointer turns
    // null when its item is destroyed, so a rebuilt item is noticed even if it lands at the old
    // address.
    const auto drawn = [&] {
        std::vector<QPointer<QQuickItem>> items;
        for (const char* card : {"people", "activity", "issues"}) {
            QQuickItem* cardItem = page.item(QStringLiteral("mac.admin.analytics.overview.%1").arg(QLatin1String(card)));
            items.emplace_back(cardItem);
            items.emplace_back(QuickTest::findInside(cardItem, QStringLiteral("mac.admin.labeledRow.value")));
            // The issues card is not asked for a chart row; a null entry in the list would fail
            // the check below.
            if (std::string_view(card) != "issues") {
                items.emplace_back(QuickTest::findInside(cardItem, QStringLiteral("mac.admin.chart.row.0")));
            }
        }
        items.emplace_back(page.item(QStringLiteral("mac.admin.analytics.overview.lastActivity")));
        return items;
    };
    const std::vector<QPointer<QQuickItem>> before = drawn();
    for (const QPointer<QQuickItem>& item : before) {
        // Without this, an item missing both before and after would count as unchanged.
        ASSERT_FALSE(item.isNull());
    }

    page.screen->refresh();
    ASSERT_TRUE(page.waitForIdle(2));
    const std::vector<QPointer<QQuickItem>> after = drawn();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FALSE(before[i].isNull()) << "item " << i << " was rebuilt";
        EXPECT_EQ(before[i].data(), after[i].data()) << "item " << i;
    }

    {
        const std::lock_guard guard(page.lock);
        // The text must still be in the body for find() to succeed. Seven digits replace seven, so
        // the rest of the JSON stays as it was.
        page.body.replace(page.body.find("1234567"), 7, "7654321");
    }
    page.screen->refresh();
    ASSERT_TRUE(page.waitForIdle(3));
    const QString grouped = QString::fromStdString(AdminAnalyticsPageRules::count(7654321));
    EXPECT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* people = page.item(QStringLiteral("mac.admin.analytics.overview.people"));
        QQuickItem* total = people ? QuickTest::findInside(people, QStringLiteral("mac.admin.labeledRow.value")) : nullptr;
        // The first value in the people card is the total of users. It is searched for again on
        // each poll, so the check holds whether the item was updated or replaced.
        return total && total->property("text").toString() == grouped;
    }));
}

/// The cards stand in as many equal columns as fit the page's column, 16 apart, their edges on
/// whole pixels; each is as tall as the tallest card of its row, and rows are 16 apart.
TEST(AdminAnalyticsOverviewPage, CardsFillEqualColumnsAndEachRowIsAsTallAsItsTallestCard)
{
    OverviewPageFixture page(false, true);
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_TRUE(page.shows("mac.admin.analytics.overview.people"));
    struct Case {
        int width;
        int columns;
    };
    // The first width comes again at the end, to show that the cards also spread out again after
    // having been narrow.
    for (const Case& c : {Case{1000, 3}, Case{680, 2}, Case{420, 1}, Case{1000, 3}}) {
        SCOPED_TRACE(c.width);
        page.harness.view().resize(c.width, 1200);
        page.host->setSize(QSizeF(c.width, 1200));
        // The page keeps 48 in all for its sides: a width of 1000 leaves 952 for the cards, 680
        // leaves 632 and 420 leaves 372.
        const double column = c.width - 48;
        QQuickItem* grid = page.item(QStringLiteral("mac.admin.analytics.overview.cards"));
        ASSERT_NE(grid, nullptr);
        std::vector<QQuickItem*> cards;
        for (const char* key : {"people", "activity", "issues"}) {
            cards.push_back(page.item(QStringLiteral("mac.admin.analytics.overview.%1").arg(QLatin1String(key))));
            ASSERT_NE(cards.back(), nullptr) << key;
        }
        // May be a fraction: three columns in 952 give (952 − 32) / 3 = 306.67, while two in 632
        // give exactly 308.
        const double width = (column - 16 * (c.columns - 1)) / c.columns;
        ASSERT_TRUE(QuickTest::waitFor([&] {
            // Resizing reaches the cards only after some events, so the grid and its first card
            // are awaited before anything is measured exactly.
            return std::abs(grid->width() - column) < 0.5 && std::abs(cards[0]->width() - std::round(width)) < 0.5;
        })) << grid->width() << " " << cards[0]->width();
        QuickTest::pumpEvents();
        const auto place = [&](std::size_t i) { return QPointF(cards[i]->x(), cards[i]->y()); };
        double top = 0;
        for (std::size_t row = 0; row * c.columns < cards.size(); ++row) {
            double tallest = 0;
            // The last row may be short: with two columns the second row would run to index 4, and
            // min() stops it at the third card.
            for (std::size_t i = row * c.columns; i < std::min(cards.size(), (row + 1) * c.columns); ++i) {
                // Uses the height a card would like to have. The actual height is already
                // stretched to the row, so it would prove nothing.
                tallest = std::max(tallest, cards[i]->implicitHeight());
            }
            for (std::size_t i = row * c.columns; i < std::min(cards.size(), (row + 1) * c.columns); ++i) {
                const double start = static_cast<double>(i % c.columns) * (width + 16);
                EXPECT_EQ(place(i), QPointF(std::round(start), std::round(top))) << "card " << i;
                // Edges are rounded, not widths, so neighbours can differ by a pixel. At 1000 the
                // cards start at 0, 322.67 and 645.33, drawn at 0, 323 and 645, and their widths
                // come to 307, 306 and 307. The gaps stay 16 and the last card ends at 952.
                EXPECT_EQ(cards[i]->width(), std::round(start + width) - std::round(start)) << "card " << i;
                EXPECT_EQ(cards[i]->height(), std::round(top + tallest) - std::round(top)) << "card " << i;
            }
            // Kept unrounded, so that rounding errors do not add up from row to row.
            top += tallest + 16;
        }
        // The loop adds a gap after the last row too, which is taken off here because the grid
        // ends with its last card.
        EXPECT_NEAR(grid->height(), std::round(top - 16), 0.5);
    }
}

TEST(AdminAnalyticsOverviewPage, AFailureShowsTheErrorAndRetryAsksAgain)
{
    // The first request is held so that the status can be changed before it is answered; the
    // handler reads it only after the release.
    OverviewPageFixture page(true);
    {
        const std::lock_guard guard(page.lock);
        page.status = 500;
    }
    page.release();
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.screen->errorMessage().isEmpty(); }));
    // With no earlier overview to fall back on, a failed first load leaves the cards hidden.
    EXPECT_FALSE(page.shows("mac.admin.analytics.overview.cards"));
    page.harness.grab(QStringLiteral("admin-analytics-overview-failed"));
    {
        const std::lock_guard guard(page.lock);
        // Changed before refresh(), so the second request is answered with the body. Its success
        // has to clear the message and bring up the cards.
        page.status = 200;
    }
    page.screen->refresh();
    ASSERT_TRUE(page.waitForIdle(2));
    EXPECT_TRUE(page.screen->errorMessage().isEmpty());
    EXPECT_TRUE(page.shows("mac.admin.analytics.overview.people"));
}

} // namespace AdminAnalyticsPagesTests
