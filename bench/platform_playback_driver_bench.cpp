// What the player driver costs.
// First frame: from `load` and `play` to the player running (its first restart after decoding),
// through `MacAVPlayerDriver`, beside a bare libmpv handle with mpv's own defaults given the same
// source. Both without outputs (no window or sound device here), both on the same 720p HLS
// stream from a loopback server, once through the stream proxy (the player URL the application
// uses) and once straight from the server. Each figure is the median of three repetitions of
// fifteen starts; run with --benchmark_enable_random_interleaving=true to spread the machine's
// drift over all four.
// Statistics: the process's CPU time while the driver plays a 1080p HLS stream through the proxy
// for VANTREL_BENCH_PLAY_SECONDS (default 60) with the statistics shown (sampled every second),
// hidden, and without a monitor at all; the stream is decoded in all three.
#include "architecture/runtime/Executor.h"
#include "client/networking/StreamingAuthorizationURLProtocol.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <mpv/client.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace Vantrel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool runProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// An HLS stream of testsrc pictures in two-second segments, an open path and one that wants the
/// token, served from 127.0.0.1.
struct Stream {
    fs::path folder;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::vector<StreamingAuthorizationContext> contexts;
    std::string proxiedURL;
    std::string directURL;
    std::vector<boost::uuids::uuid> registrations;

    Stream(const std::string& name, int seconds, const std::string& size)
        : folder(fs::temp_directory_path() / ("vantrel-driver-bench-" + name + "-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder);
        const std::string duration = std::to_string(seconds);
        if (!runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc=duration=" + duration + ":size=" + size + ":rate=25", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=" + duration, "-c:v", "libx264", "-preset", "veryfast", "-g", "50",
                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "2", "-hls_playlist_type",
                         "vod", "-hls_segment_filename", (folder / "seg%d.ts").string(),
                         (folder / "index.m3u8").string()})) {
            std::fprintf(stderr, "ffmpeg could not make the stream\n");
            std::exit(1);
        }
        const auto serve = [this](bool needsToken) {
            return [this, needsToken](const httplib::Request& request, httplib::Response& response) {
                if (needsToken && request.get_header_value("Authorization") != "Bearer bench-token") {
                    response.status = 401;
                    return;
                }
                const fs::path file = folder / fs::path(request.matches[1].str()).filename();
                std::ifstream in(file, std::ios::binary);
                std::stringstream body;
                body << in.rdbuf();
                response.set_content(body.str(), file.extension() == ".m3u8" ? "application/vnd.apple.mpegurl"
                                                                             : "video/mp2t");
            };
        };
        server.Get(R"(/secure-stream/([^/]+))", serve(true));
        server.Get(R"(/open-stream/([^/]+))", serve(false));
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        LoopbackStreamProxy::Configuration configuration;
        configuration.observer = StreamOutcomeFanout::shared().observer();
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        contexts = StreamingAuthorizationURLProtocol::configure("bench-token", VantrelNetwork::URL(base),
                                                                {"/secure-stream"});
        for (const auto& context : contexts) {
            registrations.push_back(context.registrationID);
        }
        proxiedURL = StreamingAuthorizationURLProtocol::playerURL(VantrelNetwork::URL(base + "/secure-stream/index.m3u8"))
                         ->absoluteString();
        directURL = base + "/open-stream/index.m3u8";
    }
    ~Stream()
    {
        StreamingAuthorizationURLProtocol::clear(contexts);
        server.stop();
        thread.join();
        fs::remove_all(folder);
    }
};

Stream& stream()
{
    static Stream shared("720p", 20, "1280x720");
    return shared;
}

int playSeconds()
{
    const char* given = std::getenv("VANTREL_BENCH_PLAY_SECONDS");
    const int seconds = given ? std::atoi(given) : 0;
    return seconds > 0 ? seconds : 60;
}

Stream& fullHDStream()
{
    static Stream shared("1080p", playSeconds() + 10, "1920x1080");
    return shared;
}

double processCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

enum class Statistics { shown, hidden, absent };

/// CPU seconds of the process while the driver plays the 1080p stream for `playSeconds()`.
double driverPlaybackCPU(Statistics statistics)
{
    Stream& source = fullHDStream();
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    MacAVPlayerDriver::Options options;
    options.withoutOutputs = true;
    options.collectsStatistics = statistics != Statistics::absent;
    MacAVPlayerDriver driver(options);
    bool playing = false;
    driver.setEventHandler([&](const MacPlaybackDriverEvent& event) {
        if (const auto* value = std::get_if<MacPlaybackDriverEvent::Playing>(&event.value)) {
            playing = value->value;
        }
    });
    driver.setStatisticsVisible(statistics == Statistics::shown);
    driver.load(MacAVPlayerDriver::Source{source.proxiedURL, false, source.registrations}, false);
    driver.play(1);
    if (!loop.runUntil([&] { return playing; }, std::chrono::seconds(20))) {
        return -1;
    }
    const double before = processCPUSeconds();
    loop.runUntil([] { return false; }, std::chrono::seconds(playSeconds()));
    const double used = processCPUSeconds() - before;
    driver.stop();
    loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    return used;
}

/// From load to the driver's first `playing(true)`, on a main loop of its own.
double driverFirstFrame(const std::string& url, bool proxied)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    MacAVPlayerDriver::Options options;
    options.withoutOutputs = true;
    MacAVPlayerDriver driver(options);
    bool playing = false;
    driver.setEventHandler([&](const MacPlaybackDriverEvent& event) {
        if (const auto* value = std::get_if<MacPlaybackDriverEvent::Playing>(&event.value); value && value->value) {
            playing = true;
        }
    });
    const auto start = Clock::now();
    driver.load(MacAVPlayerDriver::Source{url, false, proxied ? stream().registrations
                                                               : std::vector<boost::uuids::uuid>{}},
                false);
    driver.play(1);
    loop.runUntil([&] { return playing; }, std::chrono::seconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    driver.stop();
    loop.runUntil([] { return false; }, std::chrono::milliseconds(1));
    return playing ? seconds : -1;
}

/// The same with a bare handle: mpv's defaults, no outputs, `loadfile` to the first restart.
double bareFirstFrame(const std::string& url)
{
    mpv_handle* handle = mpv_create();
    mpv_set_option_string(handle, "config", "no");
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "ao", "null");
    mpv_initialize(handle);
    const auto start = Clock::now();
    const char* load[] = {"loadfile", url.c_str(), nullptr};
    mpv_command_async(handle, 0, load);
    bool restarted = false;
    while (!restarted) {
        const mpv_event* event = mpv_wait_event(handle, 20);
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_END_FILE) {
            break;
        }
        restarted = event->event_id == MPV_EVENT_PLAYBACK_RESTART;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    mpv_terminate_destroy(handle);
    return restarted ? seconds : -1;
}

void firstFrame(benchmark::State& state, bool throughDriver, bool proxied)
{
    const std::string& url = proxied ? stream().proxiedURL : stream().directURL;
    for (auto _ : state) {
        const double seconds = throughDriver ? driverFirstFrame(url, proxied) : bareFirstFrame(url);
        if (seconds < 0) {
            state.SkipWithError("the player never started");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void playbackCPU(benchmark::State& state, Statistics statistics)
{
    for (auto _ : state) {
        const double seconds = driverPlaybackCPU(statistics);
        if (seconds < 0) {
            state.SkipWithError("the player never started");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["cpu_per_second"] = seconds / playSeconds();
    }
}

void BM_DriverProxied(benchmark::State& state) { firstFrame(state, true, true); }
void BM_BareProxied(benchmark::State& state) { firstFrame(state, false, true); }
void BM_DriverDirect(benchmark::State& state) { firstFrame(state, true, false); }
void BM_BareDirect(benchmark::State& state) { firstFrame(state, false, false); }

BENCHMARK(BM_DriverProxied)->UseManualTime()->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareProxied)->UseManualTime()->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DriverDirect)->UseManualTime()->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDirect)->UseManualTime()->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PlaybackCPUStatisticsShown(benchmark::State& state) { playbackCPU(state, Statistics::shown); }
void BM_PlaybackCPUStatisticsHidden(benchmark::State& state) { playbackCPU(state, Statistics::hidden); }
void BM_PlaybackCPUWithoutMonitor(benchmark::State& state) { playbackCPU(state, Statistics::absent); }

BENCHMARK(BM_PlaybackCPUStatisticsShown)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackCPUStatisticsHidden)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackCPUWithoutMonitor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_DriverProxied", "BM_BareProxied", std::nullopt},
                                        {"BM_DriverDirect", "BM_BareDirect", std::nullopt},
                                        {"BM_BareProxied", "BM_BareDirect", std::nullopt},
                                        {"BM_PlaybackCPUStatisticsShown", "BM_PlaybackCPUWithoutMonitor", std::nullopt},
                                        {"BM_PlaybackCPUStatisticsHidden", "BM_PlaybackCPUWithoutMonitor", std::nullopt}});
}
