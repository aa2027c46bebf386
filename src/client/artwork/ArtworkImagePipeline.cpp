/*
 * Answers each artwork request from the cheapest place that has it: the memory cache, a load
 * already running for an equal request, or a new load that reads a cache file, a local file or the
 * network. Public calls hop to executor_ first, and that serial use is what guards the maps, byte
 * counters and statistics without locks. image() registers the caller as a waiter on a detached
 * load; completeWaiter() then puts the outcome into the caches once, while cancelWaiter() stops
 * the load when nobody is left. Memory is bounded by bytes and by an idle trim, the cache folder
 * by bytes, entries and age, and missing URLs are remembered for a limited time.
 */
#include "client/artwork/ArtworkImagePipeline.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Deadline.h"
#include "network/core/URLError.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace Vantrel {

namespace fs = std::filesystem;
using Architecture::CancellationError;
using Architecture::Date;
using Architecture::Task;
using Code = ArtworkImagePipelineError::Code;

namespace {

double secondsSinceEpoch(Date date)
{
    // Converted to floating point before any subtraction, because an integer difference with
    // Date::min(), which the disk scan uses for unreadable file dates, would overflow.
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

/// Seconds from `earlier` to `later`, without overflow for the distant past.
double secondsBetween(Date later, Date earlier)
{
    return secondsSinceEpoch(later) - secondsSinceEpoch(earlier);
}

// Rethrows the stored exception to learn its type, so `error` must not be null; image() calls this
// only after a failed wait.
bool isCancelledTransfer(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::URLError& urlError) {
        return urlError.errorCode() == VantrelNetwork::URLError::Code::cancelled;
    } catch (...) {
        return false;
    }
}

bool isNotFound(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ArtworkImagePipelineError& pipelineError) {
        return pipelineError.errorCode() == Code::notFound;
    } catch (...) {
        return false;
    }
}

// Moves the members out of `settings` except the configuration, which is copied, and leaves
// memoryEvicted for the constructor to take afterwards.
std::shared_ptr<const ArtworkImageLoadEnvironment> environmentOf(ArtworkImagePipeline::Settings& settings)
{
    auto environment = std::make_shared<ArtworkImageLoadEnvironment>();
    environment->session = std::move(settings.session);
    environment->cacheDirectory = std::move(settings.cacheDirectory);
    environment->configuration = settings.configuration;
    environment->codec = std::move(settings.codec);
    // With the system clock as fallback, `now` is callable whether or not the settings supplied a
    // clock.
    environment->now = settings.now ? std::move(settings.now) : [] { return std::chrono::system_clock::now(); };
    environment->localFileRoots = std::move(settings.localFileRoots);
    return environment;
}

// Wraps the synchronous cache read in a task, so that runShadowLoad() can run it under a permit.
// The request is taken by value because the coroutine may run after the caller's copy has gone.
Task<std::optional<ArtworkImageLoadResult>> cachedValue(ArtworkImageRequest request,
                                                        std::shared_ptr<const ArtworkImageLoadEnvironment> environment)
{
    co_return ArtworkImageLoader::cachedResult(request, *environment);
}

// Holds the logo by shared pointer, so the bitmap outlives the making of the shadow even if the
// memory cache drops its entry meanwhile.
Task<ArtworkImageLoadResult> shadowValue(ArtworkImageRequest request, ArtworkImagePipeline::Value logo,
                                         std::shared_ptr<const ArtworkImageLoadEnvironment> environment)
{
    if (!logo || !logo->picture()) {
        throw ArtworkImagePipelineError(Code::decodingFailed);
    }
    co_return ArtworkImageLoader::shadowFromLogo(request, *logo->picture(), *environment);
}

} // namespace

std::string ArtworkImagePipelineError::description() const
{
    switch (code_) {
    case Code::invalidResponse:
        return "ArtworkImagePipelineError.invalidResponse";
    case Code::notFound:
        return "ArtworkImagePipelineError.notFound";
    case Code::sourceTooLarge:
        return "ArtworkImagePipelineError.sourceTooLarge";
    case Code::decodingFailed:
        break;
    }
    return "ArtworkImagePipelineError.decodingFailed";
}

// The pipeline has to be owned by a shared pointer from the start, since image() calls
// shared_from_this() and the idle trim weak_from_this().
std::shared_ptr<ArtworkImagePipeline> ArtworkImagePipeline::make(Settings settings)
{
    return std::make_shared<ArtworkImagePipeline>(Passkey{}, std::move(settings));
}

// limiter_ reads its limit from environment_, which therefore has to be initialised before it.
ArtworkImagePipeline::ArtworkImagePipeline(Passkey, Settings settings)
    : environment_(environmentOf(settings)),
      limiter_(std::make_shared<ArtworkImageLoadLimiter>(environment_->configuration.maximumConcurrentLoads)),
      memoryEvicted_(std::move(settings.memoryEvicted))
{
    // A folder that cannot be created is not an error here: construction goes on, and the disk
    // scan later returns early when it cannot open the folder.
    if (environment_->cacheDirectory && environment_->configuration.diskByteLimit >= 1) {
        std::error_code ignored;
        fs::create_directories(*environment_->cacheDirectory, ignored);
    }
}

// Takes the environment and limiter instead of the pipeline, and works on nothing of executor_'s
// state; the result reaches the caches only through completeWaiter().
Task<ArtworkImageLoadResult> ArtworkImagePipeline::runLoad(ArtworkImageRequest request, bool forceReload,
                                                           std::shared_ptr<const ArtworkImageLoadEnvironment> environment,
                                                           std::shared_ptr<ArtworkImageLoadLimiter> limiter)
{
    co_return co_await limiter->withPermit<ArtworkImageLoadResult>(
        [request = std::move(request), forceReload, environment = std::move(environment)] {
            return ArtworkImageLoader::load(request, forceReload, environment);
        });
}

// Works in three steps: the shadow's own cache file, then the trimmed logo through image(), then
// the shadow drawn from it. Going through image() lets the logo be shared with other callers and
// cached under its own request.
Task<ArtworkImageLoadResult> ArtworkImagePipeline::runShadowLoad(std::shared_ptr<ArtworkImagePipeline> self,
                                                                 ArtworkImageRequest request, bool forceReload)
{
    const std::shared_ptr<const ArtworkImageLoadEnvironment> environment = self->environment_;
    if (!forceReload) {
        std::optional<ArtworkImageLoadResult> hit = co_await self->limiter_->withPermit<std::optional<ArtworkImageLoadResult>>(
            [request, environment] { return cachedValue(request, environment); });
        if (hit) {
            co_return std::move(*hit);
        }
    }
    // The logo itself is not forced: a reload of the shadow remakes only the shadow.
    ArtworkImageRequest logoRequest = request;
    logoRequest.variant = ArtworkImageVariant::trimmedLogo;
    // No permit is held during this wait. The logo's load needs one of its own, so with a maximum
    // of 1 concurrent load a shadow that kept its permit would block the very logo it waits for.
    const Value logo = co_await self->image(std::move(logoRequest), false);
    co_return co_await self->limiter_->withPermit<ArtworkImageLoadResult>(
        [request, logo, environment] { return shadowValue(request, logo, environment); });
}

// The order is scheme check, upkeep of the caches, negative cache, memory, then joining or
// starting a load. A caller ends in exactly one way: a value, CancellationError when it or the
// load was cancelled, or the load's own error.
Task<ArtworkImagePipeline::Value> ArtworkImagePipeline::image(ArtworkImageRequest request, bool forceReload)
{
    // Keeps the pipeline, and with it executor_ and the maps, alive across the suspensions below.
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    ++statistics_.requestCount;
    ++accessOrdinal_;
    // Only http, https and file URLs load; anything else fails here, before any reading, and
    // leaves no trace in the caches.
    if (!ArtworkImageLoader::isLoadableScheme(request.url)) {
        throw ArtworkImagePipelineError(Code::invalidResponse);
    }
    const Date current = now();
    maintainDiskCacheIfNeeded(current);
    pruneNegativeCache(current);
    // The memory value removed is this request's alone, but the negative entry belongs to the URL.
    // The cache file of fetched bytes is shared too, by every size and variant of the URL except
    // the logo shadow, which has its own.
    if (forceReload) {
        removeMemoryValue(request);
        negativeCacheExpiryByURL_.erase(request.url);
        if (auto file = ArtworkImageLoader::diskURL(request, environment_->cacheDirectory)) {
            removeDiskEntry(*file);
        }
    } else {
        // The prune above used `current`, taken before a possible disk scan. The clock is read
        // again here, so an entry that ran out in between no longer counts.
        if (auto negative = negativeCacheExpiryByURL_.find(request.url); negative != negativeCacheExpiryByURL_.end()) {
            if (negative->second > now()) {
                ++statistics_.negativeCacheHitCount;
                throw ArtworkImagePipelineError(Code::notFound);
            }
            negativeCacheExpiryByURL_.erase(negative);
        }
        if (auto memory = memoryEntries_.find(request); memory != memoryEntries_.end()) {
            memory->second.accessOrdinal = accessOrdinal_;
            ++statistics_.memoryHitCount;
            co_return memory->second.value;
        }
    }
    // Checked before the caller registers as a waiter, so a cancelled caller starts no load. A
    // memory hit has already returned by now, cancelled or not.
    Architecture::checkCancellation();

    const std::uint64_t waiterID = ++nextIdentity_;
    // Nothing suspends between this lookup and the emplace below, so two equal requests cannot
    // both miss and start two loads.
    auto found = inFlight_.find(request);
    if (found != inFlight_.end()) {
        found->second.waiterIDs.push_back(waiterID);
        ++statistics_.coalescedRequestCount;
    } else {
        InFlightEntry entry;
        // The token tells this load from a later one for an equal request; the waiters use it to
        // avoid touching an entry that is no longer theirs.
        entry.token = ++nextIdentity_;
        // Detached: cancelling a caller does not cancel the load; its last waiter leaving does.
        entry.task = Architecture::spawnDetached(request.variant == ArtworkImageVariant::logoShadow
                                                     ? runShadowLoad(self, request, forceReload)
                                                     : runLoad(request, forceReload, environment_, limiter_),
                                                 nullptr, Architecture::TaskPriority::utility);
        entry.waiterIDs.push_back(waiterID);
        found = inFlight_.emplace(request, std::move(entry)).first;
    }
    // Copied out because another waiter may erase the entry during the wait, which would leave
    // `found` dangling.
    const std::uint64_t token = found->second.token;
    const Architecture::TaskHandle<ArtworkImageLoadResult> task = found->second.task;

    std::optional<ArtworkImageLoadResult> result;
    std::exception_ptr error;
    {
        // Runs on the cancelling thread: it only hands the leaving to the actor. The wait itself
        // ends when the load does, which is soon when this was its last waiter.
        Architecture::CancellationHandlerScope handler([self, waiterID, token, request] {
            self->executor_.enqueue([self, waiterID, token, request] { self->cancelWaiter(waiterID, token, request); });
        });
        try {
            result.emplace(co_await task.value());
        } catch (...) {
            error = std::current_exception();
        }
    }
    // Back on the actor.
    if (!error) {
        // The load succeeded but this caller was cancelled, so it leaves without applying the
        // result. Any remaining waiter still applies it; if this was the last one, the value does
        // not enter the memory cache.
        if (Architecture::isCurrentTaskCancelled()) {
            cancelWaiter(waiterID, token, request);
            throw CancellationError();
        }
        completeWaiter(waiterID, token, request, Outcome(*result));
        co_return result->value;
    }
    // Cancellation can surface as the caller's own state, a CancellationError or a cancelled
    // transfer. All three become CancellationError and bypass completeWaiter(), so none is
    // recorded as an outcome.
    if (Architecture::isCurrentTaskCancelled() || Architecture::isCancellation(error) || isCancelledTransfer(error)) {
        cancelWaiter(waiterID, token, request);
        throw CancellationError();
    }
    completeWaiter(waiterID, token, request, Outcome(error));
    std::rethrow_exception(error);
}

// The first waiter to return applies the outcome for all and erases the entry. With three waiters,
// the second and third find no entry, or one with another token, and return at once, so statistics
// and caches change once per load.
void ArtworkImagePipeline::completeWaiter(std::uint64_t waiterID, std::uint64_t token, const ArtworkImageRequest& request,
                                          const Outcome& outcome)
{
    auto found = inFlight_.find(request);
    if (found == inFlight_.end() || found->second.token != token) {
        return; // applied already, or the entry belongs to a newer load
    }
    auto& waiters = found->second.waiterIDs;
    const bool hadWaiters = !waiters.empty();
    std::erase(waiters, waiterID);
    if (hadWaiters) {
        if (outcome.index() == 1) {
            // Only a not-found answer is remembered. After any other error the next request tries
            // again.
            if (isNotFound(std::get<1>(outcome))) {
                const double ttl = environment_->configuration.negativeCacheTTL;
                // A NaN lifetime counts as 0. The expiry is then the present moment, and since an
                // entry must expire strictly later than the reference to survive, the prune below
                // normally drops it at once.
                negativeCacheExpiryByURL_[request.url] =
                    Architecture::saturatingAdd(now(), std::chrono::duration_cast<Date::duration>(
                                                           std::chrono::duration<double>(std::isnan(ttl) ? 0.0 : ttl)));
                pruneNegativeCache(now());
            }
        } else {
            const ArtworkImageLoadResult& result = std::get<0>(outcome);
            insertMemoryValue(result.value, request);
            switch (result.source) {
            case ArtworkLoadSource::disk:
                ++statistics_.diskHitCount;
                break;
            case ArtworkLoadSource::network:
                ++statistics_.networkLoadCount;
                break;
            case ArtworkLoadSource::localFile:
                ++statistics_.localFileLoadCount;
                break;
            case ArtworkLoadSource::derived:
                break; // the value it was made from was counted by its own request
            }
            // Recorded before the limit is enforced, which puts this file at the recent end, so
            // older files are evicted first.
            if (result.diskEntry) {
                recordDiskEntry(*result.diskEntry);
            }
            enforceDiskByteLimit();
        }
    }
    inFlight_.erase(found);
}

// May run twice for one waiter, once from the cancellation handler and once from image(). The
// second call changes nothing: either the entry is gone, or the identity is no longer in the list
// and the others keep it from being empty.
void ArtworkImagePipeline::cancelWaiter(std::uint64_t waiterID, std::uint64_t token, const ArtworkImageRequest& request)
{
    auto found = inFlight_.find(request);
    if (found == inFlight_.end() || found->second.token != token) {
        return;
    }
    std::erase(found->second.waiterIDs, waiterID);
    if (!found->second.waiterIDs.empty()) {
        return; // the load goes on for the others
    }
    found->second.task.cancel();
    // Erased at once rather than when the task ends, so a new equal request starts a fresh load
    // instead of joining the cancelled one.
    inFlight_.erase(found);
}

void ArtworkImagePipeline::insertMemoryValue(const Value& value, const ArtworkImageRequest& request)
{
    // Takes the old value's bytes off the total first; overwriting the entry alone would leave
    // them counted forever.
    removeMemoryValue(request);
    ++accessOrdinal_;
    memoryEntries_[request] = MemoryEntry{value, accessOrdinal_};
    memoryByteCost_ += value->byteCost();
    bool evicted = false;
    // Evicts by lowest access ordinal until the total fits. With a limit of 100 and entries of 60
    // and 30, adding 50 gives 140; dropping the 60, if oldest, leaves 80. A single value above the
    // limit is evicted too, though its callers still receive it.
    while (memoryByteCost_ > environment_->configuration.memoryByteLimit) {
        auto oldest = memoryEntries_.end();
        for (auto entry = memoryEntries_.begin(); entry != memoryEntries_.end(); ++entry) {
            if (oldest == memoryEntries_.end() || entry->second.accessOrdinal < oldest->second.accessOrdinal) {
                oldest = entry;
            }
        }
        if (oldest == memoryEntries_.end()) {
            break;
        }
        memoryByteCost_ = std::max<std::int64_t>(0, memoryByteCost_ - oldest->second.value->byteCost());
        memoryEntries_.erase(oldest);
        ++statistics_.memoryEvictionCount;
        evicted = true;
    }
    // Called once for the whole pass, however many entries went.
    if (evicted && memoryEvicted_) {
        memoryEvicted_();
    }
    scheduleIdleTrim();
}

// Each insertion moves the due time; a memory hit does not.
void ArtworkImagePipeline::scheduleIdleTrim()
{
    // Without cache files a value let go would be downloaded again.
    const auto& configuration = environment_->configuration;
    const double delay = configuration.memoryIdleTrimDelay;
    // Written as a negated comparison so that NaN, like a negative delay, turns the trim off.
    if (!(delay >= 0) || !environment_->cacheDirectory || configuration.diskByteLimit < 1) {
        return;
    }
    // The cap of 1e6 seconds keeps the conversion to 64-bit nanoseconds in range, even for an
    // infinite delay.
    idleTrimDue_ = Architecture::ContinuousClock::now() +
                   std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(std::min(delay, 1e6)));
    if (idleTrimWaiting_) {
        return; // the waiting task reads the later time when it wakes
    }
    idleTrimWaiting_ = true;
    Architecture::spawnDetached(trimWhenIdle(weak_from_this()), nullptr, Architecture::TaskPriority::utility);
}

// One task serves any number of insertions. With a delay of 30 seconds and insertions at 0 and 20,
// it wakes at 30, finds the due time moved to 50, sleeps again and trims at 50.
Task<void> ArtworkImagePipeline::trimWhenIdle(std::weak_ptr<ArtworkImagePipeline> weakSelf)
{
    // Holds the pipeline only while on its executor, and sleeps off it: a sleep resumes on the
    // executor it began on, which goes with the pipeline.
    for (;;) {
        Architecture::ContinuousClock::time_point due;
        {
            const std::shared_ptr<ArtworkImagePipeline> self = weakSelf.lock();
            if (!self) {
                co_return;
            }
            co_await Architecture::hopTo(self->executor_);
            due = self->idleTrimDue_;
            if (!(Architecture::ContinuousClock::now() < due)) {
                // Cleared on the executor together with the trim, so the next insertion starts a
                // new task. Entries the trim keeps are not looked at again until then.
                self->idleTrimWaiting_ = false;
                self->trimUnheldMemoryValues();
                co_return;
            }
            co_await Architecture::hopTo(Architecture::globalExecutor());
        }
        co_await Architecture::sleepUntil(due);
    }
}

// Ignores age and the byte limit: every entry that nobody else holds goes.
void ArtworkImagePipeline::trimUnheldMemoryValues()
{
    // A count above one is a caller's copy (only this executor hands values out, so none is in
    // passing); a shared bitmap is a picture on screen. Either way dropping the entry frees
    // nothing now and costs a reload later.
    const auto dropped = std::erase_if(memoryEntries_, [this](const auto& entry) {
        const Value& value = entry.second.value;
        if (value.use_count() > 1 || (value->picture() && value->picture()->isHeldElsewhere())) {
            return false;
        }
        memoryByteCost_ = std::max<std::int64_t>(0, memoryByteCost_ - value->byteCost());
        return true;
    });
    statistics_.memoryEvictionCount += static_cast<std::int64_t>(dropped);
    if (dropped > 0 && memoryEvicted_) {
        memoryEvicted_();
    }
}

// Used for replacement and reload, so it neither counts an eviction nor calls memoryEvicted_.
void ArtworkImagePipeline::removeMemoryValue(const ArtworkImageRequest& request)
{
    auto found = memoryEntries_.find(request);
    if (found == memoryEntries_.end()) {
        return;
    }
    memoryByteCost_ = std::max<std::int64_t>(0, memoryByteCost_ - found->second.value->byteCost());
    memoryEntries_.erase(found);
}

// Drops expired entries first, then, if still over the limit, those that expire soonest. With a
// limit of 2 and five live entries, the three earliest go.
void ArtworkImagePipeline::pruneNegativeCache(Date referenceDate)
{
    std::erase_if(negativeCacheExpiryByURL_, [referenceDate](const auto& entry) { return !(entry.second > referenceDate); });
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(0, environment_->configuration.negativeCacheEntryLimit));
    // Also keeps the unsigned subtraction `byExpiry.size() - limit` below from wrapping around.
    if (negativeCacheExpiryByURL_.size() <= limit) {
        return;
    }
    std::vector<std::pair<Date, const VantrelNetwork::URL*>> byExpiry;
    byExpiry.reserve(negativeCacheExpiryByURL_.size());
    for (const auto& [url, expiry] : negativeCacheExpiryByURL_) {
        byExpiry.emplace_back(expiry, &url);
    }
    std::sort(byExpiry.begin(), byExpiry.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        // Equal expiries are ordered by URL text, so the choice does not depend on the map's
        // iteration order.
        return a.second->absoluteString() < b.second->absoluteString();
    });
    // Copies the URLs because byExpiry points at keys inside the map, which die with their
    // entries.
    std::vector<VantrelNetwork::URL> dropped;
    for (std::size_t index = 0; index < byExpiry.size() - limit; ++index) {
        dropped.push_back(*byExpiry[index].second);
    }
    for (const auto& url : dropped) {
        negativeCacheExpiryByURL_.erase(url);
    }
}

// diskEntries_, diskByteCost_ and diskAccessOrder_ must change together. A known file has its old
// size taken off first, and its path moves to the back, the most recently used end.
void ArtworkImagePipeline::recordDiskEntry(const ArtworkDiskEntry& entry)
{
    const std::string key = entry.url.string();
    if (auto old = diskEntries_.find(key); old != diskEntries_.end()) {
        diskByteCost_ -= old->second.size;
    }
    diskEntries_[key] = entry;
    diskByteCost_ += entry.size;
    std::erase(diskAccessOrder_, entry.url);
    diskAccessOrder_.push_back(entry.url);
}

// Deletes the file even when the index does not know it, which a forced reload relies on. If
// deletion fails the entry still goes, and a later scan picks the file up again.
void ArtworkImagePipeline::removeDiskEntry(const fs::path& url)
{
    std::error_code ignored;
    fs::remove(url, ignored);
    if (auto found = diskEntries_.find(url.string()); found != diskEntries_.end()) {
        diskByteCost_ -= found->second.size;
        diskEntries_.erase(found);
    }
    std::erase(diskAccessOrder_, url);
}

// Removes from the least recently used end until both limits hold. With a byte limit of 100 and
// files of 50, 40 and 30, oldest first, removing the 50 leaves 70.
void ArtworkImagePipeline::enforceDiskByteLimit()
{
    const auto& configuration = environment_->configuration;
    while (diskByteCost_ > configuration.diskByteLimit ||
           static_cast<std::int64_t>(diskEntries_.size()) > configuration.diskEntryLimit) {
        if (diskAccessOrder_.empty()) {
            break;
        }
        const fs::path oldest = diskAccessOrder_.front();
        removeDiskEntry(oldest);
        ++statistics_.diskEvictionCount;
    }
}

// Rebuilds the index from the folder, at most once per maintenance interval unless the clock went
// back. This is also how files left by an earlier run become known.
void ArtworkImagePipeline::maintainDiskCacheIfNeeded(Date referenceDate)
{
    const auto& configuration = environment_->configuration;
    if (!environment_->cacheDirectory || configuration.diskByteLimit < 0) {
        return;
    }
    // A clock that went back forces a scan.
    if (lastDiskMaintenanceDate_ && !(referenceDate < *lastDiskMaintenanceDate_) &&
        secondsBetween(referenceDate, *lastDiskMaintenanceDate_) < configuration.diskMaintenanceInterval) {
        return;
    }
    // Set before the folder is opened, so a folder that cannot be read is not tried again on every
    // request.
    lastDiskMaintenanceDate_ = referenceDate;
    ++statistics_.diskMaintenanceScanCount;

    std::error_code error;
    fs::directory_iterator item(*environment_->cacheDirectory, error);
    if (error) {
        return; // the old index stays
    }
    std::vector<ArtworkDiskEntry> kept;
    for (; !error && item != fs::directory_iterator(); item.increment(error)) {
        const fs::path& path = item->path();
        // Names starting with a dot are neither indexed nor deleted.
        if (path.filename().string().starts_with('.')) {
            continue;
        }
        std::error_code itemError;
        // A symbolic link is not a cache file, whatever it points at.
        const fs::file_status status = item->symlink_status(itemError);
        if (itemError || !fs::is_regular_file(status)) {
            continue;
        }
        const auto written = fs::last_write_time(path, itemError);
        // A file whose date cannot be read counts as immeasurably old, so any ordinary maximum age
        // removes it.
        const Date modified = itemError ? Date::min() : ArtworkImageLoader::dateOf(written);
        if (secondsBetween(referenceDate, modified) > configuration.diskMaximumAge) {
            std::error_code ignored;
            fs::remove(path, ignored);
            ++statistics_.diskEvictionCount;
            continue;
        }
        const std::uintmax_t size = fs::file_size(path, itemError);
        kept.push_back(ArtworkDiskEntry{path, itemError ? 0 : static_cast<std::int64_t>(size), modified});
    }
    // Oldest first, the order diskAccessOrder_ needs. A cache hit touches the file's date, so the
    // order of use survives a restart.
    std::sort(kept.begin(), kept.end(), [](const ArtworkDiskEntry& a, const ArtworkDiskEntry& b) {
        if (a.accessedAt != b.accessedAt) {
            return a.accessedAt < b.accessedAt;
        }
        return a.url < b.url;
    });
    diskEntries_.clear();
    diskAccessOrder_.clear();
    diskByteCost_ = 0;
    for (const ArtworkDiskEntry& entry : kept) {
        diskEntries_[entry.url.string()] = entry;
        diskAccessOrder_.push_back(entry.url);
        diskByteCost_ += entry.size;
    }
    enforceDiskByteLimit();
}

Task<ArtworkImagePipelineStatistics> ArtworkImagePipeline::statistics()
{
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    // The counters are copied, while the three sizes below are taken from the live state at this
    // moment.
    ArtworkImagePipelineStatistics snapshot = statistics_;
    snapshot.diskCacheByteCost = diskByteCost_;
    snapshot.diskCacheEntryCount = static_cast<std::int64_t>(diskEntries_.size());
    snapshot.negativeCacheEntryCount = static_cast<std::int64_t>(negativeCacheExpiryByURL_.size());
    co_return snapshot;
}

Task<std::int64_t> ArtworkImagePipeline::memoryByteCost()
{
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    co_return memoryByteCost_;
}

Task<std::size_t> ArtworkImagePipeline::inFlightCount()
{
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    // Counts loads, not callers: several waiters on one load count as one.
    co_return inFlight_.size();
}

// Loads in flight are left alone and store their results when they finish. Only files in the index
// are deleted, and nothing is counted as an eviction.
Task<void> ArtworkImagePipeline::removeAllCachedValues()
{
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    memoryEntries_.clear();
    memoryByteCost_ = 0;
    negativeCacheExpiryByURL_.clear();
    // A copy, because removeDiskEntry() erases from diskAccessOrder_ while this loop runs.
    const std::vector<fs::path> files = diskAccessOrder_;
    for (const fs::path& file : files) {
        removeDiskEntry(file);
    }
}

} // namespace Vantrel
