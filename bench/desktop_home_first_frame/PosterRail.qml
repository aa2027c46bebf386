import QtQuick
import Vantrel.Desktop

// The reference: one rail of 100 bare poster cards, every one built, shown once `shown` is set.
Item {
    id: root
    property bool shown: false
    /// The cards built.
    readonly property int built: loader.item?.cards ?? 0

    component RailContent: Flickable {
        // The row's children: the cards and the repeater.
        readonly property int cards: row.children.length - 1
        contentWidth: row.width
        contentHeight: row.height
        Row {
            id: row
            spacing: 16
            Repeater {
                model: 100
                delegate: MacPosterCard {
                    required property int index
                    title: "Film " + (index + 1)
                    subtitle: "2020"
                }
            }
        }
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: root.shown
        sourceComponent: RailContent {}
    }
}
