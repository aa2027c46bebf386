/*
 * Plays the server and the local store of a download flow in memory. Each operation first hops to
 * the main executor, where the shared state is then used: the canned answers, `jobByID`,
 * `storedDownloads_` and the call log `recorded_`. Creating jobs registers them in `jobByID`,
 * where `fetchJob` later finds them, while queued answers let successive refreshes of one id
 * differ. Transfers and stored records are separate: `downloadFile` returns a finished record but
 * does not store it, so a caller must `upsert` it before `downloads` or `download` shows it.
 */
#include "client/data/stubs/StubDownloadsRepository.h"

#include "architecture/runtime/Executor.h"

#include <boost/uuid/string_generator.hpp>

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {

/// Takes the first entry of `queues[id]` when there is one (the emptied list stays).
template <class T>
std::optional<T> takeQueuedDownloadAnswer(std::map<std::string, std::vector<T>>& queues, const std::string& id)
{
    // `find` rather than `operator[]`, so asking for an unknown id adds no empty queue.
    const auto queue = queues.find(id);
    if (queue == queues.end() || queue->second.empty()) {
        return std::nullopt;
    }
    // The answer is moved out before its slot is erased. A queue of A, B gives A, then B, then
    // nothing.
    T first = std::move(queue->second.front());
    queue->second.erase(queue->second.begin());
    return first;
}

} // namespace

// The id is constant, so each call gives the same title and the option set and job fixtures agree
// on it.
MediaDownloadAsset StubDownloadsAnswers::fixtureAsset()
{
    return MediaDownloadAsset::movie(boost::uuids::string_generator()("00000000-0000-0000-0000-00000000D001"));
}

DownloadOptionSet StubDownloadsAnswers::fixtureOptionSet()
{
    DownloadOptionSet set;
    set.asset = fixtureAsset();
    set.videoOptions = {DownloadVideoOption{"v-1080p", "1080p", 1080, std::nullopt, {}, 1000000}};
    set.audioOptions = {DownloadAudioOption{"a-en", "en", "English 5.1", std::nullopt, "5.1", false}};
    // The default selection refers to the options above by id, so these ids have to change
    // together.
    set.defaults = DownloadSelection{"v-1080p", {"a-en"}, {}};
    return set;
}

DownloadPreparationJob StubDownloadsAnswers::fixtureJob()
{
    return DownloadPreparationJob("job-default", DownloadJobStatus::preparing, DownloadJobStage::remuxing, 0.1,
                                  "Preparing download...", fixtureAsset(),
                                  "Example Movie - 2026 - 1080p - English 5.1 - 550.mp4", 1000000, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// `jobByID` starts with the fixture job under its own id, so the key here must match the one in
// `fixtureJob`. Among `downloads` with the same id, the last one wins.
StubDownloadsRepository::StubDownloadsRepository(StubDownloadsAnswers answers, std::vector<MediaDownload> downloads)
    : StubDownloadsAnswers(std::move(answers)), jobByID{{"job-default", fixtureJob()}}
{
    for (MediaDownload& record : downloads) {
        // Copied first, because the record that holds the id is moved from in the next call.
        std::string id = record.id;
        storedDownloads_.insert_or_assign(std::move(id), std::move(record));
    }
}

Task<DownloadOptionSet> StubDownloadsRepository::fetchOptions(MediaDownloadAsset asset)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Recorded before the error check, so failed calls are logged too.
    recorded_.fetchedOptionAssets.push_back(asset);
    // An error takes precedence over an option set for the same asset. It is not used up: the
    // asset fails on each call until the entry is removed. The stored pointer must not be null, as
    // `std::rethrow_exception` requires.
    if (const auto error = optionErrorsByAsset.find(asset); error != optionErrorsByAsset.end()) {
        std::rethrow_exception(error->second);
    }
    const auto own = optionSetsByAsset.find(asset);
    DownloadOptionSet answer = own != optionSetsByAsset.end() ? own->second : optionSet;
    // The shared `optionSet` may name another asset, so the answer is relabelled with the
    // requested one. The move comes last because both lookups need `asset`.
    answer.asset = std::move(asset);
    co_return answer;
}

Task<DownloadPreparationJob> StubDownloadsRepository::createMovieJob(boost::uuids::uuid movieID,
                                                                     DownloadSelection selection)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.createdMovieSelections.emplace_back(movieID, std::move(selection));
    // Lets a later `fetchJob` with this id find the job. Creating again overwrites the same entry,
    // since the answer's id does not depend on the arguments.
    jobByID.insert_or_assign(movieJob.jobID, movieJob);
    co_return movieJob;
}

Task<DownloadPreparationJob> StubDownloadsRepository::createEpisodeJob(boost::uuids::uuid showID,
                                                                       boost::uuids::uuid episodeID,
                                                                       DownloadSelection selection)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.createdEpisodeSelections.emplace_back(showID, episodeID, std::move(selection));
    jobByID.insert_or_assign(episodeJob.jobID, episodeJob);
    co_return episodeJob;
}

Task<DownloadBatch> StubDownloadsRepository::createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                              std::vector<SeasonDownloadEpisodeSelection> selections)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.createdSeasonSelections.emplace_back(showID, seasonNumber, std::move(selections));
    // A set error leaves the call recorded but registers none of the batch's jobs.
    if (createSeasonJobError) {
        std::rethrow_exception(createSeasonJobError);
    }
    for (const DownloadPreparationJob& job : seasonBatch.jobs) {
        jobByID.insert_or_assign(job.jobID, job);
    }
    co_return seasonBatch;
}

// Tries queued errors, then queued responses, then the known job, then `movieJob`. With one queued
// error E, one queued response R and a known job K, successive calls throw E, return R, then
// return K from then on. R is not written to `jobByID`, so the answer goes back to K.
Task<DownloadPreparationJob> StubDownloadsRepository::fetchJob(std::string jobID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.fetchedJobIDs.push_back(jobID);
    if (const auto error = takeQueuedDownloadAnswer(jobRefreshErrors, jobID)) {
        std::rethrow_exception(*error);
    }
    if (auto queued = takeQueuedDownloadAnswer(jobRefreshResponses, jobID)) {
        co_return std::move(*queued);
    }
    const auto known = jobByID.find(jobID);
    co_return known != jobByID.end() ? known->second : movieJob;
}

Task<DownloadBatch> StubDownloadsRepository::fetchBatch(std::string batchID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.fetchedBatchIDs.push_back(batchID);
    if (const auto error = takeQueuedDownloadAnswer(batchRefreshErrors, batchID)) {
        std::rethrow_exception(*error);
    }
    if (auto queued = takeQueuedDownloadAnswer(batchRefreshResponses, batchID)) {
        co_return std::move(*queued);
    }
    // Reached when both queues are empty for this id; the batch is returned whatever id was asked
    // for.
    co_return seasonBatch;
}

// Three outcomes follow the error check: a canned record that is not `downloaded` returns at once
// without a progress report; a canned `downloaded` record returns unchanged after one report of
// 1.0; without a canned record, the input is marked finished and reported the same way.
Task<MediaDownload> StubDownloadsRepository::downloadFile(MediaDownload download, ProgressHandler progressHandler)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.downloadedFileIDs.push_back(download.id);
    if (const auto error = fileDownloadErrors.find(download.id); error != fileDownloadErrors.end()) {
        std::rethrow_exception(error->second);
    }
    MediaDownload result = download;
    if (const auto canned = fileDownloadResults.find(download.id); canned != fileDownloadResults.end()) {
        result = canned->second;
        if (result.state != MediaDownloadState::downloaded) {
            co_return result;
        }
    } else {
        result.state = MediaDownloadState::downloaded;
        result.stage = DownloadJobStage::ready;
        result.progress = 1.0;
        // Only a path is made up, no file is written. Id "d1" without a filename gives
        // "/tmp/d1/download.mp4".
        result.localFilePath = "/tmp/" + download.id + "/" + download.filename.value_or("download.mp4");
        result.lastErrorMessage = std::nullopt;
    }
    // The handler may be empty, and calling an empty one would fail.
    if (progressHandler) {
        co_await progressHandler(1.0);
    }
    co_return result;
}

// `jobByID` is left alone, so `fetchJob` still returns a cancelled job with its former status.
Task<void> StubDownloadsRepository::cancelJob(std::string jobID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.cancelledJobIDs.push_back(jobID);
    if (const auto error = cancelJobErrors.find(jobID); error != cancelJobErrors.end()) {
        std::rethrow_exception(error->second);
    }
}

// Only logs the request; the stored record remains until `deleteDownload`.
Task<void> StubDownloadsRepository::removeTransferData(MediaDownload download)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    recorded_.removedTransferDataIDs.push_back(download.id);
}

Task<std::vector<MediaDownload>> StubDownloadsRepository::downloads()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    std::vector<MediaDownload> records;
    records.reserve(storedDownloads_.size());
    for (const auto& [id, record] : storedDownloads_) {
        records.push_back(record);
    }
    // Latest `updatedAt` first; the stable sort keeps records with equal times in the order the
    // store yields them.
    std::ranges::stable_sort(records, [](const MediaDownload& a, const MediaDownload& b) { return a.updatedAt > b.updatedAt; });
    co_return records;
}

Task<std::optional<MediaDownload>> StubDownloadsRepository::download(std::string id)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto stored = storedDownloads_.find(id);
    co_return stored != storedDownloads_.end() ? std::optional<MediaDownload>(stored->second) : std::nullopt;
}

Task<void> StubDownloadsRepository::upsert(MediaDownload record)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Logs a copy, since the record itself is moved into the store below.
    recorded_.upsertedDownloads.push_back(record);
    std::string id = record.id;
    storedDownloads_.insert_or_assign(std::move(id), std::move(record));
}

// Replaces a record only if the stored one still equals `expected` in full. A missing record also
// gives false, so this overload cannot create the first entry, and refused calls are not logged.
// No `co_await` stands between the comparison and the write, so the coroutine cannot suspend
// there.
Task<bool> StubDownloadsRepository::upsert(MediaDownload record, MediaDownload expected)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto stored = storedDownloads_.find(expected.id);
    if (stored == storedDownloads_.end() || !(stored->second == expected)) {
        co_return false;
    }
    recorded_.upsertedDownloads.push_back(record);
    std::string id = record.id;
    storedDownloads_.insert_or_assign(std::move(id), std::move(record));
    co_return true;
}

Task<void> StubDownloadsRepository::deleteDownload(std::string id)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Erasing an unknown id does nothing, and the call is not logged.
    storedDownloads_.erase(id);
}

} // namespace Vantrel
