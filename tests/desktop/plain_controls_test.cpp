// The application's Controls style and its engine against a text that looks like markup: every
// control draws it as it stands, and nothing the engine shows reaches the network.

#include "desktop/app/QuickEngineSafety.h"
#include "support/FakeServer.h"
#include "support/quick/QmlMessageCheck.h"
#include "support/quick/QuickHarness.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QStyleHints>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Vantrel::Desktop {
namespace {

const QUrl plainControlsHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/PlainControlsHost.qml"));
const QUrl styleAgainstBasicHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/StyleAgainstBasicHost.qml"));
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
    harness.view().resize(640, 1100);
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
    // switch, label, group box, menu bar entry, the placeholders of a text field and a text
    // area, a button box's standard button, three menu entries, two combo entries, the dialog's
    // title and its standard button: each shown.
    QStringList texts;
    EXPECT_TRUE(QuickTest::waitFor([&] {
        texts = markedTexts(harness.view().contentItem());
        return texts.size() >= 23 && texts.filter(QStringLiteral("PlaceholderText")).size() == 2;
    })) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral(" rich")), QStringList()) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(listener.requests().empty());
}

TEST(PlainControls, AnAmpersandInATextShowsAsWrittenAndGivesItsControlNoShortcut)
{
    // Qt's controls take the letter after an "&" as an Alt shortcut; from a title such as this
    // one, Alt+P would press the control.
    const QString title = QStringLiteral("Salt&Pepper");
    // The host's picture and rich text name a provider that is not there.
    QuickTest::expectQmlMessage(QRegularExpression(
        QStringLiteral("PlainControlsHost\\.qml:\\d+:\\d+: QML QQuick(Image|Text): Invalid image provider: image://none/x")));
    QuickTest::QuickHarness harness;
    harness.view().resize(640, 900);
    QQuickItem* root = harness.load(plainControlsHost, {{QStringLiteral("hostile"), title},
                                                        {QStringLiteral("pictureAddress"), QStringLiteral("image://none/x")}});
    ASSERT_NE(root, nullptr);
    QObject* menu = harness.find(QStringLiteral("host.menu"));
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));

    // Every button of the page and of the open menu, and the text each draws.
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    QStringList drawn;
    QQuickItem* top = harness.view().contentItem();
    while (top->parentItem()) {
        top = top->parentItem();
    }
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->inherits("QQuickAbstractButton") && item->isVisible() && item->property("text").toString() == title) {
            clicks.push_back(std::make_unique<QSignalSpy>(item, SIGNAL(clicked())));
            drawn << qvariant_cast<QQuickItem*>(item->property("contentItem"))->property("text").toString();
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(top);
    // Button, tool, round and tab buttons, delegate, check box, radio button, switch, a button
    // box's standard button, menu bar entry, three menu entries.
    ASSERT_EQ(clicks.size(), 13U) << drawn.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(drawn, QStringList(13, title));

    harness.pressKey(Qt::Key_P, Qt::AltModifier);
    harness.pressKey(Qt::Key_P);
    for (const auto& spy : clicks) {
        EXPECT_EQ(spy->count(), 0) << "pressed by a shortcut taken from its text";
    }
}

/// The part of `window` that the item or popup named `name` covers.
QImage drawnPart(QuickTest::QuickHarness& harness, const QImage& window, const QString& name)
{
    QObject* found = harness.find(name);
    if (!found) {
        return {};
    }
    QRectF area;
    if (auto* item = qobject_cast<QQuickItem*>(found)) {
        area = QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    } else { // a popup, placed in the host (at the window's origin)
        area = QRectF(found->property("x").toReal(), found->property("y").toReal(), found->property("width").toReal(),
                      found->property("height").toReal());
    }
    return window.copy(area.toAlignedRect());
}

/// How many pixels of `a` differ from `b` (all of them when their sizes differ).
qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) {
        return std::max<qsizetype>(1, qsizetype(a.width()) * a.height());
    }
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            count += left.pixel(x, y) != right.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

TEST(PlainControls, TheStylesTextFieldsTextAreasButtonBoxesAndDialogsDrawWhatBasicDraws)
{
    QuickTest::QuickHarness harness;
    harness.view().resize(960, 720);
    QQuickItem* root = harness.load(styleAgainstBasicHost);
    ASSERT_NE(root, nullptr);
    root->setProperty("dialogsShown", true);
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return harness.find(QStringLiteral("basic.dialog"))->property("opened").toBool() &&
            harness.find(QStringLiteral("styled.dialog"))->property("opened").toBool();
    }));
    // The window, and each pair that differs, beside the other screens.
    const QString folder = QFileInfo(harness.grab(QStringLiteral("style-against-basic"))).path();
    const auto expectSame = [&](const QString& what, const QImage& basic, const QImage& styled) {
        const qsizetype differing = differingPixels(basic, styled);
        EXPECT_EQ(differing, 0) << what.toStdString() << ": " << differing << " pixels differ";
        if (differing != 0) {
            basic.save(folder + QStringLiteral("/style-against-basic-") + what + QStringLiteral("-basic.png"));
            styled.save(folder + QStringLiteral("/style-against-basic-") + what + QStringLiteral("-styled.png"));
        }
    };
    // A field with its placeholder and with a text, an area with its placeholder, a box of two
    // standard buttons and one of one, a dialog with its title and standard buttons.
    const QImage window = harness.view().grabWindow();
    for (const char* what : {"placeholder", "field", "area", "box", "single", "dialog"}) {
        const QString name = QString::fromLatin1(what);
        expectSame(name, drawnPart(harness, window, QStringLiteral("basic.") + name),
                   drawnPart(harness, window, QStringLiteral("styled.") + name));
    }

    // Focused: the frame, the cursor (steady) and the placeholder beside it.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    for (const char* what : {"placeholder", "area"}) {
        const QString name = QString::fromLatin1(what);
        const auto focusedPart = [&](const QString& side) {
            QQuickItem* item = harness.findItem(side + name);
            item->forceActiveFocus();
            QuickTest::waitFor([&] { return item->hasActiveFocus(); });
            QuickTest::pumpEvents();
            return drawnPart(harness, harness.view().grabWindow(), side + name);
        };
        const QImage basic = focusedPart(QStringLiteral("basic."));
        expectSame(name + QStringLiteral("-focused"), basic, focusedPart(QStringLiteral("styled.")));
    }
    hints->setCursorFlashTime(flashTime);
}

} // namespace
} // namespace Vantrel::Desktop
