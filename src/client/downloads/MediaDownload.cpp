/*
 * Names what a download is for, turns the path of a finished one into a file URL, and ranks
 * records by state so that the better of two can be chosen. The ranking compares state first and
 * lets the date decide only between equal ranks.
 */
#include "client/downloads/MediaDownload.h"

#include "network/request/PercentEncoding.h"

#include <algorithm>
#include <filesystem>

namespace Vantrel {

MediaDownloadAsset MediaDownloadAsset::movie(const boost::uuids::uuid& movieID)
{
    return MediaDownloadAsset(Type::movie, movieID, std::nullopt, std::nullopt, std::nullopt);
}

MediaDownloadAsset MediaDownloadAsset::episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID)
{
    return MediaDownloadAsset(Type::episode, std::nullopt, showID, episodeID, std::nullopt);
}

std::optional<VantrelNetwork::URL> MediaDownload::playableLocalFileURL() const
{
    if (state != MediaDownloadState::downloaded || !localFilePath || localFilePath->empty()) {
        return std::nullopt;
    }
    std::string path = *localFilePath;
    if (path.front() != '/') {
        std::error_code ignored;
        path = std::filesystem::absolute(path, ignored).string();
    }
    // The path is data: each segment is escaped on its own, "%", "?" and "#" included.
    std::string text = "file://";
    // Starts after the leading slash, since each pass writes its own. The `<=` also lets an empty
    // last segment through: "/a b/" gives "a b" and then "", so the text ends in "/a%20b/" and
    // keeps its final slash.
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        text += '/';
        VantrelNetwork::appendPercentEncoded(text, std::string_view(path).substr(start, end - start),
                                             VantrelNetwork::URLCharacterSet::pathSegment);
        start = end + 1;
    }
    return VantrelNetwork::URL::make(text);
}

int MediaDownload::assetPreferenceRank() const noexcept
{
    switch (state) {
    case MediaDownloadState::downloaded:
        return 0;
    case MediaDownloadState::readyToDownload:
        return 1;
    case MediaDownloadState::downloading:
        return 2;
    case MediaDownloadState::queued:
    case MediaDownloadState::preparing:
        return 3;
    case MediaDownloadState::selecting:
        return 4;
    case MediaDownloadState::failed:
    case MediaDownloadState::cancelled:
    case MediaDownloadState::expired:
        return 5;
    // Last on purpose: a record with nothing on disk, or one being removed, loses even to a failed
    // one.
    case MediaDownloadState::notDownloaded:
    case MediaDownloadState::deleting:
        return 6;
    }
    return 6;
}

// A file downloaded yesterday beats a failure from today, because 0 < 5 settles it before the
// dates are read.
bool MediaDownload::isPreferredAssetState(const MediaDownload& other) const noexcept
{
    const int rank = assetPreferenceRank();
    const int otherRank = other.assetPreferenceRank();
    if (rank != otherRank) {
        return rank < otherRank;
    }
    return updatedAt > other.updatedAt;
}

} // namespace Vantrel
