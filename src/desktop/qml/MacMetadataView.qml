pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The quick facts of a title as chips: plain texts, the rating with a star, outlined badges.
// All on one line when they fit the width, otherwise one chip per line (a long chip wraps);
// never a partly wrapped line. Assistive technologies read each chip's label, the rating chip
// as one element. Items come from `metadataItemsForQml`.
Item {
    id: chips

    property var items: []
    readonly property bool oneLine: {
        const widths = [];
        for (let index = 0; index < measure.count; ++index) {
            const chip = measure.itemAt(index);
            widths.push(chip ? chip.implicitWidth : 0);
        }
        return MacComponents.chipsFitOneLine(widths, 14, chips.width);
    }

    Layout.fillWidth: true
    Layout.preferredHeight: chips.implicitHeight
    implicitWidth: 320
    implicitHeight: chips.items.length === 0 ? 0 : chips.oneLine ? line.implicitHeight : column.implicitHeight

    component Chip: Item {
        id: chip
        required property var modelData
        /// An unseen copy that only measures.
        property bool measuring: false
        property bool wraps: false
        property real available: 100000
        readonly property bool badge: chip.modelData.style === "badge"
        readonly property bool rating: chip.modelData.style === "rating"
        objectName: chip.measuring ? "" : "macMetadata.chip." + chip.modelData.id
        implicitWidth: Math.min(chip.available, content.implicitWidth + (chip.badge ? 10 : 0))
        implicitHeight: content.implicitHeight + (chip.badge ? 4 : 0)
        Accessible.role: Accessible.StaticText
        Accessible.name: chip.modelData.accessibilityLabel
        Rectangle {
            visible: chip.badge
            anchors.fill: parent
            radius: 3
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(chip.palette.windowText.r, chip.palette.windowText.g, chip.palette.windowText.b, 0.58)
        }
        RowLayout {
            id: content
            x: chip.badge ? 5 : 0
            y: chip.badge ? 2 : 0
            width: chip.width - (chip.badge ? 10 : 0)
            spacing: 4
            SymbolIcon {
                visible: chip.rating
                name: "star.fill"
                size: 13
                color: "orange"
                Accessible.ignored: true
            }
            Label {
                Layout.fillWidth: chip.wraps
                text: chip.modelData.text
                textFormat: Text.PlainText
                wrapMode: chip.wraps ? Text.Wrap : Text.NoWrap
                font.pixelSize: chip.badge ? 11 : 13
                font.weight: chip.badge ? Font.Black : chip.rating ? Font.DemiBold : Font.Normal
                color: chip.rating ? chip.palette.windowText : SecondaryStyle.color
                Accessible.ignored: true
            }
        }
    }

    // Every chip at its ideal width, unseen: what decides between the two layouts.
    Row {
        visible: false
        Repeater {
            id: measure
            model: chips.items
            delegate: Chip {
                measuring: true
            }
        }
    }

    Row {
        id: line
        objectName: "macMetadata.line"
        visible: chips.oneLine
        spacing: 14
        Repeater {
            model: chips.oneLine ? chips.items : []
            delegate: Chip {}
        }
    }

    Column {
        id: column
        objectName: "macMetadata.column"
        visible: !chips.oneLine
        width: chips.width
        spacing: 6
        Repeater {
            model: chips.oneLine ? [] : chips.items
            delegate: Chip {
                wraps: true
                available: chips.width
                width: Math.min(implicitWidth, chips.width)
            }
        }
    }
}
