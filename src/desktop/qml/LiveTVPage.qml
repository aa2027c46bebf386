pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The live-TV destination: the shared slots as a strip of cards with the selected slot's
// controls (or a prompt to pick one), the browse controls (section, search, country and
// category filters, the slot channels open in), then the country browser in three levels or
// the section's channel list. The model's errors stand first with Retry. Lists build only the
// rows on screen and report each row built, so the next page is asked as the end comes into
// view. Every text from the server is plain text.
MacPage {
    id: page

    property LiveTVScreen screen

    readonly property bool isLoading: (page.screen?.isLoadingOverview ?? false) || (page.screen?.isLoadingCatalog ?? false)
    readonly property int slotCount: page.screen?.slotCards.count ?? 0
    readonly property var selectedSlot: page.screen?.selectedSlot ?? null
    readonly property string level: page.screen?.browserLevel ?? "list"
    /// The blue of the slot prompt and the slot hint: the accent blue, the system blue in a dark
    /// palette. Its text reads 7:1 on the prompt's tint of it (the controls' highlight would
    /// read 3.6:1 there).
    readonly property color accentBlue: UtilityScreenStyle.isDarkScheme ? UtilityScreenStyle.systemColor("blue")
                                                                        : UtilityScreenStyle.accentBlue
    /// The prompt's second line, at the secondary level of the accent (5:1 on the tint).
    readonly property real accentSecondaryOpacity: 0.85
    /// The application is the active one (a plain property, so tests can switch it).
    property bool applicationActive: Qt.application.state === Qt.ApplicationActive // qmllint disable type

    identifier: "mac.liveTV.root"
    title: qsTr("Live TV")
    adapter: screen
    gutter: 24
    blockSpacing: 20
    /// The page's column: at most 1200 wide, in the middle of the width inside the gutters.
    readonly property real columnWidth: Math.min(1200, page.viewport.width)
    readonly property real columnInset: (page.viewport.width - page.columnWidth) / 2
    // Qt reports the first value of `applicationActive` as a change while the page is made;
    // only a change after that is the application becoming active.
    property bool activationFollowed: false
    Component.onCompleted: page.activationFollowed = true
    onApplicationActiveChanged: {
        if (page.activationFollowed && page.applicationActive && page.shown)
            page.screen?.applicationActivated();
    }

    Connections {
        target: page.screen
        // The model moved the search text by itself (Clear, a section change): the field follows.
        function onQueryReplaced(text: string): void { search.text = text; }
    }

    // Everything above the lists, in an item of its own that clips: Qt tests a press against
    // each item of a subtree unless an item above them clips and the press falls outside it, so
    // a press on a list's row (below) no longer visits the strip's, the slot's and the browse
    // controls' items. Nothing here draws outside its own bounds.
    //
    // The page's blocks stand in one column at most 1200 wide in the middle of the page, so the
    // header and the lists line up at any width, 20 apart. The refresh control stands outside
    // the blocks' column: in the library window, whose toolbar has Refresh, it shows no button
    // and takes no place, yet stays visible, so that the window's Refresh reaches the page.
    Item {
        id: header
        objectName: "mac.liveTV.header"
        Layout.fillWidth: true
        Layout.maximumWidth: page.columnWidth
        Layout.alignment: Qt.AlignHCenter
        implicitHeight: blocks.y + blocks.implicitHeight
        clip: true

        PageRefreshControl {
            id: refresh
            objectName: "mac.liveTV.refresh"
            anchors.right: parent.right
            screen: page.screen
            kind: "liveTV"
            title: qsTr("Refresh")
            refreshEnabled: !page.isLoading
        }

        ColumnLayout {
            id: blocks
            y: refresh.height > 0 ? refresh.height + page.blockSpacing : 0
            width: parent.width
            spacing: page.blockSpacing

            ColumnLayout {
                objectName: "mac.liveTV.error"
                visible: (page.screen?.errorMessage ?? "") !== ""
                Layout.fillWidth: true
                spacing: 8
                RowLayout {
                    spacing: 6
                    SymbolIcon {
                        name: "exclamationmark.triangle"
                        size: 16
                        color: UtilityScreenStyle.systemColor("red")
                    }
                    Label {
                        objectName: "mac.liveTV.error.message"
                        Layout.fillWidth: true
                        text: page.screen?.errorMessage ?? ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: UtilityScreenStyle.systemColor("red")
                    }
                }
                Button {
                    id: retryButton
                    objectName: "mac.liveTV.retry"
                    text: qsTr("Retry")
                    onClicked: page.screen?.retry()
                    Keys.onReturnPressed: retryButton.clicked()
                }
            }

            RowLayout {
                objectName: "mac.liveTV.loading"
                visible: page.isLoading && page.slotCount === 0
                spacing: 8
                ProgressSpinner { implicitWidth: 18; implicitHeight: 18 }
                Label {
                    objectName: "mac.liveTV.loading.text"
                    text: qsTr("Loading live TV")
                }
            }

            // The slot area: the empty strip's text or the strip, 12 apart (never both).
            ColumnLayout {
                objectName: "mac.liveTV.slotArea"
                visible: page.slotCount > 0 || !page.isLoading
                Layout.fillWidth: true
                spacing: 12

                Label {
                    objectName: "mac.liveTV.noSlots"
                    visible: page.slotCount === 0 && !page.isLoading
                    text: qsTr("No live TV slots are available right now.")
                    color: SecondaryStyle.color
                }

                // The slot strip: as many cards of 200 as fit, 12 apart, balanced over the rows, each
                // at most 360 wide.
                Flow {
                    id: strip
                    objectName: "mac.liveTV.slots"
                    readonly property int shownColumns: {
                        const fitting = Math.max(1, Math.floor((strip.width + 12) / 212));
                        if (page.slotCount < 1)
                            return fitting;
                        const rows = Math.ceil(page.slotCount / fitting);
                        return Math.max(1, Math.ceil(page.slotCount / rows));
                    }
                    readonly property real cardWidth: Math.max(0, Math.min(360, (strip.width - 12 * (strip.shownColumns - 1)) / strip.shownColumns))
                    visible: page.slotCount > 0
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                        model: page.screen?.slotCards ?? null
                        delegate: LiveTVSlotCard {
                            id: slotCard
                            required property int index
                            required slotNumber
                            required title
                            required stateTitle
                            required channelTitle
                            required viewerText
                            required canControl
                            required isSelected
                            width: strip.cardWidth
                            onClicked: page.screen?.selectSlot(slotCard.slotNumber)
                        }
                    }
                }
            }

            Rectangle {
                objectName: "mac.liveTV.selectSlotPrompt"
                visible: page.screen?.showsSlotPrompt ?? false
                Layout.fillWidth: true
                implicitHeight: prompt.implicitHeight + 24
                radius: 12
                color: Qt.alpha(page.accentBlue, 0.12)
                border.width: 1
                border.color: Qt.alpha(page.accentBlue, 0.6)
                RowLayout {
                    id: prompt
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    SymbolIcon {
                        objectName: "mac.liveTV.selectSlotPrompt.symbol"
                        Layout.alignment: Qt.AlignTop
                        name: "hand.point.up.fill"
                        size: 18
                        color: page.accentBlue
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            objectName: "mac.liveTV.selectSlotPrompt.title"
                            text: qsTr("Select a slot to enable Play.")
                            font.weight: Font.DemiBold
                            color: page.accentBlue
                        }
                        Label {
                            objectName: "mac.liveTV.selectSlotPrompt.detail"
                            Layout.fillWidth: true
                            text: qsTr("Choose a slot. Free slots open channel controls. Occupied slots open the same slot in read-only mode.")
                            wrapMode: Text.Wrap
                            color: Qt.alpha(page.accentBlue, page.accentSecondaryOpacity)
                        }
                    }
                }
            }

            Frame {
                objectName: "mac.liveTV.selectedSlot"
                visible: page.selectedSlot !== null
                Layout.fillWidth: true
                padding: 16
                background: Rectangle {
                    radius: 10
                    color: UtilityScreenStyle.cardBackground
                }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: page.selectedSlot?.title ?? ""
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "mac.liveTV.selectedSlot.state"
                            text: page.selectedSlot?.stateTitle ?? ""
                            textFormat: Text.PlainText
                            color: UtilityScreenStyle.systemColor(page.selectedSlot?.stateColor ?? "gray")
                        }
                    }
                    Label {
                        visible: !(page.selectedSlot?.hasChannel ?? false)
                        text: qsTr("No channel selected yet")
                        color: SecondaryStyle.color
                    }
                    Label {
                        objectName: "mac.liveTV.selectedSlot.title"
                        visible: page.selectedSlot?.hasChannel ?? false
                        Layout.fillWidth: true
                        text: page.selectedSlot?.channelTitle ?? ""
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "mac.liveTV.selectedSlot.range"
                        visible: (page.selectedSlot?.programRange ?? "") !== ""
                        text: page.selectedSlot?.programRange ?? ""
                        textFormat: Text.PlainText
                        color: SecondaryStyle.color
                    }
                    RowLayout {
                        visible: page.selectedSlot?.hasChannel ?? false
                        spacing: 8
                        MacSymbolButton {
                            objectName: "mac.liveTV.watchSelectedSlot"
                            symbol: "play.fill"
                            prominent: true
                            text: qsTr("Watch")
                            onClicked: page.screen?.watchSelectedSlot()
                        }
                        MacSymbolButton {
                            objectName: "mac.liveTV.selectedSlot.program"
                            symbol: "info.circle"
                            text: qsTr("Program information")
                            onClicked: programSheet.show(page.selectedSlot?.channelId ?? "")
                        }
                    }
                    RowLayout {
                        objectName: "mac.liveTV.selectedSlot.controlNotice"
                        visible: page.selectedSlot?.showsControlNotice ?? false
                        spacing: 6
                        SymbolIcon {
                            name: "lock.fill"
                            size: 14
                            color: SecondaryStyle.color
                        }
                        Label {
                            text: qsTr("Only the slot controller can switch channels.")
                            color: SecondaryStyle.color
                        }
                    }
                    Label {
                        objectName: "mac.liveTV.selectedSlot.failure"
                        visible: (page.selectedSlot?.failureReason ?? "") !== ""
                        Layout.fillWidth: true
                        text: page.selectedSlot?.failureReason ?? ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: UtilityScreenStyle.systemColor("red")
                    }
                }
            }

            // The browse controls, 12 apart: the section, the search, the filters and the slot the
            // channels open in.
            ColumnLayout {
                objectName: "mac.liveTV.browseControls"
                Layout.fillWidth: true
                spacing: 12

                MacSegmentedPicker {
                    objectName: "mac.liveTV.section"
                    Layout.alignment: Qt.AlignHCenter
                    label: qsTr("Live TV")
                    options: [{ value: "favorites", title: qsTr("Favorites") }, { value: "countries", title: qsTr("Countries") },
                              { value: "channels", title: qsTr("Channels") }, { value: "events", title: qsTr("Events") }]
                    current: page.screen?.selectedSection ?? "favorites"
                    onPicked: value => page.screen?.selectSection(value)
                }
                RowLayout {
                    objectName: "mac.liveTV.searchRow"
                    Layout.fillWidth: true
                    spacing: 8
                    TextField {
                        id: search
                        objectName: "mac.liveTV.search"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Search channels")
                        Accessible.name: qsTr("Search channels")
                        // The field keeps its own text: the model's echo of a keystroke never resets it.
                        Component.onCompleted: search.text = page.screen?.query ?? ""
                        onTextEdited: page.screen?.updateQuery(search.text)
                    }
                    Button {
                        id: clearSearchButton
                        objectName: "mac.liveTV.clearSearch"
                        visible: page.screen?.canClearSearch ?? false
                        text: qsTr("Clear")
                        onClicked: page.screen?.dismissSearch()
                        Keys.onReturnPressed: clearSearchButton.clicked()
                    }
                }
                GridLayout {
                    id: filters
                    objectName: "mac.liveTV.filters"
                    readonly property bool sideBySide: filters.width >= 2 * 220 + 16
                    Layout.fillWidth: true
                    columns: filters.sideBySide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 10
                    LiveTVFilterPicker {
                        objectName: "mac.liveTV.countryFilter"
                        Layout.minimumWidth: filters.sideBySide ? 220 : 0
                        Layout.alignment: filters.sideBySide ? Qt.AlignHCenter : Qt.AlignLeft
                        title: qsTr("Country")
                        options: page.screen?.countryOptions ?? []
                        current: page.screen?.countryFilter ?? ""
                        onPicked: value => page.screen?.setCountryFilter(value)
                    }
                    LiveTVFilterPicker {
                        objectName: "mac.liveTV.categoryFilter"
                        Layout.minimumWidth: filters.sideBySide ? 220 : 0
                        Layout.alignment: filters.sideBySide ? Qt.AlignHCenter : Qt.AlignLeft
                        title: qsTr("Category")
                        options: page.screen?.categoryOptions ?? []
                        current: page.screen?.categoryFilter ?? ""
                        onPicked: value => page.screen?.setCategoryFilter(value)
                    }
                }
                RowLayout {
                    objectName: "mac.liveTV.slotHint"
                    readonly property var number: page.screen?.selectedSlotNumber ?? null
                    visible: number !== null && number !== undefined
                    Layout.fillWidth: true
                    spacing: 6
                    SymbolIcon {
                        objectName: "mac.liveTV.slotHint.symbol"
                        name: "tv"
                        size: 13
                        color: page.accentBlue
                    }
                    Label {
                        objectName: "mac.liveTV.slotHint.text"
                        Layout.fillWidth: true
                        text: qsTr("Channels will open in %1").arg(qsTr("Slot %1").arg(parent.number ?? 0))
                        font.pixelSize: 11
                        color: page.accentBlue
                    }
                }
            }

            Label {
                objectName: "mac.liveTV.countryBrowserError"
                visible: (page.screen?.countryBrowserErrorMessage ?? "") !== ""
                Layout.fillWidth: true
                text: page.screen?.countryBrowserErrorMessage ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: UtilityScreenStyle.systemColor("red")
            }

            // The country browser's breadcrumb: two buttons of the default style, back to the
            // countries and back to the country's categories, the chevrons between them in the
            // secondary colour of the page's texts.
            RowLayout {
                objectName: "mac.liveTV.breadcrumb"
                visible: page.level === "categories" || page.level === "channels"
                spacing: 8
                Button {
                    id: countriesCrumb
                    objectName: "mac.liveTV.breadcrumb.countries"
                    text: qsTr("Countries")
                    onClicked: page.screen?.clearSelectedCountry()
                    Keys.onReturnPressed: countriesCrumb.clicked()
                }
                SymbolIcon {
                    objectName: "mac.liveTV.breadcrumb.countryChevron"
                    name: "chevron.right"
                    size: 12
                    color: SecondaryStyle.color
                }
                // The country's name from the server: the style's buttons draw it as plain text.
                Button {
                    id: countryCrumb
                    objectName: "mac.liveTV.breadcrumb.country"
                    text: page.screen?.selectedCountryName ?? ""
                    onClicked: page.screen?.clearSelectedCountryCategory()
                    Keys.onReturnPressed: countryCrumb.clicked()
                }
                SymbolIcon {
                    objectName: "mac.liveTV.breadcrumb.categoryChevron"
                    visible: page.level === "channels"
                    name: "chevron.right"
                    size: 12
                    color: SecondaryStyle.color
                }
                Label {
                    objectName: "mac.liveTV.breadcrumb.category"
                    visible: page.level === "channels"
                    text: page.screen?.selectedCategoryName ?? ""
                    textFormat: Text.PlainText
                }
            }
        }
    }

    // The lists: an empty one takes no place (its empty text or the indicator stands there).
    MacAdaptiveGrid {
        id: countryList
        objectName: "mac.liveTV.countries"
        visible: page.level === "countries" && (page.screen?.countries.count ?? 0) > 0
        Layout.fillWidth: true
        Layout.maximumWidth: page.columnWidth
        Layout.alignment: Qt.AlignHCenter
        minimum: 1000000
        maximum: 1200
        verticalSpacing: 10
        itemHeight: 44
        model: visible ? (page.screen?.countries ?? null) : null
        delegate: LiveTVBrowseRow {
            id: countryRow
            required property string itemId
            required property string name
            required property string flag
            objectName: "mac.liveTV.country." + countryRow.itemId.toUpperCase()
            width: countryList.itemWidth
            height: countryList.itemHeight
            leading: countryRow.flag
            text: countryRow.name
            onClicked: page.screen?.selectCountry(countryRow.itemId)
            Component.onCompleted: page.screen?.countryAppeared(countryRow.itemId)
            onItemIdChanged: page.screen?.countryAppeared(countryRow.itemId)
        }
    }
    MacAdaptiveGrid {
        id: bucketList
        objectName: "mac.liveTV.buckets"
        visible: page.level === "categories" && (page.screen?.buckets.count ?? 0) > 0
        Layout.fillWidth: true
        Layout.maximumWidth: page.columnWidth
        Layout.alignment: Qt.AlignHCenter
        minimum: 1000000
        maximum: 1200
        verticalSpacing: 10
        itemHeight: 44
        model: visible ? (page.screen?.buckets ?? null) : null
        delegate: LiveTVBrowseRow {
            id: bucketRow
            required property string itemId
            required property string name
            required property string countText
            objectName: "mac.liveTV.bucket." + bucketRow.itemId
            width: bucketList.itemWidth
            height: bucketList.itemHeight
            text: bucketRow.name
            trailing: bucketRow.countText
            onClicked: page.screen?.selectCategory(bucketRow.itemId)
            Component.onCompleted: page.screen?.categoryAppeared(bucketRow.itemId)
            onItemIdChanged: page.screen?.categoryAppeared(bucketRow.itemId)
        }
    }
    MacAdaptiveGrid {
        id: channelList
        objectName: "mac.liveTV.channels"
        visible: (page.level === "list" || page.level === "channels") && (page.screen?.channels.count ?? 0) > 0
        Layout.fillWidth: true
        Layout.maximumWidth: page.columnWidth
        Layout.alignment: Qt.AlignHCenter
        minimum: 1000000
        maximum: 1200
        verticalSpacing: 10
        // A row is as tall as its lines: the name, the availability and the buttons, and those
        // of its kind (`lineKind`): the programme, its time, the server's reason and why Play is
        // disabled. Padded 16, the logo's 72 at least.
        kindRole: "lineKind"
        kindHeights: {
            const heights = [];
            for (let kind = 0; kind < 16; ++kind) {
                let lines = titleProbe.implicitHeight + 6 + captionProbe.implicitHeight;
                if (kind & 1)
                    lines += 6 + programProbe.implicitHeight;
                for (const bit of [2, 4, 8]) {
                    if (kind & bit)
                        lines += 6 + captionProbe.implicitHeight;
                }
                heights.push(2 * 16 + Math.max(72, lines + 6 + 40));
            }
            return heights;
        }
        itemHeight: channelList.kindHeights[15]
        model: page.screen?.channels ?? null
        delegate: LiveTVChannelRow {
            id: channelRow
            required property int lineKind
            required itemId
            required title
            required displayName
            required logoURL
            required programTitle
            required programRange
            required availabilityTitle
            required availabilityColor
            required availabilityReason
            required isFavorite
            required canPlay
            required playDisabledReason
            required canMoveUp
            required canMoveDown
            width: channelList.itemWidth
            height: channelList.kindHeights[channelRow.lineKind]
            onPlay: page.screen?.playChannel(channelRow.itemId)
            onFavorite: page.screen?.toggleFavorite(channelRow.itemId)
            onProgram: programSheet.show(channelRow.itemId)
            onMoveUp: page.screen?.moveFavorite(channelRow.itemId, -1)
            onMoveDown: page.screen?.moveFavorite(channelRow.itemId, 1)
            Component.onCompleted: page.screen?.channelAppeared(channelRow.itemId)
            onItemIdChanged: page.screen?.channelAppeared(channelRow.itemId)
        }
    }

    ProgressSpinner {
        objectName: "mac.liveTV.browserLoading"
        Layout.leftMargin: page.columnInset
        visible: (page.level === "countries" && (page.screen?.isLoadingMoreCountries ?? false))
                 || (page.level === "categories" && (page.screen?.isLoadingCountryCategories ?? false))
                 || (page.level === "channels" && (page.screen?.isLoadingCountryCategoryChannels ?? false))
        implicitWidth: 18
        implicitHeight: 18
    }
    Label {
        objectName: "mac.liveTV.browserEmpty"
        Layout.leftMargin: page.columnInset
        readonly property string shownText: {
            const screen = page.screen;
            if (!screen)
                return "";
            if (page.level === "countries")
                return screen.countries.count === 0 && !screen.isLoadingMoreCountries ? qsTr("No live TV countries are available right now.") : "";
            if (page.level === "categories")
                return screen.buckets.count === 0 && !screen.isLoadingCountryCategories ? qsTr("No live TV categories are available for this country right now.") : "";
            if (page.level === "channels")
                return screen.channels.count === 0 && !screen.isLoadingCountryCategoryChannels ? qsTr("No live TV channels are available for this category right now.") : "";
            return screen.channels.count === 0 && !page.isLoading ? qsTr("No live TV channels match the current filters.") : "";
        }
        visible: shownText !== ""
        text: shownText
        color: SecondaryStyle.color
    }

    // Always the page's last row, in every state.
    SnapshotCaptureBottomMarker {
        identifier: "mac.liveTV.snapshot.bottom"
        markerHeight: 1
        Layout.fillWidth: true
        Layout.maximumWidth: page.columnWidth
        Layout.alignment: Qt.AlignHCenter
    }

    // The heights of a channel row's lines, read from texts in the row's fonts (not shown).
    Text { id: titleProbe; visible: false; text: "X"; textFormat: Text.PlainText; font.weight: Font.DemiBold }
    Text { id: programProbe; visible: false; text: "X"; textFormat: Text.PlainText; font.pixelSize: 12 }
    Text { id: captionProbe; visible: false; text: "X"; textFormat: Text.PlainText; font.pixelSize: 11 }

    LiveTVProgramSheet {
        id: programSheet
        screen: page.screen
    }
}
