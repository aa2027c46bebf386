import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One title on a person's page: the poster (92 × 138) and, 16 apart, the title block (title,
// roles line, the "Ready to play" badge, the release date), which takes clicks over its whole
// rectangle, then the overview folded to 3 lines. Poster and title block both send `clicked`;
// a card that cannot open anything is disabled. Texts are the catalog's, shown as plain text.
Item {
    id: card

    property string creditId
    property string title
    property string posterPath
    /// Empty: no line.
    property string rolesLine
    property string overview
    property string releaseDate
    property bool isAvailableInLibrary: false
    property bool selectable: true
    readonly property color green: UtilityScreenStyle.systemColor("green")

    signal clicked()

    implicitHeight: Math.max(138, column.implicitHeight)
    Layout.fillWidth: true
    Layout.preferredHeight: card.implicitHeight

    RowLayout {
        anchors.fill: parent
        spacing: 16

        MacCardButton {
            id: poster
            objectName: "mac.person.credit." + card.creditId + ".poster"
            enabled: card.selectable
            title: card.title
            radius: 10
            Layout.preferredWidth: 92
            Layout.preferredHeight: 138
            Layout.alignment: Qt.AlignTop
            onClicked: card.clicked()
            MacArtworkView {
                anchors.fill: parent
                path: card.posterPath
                aspectRatio: 2 / 3
                radius: 10
            }
        }

        ColumnLayout {
            id: column
            spacing: 8
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            MacCardButton {
                id: titleBlock
                objectName: "mac.person.credit." + card.creditId
                enabled: card.selectable
                title: card.title
                showsTooltip: false
                radius: 6
                Accessible.description: card.rolesLine
                Layout.fillWidth: true
                Layout.preferredHeight: lines.implicitHeight
                onClicked: card.clicked()

                ColumnLayout {
                    id: lines
                    width: titleBlock.width
                    spacing: 8
                    Label {
                        text: card.title
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "mac.person.credit." + card.creditId + ".roles"
                        visible: card.rolesLine !== ""
                        text: card.rolesLine
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: SecondaryStyle.color
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Rectangle {
                        objectName: "mac.person.credit." + card.creditId + ".badge"
                        visible: card.isAvailableInLibrary
                        radius: height / 2
                        color: Qt.rgba(card.green.r, card.green.g, card.green.b, 0.14)
                        implicitWidth: badge.implicitWidth + 20
                        implicitHeight: badge.implicitHeight + 10
                        RowLayout {
                            id: badge
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolIcon {
                                name: "checkmark.circle.fill"
                                size: 12
                                color: card.green
                                Layout.preferredWidth: 12
                                Layout.preferredHeight: 12
                            }
                            Label {
                                text: qsTr("Ready to play")
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: card.green
                            }
                        }
                    }
                    Label {
                        objectName: "mac.person.credit." + card.creditId + ".date"
                        visible: card.releaseDate !== ""
                        text: card.releaseDate
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: SecondaryStyle.color
                    }
                }
            }

            MacDetailOverview {
                objectName: "mac.person.credit." + card.creditId + ".overview"
                visible: card.overview !== ""
                text: card.overview
                collapsedLineLimit: 3
                font.pixelSize: 13
                color: SecondaryStyle.color
                Layout.fillWidth: true
            }
        }
    }
}
