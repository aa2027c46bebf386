// The application's Controls style against the Basic style it derives: the same page of every
// control in each of its states, drawn once under Basic (in a run of this test of its own, since
// the style is chosen once per process) and once under the application's style, must be the
// same picture but for the texts, and each text must be drawn in the colour Basic draws it in.

#include "desktop/app/QuickEngineSafety.h"
#include "support/RunCurrentTestAgain.h"
#include "support/quick/QuickHarness.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace Vantrel::Desktop {
namespace {

const QUrl host(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/ControlsLookHost.qml"));
// Set in the run that draws the page under Basic.
constexpr char basicRunVariable[] = "VANTREL_CONTROLS_LOOK_UNDER_BASIC";

/// A text as drawn: where its glyphs stand in the window (a little wider, for antialiasing) and
/// the colour its item draws it in.
struct DrawnText {
    QString text;
    QRect area;
    QColor color;
};

/// The window's top item, above its content item: the popups' overlay is under it too.
QQuickItem* windowTop(QQuickView& view)
{
    QQuickItem* top = view.contentItem();
    while (top->parentItem()) {
        top = top->parentItem();
    }
    return top;
}

/// Every visible text item of the window (popups included) that shows a text.
std::vector<DrawnText> drawnTexts(QQuickView& view)
{
    std::vector<DrawnText> found;
    const std::function<void(QQuickItem*, qreal)> visit = [&](QQuickItem* item, qreal opacity) {
        opacity *= item->opacity();
        if (!item->isVisible() || opacity <= 0) {
            return;
        }
        const bool textItem = item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
        const QString text = item->property("text").toString();
        if (textItem && !text.isEmpty()) {
            const QRect area = item->mapRectToScene(item->boundingRect()).toAlignedRect().adjusted(-3, -3, 3, 3);
            found.push_back({text, area, item->property("color").value<QColor>()});
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child, opacity);
        }
    };
    visit(windowTop(view), 1);
    // By text, then top to bottom: a text shown twice (a combo box's choice and its entry) is
    // told apart the same way on both sides.
    std::stable_sort(found.begin(), found.end(), [](const DrawnText& a, const DrawnText& b) {
        return std::make_pair(a.text, a.area.y() / 20) < std::make_pair(b.text, b.area.y() / 20);
    });
    return found;
}

/// The control of the cell showing `text`, or the button (a menu bar's entry) showing it.
QQuickItem* control(QuickTest::QuickHarness& harness, const QString& text)
{
    if (QQuickItem* named = harness.findItem(QStringLiteral("look.control.") + text)) {
        return named;
    }
    const std::function<QQuickItem*(QQuickItem*)> visit = [&](QQuickItem* item) -> QQuickItem* {
        if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = visit(child)) {
                return found;
            }
        }
        return nullptr;
    };
    return visit(windowTop(harness.view()));
}

// The controls that change when the mouse is over them, and those that show the focus.
const QStringList hoveredCells = {
    QStringLiteral("Button normal"),      QStringLiteral("Button flat"),         QStringLiteral("ToolButton normal"),
    QStringLiteral("RoundButton normal"), QStringLiteral("TabButton unchecked"), QStringLiteral("ItemDelegate normal"),
    QStringLiteral("CheckBox unchecked"), QStringLiteral("Switch off"),          QStringLiteral("ComboBox closed"),
    QStringLiteral("Slider normal"),      QStringLiteral("Bar menu one"),
};
const QStringList focusedCells = {
    QStringLiteral("Button normal"),       QStringLiteral("Button flat"),        QStringLiteral("Button checked"),
    QStringLiteral("ToolButton normal"),   QStringLiteral("RoundButton normal"), QStringLiteral("TabButton checked"),
    QStringLiteral("ItemDelegate normal"), QStringLiteral("CheckBox unchecked"), QStringLiteral("RadioButton unchecked"),
    QStringLiteral("Switch off"),          QStringLiteral("ComboBox closed"),    QStringLiteral("Slider normal"),
    QStringLiteral("TextField text"),
};

/// The name of a shot's picture in the artefacts: `style` is "basic", "application" or
/// "differences".
QString fileName(const QString& shot, const QString& style)
{
    return QStringLiteral("controls-look-%1-%2").arg(style, QString(shot).replace(QLatin1Char(' '), QLatin1Char('-')));
}

/// The popups' frames, by name, where the window shows them.
void addPopupAreas(QuickTest::QuickHarness& harness, std::map<QString, QRect>& areas)
{
    QObject* combo = harness.find(QStringLiteral("look.comboOpen"));
    const std::vector<std::pair<QString, QObject*>> popups = {
        {QStringLiteral("combo box popup"), qvariant_cast<QObject*>(combo->property("popup"))},
        {QStringLiteral("menu"), harness.find(QStringLiteral("look.menu"))},
        {QStringLiteral("popup"), harness.find(QStringLiteral("look.popup"))},
        {QStringLiteral("dialog"), harness.find(QStringLiteral("look.dialog"))},
    };
    for (const auto& [name, popup] : popups) {
        auto* background = qvariant_cast<QQuickItem*>(popup->property("background"));
        if (popup->property("visible").toBool() && background) {
            areas[name] = background->mapRectToScene(background->boundingRect()).toAlignedRect();
        }
    }
}

/// The cells of the table, by name, where the window shows them, and the popups shown.
std::map<QString, QRect> cellAreas(QuickTest::QuickHarness& harness)
{
    std::map<QString, QRect> areas;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible()) {
            return;
        }
        const QString name = item->objectName();
        if (name.startsWith(QStringLiteral("look.")) && !name.startsWith(QStringLiteral("look.control."))) {
            areas[name.mid(5)] = item->mapRectToScene(item->boundingRect()).toAlignedRect();
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(harness.view().rootObject());
    addPopupAreas(harness, areas);
    return areas;
}

/// One picture of the page, its texts and its cells.
struct Shot {
    QString name;
    QImage image;
    std::vector<DrawnText> texts;
    std::map<QString, QRect> cells;
    /// What the shot is of: the cell of the control it hovers or focuses, or the whole window.
    QRect region;
};

/// The page in each of its states, drawn under the current style: the table with every popup
/// open and an entry of each list current, the modal dialog, then each control of the lists
/// above under the mouse and with the keyboard focus. With `artefacts`, each picture is also
/// kept in the artefacts as the application's, and `artefacts` names their folder.
std::vector<Shot> drawPage(QString* artefacts = nullptr)
{
    QuickTest::QuickHarness harness;
    harness.view().resize(1120, 940);
    QQuickItem* root = harness.load(host);
    if (!root) {
        return {};
    }
    QQuickView& view = harness.view();
    const QPoint away(1115, 935);
    QTest::mouseMove(&view, away);
    std::vector<Shot> shots;
    const auto shoot = [&](const QString& name, QQuickItem* of = nullptr) {
        QuickTest::pumpEvents();
        if (artefacts) {
            *artefacts = QFileInfo(harness.grab(fileName(name, QStringLiteral("application")))).absolutePath();
        }
        std::map<QString, QRect> cells = cellAreas(harness);
        QRect region(QPoint(0, 0), view.size());
        if (of) {
            const QPoint centre = of->mapToScene(QPointF(of->width() / 2, of->height() / 2)).toPoint();
            for (const auto& [cell, area] : cells) {
                if (area.contains(centre)) {
                    region = area;
                }
            }
        }
        shots.push_back({name, view.grabWindow().convertToFormat(QImage::Format_ARGB32), drawnTexts(view), std::move(cells), region});
    };
    const auto opened = [](QObject* popup) { return popup->property("opened").toBool(); };
    const auto shows = [&](const QString& text) {
        const std::vector<DrawnText> texts = drawnTexts(view);
        return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& drawn) { return drawn.text == text; });
    };

    QObject* combo = harness.find(QStringLiteral("look.comboOpen"));
    QObject* comboPopup = qvariant_cast<QObject*>(combo->property("popup"));
    QObject* menu = harness.find(QStringLiteral("look.menu"));
    QObject* popup = harness.find(QStringLiteral("look.popup"));
    const std::vector<QObject*> popups = {comboPopup, menu, popup};
    for (QObject* each : popups) {
        QMetaObject::invokeMethod(each, "open");
    }
    root->setProperty("tooltipShown", true);
    EXPECT_TRUE(QuickTest::waitFor([&] {
        return opened(comboPopup) && opened(menu) && opened(popup) && shows(QStringLiteral("Tool tip text"));
    }));
    menu->setProperty("currentIndex", 0);
    EXPECT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* current = control(harness, QStringLiteral("Menu entry current"));
        return combo->property("highlightedIndex").toInt() == 1 && current && current->property("highlighted").toBool();
    }));
    shoot(QStringLiteral("table"));
    root->setProperty("tooltipShown", false);
    for (QObject* each : popups) {
        QMetaObject::invokeMethod(each, "close");
    }
    EXPECT_TRUE(QuickTest::waitFor([&] {
        return std::none_of(popups.begin(), popups.end(), [](QObject* each) { return each->property("visible").toBool(); }) &&
               !shows(QStringLiteral("Tool tip text"));
    }));

    QObject* dialog = harness.find(QStringLiteral("look.dialog"));
    root->setProperty("tableShown", false);
    QMetaObject::invokeMethod(dialog, "open");
    EXPECT_TRUE(QuickTest::waitFor([&] { return opened(dialog); }));
    shoot(QStringLiteral("dialog"));
    QMetaObject::invokeMethod(dialog, "close");
    EXPECT_TRUE(QuickTest::waitFor([&] { return !dialog->property("visible").toBool(); }));
    root->setProperty("tableShown", true);

    for (const QString& text : hoveredCells) {
        QQuickItem* item = control(harness, text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        if (!item) {
            continue;
        }
        QTest::mouseMove(&view, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        EXPECT_TRUE(QuickTest::waitFor([&] { return item->property("hovered").toBool(); })) << text.toStdString();
        shoot(QStringLiteral("hovered ") + text, item);
        QTest::mouseMove(&view, away);
        EXPECT_TRUE(QuickTest::waitFor([&] { return !item->property("hovered").toBool(); })) << text.toStdString();
    }
    for (const QString& text : focusedCells) {
        QQuickItem* item = control(harness, text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        if (!item) {
            continue;
        }
        item->forceActiveFocus(Qt::TabFocusReason);
        const char* shown = item->inherits("QQuickTextInput") ? "activeFocus" : "visualFocus";
        EXPECT_TRUE(QuickTest::waitFor([&] { return item->property(shown).toBool(); })) << text.toStdString();
        shoot(QStringLiteral("focused ") + text, item);
    }
    return shots;
}

QJsonArray toJson(const std::vector<DrawnText>& texts)
{
    QJsonArray array;
    for (const DrawnText& text : texts) {
        array.append(QJsonObject{{QStringLiteral("text"), text.text},
                                 {QStringLiteral("area"), QJsonArray{text.area.x(), text.area.y(), text.area.width(), text.area.height()}},
                                 {QStringLiteral("color"), text.color.name(QColor::HexArgb)}});
    }
    return array;
}

std::vector<DrawnText> fromJson(const QJsonArray& array)
{
    std::vector<DrawnText> texts;
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        const QJsonArray area = object.value(QStringLiteral("area")).toArray();
        texts.push_back({object.value(QStringLiteral("text")).toString(),
                         QRect(area.at(0).toInt(), area.at(1).toInt(), area.at(2).toInt(), area.at(3).toInt()),
                         QColor(object.value(QStringLiteral("color")).toString())});
    }
    return texts;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

/// The colour a text's glyphs are drawn in: of the pixels in its area, the one farthest from the
/// colour most of them have (the background).
QRgb inkOf(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 0;
    }
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    QRgb ink = background;
    for (const auto& [colour, count] : counts) {
        if (channelDistance(colour, background) > channelDistance(ink, background)) {
            ink = colour;
        }
    }
    return ink;
}

/// What differs between the two pictures of a shot, in words: the pixels outside every text
/// that are not the same, by the cell they are in, and each text whose colour is not Basic's.
/// `marked` is our picture with those pixels in red.
QStringList differences(const Shot& ours, const Shot& basic, QImage& marked)
{
    const QImage& a = ours.image;
    const QImage& b = basic.image;
    if (a.isNull() || a.size() != b.size()) {
        return {QStringLiteral("the pictures are missing or differ in size")};
    }
    QStringList found;
    QImage masked(a.size(), QImage::Format_Mono);
    masked.fill(0);
    for (const auto* side : {&ours.texts, &basic.texts}) {
        for (const DrawnText& text : *side) {
            const QRect area = text.area.intersected(a.rect());
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    masked.setPixel(x, y, 1);
                }
            }
        }
    }
    marked = a;
    const QRect region = ours.region.intersected(a.rect());
    std::map<QString, std::pair<int, QString>> byCell;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            // Antialiased edges may move by a shade.
            if (masked.pixelIndex(x, y) == 1 || channelDistance(a.pixel(x, y), b.pixel(x, y)) <= 8) {
                continue;
            }
            marked.setPixel(x, y, qRgb(255, 0, 0));
            QString cell = QStringLiteral("outside every cell");
            for (const auto& [name, area] : ours.cells) {
                if (area.contains(x, y)) {
                    cell = name;
                    break;
                }
            }
            auto& [count, example] = byCell[cell];
            if (count++ == 0) {
                example = QStringLiteral("(%1, %2) is %3, Basic %4")
                              .arg(x)
                              .arg(y)
                              .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
            }
        }
    }
    for (const auto& [cell, entry] : byCell) {
        found << QStringLiteral("%1: %2 pixels not Basic's, first %3").arg(cell).arg(entry.first).arg(entry.second);
    }
    // The texts, paired in order of their text and place.
    std::map<QString, std::vector<const DrawnText*>> basicTexts;
    for (const DrawnText& text : basic.texts) {
        if (region.intersects(text.area)) {
            basicTexts[text.text].push_back(&text);
        }
    }
    std::map<QString, std::size_t> seen;
    for (const DrawnText& text : ours.texts) {
        if (!region.intersects(text.area)) {
            continue;
        }
        const std::vector<const DrawnText*>& candidates = basicTexts[text.text];
        const std::size_t index = seen[text.text]++;
        if (index >= candidates.size()) {
            found << QStringLiteral("text \"%1\" is drawn, and not under Basic").arg(text.text);
            continue;
        }
        const DrawnText& theirs = *candidates[index];
        // The colour its item has, and the colour its glyphs come out in (a little off where
        // they are antialiased differently).
        const QRect common = text.area.intersected(theirs.area);
        const QRgb ink = inkOf(a, common);
        const QRgb basicInk = inkOf(b, common);
        if (text.color.rgba() != theirs.color.rgba() || channelDistance(ink, basicInk) > 40) {
            found << QStringLiteral("text \"%1\" in %2 (drawn %3), Basic %4 (drawn %5)")
                         .arg(text.text, text.color.name(QColor::HexArgb), QColor(ink).name(),
                              theirs.color.name(QColor::HexArgb), QColor(basicInk).name());
        }
    }
    for (const auto& [text, candidates] : basicTexts) {
        if (seen[text] < candidates.size()) {
            found << QStringLiteral("text \"%1\" is drawn under Basic, and not here").arg(text);
        }
    }
    return found;
}

TEST(ControlsLook, EveryControlInEveryStateDrawsAsUnderBasicButForItsPlainText)
{
    if (const char* folder = std::getenv(basicRunVariable)) {
        // The run of its own: Basic is the current style, its theme set up by Basic's plugin.
        // Its pictures and texts go to the folder the first run gave it.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        const std::vector<Shot> shots = drawPage();
        ASSERT_FALSE(shots.empty());
        QJsonArray index;
        for (std::size_t number = 0; number < shots.size(); ++number) {
            const QString file = QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(folder)).arg(number);
            ASSERT_TRUE(shots[number].image.save(file));
            index.append(QJsonObject{{QStringLiteral("name"), shots[number].name},
                                     {QStringLiteral("file"), file},
                                     {QStringLiteral("texts"), toJson(shots[number].texts)}});
        }
        QFile file(QString::fromLocal8Bit(folder) + QStringLiteral("/shots.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(index).toJson());
        return;
    }
    ASSERT_EQ(QQuickStyle::name(), QString::fromLatin1(applicationControlsStyle));
    const QTemporaryDir basicFolder;
    ASSERT_TRUE(basicFolder.isValid());
    Testing::runCurrentTestAgain({}, {{basicRunVariable, basicFolder.path().toStdString()}});
    ASSERT_FALSE(HasFailure());
    QFile file(basicFolder.filePath(QStringLiteral("shots.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray basicShots = QJsonDocument::fromJson(file.readAll()).array();

    QString artefacts;
    const std::vector<Shot> ours = drawPage(&artefacts);
    ASSERT_EQ(basicShots.size(), static_cast<qsizetype>(ours.size()));
    for (std::size_t index = 0; index < ours.size(); ++index) {
        const QJsonObject entry = basicShots.at(static_cast<qsizetype>(index)).toObject();
        const Shot basic{entry.value(QStringLiteral("name")).toString(),
                         QImage(entry.value(QStringLiteral("file")).toString()).convertToFormat(QImage::Format_ARGB32),
                         fromJson(entry.value(QStringLiteral("texts")).toArray()),
                         {},
                         {}};
        ASSERT_EQ(basic.name, ours[index].name);
        basic.image.save(QStringLiteral("%1/%2.png").arg(artefacts, fileName(basic.name, QStringLiteral("basic"))));
        QImage marked;
        const QStringList found = differences(ours[index], basic, marked);
        if (!found.isEmpty()) {
            marked.save(QStringLiteral("%1/%2.png").arg(artefacts, fileName(basic.name, QStringLiteral("differences"))));
        }
        EXPECT_TRUE(found.isEmpty()) << ours[index].name.toStdString() << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    }
}

} // namespace
} // namespace Vantrel::Desktop
