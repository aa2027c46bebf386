import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A movie of the plain list: its title and year (the movie page is not built yet).
Pane {
    id: detail
    property var movie: ({})

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 6
        Label {
            text: detail.movie.title !== undefined ? detail.movie.title : ""
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            visible: text !== ""
            text: detail.movie.year !== undefined ? detail.movie.year : ""
            textFormat: Text.PlainText
            color: SecondaryStyle.color
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
