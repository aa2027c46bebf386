pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One hit of a free-text recommendation query: the poster (92 × 138), the media type, the
// title, why it was recommended (a headline and at most two reason lines), a short overview
// and, for a title outside the library, a notice saying so. A title in the library is one
// button (`open`) with the recommendation menu beside it (`feedback` with the wire value,
// disabled while feedback is in flight); another is information only. Texts from the server
// are plain text. The card's identifier is "mac.search.recommendation." and the item's id.
Rectangle {
    id: card

    property string itemId
    property string title
    property string mediaTypeText
    property string mediaTypeSymbol
    /// Null for none.
    property var reasonHeadline: null
    property var reasonLines: []
    /// Null for none.
    property var overview: null
    property string posterPath
    property bool isInLibrary: false
    property bool isFeedbackInFlight: false

    readonly property string identifier: "mac.search.recommendation." + card.itemId

    signal open()
    signal feedback(string value)

    Layout.fillWidth: true
    implicitWidth: 480
    implicitHeight: row.implicitHeight + 32
    radius: 16
    color: UtilityScreenStyle.cardBackground
    border.width: 1
    border.color: Qt.rgba(UtilityScreenStyle.accentBlue.r, UtilityScreenStyle.accentBlue.g, UtilityScreenStyle.accentBlue.b, 0.15)

    RowLayout {
        id: row
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        // The content: a button for a title in the library, a plain element otherwise.
        MacCardButton {
            id: contentButton
            objectName: card.isInLibrary ? card.identifier : card.identifier + ".button"
            visible: card.isInLibrary
            enabled: card.isInLibrary
            title: card.title
            showsTooltip: false
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: content.implicitHeight
            onClicked: card.open()
        }
        Item {
            objectName: card.isInLibrary ? card.identifier + ".content" : card.identifier
            visible: !card.isInLibrary
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: content.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: card.title
        }

        MacRecommendationMenu {
            objectName: card.identifier + ".menu"
            visible: card.isInLibrary
            isBusy: card.isFeedbackInFlight
            Layout.alignment: Qt.AlignTop
            onFeedback: value => card.feedback(value)
        }
    }

    // Drawn over whichever content element is shown.
    RowLayout {
        id: content
        x: row.x
        y: row.y
        width: contentButton.visible ? contentButton.width : row.width
        spacing: 16

        MacArtworkView {
            Layout.preferredWidth: 92
            Layout.preferredHeight: 138
            Layout.alignment: Qt.AlignTop
            path: card.posterPath
            radius: 10
            cornerColor: card.color
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8

            RowLayout {
                spacing: 5
                SymbolIcon {
                    name: card.mediaTypeSymbol
                    size: 13
                    color: SecondaryStyle.color
                }
                Label {
                    objectName: card.identifier + ".mediaType"
                    text: card.mediaTypeText
                    textFormat: Text.PlainText
                    color: SecondaryStyle.color
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
            Label {
                objectName: card.identifier + ".title"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            RowLayout {
                visible: card.reasonHeadline !== null && card.reasonHeadline !== undefined
                Layout.fillWidth: true
                spacing: 5
                SymbolIcon {
                    name: "sparkles"
                    size: 14
                    color: UtilityScreenStyle.linkColor
                    Layout.alignment: Qt.AlignTop
                }
                Label {
                    objectName: card.identifier + ".reasonHeadline"
                    Layout.fillWidth: true
                    text: card.reasonHeadline ?? ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: UtilityScreenStyle.linkColor
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
            Repeater {
                model: card.reasonLines
                delegate: Label {
                    required property string modelData
                    required property int index
                    objectName: card.identifier + ".reason." + index
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: SecondaryStyle.color
                }
            }
            Label {
                objectName: card.identifier + ".overview"
                visible: card.overview !== null && card.overview !== undefined
                Layout.fillWidth: true
                text: card.overview ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 12
                color: SecondaryStyle.color
            }
            RowLayout {
                objectName: card.identifier + ".notInLibrary"
                visible: !card.isInLibrary
                spacing: 5
                SymbolIcon {
                    name: "info.circle"
                    size: 13
                    color: SecondaryStyle.color
                }
                Label {
                    text: qsTr("This title is not available in your library yet.")
                    color: SecondaryStyle.color
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                }
            }
        }
    }
}
