import QtQuick
import QtQuick.Templates as T

// A push button of text alone, drawn as the style's button draws one without an icon: its
// implicit size, padding, colours, pressed blend and focus edge, the text plain in the button's
// font and text colour. It is the button template with two plain items: the style's icon and
// label machinery cost several times what they draw, and a console page shows several buttons
// at once. Focusable with Tab, pressed with Space, named for assistive tools by its text.
T.AbstractButton {
    id: control

    focusPolicy: Qt.StrongFocus
    padding: 6
    horizontalPadding: 8
    implicitWidth: Math.max(control.implicitBackgroundWidth, control.implicitContentWidth + control.leftPadding + control.rightPadding)
    implicitHeight: Math.max(control.implicitBackgroundHeight, control.implicitContentHeight + control.topPadding + control.bottomPadding)
    Accessible.role: Accessible.Button
    Accessible.name: control.text

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.palette.buttonText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        color: control.down ? Qt.rgba((control.palette.button.r + control.palette.mid.r) / 2,
                                      (control.palette.button.g + control.palette.mid.g) / 2,
                                      (control.palette.button.b + control.palette.mid.b) / 2,
                                      (control.palette.button.a + control.palette.mid.a) / 2)
                            : control.palette.button
        border.color: control.palette.highlight
        border.width: control.visualFocus ? 2 : 0
    }
}
