import QtQuick
import QtQuick.Controls
import QtQuick.Window

// A menu as wide as its widest entry, kept inside its window: 16 px from either side, and at
// most as wide as the window between those margins (an entry wider than that is cut short by
// its own label). Entries narrower than the style's menu width leave the menu at that width,
// drawn as any menu of the style.
//
// An entry's implicit width must not follow its width (a label bound to the row's width would
// hold the menu at the width it first had): the entries are laid out at the menu's width.
Menu {
    id: menu
    /// The window that bounds the menu; that of the item it opens from unless given.
    property var window: menu.parent ? menu.parent.Window.window : null
    /// The widest the menu may be.
    readonly property real widthBound: menu.window ? menu.window.width - menu.leftMargin - menu.rightMargin : Infinity
    /// The implicit width of its widest entry.
    readonly property real widestEntry: {
        let widest = 0;
        for (let index = 0; index < menu.count; ++index) {
            const entry = menu.itemAt(index);
            if (entry)
                widest = Math.max(widest, entry.implicitWidth);
        }
        return widest;
    }

    leftMargin: 16
    rightMargin: 16
    contentWidth: Math.min(menu.widestEntry, menu.widthBound)
}
