pragma ComponentBehavior: Bound
import QtQuick

// A small indeterminate progress mark: a ring of dots that turns while `running`, drawn with
// plain items so it shows with every scene graph backend.
Item {
    id: spinner
    property bool running: true
    property color color: "#555555"

    implicitWidth: 20
    implicitHeight: 20
    visible: running
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("In progress")

    Item {
        id: ring
        anchors.fill: parent
        Repeater {
            model: 8
            delegate: Rectangle {
                required property int index
                readonly property real angle: index * Math.PI / 4
                width: spinner.width / 5
                height: width
                radius: width / 2
                color: spinner.color
                opacity: 0.25 + 0.75 * index / 7
                x: spinner.width / 2 + Math.cos(angle) * (spinner.width / 2 - width / 2) - width / 2
                y: spinner.height / 2 + Math.sin(angle) * (spinner.height / 2 - height / 2) - height / 2
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
