// A 2 GiB ready file end to end: the downloads use case claims the record, the composition's
// remote repository hands it to the file downloader over the offline session, the file is checked
// against its SHA-256 and moved into the downloads folder, and the file-backed catalog records
// the claim, the progress and the completion. The reference is `curl -s -o` of the same loopback
// file into the same folder. The catalog may take at most one write per percent (the claim, 100
// progress steps and the completion: 102); more fails the run. Both times are reported with
// their ratio.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/config/APIConfiguration.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/session/SessionTokenStoring.h"
#include "client/usecases/DownloadsUseCase.h"
#include "loopback_file_transfer.h"
#include "platform/CurlApplicationURLSession.h"
#include "ratio_reporter.h"
#include "shell/composition/AppEnvironment.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace Vantrel;
using Architecture::Task;

constexpr std::size_t fileBytes = std::size_t(2) << 30;
constexpr int maximumCatalogWrites = 102;
/// Set when a run wrote the catalog more often than that: the program then fails.
std::atomic<bool> tooManyCatalogWrites{false};

BenchSupport::LoopbackFileServer& fileServer() { return BenchSupport::programFileServer(fileBytes); }

const std::string& fileDigest() { return BenchSupport::programFileDigest(fileBytes); }

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = BenchSupport::benchFolder("vantrel-ready-file-bench");
    return folder;
}

/// The composition's catalog, counting the writes that went through.
class CountingCatalog final : public DownloadsCatalogRepository {
public:
    explicit CountingCatalog(std::shared_ptr<DownloadsCatalogRepository> catalog) : catalog_(std::move(catalog)) {}

    Task<std::vector<MediaDownload>> downloads() override { return catalog_->downloads(); }
    Task<std::optional<MediaDownload>> download(std::string id) override { return catalog_->download(std::move(id)); }
    Task<void> upsert(MediaDownload download) override
    {
        co_await catalog_->upsert(std::move(download));
        writes.fetch_add(1);
    }
    Task<bool> upsert(MediaDownload download, MediaDownload expected) override
    {
        const bool written = co_await catalog_->upsert(std::move(download), std::move(expected));
        if (written) {
            writes.fetch_add(1);
        }
        co_return written;
    }
    Task<void> deleteDownload(std::string id) override { return catalog_->deleteDownload(std::move(id)); }

    std::atomic<int> writes{0};

private:
    std::shared_ptr<DownloadsCatalogRepository> catalog_;
};

/// One signed-in composition against an unreachable API (the file server is another origin),
/// its downloads use case over the counting catalog.
struct ReadyFileWorld {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    AppEnvironment environment;
    std::shared_ptr<CountingCatalog> catalog;
    std::shared_ptr<DownloadsUseCase> useCase;
    boost::uuids::uuid owner{};

    ReadyFileWorld() : environment(bootstrap())
    {
        owner.data[0] = 0xBE;
        const UserSession session(User(owner, "bench@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                                  TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt));
        Architecture::runUntilComplete(loop, environment.sessionStorage->setSession(session));
        catalog = std::make_shared<CountingCatalog>(environment.container.resolve<DownloadsCatalogRepositoryKey>());
        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = environment.container.resolve<DownloadsRepositoryKey>();
        dependencies.catalogRepository = catalog;
        dependencies.ownerIDProvider = [owner = owner]() -> Task<std::optional<boost::uuids::uuid>> { co_return owner; };
        useCase = std::make_shared<DownloadsUseCase>(std::move(dependencies));
    }

    static AppEnvironment bootstrap()
    {
        // The offline session stages below the data folder.
        setenv("XDG_DATA_HOME", (benchFolder() / "data").c_str(), 1);
        ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
        const std::filesystem::path root = benchFolder();
        AppEnvironment::Platform platform{
            std::make_shared<InMemoryUserDefaults>(),
            std::make_shared<MacQualificationTokenStore>(),
            environmentLookup({}),
            Bundle::main(),
            std::make_shared<FixedUserDirectories>(root / "support", root / "caches", root / "tmp"),
            [](const std::string&) {},
            SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}}};
        return AppEnvironment::bootstrap(APIConfiguration(VantrelNetwork::URL("http://127.0.0.1:9")),
                                         std::make_shared<NoopDeviceInfoProvider>(),
                                         std::make_shared<DefaultPlatformCapabilitiesProvider>(), std::nullopt,
                                         std::move(platform));
    }

    /// The record of a prepared file waiting to be fetched.
    MediaDownload readyRecord() const
    {
        boost::uuids::uuid movie{};
        movie.data[0] = 0x2B;
        return MediaDownload("ready-bench", owner, std::nullopt, MediaDownloadAsset::movie(movie),
                             MediaDownloadState::readyToDownload, std::string("ready-bench"), std::nullopt,
                             DownloadJobStage::ready, std::string("Bench.mp4"), std::nullopt, std::nullopt,
                             VantrelNetwork::URL::make(fileServer().url()), std::nullopt,
                             static_cast<std::int64_t>(fileBytes), static_cast<std::int64_t>(fileBytes),
                             DownloadChecksum{"sha256", fileDigest()}, std::nullopt, std::nullopt,
                             std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
    }
};

void UseCaseReadyFile(benchmark::State& state)
{
    fileDigest();
    ReadyFileWorld world;
    int mostWrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (const auto done = Architecture::runUntilComplete(world.loop, world.useCase->download("ready-bench"));
            done && done->localFilePath) {
            std::filesystem::remove(*done->localFilePath);
        }
        Architecture::runUntilComplete(world.loop, world.catalog->upsert(world.readyRecord()));
        world.catalog->writes = 0;
        state.ResumeTiming();
        const MediaDownload done = Architecture::runUntilComplete(
            world.loop, world.useCase->downloadReadyFile("ready-bench"), std::chrono::minutes(10));
        if (done.state != MediaDownloadState::downloaded || done.fileSize != static_cast<std::int64_t>(fileBytes)) {
            state.SkipWithError("the file was not downloaded");
            break;
        }
        mostWrites = std::max(mostWrites, world.catalog->writes.load());
    }
    state.counters["catalog_writes"] = mostWrites;
    if (mostWrites > maximumCatalogWrites) {
        tooManyCatalogWrites = true;
        state.SkipWithError("more than one catalog write per percent");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(UseCaseReadyFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void CurlCommand(benchmark::State& state)
{
    BenchSupport::curlFetch(state, fileServer(), benchFolder());
}
BENCHMARK(CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int status = BenchSupport::runWithRatios(argc, argv, {{"UseCaseReadyFile", "CurlCommand", std::nullopt}});
    return tooManyCatalogWrites ? 1 : status;
}
