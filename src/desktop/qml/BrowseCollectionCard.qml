import QtQuick
import Vantrel.Desktop

// A browse list's or genre's card from a card value of the movies or shows tab: its localized
// title, its picture (the gradient alone when the application has none of that name) and its
// two colours.
MacCollectionCard {
    id: tile

    required property var modelData
    readonly property string cardId: tile.modelData.id
    readonly property string genre: tile.modelData.genre

    title: tile.modelData.title
    asset: tile.modelData.asset
    assetSource: tile.modelData.picture
    backgroundStart: tile.modelData.backgroundStart
    backgroundEnd: tile.modelData.backgroundEnd
}
