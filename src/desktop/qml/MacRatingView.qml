import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The user's own rating of a title: "Your Rating" with a choice of "Not rated" or 1 to 10,
// a small spinner while a request is in flight, "Clear" while rated, and the last failure in
// red. It keeps nothing itself: picking a number calls `rate(n)`, "Not rated" or "Clear" calls
// `clear()`, and it shows whatever `value` its owner passes next. At most 760 wide.
GroupBox {
    id: rating

    /// The rating, 1 to 10; 0 when not rated.
    property int value: 0
    property bool isEnabled: true
    property bool isBusy: false
    /// The failure text; empty for none.
    property string error
    readonly property bool editable: rating.isEnabled && !rating.isBusy
    /// The choice shown: the rating, or "Not rated" (0) for none or a value outside 1 to 10.
    readonly property int shownChoice: rating.value >= 1 && rating.value <= 10 ? rating.value : 0
    readonly property var choices: MacComponents.ratingChoices()

    signal rate(int value)
    signal clear()

    function pick(value: int): void {
        const kind = MacComponents.ratingPick(value);
        if (kind === "clear")
            rating.clear();
        else if (kind === "set")
            rating.rate(value);
        // Show the owner's value until it passes another.
        picker.currentIndex = Qt.binding(() => rating.shownChoice);
    }

    Layout.fillWidth: true
    Layout.maximumWidth: 760
    implicitWidth: 420
    title: qsTr("Your Rating")

    ColumnLayout {
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 8
            ComboBox {
                id: picker
                objectName: "macRating.picker"
                model: rating.choices
                textRole: "label"
                valueRole: "value"
                enabled: rating.editable
                currentIndex: rating.shownChoice
                Accessible.name: qsTr("Your Rating")
                onActivated: index => rating.pick(rating.choices[index].value)
            }
            ProgressSpinner {
                objectName: "macRating.busy"
                running: rating.isBusy
                color: rating.palette.windowText
            }
            Button {
                objectName: "macRating.clear"
                visible: rating.shownChoice > 0
                enabled: rating.editable
                text: qsTr("Clear")
                onClicked: rating.clear()
                Keys.onReturnPressed: rating.clear()
                Keys.onEnterPressed: rating.clear()
            }
            Item { Layout.fillWidth: true }
        }
        Label {
            objectName: "macRating.error"
            visible: rating.error !== ""
            Layout.fillWidth: true
            text: rating.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "red"
        }
    }
}
