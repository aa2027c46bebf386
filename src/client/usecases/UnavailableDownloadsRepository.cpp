/*
 * Refuses each download request with one shared message. The overrides ignore their arguments and
 * return the task that `refuseUnavailable` gives for their result type, so no argument is checked
 * first. The factory hands the class out through its interface, and the class itself stays local
 * to this file.
 */
#include "client/usecases/UnavailableDownloadsRepository.h"

#include "client/domain/repositories/DownloadsRepository.h"
#include "client/support/UnavailableDefault.h"

namespace Vantrel {

namespace {

using Architecture::Task;

constexpr const char* repositoryUnavailable = "Downloads repository is unavailable.";

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableDownloadsRepository final : public DownloadsRepository {
public:
    using DownloadsRepository::downloadFile;

    Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset) override
    {
        return refuseUnavailable<DownloadOptionSet>(repositoryUnavailable);
    }
    Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid, DownloadSelection) override
    {
        return refuseUnavailable<DownloadPreparationJob>(repositoryUnavailable);
    }
    Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid, boost::uuids::uuid, DownloadSelection) override
    {
        return refuseUnavailable<DownloadPreparationJob>(repositoryUnavailable);
    }
    Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid, std::int64_t,
                                         std::vector<SeasonDownloadEpisodeSelection>) override
    {
        return refuseUnavailable<DownloadBatch>(repositoryUnavailable);
    }
    Task<DownloadPreparationJob> fetchJob(std::string) override
    {
        return refuseUnavailable<DownloadPreparationJob>(repositoryUnavailable);
    }
    Task<DownloadBatch> fetchBatch(std::string) override
    {
        return refuseUnavailable<DownloadBatch>(repositoryUnavailable);
    }
    // Declaring this overload would hide other `downloadFile` overloads of the base class; the
    // using-declaration at the top of the class keeps them callable.
    Task<MediaDownload> downloadFile(MediaDownload, ProgressHandler) override
    {
        return refuseUnavailable<MediaDownload>(repositoryUnavailable);
    }
    // Cancelling is refused as well, so cleanup code that calls it must expect an error.
    Task<void> cancelJob(std::string) override { return refuseUnavailable(repositoryUnavailable); }
};

} // namespace

std::shared_ptr<DownloadsRepository> unavailableDownloadsRepository()
{
    // The class adds no data members, so a new instance per call behaves the same as a shared one.
    return std::make_shared<UnavailableDownloadsRepository>();
}

} // namespace Vantrel
