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
#include "bare_mpv.h"
#include "loopback_hls_stream.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace Vantrel;
using BenchSupport::Stream;
using Clock = std::chrono::steady_clock;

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

void firstFrame(benchmark::State& state, bool throughDriver, bool proxied)
{
    const std::string& url = proxied ? stream().proxiedURL : stream().directURL;
    for (auto _ : state) {
        // The bare handle: mpv's defaults, no outputs.
        const double seconds = throughDriver ? driverFirstFrame(url, proxied)
                                             : BenchSupport::bareFirstFrame(url, {{"vo", "null"}, {"ao", "null"}});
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
