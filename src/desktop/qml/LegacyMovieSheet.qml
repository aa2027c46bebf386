import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The movie sheet of the plain list: the listed movie with a Close button (Escape); nothing
// when the movie is not in the list.
Pane {
    id: sheet
    required property string movieID
    required property LegacyMovieList list
    readonly property var movie: list.movie(movieID)

    objectName: "legacy.sheet"
    implicitWidth: 440
    implicitHeight: 320
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        visible: sheet.movie.id !== undefined
        spacing: 0
        ToolBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "legacy.sheet.close"
                    text: qsTr("Close")
                    Accessible.name: text
                    onClicked: sheet.list.dismissDetails()
                }
            }
        }
        LegacyMovieDetail {
            movie: sheet.movie
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
