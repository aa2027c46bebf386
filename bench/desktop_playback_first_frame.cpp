// Playing in the playback window: from `load` and `play` to the first frame the window's video
// item draws (its first-frame report), through the player driver into the window (one window,
// made once, a new driver per start as each session has), beside a bare libmpv handle with
// `vo=gpu` drawing into a window of its own, from `loadfile` to its first restart. Both on the
// same 720p HLS stream from a loopback server through the stream proxy, both with mpv's own
// sound output. Each figure is the median of three repetitions of ten starts.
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

/// From load and play to the window's first-frame report, with a new driver.
double windowFirstFrame()
{
    Window& shown = window();
    // Made (ffmpeg encodes it, the loopback server and proxy start) before the clock starts.
    const Stream& played = stream();
    MacAVPlayerDriver::Options options;
    options.rendersIntoView = true;
    const auto driver = std::make_shared<MacAVPlayerDriver>(options);
    const long before = shown.firstFrames();
    const auto start = Clock::now();
    driver->load(MacAVPlayerDriver::Source{played.proxiedURL, false, played.registrations}, false);
    shown.source->playerValue.set(driver);
    driver->play(1);
    const bool drawn = runUntil([&] { return shown.firstFrames() > before; }, std::chrono::seconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    shown.source->playerValue.set(nullptr);
    driver->stop();
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    return drawn ? seconds : -1;
}

/// A bare handle drawing into a window of its own: `loadfile` to the first restart.
double bareFirstFrame()
{
    return BenchSupport::bareFirstFrame(stream().proxiedURL, {{"vo", "gpu"}, {"gpu-sw", "yes"}, {"geometry", "1120x644"}});
}

void BM_WindowFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, windowFirstFrame); }
void BM_BareGpuFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, bareFirstFrame); }

BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGpuFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnDisplay(argc, argv,
                                      {{"BM_WindowFirstFrame", "BM_BareGpuFirstFrame", std::nullopt}});
}
