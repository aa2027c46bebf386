pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The search destination: the query field with its run and Clear buttons, the mode and media
// filter pickers (side by side when the page is wide enough, stacked otherwise), the
// recommendation options in recommendation mode, the status of the search, and the results of
// the mode: the library's movies, shows and people and the movie-database titles to discover,
// or the recommended titles under the service's reading of the wish. Every event is one action
// of the model; cards open their pages through the model. The field takes the keyboard focus
// when the page is shown and whenever the window asks for it (Ctrl+F).
MacPage {
    id: page

    property SearchScreen screen

    readonly property bool recommendationMode: (page.screen?.mode ?? "catalog") === "recommendations"
    readonly property bool hasCatalogResults: (page.screen?.movieResults.count ?? 0) + (page.screen?.showResults.count ?? 0)
                                              + (page.screen?.personResults.count ?? 0) + (page.screen?.tmdbMovieResults.count ?? 0)
                                              + (page.screen?.tmdbShowResults.count ?? 0) > 0

    function focusQuery(): void {
        query.forceActiveFocus(Qt.ShortcutFocusReason);
    }

    identifier: "mac.search"
    title: qsTr("Search")
    adapter: screen
    onShownChanged: {
        if (page.shown)
            page.focusQuery();
    }

    Connections {
        target: page.screen
        function onFocusSequenceChanged(): void { page.focusQuery(); }
        // The model moved the query by itself (Clear, a reset): the field follows.
        function onQueryReplaced(text: string): void { query.text = text; }
    }

    RowLayout {
        objectName: "mac.search.queryRow"
        Layout.fillWidth: true
        spacing: 8

        TextField {
            id: query
            objectName: "mac.search.query"
            Layout.fillWidth: true
            placeholderText: qsTr("Search")
            Accessible.name: qsTr("Search")
            // The field keeps its own text: the model's echo of a keystroke never resets it.
            Component.onCompleted: query.text = page.screen?.query ?? ""
            onTextEdited: page.screen?.updateQuery(query.text)
            onAccepted: page.screen?.run()
        }
        MacIconButton {
            objectName: "mac.search.run"
            iconName: page.recommendationMode ? "sparkles" : "magnifyingglass"
            text: page.recommendationMode ? qsTr("Get Recommendations") : qsTr("Search")
            enabled: (page.screen?.canSearch ?? false) && !(page.screen?.isSearching ?? false)
            onClicked: page.screen?.run()
        }
        MacIconButton {
            objectName: "mac.search.clear"
            iconName: "xmark.circle"
            text: qsTr("Clear")
            enabled: page.screen?.canClearQuery ?? false
            onClicked: page.screen?.clear()
        }
    }

    GridLayout {
        id: pickers
        objectName: "mac.search.pickers"
        // The filter group's side-by-side width, whatever its form now.
        readonly property bool wide: pickers.width >= Math.max(260, modePicker.implicitWidth) + 24
                                                      + Math.max(240, mediaLabel.implicitWidth + 12 + filterPicker.implicitWidth)
        Layout.fillWidth: true
        columns: pickers.wide ? 2 : 1
        columnSpacing: 24
        rowSpacing: 12

        MacSegmentedPicker {
            id: modePicker
            objectName: "mac.search.mode"
            label: qsTr("Search mode")
            Layout.minimumWidth: pickers.wide ? 260 : 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            options: [{ value: "catalog", title: qsTr("Catalog") }, { value: "recommendations", title: qsTr("Recommendations") }]
            current: page.screen?.mode ?? "catalog"
            onPicked: value => page.screen?.setMode(value)
        }
        // "Media" beside the filter when the pickers sit side by side, above it when they stack.
        GridLayout {
            id: filterGroup
            objectName: "mac.search.filterGroup"
            Layout.minimumWidth: pickers.wide ? 240 : 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            columns: pickers.wide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 6
            Label {
                id: mediaLabel
                objectName: "mac.search.filterLabel"
                text: qsTr("Media")
                font.weight: Font.DemiBold
                Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            }
            MacSegmentedPicker {
                id: filterPicker
                objectName: "mac.search.filter"
                label: qsTr("Filter")
                Layout.fillWidth: true
                options: page.screen?.filters ?? []
                current: page.screen?.filter ?? "all"
                onPicked: value => page.screen?.setFilter(value)
            }
        }
    }

    RowLayout {
        objectName: "mac.search.options"
        visible: page.recommendationMode
        spacing: 16
        Switch {
            objectName: "mac.search.includeWatchlist"
            text: qsTr("Include watchlist")
            checked: page.screen?.recommendationIncludeWatchlist ?? false
            onToggled: {
                const isOn = checked;
                checked = Qt.binding(() => page.screen?.recommendationIncludeWatchlist ?? false);
                page.screen?.setIncludeWatchlist(isOn);
            }
        }
        Switch {
            objectName: "mac.search.allowRewatch"
            text: qsTr("Allow rewatch")
            checked: page.screen?.recommendationAllowRewatch ?? true
            onToggled: {
                const isOn = checked;
                checked = Qt.binding(() => page.screen?.recommendationAllowRewatch ?? true);
                page.screen?.setAllowRewatch(isOn);
            }
        }
    }

    MacStatusView {
        objectName: "mac.search.status"
        isLoading: page.screen?.isSearching ?? false
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.retry()
    }

    SearchResultRail {
        objectName: "mac.search.movies"
        visible: !page.recommendationMode && count > 0
        screen: page.screen
        railName: "movies"
        title: qsTr("Movies")
        model: page.screen?.movieResults ?? null
    }
    SearchResultRail {
        objectName: "mac.search.shows"
        visible: !page.recommendationMode && count > 0
        screen: page.screen
        railName: "shows"
        title: qsTr("Shows")
        model: page.screen?.showResults ?? null
    }
    SearchResultRail {
        objectName: "mac.search.people"
        visible: !page.recommendationMode && count > 0
        screen: page.screen
        railName: "people"
        title: qsTr("People")
        model: page.screen?.personResults ?? null
    }
    SearchResultRail {
        objectName: "mac.search.discoverMovies"
        visible: !page.recommendationMode && count > 0
        screen: page.screen
        railName: "discoverMovies"
        title: qsTr("Discover Movies")
        model: page.screen?.tmdbMovieResults ?? null
    }
    SearchResultRail {
        objectName: "mac.search.discoverShows"
        visible: !page.recommendationMode && count > 0
        screen: page.screen
        railName: "discoverShows"
        title: qsTr("Discover Shows")
        model: page.screen?.tmdbShowResults ?? null
    }
    MacUnavailableView {
        id: noResults
        objectName: "mac.search.noResults"
        visible: !page.recommendationMode && (page.screen?.shouldShowEmptyState ?? false)
        symbol: "magnifyingglass"
        // Made only while shown: typing changes the query with every key, and a hidden title
        // would be laid out again for each.
        title: noResults.visible ? qsTr("No Results for “%1”").arg(page.screen?.query ?? "") : ""
        description: qsTr("Check the spelling or try a new search.")
    }

    Label {
        objectName: "mac.search.recommendations.intentSummary"
        readonly property var summary: page.screen?.intentSummary ?? null
        visible: page.recommendationMode && summary !== null && summary !== undefined
        Layout.fillWidth: true
        text: summary ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: SecondaryStyle.color
    }
    ColumnLayout {
        objectName: "mac.search.recommendations"
        visible: page.recommendationMode && recommendations.count > 0
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            id: recommendations
            model: page.screen?.recommendationResults ?? null
            delegate: MacRecommendationResultView {
                id: recommendation
                required itemId
                required title
                required mediaTypeText
                required mediaTypeSymbol
                required reasonHeadline
                required reasonLines
                required overview
                required posterPath
                required isInLibrary
                isFeedbackInFlight: (page.screen?.feedbackInFlight ?? []).indexOf(recommendation.itemId) >= 0
                onOpen: page.screen?.openRecommendation(recommendation.itemId)
                onFeedback: value => page.screen?.sendFeedback(recommendation.itemId, value)
            }
        }
    }
    MacUnavailableView {
        objectName: "mac.search.noRecommendations"
        visible: page.recommendationMode && (page.screen?.shouldShowEmptyState ?? false)
        symbol: "sparkles"
        title: qsTr("No recommendations found.")
    }
}
