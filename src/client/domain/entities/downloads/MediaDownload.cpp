#include "client/domain/entities/downloads/MediaDownload.h"

#include "client/domain/entities/downloads/DownloadCoding.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"
#include "network/request/PercentEncoding.h"
#include "network/support/Text.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace Vantrel {

namespace {

template <class Record, class Visit>
void downloadFields(Record& record, Visit&& visit)
{
    // In the order of the catalog's sorted snake-case keys, so reading a row finds each key
    // where the last one was found.
    visit("asset", record.asset);
    visit("batchID", record.batchID);
    visit("checksum", record.checksum);
    visit("downloadURL", record.downloadURL);
    visit("expectedContentLength", record.expectedContentLength);
    visit("fileSize", record.fileSize);
    visit("filename", record.filename);
    visit("id", record.id);
    visit("jobID", record.jobID);
    visit("lastErrorMessage", record.lastErrorMessage);
    visit("legacyMigrationOwnerID", record.legacyMigrationOwnerID);
    visit("localFilePath", record.localFilePath);
    visit("metadata", record.metadata);
    visit("ownerID", record.ownerID);
    visit("progress", record.progress);
    visit("stage", record.stage);
    visit("state", record.state);
    visit("statusMessage", record.statusMessage);
    visit("updatedAt", record.updatedAt);
}

} // namespace

MediaDownload::MediaDownload(std::string id, std::optional<boost::uuids::uuid> ownerID,
                             std::optional<boost::uuids::uuid> legacyMigrationOwnerID, MediaDownloadAsset asset,
                             MediaDownloadState state, std::optional<std::string> jobID,
                             std::optional<std::string> batchID, std::optional<DownloadJobStage> stage,
                             std::optional<std::string> filename, std::optional<double> progress,
                             std::optional<std::string> statusMessage, std::optional<VantrelNetwork::URL> downloadURL,
                             std::optional<std::string> localFilePath, std::optional<std::int64_t> fileSize,
                             std::optional<std::int64_t> expectedContentLength,
                             std::optional<DownloadChecksum> checksum, std::optional<OfflineMediaMetadata> metadata,
                             std::optional<std::string> lastErrorMessage, Date updatedAt)
    : id(std::move(id)), ownerID(ownerID), legacyMigrationOwnerID(legacyMigrationOwnerID), asset(std::move(asset)),
      state(state), jobID(std::move(jobID)), batchID(std::move(batchID)), stage(stage), filename(std::move(filename)),
      progress(progress), statusMessage(std::move(statusMessage)), downloadURL(std::move(downloadURL)),
      localFilePath(std::move(localFilePath)), fileSize(fileSize), expectedContentLength(expectedContentLength),
      checksum(std::move(checksum)), metadata(std::move(metadata)), lastErrorMessage(std::move(lastErrorMessage)),
      updatedAt(DownloadCoding::heldDate(updatedAt))
{
}

MediaDownload::MediaDownload(const DownloadPreparationJob& job, Date updatedAt)
    : MediaDownload(job.jobID, std::nullopt, std::nullopt, job.asset, stateFor(job.status), job.jobID, std::nullopt,
                    job.stage, job.filename, job.progress, job.message, job.downloadURL, std::nullopt,
                    job.contentLength ? job.contentLength : job.estimatedBytes, job.contentLength, job.checksum,
                    job.offlineMetadata, job.status == DownloadJobStatus::failed ? job.message : std::nullopt,
                    updatedAt)
{
}

MediaDownloadState MediaDownload::stateFor(DownloadJobStatus status) noexcept
{
    switch (status) {
    case DownloadJobStatus::queued:
        return MediaDownloadState::queued;
    case DownloadJobStatus::preparing:
        return MediaDownloadState::preparing;
    case DownloadJobStatus::ready:
        return MediaDownloadState::readyToDownload;
    case DownloadJobStatus::failed:
        return MediaDownloadState::failed;
    case DownloadJobStatus::cancelled:
        return MediaDownloadState::cancelled;
    case DownloadJobStatus::expired:
        return MediaDownloadState::expired;
    }
    return MediaDownloadState::failed;
}

std::optional<VantrelNetwork::URL> MediaDownload::playableLocalFileURL() const
{
    if (state != MediaDownloadState::downloaded || !localFilePath || localFilePath->empty()) {
        return std::nullopt;
    }
    return localFileURL(*localFilePath);
}

std::optional<VantrelNetwork::URL> localFileURL(std::string path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    if (path.front() != '/') {
        std::error_code ignored;
        path = std::filesystem::absolute(path, ignored).string();
    }
    // The path is data: each segment is escaped on its own, "%", "?" and "#" included.
    std::string text = "file://";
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
    case MediaDownloadState::notDownloaded:
    case MediaDownloadState::deleting:
        return 6;
    }
    return 6;
}

bool MediaDownload::isPreferredAssetState(const MediaDownload& other) const noexcept
{
    const int rank = assetPreferenceRank();
    const int otherRank = other.assetPreferenceRank();
    if (rank != otherRank) {
        return rank < otherRank;
    }
    return updatedAt > other.updatedAt;
}

VANTREL_DOWNLOAD_FIELD_CODING(MediaDownload, downloadFields)

std::optional<MediaDownload> preferredDownload(std::span<const MediaDownload> downloads,
                                               const MediaDownloadAsset& asset)
{
    const MediaDownload* best = nullptr;
    for (const MediaDownload& download : downloads) {
        if (download.asset == asset && (best == nullptr || download.isPreferredAssetState(*best))) {
            best = &download;
        }
    }
    return best ? std::optional<MediaDownload>(*best) : std::nullopt;
}

std::vector<MediaDownload> preferredDownloadsByAsset(std::span<const MediaDownload> downloads)
{
    // Kept in the order each asset was first met, so the stable sort leaves records of equal
    // time in that order.
    std::vector<const MediaDownload*> best;
    std::unordered_map<MediaDownloadAsset, std::size_t> slots;
    for (const MediaDownload& download : downloads) {
        const auto [slot, inserted] = slots.try_emplace(download.asset, best.size());
        if (inserted) {
            best.push_back(&download);
        } else if (download.isPreferredAssetState(*best[slot->second])) {
            best[slot->second] = &download;
        }
    }
    std::ranges::stable_sort(best, [](const MediaDownload* lhs, const MediaDownload* rhs) {
        return lhs->updatedAt > rhs->updatedAt;
    });
    std::vector<MediaDownload> result;
    result.reserve(best.size());
    for (const MediaDownload* download : best) {
        result.push_back(*download);
    }
    return result;
}

std::string DownloadFailureMessage::insufficientStorage()
{
    return LocalizedText::resolved(
        "Not enough storage is available to save this download. Free up space and try again.");
}

bool DownloadFailureMessage::indicatesInsufficientStorage(std::string_view text)
{
    const std::string lowered = TextPatterns::lowercased(text);
    const auto holds = [&lowered](std::string_view part) { return lowered.find(part) != std::string::npos; };
    return holds("no space left on device") || holds("filewriteoutofspace") ||
           (holds("nsposixerrordomain") && (holds("code=28") || holds("code 28")));
}

std::optional<std::string> DownloadFailureMessage::displayMessage(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (indicatesInsufficientStorage(trimmed)) {
        return insufficientStorage();
    }
    return std::string(trimmed);
}

} // namespace Vantrel

VANTREL_DOWNLOAD_FIELD_HASH(MediaDownload, downloadFields)
