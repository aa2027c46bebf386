#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/DownloadsRepository.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vantrel {

/// What `StubDownloadsRepository` answers: every field readable and writable. A default
/// answer is its fixture: the movie "…D001" with one 1080p video and one English 5.1 audio
/// option, the preparing job "job-default" (for both movie and episode jobs) and the batch
/// "batch-default" of that job.
struct StubDownloadsAnswers {
    static MediaDownloadAsset fixtureAsset();
    static DownloadOptionSet fixtureOptionSet();
    static DownloadPreparationJob fixtureJob();

    using ErrorQueues = std::map<std::string, std::vector<std::exception_ptr>>;

    DownloadOptionSet optionSet = fixtureOptionSet();
    std::unordered_map<MediaDownloadAsset, DownloadOptionSet> optionSetsByAsset;
    std::unordered_map<MediaDownloadAsset, std::exception_ptr> optionErrorsByAsset;
    DownloadPreparationJob movieJob = fixtureJob();
    DownloadPreparationJob episodeJob = fixtureJob();
    DownloadBatch seasonBatch{"batch-default", {fixtureJob()}};
    /// Answers and errors of `fetchJob` and `fetchBatch` by id, consumed front first.
    std::map<std::string, std::vector<DownloadPreparationJob>> jobRefreshResponses;
    ErrorQueues jobRefreshErrors;
    std::map<std::string, std::vector<DownloadBatch>> batchRefreshResponses;
    ErrorQueues batchRefreshErrors;
    std::map<std::string, MediaDownload> fileDownloadResults;
    std::map<std::string, std::exception_ptr> fileDownloadErrors;
    std::map<std::string, std::exception_ptr> cancelJobErrors;
    std::exception_ptr createSeasonJobError;
};

/// Both downloads contracts in memory, for code that runs without a server: answers from
/// `StubDownloadsAnswers`, and a catalog of records that lives only as long as the instance. It
/// records every job, transfer and catalog write in call order before a call can fail, and never
/// touches the network or the file system. Each of the keys `DownloadsRepositoryKey` and
/// `DownloadsCatalogRepositoryKey` defaults to an instance of its own (the two share nothing).
///
/// Every operation hops to the main executor and reads and writes there; `downloadFile` then
/// awaits the caller's progress function, during which other calls may run. Errors set in the
/// answers are thrown unchanged; the queued ones are consumed one per call, the others apply to
/// every call until they are changed. The answers may be changed, and the records read, on the
/// main executor.
class StubDownloadsRepository final : public DownloadsRepository,
                                      public DownloadsCatalogRepository,
                                      public CannedRepository,
                                      public StubDownloadsAnswers {
public:
    /// `downloads` are the catalog's first records (distinct ids).
    explicit StubDownloadsRepository(StubDownloadsAnswers answers = {}, std::vector<MediaDownload> downloads = {});

    // The downloads repository.
    Architecture::Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset asset) override;
    Architecture::Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid movieID, DownloadSelection selection) override;
    Architecture::Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                                DownloadSelection selection) override;
    Architecture::Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                       std::vector<SeasonDownloadEpisodeSelection> selections) override;
    Architecture::Task<DownloadPreparationJob> fetchJob(std::string jobID) override;
    Architecture::Task<DownloadBatch> fetchBatch(std::string batchID) override;
    using DownloadsRepository::downloadFile;
    Architecture::Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler) override;
    Architecture::Task<void> cancelJob(std::string jobID) override;
    Architecture::Task<void> removeTransferData(MediaDownload download) override;

    // The catalog.
    Architecture::Task<std::vector<MediaDownload>> downloads() override;
    Architecture::Task<std::optional<MediaDownload>> download(std::string id) override;
    Architecture::Task<void> upsert(MediaDownload download) override;
    Architecture::Task<bool> upsert(MediaDownload download, MediaDownload expected) override;
    Architecture::Task<void> deleteDownload(std::string id) override;

    /// What `fetchJob` falls back on: "job-default" at first, then every created job by its id.
    std::map<std::string, DownloadPreparationJob> jobByID;

    // What it was asked, in call order.
    struct Recorded {
        std::vector<MediaDownloadAsset> fetchedOptionAssets;
        std::vector<std::pair<boost::uuids::uuid, DownloadSelection>> createdMovieSelections;
        std::vector<std::tuple<boost::uuids::uuid, boost::uuids::uuid, DownloadSelection>> createdEpisodeSelections;
        std::vector<std::tuple<boost::uuids::uuid, std::int64_t, std::vector<SeasonDownloadEpisodeSelection>>>
            createdSeasonSelections;
        std::vector<std::string> fetchedJobIDs;
        std::vector<std::string> fetchedBatchIDs;
        std::vector<std::string> downloadedFileIDs;
        std::vector<std::string> cancelledJobIDs;
        std::vector<std::string> removedTransferDataIDs;
        std::vector<MediaDownload> upsertedDownloads;
    };
    const Recorded& recorded() const noexcept { return recorded_; }

private:
    Recorded recorded_;
    std::map<std::string, MediaDownload> storedDownloads_;
};

} // namespace Vantrel
