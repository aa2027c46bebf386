// Playing in the playback window: from `load` and `play` to the first frame the window's video
// item draws (its first-frame report), through the player driver into the window (one window,
// made once, a new driver per start as each session has): with the driver's handle made at its
// load, and made ahead on the pool as the application's coordinator has it made while the
// source is prepared. The references are bare libmpv handles with `vo=gpu` drawing into a window
// of their own, from `loadfile` to the first restart: warm (the driver's handle settings, its
// window open and its output configured before the clock, as the application's window is), and
// cold (mpv's defaults with its scripts, the handle, window and OpenGL context made inside the
// clock: the reference this program had first). All on the same 720p HLS stream from a loopback
// server through the stream proxy, with mpv's own sound output. Each figure is the median of
// three repetitions of ten starts.
//
// It draws through OpenGL, so it needs a display: without one it starts itself again under
// `xvfb-run -a` (Mesa's software OpenGL).
#include "FakePlaybackSource.h"
#include "bare_mpv.h"
#include "display_bench.h"
#include "desktop/playback/MacPlaybackWindowController.h"
#include "desktop/playback/MpvVideoItem.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "loopback_hls_stream.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "ratio_reporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

extern char** environ;

namespace {

using namespace Vantrel;
using BenchSupport::Stream;
using Vantrel::Desktop::Testing::FakePlaybackSource;
using Clock = std::chrono::steady_clock;


Stream& stream()
{
    static Stream shared("720p-window", 20, "1280x720");
    return shared;
}

using BenchSupport::runUntil;

/// The application's playback window over a source the benchmark sets.
struct Window {
    std::shared_ptr<FakePlaybackSource> source = std::make_shared<FakePlaybackSource>();
    QQmlEngine engine;
    std::unique_ptr<Desktop::MacPlaybackWindowController> controller;

    Window()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        source->requestValue.set(FakePlaybackSource::episode("Benchmark"));
        source->stateValue.set(MacPlaybackCoordinator::State::of(MacPlaybackCoordinator::State::Kind::playing));
        controller = std::make_unique<Desktop::MacPlaybackWindowController>(engine, source);
        controller->present();
        runUntil([this] { return controller->window() && controller->window()->isExposed(); }, std::chrono::seconds(10));
    }
    long firstFrames() const { return std::count(source->calls.begin(), source->calls.end(), "firstFrame"); }
};

Window& window()
{
    static Window* const shared = new Window; // kept to the end, like the application's
    return *shared;
}

/// From load and play to the window's first-frame report, with a new driver whose handle is made
/// at its load or, `handleAhead`, was made on the pool before (the coordinator asks for it as the
/// preparation starts, which comes before the clock here).
double windowFirstFrame(bool handleAhead)
{
    Window& shown = window();
    // Made (ffmpeg encodes it, the loopback server and proxy start) before the clock starts.
    const Stream& played = stream();
    MacAVPlayerDriver::Options options;
    options.rendersIntoView = true;
    std::shared_ptr<void> ahead;
    if (handleAhead) {
        // The handles of earlier starts close on the pool: wait for them, then for the new one.
        runUntil([] { return MacAVPlayerDriver::openPlayerHandles() == 0; }, std::chrono::seconds(10));
        ahead = MacAVPlayerDriver::prepareHandle(options);
        runUntil([] { return MacAVPlayerDriver::openPlayerHandles() == 1; }, std::chrono::seconds(10));
    }
    const auto driver = std::make_shared<MacAVPlayerDriver>(options);
    const long before = shown.firstFrames();
    const auto start = Clock::now();
    driver->load(MacAVPlayerDriver::Source{played.proxiedURL, false, played.registrations}, false);
    shown.source->playerValue.set(driver);
    driver->play(1);
    ahead.reset();
    const bool drawn = runUntil([&] { return shown.firstFrames() > before; }, std::chrono::seconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    shown.source->playerValue.set(nullptr);
    driver->stop();
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    return drawn ? seconds : -1;
}

double windowFirstFrameHandleAtLoad() { return windowFirstFrame(false); }
double windowFirstFrameHandleAhead() { return windowFirstFrame(true); }

/// A warm bare handle drawing into a window of its own, made before the clock: `loadfile` to
/// the first restart.
double warmBareFirstFrame()
{
    return BenchSupport::warmBareFirstFrame(
        stream().proxiedURL, {{"vo", "gpu"}, {"gpu-sw", "yes"}, {"geometry", "1120x644"}, {"force-window", "yes"}});
}

/// A bare handle with mpv's defaults, made with its window inside the clock.
double coldBareFirstFrame()
{
    return BenchSupport::bareFirstFrame(stream().proxiedURL, {{"vo", "gpu"}, {"gpu-sw", "yes"}, {"geometry", "1120x644"}});
}

void BM_WindowFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, windowFirstFrameHandleAtLoad); }
void BM_WindowFirstFrameHandleAhead(benchmark::State& state)
{
    BenchSupport::manuallyTimed(state, windowFirstFrameHandleAhead);
}
void BM_WarmBareGpuFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, warmBareFirstFrame); }
void BM_ColdBareGpuFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, coldBareFirstFrame); }

BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFirstFrameHandleAhead)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmBareGpuFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdBareGpuFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnDisplay(argc, argv,
                                      {{"BM_WindowFirstFrameHandleAhead", "BM_WarmBareGpuFirstFrame", 1.2},
                                       {"BM_WindowFirstFrame", "BM_WarmBareGpuFirstFrame", std::nullopt},
                                       {"BM_WindowFirstFrame", "BM_ColdBareGpuFirstFrame", std::nullopt}});
}
