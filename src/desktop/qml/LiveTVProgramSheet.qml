pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The programme information of one channel: its name with Done (also Escape), then what it
// airs now under "Now" (or its event's title, or "No program information"), what comes next
// under "Next", and the event's start and end. A card shows the title, the time range, and the
// subtitle, the selectable summary and the category when the programme has them. The sheet
// shows the channel as it was when it opened; the keyboard goes back where it was on closing.
Dialog {
    id: sheet

    property LiveTVScreen screen
    property var program: null

    function show(itemId: string): void {
        sheet.program = sheet.screen?.programInformation(itemId) ?? null;
        if (sheet.program)
            sheet.open();
    }

    objectName: "mac.liveTV.program.root"
    modal: true
    anchors.centerIn: Overlay.overlay
    // 600 × 520 where the window allows, never below 440 × 300.
    width: Math.max(440, Math.min(600, (sheet.parent?.width ?? 600) - 48))
    height: Math.max(300, Math.min(520, (sheet.parent?.height ?? 520) - 48))
    padding: 0
    closePolicy: Popup.CloseOnEscape
    // The keyboard goes back to what held it when the sheet opened (else to the page).
    onAboutToShow: focusReturn.remember()
    onClosed: {
        sheet.program = null;
        focusReturn.giveBack();
    }
    background: Rectangle { color: UtilityScreenStyle.pageBackground }

    FocusReturn {
        id: focusReturn
        popup: sheet
        fallback: sheet.parent
    }

    // One programme under its heading.
    component ProgramCard: Rectangle {
        id: card

        property string heading
        property var lines: null

        /// The keyboard moved into the card's summary.
        signal summaryFocused(Item summary)

        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 12
        color: UtilityScreenStyle.cardBackground

        ColumnLayout {
            id: cardColumn
            x: 16
            y: 16
            width: card.width - 32
            spacing: 8
            Label {
                objectName: card.objectName + ".heading"
                text: card.heading
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.bold: true
                color: UtilityScreenStyle.isDarkScheme ? UtilityScreenStyle.systemColor("blue") : UtilityScreenStyle.accentBlue
            }
            Label {
                objectName: card.objectName + ".title"
                Layout.fillWidth: true
                text: card.lines?.title ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }
            Label {
                objectName: card.objectName + ".range"
                text: card.lines?.range ?? ""
                textFormat: Text.PlainText
                color: SecondaryStyle.color
            }
            Label {
                objectName: card.objectName + ".subtitle"
                visible: card.lines?.subtitle !== undefined
                Layout.fillWidth: true
                text: card.lines?.subtitle ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            TextEdit {
                id: summary
                objectName: card.objectName + ".summary"
                visible: card.lines?.summary !== undefined
                Layout.fillWidth: true
                text: card.lines?.summary ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                activeFocusOnTab: true
                wrapMode: TextEdit.Wrap
                color: sheet.palette.windowText
                selectionColor: sheet.palette.highlight
                selectedTextColor: sheet.palette.highlightedText
                onActiveFocusChanged: {
                    if (summary.activeFocus)
                        card.summaryFocused(summary);
                }
            }
            Label {
                objectName: card.objectName + ".category"
                visible: card.lines?.category !== undefined
                text: card.lines?.category ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
        }
    }

    // "Starts" or "Ends" with its date.
    component DateLine: RowLayout {
        id: dateLine

        property string label
        property string value

        spacing: 8
        Label {
            objectName: dateLine.objectName + ".label"
            text: dateLine.label
            textFormat: Text.PlainText
            font.bold: true
        }
        Label {
            objectName: dateLine.objectName + ".value"
            text: dateLine.value
            textFormat: Text.PlainText
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // Keys the focused item leaves (Done takes none of these) scroll the programmes.
        Keys.onPressed: event => {
            const step = 40;
            const page = Math.max(step, scroll.height - step);
            const to = event.key === Qt.Key_Down ? scroll.contentY + step
                     : event.key === Qt.Key_Up ? scroll.contentY - step
                     : event.key === Qt.Key_PageDown ? scroll.contentY + page
                     : event.key === Qt.Key_PageUp ? scroll.contentY - page
                     : event.key === Qt.Key_End ? scroll.contentHeight
                     : event.key === Qt.Key_Home ? 0 : NaN;
            if (isNaN(to))
                return;
            scroll.scrollTo(to);
            event.accepted = true;
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 8
            SymbolIcon {
                name: "tv"
                size: 20
                color: sheet.palette.windowText
            }
            // The name as the server gives it, whole: the rows shorten it.
            Label {
                objectName: "mac.liveTV.program.channel"
                Layout.fillWidth: true
                text: sheet.program?.channel ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.bold: true
                wrapMode: Text.Wrap
            }
            Button {
                id: doneButton
                objectName: "mac.liveTV.program.done"
                text: qsTr("Done")
                focus: true
                onClicked: sheet.close()
                Keys.onReturnPressed: doneButton.clicked()
                Keys.onEnterPressed: doneButton.clicked()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: UtilityScreenStyle.borderColor
        }

        // The programmes scroll: the bar shows whenever they are taller than the sheet, and the
        // keyboard scrolls them (arrows, Page Up and Down, Home and End, from Done too) and brings
        // the summary it tabs into into view.
        Flickable {
            id: scroll
            objectName: "mac.liveTV.program.scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: programs.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: scroll.contentHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            function scrollTo(y: real): void {
                scroll.contentY = Math.max(0, Math.min(y, scroll.contentHeight - scroll.height));
            }
            /// Scrolls as little as needed to show `item` (inside the programmes) whole.
            function reveal(item: Item): void {
                const top = item.mapToItem(scroll.contentItem, 0, 0).y;
                const bottom = top + item.height;
                if (top < scroll.contentY)
                    scroll.scrollTo(top - 24);
                else if (bottom > scroll.contentY + scroll.height)
                    scroll.scrollTo(Math.min(top - 24, bottom - scroll.height + 24));
            }

            ColumnLayout {
                id: programs
                x: 24
                y: 24
                width: scroll.width - 48
                spacing: 24

                ProgramCard {
                    objectName: "mac.liveTV.program.now"
                    onSummaryFocused: summary => scroll.reveal(summary)
                    visible: sheet.program?.now !== undefined
                    heading: qsTr("Now")
                    lines: sheet.program?.now ?? null
                }
                // Without a current programme: the event's title, else that nothing is known.
                Label {
                    objectName: "mac.liveTV.program.none"
                    visible: sheet.program !== null && sheet.program?.now === undefined
                    Layout.fillWidth: true
                    text: sheet.program?.eventTitle ?? qsTr("No program information")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: SecondaryStyle.color
                }
                ProgramCard {
                    objectName: "mac.liveTV.program.next"
                    onSummaryFocused: summary => scroll.reveal(summary)
                    visible: sheet.program?.next !== undefined
                    heading: qsTr("Next")
                    lines: sheet.program?.next ?? null
                }
                DateLine {
                    objectName: "mac.liveTV.program.starts"
                    visible: sheet.program?.starts !== undefined
                    label: qsTr("Starts")
                    value: sheet.program?.starts ?? ""
                }
                DateLine {
                    objectName: "mac.liveTV.program.ends"
                    visible: sheet.program?.ends !== undefined
                    label: qsTr("Ends")
                    value: sheet.program?.ends ?? ""
                }
                SnapshotCaptureBottomMarker {
                    identifier: "mac.liveTV.program.snapshot.bottom"
                    markerHeight: 1
                    Layout.fillWidth: true
                }
            }
        }
    }
}
