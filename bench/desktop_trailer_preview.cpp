// The muted trailer preview behind a hero. First frame: from showing the hero (its preview
// made, configured, its server grant given at once and authorized through the stream proxy, the
// player loading) to the preview's first drawn frame, against a bare libmpv handle with `vo=gpu`
// drawing the same proxied stream into a window of its own, from `loadfile` to its first
// restart; goal 1.3x. CPU: the process's CPU time while the preview loops a 4-second 720p
// stream for VANTREL_BENCH_PLAY_SECONDS (default 60) against the bare handle looping it
// (`loop-file=inf`) as long; noted, no goal. Medians of three repetitions of ten starts.
//
// It draws through OpenGL, so it needs a display: without one it starts itself again under
// `xvfb-run -a` (Mesa's software OpenGL).
#include "bare_mpv.h"
#include "display_bench.h"
#include "client/defaults/UserDefaults.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "client/defaults/TrailerPreviewMutePreference.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/playback/MpvVideoItem.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/views/TrailerPreviewScreen.h"
#include "loopback_hls_stream.h"
#include "ratio_reporter.h"
#include "shell/services/MacPlaybackServicesLive.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>
#include <boost/uuid/string_generator.hpp>
#include <mpv/client.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

extern char** environ;

namespace {

using namespace Vantrel;
using BenchSupport::Stream;
using Clock = std::chrono::steady_clock;

const auto owner = boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-000000000003");

Stream& stream()
{
    static Stream shared("720p-preview", 4, "1280x720");
    return shared;
}

std::string streamBase() { return "http://127.0.0.1:" + std::to_string(stream().port); }

int playSeconds()
{
    const char* given = std::getenv("VANTREL_BENCH_PLAY_SECONDS");
    const int seconds = given ? std::atoi(given) : 0;
    return seconds > 0 ? seconds : 60;
}

double processCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

using BenchSupport::runUntil;

/// A detail page's hero in a window of the application's size; `shown` makes and drops it.
constexpr const char* pageSource = R"(
import QtQuick
import Vantrel.Desktop
ViewEnvironment {
    id: root
    property bool shown: false
    property var heroVideo: null
    property var heroContext: null
    Loader {
        anchors.fill: parent
        active: root.shown
        sourceComponent: MacPage {
            identifier: "mac.movie.detail"
            MacHeroView {
                title: "Benchmark"
                video: root.heroVideo
                context: root.heroContext
            }
        }
    }
}
)";

/// The application's previews: a model per hero over the stream, its grant given at once and
/// authorized for the proxy as the application does, the application's player.
struct Page {
    Desktop::TrailerRailModel rail;
    std::unique_ptr<Desktop::TrailerPreviewContext> context;
    QQuickView view;

    Page()
    {
        Desktop::TrailerPreviewInputs inputs;
        inputs.configuration = APIConfiguration(VantrelNetwork::URL(streamBase()));
        inputs.makeModel = [] {
            MacTrailerPreviewModel::Collaborators collaborators;
            collaborators.activeOwner = [] { return std::optional(owner); };
            collaborators.issueSession = [](TrailerPlaybackMetadata) -> Architecture::Task<TrailerStreamSession> {
                co_return TrailerStreamSession(VantrelNetwork::URL(streamBase() + "/secure-stream/index.m3u8"),
                                               std::chrono::system_clock::now() + std::chrono::minutes(10), std::nullopt);
            };
            collaborators.authorizeGrant = [](const TrailerPlaybackMetadata&, const APIConfiguration& configuration,
                                              MacTrailerPreviewModel::UUID) -> Architecture::Task<std::vector<StreamingAuthorizationContext>> {
                co_return StreamingAuthorizationURLProtocol::configure("bench-token", configuration.baseURL(), {"/secure-stream"});
            };
            static const auto mute = std::make_shared<TrailerPreviewMutePreference>(std::make_shared<InMemoryUserDefaults>(), nullptr);
            collaborators.mute = mute;
            collaborators.snapshotTesting = false;
            collaborators.makeDriver = makeTrailerPreviewDriver;
            return MacTrailerPreviewModel::make(std::move(collaborators));
        };
        context = std::make_unique<Desktop::TrailerPreviewContext>(std::move(inputs));
        rail.setVideos({VideoItem(std::string("YouTube"), std::nullopt, std::string("Trailer"), std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  TrailerPlaybackMetadata("HLS", boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-0000000000cc"),
                                                          "trailer:bench", {},
                                                          {TrailerAudioTrack(std::nullopt, "en", "Stereo", "en", "2", false)}))});
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("heroVideo"), rail.cards().front()},
                                   {QStringLiteral("heroContext"), QVariant::fromValue<QObject*>(context.get())}});
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("vantrel-preview-bench-" + std::to_string(::getpid()) + ".qml");
        std::ofstream(file) << pageSource;
        view.resize(1280, 720);
        view.setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        std::filesystem::remove(file);
        view.show();
        view.requestActivate();
        runUntil([this] { return view.isExposed() && view.isActive(); }, std::chrono::seconds(10));
    }

    /// The bare handle's window takes the keyboard; the preview plays only in the active window.
    void activate()
    {
        view.requestActivate();
        runUntil([this] { return view.isActive(); }, std::chrono::seconds(5));
    }
    /// Showing waits until the last preview is gone, so its readiness is not taken for the new one.
    void setShown(bool shown)
    {
        view.rootObject()->setProperty("shown", shown);
        if (!shown) {
            runUntil([this] { return screen() == nullptr; }, std::chrono::seconds(5));
        }
    }
    Desktop::TrailerPreviewScreen* screen() const
    {
        auto* preview = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("mac.trailerPreview"));
        return preview ? preview->property("screen").value<Desktop::TrailerPreviewScreen*>() : nullptr;
    }
    bool ready() const { return screen() && screen()->isReadyToDisplay(); }
};

Page& page()
{
    static Page* const shared = new Page; // kept to the end, like the application's windows
    return *shared;
}

/// From showing the hero to its preview's first drawn frame.
double previewFirstFrame()
{
    Page& shown = page();
    shown.activate();
    const auto start = Clock::now();
    shown.setShown(true);
    const bool drawn = runUntil([&] { return shown.ready(); }, std::chrono::seconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    shown.setShown(false);
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    return drawn ? seconds : -1;
}

const std::vector<std::pair<const char*, const char*>> bareOptions{
    {"vo", "gpu"}, {"gpu-sw", "yes"}, {"geometry", "1232x440"}, {"panscan", "1"}, {"mute", "yes"}};

double bareFirstFrame() { return BenchSupport::bareFirstFrame(stream().proxiedURL, bareOptions); }

/// CPU seconds while the preview loops for `playSeconds()`.
double previewCPU()
{
    Page& shown = page();
    shown.activate();
    shown.setShown(true);
    if (!runUntil([&] { return shown.ready(); }, std::chrono::seconds(20))) {
        return -1;
    }
    const double before = processCPUSeconds();
    runUntil([] { return false; }, std::chrono::seconds(playSeconds()));
    const double used = processCPUSeconds() - before;
    shown.setShown(false);
    runUntil([] { return false; }, std::chrono::milliseconds(200));
    return used;
}

/// CPU seconds while a bare handle loops the same stream for `playSeconds()`.
double bareCPU()
{
    auto options = bareOptions;
    options.emplace_back("loop-file", "inf");
    mpv_handle* handle = BenchSupport::bareHandle(options);
    const char* load[] = {"loadfile", stream().proxiedURL.c_str(), nullptr};
    mpv_command_async(handle, 0, load);
    const bool restarted = BenchSupport::waitForFirstRestart(handle);
    const double before = processCPUSeconds();
    const auto end = Clock::now() + std::chrono::seconds(playSeconds());
    while (restarted && Clock::now() < end) {
        mpv_wait_event(handle, 0.5);
    }
    const double used = processCPUSeconds() - before;
    mpv_terminate_destroy(handle);
    return restarted ? used : -1;
}

void BM_PreviewFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, previewFirstFrame); }
void BM_BareGpuFirstFrame(benchmark::State& state) { BenchSupport::manuallyTimed(state, bareFirstFrame); }
void BM_PreviewLoopCPU(benchmark::State& state) { BenchSupport::manuallyTimed(state, previewCPU); }
void BM_BareLoopCPU(benchmark::State& state) { BenchSupport::manuallyTimed(state, bareCPU); }

BENCHMARK(BM_PreviewFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGpuFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewLoopCPU)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoopCPU)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnDisplay(argc, argv,
                                      {{"BM_PreviewFirstFrame", "BM_BareGpuFirstFrame", 1.3},
                                                     {"BM_PreviewLoopCPU", "BM_BareLoopCPU", std::nullopt}});
}
