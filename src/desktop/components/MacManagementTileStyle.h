#pragma once

// The four styles of the personal area, shared by the personal hub's tiles and the library
// window's sidebar entries: a title, a symbol, an image name and two gradient colours.

#include <array>
#include <string_view>

namespace Vantrel {

enum class MacManagementTileStyle { profile, requests, downloads, admin };

inline constexpr std::array<MacManagementTileStyle, 4> allMacManagementTileStyles{
    MacManagementTileStyle::profile, MacManagementTileStyle::requests, MacManagementTileStyle::downloads,
    MacManagementTileStyle::admin};

namespace MacManagementTiles {

/// An sRGB colour, each component 0 through 1, opaque.
struct TileColor {
    double red;
    double green;
    double blue;
    friend bool operator==(const TileColor&, const TileColor&) = default;
};

/// The style's values; `title` is an English key the views localize, `iconName` a symbol name,
/// `route` the kind name of the content route the entry opens.
struct TileStyleValues {
    std::string_view title;
    std::string_view iconName;
    std::string_view assetName;
    std::string_view route;
    TileColor start;
    TileColor end;
    friend bool operator==(const TileStyleValues&, const TileStyleValues&) = default;
};

TileStyleValues values(MacManagementTileStyle style) noexcept;

} // namespace MacManagementTiles

} // namespace Vantrel
