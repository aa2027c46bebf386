#pragma once

// Local copies of a download's poster and backdrop: the cache that stores them beside the
// account's offline files and records their paths in the record's metadata, and the loader that
// fetches one image.

#include "architecture/runtime/Task.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "network/core/Data.h"
#include "network/core/URL.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace VantrelNetwork {
class URLSession;
}

namespace Vantrel {

/// Fetches the bytes of one image.
class DownloadArtworkDataLoading {
public:
    virtual ~DownloadArtworkDataLoading() = default;
    virtual Architecture::Task<VantrelNetwork::Data> data(VantrelNetwork::URL url) = 0;
};

/// One GET over a URL session, http and https only (anything else fails with `unsupportedURL`
/// before a request is made), without credentials. The body is bounded: a success announcing or
/// sending more than `maximumImageBytes` fails with `dataLengthExceedsMaximum`. An HTTP status
/// outside 200…299 fails with `badServerResponse`; any other answer yields its body.
class URLSessionDownloadArtworkDataLoader final : public DownloadArtworkDataLoading {
public:
    static constexpr std::int64_t maximumImageBytes = 20'971'520;
    /// The request's own time-out; the application session also ends every transfer after 120 s.
    static constexpr double timeoutSeconds = 120;

    /// Null: the application's shared session (the artwork pipeline's).
    explicit URLSessionDownloadArtworkDataLoader(std::shared_ptr<VantrelNetwork::URLSession> session = nullptr);

    Architecture::Task<VantrelNetwork::Data> data(VantrelNetwork::URL url) override;

private:
    std::shared_ptr<VantrelNetwork::URLSession> session_;
};

/// Turns a download record into the same record with local artwork paths.
class DownloadArtworkCaching {
public:
    virtual ~DownloadArtworkCaching() = default;
    virtual Architecture::Task<MediaDownload> cacheArtwork(MediaDownload download) = 0;
};

/// Returns every record unchanged.
class NoopDownloadArtworkCache final : public DownloadArtworkCaching {
public:
    Architecture::Task<MediaDownload> cacheArtwork(MediaDownload download) override;
};

/// Stores "poster.jpg" and "backdrop.jpg" (the bytes as the server sent them) in the download's
/// artwork folder under the root and records their paths. Each image is fetched at most once
/// while its file exists; the two are worked on at the same time, off the caller's executor.
///
/// A recorded path counts only when it resolves, through symbolic links, to a regular file
/// inside the download's artwork folder; any other recorded path (a file elsewhere, a device, a
/// link that points out, a file that is gone) is never opened and is replaced by the fetched
/// file or cleared. A file already at the target counts only when it is a regular file. A
/// failure to make the folder, fetch or write leaves that image's path as it was (or cleared);
/// only the root provider's failure fails the call. The cache never deletes a file.
class FileBackedDownloadArtworkCache final : public DownloadArtworkCaching {
public:
    /// The root of the offline files; callable from any thread; may fail.
    using RootDirectoryProvider = std::function<std::filesystem::path()>;

    static constexpr const char* posterFilename = "poster.jpg";
    static constexpr const char* backdropFilename = "backdrop.jpg";

    FileBackedDownloadArtworkCache(std::shared_ptr<DownloadArtworkDataLoading> dataLoader,
                                   RootDirectoryProvider rootDirectoryProvider);

    Architecture::Task<MediaDownload> cacheArtwork(MediaDownload download) override;

    /// Whether `path` resolves (symbolic links followed) to a regular file inside `folder`
    /// (also resolved). Reads no file: only names and their kinds.
    static bool isRegularFileInside(const std::filesystem::path& path, const std::filesystem::path& folder);

private:
    std::shared_ptr<DownloadArtworkDataLoading> dataLoader_;
    RootDirectoryProvider rootDirectoryProvider_;
};

} // namespace Vantrel
