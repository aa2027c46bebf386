/*
 * Checks the colours that desktop screens take from the application palette, both through direct
 * C++ calls and through small QML documents compiled inline. Each test builds its QML objects
 * once, then swaps the process-wide palette and reads the colours again, so the bindings have to
 * update by themselves. The palette is the state both tests share, so each saves it before its
 * first swap and puts it back at the end.
 */
#include "support/quick/QuickHarness.h"

#include "desktop/views/SymbolIcon.h"
#include "desktop/views/UtilityScreenStyle.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Vantrel::Desktop::UtilityScreenStyle;

// Starts from the current application palette, so roles other than these three keep their colours.
// Setting a role without naming a group sets it for the active, inactive and disabled groups
// alike.
QPalette paletteOf(QColor window, QColor base, QColor mid)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Mid, mid);
    return palette;
}

TEST(UtilityScreenStyle, FixedBluesAndColoursOfTheApplicationPalette)
{
    const QPalette original = QGuiApplication::palette();
    EXPECT_EQ(UtilityScreenStyle::accentBlue().name(), QStringLiteral("#193d8f"));
    EXPECT_EQ(UtilityScreenStyle::accentBlueDark().name(), QStringLiteral("#0e3075"));
    EXPECT_EQ(UtilityScreenStyle::primaryButtonGradient(),
              (QVariantList{UtilityScreenStyle::accentBlue(), UtilityScreenStyle::accentBlueDark()}));

    UtilityScreenStyle style;
    QSignalSpy changes(&style, &UtilityScreenStyle::paletteChanged);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vantrel.Desktop\nQtObject {\n"
                      "  property color card: UtilityScreenStyle.cardBackground\n"
                      "  property color border: UtilityScreenStyle.borderColor\n"
                      "  property color accent: UtilityScreenStyle.accentBlue\n}\n",
                      QUrl());
    // Declared after the engine, so it is destroyed before it. A QML error makes create() return
    // null, and the assertion then ends the test while the palette is still untouched.
    std::unique_ptr<QObject> reader(component.create());
    ASSERT_TRUE(reader) << component.errorString().toStdString();

    struct Row {
        const char* name;
        QColor window, base, mid;
        QColor page;
    };
    // A light palette's window is the cards' white: the pages keep their own grey.
    for (const Row& row : {Row{"light", QColor("#ffffff"), QColor("#ffffff"), QColor("#b8b8b8"), QColor("#efefef")},
                           Row{"dark", QColor("#1e1e1e"), QColor("#2a2a2a"), QColor("#505050"), QColor("#1e1e1e")}}) {
        SCOPED_TRACE(row.name);
        // The spy's count runs on across rows, so each row needs its own baseline. No event loop
        // runs before the check, so the signal has to arrive during setPalette itself.
        const qsizetype before = changes.count();
        QGuiApplication::setPalette(paletteOf(row.window, row.base, row.mid));
        EXPECT_GT(changes.count(), before);
        EXPECT_EQ(style.pageBackground(), row.page);
        EXPECT_EQ(style.authBackground(), row.page);
        EXPECT_EQ(style.cardBackground(), row.base);
        // The expected border is the Mid colour with only its alpha changed. QColor stores alpha
        // as an integer, so reading it back as a fraction is compared with a tolerance.
        QColor border = row.mid;
        border.setAlphaF(0.14f);
        EXPECT_EQ(style.borderColor(), border);
        EXPECT_NEAR(style.borderColor().alphaF(), 0.14, 0.002);
        // QML reads the same and follows the change.
        EXPECT_EQ(reader->property("card").value<QColor>(), row.base);
        EXPECT_EQ(reader->property("border").value<QColor>(), border);
        EXPECT_EQ(reader->property("accent").value<QColor>(), UtilityScreenStyle::accentBlue());
    }
    QGuiApplication::setPalette(original);
}

TEST(UtilityScreenStyle, TheSecondaryStyleAndAPlainSymbolFollowTheItemsGroupAndThePalette)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The Controls import gives the application the style's palette, as in the application.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vantrel.Desktop\nItem {\n  enabled: false\n"
                      "  Item { Label { objectName: \"text\"; color: SecondaryStyle.color } }\n"
                      "  SymbolIcon { objectName: \"secondary\"; color: SecondaryStyle.color }\n"
                      "  SymbolIcon { objectName: \"plain\" }\n}\n",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Saved only after the QML is created, so it includes what the Controls import did to the
    // palette; an earlier copy would restore the state before that import.
    const QPalette original = QGuiApplication::palette();
    const auto colour = [&](const char* name) { return root->findChild<QObject*>(QString::fromLatin1(name))->property("color").value<QColor>(); };
    // Reads the palette at the moment of the call, so change the palette or the enabled state
    // first and call this afterwards.
    const auto expect = [&](const char* when, bool enabled) {
        SCOPED_TRACE(when);
        const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
        // Inside a disabled item, the disabled group; a symbol of no colour of its own draws in
        // the window text, never black.
        EXPECT_EQ(colour("text"), UtilityScreenStyle::secondaryText(group));
        EXPECT_EQ(colour("secondary"), UtilityScreenStyle::secondaryText(group));
        EXPECT_EQ(colour("plain"), QGuiApplication::palette().color(group, QPalette::WindowText));
    };
    // The light palette: the window text mixed with the window, #58595B; disabled, lighter.
    EXPECT_EQ(UtilityScreenStyle::secondaryText().name(), QStringLiteral("#58595b"));
    EXPECT_GT(UtilityScreenStyle::secondaryText(QPalette::Disabled).lightness(), UtilityScreenStyle::secondaryText().lightness());
    expect("disabled", false);
    root->setProperty("enabled", true);
    expect("enabled", true);

    // Window 30 and text 235 must mix to #bcbcbc, which is 188: about 77 percent of the way from
    // window to text.
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(UtilityScreenStyle::secondaryText().name(), QStringLiteral("#bcbcbc"));
    expect("dark", true);
    QGuiApplication::setPalette(original);
    // Shows that the existing items also follow the palette back, not just the first change.
    expect("light again", true);
}

} // namespace
