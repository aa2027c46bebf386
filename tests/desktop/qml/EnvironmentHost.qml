import QtQuick
import Vantrel.Desktop

Item {
    width: 480
    height: 640

    ViewEnvironment {
        objectName: "environment.outer"
        Item {
            objectName: "inside.outer"
            ViewEnvironment {
                objectName: "environment.inner"
                Item { objectName: "inside.inner" }
            }
        }
    }
    Item { objectName: "outside" }
}
