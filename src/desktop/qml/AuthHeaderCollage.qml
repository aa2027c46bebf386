pragma ComponentBehavior: Bound
import QtQuick
import Vantrel.Desktop

// The sign-in screen's backdrop: rows of poster-shaped tiles in the accent blues, filling the
// item and clipped to it. Decorative: hidden from accessibility.
Item {
    id: collage
    clip: true
    Accessible.ignored: true

    readonly property real tileWidth: 120
    readonly property real tileHeight: 180
    readonly property real gap: 16

    Grid {
        x: -collage.tileWidth / 3
        y: -collage.tileHeight / 4
        columns: Math.ceil(collage.width / (collage.tileWidth + collage.gap)) + 1
        spacing: collage.gap
        Repeater {
            model: (Math.ceil(collage.width / (collage.tileWidth + collage.gap)) + 1)
                   * (Math.ceil(collage.height / (collage.tileHeight + collage.gap)) + 1)
            delegate: Rectangle {
                required property int index
                width: collage.tileWidth
                height: collage.tileHeight
                radius: 10
                color: index % 3 === 0 ? UtilityScreenStyle.accentBlueDark : UtilityScreenStyle.accentBlue
                opacity: 0.55 + (index * 37 % 45) / 100
            }
        }
    }
}
