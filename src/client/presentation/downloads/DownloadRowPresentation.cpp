/*
 * Turns one download record into what its card displays, and a list of records into the counts
 * line. Each function reads only its arguments and keeps no state, so there is no order of calls.
 * Artwork existence is tested through a callback, for which `artworkFileExists` is the file system
 * version.
 */
#include "client/presentation/downloads/DownloadRowPresentation.h"

#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/downloads/DownloadActionPresentation.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "client/presentation/downloads/DownloadsTextFormat.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vantrel {

std::optional<VantrelNetwork::URL> DownloadRowPresentation::artworkURL(const MediaDownload& download,
                                                                       const FileExists& fileExists)
{
    if (!download.metadata) {
        return std::nullopt;
    }
    const OfflineMediaMetadata& metadata = *download.metadata;
    for (const std::optional<std::string>* path : {&metadata.localPosterPath, &metadata.localBackdropPath}) {
        // The order of the tests matters: the optional is read only when set, and the callback is
        // asked only about a non-empty path.
        if (*path && !(*path)->empty() && fileExists(**path)) {
            // A path that exists but gives no file URL doesn't end the search: the backdrop and
            // then the remote artwork still get their turn.
            if (std::optional<VantrelNetwork::URL> url = localFileURL(**path)) {
                return url;
            }
        }
    }
    return metadata.posterURL ? metadata.posterURL : metadata.backdropURL;
}

bool DownloadRowPresentation::artworkFileExists(const std::string& path)
{
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ignored);
}

std::string_view DownloadRowPresentation::stateSymbol(MediaDownloadState state) noexcept
{
    return state == MediaDownloadState::downloaded ? "checkmark.circle.fill" : "arrow.down.circle";
}

std::optional<double> DownloadRowPresentation::progressBarValue(const MediaDownload& download)
{
    if (download.state != MediaDownloadState::queued && download.state != MediaDownloadState::preparing &&
        download.state != MediaDownloadState::downloading) {
        return std::nullopt;
    }
    // Shares its clamping with the state text, so a progress of 1.3 fills the bar and reads 100%.
    return DownloadStatePresentation::shownProgress(download.progress);
}

std::optional<std::string> DownloadRowPresentation::failureText(const MediaDownload& download)
{
    // The state decides first: an error message still held by a record in another state is not
    // shown.
    if (download.state != MediaDownloadState::failed) {
        return std::nullopt;
    }
    return DownloadFailureMessage::displayMessage(download.lastErrorMessage);
}

std::string DownloadRowPresentation::countsText(std::span<const MediaDownload> downloads)
{
    // A record may count in neither group: two downloaded, one queued and one failed give "2 saved
    // · 1 in progress".
    const auto saved = std::count_if(downloads.begin(), downloads.end(), [](const MediaDownload& download) {
        return download.state == MediaDownloadState::downloaded;
    });
    const auto working = std::count_if(downloads.begin(), downloads.end(), [](const MediaDownload& download) {
        return DownloadActionPresentation::isWorking(download.state);
    });
    return DownloadsTextFormat::filled("%d saved \u00B7 %d in progress",
                                       {static_cast<std::int64_t>(saved), static_cast<std::int64_t>(working)});
}

} // namespace Vantrel
