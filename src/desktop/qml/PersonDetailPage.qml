pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A person's page: the status block, the header once the person is loaded, then "Movies" and
// "Shows", one card per title, each list ending with a spinner while its next page loads or
// "Load More" while more pages exist. A list's "No credits available." shows only once nothing
// loads and no error stands. A card opens its title through the model: the library's page
// when the library holds it, else its movie-database page.
MacPage {
    id: page

    property PersonDetailScreen screen
    readonly property bool hasPerson: page.screen?.hasPerson ?? false
    readonly property bool pageLoading: page.screen?.isLoading ?? false
    readonly property bool hasError: (page.screen?.errorMessage ?? null) !== null

    identifier: "mac.person"
    title: page.screen?.pageTitle ?? qsTr("People")
    adapter: page.screen

    component CreditsSection: ColumnLayout {
        id: section
        required property string key
        required property string heading
        required property var credits
        required property bool isLoadingMore
        required property bool canLoadMore
        required property bool pageLoading
        required property bool hasError
        readonly property int count: section.credits?.count ?? 0
        signal loadMore()
        signal open(string groupId)

        objectName: "macPerson." + section.key
        spacing: 16
        Layout.fillWidth: true

        Label {
            text: section.heading
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            objectName: "macPerson." + section.key + ".empty"
            visible: section.count === 0 && !section.pageLoading && !section.isLoadingMore && !section.hasError
            text: qsTr("No credits available.")
            color: SecondaryStyle.color
            topPadding: 12
            bottomPadding: 12
        }
        Repeater {
            objectName: "macPerson." + section.key + ".cards"
            model: section.credits
            delegate: MacPersonCreditCard {
                id: credit
                required property string itemId
                required creditId
                required title
                required posterPath
                required rolesLine
                required overview
                required releaseDate
                required isAvailableInLibrary
                required selectable
                Layout.fillWidth: true
                onClicked: section.open(credit.itemId)
            }
        }
        BusyIndicator {
            objectName: "macPerson." + section.key + ".spinner"
            visible: section.isLoadingMore
            running: section.isLoadingMore
            Layout.alignment: Qt.AlignHCenter
        }
        MacSymbolButton {
            objectName: "mac.person." + section.key + ".loadMore"
            visible: !section.isLoadingMore && section.canLoadMore
            text: qsTr("Load More")
            onClicked: section.loadMore()
        }
    }

    MacStatusView {
        objectName: "macPerson.status"
        isLoading: page.pageLoading
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.retry()
    }

    MacPersonHeader {
        objectName: "macPerson.header"
        visible: page.hasPerson
        person: page.screen?.header ?? ({})
    }

    CreditsSection {
        key: "movies"
        heading: qsTr("Movies")
        credits: page.screen?.movies ?? null
        isLoadingMore: page.screen?.isLoadingMovieCredits ?? false
        canLoadMore: page.screen?.canLoadMoreMovieCredits ?? false
        pageLoading: page.pageLoading
        hasError: page.hasError
        onLoadMore: page.screen?.loadMoreMovies()
        onOpen: groupId => page.screen?.openCredit(true, groupId)
    }

    CreditsSection {
        key: "shows"
        heading: qsTr("Shows")
        credits: page.screen?.shows ?? null
        isLoadingMore: page.screen?.isLoadingShowCredits ?? false
        canLoadMore: page.screen?.canLoadMoreShowCredits ?? false
        pageLoading: page.pageLoading
        hasError: page.hasError
        onLoadMore: page.screen?.loadMoreShows()
        onOpen: groupId => page.screen?.openCredit(false, groupId)
    }
}
