// Local artwork of downloads: inline when a job's record is written, and in the background once
// a file is downloaded. The background write touches only the artwork paths and the update time
// of a record that is still downloaded, for the same account and the same file.

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/downloads/DownloadCoding.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/usecases/DownloadsUseCaseOperations.h"

#include <exception>

namespace Vantrel {

namespace {

using Architecture::Task;

// Both paths ask the same artwork cache but differ in who writes the catalog.
// cachedArtworkDownload awaits the cache in the caller's own flow and returns a record for the
// caller to store. scheduleArtworkEnrichment only hands a closure to the coordinator;
// enrichDownloadArtwork then asks the cache, reads the record again and stores the new metadata
// itself by compare-and-swap. A failed cache call is logged on either path and leaves the record
// as it was.
constexpr const char* artworkEnrichmentFunction = "scheduleArtworkEnrichment(for:)";

/// What one enrichment works with; it outlives no collaborator and holds no use case.
struct ArtworkEnrichmentContext {
    std::shared_ptr<DownloadArtworkCaching> cache;
    std::shared_ptr<DownloadsCatalogRepository> catalog;
    DownloadsUseCase::Clock now;
    std::shared_ptr<Architecture::Logger> logger;
};

Task<void> enrichDownloadArtwork(ArtworkEnrichmentContext context, MediaDownload scheduled)
{
    const UseCaseLog log(context.logger);
    std::exception_ptr failure;
    try {
        const MediaDownload cached = co_await context.cache->cacheArtwork(scheduled);
        Architecture::checkCancellation();
        // Equal metadata means the cache added nothing, so the catalog is neither read nor
        // written.
        if (cached.metadata == scheduled.metadata) {
            co_return;
        }
        // The record may have been deleted, taken over or downloaded to another path while the
        // cache worked, so the scheduled copy is no basis for a write.
        const std::optional<MediaDownload> stored = co_await context.catalog->download(scheduled.id);
        if (!stored || stored->state != MediaDownloadState::downloaded || stored->ownerID != scheduled.ownerID ||
            stored->localFilePath != scheduled.localFilePath) {
            co_return;
        }
        // Starting from the stored record keeps changes made to its other fields since the
        // scheduling.
        MediaDownload updated = *stored;
        updated.metadata = cached.metadata;
        updated.updatedAt = DownloadCoding::heldDate(context.now());
        // False means the record changed after the read above; the newer one stays and this
        // artwork is dropped without a retry.
        if (co_await context.catalog->upsert(std::move(updated), *stored)) {
            log.info(artworkEnrichmentFunction,
                     [&] { return "OFFDL artwork_cache_persisted id=" + scheduled.id; });
        }
        co_return;
    } catch (const Architecture::CancellationError&) {
        log.info(artworkEnrichmentFunction, [&] { return "OFFDL artwork_cache_cancelled id=" + scheduled.id; });
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const std::string description = convertToAppError(failure).description();
    log.error(artworkEnrichmentFunction,
              [&] { return "OFFDL artwork_cache_failed id=" + scheduled.id + " error=" + description; });
}

} // namespace

Task<MediaDownload> DownloadsUseCase::Operations::cachedArtworkDownload(Self self, MediaDownload download)
{
    const Shared& shared = of(self);
    std::exception_ptr failure;
    try {
        co_return co_await shared.dependencies.artworkCache->cacheArtwork(download);
    } catch (...) {
        // A cancellation thrown by the cache ends here too, so a caller that must stop checks for
        // it itself.
        failure = std::current_exception();
    }
    const std::string description = convertToAppError(failure).description();
    shared.log.error("cachedArtworkDownload(_:)",
                     [&] { return "OFFDL artwork_cache_failed id=" + download.id + " error=" + description; });
    co_return download;
}

Task<void> DownloadsUseCase::Operations::scheduleArtworkEnrichment(Self self, MediaDownload download)
{
    const Shared& shared = of(self);
    ArtworkEnrichmentContext context{shared.dependencies.artworkCache, shared.dependencies.catalogRepository,
                                     shared.dependencies.now, shared.dependencies.logger};
    // The id is copied first because the closure below takes the download by move.
    std::string id = download.id;
    co_await shared.artwork->schedule(std::move(id), [context = std::move(context), download = std::move(download)] {
        // The task gets its own copies of both arguments, so it does not depend on the closure
        // staying alive.
        return enrichDownloadArtwork(context, download);
    });
}

} // namespace Vantrel
