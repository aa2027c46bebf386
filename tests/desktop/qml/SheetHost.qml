import QtQuick
import Vantrel.Desktop

Item {
    id: root
    width: 480
    height: 640
    required property ModalHost host

    ModalSheet {
        host: root.host
    }
}
