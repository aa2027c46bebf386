#pragma once

// The server's side of a download as the client holds it: the checksum of a prepared file, the
// title and artwork data kept for offline display, the preparation job and the batch of a
// season download. Values compare and hash member by member; JSON keys are the field names,
// required members fail when missing or null, optional ones are written only when present.

#include "client/domain/entities/downloads/MediaDownloadAsset.h"
#include "network/coding/JsonCoding.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The digest the server announces for a prepared file. Both texts are kept exactly as sent:
/// "SHA-256" and "sha256" are different checksums here; only the file check reads them.
struct DownloadChecksum {
    static constexpr std::string_view typeName = "DownloadChecksum";

    std::string algorithm;
    std::string value;

    static DownloadChecksum decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadChecksum&, const DownloadChecksum&) = default;
};

/// What a download shows about its title while the server is out of reach. Nothing checks that
/// the optional members fit `type`.
struct OfflineMediaMetadata {
    static constexpr std::string_view typeName = "OfflineMediaMetadata";

    MediaDownloadAssetType type = MediaDownloadAssetType::movie;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<boost::uuids::uuid> showID;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> tmdbID;
    /// The movie's or the episode's display title.
    std::string title;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::string> overview;
    std::optional<std::int64_t> runtimeMinutes;
    std::optional<VantrelNetwork::URL> posterURL;
    std::optional<VantrelNetwork::URL> backdropURL;
    /// Absolute paths of the images cached on this computer.
    std::optional<std::string> localPosterPath;
    std::optional<std::string> localBackdropPath;
    std::optional<std::string> videoLabel;
    /// Labels of the chosen tracks, in order; may be empty.
    std::vector<std::string> audioLabels;
    std::vector<std::string> subtitleLabels;
    std::optional<std::string> showTitle;
    std::optional<std::string> episodeTitle;

    /// A copy whose local artwork paths are replaced by the ones given; an absent argument
    /// keeps the old path (so this never clears one), an empty text replaces it. Equal to the
    /// receiver exactly when nothing changed.
    OfflineMediaMetadata withLocalArtwork(std::optional<std::string> posterPath,
                                          std::optional<std::string> backdropPath) const;

    static OfflineMediaMetadata decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const OfflineMediaMetadata&, const OfflineMediaMetadata&) = default;
};

/// One preparation job on the server. Its dates are held at whole microseconds.
struct DownloadPreparationJob {
    using Date = VantrelNetwork::Date;
    static constexpr std::string_view typeName = "DownloadPreparationJob";

    /// Every member in declaration order.
    DownloadPreparationJob(std::string jobID, DownloadJobStatus status, std::optional<DownloadJobStage> stage,
                           std::optional<double> progress, std::optional<std::string> message,
                           MediaDownloadAsset asset, std::optional<std::string> filename,
                           std::optional<std::int64_t> estimatedBytes,
                           std::optional<VantrelNetwork::URL> downloadURL, std::optional<std::int64_t> contentLength,
                           std::optional<DownloadChecksum> checksum, std::optional<OfflineMediaMetadata> offlineMetadata,
                           std::optional<Date> createdAt, std::optional<Date> updatedAt);

    /// The server's job identifier, also the value's identity.
    std::string jobID;
    DownloadJobStatus status = DownloadJobStatus::queued;
    std::optional<DownloadJobStage> stage;
    /// Fraction done, 0 to 1.
    std::optional<double> progress;
    std::optional<std::string> message;
    MediaDownloadAsset asset;
    std::optional<std::string> filename;
    std::optional<std::int64_t> estimatedBytes;
    /// Where the ready file is fetched; may be relative to the server.
    std::optional<VantrelNetwork::URL> downloadURL;
    /// The exact size of the prepared file.
    std::optional<std::int64_t> contentLength;
    std::optional<DownloadChecksum> checksum;
    std::optional<OfflineMediaMetadata> offlineMetadata;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    const std::string& id() const noexcept { return jobID; }

    static DownloadPreparationJob decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadPreparationJob&, const DownloadPreparationJob&) = default;

private:
    DownloadPreparationJob() = default;
};

/// The jobs one season download created.
struct DownloadBatch {
    static constexpr std::string_view typeName = "DownloadBatch";

    /// The server's batch identifier, also the value's identity.
    std::string batchID;
    /// May be empty.
    std::vector<DownloadPreparationJob> jobs;

    const std::string& id() const noexcept { return batchID; }

    static DownloadBatch decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadBatch&, const DownloadBatch&) = default;
};

} // namespace Vantrel

VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadChecksum);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::OfflineMediaMetadata);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadPreparationJob);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadBatch);
