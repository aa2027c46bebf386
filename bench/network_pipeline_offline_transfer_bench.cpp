// A 1 GiB file from one loopback server, fetched by the offline download session into its
// staging folder and by `curl -s -o` into the same folder, followed by an fsync of its copy.
// Both write every byte to disk; the session also hashes it (beside the transfer), writes its
// record and its completion, and flushes the finished file before it records the completion (a
// completion that survives a power cut must not name a file whose bytes did not), hence the
// fsync on curl's side too. Goal: the session's time at most 1.05x that of curl and its fsync.
// Plain `curl -s -o`, which never flushes, is a second line. Bytes per second are reported for
// each.

#include "architecture/runtime/BlockingWait.h"
#include "client/networking/OfflineDownloadSession.h"
#include "platform/CurlApplicationURLSession.h"
#include "loopback_file_transfer.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr std::size_t fileBytes = std::size_t(1) << 30;

BenchSupport::LoopbackFileServer& fileServer()
{
    static auto* server = new BenchSupport::LoopbackFileServer(fileBytes);
    return *server;
}

std::filesystem::path stagingFolder()
{
    static const std::filesystem::path folder = BenchSupport::benchFolder("vantrel-transfer-bench");
    return folder;
}

void SessionFetch(benchmark::State& state)
{
    Vantrel::OfflineDownloadSession::Options options;
    options.stagingDirectory = stagingFolder() / "BackgroundDownloadStaging";
    options.sessionMaker = [](const Vantrel::URLSessionConfiguration& configuration) {
        return std::make_shared<Vantrel::CurlApplicationURLSession>(configuration, nullptr);
    };
    Vantrel::OfflineDownloadSession session(Vantrel::OfflineDownloadURLSession::configuration(std::nullopt), options);
    const VantrelNetwork::URLRequest request{VantrelNetwork::URL(fileServer().url())};
    for (auto _ : state) {
        const Vantrel::OfflineDownloadFile file =
            Architecture::blockingWait(session.download(request, "bench", "bench", std::nullopt, {}, {}));
        if (std::filesystem::file_size(file.location) != fileBytes) {
            state.SkipWithError("short file");
        }
        // Its copy goes outside the clock, as curl's does.
        state.PauseTiming();
        session.acknowledgeCompletion("bench", "bench");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(SessionFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void CurlCommand(benchmark::State& state)
{
    BenchSupport::curlFetch(state, fileServer(), stagingFolder());
}
BENCHMARK(CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void CurlCommandThenFsync(benchmark::State& state)
{
    BenchSupport::curlFetch(state, fileServer(), stagingFolder(), true);
}
BENCHMARK(CurlCommandThenFsync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"SessionFetch", "CurlCommandThenFsync", 1.05}, {"SessionFetch", "CurlCommand", std::nullopt}});
}
