// The application model over services that carry a composition: downloads, the telemetry
// heartbeat, connectivity, activation, termination and the playback hand-off.

#include "shell/model/model_test_support.h"

#include "client/downloads/download_fixtures.h"
#include "client/presentation/downloads/MacDownloadPlaybackRequestFactory.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace Vantrel::ModelTesting {
namespace {

using Event = ClientSessionLifecycleEvent;
using namespace std::chrono_literals;

// Seconds counted from the default date, so the difference between at(100) and at(130) is exactly
// thirty seconds of activity time.
Architecture::Date at(double seconds)
{
    return Architecture::Date{} + Architecture::durationFromSeconds(seconds);
}

// The flag has to be set before the model is started, since it decides whether the harness's
// services carry a composition.
struct Composed : Harness {
    Composed() { composed = true; }

    /// Started, signed in as `user`, active, with one window.
    std::shared_ptr<RecordingWindow> signedInAndActive(unsigned char user = 1)
    {
        // The order counts: the session is in place before the application becomes active, and the
        // loop is idle before the window is attached, so tests begin from a settled state.
        startModel(session(user));
        model->applicationActivityChanged(true, at(0));
        idle();
        return attachWindow();
    }
};

// Each invalidation retires the current context and takes a new one. The stop names the retired
// context, so a late stop cannot hit the downloads activated after it.
TEST(MacApplicationModelDownloadsTest, EachInvalidationStopsItsOwnContextAndTheStopsDrainInOrder)
{
    Composed h;
    auto window = h.signedInAndActive();
    ASSERT_FALSE(h.downloads->activations.empty());
    const auto& activation = h.downloads->activations.back();
    EXPECT_EQ(activation.contextID, h.model->downloadContextID());
    EXPECT_EQ(activation.ownerID, session(1).user().id());
    EXPECT_EQ(activation.coordinator, h.coordinator);

    h.downloads->holdStops = true;
    // Stops recorded before this point are left out. `stopLatches` is indexed like `stops`, so
    // `before` is also the place of the first stop that is held.
    const std::size_t before = h.downloads->stops.size();
    const UUID first = h.model->downloadContextID();
    // Sign-out and sign-in both run to their end while the stops are held, so neither waits for
    // the drain; the change of server further down does.
    h.run(h.model->signOut());
    h.run(h.model->login("me@example.com", "pw"));
    // Sign-out and sign-in each invalidate twice (the transition, then the new identity).
    ASSERT_EQ(h.downloads->stops.size(), before + 4);
    EXPECT_EQ(h.downloads->stops[before].contextID, first);
    // Four distinct contexts in four stops: no context is stopped twice, and the one in use now is
    // not among them.
    std::set<UUID> contexts;
    for (std::size_t i = before; i < h.downloads->stops.size(); ++i) {
        EXPECT_EQ(h.downloads->stops[i].ownerID, std::nullopt);
        contexts.insert(h.downloads->stops[i].contextID);
    }
    EXPECT_EQ(contexts.size(), 4u);
    EXPECT_EQ(contexts.count(h.model->downloadContextID()), 0u);
    // Downloads are active again, under the newest context only.
    EXPECT_EQ(h.downloads->activations.back().contextID, h.model->downloadContextID());
    EXPECT_EQ(h.downloads->activations.back().ownerID, session(1).user().id());

    // A change of server waits for the whole drain: the later stops ending first is not enough.
    TaskHandle<void> change = h.begin(h.model->selectEnvironment(EnvironmentOption::localProduction));
    // Starts at `before + 1` to leave the oldest stop held. If the change waited for the newest
    // stop alone, it would finish here and a second set of services would be made.
    for (std::size_t i = before + 1; i < h.downloads->stopLatches.size(); ++i) {
        h.downloads->stopLatches[i]->open();
    }
    h.idle();
    EXPECT_FALSE(change.isFinished());
    EXPECT_EQ(h.made.size(), 1u);
    h.downloads->stopLatches[before]->open();
    h.until([&] { return change.isFinished(); });
    EXPECT_EQ(h.made.size(), 2u);
}

// The manual clock is followed through 150 seconds: beats fall at 60 and 120, and the application
// becomes inactive at 150, halfway to the third.
TEST(MacApplicationModelHeartbeatTest, BeatsEverySixtySecondsWhileSignedInAndActiveOnly)
{
    Composed h;
    h.signedInAndActive();
    ASSERT_TRUE(h.model->hasHeartbeat());
    h.advance(59s);
    EXPECT_EQ(h.reporter->submittedCount(Event::appHeartbeat), 0);
    h.advance(1s);
    EXPECT_EQ(h.reporter->submittedCount(Event::appHeartbeat), 1);

    // An application of the storage that changes nothing keeps the rhythm.
    h.advance(30s);
    // Stores the same user again at 90 seconds. Had this restarted the heartbeat, the next beat
    // would come at 150 and the count at 120 would still be 1.
    ASSERT_TRUE(h.run(h.storage()->updateUser(session(1).user())));
    h.idle();
    EXPECT_TRUE(h.model->hasHeartbeat());
    h.advance(30s);
    EXPECT_EQ(h.reporter->submittedCount(Event::appHeartbeat), 2);

    // Inactive: cancelled in its sleep, nothing sent; downloads keep running.
    const std::size_t stops = h.downloads->stops.size();
    h.advance(30s);
    h.model->applicationActivityChanged(false, at(150));
    h.idle();
    EXPECT_FALSE(h.model->hasHeartbeat());
    // No sleeper is left on the clock, so the heartbeat's wait was really ended and not merely
    // ignored when it woke.
    EXPECT_EQ(h.clock->sleeperCount(), 0u);
    // From 150 to 270 seconds passes both 180 and 240, where beats would have fallen.
    h.advance(120s);
    EXPECT_EQ(h.reporter->submittedCount(Event::appHeartbeat), 2);
    EXPECT_EQ(h.downloads->stops.size(), stops);
}

// Services replaced by a change of server must live on while their sign-out request is unanswered,
// and are then retired once.
TEST(MacApplicationModelRetirementTest, RetiredServicesWaitForTheirServerSignOutOnly)
{
    Composed h;
    h.signedInAndActive(2);
    h.logoutLatch = std::make_shared<Latch>();
    TaskHandle<void> signOut = h.begin(h.model->signOut());
    // The sign-out no longer keeps the model busy although the server has not answered, which is
    // what lets the change of server go ahead next.
    ASSERT_FALSE(h.model->isBusy().get());

    h.run(h.model->selectEnvironment(EnvironmentOption::localProduction));
    ASSERT_EQ(h.made.size(), 2u);
    // The new services are in use, yet the old ones are not retired: their sign-out is still held
    // at the latch.
    EXPECT_EQ(h.retired[h.made[0].id], 0);

    h.logoutLatch->open();
    h.idle();
    EXPECT_TRUE(signOut.isFinished());
    EXPECT_EQ(h.retired[h.made[0].id], 1);
    EXPECT_EQ(h.retired[h.made[1].id], 0);
}

// Coming back leads to a check when the absence lasted at least thirty seconds, the last check
// found the server available and at least one window is online.
TEST(MacApplicationModelActivityTest, ComingBackAfterThirtySecondsChecksTheServerAndRefreshesOnlineWindows)
{
    struct Case {
        double inactiveSeconds;
        MacConnectionCheckState lastCheck;
        bool offlineOnly;
        bool checks;
    };
    // The first two rows sit on either side of the limit, which is inclusive: 29.9 does nothing,
    // 30 checks. The last two are long absences, each with one other condition unmet.
    const std::vector<Case> cases = {
        {29.9, MacConnectionCheckState::available, false, false},
        {30, MacConnectionCheckState::available, false, true},
        {600, MacConnectionCheckState::unavailable, false, false},
        {600, MacConnectionCheckState::available, true, false},
    };
    for (const Case& c : cases) {
        Composed h;
        auto online = h.signedInAndActive();
        auto offline = h.attachWindow();
        // Offline in every case: in the second row it shows that one offline window neither
        // prevents the check nor gets refreshed itself.
        offline->offline = true;
        online->offline = c.offlineOnly;
        h.connectionCheck->currentState = c.lastCheck;

        h.model->applicationActivityChanged(false, at(100));
        // The time away comes from the two dates passed in, not from the clock: at(130) after
        // at(100) makes thirty seconds.
        h.model->applicationActivityChanged(true, at(100 + c.inactiveSeconds));
        h.idle();

        EXPECT_EQ(h.connectionCheck->checks.size(), c.checks ? 1u : 0u) << c.inactiveSeconds;
        EXPECT_EQ(online->count("refresh"), c.checks ? 1 : 0) << c.inactiveSeconds;
        EXPECT_EQ(offline->count("refresh"), 0);
        if (c.checks) {
            EXPECT_EQ(h.connectionCheck->checks[0], h.model->configuration().get());
            EXPECT_TRUE(h.connectionCheck->preserved[0]);
            // Signed in: pending downloads resume under the current context.
            ASSERT_EQ(h.downloads->resumes.size(), 1u);
            EXPECT_EQ(h.downloads->resumes[0].first, h.model->downloadContextID());
        }
    }
}

// Repeats are judged by the active flag alone; a later date with the same flag is not a new event.
TEST(MacApplicationModelActivityTest, TheSameActivityTwiceDoesNothingNotEvenTelemetry)
{
    Composed h;
    h.signedInAndActive();
    // This one was sent when the helper made the application active, so the count must still be 1
    // after the repeated `true`.
    EXPECT_EQ(h.reporter->submittedCount(Event::appForeground), 1);
    h.model->applicationActivityChanged(true, at(5));
    h.model->applicationActivityChanged(false, at(6));
    h.model->applicationActivityChanged(false, at(7));
    h.idle();
    EXPECT_EQ(h.reporter->submittedCount(Event::appForeground), 1);
    EXPECT_EQ(h.reporter->submittedCount(Event::appBackground), 1);
}

// One condition is broken at a time and restored before the next, so each refusal has a single
// cause. The last step shows that being signed out is not such a cause.
TEST(MacApplicationModelActivityTest, NoCheckWithoutACompositionWhileCheckingOrOffline)
{
    {
        Harness h; // the test host's services carry no composition
        h.startModel(session(1));
        h.model->checkConnectivity();
        EXPECT_TRUE(h.connectionCheck->checks.empty());
    }
    Composed h;
    auto window = h.signedInAndActive();
    h.connectionCheck->checking = true;
    h.model->checkConnectivity();
    EXPECT_TRUE(h.connectionCheck->checks.empty());
    // A refused check also leaves the pending downloads alone.
    EXPECT_TRUE(h.downloads->resumes.empty());
    h.connectionCheck->checking = false;
    // This is the sole window, so with it offline no window is online.
    window->offline = true;
    h.model->checkConnectivity();
    EXPECT_TRUE(h.connectionCheck->checks.empty());
    window->offline = false;
    // Without an account the server is still checked, but there are no downloads to resume, so
    // `resumes` stays empty to the end.
    h.run(h.model->signOut());
    h.model->checkConnectivity();
    EXPECT_EQ(h.connectionCheck->checks.size(), 1u);
    EXPECT_TRUE(h.downloads->resumes.empty());
}

// A second request while the first is waiting joins it: both tasks finish together, and the
// shutdown, the session end and the retirement each happen once.
TEST(MacApplicationModelTerminationTest, TerminationWaitsOnceAndRecordsOneSessionEnd)
{
    Composed h;
    h.signedInAndActive();
    auto& playback = *h.playbacks.back();
    h.downloads->shutdownLatch->close();

    TaskHandle<void> first = h.begin(h.model->prepareForTermination());
    TaskHandle<void> second = h.begin(h.model->prepareForTermination());
    // Playback has been shut down while the downloads still hold the termination at their latch,
    // so it does not wait for them.
    EXPECT_EQ(playback.shutdowns, 1);
    EXPECT_FALSE(first.isFinished());

    h.downloads->shutdownLatch->open();
    h.idle();
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(h.model->isShutdown().get());
    const auto recorded = h.reporter->recorded();
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), Event::sessionEnded), 1);
    EXPECT_EQ(h.retired[h.made[0].id], 1);
}

// A finished playback may return to its window if no newer play and no change of account came in
// between; otherwise its completion is dropped.
TEST(MacApplicationModelHandOffTest, OnlyTheLatestPlayReturnsAndOnlyWhileNothingChanged)
{
    Composed h;
    auto first = h.signedInAndActive();
    auto second = h.attachWindow();
    bool focused = false;
    second->focus = [&] { focused = true; };
    auto& playback = *h.playbacks.back();

    h.model->play(playbackRequest("one"), {}, first, MacContentRoute::downloads());
    // Replaces the play from the first window. After one `finish` the first window has received no
    // call, while the second is opened, refreshed and focused.
    h.model->play(playbackRequest("two"), {playbackRequest("three")}, second, MacContentRoute::downloads());
    ASSERT_EQ(playback.plays.size(), 2u);
    EXPECT_EQ(playback.upNexts[1], std::vector<MacPlaybackRequest>{playbackRequest("three")});
    playback.finish();
    EXPECT_TRUE(first->calls.empty());
    // The route is opened with the model's current generation attached, so the expected text has
    // to be built from the value at this moment.
    const std::string generation = std::to_string(h.model->generation().get());
    EXPECT_EQ(second->calls, (std::vector<std::string>{"open:downloads:" + generation, "refresh"}));
    EXPECT_TRUE(focused);

    // Without a route the window is only refreshed.
    second->calls.clear();
    h.model->play(playbackRequest("four"), {}, second, std::nullopt);
    playback.finish();
    EXPECT_EQ(second->calls, std::vector<std::string>{"refresh"});

    // A completion after a sign-out does nothing, nor leaves a route pending.
    h.model->play(playbackRequest("five"), {}, second, MacContentRoute::downloads());
    h.run(h.model->signOut());
    // Cleared after the sign-out, so that whatever the sign-out itself asked of the window is not
    // taken for the work of the completion.
    second->calls.clear();
    playback.finish();
    EXPECT_TRUE(second->calls.empty());
    EXPECT_EQ(h.model->pendingReturnRoute().get(), std::nullopt);
}

// Three plays, each with one reason to be refused; the single check at the end covers them
// together, as any that got through would be recorded.
TEST(MacApplicationModelHandOffTest, PlayingIsRefusedWhileBusyFromAClosedWindowOrSignedOut)
{
    Composed h;
    auto window = h.signedInAndActive();
    auto& playback = *h.playbacks.back();
    auto answer = std::make_shared<Latch>();
    // The coroutine reaches `answer` through the closure, so the closure must outlive the login;
    // the harness keeps it in `answerLogin`. The login stays unanswered until the latch opens,
    // which keeps the model busy.
    h.answerLogin = [answer](LoginRequest) -> Task<UserSession> {
        co_await answer->wait();
        co_return session(1);
    };
    TaskHandle<void> login = h.begin(h.model->login("me@example.com", "pw"));
    h.model->play(playbackRequest("busy"), {}, window, std::nullopt);
    answer->open();
    h.idle();
    // Asserted because the next refusal would prove nothing about the closed window if the model
    // were still busy.
    ASSERT_TRUE(login.isFinished());
    auto closed = h.attachWindow();
    closed->close();
    h.model->play(playbackRequest("closed"), {}, closed, std::nullopt);
    h.run(h.model->signOut());
    // The original window is still open and nothing is running, so the missing account is the one
    // reason left.
    h.model->play(playbackRequest("signed out"), {}, window, std::nullopt);
    EXPECT_TRUE(playback.plays.empty());
}

// A download becomes an ordinary play with nothing up next and the downloads as its way back,
// under the same conditions on window and account.
TEST(MacApplicationModelHandOffTest, ADownloadPlaysItsFileAndComesBackToTheDownloads)
{
    Composed h;
    auto window = h.signedInAndActive();
    auto& playback = *h.playbacks.back();
    MediaDownload movie = DownloadTesting::record("m", MediaDownloadAsset::movie(DownloadTesting::movieID),
                                                  MediaDownloadState::downloaded, DownloadTesting::at(100));
    movie.localFilePath = "/files/movie.mp4";
    // A copy that keeps the file path and the downloaded state and changes the asset alone, so it
    // is the season that yields no request, not a missing file.
    MediaDownload season = movie;
    season.asset = MediaDownloadAsset::season(DownloadTesting::showID, 1);

    h.model->playDownload(season, window); // no request: nothing
    EXPECT_TRUE(playback.plays.empty());
    h.model->playDownload(movie, window);
    ASSERT_EQ(playback.plays.size(), 1u);
    EXPECT_EQ(playback.plays[0], *MacDownloadPlaybackRequestFactory::request(movie));
    EXPECT_TRUE(playback.upNexts[0].empty());
    playback.finish();
    const std::string generation = std::to_string(h.model->generation().get());
    EXPECT_EQ(window->calls, (std::vector<std::string>{"open:downloads:" + generation, "refresh"}));

    auto closed = h.attachWindow();
    closed->close();
    h.model->playDownload(movie, closed);
    // Before this the closed window was the obstacle; now the window is open and the account is
    // gone. The count stays at the one play made earlier.
    h.run(h.model->signOut());
    h.model->playDownload(movie, window);
    EXPECT_EQ(playback.plays.size(), 1u);
}

// With its window gone, the route is kept in the model and a library window is asked for; the
// window that takes the route also removes it.
TEST(MacApplicationModelHandOffTest, AClosedWindowLeavesTheRouteForTheNextWindow)
{
    Composed h;
    auto window = h.signedInAndActive();
    int opened = 0;
    h.model->setOnOpenLibraryWindow([&] { ++opened; });
    auto& playback = *h.playbacks.back();

    h.model->play(playbackRequest("one"), {}, window, MacContentRoute::downloads());
    window->close();
    playback.finish();
    EXPECT_EQ(h.model->pendingReturnRoute().get(), MacContentRoute::downloads());
    EXPECT_EQ(opened, 1);

    auto next = h.attachWindow();
    h.model->consumeReturnRoute(*next);
    // A route taken from the model is opened without a generation, hence "none", where a direct
    // return carries a number.
    EXPECT_EQ(next->calls, std::vector<std::string>{"open:downloads:none"});
    EXPECT_EQ(h.model->pendingReturnRoute().get(), std::nullopt);
    // Consuming again is harmless: the route was cleared by the first call, so the window receives
    // nothing more.
    h.model->consumeReturnRoute(*next);
    EXPECT_EQ(next->calls.size(), 1u);
}

// The way back belongs to the coordinator that was playing. Once the server changes, a completion
// from the old one neither reaches the window nor leaves a route.
TEST(MacApplicationModelHandOffTest, AChangeOfServerDropsTheWayBackAndBringsANewCoordinator)
{
    Composed h;
    auto window = h.signedInAndActive();
    // Taken by value, because after the change `back()` names the new coordinator and the old one
    // is still needed to finish its play.
    auto old = h.playbacks.back();
    h.model->play(playbackRequest("one"), {}, window, MacContentRoute::downloads());
    h.run(h.model->selectEnvironment(EnvironmentOption::localProduction));
    ASSERT_EQ(h.playbacks.size(), 2u);
    EXPECT_EQ(h.model->playback().get(), h.playbacks.back());
    // At least once, not exactly once: the test leaves room for more than one shutdown of the same
    // coordinator.
    EXPECT_GE(old->shutdowns, 1);
    window->calls.clear();
    old->finish();
    EXPECT_TRUE(window->calls.empty());
    EXPECT_EQ(h.model->pendingReturnRoute().get(), std::nullopt);
}

} // namespace
} // namespace Vantrel::ModelTesting

namespace Vantrel::ModelTesting {
namespace {

/// The stored telemetry queue's text ("" while there is none).
std::string storedTelemetryQueue(Harness& h, const APIConfiguration& configuration)
{
    const std::string key = ServerStorageNames::sessionTelemetryQueueKey(configuration);
    // The value may be stored as data or as a string; data is tried first, and the string is read
    // when there is none.
    if (auto data = h.standardDefaults->data(key)) {
        return data->bytes();
    }
    return h.standardDefaults->string(key).value_or("");
}

int occurrences(const std::string& text, const std::string& word)
{
    int count = 0;
    // The search goes on behind the word just found, so matches do not overlap: "aa" is counted
    // once in "aaa". `word` must not be empty, or the search would stay in place.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

/// Makes the model over a composition with its own telemetry on the harness's server, signed
/// in and active, and waits until the app session's start is stored. Gives the configuration.
APIConfiguration signedInAndActiveOnTheServer(Harness& h)
{
    h.composed = true;
    h.realTelemetry = true;
    const APIConfiguration configuration = h.serverConfiguration();
    h.makeModel(configuration);
    // The session is stored before the model starts, so the start finds an account and no login
    // has to be played through.
    EXPECT_TRUE(h.run(h.storage()->setSession(session(1))));
    h.run(h.model->start());
    h.model->applicationActivityChanged(true, at(0));
    // Waiting for the stored text, not merely for an idle loop, gives later checks a fixed base of
    // one start. The quotes are part of the search, so a longer name containing the word does not
    // count.
    h.until([&] { return occurrences(storedTelemetryQueue(h, configuration), "\"session_started\"") == 1; });
    return configuration;
}

// Both the termination and the retirement that follows it try to end the app session; the stored
// queue must hold one end, placed after the start.
TEST(MacApplicationModelTerminationTest, QuittingWhileSignedInAndActiveLeavesExactlyOneSessionEnd)
{
    Harness h;
    // Deliveries are refused, and so is the token refresh that follows: what was recorded stays
    // queued until the authorization changes.
    h.server.on("POST", "/api/telemetry/session-events", Testing::ScriptedReply{401});
    h.server.on("POST", "/api/users/refresh", Testing::ScriptedReply{401});
    const APIConfiguration configuration = signedInAndActiveOnTheServer(h);

    h.run(h.model->prepareForTermination());
    EXPECT_TRUE(h.model->isShutdown().get());
    // The retirement ends the app session through the relay too, then flushes: the reporter's
    // own flush returns once what the retirement submitted is recorded and written.
    h.until([&] { return !h.retired.empty(); });
    h.run(h.environments.front()->container.resolve<SessionTelemetryReporterKey>()->flush());

    const std::string queue = storedTelemetryQueue(h, configuration);
    // The queue's text is printed on failure, which shows which events were stored and in what
    // order.
    EXPECT_EQ(occurrences(queue, "\"session_ended\""), 1) << queue;
    EXPECT_EQ(occurrences(queue, "\"session_started\""), 1) << queue;
    EXPECT_LT(queue.find("\"session_started\""), queue.find("\"session_ended\"")) << queue;
}

/// Telemetry uploads that get no answer while `holding`: the server takes each one and keeps
/// it waiting until the test lets go (at the latest when this is destroyed). Otherwise
/// uploads are accepted, and the session ends they carried are counted.
struct UnansweredUploads {
    // Guards the flags and the count below, which both the server's handler and the test touch.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = true;
    bool released = false;
    int acceptedSessionEnds = 0;

    Testing::ScriptedReply answer(const Testing::RecordedRequest& request)
    {
        // A `unique_lock`, since the wait below has to give the mutex back while it sleeps;
        // otherwise the other methods would block for as long as an upload is held.
        std::unique_lock lock(mutex);
        // Read once, on arrival: an upload already waiting is not affected by `answerFromNowOn`.
        // It waits for `release`, is answered with 503, and its session ends are not counted.
        if (!holding) {
            acceptedSessionEnds += occurrences(request.body, "\"session_ended\"");
            return Testing::ScriptedReply::json("{}");
        }
        // The condition guards against waking without cause. `released` is not reset, so an upload
        // held after the release returns at once.
        changed.wait(lock, [&] { return released; });
        return Testing::ScriptedReply::withStatus(503);
    }
    void answerFromNowOn()
    {
        std::lock_guard lock(mutex);
        holding = false;
    }
    int sessionEndsAccepted()
    {
        std::lock_guard lock(mutex);
        return acceptedSessionEnds;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        // Called after the inner block has given up the mutex, so the woken uploads can take it
        // straight away; all of them are woken, as several may be waiting.
        changed.notify_all();
    }
};

// Quitting leaves the session end in the stored queue when it cannot be delivered, and a later
// model on the same storage sends it once.
TEST(MacApplicationModelTerminationTest, QuittingDoesNotWaitForAServerThatNeverAnswersAndTheNextStartSendsTheEnd)
{
    auto uploads = std::make_shared<UnansweredUploads>();
    // Declared before `letGo` because locals are destroyed in reverse order. A shared pointer made
    // from null with a deleter still runs that deleter, which is all `letGo` is for.
    Harness h;
    // Destroyed before the harness's server, which cannot stop while a reply is held.
    const std::shared_ptr<void> letGo(nullptr, [uploads](void*) { uploads->release(); });
    // The handler holds its own share of `uploads`, so the object lives as long as the server can
    // still call it.
    h.server.onHandler("POST", "/api/telemetry/session-events",
                       [uploads](const Testing::RecordedRequest& request) { return uploads->answer(request); });
    const APIConfiguration configuration = signedInAndActiveOnTheServer(h);

    // The manual clock never moves here, so the ten-second bound on termination cannot be what
    // ends the wait: the preparation finishes on its own, no time at all on the model's clock,
    // while an upload is held.
    const auto before = h.clock->currentDate();
    TaskHandle<void> termination = h.begin(h.model->prepareForTermination());
    h.until([&] { return termination.isFinished(); });
    EXPECT_EQ(h.clock->currentDate(), before);
    EXPECT_TRUE(h.model->isShutdown().get());
    h.idle();
    EXPECT_EQ(occurrences(storedTelemetryQueue(h, configuration), "\"session_ended\""), 1);
    // The end is in storage and the server has accepted none, so the delivery seen below can come
    // only from what was stored.
    EXPECT_EQ(uploads->sessionEndsAccepted(), 0);

    // The next start: a new composition over the same stored state delivers the end.
    uploads->answerFromNowOn();
    // The harness, its server and its stored defaults stay the same; only the model and its
    // composition are new.
    h.makeModel(configuration);
    // Waits for at least one and then checks for exactly one, so a duplicate already delivered by
    // then fails the test instead of stalling the wait.
    h.until([&] { return uploads->sessionEndsAccepted() >= 1; });
    EXPECT_EQ(uploads->sessionEndsAccepted(), 1);
    // The server counts an upload before its reply is sent, so the queue can still hold the event
    // for a moment; its removal is waited for separately.
    h.until([&] { return occurrences(storedTelemetryQueue(h, configuration), "\"session_ended\"") == 0; });
}

} // namespace
} // namespace Vantrel::ModelTesting
