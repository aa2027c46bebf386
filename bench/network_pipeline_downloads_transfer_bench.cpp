// A 200 MiB ready file from one loopback server, in two figures.
//
// 1. The file downloader over the offline session (the application's path: staged, fsynced,
//    checked, moved into the downloads folder) with its SHA-256 check, against `curl -s -o` of
//    the same file into the same folder followed by an fsync of its copy (the downloader says a
//    file is there only once it is on disk). Goal: the transfer with its check takes at most
//    1/0.95 of that time (it runs at 0.95x its speed or better). Plain `curl -s -o`, which
//    neither flushes nor hashes, is a second line. There is no line without the check: the
//    transfer hashes every body it writes, beside the transfer, whether or not the caller checks
//    it, so that line timed the same work again.
// 2. The downloads use case fetching that file (claim, progress, completion in the file-backed
//    catalog) among 5,000 other rows of the catalog (4,999 finished episodes with their files)
//    against the same download in a catalog holding only its own row. Goal: at most 1.2x.
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/usecases/DownloadsUseCase.h"
#include "downloads_catalog_fixture.h"
#include "loopback_file_transfer.h"
#include "platform/CurlApplicationURLSession.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace Vantrel;
using Architecture::Task;

constexpr std::size_t fileBytes = std::size_t(200) << 20;
constexpr int otherRows = 4999;

BenchSupport::LoopbackFileServer& fileServer() { return BenchSupport::programFileServer(fileBytes); }

const std::string& fileDigest() { return BenchSupport::programFileDigest(fileBytes); }

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = BenchSupport::benchFolder("vantrel-downloads-transfer-bench");
    return folder;
}

Task<std::optional<std::string>> noCredential(DownloadFileAuthorizationContext) { co_return std::nullopt; }
Task<std::optional<std::string>> noRefresh(std::optional<std::string>, DownloadFileAuthorizationContext)
{
    co_return std::nullopt;
}

/// The file downloader over an offline session staging in the bench folder, as the composition
/// builds it.
std::shared_ptr<URLSessionDownloadFileDownloader> makeDownloader(const std::filesystem::path& root)
{
    OfflineDownloadSession::Options options;
    options.stagingDirectory = benchFolder() / "staging";
    options.sessionMaker = [](const URLSessionConfiguration& configuration) {
        return std::make_shared<CurlApplicationURLSession>(configuration, nullptr);
    };
    auto session =
        std::make_shared<OfflineDownloadSession>(OfflineDownloadURLSession::configuration(std::nullopt), options);
    URLSessionDownloadFileDownloader::Environment environment;
    environment.destinationRootProvider = [root] { return root; };
    return URLSessionDownloadFileDownloader::overOfflineSession(session, &noCredential, &noRefresh, environment);
}

void DownloaderWithCheck(benchmark::State& state)
{
    fileDigest();
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    const std::filesystem::path root = benchFolder() / "downloads";
    const auto downloader = makeDownloader(root);
    const DownloadFileValidation validation{static_cast<std::int64_t>(fileBytes), DownloadChecksum{"sha256", fileDigest()}};
    for (auto _ : state) {
        const DownloadedDownloadFile file = Architecture::runUntilComplete(
            loop,
            downloader->downloadFile(VantrelNetwork::URL(fileServer().url()), "Bench.mp4", "Accounts/a", "bench",
                                     std::nullopt, validation, {}),
            std::chrono::minutes(5));
        if (file.fileSize != static_cast<std::int64_t>(fileBytes)) {
            state.SkipWithError("the file was not placed whole");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(file.fileURL.path());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}

BENCHMARK(DownloaderWithCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void CurlCommand(benchmark::State& state) { BenchSupport::curlFetch(state, fileServer(), benchFolder()); }
BENCHMARK(CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// curl, then an fsync of its copy: what the downloader promises when it says the file is there.
void CurlCommandFlushed(benchmark::State& state) { BenchSupport::curlFetch(state, fileServer(), benchFolder(), true); }
BENCHMARK(CurlCommandFlushed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// The record of the served file, ready to be fetched, in the bench account.
MediaDownload readyRow()
{
    MediaDownload row = BenchSupport::benchEpisodeRow(otherRows + 1, MediaDownloadState::readyToDownload);
    row.id = "ready-bench";
    row.jobID = row.id;
    row.stage = DownloadJobStage::ready;
    row.filename = "Bench.mp4";
    row.downloadURL = VantrelNetwork::URL(fileServer().url());
    row.expectedContentLength = static_cast<std::int64_t>(fileBytes);
    row.fileSize = row.expectedContentLength;
    row.checksum = DownloadChecksum{"sha256", fileDigest()};
    row.localFilePath.reset();
    row.progress = 0.0;
    return row;
}

void UseCase(benchmark::State& state, int others)
{
    fileDigest();
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    // Made once per figure and never destroyed (the catalog's executor may outlive the run); its
    // folder goes at exit.
    static std::vector<std::filesystem::path> folders;
    auto* catalog = new BenchSupport::DownloadsCatalogFixture(others, {readyRow()});
    if (folders.empty()) {
        std::atexit([] {
            for (const auto& folder : folders) {
                std::filesystem::remove_all(folder);
            }
        });
    }
    folders.push_back(catalog->folder);
    RemoteDownloadsRepository::Configuration configuration;
    configuration.fileDownloader = makeDownloader(catalog->catalog->downloadsDirectoryURL());
    DownloadsUseCase::Dependencies dependencies;
    dependencies.repository = std::make_shared<RemoteDownloadsRepository>(std::move(configuration));
    dependencies.catalogRepository = catalog->catalog;
    dependencies.logger = std::make_shared<Architecture::NoopLogger>();
    dependencies.ownerIDProvider = BenchSupport::benchDownloadsOwner;
    const DownloadsUseCase useCase(std::move(dependencies));
    for (auto _ : state) {
        state.PauseTiming();
        if (const auto done = Architecture::runUntilComplete(loop, useCase.download("ready-bench"));
            done && done->localFilePath) {
            std::filesystem::remove(*done->localFilePath);
        }
        MediaDownload row = readyRow();
        row.updatedAt = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
        Architecture::runUntilComplete(loop, catalog->catalog->upsert(row));
        state.ResumeTiming();
        const MediaDownload done =
            Architecture::runUntilComplete(loop, useCase.downloadReadyFile("ready-bench"), std::chrono::minutes(5));
        if (done.state != MediaDownloadState::downloaded || done.fileSize != static_cast<std::int64_t>(fileBytes)) {
            state.SkipWithError("the file was not downloaded");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}

void UseCaseAmong5000Rows(benchmark::State& state) { UseCase(state, otherRows); }
BENCHMARK(UseCaseAmong5000Rows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void UseCaseAlone(benchmark::State& state) { UseCase(state, 0); }
BENCHMARK(UseCaseAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"DownloaderWithCheck", "CurlCommandFlushed", 1.0 / 0.95},
                                        {"DownloaderWithCheck", "CurlCommand", std::nullopt},
                                        {"UseCaseAmong5000Rows", "UseCaseAlone", 1.2}});
}
