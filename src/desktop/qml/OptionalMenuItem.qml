import QtQuick
import QtQuick.Controls

// An entry of `menu` that is in it only while `shown`: its menu item (the delegate) is made and
// put in its place when it is to be shown, and taken out and destroyed when not, also while the
// menu is open. A menu item left in the menu invisible would still be a stop of the Down key,
// highlighted nowhere, and Return would run it.
//
// `follows` is what the entry stands after: a menu item of the menu, another optional entry
// (after that one's item, or after what that one follows while it is out), or nothing (the
// menu's start).
Instantiator {
    id: entry

    required property Menu menu
    property bool shown: false
    property QtObject follows: null

    /// Where the entry's item goes in the menu as it stands.
    function place(): int {
        let previous = entry.follows;
        while (previous instanceof Instantiator) {
            const item = (previous as Instantiator).object;
            if (item)
                return entry.indexAfter(item);
            previous = previous.follows;
        }
        return previous ? entry.indexAfter(previous) : 0;
    }

    function indexAfter(item: QtObject): int {
        for (let index = 0; index < entry.menu.count; ++index) {
            if (entry.menu.itemAt(index) === item)
                return index + 1;
        }
        return entry.menu.count;
    }

    // One object while shown (an Instantiator given a model of 0 makes its objects again from
    // the model it had).
    model: 1
    active: entry.shown
    onObjectAdded: (index, object) => entry.menu.insertItem(entry.place(), object as MenuItem)
    onObjectRemoved: (index, object) => {
        for (let at = 0; at < entry.menu.count; ++at) {
            if (entry.menu.itemAt(at) === object) {
                entry.menu.takeItem(at);
                return;
            }
        }
    }
}
