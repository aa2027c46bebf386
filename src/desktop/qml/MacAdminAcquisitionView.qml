pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A media request's acquisition as the server reports it, in a card titled "Acquisition": the
// stage, the overall progress (a bar of a known fraction, else "Acquiring…" with a spinner when
// the work is marked indeterminate, else nothing), the present detail lines in order, one count
// and bar per kind of work, and one block per running download. All texts are the
// presentation's, plain and wrapping; a NaN or infinite fraction is no fraction.
MacAdminCard {
    id: panel

    /// `adminAcquisitionValue` of a presentation.
    property var presentation: ({})
    readonly property var details: {
        const present = [];
        for (const key of ["message", "releaseText", "currentItemText", "attemptText", "retryText"]) {
            const text = panel.presentation[key];
            if (text !== null && text !== undefined)
                present.push(text);
        }
        return present;
    }

    component ProgressElement: Item {
        id: element
        property var fraction: null
        property bool indeterminate: false
        readonly property string kind: AdminConsole.progressKind(element.fraction, element.indeterminate)
        Layout.fillWidth: true
        visible: element.kind !== "none"
        implicitHeight: element.kind === "bar" ? bar.implicitHeight : spinnerRow.implicitHeight
        ProgressBar {
            id: bar
            objectName: "mac.admin.acquisition.bar"
            width: parent.width
            visible: element.kind === "bar"
            from: 0
            to: 1
            value: AdminConsole.progressFraction(element.fraction)
        }
        RowLayout {
            id: spinnerRow
            objectName: "mac.admin.acquisition.indeterminate"
            visible: element.kind === "indeterminate"
            spacing: 8
            BusyIndicator {
                running: spinnerRow.visible
                implicitWidth: 20
                implicitHeight: 20
            }
            Label { text: qsTr("Acquiring…") }
        }
    }

    title: qsTr("Acquisition")

    Label {
        objectName: "mac.admin.acquisition.stage"
        Layout.fillWidth: true
        text: panel.presentation.stageText ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.weight: Font.DemiBold
    }
    ProgressElement {
        objectName: "mac.admin.acquisition.overall"
        fraction: panel.presentation.progress ?? null
        indeterminate: panel.presentation.showsIndeterminateProgress ?? false
    }
    Repeater {
        model: panel.details
        delegate: Label {
            required property string modelData
            required property int index
            objectName: "mac.admin.acquisition.detail." + index
            Layout.fillWidth: true
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
    Repeater {
        model: panel.presentation.metrics ?? []
        delegate: ColumnLayout {
            id: metric
            required property var modelData
            objectName: "mac.admin.acquisition.metric." + metric.modelData.kind
            Layout.fillWidth: true
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: metric.modelData.label
                    textFormat: Text.PlainText
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "mac.admin.acquisition.count"
                    text: qsTr("%1 / %2").arg(Number(metric.modelData.completed).toLocaleString(Qt.locale(), "f", 0))
                                         .arg(Number(metric.modelData.total).toLocaleString(Qt.locale(), "f", 0))
                    textFormat: Text.PlainText
                }
            }
            ProgressElement {
                fraction: metric.modelData.progress
            }
        }
    }
    Repeater {
        model: panel.presentation.downloads ?? []
        delegate: ColumnLayout {
            id: download
            required property var modelData
            objectName: "mac.admin.acquisition.download." + download.modelData.id
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: download.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                text: download.modelData.stageText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: download.modelData.detailText !== null && download.modelData.detailText !== undefined
                text: download.modelData.detailText ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
            }
            ProgressElement {
                fraction: download.modelData.progress
                indeterminate: download.modelData.showsIndeterminateProgress
            }
        }
    }
}
