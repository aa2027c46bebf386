import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A poster card of a watchlist rail with its removal: a context menu (right click or the Menu
// key) and a small round menu at the top trailing corner ("Watchlist actions for <title>"),
// each holding "Remove from Watchlist", which reports `remove` at once.
MacPosterCard {
    id: card

    signal remove()

    Keys.onMenuPressed: removal.popup(card, 0, 0)

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => removal.popup(card, eventPoint.position.x, eventPoint.position.y)
    }

    ToolButton {
        id: menuButton
        objectName: card.objectName + ".menu"
        x: 156 - 28 - 8
        y: 8
        width: 28
        height: 28
        focusPolicy: Qt.StrongFocus
        Accessible.name: qsTr("Watchlist actions for %1").arg(card.title)
        ToolTip.visible: menuButton.hovered
        ToolTip.text: menuButton.Accessible.name
        ToolTip.delay: 700
        background: Rectangle {
            radius: 14
            color: Qt.rgba(0, 0, 0, 0.65)
            border.width: menuButton.visualFocus ? 2 : 0
            border.color: menuButton.palette.highlight
        }
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 16
                color: "white"
            }
        }
        onClicked: removal.popup(menuButton, 0, menuButton.height)
        Keys.onReturnPressed: removal.popup(menuButton, 0, menuButton.height)
        Keys.onEnterPressed: removal.popup(menuButton, 0, menuButton.height)
        Keys.onMenuPressed: removal.popup(menuButton, 0, menuButton.height)
    }

    Menu {
        id: removal
        objectName: card.objectName + ".removeMenu"
        MenuItem {
            objectName: card.objectName + ".remove"
            text: qsTr("Remove from Watchlist")
            onTriggered: card.remove()
        }
    }
}
