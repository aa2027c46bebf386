#include "client/domain/entities/downloads/DownloadPreparationJob.h"

#include "client/domain/entities/downloads/DownloadCoding.h"

namespace Vantrel {

namespace {

template <class Checksum, class Visit>
void checksumFields(Checksum& checksum, Visit&& visit)
{
    visit("algorithm", checksum.algorithm);
    visit("value", checksum.value);
}

template <class Metadata, class Visit>
void metadataFields(Metadata& metadata, Visit&& visit)
{
    // In the order of the catalog's sorted snake-case keys, so reading a row of the catalog
    // finds each key where the last one was found.
    visit("audioLabels", metadata.audioLabels);
    visit("backdropURL", metadata.backdropURL);
    visit("episodeID", metadata.episodeID);
    visit("episodeNumber", metadata.episodeNumber);
    visit("episodeTitle", metadata.episodeTitle);
    visit("localBackdropPath", metadata.localBackdropPath);
    visit("localPosterPath", metadata.localPosterPath);
    visit("movieID", metadata.movieID);
    visit("overview", metadata.overview);
    visit("posterURL", metadata.posterURL);
    visit("runtimeMinutes", metadata.runtimeMinutes);
    visit("seasonNumber", metadata.seasonNumber);
    visit("showID", metadata.showID);
    visit("showTitle", metadata.showTitle);
    visit("subtitleLabels", metadata.subtitleLabels);
    visit("title", metadata.title);
    visit("tmdbID", metadata.tmdbID);
    visit("type", metadata.type);
    visit("videoLabel", metadata.videoLabel);
    visit("year", metadata.year);
}

template <class Job, class Visit>
void jobFields(Job& job, Visit&& visit)
{
    visit("jobID", job.jobID);
    visit("status", job.status);
    visit("stage", job.stage);
    visit("progress", job.progress);
    visit("message", job.message);
    visit("asset", job.asset);
    visit("filename", job.filename);
    visit("estimatedBytes", job.estimatedBytes);
    visit("downloadURL", job.downloadURL);
    visit("contentLength", job.contentLength);
    visit("checksum", job.checksum);
    visit("offlineMetadata", job.offlineMetadata);
    visit("createdAt", job.createdAt);
    visit("updatedAt", job.updatedAt);
}

template <class Batch, class Visit>
void batchFields(Batch& batch, Visit&& visit)
{
    visit("batchID", batch.batchID);
    visit("jobs", batch.jobs);
}

} // namespace

OfflineMediaMetadata OfflineMediaMetadata::withLocalArtwork(std::optional<std::string> posterPath,
                                                            std::optional<std::string> backdropPath) const
{
    OfflineMediaMetadata copy = *this;
    if (posterPath) {
        copy.localPosterPath = std::move(posterPath);
    }
    if (backdropPath) {
        copy.localBackdropPath = std::move(backdropPath);
    }
    return copy;
}

DownloadPreparationJob::DownloadPreparationJob(
    std::string jobID, DownloadJobStatus status, std::optional<DownloadJobStage> stage, std::optional<double> progress,
    std::optional<std::string> message, MediaDownloadAsset asset, std::optional<std::string> filename,
    std::optional<std::int64_t> estimatedBytes, std::optional<VantrelNetwork::URL> downloadURL,
    std::optional<std::int64_t> contentLength, std::optional<DownloadChecksum> checksum,
    std::optional<OfflineMediaMetadata> offlineMetadata, std::optional<Date> createdAt, std::optional<Date> updatedAt)
    : jobID(std::move(jobID)), status(status), stage(stage), progress(progress), message(std::move(message)),
      asset(std::move(asset)), filename(std::move(filename)), estimatedBytes(estimatedBytes),
      downloadURL(std::move(downloadURL)), contentLength(contentLength), checksum(std::move(checksum)),
      offlineMetadata(std::move(offlineMetadata)), createdAt(DownloadCoding::heldDate(createdAt)),
      updatedAt(DownloadCoding::heldDate(updatedAt))
{
}

VANTREL_DOWNLOAD_FIELD_CODING(DownloadChecksum, checksumFields)
VANTREL_DOWNLOAD_FIELD_CODING(OfflineMediaMetadata, metadataFields)
VANTREL_DOWNLOAD_FIELD_CODING(DownloadPreparationJob, jobFields)
VANTREL_DOWNLOAD_FIELD_CODING(DownloadBatch, batchFields)

} // namespace Vantrel

VANTREL_DOWNLOAD_FIELD_HASH(DownloadChecksum, checksumFields)
VANTREL_DOWNLOAD_FIELD_HASH(OfflineMediaMetadata, metadataFields)
VANTREL_DOWNLOAD_FIELD_HASH(DownloadPreparationJob, jobFields)
VANTREL_DOWNLOAD_FIELD_HASH(DownloadBatch, batchFields)
