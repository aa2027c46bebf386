#pragma once

// The addresses of the artwork the screens show (the movie database's pictures, pictures on
// our server, video-site thumbnails), and local stand-ins for them in snapshot runs.
//
// Two environment variables drive it, read anew at every call: "VANTREL2_SNAPSHOT_ASSET_ROOT"
// names a folder of local pictures (any non-empty value, taken as a path unchanged), and
// "ARCHITECTURE_SNAPSHOT_TESTING" ("1", "true" or "yes" in any letter case, not trimmed)
// forbids remote artwork. When the folder holds a file matching a reference, every builder
// gives that file's URL, in any run; when remote artwork is forbidden, a reference without a
// local file gives nothing. Nothing is logged, nothing throws, any thread may call.

#include "client/config/ProcessEnvironment.h"
#include "network/core/URL.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::SnapshotAssetSupport {

inline constexpr std::string_view assetRootVariable = "VANTREL2_SNAPSHOT_ASSET_ROOT";
inline constexpr std::string_view snapshotTestingVariable = "ARCHITECTURE_SNAPSHOT_TESTING";

/// A movie-database picture: the image host, "/t/p/", the size name ("w342") and the file path
/// ("abc.jpg" and "/abc.jpg" alike). A full http or https address stands for itself; an address
/// of any other scheme gives nothing. Blank paths give nothing.
std::optional<VantrelNetwork::URL> tmdbImageURL(const std::optional<std::string>& path, std::string_view size,
                                                const EnvironmentLookup& environment = processEnvironment());

/// A picture on a server (a profile photo, a channel logo): the path resolved against the base
/// URL by the usual URL rules; a full http or https address stands for itself, one of any other
/// scheme gives nothing; without a base URL a relative path gives nothing.
std::optional<VantrelNetwork::URL> resolvedURL(const std::optional<std::string>& path,
                                               const std::optional<VantrelNetwork::URL>& baseURL,
                                               const EnvironmentLookup& environment = processEnvironment());

/// The video site's thumbnail of a video key (trimmed): the thumbnail host, "/vi/", the key and
/// "/hqdefault.jpg".
std::optional<VantrelNetwork::URL> youTubeThumbnailURL(std::string_view youtubeKey,
                                                       const EnvironmentLookup& environment = processEnvironment());

/// The local file that stands for an artwork URL: a file URL inside the asset folder (after
/// resolving links), or the asset folder's match for any other URL. Nothing without an asset
/// folder, for a file URL outside it, or when no file exists.
std::optional<std::filesystem::path> artworkFile(const std::optional<VantrelNetwork::URL>& url,
                                                 const EnvironmentLookup& environment = processEnvironment());

/// The file URL of the asset folder's first existing file among `candidateFilenames(reference)`.
std::optional<VantrelNetwork::URL> localFileURL(const std::optional<std::string>& reference,
                                                const EnvironmentLookup& environment = processEnvironment());

/// Whether remote artwork may be loaded: false when "ARCHITECTURE_SNAPSHOT_TESTING",
/// lower-cased, is "1", "true" or "yes".
bool allowsRemoteImageLoading(const EnvironmentLookup& environment = processEnvironment());

/// The file names tried for a reference, in order, without repeats: for an address with a
/// scheme its flattened path, then its last path component; otherwise the flattened reference,
/// then its last path component ("/t/p/w342/abc.jpg" gives "t_p_w342_abc.jpg", "abc.jpg").
/// Flattening trims blanks and outer "/" and turns every inner "/" into "_".
std::vector<std::string> candidateFilenames(std::string_view reference);

/// The file URL of an absolute path, each segment percent-encoded.
VantrelNetwork::URL fileURL(const std::filesystem::path& path);

} // namespace Vantrel::SnapshotAssetSupport
