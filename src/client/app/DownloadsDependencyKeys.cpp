#include "client/app/DownloadsDependencyKeys.h"

#include "client/domain/repositories/DownloadsRepository.h"
#include "client/support/UnavailableDefault.h"
#include "client/usecases/DownloadsUseCase.h"

namespace Vantrel {

namespace {

using Architecture::Task;

constexpr const char* repositoryUnavailable = "Downloads repository is unavailable.";
constexpr const char* catalogUnavailable = "Downloads catalog is unavailable.";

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
    Task<MediaDownload> downloadFile(MediaDownload, ProgressHandler) override
    {
        return refuseUnavailable<MediaDownload>(repositoryUnavailable);
    }
    Task<void> cancelJob(std::string) override { return refuseUnavailable(repositoryUnavailable); }
};

/// Reads and writes nothing: every call fails.
class UnavailableDownloadsCatalogRepository final : public DownloadsCatalogRepository {
public:
    Task<std::vector<MediaDownload>> downloads() override
    {
        return refuseUnavailable<std::vector<MediaDownload>>(catalogUnavailable);
    }
    Task<std::optional<MediaDownload>> download(std::string) override
    {
        return refuseUnavailable<std::optional<MediaDownload>>(catalogUnavailable);
    }
    Task<void> upsert(MediaDownload) override { return refuseUnavailable(catalogUnavailable); }
    Task<bool> upsert(MediaDownload, MediaDownload) override { return refuseUnavailable<bool>(catalogUnavailable); }
    Task<void> deleteDownload(std::string) override { return refuseUnavailable(catalogUnavailable); }
};

} // namespace

DownloadsRepositoryKey::Value DownloadsRepositoryKey::defaultValue()
{
    return std::make_shared<UnavailableDownloadsRepository>();
}

DownloadsCatalogRepositoryKey::Value DownloadsCatalogRepositoryKey::defaultValue()
{
    return std::make_shared<UnavailableDownloadsCatalogRepository>();
}

DownloadsUseCaseKey::Value DownloadsUseCaseKey::defaultValue()
{
    return std::make_shared<DownloadsUseCase>();
}

} // namespace Vantrel
