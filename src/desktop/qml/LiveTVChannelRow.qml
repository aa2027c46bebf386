import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One channel in the live-TV page's lists: its logo (a TV symbol until one loads), its name,
// what it airs now and its availability,
// with Play (disabled with its reason when the selected slot does not allow it), the
// favourite star, the programme information and, among the favourites, moves up and down.
// The same actions are in its menu (right click, the Menu key, Shift+F10).
Rectangle {
    id: row

    property string itemId
    property string title
    property string logoURL
    property string programTitle
    property string programRange
    property string availabilityTitle
    property string availabilityColor
    property bool isFavorite
    property bool canPlay
    property string playDisabledReason
    property bool canMoveUp
    property bool canMoveDown

    signal play()
    signal favorite()
    signal program()
    signal moveUp()
    signal moveDown()

    // The menu is made the first time it opens: rows are built and rebound as the list
    // scrolls, and most are never asked for their menu.
    function openMenu(x: real, y: real): void {
        menuLoader.active = true;
        (menuLoader.item as Menu).popup(row, x, y);
    }

    objectName: "mac.liveTV.channel." + row.itemId.toUpperCase()
    radius: 8
    color: UtilityScreenStyle.cardBackground
    activeFocusOnTab: false
    Accessible.role: Accessible.ListItem
    Accessible.name: row.title
    // Key presses the focused button leaves open the menu, so it opens from any of them.
    Keys.onMenuPressed: row.openMenu(row.width / 2, row.height / 2)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            row.openMenu(row.width / 2, row.height / 2);
            event.accepted = true;
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => row.openMenu(mouse.x, mouse.y)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 8
        spacing: 10
        Item {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Accessible.ignored: true
            ArtworkImage {
                id: logo
                objectName: row.objectName + ".logo"
                anchors.fill: parent
                url: row.logoURL
                targetPixelSize: Qt.size(144, 144)
                fillMode: Image.PreserveAspectFit
                visible: logo.phase === "success"
            }
            SymbolIcon {
                anchors.centerIn: parent
                visible: logo.phase !== "success"
                name: "tv"
                size: 28
                color: UtilityScreenStyle.systemColor("gray")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: row.objectName + ".title"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Label {
                visible: row.programTitle !== ""
                Layout.fillWidth: true
                text: row.programRange !== "" ? row.programTitle + " · " + row.programRange : row.programTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                opacity: 0.7
                font.pixelSize: 12
            }
            Label {
                text: row.availabilityTitle
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: UtilityScreenStyle.systemColor(row.availabilityColor)
            }
        }
        MacIconButton {
            objectName: row.objectName + ".moveUp"
            visible: row.canMoveUp
            iconName: "arrow.up"
            text: qsTr("Move up")
            onClicked: row.moveUp()
        }
        MacIconButton {
            objectName: row.objectName + ".moveDown"
            visible: row.canMoveDown
            iconName: "arrow.down"
            text: qsTr("Move down")
            onClicked: row.moveDown()
        }
        MacIconButton {
            objectName: row.objectName + ".favorite"
            iconName: row.isFavorite ? "star.fill" : "star"
            text: row.isFavorite ? qsTr("Remove from favorites") : qsTr("Add to favorites")
            onClicked: row.favorite()
        }
        MacIconButton {
            objectName: row.objectName + ".program"
            iconName: "info.circle"
            text: qsTr("Program information")
            onClicked: row.program()
        }
        MacIconButton {
            objectName: row.objectName + ".play"
            iconName: "play.fill"
            text: row.canPlay ? qsTr("Play") : row.playDisabledReason
            enabled: row.canPlay
            onClicked: row.play()
        }
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: rowMenu
    }

    // The menu is made when it first opens and lives in the row's context, so its reads of the
    // row's id are meant; the uncompiled lint cannot see that context.
    // qmllint disable unqualified
    Component {
        id: rowMenu
        Menu {
            objectName: row.objectName + ".menu"
            MenuItem {
                text: qsTr("Play")
                enabled: row.canPlay
                onTriggered: row.play()
            }
            MenuItem {
                text: row.isFavorite ? qsTr("Remove from favorites") : qsTr("Add to favorites")
                onTriggered: row.favorite()
            }
            MenuItem {
                text: qsTr("Program information")
                onTriggered: row.program()
            }
            MenuItem {
                text: qsTr("Move up")
                enabled: row.canMoveUp
                onTriggered: row.moveUp()
            }
            MenuItem {
                text: qsTr("Move down")
                enabled: row.canMoveDown
                onTriggered: row.moveDown()
            }
        }
    }
    // qmllint enable unqualified
}
