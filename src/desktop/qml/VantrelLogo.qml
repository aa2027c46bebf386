import QtQuick
import Vantrel.Desktop

// The application's mark: a rounded tile in the accent blues with a white "V", fitted into
// the item's frame. Decorative: hidden from accessibility.
Item {
    id: logo
    implicitWidth: 84
    implicitHeight: 100
    Accessible.ignored: true

    Rectangle {
        readonly property real side: Math.min(logo.width, logo.height)
        anchors.centerIn: parent
        width: side
        height: side
        radius: side * 0.24
        gradient: Gradient {
            GradientStop { position: 0.0; color: UtilityScreenStyle.accentBlue }
            GradientStop { position: 1.0; color: UtilityScreenStyle.accentBlueDark }
        }
        Text {
            anchors.centerIn: parent
            text: "V"
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            font.pixelSize: parent.side * 0.62
        }
    }
}
