#pragma once

// The server's report of how far the acquisition of one media request has come, nested in the
// request record under "acquisition".

#include "client/domain/entities/requests/MediaRequestStates.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// Every field is read when present and left absent otherwise; a present value of the wrong
/// JSON type, or a "downloadID" that is no UUID text, fails the record (and the request with
/// it). "nextRetryAt" is read leniently and never fails; dates are written as whole seconds.
struct MediaRequestAcquisitionProgress {
    using Date = VantrelNetwork::Date;
    using Stage = AcquisitionStage;
    using HLSStage = AcquisitionHLSStage;

    /// Tracks produced of those to produce.
    struct Track {
        std::optional<std::int64_t> total;
        std::optional<std::int64_t> completed;

        static Track decode(const VantrelNetwork::JsonReader& reader);
        void encode(VantrelNetwork::JsonWriter& writer) const;
        friend bool operator==(const Track&, const Track&) = default;
    };

    /// The movie or episode being processed; "type" is required.
    struct CurrentItem {
        using ItemType = AcquisitionItemType;
        ItemType type = ItemType::unknown;
        std::optional<std::string> title;
        std::optional<std::int64_t> seasonNumber;
        std::optional<std::vector<std::int64_t>> episodeNumbers;

        static CurrentItem decode(const VantrelNetwork::JsonReader& reader);
        void encode(VantrelNetwork::JsonWriter& writer) const;
        friend bool operator==(const CurrentItem&, const CurrentItem&) = default;
    };

    /// One release download; "stage" is required.
    struct DownloadProgress {
        DownloadProgress(Stage stage, std::optional<std::int64_t> seasonNumber, std::optional<std::string> releaseTitle,
                         std::optional<boost::uuids::uuid> downloadID,
                         std::optional<MediaRequestTorrentStatus> downloadStatus, std::optional<std::string> message,
                         std::optional<double> progress, std::optional<HLSStage> hlsStage)
            : seasonNumber(seasonNumber), releaseTitle(std::move(releaseTitle)), downloadID(downloadID),
              downloadStatus(downloadStatus), stage(stage), message(std::move(message)), progress(progress),
              hlsStage(hlsStage)
        {
        }

        std::optional<std::int64_t> seasonNumber;
        std::optional<std::string> releaseTitle;
        std::optional<boost::uuids::uuid> downloadID;
        std::optional<MediaRequestTorrentStatus> downloadStatus;
        Stage stage;
        std::optional<std::string> message;
        std::optional<double> progress;
        std::optional<HLSStage> hlsStage;

        /// The job reports completion (whatever `progress` says).
        bool isCompleted() const noexcept { return downloadStatus == MediaRequestTorrentStatus::completed; }
        /// The stage failed, or the job completed, failed or was cancelled.
        bool isTerminal() const noexcept;

        static DownloadProgress decode(const VantrelNetwork::JsonReader& reader);
        void encode(VantrelNetwork::JsonWriter& writer) const;
        friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
    };

    Stage stage = Stage::unknown;
    std::optional<std::string> message;
    std::optional<double> progress;
    std::optional<std::int64_t> attempt;
    std::optional<Date> nextRetryAt;
    std::optional<std::string> releaseTitle;
    std::optional<boost::uuids::uuid> downloadID;
    std::optional<MediaRequestTorrentStatus> downloadStatus;
    std::optional<HLSStage> hlsStage;
    std::optional<CurrentItem> currentItem;
    std::optional<std::int64_t> processedItems;
    std::optional<std::int64_t> totalItems;
    std::optional<Track> video;
    std::optional<Track> audio;
    std::optional<Track> subtitles;
    std::vector<DownloadProgress> downloads;
    std::optional<std::int64_t> completedDownloads;
    std::optional<std::int64_t> totalDownloads;

    /// Some download has not ended; false without downloads.
    bool hasActiveDownloads() const noexcept;
    /// For the stages before a release is downloading, the acquisition goes on once every
    /// download has ended.
    static bool continuesAfterTerminalDownloads(Stage stage) noexcept;

    /// A missing or null "stage" is `unknown`; missing or null "downloads" is empty.
    static MediaRequestAcquisitionProgress decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MediaRequestAcquisitionProgress&, const MediaRequestAcquisitionProgress&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MediaRequestAcquisitionProgress::Track> {
    std::size_t operator()(const Vantrel::MediaRequestAcquisitionProgress::Track& value) const noexcept;
};
template <>
struct std::hash<Vantrel::MediaRequestAcquisitionProgress::CurrentItem> {
    std::size_t operator()(const Vantrel::MediaRequestAcquisitionProgress::CurrentItem& value) const noexcept;
};
template <>
struct std::hash<Vantrel::MediaRequestAcquisitionProgress::DownloadProgress> {
    std::size_t operator()(const Vantrel::MediaRequestAcquisitionProgress::DownloadProgress& value) const noexcept;
};
template <>
struct std::hash<Vantrel::MediaRequestAcquisitionProgress> {
    std::size_t operator()(const Vantrel::MediaRequestAcquisitionProgress& value) const noexcept;
};
