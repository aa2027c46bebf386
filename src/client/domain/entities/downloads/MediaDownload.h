#pragma once

#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "client/domain/entities/downloads/DownloadStates.h"
#include "client/domain/entities/downloads/MediaDownloadAsset.h"
#include "network/coding/JsonCoding.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel {

/// The local record of one download: what it is, who owns it, the server job behind it, where
/// it stands, the prepared file's facts, where the file lies here, the metadata shown offline
/// and the last failure. `updatedAt` is held at whole microseconds (the constructors round it),
/// so a record written as seconds reads back equal.
///
/// JSON keys are the field names; "id", "asset", "state" and "updatedAt" are required, every
/// other member is written only when present and read as absent when missing or null.
struct MediaDownload {
    using Date = VantrelNetwork::Date;
    static constexpr std::string_view typeName = "MediaDownload";

    /// Every member in declaration order.
    MediaDownload(std::string id, std::optional<boost::uuids::uuid> ownerID,
                  std::optional<boost::uuids::uuid> legacyMigrationOwnerID, MediaDownloadAsset asset,
                  MediaDownloadState state, std::optional<std::string> jobID, std::optional<std::string> batchID,
                  std::optional<DownloadJobStage> stage, std::optional<std::string> filename,
                  std::optional<double> progress, std::optional<std::string> statusMessage,
                  std::optional<VantrelNetwork::URL> downloadURL, std::optional<std::string> localFilePath,
                  std::optional<std::int64_t> fileSize, std::optional<std::int64_t> expectedContentLength,
                  std::optional<DownloadChecksum> checksum, std::optional<OfflineMediaMetadata> metadata,
                  std::optional<std::string> lastErrorMessage, Date updatedAt);

    /// The record that mirrors a server job, stamped `updatedAt` (the job's own dates are not
    /// used): id and job id from the job, no owner, batch or local path; `fileSize` is the
    /// content length, else the estimate; `lastErrorMessage` is the job's message when it failed.
    MediaDownload(const DownloadPreparationJob& job, Date updatedAt);

    /// Ready becomes `readyToDownload`; every other status the state of the same name.
    static MediaDownloadState stateFor(DownloadJobStatus status) noexcept;

    /// Unique within the catalog; a record made from a job takes the job's id.
    std::string id;
    std::optional<boost::uuids::uuid> ownerID;
    /// The account that claimed the record when it was found without an owner.
    std::optional<boost::uuids::uuid> legacyMigrationOwnerID;
    MediaDownloadAsset asset;
    MediaDownloadState state = MediaDownloadState::notDownloaded;
    std::optional<std::string> jobID;
    std::optional<std::string> batchID;
    std::optional<DownloadJobStage> stage;
    /// The file name the server gives the prepared file.
    std::optional<std::string> filename;
    /// Progress of the current step, 0 to 1.
    std::optional<double> progress;
    std::optional<std::string> statusMessage;
    std::optional<VantrelNetwork::URL> downloadURL;
    /// Absolute path of the downloaded file on this computer.
    std::optional<std::string> localFilePath;
    /// Bytes: the exact content length when the server gave one, else its estimate.
    std::optional<std::int64_t> fileSize;
    std::optional<std::int64_t> expectedContentLength;
    std::optional<DownloadChecksum> checksum;
    std::optional<OfflineMediaMetadata> metadata;
    std::optional<std::string> lastErrorMessage;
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

    static MediaDownload decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MediaDownload&, const MediaDownload&) = default;

private:
    MediaDownload() = default;
};

/// The file URL of a path on this computer (a relative path taken from the working folder), each
/// segment escaped as data; none for an empty path. Reads nothing from disk.
std::optional<VantrelNetwork::URL> localFileURL(std::string path);

/// The best record of `asset` among `downloads`: the most preferred, the earliest met among
/// equally good ones; none when no record is of that asset.
std::optional<MediaDownload> preferredDownload(std::span<const MediaDownload> downloads,
                                               const MediaDownloadAsset& asset);

/// One best record per asset (as `preferredDownload` picks it), latest `updatedAt` first;
/// records of equal time stay in the order their assets were first met.
std::vector<MediaDownload> preferredDownloadsByAsset(std::span<const MediaDownload> downloads);

/// The texts shown for a failed download.
struct DownloadFailureMessage {
    DownloadFailureMessage() = delete;

    /// "Not enough storage is available to save this download. Free up space and try again.",
    /// in the current locale.
    static std::string insufficientStorage();
    /// Whether a failure text means the disk is full ("No space left on device", the platform's
    /// out-of-space error names), letter case aside.
    static bool indicatesInsufficientStorage(std::string_view text);
    /// None for no text or a blank one; the full-disk text for a full disk; else the text
    /// without white space at either end.
    static std::optional<std::string> displayMessage(const std::optional<std::string>& text);
};

} // namespace Vantrel

VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::MediaDownload);
