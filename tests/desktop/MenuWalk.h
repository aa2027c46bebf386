#pragma once

// A menu walked with the keyboard, as a user does: the entries the Down key stops on, and the
// entry Return runs after a number of Down presses.

#include "support/quick/QuickHarness.h"

#include <QtCore/QObject>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::DesktopTesting {

/// The text of the entry at `index` of `menu`; an entry the menu does not show (invisible or of
/// no height) reads "(hidden) <text>", and no entry "(none)".
inline std::string menuEntryText(QObject* menu, int index)
{
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
    if (!entry) {
        return "(none)";
    }
    const std::string text = entry->property("text").toString().toStdString();
    return entry->isVisible() && entry->height() > 0 ? text : "(hidden) " + text;
}

/// Every entry of `menu`, in order, as `menuEntryText` reads it.
inline std::vector<std::string> menuEntries(QObject* menu)
{
    std::vector<std::string> entries;
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        entries.push_back(menuEntryText(menu, index));
    }
    return entries;
}

/// The entries the Down key stops on in the open `menu`, in order, from the first press until a
/// press moves to no new entry (at most `presses` presses).
inline std::vector<std::string> downStops(QuickTest::QuickHarness& harness, QObject* menu, int presses = 10)
{
    std::vector<std::string> stops;
    std::set<int> visited;
    for (int press = 0; press < presses; ++press) {
        harness.pressKey(Qt::Key_Down);
        const int index = menu->property("currentIndex").toInt();
        if (index < 0 || !visited.insert(index).second) {
            break;
        }
        stops.push_back(menuEntryText(menu, index));
    }
    return stops;
}

/// Opens the menu (`open` returns it) and waits until it is open; false when it does not open.
inline bool openMenu(const std::function<QObject*()>& open)
{
    QObject* menu = open();
    return menu && QuickTest::waitFor([&] { return menu->property("opened").toBool(); });
}

/// Opens the menu (`open` returns it), presses Down `downs` times and Return, and waits for
/// the menu to close; false when it did not open or did not close.
inline bool runMenuEntry(QuickTest::QuickHarness& harness, const std::function<QObject*()>& open, int downs)
{
    QObject* menu = open();
    if (!menu || !QuickTest::waitFor([&] { return menu->property("opened").toBool(); })) {
        return false;
    }
    for (int press = 0; press < downs; ++press) {
        harness.pressKey(Qt::Key_Down);
    }
    harness.pressKey(Qt::Key_Return);
    return QuickTest::waitFor([&] { return !menu->property("visible").toBool(); });
}

/// The keyboard walk of the menu `open` opens (afresh each time): the Down key stops on exactly
/// `stops`, and Return after Down to each runs what `ran` reads then (and forgets), `runs` one
/// entry each. `what` names the menu's state in the failures.
inline void expectMenuWalk(QuickTest::QuickHarness& harness, const std::function<QObject*()>& open,
                           const std::vector<std::string>& stops, const std::vector<std::string>& runs,
                           const std::function<std::vector<std::string>()>& ran, const std::string& what)
{
    QObject* menu = open();
    ASSERT_TRUE(menu && QuickTest::waitFor([&] { return menu->property("opened").toBool(); })) << what;
    EXPECT_EQ(downStops(harness, menu), stops) << what;
    harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); })) << what;
    ASSERT_EQ(runs.size(), stops.size()) << what;
    for (std::size_t stop = 0; stop < stops.size(); ++stop) {
        ASSERT_TRUE(runMenuEntry(harness, open, static_cast<int>(stop) + 1)) << what;
        EXPECT_EQ(ran(), std::vector<std::string>{runs[stop]}) << what << ", Return on " << stops[stop];
    }
}

} // namespace Vantrel::DesktopTesting
