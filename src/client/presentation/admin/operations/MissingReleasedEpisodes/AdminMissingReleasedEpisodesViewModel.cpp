/*
 * Loads the report of missing episodes, then looks up which unfinished server jobs may be
 * recovering them. fetch stores the report first, fetchRecoveryDownloads runs one paged query per
 * status and merges the results, and applyRecoveryDownloads replaces the job list together with
 * its index by show. The per-episode functions only read that stored state: recoveryState sorts a
 * show's jobs into matching and possible ones and consults the lookup state when there are
 * neither, and presentation turns the result into text, symbol and tone. A generation counter
 * keeps an overtaken fetch from applying its results.
 */
#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Error.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/presentation/admin/operations/OperationsText.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <utility>

namespace Vantrel {

using Architecture::Task;
using Model = AdminMissingReleasedEpisodesViewModel;

namespace {

/// A status query that still had pages left after its last allowed page.
class RecoveryLookupError final : public Architecture::Error {
public:
    std::string domain() const override { return "Vantrel.RecoveryLookupError"; }
    std::int64_t code() const override { return 0; }
    std::string description() const override { return "RecoveryLookupError.paginationLimitReached"; }
};

/// The jobs of one status query, or its failure.
struct RecoveryBucketOutcome {
    // Stays empty when the query fails: pages already read are dropped, so a bucket counts as a
    // whole or not at all.
    std::vector<TorrentDownload> jobs;
    std::exception_ptr failure;
};

// The position here is also the slot in `outcomes` and sets the merge order. The count of 3 is
// repeated in the size of that array and in the test for a complete lookup, so all must change
// together.
constexpr std::array<TorrentDownload::Status, 3> recoveryStatuses{
    TorrentDownload::Status::queued, TorrentDownload::Status::downloading, TorrentDownload::Status::processing};

/// Reads every page of one status's unfinished show jobs, one page after another; runs on the
/// pool with its own copy of the use case and writes only its own slot.
Task<void> fetchRecoveryBucket(TorrentDownload::Status status, AdminUseCase useCase, std::int64_t perPage,
                               std::int64_t maximumPages, RecoveryBucketOutcome& slot)
{
    if (maximumPages < 1) {
        co_return;
    }
    std::vector<TorrentDownload> collected;
    for (std::int64_t page = 1;; ++page) {
        std::optional<TorrentDownloadsPage> response;
        try {
            response = co_await useCase.fetchTorrentDownloads(page, perPage, status, TorrentDownload::MediaType::show,
                                                              std::nullopt, std::nullopt, std::nullopt, false);
        } catch (...) {
            slot.failure = std::current_exception();
            co_return;
        }
        // Appended before the test below, which needs the number of jobs loaded including this
        // page.
        collected.insert(collected.end(), response->items.begin(), response->items.end());
        if (!Model::hasMoreRecoveryPages(*response, page, static_cast<std::int64_t>(collected.size()))) {
            slot.jobs = std::move(collected);
            co_return;
        }
        // Reached only if more pages remain, so a query that ends exactly on the last allowed page
        // still succeeds. With 100 pages of 100 jobs the limit is 10,000 jobs per status.
        if (page >= maximumPages) {
            slot.failure = std::make_exception_ptr(RecoveryLookupError());
            co_return;
        }
    }
}

// The latest of the job's four optional dates. With none set it is the minimum date, so an undated
// job loses to a dated one.
TorrentDownload::Date newestRecoveryDate(const TorrentDownload& job)
{
    TorrentDownload::Date newest = TorrentDownload::Date::min();
    for (const auto& date : {job.progressUpdatedAt, job.transferLastSeenAt, job.updatedAt, job.createdAt}) {
        if (date && *date > newest) {
            newest = *date;
        }
    }
    return newest;
}

/// A torrent address that names a file on the server: an absolute path or a file URL, never
/// the live-TV provider's own scheme.
bool isManualImport(const TorrentDownload& job)
{
    if (!job.torrentURL) {
        return false;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*job.torrentURL);
    if (trimmed.empty()) {
        return false;
    }
    // Compared in lower case, so the spelling of the scheme does not matter.
    const std::string lowered = TextPatterns::lowercased(trimmed);
    if (lowered == "xtream-vod" || lowered.starts_with("xtream-vod://")) {
        return false;
    }
    // A bare path such as "/srv/a.mkv" has no scheme and would not parse as a URI, so it is
    // accepted before the parser runs. Text that fails to parse below is not a manual import.
    if (trimmed.front() == '/') {
        return true;
    }
    const auto parsed = boost::urls::parse_uri(trimmed);
    return parsed && parsed->scheme_id() == boost::urls::scheme::file;
}

// Progress is the declaration order of the enum: processing is 2, preparing 3. Reordering the
// enumerators changes which stage is shown for several jobs.
int recoveryStagePriority(Model::RecoveryStage stage) { return static_cast<int>(stage); }

std::string recoverySourceTitle(Model::RecoverySource source)
{
    switch (source) {
    case Model::RecoverySource::rorArav:
        return LocalizedText::resolved("LAT-TEAM");
    case Model::RecoverySource::vod:
        return LocalizedText::resolved("Live TV VOD");
    case Model::RecoverySource::localImport:
        return LocalizedText::resolved("Local import");
    case Model::RecoverySource::torrent:
        return LocalizedText::resolved("Torrent");
    case Model::RecoverySource::unknown:
        return LocalizedText::resolved("Unknown source");
    case Model::RecoverySource::multiple:
        return LocalizedText::resolved("Multiple recoveries");
    }
    // The switch has no default label, which lets a compiler warn about an enumerator without a
    // title; this return covers values outside the enum.
    return {};
}

std::string recoveryStageTitle(Model::RecoveryStage stage)
{
    switch (stage) {
    case Model::RecoveryStage::queued:
        return LocalizedText::resolved("Queued");
    case Model::RecoveryStage::downloading:
        return LocalizedText::resolved("Downloading");
    case Model::RecoveryStage::processing:
        return LocalizedText::resolved("Processing");
    case Model::RecoveryStage::preparing:
        return LocalizedText::resolved("Preparing");
    case Model::RecoveryStage::packaging:
        return LocalizedText::resolved("Packaging");
    case Model::RecoveryStage::finalizing:
        return LocalizedText::resolved("Finalizing");
    }
    return {};
}

// The common source of the jobs, or `multiple` as soon as one differs: two VOD jobs give `vod`, a
// VOD job and a torrent give `multiple`. The list must not be empty, since the first job is read
// unchecked.
template <class Jobs>
Model::RecoverySource sharedRecoverySource(const Jobs& jobs)
{
    const Model::RecoverySource first = Model::recoverySource(*jobs.front());
    for (const auto* job : jobs) {
        if (Model::recoverySource(*job) != first) {
            return Model::RecoverySource::multiple;
        }
    }
    return first;
}

// The furthest stage among the jobs: downloading (1) and packaging (4) give packaging. Here too
// the list must not be empty.
template <class Jobs>
Model::RecoveryStage mostAdvancedRecoveryStage(const Jobs& jobs)
{
    Model::RecoveryStage stage = Model::recoveryStage(*jobs.front());
    for (const auto* job : jobs) {
        const Model::RecoveryStage next = Model::recoveryStage(*job);
        if (recoveryStagePriority(next) > recoveryStagePriority(stage)) {
            stage = next;
        }
    }
    return stage;
}

// A job without a season covers nothing here, and one without episode numbers covers its whole
// season. A job for season 2 with episodes 3 and 4 covers episode 4 of that season but not episode
// 5.
bool coversEpisode(const TorrentDownload& job, const AdminMissingReleasedEpisode& episode)
{
    if (!job.seasonNumber || *job.seasonNumber != episode.seasonNumber) {
        return false;
    }
    if (!job.episodeNumbers || job.episodeNumbers->empty()) {
        return true;
    }
    return std::find(job.episodeNumbers->begin(), job.episodeNumbers->end(), episode.episodeNumber) !=
           job.episodeNumbers->end();
}

// Callers outside the class get copies because the pointers lead into recoveryDownloads_, which
// the next lookup replaces.
std::vector<TorrentDownload> copiedJobs(const std::vector<const TorrentDownload*>& jobs)
{
    std::vector<TorrentDownload> copies;
    copies.reserve(jobs.size());
    for (const TorrentDownload* job : jobs) {
        copies.push_back(*job);
    }
    return copies;
}

} // namespace

Model::AdminMissingReleasedEpisodesViewModel() = default;

Task<Model::SideEffect> Model::handleAction(AdminMissingReleasedEpisodesAction action)
{
    co_await fetch(std::holds_alternative<AdminMissingReleasedEpisodesAction::Load>(action.value));
    co_return SideEffect::none();
}

Task<void> Model::fetch(bool showLoader)
{
    // One flag serves both as the visible state and as the gate for its kind. A load and a refresh
    // can therefore overlap, which is what the generation below sorts out.
    Architecture::Observable<bool>& guard = showLoader ? isLoading : isRefreshing;
    if (*guard) {
        co_return;
    }
    guard.set(true);
    // If a load takes generation 1 and a refresh takes 2 while it waits, the load finds 2 on
    // resuming and changes nothing but its own flag.
    const std::uint64_t generation = ++fetchGeneration_;
    // The jobs of the previous lookup stay in place during the new one, so episodes they match
    // keep their status line instead of falling back to "checking".
    recoveryLookupState.set(RecoveryLookupState::loading);
    std::optional<AdminMissingReleasedEpisodesReport> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await adminUseCase_().fetchMissingReleasedEpisodes();
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation == fetchGeneration_) {
        if (failure) {
            const std::string description = Architecture::AppError(failure).description();
            logger_()->error([&] { return "Missing released episodes fetch failed: " + description; });
            errorMessage.set(description);
            // Old jobs are cleared on a failed report, so with the `failed` state every episode
            // reads as status unavailable.
            applyRecoveryDownloads({});
            recoveryLookupState.set(RecoveryLookupState::failed);
        } else {
            // Published before the lookup starts, so the report can be shown while recovery
            // statuses are still being read.
            report.set(std::move(fetched));
            errorMessage.set(std::nullopt);
            RecoveryLookupResult result = co_await fetchRecoveryDownloads();
            // Checked again because the lookup suspended too and a newer fetch may have started in
            // the meantime.
            if (generation == fetchGeneration_) {
                // The jobs go in before the state changes: only the state is observed, and its
                // observers must find the new list.
                applyRecoveryDownloads(std::move(result.mergedDownloads));
                recoveryLookupState.set(result.successfulBucketCount == 3   ? RecoveryLookupState::complete
                                        : result.successfulBucketCount > 0 ? RecoveryLookupState::partial
                                                                           : RecoveryLookupState::failed);
            }
        }
    }
    // Runs for an overtaken fetch as well; otherwise its flag would stay set and block later
    // requests of that kind.
    guard.set(false);
}

Task<Model::RecoveryLookupResult> Model::fetchRecoveryDownloads() const
{
    // The slots live in this coroutine's frame and the tasks hold references to them, so the group
    // must finish before they are read or destroyed. Each task writes a different slot, so no lock
    // is needed.
    std::array<RecoveryBucketOutcome, 3> outcomes;
    const AdminUseCase useCase = adminUseCase_();
    co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Task<void> {
        for (std::size_t index = 0; index < recoveryStatuses.size(); ++index) {
            group.addTask(
                fetchRecoveryBucket(recoveryStatuses[index], useCase, recoveryPerPage, maximumRecoveryPages,
                                    outcomes[index]));
        }
        co_return;
    });
    // Back on the caller's executor, every query finished: merged in status order.
    RecoveryLookupResult result;
    // Maps a job id to its index in mergedDownloads. An index stays valid when push_back
    // reallocates the vector, where a pointer would not.
    std::unordered_map<boost::uuids::uuid, std::size_t, boost::hash<boost::uuids::uuid>> positions;
    for (RecoveryBucketOutcome& outcome : outcomes) {
        if (outcome.failure) {
            const std::string description = Architecture::AppError(outcome.failure).description();
            logger_()->error([&] { return "Missing episode recovery status fetch failed: " + description; });
            // A failed query is logged and skipped, and is not counted, which later tells
            // `partial` and `failed` from `complete`.
            continue;
        }
        ++result.successfulBucketCount;
        for (TorrentDownload& job : outcome.jobs) {
            // The current size is the index the job gets if its id is new. An id can come up twice
            // when a job moves from queued to downloading between the two queries.
            const auto [found, inserted] = positions.try_emplace(job.id, result.mergedDownloads.size());
            if (inserted) {
                // newer returns one of its two arguments by reference, so comparing addresses
                // tells whether the later copy won. On equal dates the one already kept stays.
                result.mergedDownloads.push_back(std::move(job));
            } else if (TorrentDownload& kept = result.mergedDownloads[found->second]; &newer(job, kept) == &job) {
                kept = std::move(job);
            }
        }
    }
    co_return result;
}

// Replaces the list and rebuilds its index in one go; the index holds positions, so changing one
// without the other would point at wrong jobs.
void Model::applyRecoveryDownloads(std::vector<TorrentDownload> downloads)
{
    recoveryDownloads_ = std::move(downloads);
    activeDownloadsByShow_.clear();
    for (std::size_t index = 0; index < recoveryDownloads_.size(); ++index) {
        const TorrentDownload& job = recoveryDownloads_[index];
        // Filters again whatever the queries returned, so finished jobs and those of other media
        // never count as recoveries.
        if (isTerminal(job.status) || job.mediaType != TorrentDownload::MediaType::show) {
            continue;
        }
        // The show's own id is preferred, with the job's general TMDB id as fallback. A job with
        // neither stays in the list but is found for no show.
        const std::optional<std::int64_t> showID = job.showTMDBID ? job.showTMDBID : job.tmdbID;
        if (showID) {
            activeDownloadsByShow_[*showID].push_back(index);
        }
    }
}

// Uses the best figure the server gives. With a page count of 3, page 2 has a successor and page 3
// has none. With only a total of 250, 200 loaded jobs mean more, unless the page came back empty,
// which stops the loop.
bool Model::hasMoreRecoveryPages(const TorrentDownloadsPage& response, std::int64_t currentPage,
                                 std::int64_t loadedCount)
{
    if (response.metadata.pageCount) {
        return currentPage < *response.metadata.pageCount;
    }
    if (response.metadata.total > 0) {
        return loadedCount < response.metadata.total && !response.items.empty();
    }
    // With neither figure, a full page suggests another: 100 items at 100 per page continue, 40
    // stop. The floor of 1 makes an empty page end the query even if the page size is 0.
    return static_cast<std::int64_t>(response.items.size()) >= std::max<std::int64_t>(response.metadata.per, 1);
}

const TorrentDownload& Model::newer(const TorrentDownload& candidate, const TorrentDownload& kept)
{
    return newestRecoveryDate(candidate) > newestRecoveryDate(kept) ? candidate : kept;
}

// The pointers are valid only until the next applyRecoveryDownloads, so they must not be kept or
// carried across a suspension. A show without a TMDB id gets an empty list.
std::vector<const TorrentDownload*> Model::activeDownloads(const Show& show) const
{
    std::vector<const TorrentDownload*> jobs;
    if (!show.tmdbID) {
        return jobs;
    }
    if (const auto found = activeDownloadsByShow_.find(*show.tmdbID); found != activeDownloadsByShow_.end()) {
        jobs.reserve(found->second.size());
        for (std::size_t index : found->second) {
            jobs.push_back(&recoveryDownloads_[index]);
        }
    }
    return jobs;
}

std::vector<TorrentDownload> Model::matchingRecoveryDownloads(const Show& show, const Episode& episode) const
{
    std::vector<const TorrentDownload*> jobs = activeDownloads(show);
    std::erase_if(jobs, [&](const TorrentDownload* job) { return !coversEpisode(*job, episode); });
    return copiedJobs(jobs);
}

// Never overlaps with the matching jobs, since those need a season.
std::vector<TorrentDownload> Model::possibleRecoveryDownloads(const Show& show) const
{
    std::vector<const TorrentDownload*> jobs = activeDownloads(show);
    std::erase_if(jobs, [](const TorrentDownload* job) { return job->seasonNumber.has_value(); });
    return copiedJobs(jobs);
}

// The transport decides first, so a VOD job counts as `vod` even with a feed item id. The address
// is examined only when neither the transport nor a feed item settles it.
Model::RecoverySource Model::recoverySource(const TorrentDownload& job)
{
    using Transport = TorrentDownload::TransportKind;
    if (job.transportKind == Transport::xtreamVOD) {
        return RecoverySource::vod;
    }
    if (job.transportKind == Transport::unknown) {
        return RecoverySource::unknown;
    }
    if (job.rorAravFeedItemID) {
        return RecoverySource::rorArav;
    }
    return isManualImport(job) ? RecoverySource::localImport : RecoverySource::torrent;
}

// The HLS status outranks the job status: a job that is processing and packaging reports
// packaging. A status other than queued or downloading reads as processing.
Model::RecoveryStage Model::recoveryStage(const TorrentDownload& job)
{
    using HLS = TorrentDownload::HLSStatus;
    if (job.hlsStatus == HLS::preparing) {
        return RecoveryStage::preparing;
    }
    if (job.hlsStatus == HLS::packaging) {
        return RecoveryStage::packaging;
    }
    if (job.hlsStatus == HLS::finalizing) {
        return RecoveryStage::finalizing;
    }
    if (job.status == TorrentDownload::Status::queued) {
        return RecoveryStage::queued;
    }
    return job.status == TorrentDownload::Status::downloading ? RecoveryStage::downloading : RecoveryStage::processing;
}

Model::RecoveryState Model::recoveryState(const Show& show, const Episode& episode) const
{
    using Kind = RecoveryState::Kind;
    if (!show.tmdbID) {
        return RecoveryState{Kind::statusUnavailable};
    }
    std::vector<const TorrentDownload*> jobs = activeDownloads(show);
    std::vector<const TorrentDownload*> matching;
    std::vector<const TorrentDownload*> possible;
    for (const TorrentDownload* job : jobs) {
        if (coversEpisode(*job, episode)) {
            // Jobs scoped to another season or to other episodes land in neither list.
            matching.push_back(job);
        } else if (!job->seasonNumber) {
            possible.push_back(job);
        }
    }
    // One certain match outweighs any number of unscoped jobs, which are then left out of the
    // count. Two torrents, one downloading and one packaging, give source torrent, stage
    // packaging, count 2.
    if (!matching.empty()) {
        return RecoveryState{Kind::matched, sharedRecoverySource(matching), mostAdvancedRecoveryStage(matching),
                             static_cast<std::int64_t>(matching.size())};
    }
    if (!possible.empty()) {
        return RecoveryState{Kind::scopeUnavailable, sharedRecoverySource(possible), RecoveryStage::queued,
                             static_cast<std::int64_t>(possible.size())};
    }
    // Reached only without a fitting job. Just a complete lookup can claim there is none; after a
    // partial one the job may belong to the query that failed, so the status is unavailable.
    switch (*recoveryLookupState) {
    case RecoveryLookupState::idle:
    case RecoveryLookupState::loading:
        return RecoveryState{Kind::checking};
    case RecoveryLookupState::complete:
        return RecoveryState{Kind::noActiveDownload};
    case RecoveryLookupState::partial:
    case RecoveryLookupState::failed:
        break;
    }
    return RecoveryState{Kind::statusUnavailable};
}

Model::RecoveryPresentation Model::recoveryPresentation(const Show& show, const Episode& episode) const
{
    return presentation(recoveryState(show, episode));
}

Model::RecoveryPresentation Model::presentation(const RecoveryState& state)
{
    using Kind = RecoveryState::Kind;
    using Tone = RecoveryPresentation::Tone;
    switch (state.kind) {
    case Kind::matched: {
        // A single job is named by source and stage; several are given only as a number, as in "2
        // active recoveries".
        std::string text = state.count == 1 ? LocalizedText::formatted("%@ · %@", {recoverySourceTitle(state.source),
                                                                                   recoveryStageTitle(state.stage)})
                                            : OperationsText::filledInteger("%d active recoveries", state.count);
        return {std::move(text), "arrow.down.circle.fill", Tone::active};
    }
    case Kind::scopeUnavailable: {
        const std::string subject = state.count == 1
                                        ? recoverySourceTitle(state.source)
                                        : OperationsText::filledInteger("%d active recoveries", state.count);
        return {LocalizedText::formatted("%@ · Scope unavailable", {subject}), "questionmark.circle", Tone::caution};
    }
    case Kind::checking:
        return {LocalizedText::resolved("Checking recovery status…"), "hourglass", Tone::neutral};
    case Kind::noActiveDownload:
        return {LocalizedText::resolved("No active download found"), "minus.circle", Tone::neutral};
    case Kind::statusUnavailable:
        break;
    }
    // Also the answer for a value outside the enum, since the switch has no default label.
    return {LocalizedText::resolved("Recovery status unavailable"), "exclamationmark.triangle", Tone::caution};
}

} // namespace Vantrel

// The one instantiation behind the header's extern template declaration, on which other sources
// depend when linking.
template class Architecture::ViewModel<Vantrel::AdminMissingReleasedEpisodesViewModel, Vantrel::AdminMissingReleasedEpisodesAction>;
