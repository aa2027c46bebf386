#include "ArtworkSnapshot.h"

#include "client/app/ProcessEnvironment.h"
#include "platform/XDGDirectories.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace Vantrel::Desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view assetRootVariable = "VANTREL2_SNAPSHOT_ASSET_ROOT";
constexpr std::string_view snapshotTestingVariable = "ARCHITECTURE_SNAPSHOT_TESTING";

std::optional<fs::path> assetRoot(const EnvironmentLookup& environment)
{
    const std::optional<std::string> root = environment(assetRootVariable);
    if (!root || root->empty()) {
        return std::nullopt;
    }
    return fs::path(*root);
}

bool forbidsRemoteArtwork(const EnvironmentLookup& environment)
{
    std::string value = environment(snapshotTestingVariable).value_or("");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "1" || value == "true" || value == "yes";
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::optional<fs::path> snapshotArtworkFile(const VantrelNetwork::URL& url)
{
    const EnvironmentLookup environment = processEnvironment();
    const std::optional<fs::path> root = assetRoot(environment);
    if (!root || !forbidsRemoteArtwork(environment)) {
        return std::nullopt;
    }
    std::error_code error;
    const fs::path resolvedRoot = fs::weakly_canonical(*root, error);
    if (error) {
        return std::nullopt;
    }
    if (url.scheme() == "file") {
        const fs::path resolved = fs::weakly_canonical(fs::path(url.path()), error);
        const auto [rootEnd, _] = std::mismatch(resolvedRoot.begin(), resolvedRoot.end(), resolved.begin(), resolved.end());
        if (!error && rootEnd == resolvedRoot.end() && resolved != resolvedRoot && isRegularFile(resolved)) {
            return resolved;
        }
        return std::nullopt;
    }
    const fs::path name = fs::path(url.path()).filename();
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    if (isRegularFile(resolvedRoot / name)) {
        return resolvedRoot / name;
    }
    return std::nullopt;
}

std::vector<fs::path> artworkLocalFileRoots()
{
    const EnvironmentLookup environment = processEnvironment();
    std::vector<fs::path> roots;
    if (const auto root = assetRoot(environment); root && root->is_absolute()) {
        roots.push_back(*root);
    }
    if (const auto data = XDGUserDirectories(environment).applicationSupportDirectory()) {
        roots.push_back(*data / "Vantrel");
    }
    return roots;
}

} // namespace Vantrel::Desktop
