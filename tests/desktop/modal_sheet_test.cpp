/*
 * Presents routes on a coordinator and checks that the sheet in a QML window follows them, once in
 * each of the two container styles. A binding joins the coordinator to the modal host, and the
 * window draws whatever that host holds. Control then runs both ways: Esc in the window must clear
 * the route, and clearing the route must close the window's sheet. Both endings count in one
 * dismissal handler.
 */
#include "support/quick/QuickHarness.h"

#include "TestHosts.h"

#include "desktop/views/ModalHostBinding.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Architecture;

using TestHosts::sheetHost;
const QUrl sheetPage(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SheetPage.qml"));

TEST(ModalSheet, FollowsThePresentedRouteAndEachDismissalRunsTheHandlerOnce)
{
    for (const ModalContainer::Style style : {ModalContainer::Style::sheet, ModalContainer::Style::fullScreenCover}) {
        SCOPED_TRACE(style == ModalContainer::Style::sheet ? "sheet" : "full-screen cover");
        auto coordinator = std::make_shared<ModalCoordinator<int>>();
        int dismissals = 0;
        Vantrel::Desktop::ModalHost host; // outlives the window that shows it
        QuickTest::QuickHarness harness;
        // Declared after the host and the harness, so at the end of a round the binding goes
        // first, then the window, then the host.
        Subscription binding = Vantrel::Desktop::bindModalHost<int>(host, coordinator, ModalContainer(style, [&] { ++dismissals; }), [](const int&) { return sheetPage; });
        ASSERT_NE(harness.load(sheetHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}), nullptr);
        QObject* sheet = harness.find(QStringLiteral("modal.sheet"));
        ASSERT_NE(sheet, nullptr);
        auto shownPage = [&] {
            QQuickItem* page = harness.findItem(QStringLiteral("sheet.page"));
            return page && page->isVisible() && sheet->property("opened").toBool();
        };

        QQuickItem* field = harness.findItem(QStringLiteral("sheetHost.field"));
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();

        // Esc closes the sheet, which clears the route; the focus goes back under the sheet.
        coordinator->present(1);
        ASSERT_TRUE(QuickTest::waitFor(shownPage));
        EXPECT_FALSE(field->hasActiveFocus());
        const double width = sheet->property("width").toDouble();
        // Compares two yes-or-no answers: the cover must be as wide as the window, and the sheet
        // must not be.
        EXPECT_EQ(width == harness.view().width(), style == ModalContainer::Style::fullScreenCover);
        if (style == ModalContainer::Style::sheet) {
            harness.grab(QStringLiteral("modal_sheet"));
        }
        harness.pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QuickTest::waitFor([&] { return !sheet->property("visible").toBool(); }));
        EXPECT_FALSE(coordinator->isPresented());
        EXPECT_EQ(dismissals, 1);
        EXPECT_TRUE(field->hasActiveFocus());

        // The model clearing the route closes the sheet.
        coordinator->present(2);
        ASSERT_TRUE(QuickTest::waitFor(shownPage));
        coordinator->dismiss();
        ASSERT_TRUE(QuickTest::waitFor([&] { return !sheet->property("visible").toBool(); }));
        // Events run once more after the sheet is gone, so a late second call of the handler would
        // show as 3.
        QuickTest::pumpEvents();
        EXPECT_EQ(dismissals, 2);
    }
}

} // namespace
