/*
 * Supplies the values of the download keys when nothing is registered: in-memory stubs as
 * defaults, refusing repositories as composed fallbacks. The server side and the catalog stay
 * separate objects even though one stub class serves both, and the default use case is connected
 * to neither.
 */
#include "client/app/DownloadsDependencyKeys.h"

#include "client/data/stubs/StubDownloadsRepository.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/support/UnavailableDefault.h"
#include "client/usecases/DownloadsUseCase.h"
#include "client/usecases/UnavailableDownloadsRepository.h"

namespace Vantrel {

namespace {

using Architecture::Task;

constexpr const char* catalogUnavailable = "Downloads catalog is unavailable.";

/// Reads and writes nothing: every call fails.
class UnavailableDownloadsCatalogRepository final : public DownloadsCatalogRepository {
public:
    Task<std::vector<MediaDownload>> downloads() override
    {
        return refuseUnavailable<std::vector<MediaDownload>>(catalogUnavailable);
    }
    // Fails instead of completing with an empty optional, so an unavailable catalog can't be
    // mistaken for a missing record.
    Task<std::optional<MediaDownload>> download(std::string) override
    {
        return refuseUnavailable<std::optional<MediaDownload>>(catalogUnavailable);
    }
    Task<void> upsert(MediaDownload) override { return refuseUnavailable(catalogUnavailable); }
    // Raises the error where a plain false would look like an ordinary outcome.
    Task<bool> upsert(MediaDownload, MediaDownload) override { return refuseUnavailable<bool>(catalogUnavailable); }
    Task<void> deleteDownload(std::string) override { return refuseUnavailable(catalogUnavailable); }
};

} // namespace

DownloadsRepositoryKey::Value DownloadsRepositoryKey::defaultValue()
{
    return std::make_shared<StubDownloadsRepository>();
}

DownloadsRepositoryKey::Value DownloadsRepositoryKey::composedFallbackValue()
{
    return unavailableDownloadsRepository();
}

DownloadsCatalogRepositoryKey::Value DownloadsCatalogRepositoryKey::defaultValue()
{
    // The same class as above, seen here through its catalog interface.
    return std::make_shared<StubDownloadsRepository>();
}

DownloadsCatalogRepositoryKey::Value DownloadsCatalogRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableDownloadsCatalogRepository>();
}

DownloadsUseCaseKey::Value DownloadsUseCaseKey::defaultValue()
{
    // Built without arguments, so replacing either repository key doesn't affect it.
    return std::make_shared<DownloadsUseCase>();
}

} // namespace Vantrel
