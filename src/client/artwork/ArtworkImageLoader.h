#pragma once

// One artwork load, off the pipeline's bookkeeping: the cache file, the network or a local file,
// each read under a hard byte cap, decoded straight to the requested size, trimmed for logos,
// and a network result stored as a PNG cache file. Keeps no state of its own.

#include "architecture/core/Clock.h"
#include "architecture/runtime/Task.h"
#include "client/artwork/ArtworkImagePipelineTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VantrelNetwork {
class URLSession;
}

namespace Vantrel {

/// Where a load's bytes came from.
enum class ArtworkLoadSource { disk, network, localFile };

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

    /// Runs one load. Throws the pipeline's errors, the transport's and the file system's, and
    /// `CancellationError` at its checkpoints.
    static Architecture::Task<ArtworkImageLoadResult> load(ArtworkImageRequest request, bool forceReload,
                                                           std::shared_ptr<const ArtworkImageLoadEnvironment> environment);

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
