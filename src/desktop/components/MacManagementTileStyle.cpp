/*
 * Maps each personal-area style to a fixed set of title key, symbol, image name, route and
 * gradient colours through one switch. The texts are views of string literals, so a caller may
 * keep a returned value for as long as the program runs.
 */
#include "desktop/components/MacManagementTileStyle.h"

namespace Vantrel::MacManagementTiles {

namespace {

// Dividing by 255.0 keeps the fraction that integer division would drop: 94 becomes about 0.369,
// not 0.
constexpr TileColor managementTileColor(int red, int green, int blue) noexcept
{
    return {red / 255.0, green / 255.0, blue / 255.0};
}

} // namespace

TileStyleValues values(MacManagementTileStyle style) noexcept
{
    switch (style) {
    case MacManagementTileStyle::profile:
        // Indigo, so the tile never looks like the sidebar's selected row (the window's blue).
        return {"Profile", "person.crop.circle", "profile", "profile", managementTileColor(94, 92, 230), managementTileColor(60, 45, 160)};
    case MacManagementTileStyle::requests:
        return {"Requests", "tray", "requests", "requests", managementTileColor(237, 158, 15), managementTileColor(179, 102, 12)};
    case MacManagementTileStyle::downloads:
        return {"Downloads", "arrow.down.circle", "downloads", "downloads", managementTileColor(60, 153, 22), managementTileColor(23, 97, 15)};
    case MacManagementTileStyle::admin:
        return {"Admin", "gearshape.2", "admin", "admin", managementTileColor(202, 45, 11), managementTileColor(151, 27, 7)};
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the call
    // goes one level deep, into the profile case.
    return values(MacManagementTileStyle::profile);
}

} // namespace Vantrel::MacManagementTiles
