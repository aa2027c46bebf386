import QtQuick
import Vantrel.Desktop

Item {
    id: host
    width: 480
    height: 640
    required property AlertPresenter presenter

    AlertDialog {
        presenter: host.presenter
    }
}
