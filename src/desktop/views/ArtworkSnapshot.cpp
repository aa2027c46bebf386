#include "ArtworkSnapshot.h"

#include "client/config/ProcessEnvironment.h"
#include "client/downloads/SnapshotAssetSupport.h"
#include "platform/XDGDirectories.h"

#include <string>

namespace Vantrel::Desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view assetRootVariable = "VANTREL2_SNAPSHOT_ASSET_ROOT";

std::optional<fs::path> assetRoot(const EnvironmentLookup& environment)
{
    const std::optional<std::string> root = environment(assetRootVariable);
    // A variable set to nothing counts as unset, so no empty path reaches the caller.
    if (!root || root->empty()) {
        return std::nullopt;
    }
    return fs::path(*root);
}

} // namespace

std::optional<fs::path> snapshotArtworkFile(const VantrelNetwork::URL& url)
{
    const EnvironmentLookup environment = processEnvironment();
    if (SnapshotAssetSupport::allowsRemoteImageLoading(environment)) {
        return std::nullopt;
    }
    return SnapshotAssetSupport::artworkFile(url, environment);
}

std::vector<fs::path> artworkLocalFileRoots()
{
    const EnvironmentLookup environment = processEnvironment();
    std::vector<fs::path> roots;
    // A relative root is left out, as its meaning would shift with the working directory: "assets"
    // adds nothing, "/srv/assets" is added. With no data folder either, the list stays empty.
    if (const auto root = assetRoot(environment); root && root->is_absolute()) {
        roots.push_back(*root);
    }
    if (const auto data = XDGUserDirectories(environment).applicationSupportDirectory()) {
        roots.push_back(*data / "Vantrel");
    }
    return roots;
}

} // namespace Vantrel::Desktop
