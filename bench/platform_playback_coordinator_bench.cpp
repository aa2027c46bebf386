// What the playback coordinator adds to the player driver, on a 720p HLS stream of two-second
// segments from a loopback server through the stream proxy, with no outputs (no window or sound
// device here). Its preparation makes the prepared playback at once (the grant request is
// measured by the preparation benchmark), so the figures are the coordinator's own.
// Start: from `play` to the first `time` whose position has moved on, through the coordinator,
// beside the bare driver given the same proxied source (`load`, `play`, the same first moving
// `time`). Median of three repetitions of ten starts.
// Renewal gap: a grant renewed while playing, from the renewal's start to the first moving `time`
// of the new source (what users see as a pause), beside the bare driver loading a new proxied
// address of the same stream at the same position (`load`, `seek`, `play`, first moving `time`).
// Statistics: the main thread's CPU time per second of playback through the coordinator with the
// statistics shown and hidden, over VANTREL_BENCH_PLAY_SECONDS (default 30).
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"
#include "client/playback/coordinator/MacPlaybackCoordinator.h"
#include "loopback_hls_stream.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/uuid/random_generator.hpp>

#include <time.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;
using BenchSupport::Stream;
using Clock = std::chrono::steady_clock;
using Event = MacPlaybackDriverEvent;
using Kind = MacPlaybackCoordinator::State::Kind;

int playSeconds()
{
    const char* given = std::getenv("VANTREL_BENCH_PLAY_SECONDS");
    const int seconds = given ? std::atoi(given) : 0;
    return seconds > 0 ? seconds : 30;
}

Stream& stream()
{
    static Stream shared("720p", playSeconds() + 30, "1280x720");
    return shared;
}

MacAVPlayerDriver::Options driverOptions()
{
    MacAVPlayerDriver::Options options;
    options.withoutOutputs = true;
    options.outcomes = &StreamOutcomeFanout::shared();
    return options;
}

/// A new registration of the stream's token and its proxied address, as a preparation makes.
std::shared_ptr<MacPreparedPlayback> preparedStream(std::optional<PlaybackSessionState> grant)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(stream().port);
    auto contexts =
        StreamingAuthorizationURLProtocol::configure("bench-token", VantrelNetwork::URL(base), {"/secure-stream"});
    return MacPreparedPlayback::make(MacPreparedPlayback::Parameters{
        .url = VantrelNetwork::URL(base + "/secure-stream/index.m3u8"),
        .session = std::move(grant),
        .authorizationContexts = std::move(contexts)});
}

double threadCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// A coordinator on a main loop of its own whose preparation answers at once; its waits sleep on
/// a manual clock, so a renewal starts only when the benchmark moves it.
struct Coordinated {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    boost::uuids::uuid owner = boost::uuids::random_generator()();
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    std::chrono::seconds grantLifetime{3600};
    std::shared_ptr<MacPlaybackCoordinator> coordinator;

    Coordinated()
    {
        MacPlaybackCoordinator::Configuration configuration;
        configuration.services.activeOwner = [this] { return std::optional(owner); };
        configuration.services.prepare = [this](MacPlaybackRequest,
                                                boost::uuids::uuid) -> Architecture::Task<std::shared_ptr<MacPreparedPlayback>> {
            co_return preparedStream(PlaybackSessionState(VantrelNetwork::URL("https://media.invalid/grant"),
                                                          now + grantLifetime, std::nullopt, std::nullopt));
        };
        configuration.services.now = [this] { return now; };
        configuration.automaticallyPresentsWindow = false;
        configuration.clock = clock;
        configuration.makeDriver = [] { return std::make_shared<MacAVPlayerDriver>(driverOptions()); };
        coordinator = MacPlaybackCoordinator::make(std::move(configuration));
    }
    ~Coordinated()
    {
        coordinator->shutdown();
        coordinator.reset();
        loop.runUntil([] { return false; }, 300ms);
    }

    static MacPlaybackRequest request()
    {
        static const auto id = boost::uuids::random_generator()();
        return MacPlaybackRequest::movie(id, "Movie", std::nullopt, {}, std::nullopt,
                                         MacPlaybackRequest::StartBehavior::restart);
    }
    /// Runs the loop until a statistics value shows the position past `after` while playing.
    bool waitForMovingTime(double after, std::chrono::seconds timeout = 30s)
    {
        return loop.runUntil(
            [&] {
                return coordinator->state.get().kind == Kind::playing &&
                       coordinator->statistics.get().elapsed > after + 0.05;
            },
            timeout);
    }
};

/// The bare driver on a main loop of its own, recording the positions of its `time` events.
struct Bare {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    MacAVPlayerDriver driver{driverOptions()};
    bool playing = false;
    double lastTime = -1;
    bool ready = false;

    Bare()
    {
        driver.setEventHandler([this](const Event& event) {
            if (const auto* value = std::get_if<Event::Playing>(&event.value)) {
                playing = value->value;
            } else if (const auto* time = std::get_if<Event::Time>(&event.value)) {
                lastTime = time->statistics.elapsed;
            } else if (std::holds_alternative<Event::Ready>(event.value)) {
                ready = true;
            }
        });
    }
    ~Bare()
    {
        driver.stop();
        loop.runUntil([] { return false; }, 200ms);
    }
    bool waitForMovingTime(double after, std::chrono::seconds timeout = 30s)
    {
        return loop.runUntil([&] { return playing && lastTime > after + 0.05; }, timeout);
    }
};

double coordinatorStart()
{
    Coordinated c;
    const auto start = Clock::now();
    c.coordinator->play(Coordinated::request(), {});
    if (!c.waitForMovingTime(0)) {
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bareStart()
{
    Bare b;
    const auto prepared = preparedStream(std::nullopt);
    const auto start = Clock::now();
    b.driver.load(*prepared, false);
    b.driver.play(1);
    const bool moved = b.waitForMovingTime(0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    prepared->retire();
    return moved ? seconds : -1;
}

double coordinatorRenewalGap()
{
    Coordinated c;
    c.grantLifetime = 40s; // renewed 10 s after each ready item on the manual clock
    c.coordinator->play(Coordinated::request(), {});
    if (!c.waitForMovingTime(2)) {
        return -1;
    }
    const double position = c.coordinator->statistics.get().elapsed;
    const auto start = Clock::now();
    c.clock->advance(10s);
    // The renewed source is loaded as soon as the renewal answers; its item must come back and
    // move on from where the old one stood.
    if (!c.loop.runUntil([&] { return c.coordinator->state.get().kind == Kind::preparing; }, 10s) ||
        !c.waitForMovingTime(position)) {
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bareReloadGap()
{
    Bare b;
    auto first = preparedStream(std::nullopt);
    b.driver.load(*first, false);
    b.driver.play(1);
    if (!b.waitForMovingTime(2)) {
        return -1;
    }
    const double position = b.lastTime;
    const auto start = Clock::now();
    auto renewed = preparedStream(std::nullopt);
    b.ready = false;
    b.playing = false;
    b.driver.load(*renewed, false);
    first->retire();
    if (!b.loop.runUntil([&] { return b.ready; }, 10s)) {
        return -1;
    }
    bool landed = false;
    bool done = false;
    auto seek = [](MacAVPlayerDriver& driver, double to, bool& landed, bool& done) -> Architecture::Task<void> {
        landed = co_await driver.seek(to);
        done = true;
    };
    Architecture::spawn(seek(b.driver, position, landed, done), &b.loop);
    if (!b.loop.runUntil([&] { return done; }, 15s) || !landed) {
        return -1;
    }
    b.driver.play(1);
    const bool moved = b.waitForMovingTime(position);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    renewed->retire();
    return moved ? seconds : -1;
}

/// The main thread's CPU seconds per second of playback through the coordinator.
double mainThreadPerSecond(bool statisticsShown)
{
    Coordinated c;
    c.coordinator->setShowsStatistics(statisticsShown);
    c.coordinator->play(Coordinated::request(), {});
    if (!c.waitForMovingTime(0)) {
        return -1;
    }
    const double before = threadCPUSeconds();
    c.loop.runUntil([] { return false; }, std::chrono::seconds(playSeconds()));
    return (threadCPUSeconds() - before) / playSeconds();
}

template <class Measure>
void manual(benchmark::State& state, Measure measure)
{
    for (auto _ : state) {
        const double seconds = measure();
        if (seconds < 0) {
            state.SkipWithError("the player never moved on");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_CoordinatorStart(benchmark::State& state) { manual(state, coordinatorStart); }
void BM_BareDriverStart(benchmark::State& state) { manual(state, bareStart); }
void BM_CoordinatorRenewalGap(benchmark::State& state) { manual(state, coordinatorRenewalGap); }
void BM_BareDriverReloadGap(benchmark::State& state) { manual(state, bareReloadGap); }
void BM_MainThreadStatisticsShown(benchmark::State& state) { manual(state, [] { return mainThreadPerSecond(true); }); }
void BM_MainThreadStatisticsHidden(benchmark::State& state) { manual(state, [] { return mainThreadPerSecond(false); }); }

BENCHMARK(BM_CoordinatorStart)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDriverStart)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CoordinatorRenewalGap)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDriverReloadGap)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MainThreadStatisticsShown)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadStatisticsHidden)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    stream(); // made before any timing
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_CoordinatorStart", "BM_BareDriverStart", std::nullopt},
                                        {"BM_CoordinatorRenewalGap", "BM_BareDriverReloadGap", std::nullopt},
                                        {"BM_MainThreadStatisticsShown", "BM_MainThreadStatisticsHidden", std::nullopt}});
}
