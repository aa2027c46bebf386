#pragma once

#include "network/coding/JsonReader.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// What a download is of: a movie, an episode or a whole season. Equal when all five fields are.
struct MediaDownloadAsset {
    enum class Type { movie, episode, season };

    MediaDownloadAsset(Type type, std::optional<boost::uuids::uuid> movieID, std::optional<boost::uuids::uuid> showID,
                       std::optional<boost::uuids::uuid> episodeID, std::optional<std::int64_t> seasonNumber)
        : type(type), movieID(movieID), showID(showID), episodeID(episodeID), seasonNumber(seasonNumber)
    {
    }

    /// Type movie with the movie's id, nothing else.
    static MediaDownloadAsset movie(const boost::uuids::uuid& movieID);
    /// Type episode with the show and episode ids, no movie id and no season number.
    static MediaDownloadAsset episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID);

    Type type;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<boost::uuids::uuid> showID;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> seasonNumber;

    friend bool operator==(const MediaDownloadAsset&, const MediaDownloadAsset&) = default;
};

/// The states of a download; `downloaded` means the file is complete and in place.
enum class MediaDownloadState {
    notDownloaded,
    selecting,
    queued,
    preparing,
    readyToDownload,
    downloading,
    downloaded,
    failed,
    cancelled,
    expired,
    deleting,
};

/// The local record of one download.
struct MediaDownload {
    using Date = VantrelNetwork::Date;

    MediaDownload(MediaDownloadAsset asset, MediaDownloadState state, std::optional<std::string> localFilePath,
                  Date updatedAt)
        : asset(std::move(asset)), state(state), localFilePath(std::move(localFilePath)), updatedAt(updatedAt)
    {
    }

    MediaDownloadAsset asset;
    MediaDownloadState state;
    std::optional<std::string> localFilePath;
    /// When the record last changed.
    Date updatedAt;

    /// The file URL of `localFilePath` (a relative path taken from the working folder) when the
    /// download is complete and the path is not empty. Reads nothing from disk.
    std::optional<VantrelNetwork::URL> playableLocalFileURL() const;
    /// Lower is preferred: downloaded 0, ready 1, downloading 2, queued and preparing 3,
    /// selecting 4, failed, cancelled and expired 5, not downloaded and deleting 6.
    int assetPreferenceRank() const noexcept;
    /// A lower rank, or for equal ranks a later `updatedAt` (equal dates: false).
    bool isPreferredAssetState(const MediaDownload& other) const noexcept;

    friend bool operator==(const MediaDownload&, const MediaDownload&) = default;
};

} // namespace Vantrel
