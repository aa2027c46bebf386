// The playback coordinator end to end: the real preparation against the loopback server, the
// real stream proxy reporting to libmpv's driver, and a manual clock for the coordinator's own
// waits (watchdogs, renewal), so only the player runs in real time (but for the stall case,
// whose watchdogs wait in real time too). Movies are 70 s of HLS in two-second segments (the
// stall case's 24 s in four-second ones) served only with the signed-in user's token.

#include "client/playback/preparation_harness.h"

#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/playback/coordinator/MacPlaybackCoordinator.h"
#include "client/telemetry/ClientErrorReport.h"
#include "client/trailers/MacTrailerPreviewModel.h"
#include "network/coding/JSONCoder.h"
#include "platform/captured_output.h"
#include "platform/media_fixtures.h"
#include "platform/playback/PlayerLog.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/playback/trailer_media_support.h"
#include "platform/playback/plain_get.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "support/HandlerGate.h"
#include "support/RunCurrentTestAgain.h"
#include "support/ScopedEnvironmentVariable.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>

namespace Vantrel {
namespace CoordinatorEndToEndTests {

namespace fs = std::filesystem;
using namespace PreparationTesting;
using Testing::statusOfPlainGet;
using State = MacPlaybackCoordinator::State;
using Kind = State::Kind;

constexpr const char* movieText = "5B1C2D3E-4F5A-4B6C-8D7E-9F0A1B2C3D4E";
constexpr const char* showText = "6C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F";
constexpr const char* episodeTexts[] = {"7D3E4F5A-6B7C-4D8E-9FA0-1B2C3D4E5F60",
                                        "8E4F5A6B-7C8D-4E9F-A0B1-2C3D4E5F6071"};
constexpr const char* streamToken = "coordinator-e2e-token";
/// What the refresh endpoint gives once the server stops taking `streamToken`.
constexpr const char* renewedToken = "coordinator-e2e-token-renewed";

/// Seventy seconds of HLS in two-second segments (seg0.ts … seg34.ts).
fs::path seventySecondFixture() { return Testing::plainHLSFixture("hls-70s-2s", 70, 2); }


struct CoordinatorEndToEnd {
    PreparationHarness harness;
    /// Shared with the proxy's observer, which may report a request that ends after the test.
    std::shared_ptr<StreamOutcomeFanout> outcomes = std::make_shared<StreamOutcomeFanout>();
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    /// Statuses the server answers for files by name instead of serving them.
    std::shared_ptr<std::map<std::string, int>> refusals = std::make_shared<std::map<std::string, int>>();
    std::shared_ptr<std::mutex> refusalsMutex = std::make_shared<std::mutex>();
    /// From this segment number on the server refuses `streamToken` (and takes `renewedToken`).
    std::shared_ptr<std::atomic<int>> firstSegmentRefusingToken = std::make_shared<std::atomic<int>>(1 << 30);
    std::vector<std::pair<std::string, std::int64_t>> checkpoints;
    std::vector<std::string> events;
    std::vector<MacPlaybackIssue> reports;
    std::vector<Prepared> prepared;
    int completions = 0;
    std::shared_ptr<MacPlaybackCoordinator> coordinator;
    /// The drivers the coordinator made, in order.
    std::vector<std::weak_ptr<MacAVPlayerDriver>> drivers;

    /// What the drivers play the sound through (mpv's `ao` and `audio-device`); empty: the
    /// clocked null output.
    struct Sound {
        std::string output;
        std::string device;
    };

    /// `serverHost` names the loopback server in the configured base URL; with `realTime` the
    /// coordinator waits on the real clock rather than on `clock`.
    explicit CoordinatorEndToEnd(const std::string& serverHost = "127.0.0.1", bool realTime = false,
                                 Sound sound = {})
        : harness("", serverHost)
    {
        harness.signIn(1, streamToken);
        LoopbackStreamProxy::Configuration configuration;
        configuration.observer = [outcomes = outcomes](const StreamRequestOutcome& outcome) {
            outcomes->publish(outcome);
        };
        // As in the application: a refused token is renewed by the signed-in user's refresher.
        configuration.refreshToken = &StreamingAuthorizationURLProtocol::refreshedToken;
        harness.factory->installStreamTokenRefresh();
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::installProxyService(proxy);

        MacPlaybackCoordinator::Configuration coordinated;
        coordinated.services.activeOwner = [storage = harness.storage] { return storage->activeUserIDSnapshot(); };
        coordinated.services.prepare = [this](MacPlaybackRequest request, boost::uuids::uuid owner) {
            return keep(harness.preparation->prepare(std::move(request), owner));
        };
        coordinated.services.checkpoint = [this](const MacPlaybackRequest& request, boost::uuids::uuid,
                                                 std::int64_t minute) {
            checkpoints.emplace_back(request.identity(), minute);
        };
        coordinated.services.event = [this](const std::string& name, const MacPlaybackRequest&, boost::uuids::uuid) {
            events.push_back(name);
        };
        coordinated.services.report = [this](const MacPlaybackIssue& issue, const MacPlaybackRequest&,
                                             boost::uuids::uuid) { reports.push_back(issue); };
        coordinated.services.now = [this] { return harness.wallNow; };
        coordinated.automaticallyPresentsWindow = false;
        coordinated.clock = realTime ? std::shared_ptr<Architecture::Clock>(std::make_shared<Architecture::SystemClock>())
                                     : std::shared_ptr<Architecture::Clock>(clock);
        coordinated.makeDriver = [this, outcomes = outcomes, sound] {
            auto options = TrailerMediaTesting::DriverHarness::options();
            options.outcomes = outcomes.get();
            options.audioOutput = sound.output;
            options.audioDevice = sound.device;
            auto driver = std::make_shared<MacAVPlayerDriver>(options);
            drivers.push_back(driver);
            return driver;
        };
        coordinator = MacPlaybackCoordinator::make(std::move(coordinated));
        coordinator->setOnCompletion([this](const MacPlaybackRequest&) { ++completions; });
    }
    ~CoordinatorEndToEnd()
    {
        coordinator->shutdown();
        coordinator.reset();
        harness.loop.runUntil([] { return false; }, 300ms); // the drivers' last reports
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
        StreamingAuthorizationURLProtocol::installTokenRefresh(nullptr);
    }

    Architecture::Task<Prepared> keep(Architecture::Task<Prepared> preparation)
    {
        Prepared made = co_await std::move(preparation);
        prepared.push_back(made);
        co_return made;
    }

    /// Serves the folder's files under `prefix` to requests with the token, and grants of
    /// `lifetime` for `identifier` pointing at its `playlist`.
    void serve(const fs::path& folder, const std::string& identifier, const std::string& prefix,
               const std::string& playlist, std::chrono::seconds lifetime)
    {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const std::string body = Testing::fileContents(entry.path());
            const std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
            const int segment = name.starts_with("seg") ? std::atoi(name.c_str() + 3) : -1;
            harness.server.onHandler("GET", prefix + name, [=, refusals = refusals, mutex = refusalsMutex,
                                                            refusingFrom = firstSegmentRefusingToken](
                                                               const Testing::RecordedRequest& request) {
                const std::string authorization = request.header("Authorization");
                const bool oldTaken = segment < *refusingFrom && authorization == std::string("Bearer ") + streamToken;
                if (!oldTaken && authorization != std::string("Bearer ") + renewedToken) {
                    return ScriptedReply::withStatus(401);
                }
                {
                    std::lock_guard lock(*mutex);
                    if (const auto refused = refusals->find(name); refused != refusals->end()) {
                        return ScriptedReply::withStatus(refused->second);
                    }
                }
                ScriptedReply reply;
                reply.body = body;
                reply.contentType = type;
                return reply;
            });
        }
        const auto expiresAt =
            std::chrono::duration_cast<std::chrono::seconds>((harness.wallNow + lifetime).time_since_epoch()).count();
        harness.server.on("POST", "/api/streams/" + identifier + "/playback-sessions",
                          ScriptedReply::json(R"({"playbackURL":"http://localhost:)" +
                                              std::to_string(harness.server.port()) + prefix + playlist +
                                              R"(","expiresAt":)" + std::to_string(expiresAt) + "}"));
    }
    static std::string moviePrefix() { return std::string("/api/movies/") + movieText + "/stream/"; }
    static std::string movieIdentifier() { return std::string("movie:") + movieText; }
    void serveMovie(std::chrono::seconds lifetime = 600s)
    {
        const fs::path fixture = seventySecondFixture();
        ASSERT_FALSE(fixture.empty()) << "ffmpeg could not make the fixture";
        serve(fixture, movieIdentifier(), moviePrefix(), "index.m3u8", lifetime);
    }
    void refuse(const std::string& file, int status)
    {
        std::lock_guard lock(*refusalsMutex);
        (*refusals)[file] = status;
    }
    static MacPlaybackRequest movie(std::optional<std::int64_t> resumeMinute)
    {
        return MacPlaybackRequest::movie(boost::uuids::string_generator()(movieText), "Movie", resumeMinute, {},
                                         std::nullopt, MacPlaybackRequest::StartBehavior::resume);
    }
    std::size_t grantRequests(const std::string& identifier)
    {
        return harness.server.count("POST", "/api/streams/" + identifier + "/playback-sessions");
    }
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds timeout = 60s)
    {
        return harness.loop.runUntil(condition, timeout);
    }
    /// Waits like `waitFor` while the player plays in real time, and gives a stall the
    /// coordinator's stall watchdog, on the manual clock, as real time would: mpv may stall for
    /// good on a switch to another audio rendition, and the watchdog's reload ends that. A stall
    /// that heals within a few seconds (the player's position moves on) is left to itself, as
    /// the watchdogs would find it, rather than met with every wait of the coordinator at once.
    bool waitLettingStallsRecover(const std::function<bool()>& condition, std::chrono::seconds timeout = 60s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int stallsSeen = count("playback_stalled");
        while (std::chrono::steady_clock::now() < deadline) {
            if (harness.loop.runUntil(condition, 3s)) {
                return true;
            }
            if (const int stalls = count("playback_stalled"); stalls > stallsSeen) {
                stallsSeen = stalls;
                const auto player = coordinator->player.get();
                const double stalledAt = player ? player->currentTime() : 0;
                const bool healed = harness.loop.runUntil([&] {
                    const auto now = coordinator->player.get();
                    return condition() || now != player || (now && now->currentTime() > stalledAt + 0.5);
                }, 3s);
                if (!healed) {
                    clock->advance(13s); // past the watchdog's 12 s: it reloads unless playback moved on
                }
            }
        }
        return condition();
    }
    bool waitForState(Kind kind, std::chrono::seconds timeout = 60s)
    {
        return waitFor([&] { return coordinator->state.get().kind == kind; }, timeout);
    }
    std::string stateText() const
    {
        const State& state = coordinator->state.get();
        return state.issue ? state.issue->telemetryCode() : std::to_string(static_cast<int>(state.kind));
    }
    /// What a failed wait shows: the request, state, position and the coordinator's last events.
    std::string describe() const
    {
        std::string text = (coordinator->request.get() ? coordinator->request.get()->identity() : "no request") +
                           ", state " + stateText() + ", at " + std::to_string(coordinator->statistics.get().elapsed) +
                           " of " + std::to_string(coordinator->statistics.get().duration) + ", events:";
        for (std::size_t index = events.size() > 12 ? events.size() - 12 : 0; index < events.size(); ++index) {
            text += " " + events[index];
        }
        return text;
    }
    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    /// The events of `names`, in the order they came.
    std::vector<std::string> eventsAmong(const std::vector<std::string>& names) const
    {
        std::vector<std::string> kept;
        std::copy_if(events.begin(), events.end(), std::back_inserter(kept), [&](const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        });
        return kept;
    }
};

TEST(CoordinatorEndToEnd, AMovieResumesAtItsMinuteHandsEachMinuteAndCompletesOnce)
{
    CoordinatorEndToEnd e2e;
    e2e.serveMovie();
    const std::string id = CoordinatorEndToEnd::movie(std::nullopt).identity();

    e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
    ASSERT_TRUE(e2e.waitForState(Kind::playing)) << e2e.stateText();
    // The resume seek's landing is where the position is kept from (the player may play faster
    // than real time without outputs, so later positions say little).
    ASSERT_TRUE(e2e.coordinator->checkpoint());
    EXPECT_NEAR(e2e.coordinator->checkpoint()->timeSeconds, 60.0, 1.5) << "landed at the saved minute";

    ASSERT_TRUE(e2e.waitForState(Kind::completed)) << e2e.stateText();
    EXPECT_EQ(e2e.checkpoints, (std::vector<std::pair<std::string, std::int64_t>>{{id, 1}, {id, 2}}));
    EXPECT_EQ(e2e.completions, 1);
    EXPECT_TRUE(e2e.reports.empty());
    EXPECT_EQ(e2e.eventsAmong({"playback_preparation_started", "playback_resume_seek_succeeded", "playback_started",
                               "playback_completed", "playback_recovery_requested"}),
              (std::vector<std::string>{"playback_preparation_started", "playback_resume_seek_succeeded",
                                        "playback_started", "playback_completed"}));
    ASSERT_EQ(e2e.prepared.size(), 1u);
    EXPECT_TRUE(e2e.prepared[0]->isRetired());
    EXPECT_EQ(statusOfPlainGet(e2e.prepared[0]->playerURL().absoluteString()), 403);
}

constexpr const char* behindProxyMarker = "VANTREL_TEST_BEHIND_DEAD_PROXY";

TEST(CoordinatorEndToEnd, AMoviePlaysToItsEndBehindASessionProxyThatRefusesEveryConnection)
{
    if (!std::getenv(behindProxyMarker)) {
        // A session whose proxy refuses every connection and whose no_proxy names "localhost",
        // the name the server is reached by, but not 127.0.0.1, where the stream proxy listens.
        const std::string dead = "http://127.0.0.1:9";
        Testing::runCurrentTestAgain({}, {{behindProxyMarker, "1"},
                                          {"http_proxy", dead},
                                          {"https_proxy", dead},
                                          {"HTTPS_PROXY", dead},
                                          {"ALL_PROXY", dead},
                                          {"no_proxy", "localhost"}});
        return;
    }
    CoordinatorEndToEnd e2e("localhost");
    e2e.serveMovie();
    e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
    ASSERT_TRUE(e2e.waitForState(Kind::completed)) << e2e.describe();
    EXPECT_EQ(e2e.completions, 1);
    EXPECT_TRUE(e2e.reports.empty());
    EXPECT_GE(e2e.harness.server.count("GET", CoordinatorEndToEnd::moviePrefix() + "seg34.ts"), 1U);
}

TEST(CoordinatorEndToEnd, ARefusedSegmentFailsThePlaybackAndNeverCountsAsCompleted)
{
    struct Case {
        const char* label;
        const char* segment;
        int status;
        MacPlaybackIssue issue;
        std::size_t grants; // the first preparation, and the automatic recovery's
    };
    const Case cases[] = {
        // Sign-in is needed: no recovery.
        {"401 mid-stream", "seg32.ts", 401, MacPlaybackIssue::authenticationRequired(), 1},
        // A broken stream is recovered once from where it stood; the second break fails.
        {"500 on the last segment", "seg34.ts", 500, MacPlaybackIssue::playbackFailed(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoordinatorEndToEnd e2e;
        e2e.serveMovie();
        e2e.refuse(c.segment, c.status);
        const std::string id = CoordinatorEndToEnd::movie(std::nullopt).identity();

        e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
        ASSERT_TRUE(e2e.waitForState(Kind::failed, 90s)) << e2e.stateText();
        EXPECT_EQ(e2e.coordinator->state.get(), State::failed(c.issue));
        EXPECT_EQ(e2e.reports, std::vector<MacPlaybackIssue>{c.issue});
        EXPECT_EQ(e2e.grantRequests(CoordinatorEndToEnd::movieIdentifier()), c.grants);
        EXPECT_EQ(e2e.count("playback_recovery_requested"), static_cast<int>(c.grants) - 1);
        // The recovery resumed where the first attempt stood, not at the saved minute.
        EXPECT_EQ(e2e.count("playback_resume_seek_succeeded"), static_cast<int>(c.grants));
        EXPECT_EQ(e2e.completions, 0);
        EXPECT_EQ(e2e.count("playback_completed"), 0);
        // Only the minute it stood in, once per attempt that moved on in it: no final minute.
        ASSERT_FALSE(e2e.checkpoints.empty());
        for (const auto& checkpoint : e2e.checkpoints) {
            EXPECT_EQ(checkpoint, (std::pair<std::string, std::int64_t>{id, 1})) << "no final minute";
        }
    }
}

struct StallSound {
    const char* name;
    CoordinatorEndToEnd::Sound sound;
};

/// A stall case's name: the case's, then the sound setup's.
template <class Parameter>
std::string stallCaseName(const testing::TestParamInfo<Parameter>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

const auto stallSounds = testing::Values(StallSound{"NoAudioOutput", {"alsa", "alsa/vantrel-no-such-device"}},
                                         StallSound{"ClockedNullOutput", {}});

/// A 24-s title in four-second segments whose server sends the first third of `seg2.ts` (8 s to
/// 12 s) and then keeps the connection open with nothing more, until `release` (or the end of
/// the test). The picture stops there, and a recovery resumes there with this segment next:
/// without a sound output mpv restarts at once, with nothing to play. The coordinator's
/// watchdogs wait in real time: a stall is judged from where the picture stopped, whenever that
/// came after the driver's last once-a-second time report.
struct StallRun {
    using Clock = std::chrono::steady_clock;
    static constexpr const char* heldName = "seg2.ts";

    CoordinatorEndToEnd e2e;
    /// Held past the end of the test's wait, and let go as the test ends.
    std::shared_ptr<Testing::HandlerGate> answers = std::make_shared<Testing::HandlerGate>(false, 150s);
    /// Whether the held answer goes on with the rest of the segment once let go.
    std::shared_ptr<std::atomic<bool>> comesBack = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<void> letGoAtTheEnd{nullptr, [answers = answers](void*) { answers->open(); }};
    /// Where the first playback's picture stopped: the last change of its driver's position.
    double firstPosition = -1;
    std::optional<Clock::time_point> firstStopped;
    std::size_t driversShown = 0;
    Architecture::TaskHandle<void> poller;
    Clock::time_point played;

    explicit StallRun(const StallSound& sound) : e2e("127.0.0.1", true, sound.sound) {}
    ~StallRun() { poller.cancel(); }

    /// Serves the title and plays it; false when the fixture could not be made.
    bool play()
    {
        const fs::path fixture = Testing::plainHLSFixture("hls-24s-4s", 24, 4);
        if (fixture.empty()) {
            return false;
        }
        e2e.serve(fixture, CoordinatorEndToEnd::movieIdentifier(), CoordinatorEndToEnd::moviePrefix(), "index.m3u8",
                  600s);
        const std::string held = Testing::fileContents(fixture / heldName);
        e2e.harness.server.onHandler("GET", CoordinatorEndToEnd::moviePrefix() + heldName,
                                     [held, answers = answers, comesBack = comesBack](const Testing::RecordedRequest&) {
                                         ScriptedReply reply;
                                         reply.contentType = "video/mp2t";
                                         reply.streamLength = held.size();
                                         reply.libraryCutsRanges = false;
                                         reply.stream = [held, answers, comesBack](
                                                            const std::function<bool(std::string_view)>& write) {
                                             const std::size_t third = held.size() / 3;
                                             if (write(std::string_view(held).substr(0, third))) {
                                                 answers->pass();
                                                 if (*comesBack) {
                                                     write(std::string_view(held).substr(third));
                                                 }
                                             }
                                         };
                                         return reply;
                                     });
        // The statistics panel is open, and each driver's first picture is reported as the view
        // reports the first frame it draws of a load: a playing report after it tells the
        // coordinator that playback started.
        e2e.coordinator->setShowsStatistics(true);
        auto poll = [](StallRun* run) -> Architecture::Task<void> {
            for (;;) {
                co_await Architecture::sleepFor(20ms);
                // A wake-up already on its way when the test ended and cancelled the poll must
                // not reach the run, which is gone by the time the harness's loop runs it.
                Architecture::checkCancellation();
                run->notePicture();
            }
        };
        poller = Architecture::spawn(poll(this), &e2e.harness.loop);
        played = Clock::now();
        e2e.coordinator->play(CoordinatorEndToEnd::movie(std::nullopt), {});
        return true;
    }
    void notePicture()
    {
        if (const auto first = e2e.drivers.empty() ? nullptr : e2e.drivers.front().lock()) {
            if (const double now = first->currentTime(); now != firstPosition) {
                firstPosition = now;
                firstStopped = Clock::now();
            }
        }
        if (const auto current = e2e.drivers.size() > driversShown ? e2e.drivers.back().lock() : nullptr;
            current && current->loadShowingVideo() && e2e.coordinator->player.get() == current) {
            driversShown = e2e.drivers.size();
            e2e.coordinator->rendererBecameReady(false);
        }
    }
    /// The held segment goes on from where it stopped.
    void release()
    {
        *comesBack = true;
        answers->open();
    }
    bool over() const { return e2e.coordinator->state.get().kind == Kind::failed || e2e.completions > 0; }
    /// The member's Pause, and then Play `after` later, through the coordinator as the window's
    /// control and the desktop's media keys give them; false with what went wrong recorded.
    bool pauseAndPlay(std::chrono::seconds after)
    {
        e2e.coordinator->pause();
        const auto player = e2e.coordinator->player.get();
        const bool reached = player && e2e.waitFor([&] {
            return player->playerReading().timeControl == StreamPlayerPlaybackTimeControlStatus::paused || over();
        }, 10s);
        EXPECT_TRUE(reached && !over()) << "the player paused: " << e2e.describe();
        e2e.harness.loop.runUntil([&] { return over(); }, after);
        EXPECT_FALSE(over()) << e2e.describe();
        if (!reached || over()) {
            return false;
        }
        e2e.coordinator->resume();
        EXPECT_EQ(e2e.coordinator->state.get(), State::of(Kind::playing)) << "the control reads Pause at once";
        return true;
    }
    double secondsSince(Clock::time_point moment) const
    {
        return std::chrono::duration<double>(Clock::now() - moment).count();
    }
    /// The figures of the run, for the test's record.
    void record(Clock::time_point ended)
    {
        testing::Test::RecordProperty("seconds_from_play_to_end", std::to_string(std::chrono::duration<double>(ended - played).count()));
        testing::Test::RecordProperty("picture_stopped_at", std::to_string(firstPosition));
        testing::Test::RecordProperty("end_state", e2e.stateText());
        testing::Test::RecordProperty("recoveries", e2e.count("playback_recovery_requested"));
        std::string told;
        for (const std::string& name :
             e2e.eventsAmong({"playback_started", "playback_stalled", "playback_recovery_requested"})) {
            told += (told.empty() ? "" : " ") + name;
        }
        testing::Test::RecordProperty("coordinator_events", told);
    }
    /// The recovered playback fails on its own stall, or at its start-up time-out when it never
    /// moves at all, after exactly one recovery.
    void expectOneRecoveryAndThenFailure()
    {
        const State state = e2e.coordinator->state.get();
        EXPECT_TRUE(state == State::failed(MacPlaybackIssue::playbackFailed()) ||
                    state == State::failed(MacPlaybackIssue::timedOut()))
            << e2e.describe();
        EXPECT_EQ(e2e.count("playback_recovery_requested"), 1) << e2e.describe();
        EXPECT_EQ(e2e.count("playback_completed"), 0);
        EXPECT_EQ(e2e.completions, 0);
        EXPECT_EQ(e2e.grantRequests(CoordinatorEndToEnd::movieIdentifier()), 2u);
        EXPECT_GE(e2e.harness.server.count("GET", CoordinatorEndToEnd::moviePrefix() + heldName), 2u);
    }
};

struct StallCase {
    const char* name;
    /// The user pauses once the picture is past this, and plays again 20 s later; none: the
    /// title plays straight into the stall.
    std::optional<double> pausesAt;
};

using StallParameter = std::tuple<StallCase, StallSound>;

class CoordinatorEndToEndStall : public testing::TestWithParam<StallParameter> {};

TEST_P(CoordinatorEndToEndStall, AServerThatStopsSendingMidTitleIsRecoveredOnceAndThenFails)
{
    const auto& [c, sound] = GetParam();
    StallRun run(sound);
    ASSERT_TRUE(run.play()) << "ffmpeg could not make the fixture";
    auto& e2e = run.e2e;
    const auto over = [&] { return run.over(); };
    if (c.pausesAt) {
        ASSERT_TRUE(e2e.waitFor([&] { return run.firstPosition >= *c.pausesAt || over(); }, 30s)) << e2e.describe();
        ASSERT_FALSE(over()) << e2e.describe();
        // The user comes back 20 s later: meanwhile the player has read up to the held segment.
        ASSERT_TRUE(run.pauseAndPlay(20s));
    }
    ASSERT_TRUE(e2e.waitFor(over, 60s)) << e2e.describe();
    const auto failed = StallRun::Clock::now();
    ASSERT_TRUE(run.firstStopped) << "the first playback showed a picture";
    const double secondsFromStop = std::chrono::duration<double>(failed - *run.firstStopped).count();
    RecordProperty("seconds_from_picture_stop_to_failure", std::to_string(secondsFromStop));
    run.record(failed);
    EXPECT_LT(secondsFromStop, 30.0) << e2e.describe();
    run.expectOneRecoveryAndThenFailure();
}

INSTANTIATE_TEST_SUITE_P(Cases, CoordinatorEndToEndStall,
                         testing::Combine(testing::Values(StallCase{"PlaysIntoIt", std::nullopt},
                                                          StallCase{"PausedBeforeIt", 2.0}),
                                          stallSounds),
                         stallCaseName<StallParameter>);

struct PlayIntoStallCase {
    const char* name;
    /// The held segment goes on this long after the member's Play; none: it never does.
    std::optional<std::chrono::seconds> comesBackAfter;
};

using PlayIntoStallParameter = std::tuple<PlayIntoStallCase, StallSound>;

class CoordinatorEndToEndPlayIntoStall : public testing::TestWithParam<PlayIntoStallParameter> {};

// A member who meets a frozen picture pauses and plays again: that Play is the intent to play,
// so the stall is watched from it as any stall. It is recovered once and fails in bounded time,
// or plays on with no recovery when the stream comes back within the watch.
TEST_P(CoordinatorEndToEndPlayIntoStall, TheMembersPauseAndPlayDuringAStallAreWatchedAsAnyStall)
{
    const auto& [c, sound] = GetParam();
    StallRun run(sound);
    ASSERT_TRUE(run.play()) << "ffmpeg could not make the fixture";
    auto& e2e = run.e2e;
    const auto over = [&] { return run.over(); };
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.count("playback_stalled") > 0 || over(); }, 40s)) << e2e.describe();
    ASSERT_FALSE(over()) << e2e.describe();
    // The member looks at the frozen picture a few seconds, then pauses, and plays 5 s later.
    e2e.harness.loop.runUntil(over, 3s);
    ASSERT_FALSE(over()) << e2e.describe();
    ASSERT_TRUE(run.pauseAndPlay(5s));
    const auto playedAgain = StallRun::Clock::now();
    if (c.comesBackAfter) {
        e2e.harness.loop.runUntil(over, *c.comesBackAfter);
        run.release();
    }
    ASSERT_TRUE(e2e.waitFor(over, 60s)) << e2e.describe();
    const auto ended = StallRun::Clock::now();
    RecordProperty("seconds_from_member_play_to_end", std::to_string(std::chrono::duration<double>(ended - playedAgain).count()));
    run.record(ended);
    if (c.comesBackAfter) {
        EXPECT_EQ(e2e.completions, 1) << e2e.describe();
        EXPECT_EQ(e2e.count("playback_recovery_requested"), 0) << e2e.describe();
        EXPECT_EQ(e2e.grantRequests(CoordinatorEndToEnd::movieIdentifier()), 1u);
        EXPECT_TRUE(e2e.reports.empty());
        return;
    }
    // The watch starts at the Play: 12 s, the recovery, and the recovered load's own 12 s.
    EXPECT_LT(std::chrono::duration<double>(ended - playedAgain).count(), 35.0) << e2e.describe();
    EXPECT_EQ(e2e.count("playback_stalled"), 2) << e2e.describe();
    run.expectOneRecoveryAndThenFailure();
}

INSTANTIATE_TEST_SUITE_P(Cases, CoordinatorEndToEndPlayIntoStall,
                         testing::Combine(testing::Values(PlayIntoStallCase{"StreamStaysHeld", std::nullopt},
                                                          PlayIntoStallCase{"StreamComesBack", 3s}),
                                          stallSounds),
                         stallCaseName<PlayIntoStallParameter>);

TEST(CoordinatorEndToEnd, ARenewedGrantTakesOverThePlaybackAndTheOldAddressIsRefused)
{
    CoordinatorEndToEnd e2e;
    e2e.serveMovie(40s); // renewed 30 s before it ends
    e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
    ASSERT_TRUE(e2e.waitForState(Kind::playing)) << e2e.stateText();
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.coordinator->statistics.get().elapsed >= 61.5; }, 20s));
    ASSERT_EQ(e2e.prepared.size(), 1u);
    const std::string oldURL = e2e.prepared[0]->playerURL().absoluteString();
    EXPECT_EQ(e2e.grantRequests(CoordinatorEndToEnd::movieIdentifier()), 1u);

    e2e.clock->advance(10s);
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.prepared.size() == 2; }, 20s));
    EXPECT_EQ(e2e.count("playback_session_renewal_requested"), 1);
    EXPECT_NE(e2e.prepared[1]->playerURL().absoluteString(), oldURL);
    EXPECT_TRUE(e2e.prepared[0]->isRetired());
    EXPECT_EQ(statusOfPlainGet(oldURL), 403);

    // The new source goes on from where the old one stood, to the end.
    const double before = e2e.coordinator->statistics.get().elapsed;
    ASSERT_TRUE(e2e.waitForState(Kind::completed)) << e2e.stateText();
    EXPECT_GE(before, 61.0);
    EXPECT_EQ(e2e.completions, 1);
    EXPECT_EQ(e2e.count("playback_resume_seek_succeeded"), 2);
    EXPECT_EQ(e2e.count("playback_recovery_requested"), 0);
    EXPECT_TRUE(e2e.reports.empty());
}

TEST(CoordinatorEndToEnd, TheNextEpisodeStartsWithTheAudioLanguageChosenInTheLastOne)
{
    CoordinatorEndToEnd e2e;
    const fs::path fixture = Testing::variantHLSFixture(); // 8 s, audio in English and German
    ASSERT_FALSE(fixture.empty()) << "ffmpeg could not make the fixture";
    std::vector<MacPlaybackRequest> episodes;
    for (const char* episode : episodeTexts) {
        const std::string prefix = std::string("/api/shows/") + showText + "/episodes/" + episode + "/stream/";
        e2e.serve(fixture, std::string("episode:") + showText + ":" + episode, prefix, "master.m3u8", 600s);
        episodes.push_back(MacPlaybackRequest::episode(boost::uuids::string_generator()(showText),
                                                       boost::uuids::string_generator()(episode), "Episode",
                                                       std::nullopt, std::nullopt,
                                                       MacPlaybackRequest::StartBehavior::resume));
    }

    e2e.coordinator->play(episodes[0], {episodes[1]});
    ASSERT_TRUE(e2e.waitForState(Kind::playing)) << e2e.stateText();
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.coordinator->audioTracks.get().size() == 2; }, 20s));
    // Chosen while the episode plays: on a loaded machine "playing" may come well before the
    // position moves, and a stall then would meet the start-up watchdog instead.
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.coordinator->statistics.get().elapsed > 0.5; })) << e2e.describe();
    const MacPlaybackTrack german = e2e.coordinator->audioTracks.get()[1];
    ASSERT_EQ(german.language, "de");
    e2e.coordinator->selectAudio(german.id);
    EXPECT_EQ(e2e.coordinator->selection.get().audio, german);

    ASSERT_TRUE(e2e.waitLettingStallsRecover([&] {
        return e2e.coordinator->request.get() && e2e.coordinator->request.get()->identity() == episodes[1].identity() &&
               e2e.coordinator->state.get().kind == Kind::playing;
    })) << e2e.describe();
    EXPECT_EQ(e2e.count("playback_completed"), 1);
    EXPECT_EQ(e2e.completions, 0) << "the next episode plays instead";
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.coordinator->selection.get().audio.has_value(); }, 10s));
    EXPECT_EQ(e2e.coordinator->selection.get().audio->language, "de");
    e2e.coordinator->stop();
}

/// Every file under `root`, with its contents, for a search of what the process wrote there.
std::string contentsOfFilesUnder(const fs::path& root)
{
    std::string text;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        if (entry->is_regular_file(error)) {
            text += entry->path().string() + "\n" + Testing::fileContents(entry->path()) + "\n";
        }
    }
    return text;
}

/// The report the application sends for a playback issue, as the server receives it.
std::string reportBody(const MacPlaybackIssue& issue, const MacPlaybackRequest& request)
{
    const ClientErrorReport report(boost::uuids::uuid{}, ClientErrorType::playback, issue.telemetryCode(),
                                   issue.message(), ClientErrorReport::Details{{"content", request.identity()}},
                                   std::nullopt, std::nullopt, std::nullopt, "macos", std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, std::chrono::system_clock::now());
    return std::string(VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                          VantrelNetwork::KeyEncodingStrategy::useDefaultKeys)
                           .encode(report)
                           .view());
}

TEST(CoordinatorEndToEnd, NoStreamCapabilityOrTokenReachesTheProcessOutputWhilePlayersComeAndGo)
{
    CoordinatorEndToEnd e2e;
    e2e.serveMovie();
    const std::size_t handlesBefore = MacAVPlayerDriver::openPlayerHandles();
    // What the players, FFmpeg and this process write to disk lands in a home, cache and
    // temporary folder of this test's own, read back at the end.
    const fs::path written = fs::temp_directory_path() / ("vantrel-output-files-" + std::to_string(::getpid()));
    fs::remove_all(written);
    fs::create_directories(written / "tmp");
    std::vector<std::unique_ptr<Testing::ScopedEnvironmentVariable>> folders;
    for (const auto& [name, folder] : std::initializer_list<std::pair<const char*, const char*>>{
             {"HOME", "home"}, {"XDG_CACHE_HOME", "home/.cache"}, {"XDG_CONFIG_HOME", "home/.config"},
             {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_STATE_HOME", "home/.local/state"}, {"TMPDIR", "tmp"}}) {
        folders.push_back(std::make_unique<Testing::ScopedEnvironmentVariable>(name, (written / folder).string()));
    }
    // A warning of every player passes the process's player log: one for each start.
    e2e.refuse("seg1.ts", 404);
    auto kept = std::make_shared<std::vector<std::string>>();
    auto keptMutex = std::make_shared<std::mutex>();
    PlayerLog::setHandler([kept, keptMutex](const std::string& line) {
        std::lock_guard lock(*keptMutex);
        kept->push_back(line);
    });
    Testing::CapturedOutput output;
    // What the statistics panel shows and copies, read while each player plays.
    std::string shown;
    const auto readStatistics = [&] {
        const MacPlaybackStatistics statistics = e2e.coordinator->statistics.get();
        std::vector<StreamPlayerStatsRow> rows = statistics.timingRows();
        for (StreamPlayerStatsRow& row : statistics.snapshot(false).rows("en-US")) {
            rows.push_back(std::move(row));
        }
        for (const StreamPlayerStatsRow& row : rows) {
            shown += row.label + ": " + row.value + "\n";
        }
    };
    // Each start stops the previous player, whose handle is destroyed while the next one lives.
    for (int start = 0; start < 4; ++start) {
        e2e.coordinator->stop();
        e2e.coordinator->play(CoordinatorEndToEnd::movie(std::nullopt), {});
        ASSERT_TRUE(e2e.waitFor([&] {
            return e2e.prepared.size() == static_cast<std::size_t>(start + 1) &&
                   e2e.coordinator->state.get().kind == Kind::playing &&
                   e2e.coordinator->statistics.get().elapsed > 2.5;
        })) << output.release() << e2e.stateText();
        readStatistics();
    }
    e2e.coordinator->stop();

    // The muted preview plays a server trailer whose grant address carries a signature of its
    // own, through the proxy with the user's token, past the same refused segment.
    const std::string canary = "preview-canary-5d41402abc4b2a76";
    const TrailerPlaybackMetadata trailer("HLS", boost::uuids::string_generator()(movieText), "trailer:canary", {}, {});
    const std::string trailerPrefix = MacPlaybackPreparation::trailerStreamPathPrefix(trailer) + "/";
    e2e.serve(seventySecondFixture(), "trailer:canary", trailerPrefix, "index.m3u8", 600s);
    MacTrailerPreviewModel::Collaborators preview;
    preview.activeOwner = [&] { return e2e.harness.storage->activeUserIDSnapshot(); };
    preview.issueSession = [&](TrailerPlaybackMetadata) -> Architecture::Task<TrailerStreamSession> {
        co_return TrailerStreamSession(URL("http://localhost:" + std::to_string(e2e.harness.server.port()) +
                                           trailerPrefix + "index.m3u8?sig=" + canary),
                                       e2e.harness.wallNow + 600s, std::nullopt);
    };
    preview.authorizeGrant =
        MacTrailerPreviewModel::grantAuthorization([&] { return e2e.harness.storage->currentSession(); });
    preview.mute = std::make_shared<TrailerPreviewMutePreference>(std::make_shared<InMemoryUserDefaults>(), nullptr);
    preview.now = [&] { return e2e.harness.wallNow; };
    preview.wait = [clock = e2e.clock](std::chrono::nanoseconds delay) { return clock->sleep(delay); };
    preview.snapshotTesting = false;
    preview.makeDriver = [outcomes = e2e.outcomes] {
        auto options = TrailerMediaTesting::DriverHarness::options();
        options.outcomes = outcomes.get();
        options.loopsFile = true;
        options.collectsStatistics = false;
        return std::make_shared<MacAVPlayerDriver>(options);
    };
    const auto previewModel = MacTrailerPreviewModel::make(preview);
    previewModel->configure(VideoItem(std::string("YouTube"), std::nullopt, std::string("Trailer"), std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, trailer),
                            e2e.harness.factory->configuration(), true);
    ASSERT_TRUE(e2e.waitFor([&] { return e2e.harness.server.count("GET", trailerPrefix + "seg3.ts") >= 1; }))
        << output.release();
    previewModel->stop();

    // The bodies the application would send: each issue's report and each event.
    const MacPlaybackRequest played = CoordinatorEndToEnd::movie(std::nullopt);
    std::string sent;
    for (const MacPlaybackIssue& issue : e2e.reports) {
        sent += reportBody(issue, played) + "\n";
    }
    for (const std::string& name : e2e.events) {
        sent += name + "\n";
    }
    for (const Testing::RecordedRequest& request : e2e.harness.server.requests()) {
        sent += request.method + " " + request.path + "\n" + request.body + "\n";
    }
    // The last players' handles are destroyed on the pool, after their drivers; mpv may write
    // until then.
    ASSERT_TRUE(e2e.waitFor([&] { return MacAVPlayerDriver::openPlayerHandles() <= handlesBefore; })) << output.release();
    const std::string printed = output.release();
    folders.clear();
    const std::string files = contentsOfFilesUnder(written);
    fs::remove_all(written);
    PlayerLog::setHandler(nullptr);
    std::string logged;
    {
        std::lock_guard lock(*keptMutex);
        for (const std::string& line : *kept) {
            logged += line + "\n";
        }
    }
    EXPECT_NE(logged.find("404"), std::string::npos) << logged;
    const std::vector<Testing::RecordedRequest> received = e2e.harness.server.requests();
    const bool canarySent = std::any_of(received.begin(), received.end(), [&](const Testing::RecordedRequest& request) {
        return request.path == trailerPrefix + "index.m3u8" && request.rawQuery.find(canary) != std::string::npos;
    });
    EXPECT_TRUE(canarySent) << "the preview's grant address reached the server";
    const std::pair<const char*, const std::string*> outputs[] = {
        {"standard output and error", &printed}, {"player log", &logged}, {"statistics and issues", &shown},
        {"reports, events and requests", &sent}, {"files written", &files}};
    // The movie's capabilities by value, and any capability (the preview's too) by its shape.
    const std::regex anyCapability("/secure/[0-9A-Fa-f]{64}");
    for (const auto& [where, text] : outputs) {
        for (const Prepared& made : e2e.prepared) {
            const std::string path = made->playerURL().percentEncodedPath();
            const std::string capability = path.substr(std::string("/secure/").size(), 64);
            ASSERT_EQ(capability.size(), 64u) << "a proxied stream";
            EXPECT_EQ(text->find(capability), std::string::npos) << where << ": " << *text;
        }
        EXPECT_FALSE(std::regex_search(*text, anyCapability)) << where << ": " << *text;
        EXPECT_EQ(text->find(canary), std::string::npos) << where << ": " << *text;
        if (text != &sent) { // the requests to the server carry the token in their headers only
            EXPECT_EQ(text->find(streamToken), std::string::npos) << where << ": " << *text;
        }
    }
    EXPECT_EQ(sent.find(streamToken), std::string::npos) << sent;
    EXPECT_NE(shown.find("Playback position"), std::string::npos) << shown;
    EXPECT_TRUE(printed.empty()) << printed;
}

TEST(PlayerLog, LinesLoseCapabilitiesQueriesAndTokens)
{
    const std::string capability(64, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"[http @ 0x1] Opening 'http://127.0.0.1:4711/secure/" + capability + "/stream/seg1.ts' for reading",
         "[http @ 0x1] Opening 'http://127.0.0.1:4711/secure/<capability>/stream/seg1.ts' for reading"},
        {"Failed to open https://cdn.example/v.m3u8?sig=s3cr3t&exp=1 (403)",
         "Failed to open https://cdn.example/v.m3u8?<query> (403)"},
        {"header Authorization: Bearer abc.def", "header Authorization: <redacted>"},
        {"sent bearer abc.def twice", "sent Bearer <redacted> twice"},
        {"what? nothing here", "what? nothing here"},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(PlayerLog::redacted(line), expected);
    }
}

// mpv plays past a segment the server never gives: the title completes at its end as one that
// skipped nothing, whether its grant lasts or is renewed (each renewal reloads the stream).
TEST(CoordinatorEndToEnd, AHoleInTheMiddleIsPlayedPastAndTheTitleCompletesAcrossRenewals)
{
    struct Case {
        const char* label;
        std::chrono::seconds grantLifetime; // renewed 30 s before it ends
    };
    const Case cases[] = {{"one grant", 600s}, {"a grant renewed every 5 s", 35s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoordinatorEndToEnd e2e;
        e2e.serveMovie(c.grantLifetime);
        e2e.refuse("seg31.ts", 500); // 62 s to 64 s, on every request
        const std::string id = CoordinatorEndToEnd::movie(std::nullopt).identity();
        e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
        const auto ended = [&] {
            const Kind kind = e2e.coordinator->state.get().kind;
            return kind == Kind::failed || kind == Kind::completed;
        };
        // The player runs in real time (faster without outputs); the renewals' clock moves 5 s
        // after each real 3 s.
        for (int turn = 0; turn < 30 && !ended(); ++turn) {
            e2e.waitFor(ended, 3s);
            e2e.clock->advance(5s);
        }
        ASSERT_TRUE(ended()) << e2e.stateText();
        EXPECT_EQ(e2e.coordinator->state.get().kind, Kind::completed) << e2e.describe();
        EXPECT_EQ(e2e.completions, 1);
        EXPECT_EQ(e2e.count("playback_completed"), 1);
        EXPECT_EQ(e2e.count("playback_recovery_requested"), 0);
        EXPECT_TRUE(e2e.reports.empty());
        EXPECT_GE(e2e.harness.server.count("GET", CoordinatorEndToEnd::moviePrefix() + "seg31.ts"), 1u);
        // A renewal's reload starts observing the position's advance anew, and a finished
        // title's last minute is saved only once the position was seen to advance: reloaded
        // every few seconds, the last load can reach the end before its first time report.
        if (c.grantLifetime > 60s) {
            ASSERT_FALSE(e2e.checkpoints.empty());
            EXPECT_EQ(e2e.checkpoints.back(), (std::pair<std::string, std::int64_t>{id, 2})) << "the final minute";
        }
    }
}

// The stream has a hole at 62–64 s and never gives its last segment (68–70 s): the first
// attempt plays past the hole and stops at 68 s, short of the end. Its one recovery resumes
// there, not back at the hole.
TEST(CoordinatorEndToEnd, AFailureNearTheEndRecoversWhereItStood)
{
    CoordinatorEndToEnd e2e;
    e2e.serveMovie();
    e2e.refuse("seg31.ts", 500);
    e2e.refuse("seg34.ts", 500);
    e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
    std::optional<double> resumedAt;
    ASSERT_TRUE(e2e.waitFor([&] {
        if (!resumedAt && e2e.count("playback_recovery_requested") == 1 && e2e.coordinator->checkpoint()) {
            resumedAt = e2e.coordinator->checkpoint()->timeSeconds; // `begin` moved it to the resume position
        }
        return e2e.coordinator->state.get().kind == Kind::failed;
    }, 90s)) << e2e.describe();
    ASSERT_TRUE(resumedAt) << e2e.describe();
    EXPECT_GE(*resumedAt, 67.0) << "resumed where the first attempt stood";
    EXPECT_LE(*resumedAt, 68.5);
    EXPECT_EQ(e2e.coordinator->state.get(), State::failed(MacPlaybackIssue::playbackFailed()));
    EXPECT_EQ(e2e.count("playback_recovery_requested"), 1);
    EXPECT_EQ(e2e.completions, 0);
}

TEST(CoordinatorEndToEnd, ATokenRefusedMidFilmIsRenewedOnceAndThePlaybackGoesOnToItsEnd)
{
    CoordinatorEndToEnd e2e;
    e2e.serveMovie();
    e2e.harness.server.on("POST", "/api/users/refresh",
                          ScriptedReply::json(std::string(R"({"accessToken":{"token":")") + renewedToken +
                                              R"("},"refreshToken":{"token":"r2"}})"));
    *e2e.firstSegmentRefusingToken = 32; // 64 s on
    e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
    ASSERT_TRUE(e2e.waitFor([&] {
        const Kind kind = e2e.coordinator->state.get().kind;
        return kind == Kind::completed || kind == Kind::failed;
    })) << e2e.stateText();
    EXPECT_EQ(e2e.coordinator->state.get().kind, Kind::completed) << e2e.stateText();
    EXPECT_EQ(e2e.completions, 1);
    EXPECT_TRUE(e2e.reports.empty());
    EXPECT_EQ(e2e.harness.server.count("POST", "/api/users/refresh"), 1u);
    EXPECT_EQ(e2e.count("playback_recovery_requested"), 0);
    const auto requests = e2e.harness.server.requests();
    const auto last = std::find_if(requests.rbegin(), requests.rend(), [](const Testing::RecordedRequest& request) {
        return request.path == CoordinatorEndToEnd::moviePrefix() + "seg34.ts";
    });
    ASSERT_NE(last, requests.rend());
    EXPECT_EQ(last->header("Authorization"), std::string("Bearer ") + renewedToken);
}

TEST(CoordinatorEndToEnd, ATokenRefusedAgainAfterItsRenewalAsksToSignIn)
{
    CoordinatorEndToEnd e2e;
    e2e.serveMovie();
    // The server takes neither token from 64 s on; the refresh still answers.
    e2e.harness.server.on("POST", "/api/users/refresh",
                          ScriptedReply::json(R"({"accessToken":{"token":"yet-another"},"refreshToken":{"token":"r2"}})"));
    *e2e.firstSegmentRefusingToken = 32;
    e2e.coordinator->play(CoordinatorEndToEnd::movie(1), {});
    ASSERT_TRUE(e2e.waitForState(Kind::failed)) << e2e.stateText();
    EXPECT_EQ(e2e.coordinator->state.get(), State::failed(MacPlaybackIssue::authenticationRequired()));
    EXPECT_EQ(e2e.completions, 0);
    EXPECT_GE(e2e.harness.server.count("POST", "/api/users/refresh"), 1u);
}

} // namespace CoordinatorEndToEndTests
} // namespace Vantrel
