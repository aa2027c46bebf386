/*
 * Makes sure that a download's poster and backdrop exist as local files and records their paths in
 * its metadata. `cacheArtwork` starts one task per image; each keeps a valid recorded path, else
 * reuses the file already at the target, else loads the bytes and writes them. The tasks report
 * through separate outcome objects, which are applied to a copy of the metadata once both have
 * ended. An image that cannot be loaded or written does not fail the operation, whereas a missing
 * root directory provider does.
 */
#include "client/downloads/DownloadArtworkCache.h"

#include "architecture/runtime/TaskGroup.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/support/DurableFileWrite.h"
#include "network/client/URLSession.h"
#include "network/core/URLError.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <system_error>
#include <utility>

namespace Vantrel {

namespace {

namespace fs = std::filesystem;
using Architecture::Task;

/// What working on one image gave: the path to record (none: keep what was recorded), and
/// whether the recorded path must go because it named no artwork file of this download.
struct CachedArtworkImage {
    std::optional<std::string> path;
    // Matters only while `path` is empty, since a new path replaces the recorded one anyway.
    bool dropsRecordedPath = false;
};

/// One image of one download, on a pool thread.
Task<void> cacheArtworkImage(std::shared_ptr<DownloadArtworkDataLoading> loader, fs::path folder,
                             std::optional<std::string> recordedPath, std::optional<VantrelNetwork::URL> source,
                             const char* filename, CachedArtworkImage* outcome)
{
    // A recorded path that passes the check ends the work here, with no download even if `source`
    // is present.
    if (recordedPath && !recordedPath->empty()) {
        if (FileBackedDownloadArtworkCache::isRegularFileInside(*recordedPath, folder)) {
            outcome->path = std::move(recordedPath);
            co_return;
        }
        // Set before the steps that may give up, so a bad path is dropped even when there is no
        // source or the load fails.
        outcome->dropsRecordedPath = true;
    }
    if (!source || !DurableFiles::ensureDirectory(folder)) {
        co_return;
    }
    const fs::path target = folder / filename;
    std::error_code error;
    // `symlink_status` does not follow links, so a symbolic link under the target's name does not
    // count as an existing image and the load goes ahead.
    if (fs::symlink_status(target, error).type() == fs::file_type::regular) {
        outcome->path = target.string();
        co_return;
    }
    std::optional<VantrelNetwork::Data> bytes;
    try {
        bytes = co_await loader->data(std::move(*source));
    } catch (...) {
        // Not fetched: the image keeps the path it had (or none).
        co_return;
    }
    // The temporary file lies in the target's own folder, hence normally on the same file system,
    // and its generated suffix keeps separate writes apart.
    const fs::path temporary = folder / ("." + std::string(filename) + "." + DurableFiles::temporarySuffix() + ".tmp");
    // If the write fails, `path` stays empty and no path to a file that was not written gets
    // recorded.
    if (DurableFiles::replaceFile(target, bytes->view(), temporary)) {
        outcome->path = target.string();
    }
}

/// The recorded path after working on its image.
void applyCachedArtworkImage(const CachedArtworkImage& image, std::optional<std::string>& recorded)
{
    // The new path is tested first: with both a path and the drop flag set, the path wins. With
    // neither, `recorded` stays as it was.
    if (image.path) {
        recorded = image.path;
    } else if (image.dropsRecordedPath) {
        recorded.reset();
    }
}

// An empty string counts as no path, matching the test in `cacheArtworkImage`.
bool hasRecordedArtworkPath(const std::optional<std::string>& path)
{
    return path && !path->empty();
}

} // namespace

// MARK: - Loader

URLSessionDownloadArtworkDataLoader::URLSessionDownloadArtworkDataLoader(
    std::shared_ptr<VantrelNetwork::URLSession> session)
    : session_(std::move(session))
{
}

Task<VantrelNetwork::Data> URLSessionDownloadArtworkDataLoader::data(VantrelNetwork::URL url)
{
    const std::string scheme = url.scheme();
    // Rejects other schemes, such as `file`, before a session is involved.
    if (scheme != "http" && scheme != "https") {
        throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::unsupportedURL, "artwork address is not http");
    }
    // The shared session is looked up on each call, not in the constructor, when none was given.
    const std::shared_ptr<VantrelNetwork::URLSession> session = session_ ? session_ : ApplicationURLSession::shared();
    VantrelNetwork::URLRequest request(std::move(url));
    request.setTimeoutInterval(timeoutSeconds);
    VantrelNetwork::TransportResponse answer = co_await session->boundedData(request, maximumImageBytes);
    // Only an HTTP answer has a status to check: 200 to 299 passes, 304 or 404 throws. A response
    // of another type is accepted as it is.
    if (const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(answer.response.get());
        http && (http->statusCode() < 200 || http->statusCode() > 299)) {
        throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::badServerResponse);
    }
    co_return std::move(answer.data);
}

// MARK: - Caches

Task<MediaDownload> NoopDownloadArtworkCache::cacheArtwork(MediaDownload download)
{
    co_return download;
}

// A null loader is replaced by the URL session loader, while an empty root provider is kept and
// detected in `cacheArtwork`.
FileBackedDownloadArtworkCache::FileBackedDownloadArtworkCache(std::shared_ptr<DownloadArtworkDataLoading> dataLoader,
                                                               RootDirectoryProvider rootDirectoryProvider)
    : dataLoader_(dataLoader ? std::move(dataLoader) : std::make_shared<URLSessionDownloadArtworkDataLoader>()),
      rootDirectoryProvider_(std::move(rootDirectoryProvider))
{
}

bool FileBackedDownloadArtworkCache::isRegularFileInside(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    // `canonical` resolves links and requires the path to exist, so a missing folder or file gives
    // false. Both sides are resolved, so a link inside the folder that leads out of it is judged
    // by its destination.
    const fs::path resolvedFolder = fs::canonical(folder, error);
    if (error) {
        return false;
    }
    const fs::path resolved = fs::canonical(path, error);
    if (error || fs::status(resolved, error).type() != fs::file_type::regular) {
        return false;
    }
    // For folder `/a/art`, `/a/art/x` gives `x` and passes, while `/a/art2/x` gives `../art2/x`
    // and fails, though a plain text prefix test would accept it.
    const fs::path relative = resolved.lexically_relative(resolvedFolder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

Task<MediaDownload> FileBackedDownloadArtworkCache::cacheArtwork(MediaDownload download)
{
    if (!download.metadata) {
        co_return download;
    }
    const OfflineMediaMetadata& metadata = *download.metadata;
    // A recorded path is checked even without an address: one that names no artwork file of
    // this download must not stay.
    if (!metadata.posterURL && !metadata.backdropURL && !hasRecordedArtworkPath(metadata.localPosterPath) &&
        !hasRecordedArtworkPath(metadata.localBackdropPath)) {
        co_return download;
    }
    // Checked only after the early returns, so a download without artwork work succeeds even
    // without a provider.
    if (!rootDirectoryProvider_) {
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "no artwork root");
    }
    const fs::path folder = DownloadLocalFileLayout::artworkDirectoryURL(download, rootDirectoryProvider_());
    CachedArtworkImage poster;
    CachedArtworkImage backdrop;
    // The tasks write through pointers into this frame, so the group has to finish before `poster`
    // and `backdrop` are read. Each task has its own object, so no lock is needed between them.
    co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Task<void> {
        group.addTask(cacheArtworkImage(dataLoader_, folder, metadata.localPosterPath, metadata.posterURL,
                                        posterFilename, &poster));
        group.addTask(cacheArtworkImage(dataLoader_, folder, metadata.localBackdropPath, metadata.backdropURL,
                                        backdropFilename, &backdrop));
        co_return;
    });
    OfflineMediaMetadata cached = metadata;
    applyCachedArtworkImage(poster, cached.localPosterPath);
    applyCachedArtworkImage(backdrop, cached.localBackdropPath);
    // The comparison must precede the assignment below, because `metadata` refers into `download`
    // and would then show the new values.
    if (cached == metadata) {
        co_return download;
    }
    download.metadata = std::move(cached);
    co_return download;
}

} // namespace Vantrel
