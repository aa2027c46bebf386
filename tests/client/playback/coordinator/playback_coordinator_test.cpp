/*
 * Drives a MacPlaybackCoordinator through whole playbacks while the test plays the part of its
 * services, its player and its clock. The fixture's configuration turns what the coordinator asks
 * for into entries in vectors: held preparations, quality switches, drivers, recovery waits,
 * checkpoints, events and reports. A test moves the playback on by answering a held continuation,
 * sending a driver event or advancing the manual clock, then calls settle() so that the
 * coordinator's tasks reach their next wait before anything is asserted. The usual order is play,
 * prepare, Ready, Playing and then two time reports that differ, because a playback counts as
 * started once its position moves. The recordings build up during a test, so loops over cases
 * clear them or compare with a count taken earlier.
 */
#include "client/playback/coordinator/MacPlaybackCoordinator.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/livetv/LiveTVPlaybackRetryAdvice.h"
#include "client/playback/recording_driver.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"
#include "network/core/NetworkError.h"

#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

#include <deque>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using Coordinator = MacPlaybackCoordinator;
using Kind = Coordinator::State::Kind;
using Event = MacPlaybackDriverEvent;
using UUID = boost::uuids::uuid;
using Vantrel::Testing::RecordingDriver;

/// A held preparation, answered by the test.
struct HeldPreparation {
    MacPlaybackRequest request;
    UUID owner;
    // Holds a value as long as the request is unanswered. The fixture's destructor goes by this to
    // find the coroutines it still has to end.
    std::optional<Architecture::Continuation<std::shared_ptr<MacPreparedPlayback>>> waiting;

    // Can be called once per preparation, since it dereferences `waiting` without a check. The
    // continuation is moved to a local and the field emptied before the resume: should resuming
    // lead to another preparation, the growing vector may move this element, and nothing of it is
    // touched after that point.
    void answer(std::shared_ptr<MacPreparedPlayback> prepared)
    {
        auto continuation = std::move(*waiting);
        waiting.reset();
        continuation.resume(std::move(prepared));
    }
    // Takes any error type and hands it on as that type, because the tests refuse with a
    // MacPlaybackIssue, a CancellationError or a NetworkError and expect a different outcome for
    // each. The same order as in answer() applies: empty the field first, then resume.
    template <class E>
    void refuse(E error)
    {
        auto continuation = std::move(*waiting);
        waiting.reset();
        continuation.resumeThrowing(std::move(error));
    }
};

/// The machine's sleep as the test drives it: the coordinator's handlers and what it asked for.
struct RecordingSleepObserver final : MacPlaybackSleepObserving {
    std::function<void()> onSleep;
    std::function<void()> onWake;
    // The changes of the setting, not the calls: true, true, false is kept as true, false. The
    // last element is therefore the current value.
    std::vector<bool> delays;
    bool stopped = false;

    // The first call is recorded whatever its value. The check for an empty vector has to come
    // first, since back() on an empty vector is undefined.
    void setDelaysSleep(bool value) override
    {
        if (delays.empty() || delays.back() != value) {
            delays.push_back(value);
        }
    }
    void stop() override { stopped = true; }
};

std::shared_ptr<MacPreparedPlayback> preparedSource(const std::string& name = "clip",
                                                    std::optional<PlaybackSessionState> grant = std::nullopt)
{
    return MacPreparedPlayback::make(MacPreparedPlayback::Parameters{
        .url = VantrelNetwork::URL("file:///media/" + name + ".mp4"), .session = std::move(grant)});
}

} // namespace

// GoogleTest finds this function by argument-dependent lookup, which does not look into an unnamed
// namespace. That is why the unnamed namespace is closed before it and opened again after it;
// inside, failed assertions would print the state as raw bytes.
void PrintTo(const MacPlaybackCoordinator::State& state, std::ostream* out)
{
    // Indexed by the numeric value of the kind, so the order here has to follow the declaration of
    // State::Kind. A kind added there needs its name at the same place in this list.
    static const char* const names[] = {"failed", "idle", "preparing", "ready", "playing", "paused", "completed"};
    *out << names[static_cast<int>(state.kind)];
    // A failed state prints with its issue's code in brackets, which tells two failures apart in
    // the test output.
    if (state.issue) {
        *out << "(" << state.issue->telemetryCode() << ")";
    }
}

namespace {

// The state that all tests share. The lambdas in the configuration capture `this` and read the
// fields when they are called, so a test changes the account, the uptime or the application's
// activity by assigning to a field in the middle of a playback.
struct PlaybackCoordinatorTest : ::testing::Test {
    Architecture::RunLoop loop;
    // Refers to `loop`, so it has to be declared after it: members are destroyed in reverse order,
    // and the executor is gone before the loop it uses.
    Architecture::ScopedMainExecutor main{loop};
    // One of three independent times. Timers run on this clock, while `uptime` and `wallClock` are
    // plain fields that stand still until a test assigns to them. Advancing one does not move the
    // others.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    UUID alice = boost::uuids::random_generator()();
    UUID bob = boost::uuids::random_generator()();
    // The account signed in at the moment. Setting it to `bob` is an account change, and an empty
    // value means that nobody is signed in.
    std::optional<UUID> active = alice;
    // Grows for the whole test and is not cleared, so a test that expects a new preparation, or
    // none, compares the size with one noted before. Entries of replaced plays stay here
    // unanswered until the test or the destructor answers them.
    std::vector<HeldPreparation> preparations;
    /// Video-site quality switches asked for: the source, the option and the held answer.
    struct HeldSwitch {
        std::shared_ptr<MacPreparedPlayback> source;
        std::string optionID;
        std::optional<Architecture::Continuation<std::shared_ptr<MacPreparedPlayback>>> waiting;
    };
    std::vector<HeldSwitch> switches;
    std::vector<std::pair<std::string, std::int64_t>> checkpoints; // identity, minute
    // Event names in the order they arrived. count() adds up what came since the last clear().
    std::vector<std::string> events;
    std::vector<MacPlaybackIssue> reports;
    // Keeps each driver alive after the coordinator has let go of it, so its calls can still be
    // checked and a raw pointer to it stays valid.
    std::vector<std::shared_ptr<RecordingDriver>> drivers;
    /// What each session's `preparePlayer` returned, and whether it was still held as each
    /// driver was made.
    std::vector<std::weak_ptr<int>> playersPrepared;
    std::vector<bool> playerPreparedAtDriver;
    // The delays asked for, kept apart from the held continuations below so that a test can check
    // the back-off after the waits themselves have been answered.
    std::vector<std::chrono::nanoseconds> recoveryWaits;
    // Each may be resumed once. A test takes a wait out of the vector when it resumes it, because
    // the destructor resumes whatever is left here.
    std::vector<Architecture::Continuation<void>> heldRecoveryWaits;
    // Seconds. Tests add to it by hand where the coordinator measures a span with it.
    double uptime = 100;
    bool applicationActive = true;
    std::shared_ptr<RecordingSleepObserver> sleepObserver = std::make_shared<RecordingSleepObserver>();
    std::chrono::system_clock::time_point wallClock = std::chrono::system_clock::now();
    std::shared_ptr<Coordinator> coordinator;

    PlaybackCoordinatorTest()
    {
        Coordinator::Configuration configuration;
        configuration.services.activeOwner = [this] { return active; };
        // The request and owner are parameters of the coroutine and live in its frame while it is
        // suspended, which is why the inner lambda can refer to them and move from them. The task
        // stays suspended until the test answers the entry.
        configuration.services.prepare = [this](MacPlaybackRequest request,
                                                UUID owner) -> Architecture::Task<std::shared_ptr<MacPreparedPlayback>> {
            co_return co_await Architecture::withContinuation<std::shared_ptr<MacPreparedPlayback>>(
                [&](Architecture::Continuation<std::shared_ptr<MacPreparedPlayback>> answer) {
                    preparations.push_back({std::move(request), owner, std::move(answer)});
                });
        };
        // Works like `prepare` above: the switch stays open until the test resumes the entry's
        // `waiting`, so a test can look at what plays in the meantime.
        configuration.services.prepareTrailerQuality =
            [this](std::shared_ptr<MacPreparedPlayback> source,
                   std::string id) -> Architecture::Task<std::shared_ptr<MacPreparedPlayback>> {
            co_return co_await Architecture::withContinuation<std::shared_ptr<MacPreparedPlayback>>(
                [&](Architecture::Continuation<std::shared_ptr<MacPreparedPlayback>> answer) {
                    switches.push_back({std::move(source), std::move(id), std::move(answer)});
                });
        };
        configuration.services.checkpoint = [this](const MacPlaybackRequest& request, UUID, std::int64_t minute) {
            checkpoints.emplace_back(request.identity(), minute);
        };
        configuration.services.event = [this](const std::string& name, const MacPlaybackRequest&, UUID) {
            events.push_back(name);
        };
        configuration.services.report = [this](const MacPlaybackIssue& issue, const MacPlaybackRequest&, UUID) {
            reports.push_back(issue);
        };
        configuration.services.now = [this] { return wallClock; };
        configuration.services.uptime = [this] { return uptime; };
        configuration.clock = clock;
        // Does not use the manual clock. The delay is noted and the wait lasts until the test
        // resumes it, so advance() does not end a live recovery's wait.
        configuration.waitForRecovery = [this](std::chrono::nanoseconds delay) -> Architecture::Task<void> {
            recoveryWaits.push_back(delay);
            co_await Architecture::withContinuation<void>(
                [this](Architecture::Continuation<void> done) { heldRecoveryWaits.push_back(std::move(done)); });
        };
        // Looks at the prepared object before the driver is made, which shows whether the
        // coordinator still held it at that moment. Without a prepared object the answer is false.
        configuration.makeDriver = [this] {
            playerPreparedAtDriver.push_back(!playersPrepared.empty() && !playersPrepared.back().expired());
            drivers.push_back(std::make_shared<RecordingDriver>());
            return drivers.back();
        };
        configuration.preparePlayer = [this] {
            auto prepared = std::make_shared<int>(0);
            // Stored here as a weak pointer, so once this function returns the coordinator's
            // pointer is what keeps the object alive. expired() then tells exactly when the
            // coordinator dropped it; a shared pointer in the fixture would hide that.
            playersPrepared.push_back(prepared);
            return std::shared_ptr<void>(prepared);
        };
        configuration.isApplicationActive = [this] { return applicationActive; };
        // The test plays the machine by calling the two stored handlers. The same observer is
        // returned that the fixture keeps, so the delays and the stop can be read from it.
        configuration.observeSystemSleep = [this](std::function<void()> onSleep, std::function<void()> onWake) {
            sleepObserver->onSleep = std::move(onSleep);
            sleepObserver->onWake = std::move(onWake);
            return sleepObserver;
        };
        coordinator = Coordinator::make(std::move(configuration));
    }
    // Ends every coroutine still suspended while the fields they refer to exist. The coordinator
    // is released first, then the open continuations are resumed, and settle() comes last so that
    // the resumed tasks can run to their end. Leaving out one kind of held continuation would
    // leave its coroutine suspended for good.
    ~PlaybackCoordinatorTest() override
    {
        coordinator.reset();
        for (auto& held : preparations) {
            // Entries that the test has answered hold no continuation any more, and refuse() may
            // not be called on them.
            if (held.waiting) {
                held.refuse(Architecture::CancellationError());
            }
        }
        for (auto& held : switches) {
            if (held.waiting) {
                std::exchange(held.waiting, std::nullopt)->resumeThrowing(Architecture::CancellationError());
            }
        }
        // A seek waits in the driver when the test queued no result for it. False ends it as a
        // seek that did not land.
        for (auto& driver : drivers) {
            for (auto& waiting : driver->waitingSeeks) {
                waiting.resume(false);
            }
        }
        for (auto& wait : heldRecoveryWaits) {
            wait.resumeThrowing(Architecture::CancellationError());
        }
        settle();
    }

    // The condition is never true, so the loop runs for the full 20 ms of real time. That gives
    // chains of tasks room to follow one another, while the manual clock stands still. A test that
    // asserts without settling sees the state before queued tasks have run.
    void settle() { loop.runUntil([] { return false; }, 20ms); }
    // Moves the manual clock alone and lets the timers that came due run. Tests that depend on
    // `uptime` have to raise it themselves beforehand.
    void advance(std::chrono::nanoseconds time)
    {
        clock->advance(time);
        settle();
    }
    // The driver made last, so after a recovery or a wake this is a different object than before.
    // There has to be one: back() on an empty vector is undefined.
    RecordingDriver& driver() { return *drivers.back(); }
    Coordinator::State state() const { return coordinator->state.get(); }

    // Every movie made here has the same id, so two calls give the same identity and can be
    // compared. For that reason tests that play it again ask for `restart`: a `resume` of the
    // request already on screen starts no new preparation.
    static MacPlaybackRequest movie(std::optional<std::int64_t> resumeMinute = std::nullopt,
                                    MacPlaybackRequest::StartBehavior start = MacPlaybackRequest::StartBehavior::resume)
    {
        static const UUID id = boost::uuids::random_generator()();
        return MacPlaybackRequest::movie(id, "Movie", resumeMinute, {}, std::nullopt, start);
    }
    // Takes 0 or 1, the two episodes of one show. The number indexes the array unchecked. The ids
    // are static, so episode(1) in a queue and episode(1) in an assertion are the same episode.
    static MacPlaybackRequest episode(int number)
    {
        static const UUID show = boost::uuids::random_generator()();
        static const UUID episodes[] = {boost::uuids::random_generator()(), boost::uuids::random_generator()()};
        return MacPlaybackRequest::episode(show, episodes[number], "Episode", std::nullopt, std::nullopt,
                                           MacPlaybackRequest::StartBehavior::resume);
    }
    static MacPlaybackRequest live() { return MacPlaybackRequest::liveTV(3, "Channel", std::nullopt); }

    /// Answers the latest preparation with a source.
    void prepare(const std::string& name = "clip")
    {
        // Answers the entry added last. Older preparations that are still open stay open, and the
        // latest one must not have been answered before.
        preparations.back().answer(preparedSource(name));
        settle();
    }
    /// Plays a request up to the point where it plays, with the driver's position at `at`.
    void startPlaying(MacPlaybackRequest request, double at = 0)
    {
        coordinator->play(std::move(request), {});
        settle();
        prepare();
        driver().time = at;
        // Leaves the position one second past `at`: with 100 the reports are 100 and 101. Tests
        // that start at 100 therefore expect a later recovery to seek to 101.
        playFromReady(at);
    }
    /// The driver is ready, its seek (if any) lands, it plays and the position moves on.
    void playFromReady(double at, double duration = 3600)
    {
        // Replaces whatever results an earlier step left over with one success, enough for a
        // single seek. A playback that starts at zero may not use it.
        driver().seekResults = {true};
        driver().send(Event{Event::Ready{}});
        settle();
        driver().send(Event::Playing{true});
        time(at, duration);
        time(at + 1, duration); // the position moves: playback really started
    }
    void time(double elapsed, double duration = 3600)
    {
        // Sets the driver's own position as well as the reported one, so the coordinator finds the
        // same value whether it reads the player or the report. A test that wants the two to
        // differ assigns driver().time directly.
        MacPlaybackStatistics stats;
        stats.elapsed = elapsed;
        stats.duration = duration;
        driver().time = elapsed;
        driver().send(Event{Event::Time{stats}});
        settle();
    }
    int count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
    /// The player stalls `sinceReport` seconds after its last time report, as the driver tells
    /// it: the stall, then a report of where the picture stopped.
    void stallAfter(double sinceReport)
    {
        // The status and the position are changed before the event is sent, so that a coordinator
        // reading the player while it handles the stall sees it waiting at the place where it
        // stopped. With the position at 101, stallAfter(0.3) stalls and reports at 101.3.
        driver().reading.timeControl = StreamPlayerPlaybackTimeControlStatus::waiting;
        const double stoppedAt = driver().time + sinceReport;
        driver().time = stoppedAt;
        driver().send(Event{Event::Stalled{}});
        time(stoppedAt);
    }
    /// It plays again from where it waited, as far as `to`.
    void playOn(double to)
    {
        // Reports the waiting position first and the new one second, so the move is seen as
        // progress made after the playback came back.
        driver().reading.timeControl = StreamPlayerPlaybackTimeControlStatus::playing;
        driver().send(Event::Playing{true});
        time(driver().time);
        time(to);
    }
};

// Follows one playback through its normal course. The resume minute 1 becomes a seek to 60
// seconds, and playback starts after that seek has landed.
TEST_F(PlaybackCoordinatorTest, APlayResumesAtTheSavedMinuteAndHandsEachMinuteReachedOnce)
{
    coordinator->play(movie(1), {});
    settle();
    EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
    ASSERT_EQ(preparations.size(), 1u);
    EXPECT_EQ(preparations[0].owner, alice);
    EXPECT_EQ(events, std::vector<std::string>{"playback_preparation_started"});
    prepare();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(driver().calls, std::vector<std::string>{"load file:///media/clip.mp4"});

    driver().seekResults = {true};
    driver().send(Event{Event::Ready{}});
    settle();
    EXPECT_EQ(driver().calls.back(), "play 1.00");
    EXPECT_EQ(std::count(driver().calls.begin(), driver().calls.end(), "seek 60"), 1);
    EXPECT_EQ(count("playback_resume_seek_succeeded"), 1);
    driver().send(Event::Playing{true});
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));
    EXPECT_EQ(count("playback_started"), 1);

    const std::string id = movie().identity();
    // 60 and 61 both lie in minute 1, yet one checkpoint is expected: a minute is handed on when
    // it changes, not with each report.
    for (const double at : {59.9, 60.0, 61.0}) {
        time(at);
    }
    // 59.9 only marks where the position is measured from; 60 confirms the advance.
    EXPECT_EQ(checkpoints, (std::vector<std::pair<std::string, std::int64_t>>{{id, 1}}));
    // 725 seconds is minute 12 and 181 seconds is minute 3. Together with minute 1 that makes the
    // three checkpoints counted below.
    time(12 * 60 + 5);
    time(3 * 60 + 1); // seeking back hands the earlier minute
    EXPECT_EQ(checkpoints.back(), (std::pair<std::string, std::int64_t>{id, 3}));
    EXPECT_EQ(checkpoints.size(), 3u);
}

// Ends the preparation in four ways and checks each time that the coordinator let go of what
// preparePlayer returned. Index 0 is the session under test even in the "replaced" case, where the
// new play adds a second entry.
TEST_F(PlaybackCoordinatorTest, WhatWasPreparedForThePlayerIsHeldUntilTheDriverLoadedOrTheSessionEnded)
{
    struct Case {
        const char* name;
        std::function<void(PlaybackCoordinatorTest&)> end;
        bool madeADriver;
    };
    const Case cases[] = {
        {"loaded", [](PlaybackCoordinatorTest& t) { t.prepare(); }, true},
        {"preparation failed", [](PlaybackCoordinatorTest& t) { t.preparations.back().refuse(MacPlaybackIssue::unavailable()); }, false},
        {"stopped", [](PlaybackCoordinatorTest& t) { t.coordinator->stop(); }, false},
        {"replaced", [](PlaybackCoordinatorTest& t) { t.coordinator->play(live(), {}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "loaded" case leaves a session running. It has to end before the vectors are
        // cleared, so that what they hold afterwards belongs to this case alone.
        coordinator->stop();
        settle();
        playersPrepared.clear();
        playerPreparedAtDriver.clear();
        const std::size_t driversBefore = drivers.size();
        coordinator->play(movie(), {});
        settle();
        ASSERT_EQ(playersPrepared.size(), 1u); // once, as the preparation starts
        EXPECT_FALSE(playersPrepared[0].expired());
        c.end(*this);
        settle();
        EXPECT_TRUE(playersPrepared[0].expired());
        EXPECT_EQ(drivers.size() - driversBefore, c.madeADriver ? 1u : 0u);
        EXPECT_EQ(playerPreparedAtDriver, std::vector<bool>(c.madeADriver ? 1 : 0, true)); // held as the driver was made
    }
    // The replacing session prepared its own, held while it is prepared.
    ASSERT_EQ(playersPrepared.size(), 2u);
    EXPECT_FALSE(playersPrepared[1].expired());
}

// The first play is replaced while its preparation is open. Its answer then belongs to no session:
// the source has to be retired, no driver may be made for it, and the second request must still be
// preparing.
TEST_F(PlaybackCoordinatorTest, ALatePreparationIsRetiredWithoutTouchingTheNewSession)
{
    coordinator->play(movie(), {});
    settle();
    coordinator->play(episode(0), {});
    settle();
    ASSERT_EQ(preparations.size(), 2u);
    const auto late = preparedSource("late");
    preparations[0].answer(late);
    settle();
    EXPECT_TRUE(late->isRetired());
    EXPECT_TRUE(drivers.empty());
    EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
    EXPECT_EQ(coordinator->request.get()->identity(), episode(0).identity());
    prepare("second");
    EXPECT_EQ(driver().calls, std::vector<std::string>{"load file:///media/second.mp4"});
}

TEST_F(PlaybackCoordinatorTest, AnAccountChangeDuringPreparationEndsTheSessionEitherWay)
{
    // The coordinator sees the change first: the answer is dropped and withdrawn.
    coordinator->play(movie(), {});
    settle();
    // The preparation was started for alice. Changing the account before the answer arrives makes
    // the answer belong to someone who is no longer signed in.
    active = bob;
    const auto dropped = preparedSource();
    preparations.back().answer(dropped);
    settle();
    EXPECT_TRUE(dropped->isRetired());
    EXPECT_TRUE(drivers.empty());
    EXPECT_TRUE(reports.empty());

    // The preparation sees it first and gives up: the session asks for sign-in.
    active = alice;
    coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
    settle();
    // The account is unchanged here, so the cancellation comes from the preparation itself. It
    // ends as a sign-in failure and is reported, unlike the dropped answer above.
    preparations.back().refuse(Architecture::CancellationError());
    settle();
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::authenticationRequired()));
    EXPECT_EQ(reports, std::vector<MacPlaybackIssue>{MacPlaybackIssue::authenticationRequired()});

    // Nobody signed in: no session at all.
    active.reset();
    coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::authenticationRequired()));
    // Still the two preparations from above: without an account the play fails before it asks for
    // one.
    EXPECT_EQ(preparations.size(), 2u);
}

// Runs each issue through a real preparation failure and reads canRetry() afterwards.
// `unavailable` appears twice because the answer depends on the request: a movie that is
// unavailable cannot be retried, a live channel can.
TEST_F(PlaybackCoordinatorTest, WhichFailuresCanBeRetried)
{
    using Action = LiveTVPlaybackRetryAdvice::Action;
    const auto advice = [](Action action) {
        return MacPlaybackIssue::liveUnavailable(LiveTVPlaybackRetryAdvice(action, std::nullopt, false, false, ""));
    };
    struct Case {
        MacPlaybackIssue issue;
        bool live;
        bool retryable;
    };
    const Case cases[] = {
        {MacPlaybackIssue::authenticationRequired(), false, false},
        {MacPlaybackIssue::missingLocalFile(), false, false},
        {MacPlaybackIssue::unavailable(), false, false},
        {MacPlaybackIssue::unavailable(), true, true},
        {MacPlaybackIssue::preparationFailed(), false, true},
        {MacPlaybackIssue::playbackFailed(), false, true},
        {MacPlaybackIssue::resumeFailed(), false, true},
        {MacPlaybackIssue::timedOut(), false, true},
        {advice(Action::doNotRetry), true, false},
        {advice(Action::pollSlotState), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issue.telemetryCode() + (c.live ? " live" : ""));
        // A live failure that can be retried also leaves a recovery wait behind. The next play
        // takes over from it, and the destructor ends the wait that was held.
        coordinator->play(c.live ? live() : movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
        settle();
        preparations.back().refuse(c.issue);
        settle();
        EXPECT_EQ(state().kind, Kind::failed);
        EXPECT_EQ(coordinator->canRetry(), c.retryable);
    }
}

// Minute 5 is 300 seconds. Both queued results are failures, which uses up the two tries. The
// driver gets no "stop", so the source stays loaded and starting from the beginning needs no new
// preparation.
TEST_F(PlaybackCoordinatorTest, AResumePositionThatCannotBeReachedFailsAfterTwoTriesAndKeepsTheSource)
{
    coordinator->play(movie(5), {});
    settle();
    prepare();
    driver().seekResults = {false, false};
    driver().send(Event{Event::Ready{}});
    settle();
    EXPECT_EQ(std::count(driver().calls.begin(), driver().calls.end(), "seek 300"), 2);
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::resumeFailed()));
    EXPECT_EQ(std::count(driver().calls.begin(), driver().calls.end(), "stop"), 0);
    EXPECT_TRUE(coordinator->canRetry());

    driver().seekResults = {true};
    coordinator->startFromBeginning();
    settle();
    EXPECT_EQ(driver().calls.back(), "play 1.00");
    // The seek has to come before the play, or the picture would start at the old position. The
    // state stays ready because the driver has not said yet that it plays.
    EXPECT_EQ(driver().calls[driver().calls.size() - 2], "seek 0");
    EXPECT_EQ(state(), Coordinator::State::of(Kind::ready));
    EXPECT_EQ(drivers.size(), 1u);
}

// Plays a queue of two episodes. The completion handler is meant for the end of the queue, so it
// runs once, while the "playback_completed" event is sent for both episodes.
TEST_F(PlaybackCoordinatorTest, ACompletedEpisodeHandsItsLastMinuteAndTheNextOneStartsWithTheSameChoices)
{
    int completions = 0;
    coordinator->setOnCompletion([&](const MacPlaybackRequest&) { ++completions; });
    coordinator->play(episode(0), {episode(1)});
    settle();
    prepare();
    // Stands for a choice made during the first episode. The second driver has to show the same
    // language without the test setting it there.
    driver().applied.audio = MacPlaybackTrack{"audio:1", "German", "de"};
    driver().quality = MacPlaybackQuality{1280, 720};
    // With a duration of 61 seconds the final checkpoint is minute 2: the last minute is rounded
    // up, although the last reported position was 11 seconds.
    playFromReady(10, 61);
    driver().send(Event{Event::Completed{}});
    settle();
    EXPECT_EQ(checkpoints.back(), (std::pair<std::string, std::int64_t>{episode(0).identity(), 2}));
    EXPECT_EQ(completions, 0); // the next episode plays instead
    EXPECT_EQ(coordinator->request.get()->identity(), episode(1).identity());
    EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
    prepare();
    EXPECT_EQ(drivers.size(), 2u);
    EXPECT_EQ(driver().applied.audio->language, "de");

    playFromReady(1, 61);
    driver().send(Event{Event::Completed{}});
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::completed));
    EXPECT_FALSE(coordinator->request.get());
    EXPECT_EQ(count("playback_completed"), 2);
}

// A failure ends the stream as a completion does, but must have none of its effects. The three
// counts below cover the completion handler, the final checkpoint and the queued episode.
TEST_F(PlaybackCoordinatorTest, AFailedStreamNeverCountsAsCompleted)
{
    int completions = 0;
    coordinator->setOnCompletion([&](const MacPlaybackRequest&) { ++completions; });
    coordinator->play(episode(0), {episode(1)});
    settle();
    prepare();
    playFromReady(10, 61);
    const auto handed = checkpoints.size();
    driver().send(Event{Event::Failed{MacPlaybackIssue::authenticationRequired()}});
    settle();
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::authenticationRequired()));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(checkpoints.size(), handed); // no final minute
    EXPECT_EQ(preparations.size(), 1u);    // no next episode
    EXPECT_EQ(reports.size(), 1u);
}

// The trailer has a server source and a second id for the video site. A failed preparation moves
// on to the request that providerFallback() makes. A missing sign-in stops there and fails with
// its own issue.
TEST_F(PlaybackCoordinatorTest, AServerTrailerFallsBackToItsVideoSiteTrailerExceptWhenSignInIsNeeded)
{
    const MacPlaybackRequest trailer(MacPlaybackRequest::Media::trailer(TrailerPlaybackMetadata(
                                         "trailer", boost::uuids::random_generator()(), "trailer-stream", {}, {})),
                                     "Trailer", std::nullopt, std::nullopt, MacPlaybackRequest::StartBehavior::resume,
                                     "abc123");
    for (const auto& issue : {MacPlaybackIssue::preparationFailed(), MacPlaybackIssue::authenticationRequired()}) {
        SCOPED_TRACE(issue.telemetryCode());
        events.clear();
        coordinator->play(trailer, {});
        settle();
        preparations.back().refuse(issue);
        settle();
        if (issue == MacPlaybackIssue::authenticationRequired()) {
            EXPECT_EQ(state(), Coordinator::State::failed(issue));
            EXPECT_EQ(count("trailer_provider_fallback_requested"), 0);
        } else {
            EXPECT_EQ(count("trailer_provider_fallback_requested"), 1);
            EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
            EXPECT_EQ(coordinator->request.get()->identity(), trailer.providerFallback()->identity());
            // The fallback's preparation is still open. Ending its session here lets the next
            // round start from a fresh play of the server trailer.
            coordinator->stop();
        }
    }
}

// Pins the start-up limit at twelve seconds after the driver is ready: at 11 s the state is still
// ready, one second later it has timed out. The two playbacks after that show what lifts the
// limit, a pause and a position that moves.
TEST_F(PlaybackCoordinatorTest, TheStartUpWatchdogFailsAPlaybackThatNeverMoves)
{
    coordinator->play(movie(), {});
    settle();
    prepare();
    driver().send(Event{Event::Ready{}});
    settle();
    advance(11s);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::ready));
    advance(1s);
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::timedOut()));

    // Paused before it started: never timed out.
    coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
    settle();
    prepare();
    driver().send(Event{Event::Ready{}});
    settle();
    driver().send(Event::Playing{true});
    // Playing is followed by a pause with no time report between them, so the position has not
    // moved and the playback has not really started.
    driver().send(Event::Playing{false});
    advance(20s);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::paused));

    // An advancing position disarms it.
    startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart));
    advance(20s);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));
}

// startPlaying leaves the position at 101. A report of 101.6 moves it by 0.6 s, which settles the
// stall; 101.4 moves it by 0.4 s, which does not, and after twelve seconds the playback is
// prepared again.
TEST_F(PlaybackCoordinatorTest, AStallThatDoesNotResolveIsRecoveredOnceThenFails)
{
    struct Case {
        double moved;
        bool recovers;
    };
    for (const Case c : {Case{0.6, false}, Case{0.4, true}}) {
        SCOPED_TRACE(c.moved);
        startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 100);
        const auto driversBefore = drivers.size();
        driver().send(Event{Event::Stalled{}});
        driver().send(Event{Event::Stalled{}}); // one watchdog per stall
        EXPECT_EQ(count("playback_stalled"), 1);
        time(101 + c.moved);
        advance(12s);
        EXPECT_EQ(count("playback_recovery_requested"), c.recovers ? 1 : 0);
        if (c.recovers) {
            EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
            prepare();
            EXPECT_EQ(drivers.size(), driversBefore + 1);
            driver().seekResults = {true};
            driver().send(Event{Event::Ready{}});
            settle();
            // Entry 0 is the load, so the seek is entry 1. The last report was 101.4, and the seek
            // is expected in whole seconds.
            EXPECT_EQ(driver().calls[1], "seek 101"); // the last position reported
            driver().send(Event::Playing{true});
            time(101.4);
            // The recovered playback has to move first. Otherwise the stall that follows would
            // come during its start and not be a second stall of a running playback.
            time(102);
            // The second unresolved stall of the same playback fails.
            driver().send(Event{Event::Stalled{}});
            settle();
            advance(12s);
            EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::playbackFailed()));
        }
        // Both rounds count the same event names, so the second must not see those of the first.
        events.clear();
    }
}

// The member's Play is the intent to play, whether or not the player has media yet: the state
// reads playing at once, a stall after it is watched as any other, and a pause keeps the
// playback standing however long the stream stands.
TEST_F(PlaybackCoordinatorTest, TheMembersPlayIntoAStallIsWatchedAsAnyStallAndPausedStaysPaused)
{
    using TimeControl = StreamPlayerPlaybackTimeControlStatus;
    struct Case {
        const char* label;
        bool pauseReachesPlayer; // the driver told the pause before the Play came
        bool plays;              // the member plays again
        std::optional<double> playsOnTo; // the stream comes back after the Play
        int recoveries;
    };
    const Case cases[] = {
        {"paused, never played again", true, false, std::nullopt, 0},
        {"Play after the pause reached the player", true, true, std::nullopt, 1},
        {"Play before the pause reached the player", false, true, std::nullopt, 1},
        {"Play, and the stream comes back", true, true, 104.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        coordinator->stop(); // each case a playback of its own
        startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 100);
        events.clear();
        reports.clear();
        stallAfter(0.3);
        // Uses up half of the first stall's twelve seconds. If the pause did not end that watch,
        // it would run out during the steps below.
        advance(6s);
        coordinator->pause();
        EXPECT_EQ(state(), Coordinator::State::of(Kind::paused));
        EXPECT_EQ(driver().calls.back(), "pause");
        if (c.pauseReachesPlayer) {
            driver().reading.timeControl = TimeControl::paused;
            driver().send(Event::Playing{false});
        }
        if (!c.plays) {
            // Five times the stall limit, to show that no watch is left running behind the pause.
            advance(60s);
            EXPECT_EQ(state(), Coordinator::State::of(Kind::paused));
            EXPECT_EQ(count("playback_recovery_requested"), 0);
            EXPECT_TRUE(reports.empty());
            continue;
        }
        // Eleven seconds have now passed since the first stall. The 11 s after the Play bring that
        // to 22, so a recovery counted from the first stall would have shown up long before the
        // check.
        advance(5s);
        coordinator->resume();
        settle();
        EXPECT_EQ(state(), Coordinator::State::of(Kind::playing)) << "the control reads Pause from the click on";
        EXPECT_EQ(driver().calls.back(), "play 1.00");
        if (c.pauseReachesPlayer) {
            // The player waits again, and the driver tells the stall.
            driver().reading.timeControl = TimeControl::waiting;
            driver().send(Event{Event::Stalled{}});
            settle();
        }
        // When the pause did not reach the player, the test sends no second stall event. The
        // driver still reads as waiting when the member plays, and the coordinator has to count
        // that stall by itself.
        EXPECT_EQ(count("playback_stalled"), 2) << "the stall before the pause, and the one after the Play";
        if (c.playsOnTo) {
            // Moves from 101.3 to 104, well beyond what settles a stall, so the watch started by
            // the Play ends without a recovery.
            playOn(*c.playsOnTo);
        }
        advance(11s);
        EXPECT_EQ(count("playback_recovery_requested"), 0) << "12 s from the Play, not from the first stall";
        advance(1s);
        EXPECT_EQ(count("playback_recovery_requested"), c.recoveries);
        if (c.recoveries == 0) {
            EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));
            continue;
        }
        prepare();
        driver().seekResults = {true};
        driver().send(Event{Event::Ready{}});
        settle();
        EXPECT_EQ(driver().calls[1], "seek 101") << "where playback stood";
        EXPECT_EQ(driver().calls.back(), "play 1.00") << "the recovered load plays: the member meant it to";
    }
}

// A stall that is being watched suppresses further stall events. If the failed seek left that mark
// in place, the stall after the restart would not be counted and no recovery would follow.
TEST_F(PlaybackCoordinatorTest, AfterAFailedResumeAndARestartFromTheBeginningStallsAreStillRecovered)
{
    startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 50);
    driver().send(Event{Event::Stalled{}}); // a stall watchdog is pending…
    driver().seekResults = {false};
    coordinator->seekTo(400); // …when a seek fails
    settle();
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::resumeFailed()));
    driver().seekResults = {true};
    coordinator->startFromBeginning();
    settle();
    driver().send(Event::Playing{true});
    // Two reports one second apart make the restarted playback count as running before it stalls
    // again.
    time(0.5);
    time(1.5);
    events.clear();
    driver().send(Event{Event::Stalled{}});
    EXPECT_EQ(count("playback_stalled"), 1);
    settle();
    advance(12s);
    EXPECT_EQ(count("playback_recovery_requested"), 1);
}

// The stall happens up to 0.9 s after the report at 101. Measured from that report, a stop at
// 101.9 would look like 0.9 s of progress and the stall would pass as settled. Measured from where
// the picture stopped there is no progress, and the recovery comes after twelve seconds in every
// case.
TEST_F(PlaybackCoordinatorTest, AStallIsJudgedFromWhereThePictureStoppedWhateverTheMomentSinceTheLastTimeReport)
{
    struct Case {
        const char* label;
        double sinceReport;
        bool live;
    };
    for (const Case c : {Case{"0.1 s", 0.1, false}, Case{"0.5 s", 0.5, false}, Case{"0.9 s", 0.9, false},
                         Case{"live TV, 0.9 s", 0.9, true}}) {
        SCOPED_TRACE(c.label);
        events.clear();
        reports.clear();
        recoveryWaits.clear();
        startPlaying(c.live ? live() : movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 100);
        stallAfter(c.sinceReport); // reported at 101
        advance(11s);
        EXPECT_EQ(count("playback_recovery_requested"), 0);
        EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));
        advance(1s);
        if (c.live) {
            // Handed to the live recovery, as before.
            EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::playbackFailed()));
            EXPECT_EQ(recoveryWaits.size(), 1u);
            EXPECT_EQ(count("playback_recovery_requested"), 0);
            // The session is ended before its wait is resumed, so the recovery finds nothing to
            // restart. Emptying the vector also keeps the destructor from resuming the same wait
            // twice.
            coordinator->stop();
            for (auto& wait : std::exchange(heldRecoveryWaits, {})) {
                wait.resume();
            }
            settle();
            continue;
        }
        ASSERT_EQ(count("playback_recovery_requested"), 1);
        EXPECT_TRUE(reports.empty());
        prepare();
        driver().seekResults = {true};
        driver().send(Event{Event::Ready{}});
        settle();
        EXPECT_EQ(driver().calls[1], "seek 101"); // where it stopped
        driver().send(Event::Playing{true});
        // For the 0.9 s case these reports are 101.9 and 102.9, and the next stall stops at 103.8.
        // The one recovery has been used by then, so this stall ends in a failure.
        time(101 + c.sinceReport);
        time(102 + c.sinceReport);
        // The recovery stalls too, as far from its last report: the playback fails.
        stallAfter(c.sinceReport);
        advance(12s);
        EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::playbackFailed()));
        EXPECT_EQ(reports, std::vector<MacPlaybackIssue>{MacPlaybackIssue::playbackFailed()});
        EXPECT_EQ(count("playback_recovery_requested"), 1);
        EXPECT_EQ(count("playback_completed"), 0);
    }
}

// Covers a second stall during the watch of the first. It is not counted as a new event, but the
// watch must not simply end when it finds progress: if the player is waiting again by then,
// another twelve seconds begin from the new position.
TEST_F(PlaybackCoordinatorTest, AStallThatPlaysOnAndStallsAgainIsJudgedAgainFromWhereItStoppedNext)
{
    struct Case {
        const char* label;
        bool stallsAgain;
    };
    for (const Case c : {Case{"stalls again", true}, Case{"plays on", false}}) {
        SCOPED_TRACE(c.label);
        events.clear();
        startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 100);
        stallAfter(0.2); // at 101.2
        advance(5s);
        if (c.stallsAgain) {
            playOn(101.5);
            driver().time = 101.9; // 0.7 s on, it waits again; the watchdog of the first stall is pending
            // Zero seconds on, because the position was just set to 101.9. The stop is 0.7 s past
            // 101.2, enough to settle the first stall.
            stallAfter(0);
            EXPECT_EQ(count("playback_stalled"), 1);
        } else {
            playOn(104);
        }
        advance(7s); // 12 s after the first stall: the position moved 0.7 s or more
        EXPECT_EQ(count("playback_recovery_requested"), 0);
        advance(11s);
        EXPECT_EQ(count("playback_recovery_requested"), 0);
        advance(1s); // 12 s after the watchdog found it waiting at 101.9
        EXPECT_EQ(count("playback_recovery_requested"), c.stallsAgain ? 1 : 0);
        // The recovery's preparation is left unanswered, so the state stays at preparing and no
        // second recovery may be asked for.
        advance(60s);
        EXPECT_EQ(count("playback_recovery_requested"), c.stallsAgain ? 1 : 0);
        EXPECT_EQ(state(), Coordinator::State::of(c.stallsAgain ? Kind::preparing : Kind::playing));
        coordinator->stop();
        settle();
    }
}

// 119.5 seconds is minute 1 and 120.3 is minute 2. Getting 2 shows that the checkpoint at the end
// reads the player and does not reuse the last report.
TEST_F(PlaybackCoordinatorTest, ACheckpointTakenBetweenTimeReportsIsWherePlaybackStands)
{
    // Reported last at 119.5; the player stands at 120.3 when the playback fails or is stopped.
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "stopped" : "failed");
        checkpoints.clear();
        startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 118.5);
        ASSERT_EQ(checkpoints.size(), 1u); // minute 1
        // Assigned directly, since time() would also send a report and the two positions would
        // agree again.
        driver().time = 120.3;
        if (stops) {
            coordinator->stop();
        } else {
            driver().send(Event{Event::Failed{MacPlaybackIssue::authenticationRequired()}});
        }
        settle();
        EXPECT_EQ(checkpoints.back().second, 2);
    }
}

// The waits double from 2 seconds and stay at 16 from the fourth failure on. Each resumed wait
// leads to a new preparation, which the next round refuses in turn.
TEST_F(PlaybackCoordinatorTest, LiveFailuresWaitLongerEachTimeAndAStopEndsTheWait)
{
    using Action = LiveTVPlaybackRetryAdvice::Action;
    coordinator->play(live(), {});
    settle();
    for (int failure = 0; failure < 5; ++failure) {
        preparations.back().refuse(MacPlaybackIssue::preparationFailed());
        settle();
        ASSERT_EQ(heldRecoveryWaits.size(), 1u);
        // Taken out and the vector cleared before the resume, because the next failure adds its
        // own wait and the assertion above expects exactly one.
        auto wait = std::move(heldRecoveryWaits.back());
        heldRecoveryWaits.clear();
        wait.resume();
        settle();
        EXPECT_EQ(count("live_tv_recovery_requested"), failure + 1);
    }
    std::vector<double> seconds;
    for (const auto wait : recoveryWaits) {
        seconds.push_back(std::chrono::duration<double>(wait).count());
    }
    EXPECT_EQ(seconds, (std::vector<double>{2, 4, 8, 16, 16}));

    // Advice sets the wait and leaves the back-off alone; "do not retry" stays failed.
    struct Case {
        std::optional<std::int64_t> retryAfter;
        Action action;
        std::optional<double> wait;
    };
    // By now the back-off stands at 16 seconds, so 30 can only come from the advice. An advised
    // wait of 0 becomes 1 second, which keeps a channel from being retried without a pause. "Do
    // not retry" asks for no wait at all.
    for (const Case c : {Case{30, Action::pollSlotState, 30.0}, Case{0, Action::pollSlotState, 1.0},
                         Case{std::nullopt, Action::doNotRetry, std::nullopt}}) {
        recoveryWaits.clear();
        preparations.back().refuse(
            MacPlaybackIssue::liveUnavailable(LiveTVPlaybackRetryAdvice(c.action, c.retryAfter, false, false, "")));
        settle();
        if (c.wait) {
            ASSERT_EQ(recoveryWaits.size(), 1u);
            EXPECT_EQ(std::chrono::duration<double>(recoveryWaits[0]).count(), *c.wait);
            auto wait = std::move(heldRecoveryWaits.back());
            heldRecoveryWaits.clear();
            wait.resume();
            settle();
        } else {
            EXPECT_TRUE(recoveryWaits.empty());
            EXPECT_EQ(state().kind, Kind::failed);
        }
    }

    // A stop while the recovery waits: its wait ends and nothing starts.
    coordinator->play(live(), {});
    settle();
    preparations.back().refuse(MacPlaybackIssue::playbackFailed());
    settle();
    ASSERT_EQ(heldRecoveryWaits.size(), 1u);
    // Noted before the stop. The resumed wait must not add a preparation to this count.
    const auto prepared = preparations.size();
    coordinator->stop();
    auto wait = std::move(heldRecoveryWaits.back());
    heldRecoveryWaits.clear();
    wait.resume();
    settle();
    EXPECT_EQ(preparations.size(), prepared);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::idle));
}

TEST_F(PlaybackCoordinatorTest, ALiveSourceThatLosesItsSlotFailsAsItsPreparationWouldHave)
{
    // The test keeps the same loss object that the source carries, and reports through it later as
    // the stream itself would.
    const auto lossySource = [](std::shared_ptr<MacPlaybackSourceLoss> loss) {
        return MacPreparedPlayback::make(
            MacPreparedPlayback::Parameters{.url = VantrelNetwork::URL("http://127.0.0.1/live"), .loss = std::move(loss)});
    };
    // While it plays: the session fails with the issue of the rejoin's error and live TV
    // recovers as after any failure.
    auto first = std::make_shared<MacPlaybackSourceLoss>();
    coordinator->play(live(), {});
    settle();
    preparations.back().answer(lossySource(first));
    settle();
    playFromReady(0);
    ASSERT_EQ(state(), Coordinator::State::of(Kind::playing));
    first->report(std::make_exception_ptr(MacPlaybackIssue::unavailable()));
    settle();
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::unavailable()));
    EXPECT_EQ(recoveryWaits.size(), 1u);

    // A loss told before the source reached the player fails the session once it does; the
    // loss of a source another play replaced changes nothing.
    auto second = std::make_shared<MacPlaybackSourceLoss>();
    // Each play in this test uses another channel number, so it is a new request and not the one
    // already on screen.
    coordinator->play(MacPlaybackRequest::liveTV(4, "Other", std::nullopt), {});
    settle();
    // The loss is reported before the source is handed over, so nothing is listening yet. It has
    // to be kept in the loss object and take effect once the session has the source.
    second->report(std::make_exception_ptr(MacPlaybackIssue::preparationFailed()));
    preparations.back().answer(lossySource(second));
    settle();
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::preparationFailed()));
    auto third = std::make_shared<MacPlaybackSourceLoss>();
    auto replaced = std::make_shared<MacPlaybackSourceLoss>();
    coordinator->play(MacPlaybackRequest::liveTV(5, "Third", std::nullopt), {});
    settle();
    preparations.back().answer(lossySource(replaced));
    settle();
    coordinator->play(MacPlaybackRequest::liveTV(6, "Fourth", std::nullopt), {});
    settle();
    preparations.back().answer(lossySource(third));
    settle();
    playFromReady(0);
    // The source of channel 5 reports its loss while channel 6 plays. The state must stay at
    // playing, so a loss may reach no session but the one that uses its source.
    replaced->report(std::make_exception_ptr(MacPlaybackIssue::unavailable()));
    settle();
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));
}

// The second play has the same identity and asks to resume, so the running playback is kept. With
// `restart` the same movie is prepared again.
TEST_F(PlaybackCoordinatorTest, ResumingTheSameRequestOnScreenOnlyBringsTheWindowForward)
{
    startPlaying(movie(3));
    coordinator->play(movie(3), {});
    settle();
    EXPECT_EQ(preparations.size(), 1u);
    coordinator->play(movie(3, MacPlaybackRequest::StartBehavior::restart), {});
    settle();
    EXPECT_EQ(preparations.size(), 2u);
}

TEST_F(PlaybackCoordinatorTest, RatesAndRelativeSeeks)
{
    startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 10);
    // 1.1 is not taken over and the rate stays at 1.0, while 1.5 is accepted and reaches the
    // player at once.
    coordinator->setPlaybackRate(1.1F);
    EXPECT_EQ(coordinator->playbackRate.get(), 1.0F);
    coordinator->setPlaybackRate(1.5F);
    EXPECT_EQ(driver().calls.back(), "play 1.50");
    // startPlaying left the position at 11. Setting it back to 10 makes the two possible answers
    // for the second seek easy to tell apart.
    driver().time = 10;
    driver().seekResults.clear(); // the seeks wait
    // 10 - 30 would be -20, so the target is held at 0.
    coordinator->seekBy(-30);
    settle();
    EXPECT_EQ(driver().calls.back(), "seek 0"); // and it waits
    // 0 + 100 gives 100. Counting from the player's position would give 110, and quick repeated
    // skips would lose the earlier ones.
    coordinator->seekBy(100); // from the target in flight, not from the player's position
    settle();
    EXPECT_EQ(driver().calls.back(), "seek 100");
}

// A change is accepted if it names the player that is shown now. Another driver or a null pointer
// must change nothing, so that a late message from an old window cannot switch the mode of a new
// session.
TEST_F(PlaybackCoordinatorTest, FullScreenIsHeardOnlyFromTheCurrentPlayerAndEndsWithTheSession)
{
    startPlaying(movie());
    const MacPlaybackDriving* shown = coordinator->player.get().get();
    ASSERT_NE(shown, nullptr);
    RecordingDriver stranger;
    coordinator->fullScreenChanged(true, &stranger);
    coordinator->fullScreenChanged(true, nullptr);
    EXPECT_FALSE(coordinator->isFullScreen.get());
    coordinator->fullScreenChanged(true, shown);
    EXPECT_TRUE(coordinator->isFullScreen.get());
    coordinator->fullScreenChanged(false, shown);
    EXPECT_FALSE(coordinator->isFullScreen.get());

    coordinator->fullScreenChanged(true, shown);
    coordinator->stop();
    settle();
    EXPECT_FALSE(coordinator->isFullScreen.get());
    // The pointer is still valid after the stop, because the fixture's `drivers` owns the object.
    // The call is refused because the session is over.
    coordinator->fullScreenChanged(true, shown); // no session any more
    EXPECT_FALSE(coordinator->isFullScreen.get());
}

// The delay follows from the grant: 600 s less 30 s gives 570 s, a renewal time of 120 s from the
// server is used as it stands, and a grant that ended 5 s ago gives the minimum of 1 s.
TEST_F(PlaybackCoordinatorTest, AGrantIsRenewedBeforeItExpiresAndTheNewSourceTakesOver)
{
    struct Case {
        const char* label;
        std::chrono::seconds expiresIn;
        std::optional<std::chrono::seconds> renewAfter;
        std::chrono::seconds renewsAfter;
    };
    const Case cases[] = {
        {"thirty seconds before it expires", 600s, std::nullopt, 570s},
        {"when the server asks", 600s, 120s, 120s},
        {"a grant already due, a second later", -5s, std::nullopt, 1s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
        settle();
        // The grant's times are in `wallClock`, which stands still here, while the wait itself
        // runs on the manual clock. Advancing by the expected delay is therefore enough to reach
        // the renewal.
        const auto grant = PlaybackSessionState(VantrelNetwork::URL("https://media.invalid/grant"),
                                                wallClock + c.expiresIn,
                                                c.renewAfter ? std::optional(wallClock + *c.renewAfter) : std::nullopt,
                                                std::nullopt);
        preparations.back().answer(preparedSource("granted", grant));
        settle();
        playFromReady(10);
        const auto asked = preparations.size();
        // One millisecond short, then the last one: together they pin the exact moment and not
        // just an upper limit.
        advance(c.renewsAfter - 1ms);
        EXPECT_EQ(preparations.size(), asked);
        advance(1ms);
        ASSERT_EQ(preparations.size(), asked + 1);
        EXPECT_EQ(count("playback_session_renewal_requested"), 1);
        coordinator->stop();
    }
}

TEST_F(PlaybackCoordinatorTest, ARenewalTriesTwiceUnlessSignInIsNeededAndNeverOutlivesItsSession)
{
    const auto grant = [this] {
        return PlaybackSessionState(VantrelNetwork::URL("https://media.invalid/grant"), wallClock + 40s, std::nullopt,
                                    std::nullopt);
    };
    // Each call starts a new session and stops right after its renewal was asked for, so
    // preparations.back() is then the open renewal and not the session's first preparation.
    const auto startWithGrant = [&] {
        coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
        settle();
        auto first = preparedSource("first", grant());
        preparations.back().answer(first);
        settle();
        playFromReady(10);
        advance(10s); // 40 s grant: renewed 30 s before it ends
        return first;
    };

    // A failure that may pass, then the second try five seconds later: one swap.
    const auto first = startWithGrant();
    const auto asked = preparations.size();
    preparations.back().refuse(VantrelNetwork::NetworkError::badStatus(503, std::nullopt));
    settle();
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing)); // playing on the old grant meanwhile
    // The second try runs on the manual clock and belongs to the same renewal, which is why the
    // renewal event is counted once below.
    advance(5s);
    ASSERT_EQ(preparations.size(), asked + 1);
    preparations.back().answer(preparedSource("renewed", grant()));
    settle();
    EXPECT_EQ(driver().calls.back(), "load file:///media/renewed.mp4");
    EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
    EXPECT_TRUE(first->isRetired());
    EXPECT_EQ(count("playback_session_renewal_requested"), 1);
    EXPECT_EQ(drivers.size(), 1u); // the same driver and session
    // The new item resumes where the old one stood.
    driver().seekResults = {true};
    driver().send(Event{Event::Ready{}});
    settle();
    // The old item stood at 11: it was started at 10 and moved on by one second. The call after
    // the seek is the play.
    EXPECT_EQ(driver().calls[driver().calls.size() - 2], "seek 11");

    // A refusal fails at once.
    startWithGrant();
    const auto before = preparations.size();
    preparations.back().refuse(MacPlaybackIssue::authenticationRequired());
    settle();
    EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::authenticationRequired()));
    // Longer than the five seconds before a second try, so a try that was still planned would show
    // up here.
    advance(10s);
    EXPECT_EQ(preparations.size(), before);

    // Stopped while the renewal runs: its answer is withdrawn.
    startWithGrant();
    coordinator->stop();
    // The answer comes after the stop. Nobody will play this source any more, so the coordinator
    // has to retire it and stay idle.
    const auto late = preparedSource("late", grant());
    preparations.back().answer(late);
    settle();
    EXPECT_TRUE(late->isRetired());
    EXPECT_EQ(state(), Coordinator::State::of(Kind::idle));
}

TEST_F(PlaybackCoordinatorTest, SleepSavesAndPausesAndWakeStartsTheSamePlaybackAfresh)
{
    const std::string id = movie().identity();
    for (const bool wasPlaying : {true, false}) {
        SCOPED_TRACE(wasPlaying);
        startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 125);
        if (!wasPlaying) {
            driver().send(Event::Playing{false});
        }
        EXPECT_EQ(sleepObserver->delays.back(), true) << "sleep waits for a session";
        checkpoints.clear();
        const auto before = drivers.size();
        // 185 seconds is minute 3, while the reports so far ended at 126, which is minute 2. The
        // checkpoint of minute 3 shows that going to sleep saves the position the player reached
        // last.
        driver().send(Event{Event::Jumped{185}}); // a position not handed on yet
        sleepObserver->onSleep();
        EXPECT_TRUE(coordinator->isSystemSleeping());
        EXPECT_EQ(state(), Coordinator::State::of(Kind::paused));
        EXPECT_EQ(driver().calls.back(), "pause");
        if (wasPlaying) {
            EXPECT_EQ(checkpoints, (std::vector<std::pair<std::string, std::int64_t>>{{id, 3}}));
        }
        // Asleep: the player's reports change nothing, the timers are gone.
        driver().send(Event{Event::Failed{MacPlaybackIssue::playbackFailed()}});
        // Long enough for any start-up or stall limit of twelve seconds to run out, had one been
        // left running.
        advance(60s);
        EXPECT_EQ(state(), Coordinator::State::of(Kind::paused));

        sleepObserver->onWake();
        settle();
        EXPECT_FALSE(coordinator->isSystemSleeping());
        ASSERT_EQ(state(), Coordinator::State::of(Kind::preparing));
        prepare();
        EXPECT_EQ(drivers.size(), before + 1);
        driver().seekResults = {true};
        driver().send(Event{Event::Ready{}});
        settle();
        ASSERT_GE(driver().calls.size(), 2u);
        EXPECT_EQ(driver().calls[1], "seek 185");
        // After the wake a playback that was paused ends with the seek and gets no play call. It
        // stands at its old position and waits for the member.
        EXPECT_EQ(driver().calls.back(), wasPlaying ? "play 1.00" : "seek 185");
        EXPECT_EQ(state(), Coordinator::State::of(wasPlaying ? Kind::ready : Kind::paused));
        coordinator->stop();
        // The delay on sleep goes with the session, so the machine may sleep at once when nothing
        // is loaded.
        EXPECT_EQ(sleepObserver->delays.back(), false);
    }
}

TEST_F(PlaybackCoordinatorTest, WhatHappensBetweenSleepAndWake)
{
    // Asleep during the preparation: it is dropped; a new one starts at wake.
    coordinator->play(movie(), {});
    settle();
    sleepObserver->onSleep();
    sleepObserver->onSleep(); // twice in a row: the same session is remembered again
    EXPECT_EQ(state(), Coordinator::State::of(Kind::paused));
    const auto late = preparedSource("late");
    preparations.back().answer(late);
    // The first preparation's answer arrives while the machine sleeps. It must not create a
    // driver, as the wake prepares the request again.
    settle();
    EXPECT_TRUE(drivers.empty());
    sleepObserver->onWake();
    settle();
    EXPECT_EQ(preparations.size(), 2u);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));

    // A stop, a new play or another account while asleep: wake starts nothing.
    for (int change = 0; change < 3; ++change) {
        SCOPED_TRACE(change);
        active = alice;
        startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 10);
        sleepObserver->onSleep();
        if (change == 0) {
            coordinator->stop();
        } else if (change == 1) {
            coordinator->play(episode(0), {});
            settle();
        } else {
            active = bob;
        }
        // Counted after the change, so the preparation of the new play in round 1 is already
        // included and any further one would come from the wake.
        const auto prepared = preparations.size();
        sleepObserver->onWake();
        settle();
        EXPECT_EQ(preparations.size(), prepared);
    }
    active = alice;

    // A wake without a sleep only says the machine is awake.
    coordinator->stop();
    sleepObserver->onWake();
    EXPECT_EQ(state(), Coordinator::State::of(Kind::idle));
}

// The session has failed and just waits for its retry when the machine goes to sleep. The wake has
// to restart it without the wait, but not for another account and not after advice against a
// retry.
TEST_F(PlaybackCoordinatorTest, ALiveChannelWaitingForItsRetryStartsAgainAfterWake)
{
    using Action = LiveTVPlaybackRetryAdvice::Action;
    struct Case {
        MacPlaybackIssue issue;
        bool sameAccount;
        bool restarts;
    };
    const Case cases[] = {
        {MacPlaybackIssue::playbackFailed(), true, true},
        {MacPlaybackIssue::playbackFailed(), false, false},
        {MacPlaybackIssue::liveUnavailable(LiveTVPlaybackRetryAdvice(Action::doNotRetry, std::nullopt, false, false, "")),
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issue.telemetryCode());
        active = alice;
        coordinator->play(live(), {});
        settle();
        preparations.back().refuse(c.issue);
        settle();
        // False for the "do not retry" case, which has no wait to resume. Calling back() on the
        // empty vector there would be undefined.
        const bool waits = !heldRecoveryWaits.empty();
        sleepObserver->onSleep();
        if (waits) {
            // The wait ends, and its recovery does nothing: the wake restarts instead.
            auto wait = std::move(heldRecoveryWaits.back());
            heldRecoveryWaits.clear();
            wait.resume();
            settle();
        }
        const auto prepared = preparations.size();
        if (!c.sameAccount) {
            active = bob;
        }
        sleepObserver->onWake();
        settle();
        EXPECT_EQ(preparations.size(), prepared + (c.restarts ? 1 : 0));
        // The restart comes from the wake. A recovery event would mean that the old wait had
        // restarted the channel as well, and the channel would be prepared twice.
        EXPECT_EQ(count("live_tv_recovery_requested"), 0);
        coordinator->stop();
    }
    coordinator->shutdown();
    EXPECT_TRUE(sleepObserver->stopped);
}

TEST_F(PlaybackCoordinatorTest, StatisticsCarryTheSessionsExperience)
{
    using Snapshot = StreamPlayerStatsSnapshot;
    MacPlaybackStatistics plain;
    plain.elapsed = 3;
    EXPECT_EQ(coordinator->enrichedStatistics(plain), plain) << "no session: unchanged";

    startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 100);
    ASSERT_TRUE(coordinator->statistics.get().details);
    EXPECT_EQ(coordinator->statistics.get().details->playbackSource, Snapshot::PlaybackSource::streaming);
    // The start-up time is measured with `uptime`, so half a second is added before the first
    // frame is announced.
    uptime += 0.5;
    coordinator->rendererBecameReady(false);
    EXPECT_TRUE(coordinator->statistics.get().details->startupFirstFrameSeconds);

    // A source already named stays.
    MacPlaybackStatistics named = plain;
    named.details = Snapshot{};
    named.details->playbackSource = Snapshot::PlaybackSource::download;
    EXPECT_EQ(coordinator->enrichedStatistics(named).details->playbackSource, Snapshot::PlaybackSource::download);

    // A recovery shows as pending until the position moves again.
    driver().send(Event{Event::Stalled{}});
    settle();
    advance(12s);
    ASSERT_EQ(count("playback_recovery_requested"), 1);
    prepare();
    driver().seekResults = {true};
    driver().send(Event{Event::Ready{}});
    settle();
    driver().send(Event::Playing{true});
    // The first report after the recovery just gives the position to measure from, so the result
    // is still pending. The report of 102 is the progress that turns it into a success.
    time(101);
    EXPECT_EQ(coordinator->statistics.get().details->lastRecoveryResult, Snapshot::RecoveryResult::pending);
    time(102);
    EXPECT_EQ(coordinator->statistics.get().details->lastRecoveryResult, Snapshot::RecoveryResult::succeeded);

    // A player error is kept with its age.
    uptime += 5;
    // The error is dated two seconds before `wallClock`, since an error can be told some time
    // after it happened.
    driver().send(Event{Event::StatisticsError{"coremedia", -12938, wallClock - 2s}});
    settle();
    EXPECT_EQ(coordinator->statistics.get().details->lastPlaybackErrorCode, -12938);
}

TEST_F(PlaybackCoordinatorTest, AVideoSiteTrailerSwitchesQualityInTheSameSessionFromWhereItStood)
{
    // Builds a source that offers three qualities and plays the given one. The id is also the file
    // name, so the driver's "load" call shows which option was loaded.
    const auto source = [](const std::string& selected) {
        std::vector<TrailerPlaybackOptionDescriptor> options;
        for (const char* id : {"1080", "720", "360"}) {
            options.emplace_back(id, std::string(id) + "p", VantrelNetwork::URL(std::string("https://video.invalid/") + id),
                                 std::nullopt);
        }
        return MacPreparedPlayback::make(MacPreparedPlayback::Parameters{
            .url = VantrelNetwork::URL("file:///media/" + selected + ".mp4"),
            .providerOptions = std::move(options),
            .selectedProviderOptionID = selected});
    };
    const MacPlaybackRequest trailer(MacPlaybackRequest::Media::providerTrailer("abc123"), "Trailer", std::nullopt,
                                     std::nullopt, MacPlaybackRequest::StartBehavior::resume, std::nullopt);
    coordinator->play(trailer, {});
    settle();
    const auto first = source("1080");
    preparations.back().answer(first);
    settle();
    EXPECT_EQ(coordinator->providerQualities.get().size(), 3u);
    EXPECT_EQ(coordinator->selectedProviderQualityID.get(), "1080");
    playFromReady(30);
    driver().applied.audio = MacPlaybackTrack{"audio:1", "German", "de"};

    // The option in use, or one the source does not offer: nothing is prepared.
    coordinator->selectProviderQuality("1080");
    coordinator->selectProviderQuality("4320");
    settle();
    EXPECT_TRUE(switches.empty());

    coordinator->selectProviderQuality("360");
    settle();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].source, first);
    EXPECT_EQ(switches[0].optionID, "360");
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing)) << "plays on while the other option is prepared";
    events.clear();
    // The new source goes into the same driver and session, and the old one is retired after the
    // switch. Emptying `waiting` in the same step keeps the destructor from resuming it again.
    std::exchange(switches[0].waiting, std::nullopt)->resume(source("360"));
    settle();
    EXPECT_EQ(drivers.size(), 1u);
    EXPECT_EQ(driver().calls.back(), "load file:///media/360.mp4");
    EXPECT_EQ(driver().applied.audio->language, "de");
    EXPECT_TRUE(first->isRetired());
    EXPECT_EQ(state(), Coordinator::State::of(Kind::preparing));
    EXPECT_EQ(coordinator->selectedProviderQualityID.get(), "360");
    EXPECT_EQ(events, std::vector<std::string>{"playback_quality_selected"});
    driver().seekResults = {true};
    driver().send(Event{Event::Ready{}});
    settle();
    // Playback stood at 31, one second after the start at 30, and the new quality continues from
    // there.
    EXPECT_EQ(driver().calls[driver().calls.size() - 2], "seek 31");
    driver().send(Event::Playing{true});
    time(31);
    time(32);
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));

    // A failed switch is reported and the option in use stays.
    coordinator->selectProviderQuality("720");
    settle();
    // A failed switch must leave the running playback alone: the issue is reported, but the state
    // and the selected option do not change.
    std::exchange(switches.back().waiting, std::nullopt)->resumeThrowing(MacPlaybackIssue::preparationFailed());
    settle();
    EXPECT_EQ(reports, std::vector<MacPlaybackIssue>{MacPlaybackIssue::preparationFailed()});
    EXPECT_EQ(state(), Coordinator::State::of(Kind::playing));
    EXPECT_EQ(coordinator->selectedProviderQualityID.get(), "360");

    // A switch answering after the playback ended is withdrawn.
    coordinator->selectProviderQuality("720");
    settle();
    coordinator->stop();
    const auto late = source("720");
    std::exchange(switches.back().waiting, std::nullopt)->resume(late);
    settle();
    EXPECT_TRUE(late->isRetired());
    EXPECT_TRUE(coordinator->providerQualities.get().empty());
    EXPECT_FALSE(coordinator->selectedProviderQualityID.get());
}

// The position does not move in any of these cases. Playing together with a first frame is then
// enough to lift the start-up limit, in whichever order they come, while playing without a picture
// runs into it after twelve seconds.
TEST_F(PlaybackCoordinatorTest, TheFirstFrameAndPlayingTogetherDisarmTheStartUpWatchdogInEitherOrder)
{
    struct Case {
        const char* label;
        bool firstFrameBeforePlaying;
        bool firstFrameAfterPlaying;
        bool timesOut;
    };
    for (const Case c : {Case{"first frame, then playing", true, false, false},
                         Case{"playing, then first frame", false, true, false},
                         Case{"playing without a picture", false, false, true}}) {
        SCOPED_TRACE(c.label);
        coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
        settle();
        prepare();
        driver().send(Event{Event::Ready{}});
        settle();
        if (c.firstFrameBeforePlaying) {
            coordinator->rendererBecameReady(false);
        }
        driver().send(Event::Playing{true});
        if (c.firstFrameAfterPlaying) {
            coordinator->rendererBecameReady(false);
        }
        advance(12s); // the position never moves
        EXPECT_EQ(state(), c.timesOut ? Coordinator::State::failed(MacPlaybackIssue::timedOut())
                                      : Coordinator::State::of(Kind::playing));
    }
}

// Steps through the checks one by one. The first takes the starting position and twelve more
// follow, so a frozen channel fails at second 13 and not earlier. A move of 0.4 s at second 7 is
// too little to prevent that; 0.5 s is just enough.
TEST_F(PlaybackCoordinatorTest, TheLiveWatchdogFailsTwelveSecondsWithoutHalfASecondOfProgressButNeverWhilePaused)
{
    struct Case {
        const char* label;
        double movesAtSecondSeven; // added to the position at the seventh check
        bool paused;
        bool fails;
    };
    for (const Case c : {Case{"frozen", 0.0, false, true}, Case{"0.4 s", 0.4, false, true},
                         Case{"0.5 s", 0.5, false, false}, Case{"frozen while paused", 0.0, true, false}}) {
        SCOPED_TRACE(c.label);
        reports.clear();
        recoveryWaits.clear();
        startPlaying(live(), 100);
        if (c.paused) {
            driver().send(Event::Playing{false});
            ASSERT_EQ(state(), Coordinator::State::of(Kind::paused));
        }
        const double start = driver().time;
        // One check a second; the first one takes the position the next twelve seconds are
        // measured from.
        bool failedEarly = false;
        for (int second = 1; second <= 13; ++second) {
            if (second == 7) {
                // The player's position is changed without a time report, so the watchdog has to
                // read the player itself.
                driver().time = start + c.movesAtSecondSeven;
            }
            // Both times move together here, so that a span measured by uptime agrees with the
            // number of checks that the manual clock has set off.
            uptime += 1;
            advance(1s);
            if (second < 13) {
                failedEarly = failedEarly || state().kind == Kind::failed;
            }
        }
        EXPECT_FALSE(failedEarly);
        if (c.fails) {
            // A frozen channel fails and, since live failures can be retried, waits for its retry.
            EXPECT_EQ(state(), Coordinator::State::failed(MacPlaybackIssue::playbackFailed()));
            EXPECT_EQ(recoveryWaits.size(), 1u);
        } else {
            if (c.paused) {
                // A further minute on pause, to show that the watch does not pick up again and
                // fail the channel later.
                uptime += 60;
                advance(60s);
            }
            EXPECT_NE(state().kind, Kind::failed);
            EXPECT_TRUE(reports.empty());
        }
        coordinator->stop();
        for (auto& wait : std::exchange(heldRecoveryWaits, {})) {
            wait.resume();
        }
        settle();
    }
}

// Two failures bring the wait to 4 seconds, so a third in a row would wait 8. Because the channel
// played in between, the wait expected is 2 again.
TEST_F(PlaybackCoordinatorTest, ALiveChannelThatPlayedAgainWaitsTheShortestAfterItsNextFailure)
{
    coordinator->play(live(), {});
    settle();
    for (int failure = 0; failure < 2; ++failure) {
        preparations.back().refuse(MacPlaybackIssue::preparationFailed());
        settle();
        // The vector is emptied before the wait is resumed, so a wait added during the resume
        // lands in the new, empty vector and is not lost.
        std::exchange(heldRecoveryWaits, {}).back().resume();
        settle();
    }
    prepare();
    playFromReady(100); // the position moves: the channel plays again
    driver().send(Event{Event::Failed{MacPlaybackIssue::playbackFailed()}});
    settle();
    std::vector<double> seconds;
    for (const auto wait : recoveryWaits) {
        seconds.push_back(std::chrono::duration<double>(wait).count());
    }
    EXPECT_EQ(seconds, (std::vector<double>{2, 4, 2}));
}

// Here the wait does end, but what it was waiting for has changed. The recovery has to check the
// session and the account again before it prepares anything.
TEST_F(PlaybackCoordinatorTest, ALiveRecoveryPastItsWaitDoesNothingAfterAnotherPlayOrAnAccountChange)
{
    for (const bool otherPlay : {true, false}) {
        SCOPED_TRACE(otherPlay ? "another play" : "another account");
        active = alice;
        coordinator->play(live(), {});
        settle();
        preparations.back().refuse(MacPlaybackIssue::playbackFailed());
        settle();
        ASSERT_EQ(heldRecoveryWaits.size(), 1u);
        if (otherPlay) {
            coordinator->play(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), {});
            settle();
        } else {
            active = bob;
        }
        // Counted after the change, so it includes the preparation of the other play. The resumed
        // recovery must add none.
        const auto prepared = preparations.size();
        std::exchange(heldRecoveryWaits, {}).back().resume();
        settle();
        EXPECT_EQ(preparations.size(), prepared);
        EXPECT_EQ(count("live_tv_recovery_requested"), 0);
        if (otherPlay) {
            EXPECT_EQ(coordinator->request.get()->identity(), movie().identity());
        }
        coordinator->stop();
    }
}

TEST_F(PlaybackCoordinatorTest, TheDiagnosticsMeasurePlaybackOnlyWhileTheApplicationIsActiveAndAwake)
{
    using Status = StreamPlayerDiagnosticSnapshot::Status;
    // A reading in which the player, its item and its rate all say that it plays. With it, the
    // application's activity and the machine's sleep are left as the reasons why nothing is
    // measured.
    const auto playingReading = [] {
        MacPlaybackPlayerReading reading;
        reading.timeControl = StreamPlayerPlaybackTimeControlStatus::playing;
        reading.playerStatus = Status::ready;
        reading.itemStatus = Status::ready;
        reading.rate = 1;
        return reading;
    };
    // The stall total is given once playback could be measured, which needs an active scene.
    const auto measured = [this] {
        return coordinator->statistics.get().details->totalStallDurationSeconds.has_value();
    };
    applicationActive = false;
    startPlaying(movie(std::nullopt, MacPlaybackRequest::StartBehavior::restart), 100);
    driver().reading = playingReading();
    time(102);
    EXPECT_FALSE(measured()) << "application not active";

    // Active, but the machine is going to sleep.
    applicationActive = true;
    sleepObserver->onSleep();
    // The player's reports have no effect while the machine sleeps, so the statistics are put
    // through enrichedStatistics directly instead of through time().
    MacPlaybackStatistics stats = coordinator->statistics.get();
    stats.elapsed = 103;
    EXPECT_FALSE(coordinator->enrichedStatistics(stats).details->totalStallDurationSeconds) << "asleep";

    sleepObserver->onWake();
    settle();
    prepare();
    // The wake made a new driver with a reading of its own, so the playing values have to be set
    // again before its reports arrive.
    driver().reading = playingReading();
    playFromReady(103);
    EXPECT_TRUE(measured()) << "active and awake";
}

} // namespace
} // namespace Vantrel
