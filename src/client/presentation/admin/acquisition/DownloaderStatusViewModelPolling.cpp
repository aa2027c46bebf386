// The acquisition job list's background reads: polling of the moving jobs, recovery of moving
// jobs that no re-read page holds, and discovery of the replacements of failed jobs.

#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <exception>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

namespace Vantrel {

using Architecture::Task;

namespace {

// The cast is unchecked, so it holds only for a weak pointer taken from a
// DownloaderStatusViewModel. Both background loops get theirs from weak_from_this() of the model
// that spawns them. The result is null once the model is gone, and each caller tests for that.
std::shared_ptr<DownloaderStatusViewModel> lockedPollingJobList(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<DownloaderStatusViewModel>(weak.lock());
}

/// The outcome of one missing job's read: its current state, not found, or unavailable.
struct MissingDownloadRecovered {
    TorrentDownload download;
};
struct MissingDownloadNotFound {
    boost::uuids::uuid id;
};
struct MissingDownloadUnavailable {};
using MissingDownloadRecoveryResult =
    std::variant<MissingDownloadRecovered, MissingDownloadNotFound, MissingDownloadUnavailable>;

/// Runs on the pool with a copy of the use case.
Task<MissingDownloadRecoveryResult> readMissingDownload(AdminUseCase useCase, boost::uuids::uuid id)
{
    // A failure becomes a value, so one failed read does not cost the pass the results of the
    // other lookups. Only a not-found error may take a job off the list; other errors say nothing
    // about the job.
    try {
        co_return MissingDownloadRecovered{co_await useCase.fetchTorrentDownload(id)};
    } catch (...) {
        if (Architecture::AppError(std::current_exception()) == Architecture::AppError::notFound()) {
            co_return MissingDownloadNotFound{id};
        }
    }
    co_return MissingDownloadUnavailable{};
}

// The first date present wins: completed, then progress, then update. A job with none of them has
// no failure time, and no candidate can then count as its replacement.
std::optional<Architecture::Date> failureTime(const TorrentDownload& download)
{
    if (download.completedAt) {
        return download.completedAt;
    }
    return download.progressUpdatedAt ? download.progressUpdatedAt : download.updatedAt;
}

// A missing list and an empty one give the same empty set. The set also sorts the numbers, which
// std::ranges::includes in coversEpisodes() relies on.
std::set<std::int64_t> episodeSet(const TorrentDownload& download)
{
    return download.episodeNumbers ? std::set<std::int64_t>(download.episodeNumbers->begin(),
                                                             download.episodeNumbers->end())
                                   : std::set<std::int64_t>{};
}

template <class Map>
std::set<typename Map::key_type> discoveryKeysOf(const Map& map)
{
    std::set<typename Map::key_type> keys;
    for (const auto& entry : map) {
        keys.insert(entry.first);
    }
    return keys;
}

// An empty set means that no particular episodes are named. A candidate {3, 4} covers a source
// {3}, while {3} does not cover {3, 4}. An empty candidate covers any source, but an empty source
// is covered only by an empty candidate.
bool coversEpisodes(const std::set<std::int64_t>& candidate, const std::set<std::int64_t>& source)
{
    if (source.empty()) {
        return candidate.empty();
    }
    return candidate.empty() || std::ranges::includes(candidate, source);
}

} // namespace

// Polling.

bool DownloaderStatusViewModel::hasActiveDownloads() const
{
    return std::ranges::any_of(*downloads, &DownloaderStatusTexts::requiresPolling);
}

// May be called after any change of the list or of visibility: it starts, keeps or stops the loop
// as the current state demands. A loop already running is left alone, so it keeps the interval it
// has backed off to.
void DownloaderStatusViewModel::updatePolling()
{
    if (!isViewVisible_ || !hasActiveDownloads()) {
        cancelAllPolling();
        return;
    }
    if (pollingTask_) {
        return;
    }
    pollingSchedule_.reset();
    // The run ID tells loops apart. A cancelled loop may still be unwinding when a new one starts,
    // and the mismatch stops the old one from reading on or clearing the new one's handle.
    const UUID runID = sources_.runID();
    pollingRunID_ = runID;
    pollingTask_ = Architecture::spawn(pollActiveDownloads(weak_from_this(), runID), &Architecture::mainExecutor());
}

// This can run inside the poll itself, when publishPollChanges() removes the last moving job.
// Clearing the run ID then makes the loop leave right after its read, without recording a result.
void DownloaderStatusViewModel::cancelAllPolling()
{
    if (pollingTask_) {
        pollingTask_->cancel();
    }
    pollingTask_.reset();
    pollingRunID_.reset();
}

Task<void> DownloaderStatusViewModel::pollActiveDownloads(std::weak_ptr<Architecture::ViewModelObject> weak, UUID runID)
{
    // The model is held while a poll reads, never across a wait: a model let go meanwhile is
    // destroyed, and its destructor cancels this task.
    while (true) {
        // The clock and delay are copied out of the block so that the sleep needs nothing from the
        // model, whose shared pointer is released at the closing brace.
        std::shared_ptr<Architecture::Clock> clock;
        Architecture::Duration delay{};
        {
            const std::shared_ptr<DownloaderStatusViewModel> model = lockedPollingJobList(weak);
            if (!model || Architecture::isCurrentTaskCancelled() || model->pollingRunID_ != runID ||
                !model->isViewVisible_ || !model->hasActiveDownloads()) {
                break;
            }
            delay = model->pollingSchedule_.nextInterval(model->sources_.jitterUnit());
            clock = model->clock_();
        }
        try {
            co_await clock->sleep(delay);
        } catch (...) {
            break;
        }
        // The model may have been destroyed, hidden or given another run during the sleep, so it
        // is locked and checked afresh.
        const std::shared_ptr<DownloaderStatusViewModel> model = lockedPollingJobList(weak);
        if (!model || Architecture::isCurrentTaskCancelled() || model->pollingRunID_ != runID || !model->isViewVisible_) {
            break;
        }
        // Comparing revisions avoids keeping a copy of the old list. Any change of the list during
        // the read counts, and it decides whether the next interval backs off.
        const std::uint64_t revision = model->downloadsRevision_;
        co_await model->refreshLoadedPagesForPolling();
        if (Architecture::isCurrentTaskCancelled() || model->pollingRunID_ != runID) {
            break;
        }
        model->pollingSchedule_.recordResult(model->downloadsRevision_ != revision);
    }
    // Only the run that still owns these fields clears them. Leaving a finished handle in place
    // would make updatePolling() believe that a loop is still running.
    if (const std::shared_ptr<DownloaderStatusViewModel> model = lockedPollingJobList(weak);
        model && model->pollingRunID_ == runID) {
        model->pollingTask_.reset();
        model->pollingRunID_.reset();
    }
}

Task<void> DownloaderStatusViewModel::refreshLoadedPagesForPolling()
{
    if (isRequestInFlight_) {
        co_return;
    }
    // From here the stale and failure paths break out of the page loop instead of returning, so
    // that publishPollChanges() and endRequest() still run.
    isRequestInFlight_ = true;
    const std::uint64_t generation = requestGeneration_;
    using IDSet = std::unordered_set<UUID, boost::hash<UUID>>;
    // The moving jobs are fixed before the first read. Other jobs on the re-read pages are
    // ignored, even when their data differs from the list.
    IDSet tracked;
    tracked.reserve(downloads->size());
    for (const TorrentDownload& download : *downloads) {
        if (DownloaderStatusTexts::requiresPolling(download)) {
            tracked.insert(download.id);
        }
    }
    IDSet refreshed;
    refreshed.reserve(tracked.size());
    std::unordered_map<UUID, std::size_t, boost::hash<UUID>> positions;
    positions.reserve(downloads->size());
    // One less than the current revision marks the index as not yet built, so the first tracked
    // job builds it. At revision 0 the unsigned value wraps to its maximum, which still differs.
    std::uint64_t indexedRevision = downloadsRevision_ - 1;
    // With currentPage_ at 3 the pass reads pages 1, 2 and 3, up to 60 jobs; with 0 it still reads
    // page 1.
    const std::int64_t lastPage = std::max<std::int64_t>(currentPage_, 1);
    bool readEveryPage = true;
    for (std::int64_t page = 1; page <= lastPage; ++page) {
        std::optional<TorrentDownloadsPage> answer;
        std::exception_ptr failure;
        try {
            answer = co_await adminUseCase_().fetchTorrentDownloads(page, per, *selectedStatuses, *selectedMediaTypes,
                                                                    std::nullopt, std::nullopt, std::nullopt, true);
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked before the failure, so an error from a superseded pass is neither logged nor
        // shown.
        if (generation != requestGeneration_) {
            readEveryPage = false;
            break;
        }
        if (failure) {
            // A poll cancelled by a hide or a filter change ends quietly.
            if (!Architecture::isCurrentTaskCancelled()) {
                const std::string description = Architecture::AppError(failure).description();
                logger_()->error([&] { return "Failed batch polling torrent downloads: " + description; });
                errorMessage.set(description);
            }
            // After an incomplete pass, a job's absence proves nothing, so no lookups by id may
            // follow.
            readEveryPage = false;
            break;
        }
        for (const TorrentDownload& download : answer->items) {
            if (!tracked.contains(download.id)) {
                continue;
            }
            // Marked before the comparison, so an unchanged job also counts as seen and is not
            // looked up by id.
            refreshed.insert(download.id);
            // A job that still matches and equals its listed copy would be merged to the same
            // list: only the stamp changes. Found through an index of the list as it stands.
            if (indexedRevision != downloadsRevision_) {
                positions.clear();
                for (std::size_t i = 0; i < downloads->size(); ++i) {
                    positions.emplace((*downloads)[i].id, i);
                }
                indexedRevision = downloadsRevision_;
            }
            const auto listed = positions.find(download.id);
            if (listed != positions.end() && listed->second < downloads->size() &&
                (*downloads)[listed->second] == download && matchesCurrentFilters(download)) {
                stampUpdated();
            } else {
                if (!pollChanges_) {
                    // The revision is stored with the positions because they are meaningful only
                    // for the list they were taken from.
                    pollChanges_ = PollChanges{.generation = generation, .listedRevision = indexedRevision};
                }
                pollChanges_->updates.push_back(download);
                // Each update gets exactly one entry here, keeping the two vectors parallel. If
                // the list has changed since the first recorded update, the position is stored as
                // unlisted, which sends the pass through the full merge.
                pollChanges_->listedAt.push_back(listed != positions.end() && pollChanges_->listedRevision == indexedRevision
                                                     ? listed->second
                                                     : PollChanges::unlisted);
            }
        }
    }
    if (readEveryPage) {
        // If A, B and C were moving and the pages returned only A and C, B is missing: it may have
        // left the filters, slid to a later page or been deleted. Only a read by id can tell.
        std::set<UUID> missing;
        for (const UUID& id : tracked) {
            if (!refreshed.contains(id)) {
                missing.insert(id);
            }
        }
        co_await recoverMissingActiveDownloads(std::move(missing), generation);
    }
    // The pages read before a failure or a hide still count; a pass made stale by a reload
    // or a filter change applies nothing.
    publishPollChanges();
    // Only a complete and current pass clears the error text; a partial one leaves it standing.
    if (readEveryPage && generation == requestGeneration_) {
        stampUpdated();
        errorMessage.set(std::nullopt);
    }
    endRequest();
}

void DownloaderStatusViewModel::publishPollChanges()
{
    if (!pollChanges_) {
        return;
    }
    // The changes are moved out and the member emptied before anything is applied, so a nested
    // call finds nothing to publish a second time.
    PollChanges changes = std::move(*pollChanges_);
    pollChanges_.reset();
    if (changes.generation != requestGeneration_) {
        return;
    }
    // Applied as if one by one in the order read: a job read twice ends as its last copy says,
    // and the list is sorted once.
    using Index = std::unordered_map<UUID, std::size_t, boost::hash<UUID>>;
    Index last;
    for (std::size_t i = 0; i < changes.updates.size(); ++i) {
        // For updates A, B, A the map ends as A at 2 and B at 1, so the copy at index 0 is skipped
        // as superseded.
        last.insert_or_assign(changes.updates[i].id, i);
    }
    // A false result leaves the list untouched, so the full merge below starts from the same
    // state.
    if (!replacePollChangesInPlace(changes, last)) {
        std::vector<TorrentDownload> next = *downloads;
        Index positions;
        positions.reserve(next.size());
        for (std::size_t i = 0; i < next.size(); ++i) {
            positions.emplace(next[i].id, i);
        }
        // Departures are collected and erased only after the loop. Erasing at once would shift the
        // rows and spoil the positions index, whereas appending leaves it valid. A job reported
        // gone leaves even if an update for it was read too.
        std::unordered_set<UUID, boost::hash<UUID>> leaving(changes.gone.begin(), changes.gone.end());
        bool changed = false;
        for (std::size_t i = 0; i < changes.updates.size(); ++i) {
            const TorrentDownload& download = changes.updates[i];
            if (last.at(download.id) != i) {
                continue;
            }
            const auto listed = positions.find(download.id);
            if (!matchesCurrentFilters(download)) {
                leaving.insert(download.id);
            } else if (listed == positions.end()) {
                // The place at the end is provisional; sortDownloads() moves the job to where its
                // date belongs.
                next.push_back(download);
                changed = true;
            } else if (!(next[listed->second] == download)) {
                next[listed->second] = download;
                changed = true;
            }
        }
        const std::size_t removed =
            std::erase_if(next, [&](const TorrentDownload& download) { return leaving.contains(download.id); });
        // Without a real difference nothing is published and the revision stays, so the poll loop
        // sees a quiet pass and backs off.
        if (changed || removed > 0) {
            downloads.assign(sortDownloads(std::move(next)));
            ++downloadsRevision_;
        }
        if (removed > 0) {
            // A job that left may have been the last moving one, in which case polling has to
            // stop.
            updatePolling();
        }
    }
    // This follows the publication because scheduleReplacementDiscovery() takes its baseline from
    // the list, which must already hold this pass's changes.
    for (const TorrentDownload& download : changes.updates) {
        if (!matchesCurrentFilters(download)) {
            scheduleReplacementDiscovery(download);
        }
    }
    stampUpdated();
}

bool DownloaderStatusViewModel::replacePollChangesInPlace(
    const PollChanges& changes, const std::unordered_map<UUID, std::size_t, boost::hash<UUID>>& last)
{
    // Only where the merge would keep every job and its place: nothing leaves or joins, and
    // the list with the fresh copies is still in order, so the stable sort would move nothing.
    // Then the fresh copies replace their rows alone, and the list is not copied.
    if (!changes.gone.empty() || changes.listedRevision != downloadsRevision_) {
        return false;
    }
    const std::vector<TorrentDownload>& listed = *downloads;
    std::vector<std::pair<std::size_t, const TorrentDownload*>> fresh; // by position
    for (std::size_t i = 0; i < changes.updates.size(); ++i) {
        const TorrentDownload& download = changes.updates[i];
        if (last.at(download.id) != i) {
            continue;
        }
        const std::size_t position = i < changes.listedAt.size() ? changes.listedAt[i] : PollChanges::unlisted;
        // An unknown position, a row holding another job or a copy outside the filters needs the
        // full merge. Nothing has been written yet, so giving up here is free.
        if (position >= listed.size() || listed[position].id != download.id || !matchesCurrentFilters(download)) {
            return false;
        }
        if (!(listed[position] == download)) {
            fresh.emplace_back(position, &download);
        }
    }
    // The walk below moves a single cursor through the fresh copies, which works only if they are
    // in row order.
    std::ranges::sort(fresh, {}, &std::pair<std::size_t, const TorrentDownload*>::first);
    // Checks that dates never rise down the list, with fresh copies standing in for their rows.
    // Given 10:30, 10:20 and 10:10, a fresh 10:25 for the second row passes. The same date for the
    // third row is later than 10:20, so the full merge must move it. Equal dates pass, since a
    // stable sort keeps their order.
    std::size_t next = 0;
    std::optional<Architecture::Date> previous;
    for (std::size_t position = 0; position < listed.size(); ++position) {
        const bool isFresh = next < fresh.size() && fresh[next].first == position;
        const Architecture::Date date = sortDate(isFresh ? *fresh[next].second : listed[position]);
        next += isFresh ? 1 : 0;
        if (previous && date > *previous) {
            return false;
        }
        previous = date;
    }
    // The jobs are copied rather than moved because the caller still goes through changes.updates
    // afterwards to schedule discovery.
    std::vector<std::pair<std::size_t, TorrentDownload>> replaced;
    replaced.reserve(fresh.size());
    for (const auto& [position, download] : fresh) {
        replaced.emplace_back(position, *download);
    }
    if (downloads.replaceAt(std::move(replaced))) {
        ++downloadsRevision_;
    }
    return true;
}

// Looks up the missing jobs by id and adds the outcomes to pollChanges_, so they are published
// together with what the pages gave. It does not touch the list itself.
Task<void> DownloaderStatusViewModel::recoverMissingActiveDownloads(std::set<UUID> ids, std::uint64_t generation)
{
    if (ids.empty()) {
        co_return;
    }
    std::vector<std::pair<std::string, UUID>> ordered;
    for (const UUID& id : ids) {
        ordered.emplace_back(AccountCoding::uuidText(id), id);
    }
    // Sorting by the ID's text makes the choice repeatable when there are too many. With 11
    // missing jobs, the first 8 are read and the other 3 are left out of this pass.
    std::ranges::sort(ordered);
    if (ordered.size() > maximumMissingDownloadRecoveriesPerPoll) {
        ordered.resize(maximumMissingDownloadRecoveriesPerPoll);
    }
    // The tasks get copies of the use case and never touch the model, which belongs to the main
    // thread.
    const AdminUseCase useCase = adminUseCase_();
    std::vector<MissingDownloadRecoveryResult> results;
    {
        Architecture::TaskGroup<MissingDownloadRecoveryResult> group;
        for (const auto& entry : ordered) {
            group.addTask(readMissingDownload(useCase, entry.second));
        }
        // Drains the group until it has no more results. Arrival order does not matter, because
        // each ID is read once.
        while (std::optional<MissingDownloadRecoveryResult> result = co_await group.next()) {
            results.push_back(std::move(*result));
        }
    }
    if (generation != requestGeneration_ || Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    // The pages may have brought no difference, in which case no holder exists yet. An existing
    // one is kept, along with the page updates in it.
    if (!pollChanges_) {
        pollChanges_ = PollChanges{.generation = generation, .listedRevision = downloadsRevision_};
    }
    for (MissingDownloadRecoveryResult& result : results) {
        // An unavailable result matches neither branch: the job keeps its row and, if still
        // moving, is tracked again by the next poll.
        if (auto* recovered = std::get_if<MissingDownloadRecovered>(&result)) {
            pollChanges_->updates.push_back(std::move(recovered->download));
            // No row position is known for a job read by id, so a recovered job always takes the
            // full merge.
            pollChanges_->listedAt.push_back(PollChanges::unlisted);
        } else if (const auto* gone = std::get_if<MissingDownloadNotFound>(&result)) {
            pollChanges_->gone.insert(gone->id);
        }
    }
}

// Replacement discovery.

std::optional<std::string> DownloaderStatusViewModel::replacementCatalogID(const TorrentDownload& download)
{
    // The prefix keeps the kinds apart, since TMDB numbers movies and shows separately: 42 gives
    // "movie:42" or "show:42". A show prefers its show ID and falls back to the general one.
    if (download.mediaType == MediaType::movie && download.tmdbID) {
        return "movie:" + std::to_string(*download.tmdbID);
    }
    if (download.mediaType == MediaType::show) {
        if (const auto id = download.showTMDBID ? download.showTMDBID : download.tmdbID) {
            return "show:" + std::to_string(*id);
        }
    }
    return std::nullopt;
}

bool DownloaderStatusViewModel::replacementWasCreatedAfterFailure(const TorrentDownload& candidate,
                                                                  const TorrentDownload& source)
{
    // If either date is unknown the answer is no. A candidate created at the very moment of the
    // failure counts.
    const std::optional<Architecture::Date> failedAt = failureTime(source);
    return failedAt && candidate.createdAt && *candidate.createdAt >= *failedAt;
}

bool DownloaderStatusViewModel::replacementCandidate(const TorrentDownload& candidate, const TorrentDownload& source)
{
    // A source without a title ID matches nothing, not even a candidate that also lacks one.
    const std::optional<std::string> catalogID = replacementCatalogID(source);
    if (!catalogID || replacementCatalogID(candidate) != catalogID) {
        return false;
    }
    if (source.mediaType != MediaType::show) {
        return true;
    }
    const std::set<std::int64_t> candidateEpisodes = episodeSet(candidate);
    // For a source of season 2, episode 3, season 2 without episodes matches, and so does the show
    // with neither season nor episodes. Season 2 with only episode 4 does not, nor does season 3.
    // A source without a season accepts only candidates without one.
    if (!source.seasonNumber) {
        return !candidate.seasonNumber && coversEpisodes(candidateEpisodes, episodeSet(source));
    }
    if (!candidate.seasonNumber) {
        return candidateEpisodes.empty();
    }
    return *candidate.seasonNumber == *source.seasonNumber && coversEpisodes(candidateEpisodes, episodeSet(source));
}

// Drops each failed job for which the given jobs hold a replacement. The baseline rules out jobs
// that were already listed when the failure was noticed. A candidate that has itself failed or
// been cancelled does not end the wait.
void DownloaderStatusViewModel::resolveReplacementDiscoverySources(const std::vector<TorrentDownload>& jobs)
{
    std::erase_if(replacementDiscoverySources_, [&](const auto& entry) {
        const auto& [failedID, source] = entry;
        return std::ranges::any_of(jobs, [&](const TorrentDownload& job) {
            return job.id != failedID && !source.baselineDownloadIDs.contains(job.id) && job.status != Status::failed &&
                job.status != Status::cancelled && replacementWasCreatedAfterFailure(job, source.download) &&
                replacementCandidate(job, source.download);
        });
    });
}

void DownloaderStatusViewModel::scheduleReplacementDiscovery(const TorrentDownload& download)
{
    // Discovery serves only the view without a status filter, where a failed job vanishes from the
    // list. Without a title ID a replacement could not be recognised.
    if (!isViewVisible_ || !selectedStatuses->empty() ||
        (download.status != Status::failed && download.status != Status::cancelled) ||
        !replacementCatalogID(download)) {
        return;
    }
    ReplacementDiscoverySource source{download, {}};
    for (const TorrentDownload& listed : *downloads) {
        source.baselineDownloadIDs.insert(listed.id);
    }
    // Scheduling the same job again replaces its baseline. The attempt counter is shared, so a new
    // failure gives all waiting sources the full 24 reads again.
    replacementDiscoverySources_.insert_or_assign(download.id, std::move(source));
    replacementDiscoveryAttemptsRemaining_ = replacementDiscoveryAttemptCount;
    startReplacementDiscoveryIfNeeded();
}

// Can be called repeatedly. Sources the list already answers are dropped first, so no task starts
// for them. While a read of an earlier run is outstanding nothing starts; the end of that read
// calls this again.
void DownloaderStatusViewModel::startReplacementDiscoveryIfNeeded()
{
    resolveReplacementDiscoverySources(*downloads);
    if (!isViewVisible_ || replacementDiscoverySources_.empty() || replacementDiscoveryAttemptsRemaining_ <= 0 ||
        isReplacementDiscoveryRequestInFlight_ || replacementDiscoveryTask_) {
        return;
    }
    const UUID generation = sources_.runID();
    replacementDiscoveryGeneration_ = generation;
    replacementDiscoveryTask_ =
        Architecture::spawn(discoverReplacementDownloads(weak_from_this(), generation), &Architecture::mainExecutor());
}

// The sources and remaining attempts are kept, so a later start carries on where this run stopped.
void DownloaderStatusViewModel::cancelReplacementDiscovery()
{
    if (replacementDiscoveryTask_) {
        replacementDiscoveryTask_->cancel();
    }
    replacementDiscoveryTask_.reset();
    replacementDiscoveryGeneration_.reset();
}

Task<void> DownloaderStatusViewModel::discoverReplacementDownloads(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                                   UUID generation)
{
    // Held like the polling: only while a read runs.
    AdaptivePollingSchedule schedule = AdaptivePollingSchedule::standard();
    while (!Architecture::isCurrentTaskCancelled()) {
        std::shared_ptr<Architecture::Clock> clock;
        Architecture::Duration delay{};
        {
            const std::shared_ptr<DownloaderStatusViewModel> model = lockedPollingJobList(weak);
            if (!model || model->replacementDiscoveryGeneration_ != generation || !model->isViewVisible_ ||
                model->replacementDiscoverySources_.empty() || model->replacementDiscoveryAttemptsRemaining_ <= 0) {
                break;
            }
            delay = schedule.nextInterval(model->sources_.jitterUnit());
            clock = model->clock_();
        }
        try {
            co_await clock->sleep(delay);
        } catch (...) {
            break;
        }
        const std::shared_ptr<DownloaderStatusViewModel> model = lockedPollingJobList(weak);
        if (!model || Architecture::isCurrentTaskCancelled() || !model->isViewVisible_) {
            break;
        }
        const std::uint64_t revision = model->downloadsRevision_;
        // The keys are compared after the read because a source can be resolved without the list
        // changing, and that should also count as progress.
        const std::set<UUID> sourceIDs = discoveryKeysOf(model->replacementDiscoverySources_);
        // Only a read that counts uses up an attempt. One that was superseded or finished while
        // hidden costs nothing, and the check at the top of the loop then ends the run.
        if (co_await model->refreshFirstPageForReplacementDiscovery(generation)) {
            --model->replacementDiscoveryAttemptsRemaining_;
            schedule.recordResult(model->downloadsRevision_ != revision ||
                                  discoveryKeysOf(model->replacementDiscoverySources_) != sourceIDs);
        }
    }
    if (const std::shared_ptr<DownloaderStatusViewModel> model = lockedPollingJobList(weak);
        model && model->replacementDiscoveryGeneration_ == generation) {
        model->replacementDiscoveryTask_.reset();
        model->replacementDiscoveryGeneration_.reset();
        // Finished or exhausted discovery is wiped. A run that ended for another reason, such as
        // the page being hidden, leaves its sources for a later start.
        if (model->replacementDiscoverySources_.empty() || model->replacementDiscoveryAttemptsRemaining_ <= 0) {
            model->replacementDiscoverySources_.clear();
            model->replacementDiscoveryAttemptsRemaining_ = 0;
        }
    }
}

Task<bool> DownloaderStatusViewModel::refreshFirstPageForReplacementDiscovery(UUID generation)
{
    if (replacementDiscoveryGeneration_ != generation || isReplacementDiscoveryRequestInFlight_) {
        co_return false;
    }
    isReplacementDiscoveryRequestInFlight_ = true;
    std::optional<TorrentDownloadsPage> answer;
    std::exception_ptr failure;
    try {
        // The read asks for all statuses and media types, because a replacement may lie outside
        // the selected filters. They are applied below, job by job.
        answer = co_await adminUseCase_().fetchTorrentDownloads(1, per, std::optional<Status>{},
                                                                std::optional<MediaType>{}, std::nullopt, std::nullopt,
                                                                std::nullopt, false);
    } catch (...) {
        failure = std::current_exception();
    }
    // Evaluated after the wait, since the run may have been cancelled or replaced while the answer
    // was on its way.
    const bool isCurrent = replacementDiscoveryGeneration_ == generation && !Architecture::isCurrentTaskCancelled();
    bool counts = false;
    if (answer && isCurrent && isViewVisible_) {
        for (const TorrentDownload& download : answer->items) {
            if (matchesCurrentFilters(download)) {
                replaceDownload(download);
            }
        }
        // Uses the whole answer rather than just the matching jobs, so a replacement hidden by a
        // media type filter still ends the search.
        resolveReplacementDiscoverySources(answer->items);
        stampUpdated();
        // A replacement just added may be the only moving job, so polling may have to start.
        updatePolling();
        counts = true;
    } else if (failure && isCurrent) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Failed to discover automatic replacement downloads: " + description; });
        // Failures use up attempts too, so a server that keeps failing ends the search after at
        // most 24 reads.
        counts = true;
    }
    // Must be lowered before the call below, which does nothing while the flag is raised.
    isReplacementDiscoveryRequestInFlight_ = false;
    // A newer run may have been held back by this read, so it gets its chance here. If the
    // generation is unchanged, the calling loop simply goes on.
    if (replacementDiscoveryGeneration_ != generation) {
        startReplacementDiscoveryIfNeeded();
    }
    co_return counts;
}

} // namespace Vantrel
