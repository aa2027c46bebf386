import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The expandable text of a detail page (overview, biography): shown as given (plain text,
// selectable and copyable), at most 760 wide at the leading edge. With a collapsed line limit
// (1 or more) the text is cut to that many lines with an ellipsis, and "Read More" / "Show
// Less" unfolds and folds it, offered only while the whole text is taller than its cut form at
// the width shown (two hidden measurements in the same font). The font and colour are the
// caller's (`font`, `color`).
ColumnLayout {
    id: overview

    property string text
    /// 0 or less: never cut.
    property int collapsedLineLimit: 0
    property bool isExpanded: false
    property font font
    property color color: palette.windowText

    readonly property int lineLimit: overview.collapsedLineLimit >= 1 ? overview.collapsedLineLimit : 0
    property real fullHeight: 0
    property real collapsedHeight: 0
    readonly property bool hasOverflow: MacComponents.overviewHasOverflow(overview.fullHeight, overview.collapsedHeight)
    readonly property bool isCut: overview.lineLimit > 0 && !overview.isExpanded && overview.hasOverflow

    function storeHeights(): void {
        if (isFinite(fullMeasure.implicitHeight))
            overview.fullHeight = fullMeasure.implicitHeight;
        if (isFinite(cutMeasure.implicitHeight))
            overview.collapsedHeight = cutMeasure.implicitHeight;
    }

    spacing: 8
    Layout.fillWidth: true
    Layout.maximumWidth: 760
    Layout.alignment: Qt.AlignLeft | Qt.AlignTop

    Item {
        id: textBox
        Layout.fillWidth: true
        implicitHeight: overview.isCut ? overview.collapsedHeight : body.implicitHeight
        clip: true

        // The measurements, behind the text at its width, hidden from everyone.
        Text {
            id: fullMeasure
            width: textBox.width
            visible: false
            text: overview.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: overview.font
            onImplicitHeightChanged: overview.storeHeights()
        }
        Text {
            id: cutMeasure
            width: textBox.width
            visible: false
            text: overview.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: Math.max(1, overview.lineLimit)
            elide: Text.ElideRight
            font: overview.font
            onImplicitHeightChanged: overview.storeHeights()
        }

        TextEdit {
            id: body
            objectName: "macOverview.text"
            width: textBox.width
            text: overview.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            activeFocusOnTab: false
            wrapMode: TextEdit.Wrap
            font: overview.font
            color: overview.color
            selectionColor: overview.palette.highlight
            selectedTextColor: overview.palette.highlightedText
            Accessible.role: Accessible.StaticText
            Accessible.name: overview.text
        }

        // The ellipsis over the tail of the last line shown.
        Label {
            objectName: "macOverview.ellipsis"
            visible: overview.isCut
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            leftPadding: 12
            text: "\u2026"
            font: overview.font
            color: overview.color
            background: Rectangle {
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.35; color: UtilityScreenStyle.pageBackground }
                }
            }
        }
    }

    Button {
        objectName: "macOverview.toggle"
        visible: overview.lineLimit > 0 && overview.hasOverflow
        flat: true
        padding: 2
        // As wide as its text: the style's 100-wide panel (never drawn here) would indent it.
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        text: overview.isExpanded ? qsTr("Show Less") : qsTr("Read More")
        // A flat button draws its text in the window text colour (the button text colour only
        // while pressed): both are the accent.
        palette.windowText: UtilityScreenStyle.accentBlue
        palette.buttonText: UtilityScreenStyle.accentBlue
        Accessible.name: text
        Accessible.description: overview.isExpanded ? qsTr("Expanded") : qsTr("Collapsed")
        onClicked: overview.isExpanded = !overview.isExpanded
        Keys.onReturnPressed: overview.isExpanded = !overview.isExpanded
        Keys.onEnterPressed: overview.isExpanded = !overview.isExpanded
    }
}
