pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One acquisition job: its identity (poster, title, subtitle), the status view, the "Status"
// group with the pipeline buttons, "Pipeline controls", then the "Torrent", "Transfer" and
// "Packaging" groups as the model's flags say, "Last error" whenever the job has one (an empty
// one too), and the record. Force retry and cancellation only ask for the confirmation; the
// dialog's first button confirms, and closing it by any means tells the model once.
MacAdminPage {
    id: page

    property AdminDownloadDetailScreen screen

    title: qsTr("Download")
    identifier: "mac.admin.downloadDetail"
    adapter: page.screen

    RowLayout {
        objectName: "mac.admin.download.identity"
        spacing: 18
        Layout.fillWidth: true
        Accessible.role: Accessible.Grouping
        Accessible.name: page.screen ? page.screen.titleText : ""

        MacAdminPosterView {
            objectName: "mac.admin.download.poster"
            posterWidth: 80
            sourceKind: page.screen ? page.screen.posterKind : ""
            sourceId: page.screen ? page.screen.posterId : ""
            visible: sourceKind !== "" && sourceId !== ""
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            Text {
                objectName: "mac.admin.download.title"
                text: page.screen ? page.screen.titleText : ""
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.bold: true
                color: page.palette.windowText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "mac.admin.download.subtitle"
                visible: page.screen !== null && page.screen.subtitleText !== null && page.screen.subtitleText !== undefined
                text: page.screen && page.screen.subtitleText ? page.screen.subtitleText : ""
                textFormat: Text.PlainText
                color: SecondaryStyle.color
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.download.status"
        loading: page.screen?.isLoading ?? false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: false
        retryable: true
        onRetry: page.screen?.refresh()
    }

    MacAdminCard {
        objectName: "mac.admin.download.statusGroup"
        title: qsTr("Status")

        RowLayout {
            id: statusRow
            objectName: "mac.admin.download.statusRow"
            readonly property color tint: page.screen && page.screen.statusIsWarning
                                          ? UtilityScreenStyle.systemColor("orange") : page.palette.windowText
            spacing: 20
            Layout.fillWidth: true
            Label {
                text: qsTr("Status")
                color: statusRow.tint
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "mac.admin.download.statusValue"
                text: page.screen ? page.screen.statusTitle : ""
                textFormat: Text.PlainText
                color: statusRow.tint
            }
        }
        MacAdminLabeledRow {
            label: qsTr("Source")
            value: page.screen ? page.screen.sourceTitle : ""
        }
        Text {
            objectName: "mac.admin.download.toast"
            visible: page.screen !== null && page.screen.toastMessage !== null && page.screen.toastMessage !== undefined
            text: page.screen && page.screen.toastMessage ? page.screen.toastMessage : ""
            textFormat: Text.PlainText
            color: SecondaryStyle.color
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "mac.admin.download.retry"
                text: qsTr("Retry")
                focusPolicy: Qt.StrongFocus
                enabled: page.screen !== null && page.screen.retryEnabled
                onClicked: page.screen.retry()
            }
            Button {
                objectName: "mac.admin.download.forceRetry"
                text: qsTr("Force retry\u2026")
                focusPolicy: Qt.StrongFocus
                enabled: page.screen !== null && page.screen.forceRetryEnabled
                onClicked: page.screen.requestForceRetry()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "mac.admin.download.refresh"
                text: qsTr("Refresh")
                focusPolicy: Qt.StrongFocus
                enabled: page.screen !== null && page.screen.refreshEnabled
                onClicked: page.screen.refresh()
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.download.pipeline"
        title: qsTr("Pipeline controls")

        Text {
            text: qsTr("Cancel the current acquisition and processing work for this download.")
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: SecondaryStyle.color
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Button {
            objectName: "mac.admin.download.cancelPipeline"
            text: qsTr("Cancel pipeline\u2026")
            focusPolicy: Qt.StrongFocus
            enabled: page.screen !== null && page.screen.cancelEnabled
            palette.buttonText: UtilityScreenStyle.systemColor("red")
            // The red text would read as enabled.
            opacity: enabled ? 1 : 0.45
            onClicked: page.screen.requestCancellation()
        }
    }

    MacAdminCard {
        objectName: "mac.admin.download.torrent"
        title: qsTr("Torrent")
        visible: page.screen !== null && page.screen.hasTorrentDetails

        Repeater {
            model: page.screen ? page.screen.torrentRows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.download.torrentRow"
                label: modelData.label
                value: modelData.value
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.download.transfer"
        title: qsTr("Transfer")
        visible: page.screen !== null && page.screen.hasTransferDetails

        ProgressBar {
            objectName: "mac.admin.download.transferProgress"
            visible: page.screen !== null && page.screen.transferProgress !== null && page.screen.transferProgress !== undefined
            from: 0
            to: 1
            value: page.screen ? (page.screen.transferProgress ?? 0) : 0
            Layout.fillWidth: true
        }
        Text {
            objectName: "mac.admin.download.transferBytes"
            visible: page.screen !== null && page.screen.transferByteSummary !== null && page.screen.transferByteSummary !== undefined
            text: page.screen && page.screen.transferByteSummary ? page.screen.transferByteSummary : ""
            textFormat: Text.PlainText
            color: page.palette.windowText
            Layout.fillWidth: true
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.download.lastUpdated"
            visible: page.screen !== null && page.screen.lastUpdated !== null && page.screen.lastUpdated !== undefined
            label: qsTr("Last updated")
            value: page.screen && page.screen.lastUpdated ? page.screen.lastUpdated : ""
        }
        Repeater {
            model: page.screen ? page.screen.directoryRows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.download.directoryRow"
                label: modelData.label
                value: modelData.value
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.download.packaging"
        title: qsTr("Packaging")
        visible: page.screen !== null && page.screen.hasHLSDetails

        MacAdminLabeledRow {
            objectName: "mac.admin.download.packagingStatus"
            visible: page.screen !== null && page.screen.hlsStatusTitle !== null && page.screen.hlsStatusTitle !== undefined
            label: qsTr("Status")
            value: page.screen && page.screen.hlsStatusTitle ? page.screen.hlsStatusTitle : ""
        }
        Text {
            objectName: "mac.admin.download.packagingSummary"
            visible: page.screen !== null && page.screen.packagingSummary !== null && page.screen.packagingSummary !== undefined
            text: page.screen && page.screen.packagingSummary ? page.screen.packagingSummary : ""
            textFormat: Text.PlainText
            color: page.palette.windowText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: page.screen ? page.screen.trackMetrics : []
            delegate: ColumnLayout {
                id: metric
                required property var modelData
                objectName: "mac.admin.download.track"
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: metric.modelData.label
                    textFormat: Text.PlainText
                }
                ProgressBar {
                    from: 0
                    to: 1
                    value: metric.modelData.value
                    Layout.fillWidth: true
                }
                Text {
                    text: metric.modelData.count
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                }
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.download.lastError"
        title: qsTr("Last error")
        visible: page.screen !== null && page.screen.lastError !== null && page.screen.lastError !== undefined

        TextEdit {
            objectName: "mac.admin.download.lastErrorText"
            text: page.screen && page.screen.lastError ? page.screen.lastError : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: page.palette.windowText
            Layout.fillWidth: true
        }
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.download.diagnostics"
        value: page.screen ? page.screen.record : null
    }

    Dialog {
        id: confirmation
        objectName: "mac.admin.download.confirmation"
        readonly property string pending: page.screen ? page.screen.pendingConfirmation : ""
        title: qsTr("Confirm action")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(420, page.width - 48)
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        onPendingChanged: {
            if (confirmation.pending !== "")
                confirmation.open();
            else
                confirmation.close();
        }
        Component.onCompleted: {
            if (confirmation.pending !== "")
                confirmation.open();
        }
        onOpened: confirmButton.forceActiveFocus()
        // Every way of closing (either button, Escape, a click outside) reaches the model once;
        // after a confirmation it finds nothing left to clear.
        onClosed: page.screen?.dismissConfirmation()

        contentItem: Text {
            objectName: "mac.admin.download.confirmationMessage"
            text: page.screen ? page.screen.confirmationMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: confirmation.palette.windowText
        }
        // Plain buttons, so no button role closes the dialog ahead of the confirmation.
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                id: confirmButton
                objectName: "mac.admin.download.confirm"
                text: confirmation.pending === "forceRetry" ? qsTr("Force retry") : qsTr("Cancel pipeline")
                focusPolicy: Qt.StrongFocus
                palette.buttonText: UtilityScreenStyle.systemColor("red")
                Keys.onReturnPressed: confirmButton.clicked()
                Keys.onEnterPressed: confirmButton.clicked()
                onClicked: {
                    page.screen?.confirmPendingAction();
                    confirmation.close();
                }
            }
            Button {
                id: cancelButton
                objectName: "mac.admin.download.cancelConfirmation"
                text: qsTr("Cancel")
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: cancelButton.clicked()
                Keys.onEnterPressed: cancelButton.clicked()
                onClicked: confirmation.close()
            }
            Item { implicitWidth: 4 }
        }
    }
}
