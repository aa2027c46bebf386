// The page scaffold, the adaptive grid and the status view, offscreen in a view environment:
// viewport and gutters, scroll memory per identifier and route, snapshot mode, lazy rows with
// paging, keyboard reach, and the status block's states.

#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/IdListModel.h"
#include "shell/window/MacScrollPositionStore.h"
#include "support/quick/QuickHarness.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtCore/QTimer>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>

namespace Vantrel::Desktop {
namespace {

const QUrl pageHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/PageHost.qml"));

struct Tile {
    std::string id;
    std::string name;
    friend bool operator==(const Tile&, const Tile&) = default;
};

std::vector<Tile> tiles(int from, int to)
{
    std::vector<Tile> rows;
    for (int index = from; index < to; ++index) {
        rows.push_back({std::to_string(index), "Tile " + std::to_string(index)});
    }
    return rows;
}

/// Restores an environment variable when the test ends.
struct ScopedVariable {
    ScopedVariable(const char* name, const char* value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had) {
            qputenv(name, old);
        } else {
            qunsetenv(name);
        }
    }
    const char* name;
    QByteArray old;
    bool had;
};

struct PageComponents : ::testing::Test {
    PageComponents()
    {
        model.setNextPageRequest([this] {
            ++pageRequests;
            if (pageRequests > 3) {
                return;
            }
            model.setPaging(true, true);
            // The next page arrives later, as a screen model's would.
            QTimer::singleShot(0, &model, [this] {
                std::vector<Tile> rows = model.rows();
                const std::vector<Tile> more = tiles(static_cast<int>(rows.size()), static_cast<int>(rows.size()) + 60);
                rows.insert(rows.end(), more.begin(), more.end());
                model.setRows(rows);
                model.setPaging(pageRequests < 3, false);
            });
        });
    }
    QQuickItem* load(int rows, QVariantMap properties = {})
    {
        model.setRows(tiles(0, rows));
        properties.insert(QStringLiteral("gridModel"), QVariant::fromValue(static_cast<QObject*>(&model)));
        QQuickItem* root = harness.load(pageHost, properties);
        environment = qobject_cast<ViewEnvironment*>(root);
        return root;
    }
    QQuickItem* page() const { return harness.findItem(QStringLiteral("mac.movies")); }
    QQuickItem* flickable() const { return qvariant_cast<QQuickItem*>(page()->property("flickable")); }
    int builtTiles() const
    {
        // The grid's view holds rows of tiles; the rows it keeps for reuse wait outside its
        // visible part, undrawn.
        QQuickItem* view = harness.findItem(QStringLiteral("macAdaptiveGrid.view"));
        const double top = view->property("contentY").toDouble();
        int built = 0;
        for (QQuickItem* row : qvariant_cast<QQuickItem*>(view->property("contentItem"))->childItems()) {
            if (row->y() + row->height() <= top || row->y() >= top + view->height()) {
                continue;
            }
            for (QQuickItem* item : row->childItems()) {
                built += item->objectName().startsWith(QStringLiteral("tile.")) && item->isVisible() ? 1 : 0;
            }
        }
        return built;
    }
    /// A tile built and inside the window on the page (reused tiles wait outside it).
    bool shownTile(const char* name)
    {
        QQuickItem* tile = harness.findItem(QString::fromLatin1(name));
        if (!tile || !tile->isVisible()) {
            return false;
        }
        const QRectF bounds = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        return bounds.bottom() > 0 && bounds.top() < harness.view().height();
    }
    void rebuildPage(QQuickItem* root)
    {
        root->setProperty("pageBuilt", false);
        QuickTest::pumpEvents();
        root->setProperty("pageBuilt", true);
        QuickTest::pumpEvents();
    }

    IdListModel<Tile> model{{{"name", [](const Tile& tile) { return QVariant(QString::fromStdString(tile.name)); }}}};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    int pageRequests = 0;
    QuickTest::QuickHarness harness;
    ViewEnvironment* environment = nullptr;
};

TEST_F(PageComponents, PublishViewportAndGutterForEachWidth)
{
    ASSERT_NE(load(12), nullptr);
    struct Case {
        int width;
        double gutter;
        int columns; // tiles of at least 100, 10 apart, in the viewport
    };
    for (const Case& c : {Case{700, 20, 6}, Case{760, 28, 6}, Case{1100, 36, 9}, Case{45, 20, 1}}) {
        harness.view().resize(c.width, 500);
        QuickTest::pumpEvents();
        const double viewport = std::max(0.0, c.width - 2 * c.gutter);
        EXPECT_EQ(page()->property("gutter").toDouble(), c.gutter) << c.width;
        QQuickItem* grid = harness.findItem(QStringLiteral("host.grid"));
        EXPECT_EQ(grid->property("viewport").toSizeF(), QSizeF(viewport, 500)) << c.width;
        EXPECT_EQ(grid->width(), viewport) << c.width;
        EXPECT_EQ(grid->property("columns").toInt(), c.columns) << c.width;
        EXPECT_LE(grid->property("itemWidth").toDouble(), 140) << c.width;
    }
    // Narrower than both gutters: the viewport is 0 wide, never negative.
    harness.view().resize(30, 500);
    QuickTest::pumpEvents();
    EXPECT_EQ(page()->property("viewport").toSizeF(), QSizeF(0, 500));
    harness.view().resize(760, 500);
    QuickTest::pumpEvents();
    harness.grab(QStringLiteral("mac-page-grid"));

    // Balanced rows and fixed widths follow the viewport: 12 items with room for 6 stay 6;
    // 5 items with room for 6 make one row of 5; a fixed width of 900 is cut to the viewport.
    QQuickItem* root = harness.view().rootObject();
    QQuickItem* grid = harness.findItem(QStringLiteral("host.grid"));
    root->setProperty("balanced", 5);
    EXPECT_EQ(grid->property("columns").toInt(), 5);
    root->setProperty("balanced", 9);
    EXPECT_EQ(grid->property("columns").toInt(), 5); // rows of 5 and 4
    root->setProperty("fixedWidth", 900);
    EXPECT_EQ(grid->property("itemWidth").toDouble(), 704);
}

TEST_F(PageComponents, PageOffsetIsRememberedPerIdentifierAndRoute)
{
    QQuickItem* root = load(300);
    ASSERT_NE(root, nullptr);
    auto store = std::make_shared<MacScrollPositionStore>();
    environment->setScrollPositions(store);

    // A page that never scrolled saves 0 when it stops being shown.
    root->setProperty("pageShown", false);
    QuickTest::pumpEvents();
    EXPECT_EQ(store->count(), 1u);
    EXPECT_EQ(store->offset("mac.movies", std::nullopt), 0);

    root->setProperty("pageShown", true);
    QuickTest::pumpEvents();
    flickable()->setProperty("contentY", 600);
    root->setProperty("pageShown", false);
    QuickTest::pumpEvents();
    EXPECT_EQ(store->offset("mac.movies", std::nullopt), 600);

    // Shown again, also as a page built anew, it goes back to 600.
    root->setProperty("pageShown", true);
    QuickTest::pumpEvents();
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 600);
    rebuildPage(root);
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 600);
    harness.grab(QStringLiteral("mac-page-restored"));

    // The same page under a route of its own starts at the top, and keeps its own offset.
    environment->setScrollPositionRoute(MacContentRoute::requests());
    rebuildPage(root);
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 0);
    flickable()->setProperty("contentY", 250);
    rebuildPage(root);
    EXPECT_EQ(store->offset("mac.movies", MacContentRoute::requests()), 250);
    EXPECT_EQ(store->offset("mac.movies", std::nullopt), 600);

    // Without a scroll memory the page starts at the top and remembers nothing.
    environment->setScrollPositions(nullptr);
    rebuildPage(root);
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 0);
}

TEST_F(PageComponents, SnapshotModeBuildsEverythingRemembersNothingAndMarksTheBottom)
{
    {
        ScopedVariable snapshot("ARCHITECTURE_SNAPSHOT_TESTING", "true");
        ASSERT_NE(load(120), nullptr);
        EXPECT_EQ(harness.find(QStringLiteral("mac.movies.bottom")), nullptr);
        EXPECT_LT(builtTiles(), 120);
    }
    ScopedVariable snapshot("ARCHITECTURE_SNAPSHOT_TESTING", "1");
    QQuickItem* root = harness.view().rootObject();
    auto store = std::make_shared<MacScrollPositionStore>();
    store->save(500, "mac.movies", std::nullopt);
    environment->setScrollPositions(store);
    rebuildPage(root);
    QQuickItem* marker = harness.findItem(QStringLiteral("mac.movies.bottom"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->height(), 1);
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 0);
    EXPECT_TRUE(QuickTest::waitFor([&] { return builtTiles() == 120; })) << builtTiles();
    // The marker is the last thing on the page.
    const QPointF markerBottom = marker->mapToItem(qvariant_cast<QQuickItem*>(flickable()->property("contentItem")), QPointF(0, 1));
    EXPECT_EQ(markerBottom.y(), flickable()->property("contentHeight").toDouble() - page()->property("gutter").toDouble());
    flickable()->setProperty("contentY", 300);
    root->setProperty("pageShown", false);
    QuickTest::pumpEvents();
    EXPECT_EQ(store->offset("mac.movies", std::nullopt), 500);

    // A centred page is one point shorter, to make room for the marker.
    root->setProperty("pageShown", true);
    root->setProperty("centers", true);
    model.setRows({});
    EXPECT_TRUE(QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("host.grid"))->property("count").toInt() == 0; }));
    // The centred column is 640 - 2 × 20 - 1 high, the marker 1, the gutters 2 × 20.
    EXPECT_TRUE(QuickTest::waitFor([&] { return flickable()->property("contentHeight").toDouble() == 640; }))
        << flickable()->property("contentHeight").toDouble();
    harness.grab(QStringLiteral("mac-page-centred-snapshot"));

    // The centred page also centres its items across the column; uncentred they start at the
    // leading edge again.
    QQuickItem* badge = harness.findItem(QStringLiteral("host.badge"));
    const double columnWidth = page()->property("viewport").toSizeF().width();
    EXPECT_TRUE(QuickTest::waitFor([&] { return badge->x() == (columnWidth - 80) / 2; })) << badge->x();
    root->setProperty("centers", false);
    badge->setVisible(true);
    EXPECT_TRUE(QuickTest::waitFor([&] { return badge->x() == 0; })) << badge->x();
}

TEST_F(PageComponents, GridBuildsTheRowsOnScreenAndAsksForMorePagesAtTheEnd)
{
    model.setPaging(true, false);
    QQuickItem* root = load(60);
    ASSERT_NE(root, nullptr);
    const int firstScreen = builtTiles();
    EXPECT_GT(firstScreen, 0);
    EXPECT_LT(firstScreen, 60);
    // Qt's views ask for one page as soon as they get the model; then only the end asks.
    ASSERT_TRUE(QuickTest::waitFor([&] { return model.rowCount() == 120; }));
    QuickTest::pumpEvents();
    EXPECT_EQ(pageRequests, 1);

    // Scrolling to the end builds the last rows and asks for the next pages, one at a time
    // (never while one is loading), until there are no more.
    QQuickItem* scroller = flickable();
    ASSERT_TRUE(QuickTest::waitFor([&] {
        scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
        return pageRequests == 3 && model.rowCount() == 240;
    })) << pageRequests << " " << model.rowCount();
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(pageRequests, 3);
    ASSERT_TRUE(QuickTest::waitFor([&] {
        scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
        return shownTile("tile.239");
    }));
    EXPECT_FALSE(shownTile("tile.0"));
    EXPECT_LT(builtTiles(), 100);
    // The pages appended gave the view no current row (it would keep that row out of reuse).
    EXPECT_EQ(harness.findItem(QStringLiteral("macAdaptiveGrid.view"))->property("currentIndex").toInt(), -1);
    harness.grab(QStringLiteral("mac-grid-end"));
}

TEST_F(PageComponents, ArrowKeysReachTilesNotBuiltYet)
{
    ASSERT_NE(load(200), nullptr);
    QQuickItem* first = harness.findItem(QStringLiteral("tile.0"));
    ASSERT_NE(first, nullptr);
    first->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Right);
    EXPECT_TRUE(harness.findItem(QStringLiteral("tile.1"))->hasActiveFocus());
    const int columns = harness.findItem(QStringLiteral("host.grid"))->property("columns").toInt();
    for (int row = 0; row < 40; ++row) {
        harness.pressKey(Qt::Key_Down);
    }
    const QString target = QStringLiteral("tile.%1").arg(1 + 40 * columns);
    QQuickItem* focused = harness.view().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), target);
    EXPECT_GT(flickable()->property("contentY").toDouble(), 1000);
    // Tab moves on to the next tile.
    harness.pressKey(Qt::Key_Tab);
    EXPECT_EQ(harness.view().activeFocusItem()->objectName(), QStringLiteral("tile.%1").arg(2 + 40 * columns));
    harness.grab(QStringLiteral("mac-grid-keyboard"));
}

TEST_F(PageComponents, ATileScrolledAwayGivesUpTheFocusBeforeItShowsAnotherItem)
{
    ASSERT_NE(load(200), nullptr);
    harness.findItem(QStringLiteral("tile.0"))->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* scroller = flickable();
    for (int step = 1; step <= 10; ++step) {
        scroller->setProperty("contentY", step * 150.0);
        QuickTest::pumpEvents();
    }
    ASSERT_GT(builtTiles(), 0);
    QQuickItem* focused = harness.view().activeFocusItem();
    EXPECT_FALSE(focused && focused->objectName().startsWith(QStringLiteral("tile."))) << focused->objectName().toStdString();
}

TEST_F(PageComponents, StatusViewShowsTheFirstStateThatApplies)
{
    QQuickItem* root = load(0);
    ASSERT_NE(root, nullptr);
    QQuickItem* status = harness.findItem(QStringLiteral("host.status"));
    struct Case {
        const char* name;
        bool loading;
        QVariant error;
        bool empty;
        const char* shown;
    };
    for (const Case& c : {Case{"loading hides the error", true, QStringLiteral("Boom"), true, "loading"},
                          Case{"an empty error is an error", false, QString(""), true, "error"},
                          Case{"error", false, QStringLiteral("The server said <b>no</b>."), false, "error"},
                          Case{"empty", false, QVariant(), true, "empty"},
                          Case{"nothing", false, QVariant(), false, "none"}}) {
        root->setProperty("loading", c.loading);
        root->setProperty("error", c.error);
        root->setProperty("empty", c.empty);
        QuickTest::pumpEvents();
        EXPECT_EQ(status->property("shownState").toString(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(status->isVisible(), std::string_view(c.shown) != "none") << c.name;
        harness.grab(QStringLiteral("mac-status-%1").arg(QString::fromLatin1(c.shown)));
    }
    // Nothing to show takes no room: the grid is first on the page.
    EXPECT_EQ(harness.findItem(QStringLiteral("host.grid"))->y(), 0);

    root->setProperty("error", QStringLiteral("The server said <b>no</b>."));
    QuickTest::pumpEvents();
    EXPECT_EQ(harness.findItem(QStringLiteral("macStatus.errorText"))->property("textFormat").toInt(), Qt::PlainText);
    QQuickItem* retry = harness.findItem(QStringLiteral("macStatus.retry"));
    harness.click(retry);
    retry->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(root->property("retries").toInt(), 3);
    EXPECT_EQ(status->property("shownState").toString(), QStringLiteral("error"));
}

} // namespace
} // namespace Vantrel::Desktop
