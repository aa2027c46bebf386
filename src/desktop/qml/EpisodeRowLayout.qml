import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// Places exactly two items, the still and then the information: from 412 wide the 144 × 81
// still beside the information (18 apart, both top-aligned, the row at least as high as the
// still), below that the still at most 280 wide (16 : 9) above the information (12 apart), both
// from the leading edge. The information is given its width; its implicit height decides the
// row's. With any other number of items nothing is placed and the row is 0 high.
Item {
    id: layout

    readonly property bool placesTwo: layout.children.length === 2
    readonly property Item still: layout.placesTwo ? layout.children[0] : null
    readonly property Item information: layout.placesTwo ? layout.children[1] : null
    /// The information's width follows the row's width alone, so its height never feeds back.
    readonly property real informationWidth: MacComponents.episodeInformationWidth(layout.width)
    readonly property var geometry: MacComponents.episodeRowGeometry(
        layout.width, layout.information ? layout.information.implicitHeight : 0)
    readonly property bool isWide: layout.geometry.wide

    implicitHeight: layout.placesTwo ? layout.geometry.height : 0
    Layout.fillWidth: true
    Layout.preferredHeight: layout.implicitHeight

    Binding { target: layout.still; property: "x"; value: layout.geometry.still.x; when: layout.still !== null }
    Binding { target: layout.still; property: "y"; value: layout.geometry.still.y; when: layout.still !== null }
    Binding { target: layout.still; property: "width"; value: layout.geometry.still.width; when: layout.still !== null }
    Binding { target: layout.still; property: "height"; value: layout.geometry.still.height; when: layout.still !== null }
    Binding { target: layout.information; property: "x"; value: layout.geometry.information.x; when: layout.information !== null }
    Binding { target: layout.information; property: "y"; value: layout.geometry.information.y; when: layout.information !== null }
    Binding { target: layout.information; property: "width"; value: layout.informationWidth; when: layout.information !== null }
    Binding { target: layout.information; property: "height"; value: layout.information ? layout.information.implicitHeight : 0; when: layout.information !== null }
}
