// Whether a trailer preview's place can be seen, in Qt Quick: the window's state, the
// application's activity, scrolling inside a clipping page, a zero size, and answers that are
// handed over late, merged or dropped.

#include "desktop/views/TrailerPreviewVisibilityItem.h"
#include "support/quick/QuickHarness.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace TrailerPreviewVisibilityTests {

using Vantrel::Desktop::TrailerPreviewVisibilityItem;

struct VisibilityScene {
    QuickTest::QuickHarness harness;
    QQuickItem* root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/TrailerVisibilityHost.qml")));
    QQuickItem* page = harness.findItem(QStringLiteral("page"));
    QQuickItem* hero = harness.findItem(QStringLiteral("hero"));
    TrailerPreviewVisibilityItem* visibility = qobject_cast<TrailerPreviewVisibilityItem*>(harness.findItem(QStringLiteral("visibility")));

    bool becomes(bool visible) { return QuickTest::waitFor([&] { return visibility->visibleToUser() == visible; }); }
    void scrollTo(double y) { page->setProperty("contentY", y); }
};

TEST(TrailerPreviewVisibility, FollowsScrollingSizeWindowAndApplication)
{
    VisibilityScene scene;
    ASSERT_NE(scene.visibility, nullptr);
    ASSERT_TRUE(scene.becomes(true)) << "shown in the active window";

    // The hero spans 100–280 in a 300-high page: one row still inside counts.
    scene.scrollTo(279);
    QuickTest::pumpEvents();
    EXPECT_TRUE(scene.visibility->visibleToUser());
    scene.scrollTo(280);
    EXPECT_TRUE(scene.becomes(false)) << "scrolled fully out";
    scene.scrollTo(0);
    EXPECT_TRUE(scene.becomes(true));

    scene.hero->setHeight(0);
    EXPECT_TRUE(scene.becomes(false)) << "no height";
    scene.hero->setHeight(180);
    EXPECT_TRUE(scene.becomes(true));

    scene.visibility->setApplicationActive(false);
    EXPECT_TRUE(scene.becomes(false)) << "another application is active";
    scene.visibility->setApplicationActive(true);
    EXPECT_TRUE(scene.becomes(true));

    // Another window of the application becomes active.
    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    EXPECT_TRUE(scene.becomes(false)) << "the other window is active";
    scene.harness.view().requestActivate();
    EXPECT_TRUE(scene.becomes(true));

    scene.harness.view().showMinimized();
    EXPECT_TRUE(scene.becomes(false)) << "minimized";
}

TEST(TrailerPreviewVisibility, HandsOverOnlyChangesLaterAndNothingOnceGone)
{
    VisibilityScene scene;
    ASSERT_TRUE(scene.becomes(true));
    QSignalSpy changes(scene.visibility, &TrailerPreviewVisibilityItem::visibleToUserChanged);

    // Out and back in before the queued call runs: nothing reaches the receiver.
    scene.scrollTo(600);
    EXPECT_TRUE(scene.visibility->visibleToUser()) << "handed over later, not at once";
    scene.scrollTo(0);
    QuickTest::pumpEvents();
    EXPECT_EQ(changes.count(), 0);

    // A re-parented hero follows its new chain of ancestors.
    scene.hero->setParentItem(scene.root);
    scene.hero->setY(scene.harness.view().height() + 10);
    EXPECT_TRUE(scene.becomes(false)) << "below the window";
    EXPECT_EQ(scene.visibility->observedAncestors().size(), 3u) << "hero, root, the window's content item";

    // A value still on its way when the item goes is dropped with it.
    scene.hero->setY(0);
    delete scene.visibility;
    QuickTest::pumpEvents();
}

} // namespace TrailerPreviewVisibilityTests
