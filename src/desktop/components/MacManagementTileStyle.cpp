#include "desktop/components/MacManagementTileStyle.h"

namespace Vantrel::MacManagementTiles {

namespace {

constexpr TileColor tileColor(int red, int green, int blue) noexcept
{
    return {red / 255.0, green / 255.0, blue / 255.0};
}

} // namespace

TileStyleValues values(MacManagementTileStyle style) noexcept
{
    switch (style) {
    case MacManagementTileStyle::profile:
        // One flat blue.
        return {"Profile", "person.crop.circle", "profile", "profile", tileColor(12, 92, 255), tileColor(12, 92, 255)};
    case MacManagementTileStyle::requests:
        return {"Requests", "tray", "requests", "requests", tileColor(237, 158, 15), tileColor(179, 102, 12)};
    case MacManagementTileStyle::downloads:
        return {"Downloads", "arrow.down.circle", "downloads", "downloads", tileColor(60, 153, 22), tileColor(23, 97, 15)};
    case MacManagementTileStyle::admin:
        return {"Admin", "gearshape.2", "admin", "admin", tileColor(202, 45, 11), tileColor(151, 27, 7)};
    }
    return values(MacManagementTileStyle::profile);
}

} // namespace Vantrel::MacManagementTiles
