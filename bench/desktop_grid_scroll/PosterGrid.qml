import QtQuick
import Vantrel.Desktop

// 1,000 poster cards in the library grid on a page.
MacPage {
    id: page
    property int count: 1000
    property url assetFolder
    identifier: "mac.bench.posters"

    MacAdaptiveGrid {
        id: grid
        model: page.count
        minimum: 156
        maximum: 156
        itemHeight: 234 + 7 + 34 + 7 + 28
        delegate: MacPosterCard {
            required property int index
            title: "Film " + index
            subtitle: "2024"
            path: "/p" + (index % 40) + ".jpg"
        }
    }
}
