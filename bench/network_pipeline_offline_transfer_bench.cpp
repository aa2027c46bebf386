// A 1 GiB file from one loopback server, fetched by the offline download session into its
// staging folder and by `curl -s -o` into the same folder. Both write every byte to disk; the
// session also writes its record and its completion. Goal: the session at least 0.9x curl's
// throughput (its time at most 1.11x curl's). Bytes per second are reported for each.
// The session flushes the finished file to disk before it records the completion (a completion
// that survives a power cut must not name a file whose bytes did not), which `curl -o` never
// does, so the same curl followed by an fsync of its copy is reported beside it: that ratio is
// the session's own cost.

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
        session.acknowledgeCompletion("bench", "bench");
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
    return BenchSupport::runWithRatios(argc, argv, {{"SessionFetch", "CurlCommand", 1.0 / 0.9}, {"SessionFetch", "CurlCommandThenFsync", std::nullopt}});
}
