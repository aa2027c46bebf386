#pragma once

#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Architecture {
class SerialExecutor;
}

namespace Vantrel {

/// Runs at most one artwork enrichment per download: scheduling again for a download cancels
/// the earlier enrichment (without waiting for it), and the download's owner can cancel one
/// enrichment or all of them and wait until they have ended.
///
/// An actor on its own serial executor; the enrichments run in tasks of their own on the pool
/// and hold the coordinator only weakly. An entry stays in the table while the enrichment
/// scheduled last for its download has neither ended nor been cancelled here; an enrichment
/// that was replaced or cancelled never removes its successor's entry. Releasing the
/// coordinator cancels what still runs (nothing waits for it).
class DownloadArtworkEnrichmentCoordinator final
    : public std::enable_shared_from_this<DownloadArtworkEnrichmentCoordinator> {
public:
    /// One enrichment; called on a pool thread. Its failures are its own business: the
    /// coordinator drops them.
    using Operation = std::function<Architecture::Task<void>()>;

    static std::shared_ptr<DownloadArtworkEnrichmentCoordinator> make();
    ~DownloadArtworkEnrichmentCoordinator();
    DownloadArtworkEnrichmentCoordinator(const DownloadArtworkEnrichmentCoordinator&) = delete;
    DownloadArtworkEnrichmentCoordinator& operator=(const DownloadArtworkEnrichmentCoordinator&) = delete;

    /// Starts the operation for the download (the caller's task-local values and priority
    /// travel) after cancelling the one still pending for it. Returns without waiting.
    Architecture::Task<void> schedule(std::string id, Operation operation);
    /// Cancels the download's enrichment and returns once it has ended; at once without one.
    Architecture::Task<void> cancel(std::string id);
    /// Cancels every pending enrichment and returns once all of them have ended.
    Architecture::Task<void> cancelAllAndWait();

    /// Downloads with an entry, for tests.
    Architecture::Task<std::size_t> pendingCount();

private:
    struct PendingEnrichment {
        std::uint64_t generation = 0;
        Architecture::TaskHandle<void> task;
    };

    DownloadArtworkEnrichmentCoordinator();

    static Architecture::Task<void> runEnrichment(std::weak_ptr<DownloadArtworkEnrichmentCoordinator> weak,
                                                  std::string id, std::uint64_t generation, Operation operation);
    Architecture::Task<void> finish(std::string id, std::uint64_t generation);

    std::shared_ptr<Architecture::SerialExecutor> executor_;
    std::map<std::string, PendingEnrichment> pendingByID_;
    std::uint64_t lastGeneration_ = 0;
};

} // namespace Vantrel
