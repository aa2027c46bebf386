import QtQuick
import QtQuick.Controls

// A job card's transfer bar over `progress`, a fraction from 0 to 1 (empty while it is none).
ProgressBar {
    id: bar

    property var progress

    objectName: "mac.admin.downloads.transfer"
    from: 0
    to: 1
    value: typeof bar.progress === "number" ? bar.progress : 0
}
