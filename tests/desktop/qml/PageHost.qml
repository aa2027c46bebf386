import QtQuick
import Vantrel.Desktop

// A library page in a view environment: a status block and a grid of tiles over the model the
// test sets. The page can be hidden (`pageShown`) or rebuilt (`pageBuilt`).
ViewEnvironment {
    id: host
    objectName: "host.environment"

    property var gridModel: null
    property bool loading: false
    property var error: null
    property bool empty: false
    property int retries: 0
    property string identifier: "mac.movies"
    property bool pageShown: true
    property bool pageBuilt: true
    property bool centers: false
    property int balanced: 0
    property real fixedWidth: 0
    readonly property MacPage page: loader.item as MacPage

    Loader {
        id: loader
        anchors.fill: parent
        active: host.pageBuilt
        visible: host.pageShown
        sourceComponent: MacPage {
            identifier: host.identifier
            centersContent: host.centers

            MacStatusView {
                objectName: "host.status"
                isLoading: host.loading
                error: host.error
                isEmpty: host.empty
                onRetry: host.retries += 1
            }

            // A narrow item shown only on a centred page.
            Rectangle {
                objectName: "host.badge"
                visible: host.centers
                implicitWidth: 80
                implicitHeight: 20
                color: "orange"
            }

            MacAdaptiveGrid {
                id: grid
                objectName: "host.grid"
                model: host.gridModel
                minimum: 100
                maximum: 140
                horizontalSpacing: 10
                verticalSpacing: 10
                balancedItemCount: host.balanced
                fixedItemWidth: host.fixedWidth
                itemHeight: 60
                delegate: Rectangle {
                    id: tile
                    required property string itemId
                    required property string name
                    objectName: "tile." + tile.itemId
                    width: grid.itemWidth
                    height: grid.itemHeight
                    activeFocusOnTab: true
                    color: tile.activeFocus ? "steelblue" : "lightsteelblue"
                    radius: 8
                    Text {
                        anchors.centerIn: parent
                        text: tile.name
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
