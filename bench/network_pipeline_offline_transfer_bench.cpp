// A 1 GiB file from one loopback server, fetched by the offline download session into its
// staging folder and by `curl -s -o` into the same folder. Both write every byte to disk; the
// session also writes its record and its completion. Goal: the session at least 0.9x curl's
// throughput (its time at most 1.11x curl's). Bytes per second are reported for each.

#include "architecture/runtime/BlockingWait.h"
#include "client/networking/OfflineDownloadSession.h"
#include "platform/CurlApplicationURLSession.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr std::size_t fileBytes = std::size_t(1) << 30;

class LoopbackFileServer {
public:
    LoopbackFileServer() : piece_(1 << 20, 'v')
    {
        server_.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("ETag", "\"bench\"");
            res.set_content_provider(fileBytes, "video/mp4", [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::size_t next = std::min({length, piece_.size(), fileBytes - offset});
                return sink.write(piece_.data(), next);
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }

private:
    std::string piece_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

LoopbackFileServer& fileServer()
{
    static auto* server = new LoopbackFileServer();
    return *server;
}

std::filesystem::path stagingFolder()
{
    static const std::filesystem::path folder = [] {
        const char* chosen = std::getenv("VANTREL_BENCH_FOLDER");
        std::filesystem::path path = chosen ? chosen : std::filesystem::temp_directory_path() / "vantrel-transfer-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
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
    const std::string target = (stagingFolder() / "curl.download").string();
    const std::string url = fileServer().url();
    for (auto _ : state) {
        const char* arguments[] = {"curl", "-s", "-o", target.c_str(), url.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "curl", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
            state.SkipWithError("curl could not be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
        }
    }
    std::filesystem::remove(target);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"SessionFetch", "CurlCommand", 1.0 / 0.9}});
}
