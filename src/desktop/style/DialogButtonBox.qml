import QtQuick
import QtQuick.Controls.Basic as Basic

// The buttons the box makes for its standard buttons are this style's buttons.
Basic.DialogButtonBox {
    id: control

    delegate: Button {
        width: control.count === 1 ? control.availableWidth / 2 : undefined
    }
}
