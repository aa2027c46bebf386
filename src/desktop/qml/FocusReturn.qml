import QtQuick
import QtQuick.Templates as T

// Gives the keyboard focus back when a popup has closed: to the item that held it when the
// popup opened, or, when that item is gone or hidden, to `fallback` (none: Qt's choice, the
// window's root).
QtObject {
    id: keeper
    required property T.Popup popup
    property Item fallback: null
    property Item before: null

    function remember() {
        const current = popup.parent ? popup.parent.Window.activeFocusItem : null
        // Not the popup's own items: a popup opened again while closing finds those.
        before = current && !isInPopup(current) ? current : null
    }

    function giveBack() {
        const target = before && before.visible ? before : fallback
        before = null
        if (target && target.visible)
            target.forceActiveFocus()
    }

    function isInPopup(item) {
        // The popup's own item holds its content, background, header and footer.
        const popupItem = popup.contentItem ? popup.contentItem.parent : null
        for (let at = item; at; at = at.parent) {
            if (at === popupItem)
                return true
        }
        return false
    }
}
