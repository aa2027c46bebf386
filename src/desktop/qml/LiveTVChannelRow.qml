import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// One channel in the live-TV page's lists: its logo (a TV symbol until one loads) framed 72 by
// 72 beside a column of lines, both from the top: its name, what it airs now (the programme's
// title, else the event's) and when, its availability with the server's reason, why Play is
// disabled when the selected slot does not allow it, and last the buttons: Play and the
// programme information at the leading side, among the favourites the moves up and down, and
// the star at the trailing side, so Play and the programme information stand at one place in
// every row. The same actions are in its menu (right click, the Menu key, Shift+F10). The row
// is as tall as its lines (`implicitHeight`); the list gives it the height of its `lineKind`.
Rectangle {
    id: row

    property string itemId
    property string title
    /// The channel's name as the server gives it (the move buttons' accessible names).
    property string displayName
    property string logoURL
    property string programTitle
    property string programRange
    property string availabilityTitle
    property string availabilityColor
    property string availabilityReason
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
    property Menu menu: null

    function openMenu(x: real, y: real): void {
        if (!row.menu)
            row.menu = rowMenu.createObject(row) as Menu;
        row.menu.popup(row, x, y);
    }

    // Lines cut short at the row's width show whole in a tooltip while the pointer rests on the
    // texts: the availability reason is shown nowhere else. The tooltip is made on the first
    // such hover, as the menu is.
    property ToolTip fullTexts: null
    function shortenedTexts(): string {
        const lines = [];
        for (const line of [titleLine, programLine, reasonLine, playReasonLine]) {
            if (line.visible && line.truncated)
                lines.push(line.text);
        }
        return lines.join("\n");
    }
    function updateFullTexts(): void {
        const shown = textsHover.hovered ? row.shortenedTexts() : "";
        if (shown === "" && !row.fullTexts)
            return;
        if (!row.fullTexts)
            row.fullTexts = fullTextsTip.createObject(row) as ToolTip;
        row.fullTexts.text = shown;
        row.fullTexts.visible = shown !== "";
    }

    // The texts are plain `Text`s in the palette's window text, the colour a `Label` has: a row's
    // three labels cost more to make than the rest of its texts.
    readonly property color textColor: row.palette.windowText
    readonly property color secondaryColor: SecondaryStyle.color

    objectName: "mac.liveTV.channel." + row.itemId.toUpperCase()
    radius: 12
    color: UtilityScreenStyle.cardBackground
    activeFocusOnTab: false
    Accessible.role: Accessible.ListItem
    Accessible.name: row.title
    // Key presses the focused button leaves open the menu, so it opens from any of them.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            row.openMenu(row.width / 2, row.height / 2);
            event.accepted = true;
        }
    }

    // The row places its items itself (no layouts), and what it does not show is not made (the
    // move buttons outside the favourites): a scrolling list moves and redraws every item of its
    // built rows.
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => row.openMenu(eventPoint.position.x, eventPoint.position.y)
    }

    // The row's measures: its padding on every side, the logo's frame and the height of the
    // buttons' line (16 between the logo and the lines, 6 between two lines).
    readonly property real padding: 16
    readonly property real logoSide: 72
    readonly property real buttonsHeight: 40
    /// Where the buttons' line begins.
    readonly property real buttonsTop: texts.y + texts.height + texts.spacing

    implicitHeight: Math.max(row.logoSide, texts.height + texts.spacing + row.buttonsHeight) + 2 * row.padding

    ArtworkImage {
        id: logo
        objectName: row.objectName + ".logo"
        x: row.padding
        y: row.padding
        width: row.logoSide
        height: row.logoSide
        url: row.logoURL
        targetPixelSize: Qt.size(144, 144)
        fillMode: Image.PreserveAspectFit
        // A row reused for a channel it showed shows its logo at once, not the "tv" symbol.
        keepsPictures: true
        visible: logo.phase === "success"
        Accessible.ignored: true
    }
    // Until a logo shows: the "tv" symbol in the large-title size (drawn in a square of 40, the
    // set is as tall as a line of the 26-pixel large titles), in the colour of the row's texts.
    SymbolIcon {
        objectName: row.objectName + ".placeholder"
        anchors.centerIn: logo
        visible: logo.phase !== "success"
        name: "tv"
        size: 40
        color: row.textColor
    }
    Column {
        id: texts
        x: row.padding + row.logoSide + 16
        y: row.padding
        width: Math.max(0, row.width - texts.x - row.padding)
        spacing: 6
        HoverHandler {
            id: textsHover
            onHoveredChanged: row.updateFullTexts()
        }
        Text {
            id: titleLine
            objectName: row.objectName + ".title"
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            color: row.textColor
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            id: programLine
            objectName: row.objectName + ".programTitle"
            visible: row.programTitle !== ""
            width: parent.width
            text: row.programTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.textColor
            font.pixelSize: 12
        }
        Text {
            objectName: row.objectName + ".programRange"
            visible: row.programRange !== ""
            width: parent.width
            text: row.programRange
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: SecondaryStyle.color
            font.pixelSize: 11
        }
        // In the shade of its colour that reads on the card (4.5:1 at least).
        Text {
            objectName: row.objectName + ".availability"
            width: Math.min(implicitWidth, parent.width)
            text: row.availabilityTitle
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: UtilityScreenStyle.statusTextColor(row.availabilityColor, UtilityScreenStyle.isDarkScheme)
        }
        // The server's reason as it stands: only an empty one shows no line.
        Text {
            id: reasonLine
            objectName: row.objectName + ".availabilityReason"
            visible: row.availabilityReason !== ""
            width: parent.width
            text: row.availabilityReason
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: SecondaryStyle.color
            font.pixelSize: 11
        }
        // Why Play is disabled, beside the "info.circle" symbol (a child, so that the label is
        // one item more, not two).
        Text {
            id: playReasonLine
            objectName: "mac.liveTV.channel.playReason"
            visible: !row.canPlay && row.playDisabledReason !== ""
            width: parent.width
            leftPadding: 15
            text: row.playDisabledReason
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: SecondaryStyle.color
            font.pixelSize: 11
            // A line of 11-pixel text is 13 high: the symbol sits in its middle.
            SymbolIcon {
                y: 1
                name: "info.circle"
                size: 11
                color: SecondaryStyle.color
            }
        }
    }
    // The buttons' line, under the texts: Play and the programme information at the leading
    // side, then (among the favourites that can move) the moves and the star at the trailing
    // side, each centred on the line.
    MacSymbolButton {
        id: playButton
        objectName: row.objectName + ".play"
        x: texts.x
        y: row.buttonsTop + (row.buttonsHeight - playButton.height) / 2
        symbol: "play.fill"
        text: qsTr("Play")
        enabled: row.canPlay
        // Disabled, it still reads: in the secondary style of the reason above it (the row's,
        // which is enabled, not the button's disabled one).
        disabledForeground: row.secondaryColor
        onClicked: row.play()
    }
    MacIconButton {
        id: programButton
        objectName: row.objectName + ".program"
        anchors.left: playButton.right
        anchors.leftMargin: 8
        y: row.buttonsTop
        iconName: "info.circle"
        text: qsTr("Program information")
        onClicked: row.program()
    }
    Loader {
        id: moves
        anchors.right: favoriteButton.left
        anchors.rightMargin: 8
        y: row.buttonsTop
        active: row.canMoveUp || row.canMoveDown
        visible: moves.active
        sourceComponent: moveButtons
    }
    // The star names itself for a screen reader and shows no tooltip.
    MacIconButton {
        id: favoriteButton
        objectName: row.objectName + ".favorite"
        x: row.width - row.padding - favoriteButton.width
        y: row.buttonsTop
        iconName: row.isFavorite ? "star.fill" : "star"
        Accessible.name: row.isFavorite ? qsTr("Remove favorite") : qsTr("Add favorite")
        onClicked: row.favorite()
    }

    // The move buttons and the menu are made when they are needed and live in the row's
    // context, so their reads of the row's id are meant; the uncompiled lint cannot see that
    // context.
    // qmllint disable unqualified
    Component {
        id: moveButtons
        Row {
            spacing: 8
            MacIconButton {
                objectName: row.objectName + ".moveUp"
                visible: row.canMoveUp
                iconName: "arrow.up"
                text: qsTr("Move up")
                // The channel's name as the server gives it, not the shortened title.
                Accessible.name: qsTr("Move %1 up").arg(row.displayName)
                onClicked: row.moveUp()
            }
            MacIconButton {
                objectName: row.objectName + ".moveDown"
                visible: row.canMoveDown
                iconName: "arrow.down"
                text: qsTr("Move down")
                Accessible.name: qsTr("Move %1 down").arg(row.displayName)
                onClicked: row.moveDown()
            }
        }
    }
    Component {
        id: fullTextsTip
        ToolTip {
            id: tip
            objectName: row.objectName + ".fullTexts"
            delay: 700
            // Server texts: plain, wrapped to at most the row's width.
            width: Math.min(tip.implicitWidth, row.width)
            contentItem: Text {
                text: tip.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: tip.font
                color: tip.palette.toolTipText
            }
        }
    }
    Component {
        id: rowMenu
        Menu {
            id: channelMenu
            objectName: row.objectName + ".menu"
            MenuItem {
                text: qsTr("Play")
                enabled: row.canPlay
                onTriggered: row.play()
            }
            MenuItem {
                text: qsTr("Program information")
                onTriggered: row.program()
            }
            MenuItem {
                id: favoriteEntry
                text: row.isFavorite ? qsTr("Remove favorite") : qsTr("Add favorite")
                onTriggered: row.favorite()
            }
            // Only a move the favourites allow is in the menu.
            OptionalMenuItem {
                id: moveUpEntry
                menu: channelMenu
                follows: favoriteEntry
                shown: row.canMoveUp
                MenuItem {
                    objectName: row.objectName + ".menu.moveUp"
                    text: qsTr("Move up")
                    onTriggered: row.moveUp()
                }
            }
            OptionalMenuItem {
                menu: channelMenu
                follows: moveUpEntry
                shown: row.canMoveDown
                MenuItem {
                    objectName: row.objectName + ".menu.moveDown"
                    text: qsTr("Move down")
                    onTriggered: row.moveDown()
                }
            }
        }
    }
    // qmllint enable unqualified
}
