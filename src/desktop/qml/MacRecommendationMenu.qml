import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The small menu of a recommended title: why it was recommended (a plain first line, when
// given) and the four feedback choices, in order — Interested, Not interested, Already seen,
// Hide franchise — each calling `feedback` with the value that goes to the server. Disabled
// while the owner sends feedback (`isBusy`). Space, Return or the Menu key open it.
ToolButton {
    id: control

    /// Why the title was recommended; null for none (an empty text is still a line).
    property var reason: null
    property bool isBusy: false
    property string itemTitle
    readonly property var values: MacComponents.recommendationFeedbackValues()
    readonly property var labels: [qsTr("Interested"), qsTr("Not interested"), qsTr("Already seen"), qsTr("Hide franchise")]

    signal feedback(string value)

    enabled: !control.isBusy
    focusPolicy: Qt.StrongFocus
    Accessible.name: control.itemTitle !== "" ? qsTr("Recommendations for %1").arg(control.itemTitle) : qsTr("Recommendations")
    ToolTip.visible: control.hovered
    ToolTip.text: qsTr("Recommendation options")
    ToolTip.delay: 700
    contentItem: Item {
        implicitWidth: 20
        implicitHeight: 20
        SymbolIcon {
            anchors.centerIn: parent
            name: "ellipsis.circle"
            size: 18
            color: control.palette.buttonText
        }
    }
    onClicked: menu.open()
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()
    Keys.onMenuPressed: menu.open()

    Menu {
        id: menu
        objectName: "macRecommendation.menu"
        y: control.height
        // Wide enough for the reason, up to a limit (a longer one is cut with an ellipsis).
        width: Math.max(menu.implicitWidth, Math.min(420, reasonLine.visible ? reasonLine.implicitWidth : 0))
        MenuItem {
            id: reasonLine
            objectName: "macRecommendation.reason"
            visible: control.reason !== null && control.reason !== undefined
            height: reasonLine.visible ? reasonLine.implicitHeight : 0
            enabled: false
            text: control.reason ?? ""
            // The reason comes from the server: plain text.
            contentItem: Label {
                leftPadding: reasonLine.leftPadding
                text: reasonLine.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: reasonLine.palette.windowText
            }
        }
        MenuItem {
            objectName: "macRecommendation." + control.values[0]
            text: control.labels[0]
            onTriggered: control.feedback(control.values[0])
        }
        MenuItem {
            objectName: "macRecommendation." + control.values[1]
            text: control.labels[1]
            onTriggered: control.feedback(control.values[1])
        }
        MenuItem {
            objectName: "macRecommendation." + control.values[2]
            text: control.labels[2]
            onTriggered: control.feedback(control.values[2])
        }
        MenuItem {
            objectName: "macRecommendation." + control.values[3]
            text: control.labels[3]
            onTriggered: control.feedback(control.values[3])
        }
    }
}
