/*
 * Turns artwork references into the URL to load, preferring a file in a local asset folder over a
 * remote address. Picture paths go through artworkURL, which tries the folder, then the ban on
 * remote artwork, then a full web address, and last the caller's own rule for relative text.
 * Thumbnails are built as an address first and then meet the same folder and ban checks.
 * artworkFile works the other way, from a URL back to a path on disk. Folder matches rest on
 * candidateFilenames, so a change to its names or their order changes which file is picked. No
 * state is kept between calls; settings come through the environment lookup passed in.
 */
#include "client/downloads/SnapshotAssetSupport.h"

#include "client/config/APIConfiguration.h"
#include "client/config/DeploymentHosts.h"
#include "client/data/remote/RequestSupport.h"
#include "network/request/PercentEncoding.h"
#include "network/support/Text.h"

#include <algorithm>
#include <system_error>

namespace Vantrel::SnapshotAssetSupport {

using VantrelNetwork::URL;
namespace Text = VantrelNetwork::Text;

namespace {

// Folds blank text into "absent", so callers test for one case only. The result is a copy, since
// the trimmed view points into the caller's string.
std::optional<std::string> normalized(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = Text::trimmingWhitespaceAndNewlines(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

/// Blanks and outer "/" trimmed, inner "/" turned into "_"; nothing when nothing remains.
std::optional<std::string> sanitizedFilename(std::string_view text)
{
    std::string_view trimmed = Text::trimmingWhitespaceAndNewlines(text);
    while (!trimmed.empty() && trimmed.front() == '/') {
        trimmed.remove_prefix(1);
    }
    while (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.remove_suffix(1);
    }
    if (trimmed.empty()) {
        return std::nullopt;
    }
    std::string name(trimmed);
    // With no "/" left, the name can be joined to the asset folder as a single entry directly in
    // it.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

/// The last component of a "/"-separated path: trailing "/" ignored, "/" for a path of slashes.
std::string_view lastPathComponent(std::string_view path)
{
    // Stopping at one character keeps "/" from shrinking to nothing; "a/b/" becomes "a/b", which
    // then gives "b".
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.rfind('/');
    // The size test returns "/" whole, as cutting after its slash would give an empty name.
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

/// A reference that reads as an address with a scheme.
std::optional<URL> absoluteAddress(const std::string& reference)
{
    std::optional<URL> url = URL::make(reference);
    if (url && url->scheme().empty()) {
        return std::nullopt;
    }
    return url;
}

bool isWebURL(const URL& url)
{
    const std::string scheme = Text::asciiLowercased(url.scheme());
    return scheme == "https" || scheme == "http";
}

// An empty value counts as unset; otherwise names would be looked up relative to the current
// directory.
std::optional<std::filesystem::path> assetRoot(const EnvironmentLookup& environment)
{
    const std::optional<std::string> root = environment(assetRootVariable);
    if (!root || root->empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(*root);
}

// The first candidate that exists wins, so the flattened full path beats the bare last component.
std::optional<std::filesystem::path> localFile(const std::string& reference, const EnvironmentLookup& environment)
{
    const std::optional<std::filesystem::path> root = assetRoot(environment);
    if (!root) {
        return std::nullopt;
    }
    for (const std::string& name : candidateFilenames(reference)) {
        std::filesystem::path file = *root / name;
        std::error_code error;
        // The error-code overload returns false instead of throwing for a missing or unreadable
        // entry, and the next name is tried.
        if (std::filesystem::is_regular_file(file, error)) {
            return file;
        }
    }
    return std::nullopt;
}

/// The local file's URL, nothing when remote artwork is forbidden, a full web address as it
/// stands; otherwise `relative` decides. A full address of another scheme gives nothing: data
/// never makes the screens open a file or any other kind of address.
template <class Relative>
std::optional<URL> artworkURL(const std::optional<std::string>& reference, const EnvironmentLookup& environment,
                              Relative relative)
{
    const std::optional<std::string> text = normalized(reference);
    if (!text) {
        return std::nullopt;
    }
    // This must come before the ban check, so that local pictures still show while remote ones are
    // forbidden.
    if (std::optional<URL> local = localFileURL(text, environment)) {
        return local;
    }
    if (!allowsRemoteImageLoading(environment)) {
        return std::nullopt;
    }
    if (const std::optional<URL> address = absoluteAddress(*text)) {
        return isWebURL(*address) ? address : std::nullopt;
    }
    return relative(*text);
}

/// The canonical form of a path, none when it cannot be read.
std::optional<std::filesystem::path> canonicalPath(const std::filesystem::path& path)
{
    std::error_code error;
    // canonical needs an existing path and resolves links and "..", so a missing file ends up as
    // none.
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return resolved;
}

// Compares whole components, not characters: "/a/bc/x" is not inside "/a/b", because "bc" differs
// from "b". The folder itself does not count as inside. Both paths must be canonical already, or
// links and ".." would mislead the comparison.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

} // namespace

std::optional<URL> tmdbImageURL(const std::optional<std::string>& path, std::string_view size,
                                const EnvironmentLookup& environment)
{
    // Runs only for text without a scheme, once no local file was found and remote artwork is
    // allowed. The local lookup therefore sees the bare path, not the size.
    return artworkURL(path, environment, [size](const std::string& filePath) {
        const std::string images = DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseImage).host;
        std::string text = serverAddress("https", images) + "/t/p/";
        text += size;
        if (!filePath.starts_with('/')) {
            text += '/';
        }
        return URL::make(text + filePath);
    });
}

std::optional<URL> resolvedURL(const std::optional<std::string>& path, const std::optional<URL>& baseURL,
                               const EnvironmentLookup& environment)
{
    // Capturing the base by reference is fine because artworkURL calls this before it returns. A
    // missing base matters only here, so a local file is found without one.
    return artworkURL(path, environment, [&baseURL](const std::string& relativePath) -> std::optional<URL> {
        if (!baseURL) {
            return std::nullopt;
        }
        return resolvedAgainstBase(*baseURL, relativePath);
    });
}

std::optional<URL> youTubeThumbnailURL(std::string_view youtubeKey, const EnvironmentLookup& environment)
{
    const std::string_view key = Text::trimmingWhitespaceAndNewlines(youtubeKey);
    if (key.empty()) {
        return std::nullopt;
    }
    const std::string thumbnails = DeploymentHosts::resolve(DeploymentHosts::Setting::videoSiteThumbnail).host;
    std::string text = serverAddress("https", thumbnails) + "/vi/";
    text += key;
    text += "/hqdefault.jpg";
    // The whole address is looked up, so key "k1" tries "vi_k1_hqdefault.jpg", then
    // "hqdefault.jpg", which can stand in for every key without its own file.
    if (std::optional<URL> local = localFileURL(text, environment)) {
        return local;
    }
    if (!allowsRemoteImageLoading(environment)) {
        return std::nullopt;
    }
    return URL::make(text);
}

std::optional<std::filesystem::path> artworkFile(const std::optional<URL>& url, const EnvironmentLookup& environment)
{
    if (!url) {
        return std::nullopt;
    }
    if (Text::asciiLowercased(url->scheme()) != "file") {
        return localFile(url->absoluteString(), environment);
    }
    const std::optional<std::filesystem::path> root = assetRoot(environment);
    if (!root) {
        return std::nullopt;
    }
    // Both sides are resolved before the comparison, so a link in the folder that points outside
    // it is refused. The path returned is the resolved one and may differ from the URL's.
    const std::optional<std::filesystem::path> folder = canonicalPath(*root);
    const std::optional<std::filesystem::path> file = canonicalPath(url->path());
    std::error_code error;
    if (!folder || !file || !isInside(*file, *folder) || !std::filesystem::is_regular_file(*file, error)) {
        return std::nullopt;
    }
    return file;
}

std::optional<URL> localFileURL(const std::optional<std::string>& reference, const EnvironmentLookup& environment)
{
    const std::optional<std::string> text = normalized(reference);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> file = localFile(*text, environment);
    if (!file) {
        return std::nullopt;
    }
    return fileURL(*file);
}

bool allowsRemoteImageLoading(const EnvironmentLookup& environment)
{
    const std::optional<std::string> value = environment(snapshotTestingVariable);
    if (!value) {
        return true;
    }
    // Any other value, such as "0" or an empty one, leaves remote loading allowed, just as an
    // unset variable does.
    const std::string lowered = Text::asciiLowercased(*value);
    return lowered != "1" && lowered != "true" && lowered != "yes";
}

std::vector<std::string> candidateFilenames(std::string_view reference)
{
    std::vector<std::optional<std::string>> names;
    const std::string text(reference);
    if (const std::optional<URL> url = absoluteAddress(text)) {
        const std::string path = url->path();
        names.push_back(sanitizedFilename(path));
        names.push_back(sanitizedFilename(lastPathComponent(path)));
    } else {
        names.push_back(sanitizedFilename(text));
        // Blank text or slashes alone name no file, so there is nothing to try.
        if (!names.back()) {
            return {};
        }
        names.push_back(sanitizedFilename(lastPathComponent(text)));
    }
    std::vector<std::string> candidates;
    for (std::optional<std::string>& name : names) {
        // A reference without slashes yields the same name twice, and the second is dropped here.
        // Empty entries, as from an address whose path is "/", are skipped.
        if (name && std::find(candidates.begin(), candidates.end(), *name) == candidates.end()) {
            candidates.push_back(std::move(*name));
        }
    }
    return candidates;
}

URL fileURL(const std::filesystem::path& path)
{
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    std::string text = "file://";
    // Skips the leading "/", which the loop writes itself; the absolute path is expected to begin
    // with one.
    std::size_t start = 1;
    while (start <= absolute.size()) {
        // Without a further slash, find returns npos, which min cuts to the end of the text; start
        // then passes the size and the loop stops.
        const std::size_t end = std::min(absolute.find('/', start), absolute.size());
        text += '/';
        VantrelNetwork::appendPercentEncoded(text, std::string_view(absolute).substr(start, end - start),
                                             VantrelNetwork::URLCharacterSet::pathSegment);
        start = end + 1;
    }
    return URL(text);
}

} // namespace Vantrel::SnapshotAssetSupport
