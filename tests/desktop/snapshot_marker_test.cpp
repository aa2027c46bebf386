/*
 * Loads a QML page of markers, looks each up by identifier and compares its final size exactly:
 * 480 by 1 for the proposed one, 1 by 12 for the one with its own size, 1 by 1 for the NaN case.
 */
#include "support/quick/QuickHarness.h"

#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

namespace {

TEST(SnapshotCaptureBottomMarker, IsFoundByItsIdentifierAtLeastOneHighAndAsWideAsProposedOrOne)
{
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/MarkerPage.qml"))), nullptr);
    struct Case {
        const char* identifier;
        double width;
        double height;
    };
    for (const Case& c : {Case{"capture.bottom.proposed", 480, 1}, Case{"capture.bottom.own", 1, 12}, Case{"capture.bottom.nan", 1, 1}}) {
        QQuickItem* marker = harness.findItem(QString::fromLatin1(c.identifier));
        ASSERT_NE(marker, nullptr) << c.identifier;
        EXPECT_EQ(marker->width(), c.width) << c.identifier;
        EXPECT_EQ(marker->height(), c.height) << c.identifier;
    }
}

} // namespace
