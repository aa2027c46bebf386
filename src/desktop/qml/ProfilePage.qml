pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vantrel.Desktop

// The signed-in user's own account: a hero with photo, name, e-mail and the administrator
// badge, the account facts, the taste-profile entry, the display name, the profile photo, the
// password, and signing out. The page only shows the model's state and sends its actions; the
// model validates and words every message. Messages from the model and the user's own data are
// plain text.
//
// Leaving the page stops the photo work and resets the model (`pageLeft`); every appearance
// loads the account again.
ScreenPage {
    id: page
    property ProfileScreen screen
    // The linter does not see through the adapter's template base to `ScreenAdapter`.
    adapter: screen
    title: qsTr("Profile")
    objectName: "mac.profile.root"
    // The content follows the page's width; the page itself asks for the column's width.
    implicitWidth: 760 + 48
    implicitHeight: 600

    /// The photo section's error line: the model's upload error first, then the section's own.
    readonly property string photoError: screen ? (screen.uploadError !== "" ? screen.uploadError : screen.imageError) : ""
    readonly property bool photoBusy: screen !== null && (screen.isUploadingImage || screen.isPreparing)

    onShownChanged: if (!shown && screen) screen.pageLeft()

    background: Rectangle {
        color: UtilityScreenStyle.pageBackground
    }

    // Outside the library window (whose toolbar has Refresh) the page shows its own.
    header: ToolBar {
        visible: !refreshControl.hasLibraryToolbar
        height: visible ? implicitHeight : 0
        RowLayout {
            anchors.fill: parent
            Item {
                Layout.fillWidth: true
            }
            PageRefreshControl {
                id: refreshControl
                screen: page.screen
                kind: "profile"
                refreshEnabled: page.screen !== null && !page.screen.isLoading
            }
        }
    }

    // An error text from the model, with the warning mark, selectable.
    component ErrorLine: RowLayout {
        id: line
        property string message
        spacing: 6
        Label {
            text: "\u26a0"
            color: "#d70015"
            Accessible.ignored: true
        }
        TextEdit {
            Layout.fillWidth: true
            text: line.message
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: "#d70015"
            Accessible.role: Accessible.StaticText
            Accessible.name: line.message
        }
    }

    // One fact of the "Account" group: the label, then the value wrapping in the rest of the row.
    component FactLabel: Label {
        Layout.alignment: Qt.AlignTop
        color: SecondaryStyle.color
    }
    component FactValue: TextEdit {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: page.palette.text
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            id: column
            width: Math.min(760, scroll.availableWidth - 48)
            x: (scroll.availableWidth - width) / 2
            y: 24
            spacing: 24

            ErrorLine {
                objectName: "mac.profile.error"
                visible: page.screen !== null && page.screen.errorMessage !== ""
                Layout.fillWidth: true
                message: page.screen ? page.screen.errorMessage : ""
            }
            Button {
                objectName: "mac.profile.retry"
                visible: page.screen !== null && page.screen.errorMessage !== ""
                text: qsTr("Retry")
                onClicked: page.screen.refresh()
            }

            ColumnLayout {
                objectName: "mac.profile.loading"
                visible: page.screen !== null && !page.screen.hasUser && page.screen.isLoading
                Layout.fillWidth: true
                ProgressSpinner {
                    Layout.alignment: Qt.AlignHCenter
                    running: parent.visible
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Profile")
                }
            }

            // The account sections, while a user is shown.
            ColumnLayout {
                id: sections
                objectName: "mac.profile.sections"
                visible: page.screen !== null && page.screen.hasUser
                Layout.fillWidth: true
                spacing: 24

                Rectangle {
                    id: hero
                    objectName: "mac.profile.hero"
                    Layout.fillWidth: true
                    implicitHeight: heroRow.implicitHeight + 48
                    radius: 16
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: UtilityScreenStyle.accentBlue }
                        GradientStop { position: 1; color: UtilityScreenStyle.accentBlueDark }
                    }

                    RowLayout {
                        id: heroRow
                        anchors.fill: parent
                        anchors.margins: 24
                        spacing: 20

                        Item {
                            objectName: "mac.profile.photo"
                            Layout.preferredWidth: 96
                            Layout.preferredHeight: 96
                            Accessible.ignored: true

                            Rectangle {
                                anchors.fill: parent
                                radius: 48
                                color: "#33ffffff"
                            }
                            // The photo at 192 × 192 pixels for the 96-point frame, filling it.
                            ArtworkImage {
                                id: photo
                                objectName: "mac.profile.photo.image"
                                anchors.fill: parent
                                visible: photo.phase === "success"
                                url: page.screen ? page.screen.photoURL : ""
                                targetPixelSize: Qt.size(192, 192)
                                fillMode: Image.PreserveAspectCrop
                            }
                            // Crops it to a circle: the corners are painted over with the hero's
                            // own gradient, laid out as the hero lays it.
                            Canvas {
                                id: photoCircle
                                objectName: "mac.profile.photo.circle"
                                anchors.fill: parent
                                visible: photo.visible
                                readonly property real heroX: photoCircle.mapToItem(hero, 0, 0).x
                                onHeroXChanged: requestPaint()
                                onWidthChanged: requestPaint()
                                onVisibleChanged: requestPaint()
                                onPaint: {
                                    const context = getContext("2d")
                                    context.reset()
                                    const fill = context.createLinearGradient(-heroX, 0, hero.width - heroX, 0)
                                    fill.addColorStop(0, UtilityScreenStyle.accentBlue)
                                    fill.addColorStop(1, UtilityScreenStyle.accentBlueDark)
                                    context.fillStyle = fill
                                    context.beginPath()
                                    context.rect(0, 0, width, height)
                                    context.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI, true)
                                    context.closePath()
                                    context.fill()
                                }
                            }
                            // No photo, or none loaded (yet): the person symbol.
                            SymbolIcon {
                                anchors.fill: parent
                                visible: photo.phase !== "success"
                                name: "person.crop.circle.fill"
                                color: "white"
                                size: 96
                            }
                        }

                        ColumnLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Label {
                                objectName: "mac.profile.hero.name"
                                Layout.fillWidth: true
                                text: page.screen && page.screen.displayName !== null && page.screen.displayName !== undefined
                                      ? page.screen.displayName : qsTr("No display name")
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: "white"
                                font.bold: true
                                font.pixelSize: 22
                            }
                            TextEdit {
                                objectName: "mac.profile.hero.email"
                                Layout.fillWidth: true
                                text: page.screen ? page.screen.email : ""
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                color: "white"
                            }
                            Label {
                                objectName: "mac.profile.hero.admin"
                                visible: page.screen !== null && page.screen.isAdmin
                                text: "\u2713 " + qsTr("Admin")
                                Accessible.name: qsTr("Admin")
                                color: "white"
                                font.pixelSize: 11
                            }
                        }
                    }
                }

                GroupBox {
                    objectName: "mac.profile.account"
                    title: qsTr("Account")
                    Layout.fillWidth: true
                    GridLayout {
                        width: parent.width
                        columns: 2
                        columnSpacing: 24
                        rowSpacing: 12
                        FactLabel { text: qsTr("Email") }
                        FactValue { objectName: "mac.profile.account.email"; text: page.screen ? page.screen.email : "" }
                        FactLabel { text: qsTr("Admin") }
                        FactValue {
                            objectName: "mac.profile.account.admin"
                            text: page.screen && page.screen.isAdmin ? qsTr("Yes") : qsTr("No")
                        }
                        FactLabel { text: qsTr("Display Name") }
                        FactValue {
                            objectName: "mac.profile.account.displayName"
                            text: page.screen && page.screen.displayName !== null && page.screen.displayName !== undefined
                                  ? page.screen.displayName : qsTr("Not set")
                        }
                        FactLabel { text: qsTr("Created"); visible: created.visible }
                        FactValue {
                            id: created
                            objectName: "mac.profile.account.created"
                            visible: text !== ""
                            text: page.screen ? page.screen.createdText : ""
                        }
                        FactLabel { text: qsTr("Updated"); visible: updated.visible }
                        FactValue {
                            id: updated
                            objectName: "mac.profile.account.updated"
                            visible: text !== ""
                            text: page.screen ? page.screen.updatedText : ""
                        }
                    }
                }

                GroupBox {
                    objectName: "mac.profile.tasteProfile"
                    title: qsTr("Taste Profile")
                    visible: page.screen !== null && page.screen.hasTasteProfile
                    Layout.fillWidth: true
                    Button {
                        objectName: "mac.profile.tasteProfile.open"
                        text: qsTr("Open taste profile")
                        onClicked: page.screen.openTasteProfile()
                    }
                }

                GroupBox {
                    objectName: "mac.profile.displayName"
                    title: qsTr("Display Name")
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        TextField {
                            objectName: "mac.profile.displayName.field"
                            Layout.fillWidth: true
                            placeholderText: qsTr("Display name")
                            Accessible.name: qsTr("Display name")
                            text: page.screen ? page.screen.displayNameInput : ""
                            onTextEdited: page.screen.editDisplayName(text)
                        }
                        ErrorLine {
                            objectName: "mac.profile.displayName.error"
                            Layout.fillWidth: true
                            visible: message !== ""
                            message: page.screen ? page.screen.displayNameError : ""
                        }
                        Button {
                            objectName: "mac.profile.displayName.save"
                            text: qsTr("Save display name")
                            enabled: page.screen !== null && !page.screen.isSavingDisplayName
                            onClicked: page.screen.saveDisplayName()
                        }
                    }
                }

                GroupBox {
                    objectName: "mac.profile.photoGroup"
                    title: qsTr("Profile Photo")
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        Label {
                            text: qsTr("Supported formats: PNG or JPEG.")
                            color: SecondaryStyle.color
                        }
                        ErrorLine {
                            objectName: "mac.profile.photo.error"
                            Layout.fillWidth: true
                            visible: page.photoError !== ""
                            message: page.photoError
                        }
                        RowLayout {
                            objectName: "mac.profile.photo.controls"
                            spacing: 8
                            enabled: !page.photoBusy
                            Button {
                                objectName: "mac.profile.photo.library"
                                text: qsTr("Choose Photo")
                                onClicked: page.choosePicture(true)
                            }
                            Button {
                                objectName: "mac.profile.photo.file"
                                text: qsTr("Choose file")
                                onClicked: page.choosePicture(false)
                            }
                            Button {
                                objectName: "mac.profile.photo.camera"
                                text: qsTr("Take Photo")
                                onClicked: page.screen.takePhoto()
                            }
                            ProgressSpinner {
                                objectName: "mac.profile.photo.progress"
                                running: page.photoBusy
                            }
                        }
                    }
                }

                GroupBox {
                    objectName: "mac.profile.password"
                    title: qsTr("Change Password")
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        TextField {
                            objectName: "mac.profile.password.current"
                            Layout.fillWidth: true
                            echoMode: TextInput.Password
                            placeholderText: qsTr("Current password")
                            Accessible.name: qsTr("Current password")
                            text: page.screen ? page.screen.currentPassword : ""
                            onTextEdited: page.screen.editCurrentPassword(text)
                        }
                        TextField {
                            objectName: "mac.profile.password.new"
                            Layout.fillWidth: true
                            echoMode: TextInput.Password
                            placeholderText: qsTr("New password (min 8 characters)")
                            Accessible.name: qsTr("New password (min 8 characters)")
                            text: page.screen ? page.screen.newPassword : ""
                            onTextEdited: page.screen.editNewPassword(text)
                        }
                        TextField {
                            objectName: "mac.profile.password.confirm"
                            Layout.fillWidth: true
                            echoMode: TextInput.Password
                            placeholderText: qsTr("Confirm new password")
                            Accessible.name: qsTr("Confirm new password")
                            text: page.screen ? page.screen.confirmPassword : ""
                            onTextEdited: page.screen.editConfirmPassword(text)
                        }
                        ErrorLine {
                            objectName: "mac.profile.password.error"
                            Layout.fillWidth: true
                            visible: message !== ""
                            message: page.screen ? page.screen.passwordError : ""
                        }
                        Button {
                            objectName: "mac.profile.password.update"
                            text: qsTr("Update password")
                            enabled: page.screen !== null && !page.screen.isChangingPassword
                            onClicked: page.screen.changePassword()
                        }
                    }
                }
            }

            RowLayout {
                objectName: "mac.profile.toast"
                visible: page.screen !== null && page.screen.toastMessage !== ""
                Layout.fillWidth: true
                Label {
                    text: "\u2714"
                    color: "#1f8a3a"
                    Accessible.ignored: true
                }
                Label {
                    objectName: "mac.profile.toast.message"
                    Layout.fillWidth: true
                    text: page.screen ? page.screen.toastMessage : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "mac.profile.toast.dismiss"
                    text: qsTr("Dismiss")
                    onClicked: page.screen.dismissToast()
                }
            }

            Button {
                objectName: "mac.profile.logout"
                text: qsTr("Log out")
                enabled: page.screen !== null && !page.screen.isLoggingOut
                onClicked: logoutDialog.open()
            }

            SnapshotCaptureBottomMarker {
                identifier: "mac.profile.snapshot.bottom"
                markerHeight: 1
                Layout.fillWidth: true
            }

            Item {
                implicitHeight: 24 - column.spacing
            }
        }
    }

    /// The file dialog is up (pressing "Choose Photo" or "Choose file" opens it; leaving the
    /// page or a change of user closes it).
    property bool isChoosingImage: false
    onIsChoosingImageChanged: isChoosingImage ? fileDialog.open() : fileDialog.close()

    function choosePicture(fromPictures: bool): void {
        screen.beginChoosingFile()
        fileDialog.currentFolder = fromPictures ? screen.picturesFolder : fileDialog.currentFolder
        isChoosingImage = true
    }

    Connections {
        target: page.screen
        function onPhotoWorkReset() { page.isChoosingImage = false }
    }

    FileDialog {
        id: fileDialog
        objectName: "mac.profile.photo.dialog"
        title: qsTr("Choose Photo")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.gif *.bmp *.webp)")]
        onAccepted: {
            page.isChoosingImage = false
            page.screen.chooseFile(selectedFile)
        }
        onRejected: page.isChoosingImage = false
    }

    // Asks before signing out; the window's sign-out runs where the window offers one, else the
    // model signs this session out.
    Dialog {
        id: logoutDialog
        objectName: "mac.profile.logout.dialog"
        title: qsTr("Log out")
        modal: true
        anchors.centerIn: parent
        closePolicy: Popup.CloseOnEscape

        FocusReturn {
            id: logoutFocus
            popup: logoutDialog
            fallback: page
        }
        onAboutToShow: logoutFocus.remember()
        onOpened: logoutCancel.forceActiveFocus()
        onClosed: logoutFocus.giveBack()

        footer: DialogButtonBox {
            Button {
                id: logoutConfirm
                objectName: "mac.profile.logout.confirm"
                text: qsTr("Log out")
                onClicked: {
                    logoutDialog.close()
                    if (page.ViewEnvironment.canSignOut)
                        page.ViewEnvironment.signOut()
                    else
                        page.screen.logout()
                }
            }
            Button {
                id: logoutCancel
                objectName: "mac.profile.logout.cancel"
                text: qsTr("Cancel")
                onClicked: logoutDialog.close()
            }
        }
    }
}
