import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// A playback's quality in two selectable lines, "Video" and "Audio" (the values of
// `adminSessionTelemetry`: "Not reported" when the statistics say nothing of them), with
// nothing around them, so the containing view lays them out.
ColumnLayout {
    id: summary

    property string video
    property string audio

    Layout.fillWidth: true
    spacing: 6

    MacAdminSessionSelectableRow {
        objectName: "mac.admin.telemetry.video"
        label: qsTr("Video")
        value: summary.video
    }
    MacAdminSessionSelectableRow {
        objectName: "mac.admin.telemetry.audio"
        label: qsTr("Audio")
        value: summary.audio
    }
}
