import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A push button with an optional symbol before its text (an icon-map name); Space, Return and
// Enter press it. `prominent` fills it with the accent colour and white text; `flat` shows
// no panel until the pointer is over it. Disabled, its title and symbol fade, unless
// `disabledForeground` gives the colour they keep (a button that must stay legible).
Button {
    id: control

    /// Empty for none.
    property string symbol
    property bool prominent: false
    /// The title's and the symbol's colour while disabled; transparent: the style's, faded.
    property color disabledForeground: "transparent"
    readonly property bool keepsDisabledForeground: !control.enabled && control.disabledForeground.a > 0
    readonly property color foreground: control.keepsDisabledForeground ? control.disabledForeground
                                        : control.prominent ? "white" : control.palette.buttonText

    focusPolicy: Qt.StrongFocus
    Accessible.name: control.text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: RowLayout {
        spacing: 6
        opacity: control.enabled || control.keepsDisabledForeground ? 1 : 0.5
        SymbolIcon {
            visible: control.symbol !== ""
            name: control.symbol
            size: 15
            color: control.foreground
            Layout.preferredWidth: 15
            Layout.preferredHeight: 15
        }
        Label {
            text: control.text
            color: control.foreground
            font: control.font
        }
    }
    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 32
        radius: 8
        color: control.prominent ? (control.down ? UtilityScreenStyle.accentBlueDark : UtilityScreenStyle.accentBlue)
                                 : control.down ? control.palette.mid
                                 : control.flat && !control.hovered ? "transparent" : control.palette.button
        border.width: control.visualFocus ? 2 : (control.prominent || control.flat ? 0 : 1)
        border.color: control.visualFocus ? control.palette.highlight : UtilityScreenStyle.borderColor
    }
}
