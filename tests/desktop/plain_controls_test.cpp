// The application's Controls style and its engine against a text that looks like markup: every
// control draws it as it stands, and nothing the engine shows reaches the network.

#include "desktop/app/QuickEngineSafety.h"
#include "support/FakeServer.h"
#include "support/quick/QmlMessageCheck.h"
#include "support/quick/QuickHarness.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuickControls2/QQuickStyle>

#include <gtest/gtest.h>

#include <functional>

namespace Vantrel::Desktop {
namespace {

const QUrl plainControlsHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/PlainControlsHost.qml"));
const QString marker = QStringLiteral("Seventy");

/// Every item under `item` that draws a text carrying `marker`, by class and the format it draws
/// it in ("plain", or what it is instead).
QStringList markedTexts(QQuickItem* item)
{
    QStringList found;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* current) {
        const QString text = current->property("text").toString();
        if (text.contains(marker)) {
            const QString className = QString::fromLatin1(current->metaObject()->className());
            const QVariant format = current->property("textFormat");
            // The Basic style's icon label draws its text in the automatic format.
            const bool plain = format.isValid() ? format.toInt() == 0 : !className.startsWith(QStringLiteral("QQuickIconLabel"));
            found << QStringLiteral("%1 %2").arg(className, plain ? QStringLiteral("plain") : QStringLiteral("rich"));
        }
        for (QQuickItem* child : current->childItems()) {
            visit(child);
        }
    };
    visit(item);
    return found;
}

TEST(PlainControls, EveryStyledControlDrawsMarkupAsItStandsAndTheEngineFetchesNothing)
{
    Testing::FakeServer listener;
    ASSERT_EQ(QQuickStyle::name(), QString::fromLatin1(applicationControlsStyle));
    const QString picture = QString::fromStdString(listener.baseURL()) + QStringLiteral("/x.png");
    const QString hostile = QStringLiteral("<img src='%1'><b>Bold</b> <font color='red'>Red</font> %2").arg(picture, marker);

    // The rich text's and the image's loads are refused on purpose, and the engine says so.
    QuickTest::expectQmlMessage(QRegularExpression(
        QStringLiteral("PlainControlsHost\\.qml:\\d+:\\d+: QML QQuick(Image|Text): Protocol \"refused\" is unknown")));
    QuickTest::QuickHarness harness;
    harness.view().resize(640, 900);
    QQuickItem* root = harness.load(plainControlsHost, {{QStringLiteral("hostile"), hostile},
                                                        {QStringLiteral("pictureAddress"), picture}});
    ASSERT_NE(root, nullptr);
    root->setProperty("tooltipShown", true);
    for (const char* popup : {"host.menu", "host.dialog"}) {
        QMetaObject::invokeMethod(harness.find(QString::fromLatin1(popup)), "open");
    }
    QObject* comboPopup = qvariant_cast<QObject*>(harness.find(QStringLiteral("host.combo"))->property("popup"));
    QMetaObject::invokeMethod(comboPopup, "open");
    // The picture's load is refused at once (Image.Error), with nothing sent.
    QQuickItem* image = harness.findItem(QStringLiteral("host.picture"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return image->property("status").toInt() == 3; }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return comboPopup->property("opened").toBool(); }));

    // Button, its tooltip, tool, round and tab buttons, delegate, check box, radio button,
    // switch, label, group box, menu bar entry, three menu entries, two combo entries, dialog
    // title: each shown.
    QStringList texts;
    EXPECT_TRUE(QuickTest::waitFor([&] {
        texts = markedTexts(harness.view().contentItem());
        return texts.size() >= 19;
    })) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral(" rich")), QStringList()) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(listener.requests().empty());
}

} // namespace
} // namespace Vantrel::Desktop
