#pragma once

// The server's replies that carry preparation jobs: one job (creating a movie or episode job,
// reading a job) or a batch of jobs (creating a season's jobs, reading a batch), read in every
// shape the server sends, and the server's own form of a title's offline metadata. Keys are
// seen after the decoder's snake-case conversion.

#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// The server's form of the metadata kept for offline display.
struct BackendOfflineMetadata {
    static constexpr std::string_view typeName = "BackendOfflineMetadata";

    std::optional<MediaDownloadAssetType> type;
    std::optional<std::string> title;
    std::optional<std::int64_t> year;
    std::optional<std::string> releaseDate;
    std::optional<std::int64_t> tmdbID;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<boost::uuids::uuid> showID;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::string> showTitle;
    std::optional<std::string> episodeTitle;
    std::optional<std::string> overview;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<std::string> selectedVideoLabel;
    std::optional<std::vector<std::string>> selectedAudioLabels;
    std::optional<std::vector<std::string>> selectedSubtitleLabels;

    static BackendOfflineMetadata decode(const VantrelNetwork::JsonReader& reader);

    /// The metadata kept with a download; none without a type or a title. Image addresses are
    /// made below `imageBase` ("https://<image host>"); an address that is not http or https
    /// is dropped. Never carries local paths.
    std::optional<OfflineMediaMetadata> offlineMetadata(std::optional<MediaDownloadAssetType> fallbackType,
                                                        const std::optional<MediaDownloadAsset>& fallbackAsset,
                                                        const std::optional<std::string>& fallbackTitle,
                                                        const std::optional<std::string>& fallbackShowTitle,
                                                        std::string_view imageBase) const;

    /// The first four characters of the trimmed text as a year.
    static std::optional<std::int64_t> yearOfReleaseDate(const std::optional<std::string>& releaseDate);
    /// A path joined to "<imageBase>/t/p/<size>", or an http or https address as it stands.
    static std::optional<VantrelNetwork::URL> imageURL(const std::optional<std::string>& path, std::string_view size,
                                                       std::string_view imageBase);

    friend bool operator==(const BackendOfflineMetadata&, const BackendOfflineMetadata&) = default;
};

/// One job as the server sent it.
struct DownloadJobResponse {
    static constexpr std::string_view typeName = "DownloadJobResponse";

    /// The server's own form with what the job knew, converted when the job is made.
    struct BackendMetadata {
        BackendOfflineMetadata metadata;
        std::optional<MediaDownloadAssetType> type;
        std::optional<MediaDownloadAsset> asset;
        std::optional<std::string> fallbackTitle;
        std::optional<std::string> fallbackShowTitle;
        friend bool operator==(const BackendMetadata&, const BackendMetadata&) = default;
    };

    std::string jobID;
    DownloadJobStatus status = DownloadJobStatus::preparing;
    std::optional<DownloadJobStage> stage;
    std::optional<double> progress;
    std::optional<std::string> message;
    std::optional<MediaDownloadAsset> asset;
    std::optional<std::string> filename;
    std::optional<std::int64_t> estimatedBytes;
    std::optional<VantrelNetwork::URL> downloadURL;
    std::optional<std::int64_t> contentLength;
    std::optional<DownloadChecksum> checksum;
    /// None, the metadata as read (client form or derived), or the server form to convert.
    std::variant<std::monostate, OfflineMediaMetadata, BackendMetadata> offlineMetadata;
    std::optional<VantrelNetwork::Date> createdAt;
    std::optional<VantrelNetwork::Date> updatedAt;

    /// Throws `DecodingError`; a reply without "jobID", "jobId" or "id" fails with "No value
    /// associated with key jobID.".
    static DownloadJobResponse decode(const VantrelNetwork::JsonReader& reader);

    /// The job, with `fallbackAsset` when the reply names none.
    DownloadPreparationJob job(const MediaDownloadAsset& fallbackAsset, std::string_view imageBase) const;

    friend bool operator==(const DownloadJobResponse&, const DownloadJobResponse&) = default;
};

/// A batch as the server sent it: a bare array of jobs, or an object (possibly wrapped under
/// "data" or "batch") with an id and "jobs", "items" or "downloads".
struct DownloadBatchResponse {
    static constexpr std::string_view typeName = "DownloadBatchResponse";

    std::optional<std::string> batchID;
    std::vector<DownloadJobResponse> jobs;

    /// Throws `DecodingError`; an object with none of the batch keys (an error body sent with
    /// a success status) fails as corrupted data.
    static DownloadBatchResponse decode(const VantrelNetwork::JsonReader& reader);

    /// The batch id is the reply's, else the first job's id, else a new upper-case UUID.
    DownloadBatch batch(const MediaDownloadAsset& fallbackAsset, std::string_view imageBase) const;

    friend bool operator==(const DownloadBatchResponse&, const DownloadBatchResponse&) = default;
};

/// The status of a status word: "in-progress", "Succeeded", "canceled" and the rest of the
/// server's words; none for any other word.
std::optional<DownloadJobStatus> downloadJobStatusWord(const std::optional<std::string>& word);
std::optional<DownloadJobStage> downloadJobStageWord(const std::optional<std::string>& word);

} // namespace Vantrel
