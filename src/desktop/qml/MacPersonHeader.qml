import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The head of a person's page: the photo and the details (name, known-for department, age,
// "Biography" with the text folded to 5 lines or "No biography available.", and "Person Info"
// with its links folded). From a viewport 800 wide the photo (180) stands beside the details,
// 24 apart; narrower, the photo (156) stands above them, 18 apart. One container holds both forms,
// so the details (and the biography's expansion) live on across the breakpoint.
Item {
    id: header

    /// The screen's header map: {name, knownFor, age, biography, profilePath, sections}.
    property var person: ({})
    readonly property bool isWide: header.PageEnvironment.viewport.width >= 800
    readonly property real photoWidth: header.isWide ? 180 : 156

    implicitHeight: header.isWide ? Math.max(photo.height, details.implicitHeight)
                                  : photo.height + 18 + details.implicitHeight
    Layout.fillWidth: true
    Layout.preferredHeight: header.implicitHeight

    // One container, two places for the same two children.
    Item {
        id: container
        objectName: "macPerson.header.layout"
        width: header.width
        height: header.implicitHeight

        MacArtworkView {
            id: photo
            objectName: "macPerson.photo"
            path: header.person.profilePath ?? ""
            aspectRatio: 2 / 3
            width: header.photoWidth
            height: header.photoWidth * 3 / 2
        }

        ColumnLayout {
            id: details
            objectName: "macPerson.details"
            spacing: 12
            x: header.isWide ? header.photoWidth + 24 : 0
            y: header.isWide ? 0 : photo.height + 18
            width: Math.max(0, header.isWide ? header.width - header.photoWidth - 24 : header.width)
            height: details.implicitHeight

            Label {
                objectName: "macPerson.name"
                text: header.person.name ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 28
                font.bold: true
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "macPerson.knownFor"
                visible: header.person.knownFor !== null && header.person.knownFor !== undefined
                text: header.person.knownFor ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            Label {
                objectName: "macPerson.age"
                visible: header.person.age !== null && header.person.age !== undefined
                text: header.person.age ?? ""
                textFormat: Text.PlainText
                color: SecondaryStyle.color
            }
            Label {
                text: qsTr("Biography")
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            MacDetailOverview {
                objectName: "macPerson.biography"
                readonly property bool present: header.person.biography !== null && header.person.biography !== undefined
                visible: present
                text: header.person.biography ?? ""
                collapsedLineLimit: 5
                Layout.fillWidth: true
            }
            Label {
                objectName: "macPerson.noBiography"
                visible: !(header.person.biography !== null && header.person.biography !== undefined)
                text: qsTr("No biography available.")
                color: SecondaryStyle.color
            }
            MacDetailInfoView {
                objectName: "macPerson.info"
                title: qsTr("Person Info")
                sections: header.person.sections ?? []
                collapsesLinks: true
                Layout.fillWidth: true
            }
        }
    }
}
