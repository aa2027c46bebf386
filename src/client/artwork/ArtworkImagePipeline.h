#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/artwork/ArtworkImageLoadLimiter.h"
#include "client/artwork/ArtworkImageLoader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Vantrel {

/// The one image loader behind every poster, backdrop, portrait and logo. Between a request and
/// its load it keeps a memory cache of finished values (bounded by byte cost, least recently
/// used out first), a negative cache of URLs that answered 404, the loads in flight (identical
/// requests share one), and an index of the disk cache (each URL's fetched bytes, which every
/// size and scaling of it is decoded from, and logo shadows as PNG files; bounded by size, count
/// and age, rebuilt by a scan on the first request and then at most once per maintenance
/// interval).
///
/// Memory rules: while pictures keep arriving, the memory cache holds up to its byte limit, so
/// scrolling back over what was just seen costs nothing. Once no value has been inserted for
/// the idle delay it keeps only the values still held elsewhere (the pictures on screen, whose
/// bitmaps it shares, so they cost nothing extra); a later request for one it let go is read
/// from its cache file, not downloaded again.
///
/// An actor: all bookkeeping runs on its own serial executor. Each load runs in a detached task
/// at utility priority behind the load limiter and touches none of that state; its outcome is
/// applied once, by the first of its waiters to come back. A waiter whose task is cancelled
/// leaves at once; the last to leave cancels the load.
///
/// A logo shadow (`ArtworkImageVariant::logoShadow`) is read from its own cache file, else made
/// from the `trimmedLogo` value of the same URL and size, asked for through `image` like any
/// other request: it shares that value in memory, its load in flight and its cache file, so a
/// logo and its shadow cost one download. That inner request waits outside the load limiter
/// (it takes a permit of its own), so shadows waiting for their logos never hold every permit.
///
/// URLs: http and https load from the network, file URLs only inside the folders given as
/// `localFileRoots` (symbolic links resolved). Any other URL, and a file URL outside those
/// folders, fails with `invalidResponse` before anything is read, and is not negatively cached.
class ArtworkImagePipeline : public std::enable_shared_from_this<ArtworkImagePipeline> {
    struct Passkey {};

public:
    using Value = std::shared_ptr<const ArtworkImageValue>;
    using Now = std::function<Architecture::Date()>;

    struct Settings {
        std::shared_ptr<VantrelNetwork::URLSession> session;
        /// The disk cache's folder; none: no disk cache.
        std::optional<std::filesystem::path> cacheDirectory;
        ArtworkImagePipelineConfiguration configuration;
        std::shared_ptr<const ArtworkImageCodec> codec;
        /// The clock, read for every time stamp; callable from any thread. The system clock
        /// when empty.
        Now now;
        std::vector<std::filesystem::path> localFileRoots;
        /// Called on the pipeline's executor after an insertion evicted memory values (once per
        /// insertion, however many went); empty: nobody is told.
        std::function<void()> memoryEvicted;
    };

    /// Creates the cache folder when there is one and the disk limit is at least 1 (a failure is
    /// ignored); reads nothing from it yet.
    static std::shared_ptr<ArtworkImagePipeline> make(Settings settings);
    ArtworkImagePipeline(Passkey, Settings settings);
    ArtworkImagePipeline(const ArtworkImagePipeline&) = delete;
    ArtworkImagePipeline& operator=(const ArtworkImagePipeline&) = delete;

    /// The finished value for the request. Throws `notFound` from the negative cache,
    /// `CancellationError` when the calling task is cancelled (also when its load ended with a
    /// cancelled transfer), or the load's own error. `forceReload` drops the request's memory
    /// value, its URL's negative entry and its cache file first; it still joins an identical
    /// load already in flight.
    Architecture::Task<Value> image(ArtworkImageRequest request, bool forceReload = false);

    /// The counters, with the gauges filled from the indexes as they stand.
    Architecture::Task<ArtworkImagePipelineStatistics> statistics();
    /// The memory cache's summed byte cost.
    Architecture::Task<std::int64_t> memoryByteCost();
    /// How many loads are in flight.
    Architecture::Task<std::size_t> inFlightCount();
    /// Empties the memory and negative caches and deletes every indexed cache file; loads in
    /// flight go on.
    Architecture::Task<void> removeAllCachedValues();

    const ArtworkImagePipelineConfiguration& configuration() const noexcept { return environment_->configuration; }
    const ArtworkImageLoadLimiter& loadLimiter() const noexcept { return *limiter_; }

private:
    struct MemoryEntry {
        Value value;
        std::uint64_t accessOrdinal = 0;
    };
    struct InFlightEntry {
        std::uint64_t token = 0;
        Architecture::TaskHandle<ArtworkImageLoadResult> task;
        std::vector<std::uint64_t> waiterIDs;
    };
    using Outcome = std::variant<ArtworkImageLoadResult, std::exception_ptr>;

    Architecture::Date now() const { return environment_->now(); }
    void maintainDiskCacheIfNeeded(Architecture::Date referenceDate);
    void pruneNegativeCache(Architecture::Date referenceDate);
    void completeWaiter(std::uint64_t waiterID, std::uint64_t token, const ArtworkImageRequest& request, const Outcome& outcome);
    void cancelWaiter(std::uint64_t waiterID, std::uint64_t token, const ArtworkImageRequest& request);
    void insertMemoryValue(const Value& value, const ArtworkImageRequest& request);
    void scheduleIdleTrim();
    void trimUnheldMemoryValues();
    static Architecture::Task<void> trimWhenIdle(std::weak_ptr<ArtworkImagePipeline> weakSelf);
    void removeMemoryValue(const ArtworkImageRequest& request);
    void recordDiskEntry(const ArtworkDiskEntry& entry);
    void removeDiskEntry(const std::filesystem::path& url);
    void enforceDiskByteLimit();

    static Architecture::Task<ArtworkImageLoadResult>
    runShadowLoad(std::shared_ptr<ArtworkImagePipeline> self, ArtworkImageRequest request, bool forceReload);
    static Architecture::Task<ArtworkImageLoadResult>
    runLoad(ArtworkImageRequest request, bool forceReload, std::shared_ptr<const ArtworkImageLoadEnvironment> environment,
            std::shared_ptr<ArtworkImageLoadLimiter> limiter);

    const std::shared_ptr<const ArtworkImageLoadEnvironment> environment_;
    const std::shared_ptr<ArtworkImageLoadLimiter> limiter_;
    const std::function<void()> memoryEvicted_;
    Architecture::SerialExecutor executor_;

    // Everything below: on `executor_` only.
    std::unordered_map<ArtworkImageRequest, MemoryEntry> memoryEntries_;
    std::int64_t memoryByteCost_ = 0;
    std::uint64_t accessOrdinal_ = 0;
    /// When the memory cache is next due to be trimmed, and whether a task waits for it (one at
    /// a time; an insertion only moves the time on).
    Architecture::ContinuousClock::time_point idleTrimDue_{};
    bool idleTrimWaiting_ = false;
    std::unordered_map<ArtworkImageRequest, InFlightEntry> inFlight_;
    std::unordered_map<VantrelNetwork::URL, Architecture::Date> negativeCacheExpiryByURL_;
    ArtworkImagePipelineStatistics statistics_;
    std::optional<Architecture::Date> lastDiskMaintenanceDate_;
    std::unordered_map<std::string, ArtworkDiskEntry> diskEntries_;
    /// The indexed files, least recently used first.
    std::vector<std::filesystem::path> diskAccessOrder_;
    std::int64_t diskByteCost_ = 0;
    std::uint64_t nextIdentity_ = 0;
};

} // namespace Vantrel
