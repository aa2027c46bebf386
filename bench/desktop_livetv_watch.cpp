// Watching a live-TV slot from the page in the real library window over the loopback live-TV
// server, with the real live-TV model, application model, coordinator, preparation (join, the
// slot read) and libmpv (no outputs) on a live HLS playlist: the time from the click on "Watch"
// until the coordinator reports the slot playing, against a bare libmpv handle (the same
// options: no outputs, no configuration files, no yt-dlp) loading the same stream address to
// its first playback restart, in the same run; beside it, noted, the bare handle with its making
// and initialization timed too, and the bare handle loading only once it has started up (mpv's
// idle event: its built-in scripts are loaded by then; the plain reference's load waits for
// them). Each iteration stops the player first and waits until the slot's membership has been
// left. Beside the figures, the timeline of both sides as counters (mean milliseconds after the
// click, or after `loadfile` on the bare side): when the server saw the join, the slot's read,
// the playlist and the first segment, and when the coordinator reported the session ready.

// The live-TV model's `slots` member meets Qt's keyword macro: the adapter's header undefines
// it, and must come before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "PlayedLiveTV.h"
#include "bare_mpv.h"
#include "played_window_paging.h"

#include <benchmark/benchmark.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

PlayedApplication* application = nullptr;

using Clock = std::chrono::steady_clock;

/// Milliseconds from `start` to the first request of `method` whose path starts with `prefix`
/// that arrived after `start`; -1 when none did.
double firstArrival(Clock::time_point start, const std::string& method, const std::string& prefix, bool exact)
{
    std::optional<Clock::time_point> first;
    for (const Testing::RecordedRequest& request : application->server.requests()) {
        const bool matches = exact ? request.path == prefix : request.path.starts_with(prefix);
        if (request.method == method && matches && request.receivedAt >= start && (!first || request.receivedAt < *first)) {
            first = request.receivedAt;
        }
    }
    return first ? std::chrono::duration<double, std::milli>(*first - start).count() : -1;
}

/// The timeline's counters: the server's arrivals after `start` and `extra` stages, as means
/// over the iterations.
struct Timeline {
    std::map<std::string, double> sums;
    int runs = 0;

    void addArrivals(Clock::time_point start, bool membership)
    {
        if (membership) {
            sums["join"] += firstArrival(start, "POST", "/api/live-tv/slots/1/join", true);
            sums["slotRead"] += firstArrival(start, "GET", "/api/live-tv/slots/1", true);
        }
        sums["playlist"] += firstArrival(start, "GET", "/api/live-tv/slots/1/stream", true);
        sums["segment"] += firstArrival(start, "GET", "/api/live-tv/slots/1/seg", false);
        ++runs;
    }
    void report(benchmark::State& state) const
    {
        for (const auto& [name, sum] : sums) {
            state.counters[name] = runs > 0 ? sum / runs : 0;
        }
    }
};

bool slotPlays()
{
    const auto& coordinator = application->coordinator;
    const auto& request = coordinator->request.get();
    return request && request->media.asLiveTV() && coordinator->state.get().kind == MacPlaybackCoordinator::State::Kind::playing;
}

/// Runs the Qt loop, asleep between events as the application's own loop is, until the
/// coordinator reports the slot playing or 30 s passed; whether it plays. (Turning
/// `processEvents` in a loop would keep the main thread busy polling while mpv, the server and
/// the rest of the application want the cores.)
bool waitUntilPlaying()
{
    if (slotPlays()) {
        return true;
    }
    QEventLoop loop;
    const Architecture::Subscription playing = application->coordinator->state.observe([&](const MacPlaybackCoordinator::State&) {
        if (slotPlays()) {
            loop.quit();
        }
    });
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
    loop.exec();
    return slotPlays();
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
    Timeline timeline;
    std::optional<Clock::time_point> clicked;
    std::optional<Clock::time_point> ready;
    const Architecture::Subscription readiness = application->coordinator->state.observe([&](const MacPlaybackCoordinator::State& now) {
        if (clicked && !ready && now.kind == MacPlaybackCoordinator::State::Kind::ready) {
            ready = Clock::now();
        }
    });
    for (auto _ : state) {
        if (!stopped(plays)) {
            state.SkipWithError("the slot was not left or Watch is not offered");
            return;
        }
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
        application->window()->grabWindow();
        const auto start = std::chrono::steady_clock::now();
        clicked = start;
        ready.reset();
        application->click(application->item(QStringLiteral("mac.liveTV.watchSelectedSlot")));
        if (!waitUntilPlaying()) {
            state.SkipWithError("the slot did not play");
            return;
        }
        const auto playing = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(playing - start).count());
        timeline.addArrivals(start, true);
        timeline.sums["ready"] += ready ? std::chrono::duration<double, std::milli>(*ready - start).count() : -1;
        clicked.reset();
        ++plays;
    }
    timeline.report(state);
    stopped(plays);
}

/// A bare handle made before the clock starts loads the slot's stream, timed to its first
/// restart; `settled`: it is given the stream only once it has started up and idles.
void timeBareHandleOnTheSlotStream(benchmark::State& state, bool settled)
{
    const std::string url = application->server.baseURL() + "/api/live-tv/slots/1/stream";
    Timeline timeline;
    for (auto _ : state) {
        mpv_handle* handle = BenchSupport::bareHandle({{"vo", "null"}, {"ao", "null"}, {"ytdl", "no"}});
        if (settled && !BenchSupport::waitForIdle(handle)) {
            mpv_terminate_destroy(handle);
            state.SkipWithError("mpv did not start up");
            return;
        }
        const auto start = Clock::now();
        const char* load[] = {"loadfile", url.c_str(), nullptr};
        mpv_command_async(handle, 0, load);
        const bool restarted = BenchSupport::waitForFirstRestart(handle);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        mpv_terminate_destroy(handle);
        if (!restarted) {
            state.SkipWithError("mpv did not play the stream");
            return;
        }
        timeline.addArrivals(start, false);
    }
    timeline.report(state);
}

void BM_BareMpvOnTheSlotStream(benchmark::State& state) { timeBareHandleOnTheSlotStream(state, false); }

/// The bare handle given the stream only once it has started up and idles: its own start-up
/// (its built-in scripts, loaded after `mpv_initialize` returns) is not timed; noted beside the
/// ratio.
void BM_BareMpvSettledOnTheSlotStream(benchmark::State& state) { timeBareHandleOnTheSlotStream(state, true); }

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

// Sixteen Watches a side: mpv's own steps (the probing between its two playlist reads, the
// first segments to the loaded file) move by several milliseconds from one load to the next on
// both sides, and eight of them left the ratio of one run to chance.
BENCHMARK(BM_WatchToPlaying)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMpvOnTheSlotStream)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMpvSettledOnTheSlotStream)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMpvMadeAndPlaying)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);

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
                                                             {"BM_WatchToPlaying", "BM_BareMpvSettledOnTheSlotStream", std::nullopt},
                                                             {"BM_WatchToPlaying", "BM_BareMpvMadeAndPlaying", std::nullopt}});
            application = nullptr;
            return status;
        },
        {}, [&](PlayedApplication& app) { live.serve(app.server, stream); });
}
