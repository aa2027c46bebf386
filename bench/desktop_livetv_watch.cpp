// Watching a live-TV slot from the page in the real library window over the loopback live-TV
// server, with the real live-TV model, application model, coordinator, preparation (join, the
// slot read) and libmpv (no outputs) on a live HLS playlist: the time from the click on "Watch"
// until the coordinator reports the slot playing, against a bare libmpv handle (the same
// options: no outputs, no configuration files, no yt-dlp) loading the same stream address to
// its first playback restart, in the same run; beside it, noted, the bare handle with its making
// and initialization timed too. Each iteration stops the player first and waits
// until the slot's membership has been left.

// The live-TV model's `slots` member meets Qt's keyword macro: the adapter's header undefines
// it, and must come before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "PlayedLiveTV.h"
#include "bare_mpv.h"
#include "played_window_paging.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

PlayedApplication* application = nullptr;

bool slotPlays()
{
    const auto& coordinator = application->coordinator;
    const auto& request = coordinator->request.get();
    return request && request->media.asLiveTV() && coordinator->state.get().kind == MacPlaybackCoordinator::State::Kind::playing;
}

/// Stops the player and waits for the slot to be left and Watch to be offered again.
bool stopped(std::size_t leaves)
{
    application->coordinator->stop();
    return QuickTest::waitFor(
        [&] {
            QQuickItem* watch = application->item(QStringLiteral("mac.liveTV.watchSelectedSlot"));
            return application->server.count("POST", "/api/live-tv/slots/1/leave") >= leaves && watch && watch->isVisible() &&
                   watch->isEnabled();
        },
        std::chrono::seconds(20));
}

void BM_WatchToPlaying(benchmark::State& state)
{
    std::size_t plays = 0;
    for (auto _ : state) {
        if (!stopped(plays)) {
            state.SkipWithError("the slot was not left or Watch is not offered");
            return;
        }
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
        application->window()->grabWindow();
        const auto start = std::chrono::steady_clock::now();
        application->click(application->item(QStringLiteral("mac.liveTV.watchSelectedSlot")));
        const auto deadline = start + std::chrono::seconds(30);
        while (!slotPlays() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        }
        if (!slotPlays()) {
            state.SkipWithError("the slot did not play");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++plays;
    }
    stopped(plays);
}

void BM_BareMpvOnTheSlotStream(benchmark::State& state)
{
    const std::string url = application->server.baseURL() + "/api/live-tv/slots/1/stream";
    for (auto _ : state) {
        const double seconds = BenchSupport::bareFirstFrame(url, {{"vo", "null"}, {"ao", "null"}, {"ytdl", "no"}});
        if (seconds < 0) {
            state.SkipWithError("mpv did not play the stream");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

/// The same with the handle's making and initialization timed too, as the application makes a
/// player for each session; noted beside the ratio.
void BM_BareMpvMadeAndPlaying(benchmark::State& state)
{
    const std::string url = application->server.baseURL() + "/api/live-tv/slots/1/stream";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        mpv_handle* handle = BenchSupport::bareHandle({{"vo", "null"}, {"ao", "null"}, {"ytdl", "no"}});
        const char* load[] = {"loadfile", url.c_str(), nullptr};
        mpv_command_async(handle, 0, load);
        const bool restarted = BenchSupport::waitForFirstRestart(handle);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        mpv_terminate_destroy(handle);
        if (!restarted) {
            state.SkipWithError("mpv did not play the stream");
            return;
        }
    }
}

BENCHMARK(BM_WatchToPlaying)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMpvOnTheSlotStream)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMpvMadeAndPlaying)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    const fs::path stream = liveSlotStream();
    if (stream.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the stream\n");
        return 1;
    }
    LiveTVServer live;
    return BenchSupport::inPlayedWindow(
        argc, argv,
        [&](PlayedApplication& app) {
            application = &app;
            app.state().window()->submitAction({MacWindowAction::SelectDestination{AppRootDestination::liveTV, std::nullopt}});
            if (!QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.liveTV.slot.1")) != nullptr; },
                                    std::chrono::seconds(20))) {
                return 1;
            }
            app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(QStringLiteral("mac.liveTV.slot.1")));
            const int status = BenchSupport::runWithRatios(argc, argv, {{"BM_WatchToPlaying", "BM_BareMpvOnTheSlotStream", 1.3},
                                                             {"BM_WatchToPlaying", "BM_BareMpvMadeAndPlaying", std::nullopt}});
            application = nullptr;
            return status;
        },
        {}, [&](PlayedApplication& app) { live.serve(app.server, stream); });
}
