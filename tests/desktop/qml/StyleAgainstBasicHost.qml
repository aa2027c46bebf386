import QtQuick
import QtQuick.Controls.Basic as Basic
import Vantrel.Style as Styled

// The style's text field, text area, button box and dialog beside the Basic style's, with the
// same texts (no markup), in one window and palette, for the pixel comparison.
Item {
    id: host

    property bool dialogsShown: false
    readonly property string prompt: "Search titles and people"

    width: 960
    height: 720

    Column {
        x: 10
        y: 10
        spacing: 10
        Basic.TextField { objectName: "basic.placeholder"; width: 300; placeholderText: host.prompt }
        Basic.TextField { objectName: "basic.field"; width: 300; text: "Heat (1995)" }
        Basic.TextArea { objectName: "basic.area"; width: 300; height: 80; placeholderText: host.prompt }
        Basic.DialogButtonBox { objectName: "basic.box"; width: 300; standardButtons: Basic.DialogButtonBox.Ok | Basic.DialogButtonBox.Cancel }
        Basic.DialogButtonBox { objectName: "basic.single"; width: 300; standardButtons: Basic.DialogButtonBox.Close }
    }
    Column {
        x: 490
        y: 10
        spacing: 10
        Styled.TextField { objectName: "styled.placeholder"; width: 300; placeholderText: host.prompt }
        Styled.TextField { objectName: "styled.field"; width: 300; text: "Heat (1995)" }
        Styled.TextArea { objectName: "styled.area"; width: 300; height: 80; placeholderText: host.prompt }
        Styled.DialogButtonBox { objectName: "styled.box"; width: 300; standardButtons: Styled.DialogButtonBox.Ok | Styled.DialogButtonBox.Cancel }
        Styled.DialogButtonBox { objectName: "styled.single"; width: 300; standardButtons: Styled.DialogButtonBox.Close }
    }
    Basic.Dialog {
        objectName: "basic.dialog"
        x: 10
        y: 400
        width: 400
        title: "Delete download"
        standardButtons: Basic.Dialog.Ok | Basic.Dialog.Cancel
        visible: host.dialogsShown
        Basic.Label { text: "The file is removed from this computer." }
    }
    Styled.Dialog {
        objectName: "styled.dialog"
        x: 490
        y: 400
        width: 400
        title: "Delete download"
        standardButtons: Styled.Dialog.Ok | Styled.Dialog.Cancel
        visible: host.dialogsShown
        Styled.Label { text: "The file is removed from this computer." }
    }
}
