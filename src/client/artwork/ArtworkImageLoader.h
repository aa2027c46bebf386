#pragma once

// One artwork load, off the pipeline's bookkeeping: the cache file, the network or a local file,
// each read under a hard byte cap, decoded straight to the requested size, trimmed for logos
// (and turned into a shadow for logo shadows). A network answer is stored as fetched, one cache
// file per URL whatever size or scaling asked for it; a made shadow as a PNG cache file of its
// own. Keeps no state of its own.

#include "architecture/core/Clock.h"
#include "architecture/runtime/Task.h"
#include "client/artwork/ArtworkImagePipelineTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork {
class URLSession;
}

namespace Vantrel {

/// Where a load's bytes came from; `derived`: made from another request's value (a logo shadow
/// from its trimmed logo), whose own load is counted where it came from.
enum class ArtworkLoadSource { disk, network, localFile, derived };

/// One cache file as the pipeline's disk index knows it.
struct ArtworkDiskEntry {
    std::filesystem::path url;
    std::int64_t size = 0;
    /// Its last use: the file's modification date.
    Architecture::Date accessedAt;

    friend bool operator==(const ArtworkDiskEntry&, const ArtworkDiskEntry&) = default;
};

struct ArtworkImageLoadResult {
    std::shared_ptr<const ArtworkImageValue> value;
    ArtworkLoadSource source = ArtworkLoadSource::network;
    /// The cache file this load read or wrote.
    std::optional<ArtworkDiskEntry> diskEntry;
};

/// What every load of one pipeline shares. Immutable; safe to read from any thread.
struct ArtworkImageLoadEnvironment {
    std::shared_ptr<VantrelNetwork::URLSession> session;
    std::optional<std::filesystem::path> cacheDirectory;
    ArtworkImagePipelineConfiguration configuration;
    std::shared_ptr<const ArtworkImageCodec> codec;
    /// The clock; callable from any thread.
    std::function<Architecture::Date()> now;
    /// Folders whose files may be read through file URLs (symbolic links resolved); a file URL
    /// naming anything else fails with `invalidResponse` before it is read.
    std::vector<std::filesystem::path> localFileRoots;
};

struct ArtworkImageLoader {
    /// The alpha at or below which a logo's pixel counts as padding.
    static constexpr std::uint8_t logoAlphaThreshold = 12;
    /// A logo's shadow: the trimmed logo fitted to 512 × 160 pixels, the hero's largest logo box
    /// (256 × 80 points) at 2 pixels a point, so that the silhouette lies on the logo drawn in its
    /// box, with a margin of 24 pixels (12 points) on every side. A shadow radius of 12 points
    /// is taken as a Gaussian of σ = radius ÷ 2 = 6 points (12 pixels), the usual reading of a
    /// blur radius as two standard deviations; the margin holds those 2σ, beyond which an edge's
    /// shadow is under 2.3 % of its strength, below 1/255 once drawn at a third of it.
    static constexpr ArtworkSilhouetteGeometry logoShadowGeometry{512, 160, 24, 12.0};

    /// Runs one load. Throws the pipeline's errors, the transport's and the file system's, and
    /// `CancellationError` at its checkpoints.
    static Architecture::Task<ArtworkImageLoadResult> load(ArtworkImageRequest request, bool forceReload,
                                                           std::shared_ptr<const ArtworkImageLoadEnvironment> environment);

    /// The request's cache file as a finished value (its date touched as a use); none when it
    /// is missing, unreadable, too large or no image.
    static std::optional<ArtworkImageLoadResult> cachedResult(const ArtworkImageRequest& request,
                                                              const ArtworkImageLoadEnvironment& environment);
    /// A logo shadow request's value made from its trimmed logo (`derived`), stored as the
    /// request's cache file unless the URL is a file URL (local files are never copied into the
    /// disk cache). Throws `decodingFailed` when the logo has no visible pixel.
    static ArtworkImageLoadResult shadowFromLogo(const ArtworkImageRequest& request, const ArtworkPicture& trimmedLogo,
                                                 const ArtworkImageLoadEnvironment& environment);

    /// The key of a URL's fetched bytes: this, then the URL text.
    static constexpr std::string_view sourceKeyPrefix = "source-v1::";
    /// "source-v1::<URL text>" for every variant but a logo's shadow, whose made picture is
    /// "<variant raw value>::<width>x<height>::<URL text>".
    static std::string diskKey(const ArtworkImageRequest& request);
    /// The request's cache file: the SHA-256 of its key in lowercase hexadecimal, then
    /// ".image", in `folder`; none without a folder.
    static std::optional<std::filesystem::path> diskURL(const ArtworkImageRequest& request,
                                                        const std::optional<std::filesystem::path>& folder);
    /// The bytes of a regular file (a symbolic link is not one) of at most `maximumBytes`; throws
    /// `sourceTooLarge` for anything else, or the file system's error when it cannot be opened.
    static std::string boundedFileData(const std::filesystem::path& path, std::int64_t maximumBytes);
    /// The file a file URL names, with symbolic links resolved, when it lies inside one of
    /// `roots` (also resolved); none otherwise.
    static std::optional<std::filesystem::path> permittedLocalFile(const VantrelNetwork::URL& url,
                                                                   const std::vector<std::filesystem::path>& roots);
    /// True for http, https and file URLs: the only ones the pipeline loads.
    static bool isLoadableScheme(const VantrelNetwork::URL& url);
    static bool isFileURL(const VantrelNetwork::URL& url);

    /// File times and dates, one to the other.
    static Architecture::Date dateOf(std::filesystem::file_time_type time);
    static std::filesystem::file_time_type fileTimeOf(Architecture::Date date);
};

} // namespace Vantrel
