/*
 * Exercises the services that `livePlaybackServices` builds from a bootstrapped composition,
 * against a scripted server. Most tests go through `ServicesWorld`, which signs a member in and
 * replaces the reporters, then call the services and read the outcome from the progress outbox,
 * the recorders or the server's request list. One test keeps the composition's own telemetry
 * reporter and lets a coordinator play through a recording driver, to see which events reach the
 * stored queue. Much of the work finishes on the world's loop, so the tests turn that loop before
 * they check for asynchronous effects.
 */
#include "shell/services/MacPlaybackServicesLive.h"

#include "client/config/AppVersion.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/config/ServerStorageNames.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/coordinator/MacPlaybackCoordinator.h"
#include "client/playback/recording_driver.h"
#include "client/telemetry/ProductionSessionTelemetryReporter.h"
#include "client/reporting/ErrorReporting.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "shell/composition/composition_world.h"
#include "shell/composition/recording_collaborators.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <time.h>

namespace Vantrel {
namespace {

using CompositionTesting::EventLog;
using CompositionTesting::RecordingErrorReporter;
using CompositionTesting::RecordingTelemetryReporter;
using CompositionTesting::World;
using Start = MacPlaybackRequest::StartBehavior;
using UUID = boost::uuids::uuid;

// This id serves both the movie request and the episode request below, so the two differ by media
// kind and not by this value.
const UUID titleID = boost::uuids::string_generator()("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const UUID showID = boost::uuids::string_generator()("11111111-2222-4333-8444-55555555aaaa");
const UUID member = boost::uuids::string_generator()("abababab-0000-4000-8000-000000000001");
const UUID otherMember = boost::uuids::string_generator()("abababab-0000-4000-8000-000000000002");

UserSession memberSession(const UUID& id)
{
    return UserSession(User(id, "member@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                       TokenEnvelope("access", std::nullopt), TokenEnvelope("refresh", std::nullopt));
}

// Constants at namespace scope are initialised from top to bottom within a file, so the requests
// have to stay below the ids they use.
const MacPlaybackRequest movie =
    MacPlaybackRequest::movie(titleID, "Movie", std::nullopt, {}, std::nullopt, Start::resume);
const MacPlaybackRequest episode =
    MacPlaybackRequest::episode(showID, titleID, "Episode", std::nullopt, std::nullopt, Start::resume);
// Slot 3 is given without a channel, which is why its reported content ends in an empty part:
// "live:3:".
const MacPlaybackRequest live = MacPlaybackRequest::liveTV(3, "Live", std::nullopt);
const MacPlaybackRequest providerTrailer(MacPlaybackRequest::Media::providerTrailer("abc"), "Trailer", std::nullopt,
                                         std::nullopt, Start::restart, std::nullopt);

/// The services of a bootstrapped composition with a member signed in and recording reporters.
struct ServicesWorld {
    // Members are built in this order and destroyed in reverse. The reporters hold a reference to
    // `log` and the environment comes from `world`, so both must be declared before their users.
    World world;
    EventLog log;
    std::shared_ptr<RecordingTelemetryReporter> telemetry = std::make_shared<RecordingTelemetryReporter>(log);
    std::shared_ptr<RecordingErrorReporter> errors = std::make_shared<RecordingErrorReporter>(log);
    AppEnvironment environment = world.bootstrap();
    std::optional<MacPlaybackServices> services;

    ServicesWorld()
    {
        // Both recorders are registered before the services are built, so that the services cannot
        // pick up the composition's own reporters.
        environment.container.register_<SessionTelemetryReporterKey>(telemetry);
        environment.container.register_<ErrorReporterKey>(errors);
        world.run(environment.sessionStorage->setSession(memberSession(member)));
        services = livePlaybackServices(environment);
    }
    ~ServicesWorld()
    {
        // The services go first, and the loop then runs what is already posted while the
        // environment, the reporters and the world still exist.
        services.reset();
        world.loop.runUntilIdle();
    }

    std::vector<PendingPlaybackProgressUpdate> queued() const
    {
        // Looks at the outbox through the composition's playback use case, so a checkpoint counts
        // only if the services write where the rest of the app reads.
        return environment.container.resolve<PlaybackUseCaseKey>().progressOutboxStore()->pendingUpdates(member);
    }
    bool storedInDefaults() const
    {
        // Checks the persisted value under the key for this world's server, independently of what
        // the outbox object returns.
        return world.defaults->value(ServerStorageNames::playbackProgressOutboxStorageKey(world.configuration()))
            .has_value();
    }
};

TEST(PlaybackServicesTest, CheckpointsAreQueuedBeforeTheyReturnAndFlushedQuietly)
{
    // The server refuses movie progress with a 500 throughout this test, so a flush can be seen to
    // fail without losing the checkpoint.
    ServicesWorld w;
    w.world.server.on("POST", "/api/movies/" + AccountCoding::uuidText(titleID) + "/progress",
                      Testing::ScriptedReply::withStatus(500));
    const auto progressRequests = [&] {
        const auto requests = w.world.server.requests();
        // Matching the path's ending catches progress sent for an episode too, not just the movie
        // path scripted above.
        return std::count_if(requests.begin(), requests.end(),
                             [](const auto& request) { return request.path.ends_with("/progress"); });
    };
    // A negative minute is rejected outright, while minute 0 further down is accepted.
    w.services->checkpoint(movie, member, -1);
    EXPECT_TRUE(w.queued().empty());
    // Live TV and provider trailers have no resumable progress here, so even a valid minute queues
    // nothing.
    for (const auto* request : {&live, &providerTrailer}) {
        w.services->checkpoint(*request, member, 4);
        EXPECT_TRUE(w.queued().empty());
    }
    // The predicate is never true, so the loop runs for the full 200 ms and a flush started by
    // mistake has time to reach the server.
    w.world.loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(progressRequests(), 0); // no flush started
    EXPECT_FALSE(w.storedInDefaults());

    w.services->checkpoint(movie, member, 0);
    // The loop has not been turned since the checkpoint, so the entry must have been queued before
    // `checkpoint` returned.
    ASSERT_EQ(w.queued().size(), 1U);
    EXPECT_EQ(w.queued()[0].runtimeMinute, 0);
    EXPECT_TRUE(w.storedInDefaults());
    w.services->checkpoint(episode, member, 12);
    // The episode is appended behind the movie instead of replacing it: minute 0 stays at index 0
    // and minute 12 is at index 1.
    ASSERT_EQ(w.queued().size(), 2U);
    EXPECT_EQ(w.queued()[1].runtimeMinute, 12);

    // The flushes run on their own; the failing one is dropped without a report or an event.
    ASSERT_TRUE(w.world.loop.runUntil(
        [&] { return w.world.server.count("POST", "/api/movies/" + AccountCoding::uuidText(titleID) + "/progress") >= 1; },
        std::chrono::seconds(10)));
    // The wait above ends once a request has arrived. These further 300 ms give the failure time
    // to surface as a report or an event, if it were going to.
    w.world.loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(w.errors->submitted().empty());
    EXPECT_TRUE(w.telemetry->actions().empty());
    // Both entries outlive the failed flush and remain available for a later one.
    EXPECT_EQ(w.queued().size(), 2U);
}

TEST(PlaybackServicesTest, EventsGoOutOnlyForTheSignedInOwner)
{
    ServicesWorld w;
    w.services->event("playback_first_frame", movie, member);
    w.services->event("playback_first_frame", movie, otherMember);
    // The recorder joins name, screen and target with spaces, so this one string pins all three.
    // The other member's event is missing because that member is not signed in.
    EXPECT_EQ(w.telemetry->actions(), std::vector<std::string>{"playback_first_frame MacPlaybackWindowView movie:" +
                                                               AccountCoding::uuidText(titleID)});
    w.world.run(w.environment.sessionStorage->clear());
    w.services->event("playback_stopped", movie, member);
    // Still the one event from before: after sign-out the former owner no longer qualifies.
    EXPECT_EQ(w.telemetry->actions().size(), 1U);
    EXPECT_FALSE(w.services->activeOwner());
    // A report still goes out for the owner it names.
    w.services->report(MacPlaybackIssue::timedOut(), movie, member);
    EXPECT_EQ(w.errors->submitted().size(), 1U);
}

/// The composition's own telemetry reporter, not a recording one: a coordinated playback leaves
/// its events in the stored queue in the order they happened.
TEST(PlaybackServicesTest, ACoordinatedPlaybackLeavesItsEventsInTheTelemetryQueueInOrder)
{
    using Event = MacPlaybackDriverEvent;
    World world;
    AppEnvironment environment = world.bootstrap();
    world.run(environment.sessionStorage->setSession(memberSession(member)));
    // The cast makes sure that the real reporter is in place, and it gives access to the queue and
    // to the wait for submissions.
    const auto reporter = std::dynamic_pointer_cast<ProductionSessionTelemetryReporter>(
        environment.container.resolve<SessionTelemetryReporterKey>());
    ASSERT_NE(reporter, nullptr);
    // The member's session begins as at sign-in, before anything plays.
    world.run(reporter->activeIdentityDidChange());
    // Waiting here settles the identity change before playback submits its first event.
    world.run(reporter->waitForSubmissions());

    MacPlaybackCoordinator::Configuration configuration;
    configuration.services = livePlaybackServices(environment);
    // A local source, so no grant is asked for.
    configuration.services.prepare = [](MacPlaybackRequest, UUID) -> Architecture::Task<MacPlaybackServices::Prepared> {
        // Replaces only the prepare step; the other services remain those of the composition.
        co_return MacPreparedPlayback::make({.url = VantrelNetwork::URL("file:///media/movie.mp4"), .isLocal = true});
    };
    configuration.automaticallyPresentsWindow = false;
    std::shared_ptr<Testing::RecordingDriver> driver;
    // Keeps a handle on the driver the coordinator creates, so the test can feed it events.
    // `driver` is null until the coordinator asks for one.
    configuration.makeDriver = [&] { return driver = std::make_shared<Testing::RecordingDriver>(); };
    const auto coordinator = MacPlaybackCoordinator::make(std::move(configuration));
    // Sends a time event for a title of length 61; call it only once `driver` is set.
    const auto time = [&](double at) {
        MacPlaybackStatistics stats;
        stats.elapsed = at;
        stats.duration = 61;
        driver->send(Event{Event::Time{stats}});
    };

    coordinator->play(movie, {});
    // Preparation is asynchronous, so the driver appears some loop turns after `play`. Sending an
    // event earlier would dereference a null pointer.
    ASSERT_TRUE(world.loop.runUntil([&] { return driver != nullptr; }, std::chrono::seconds(10)));
    driver->send(Event{Event::Ready{}});
    world.loop.runUntilIdle();
    // From here the playback reports playing, moves from 0 to 1 and completes. However many time
    // events arrive, a single "playback_started" is expected.
    driver->send(Event::Playing{true});
    time(0);
    time(1);
    driver->send(Event{Event::Completed{}});
    world.loop.runUntilIdle();
    coordinator->shutdown();

    // Events are stored asynchronously, so the queue is read only after the pending submissions
    // are done.
    world.run(reporter->waitForSubmissions());
    std::vector<std::string> names;
    for (const auto& queued : world.run(reporter->queuedEvents())) {
        // The queue may also hold events that do not come from playback, such as those of the
        // session, and these are left out of the comparison.
        if (queued.event.name().starts_with("playback_")) {
            names.push_back(queued.event.name());
            EXPECT_EQ(queued.ownerUserID, member);
        }
    }
    // Comparing whole vectors fixes the count as well as the order, so `shutdown` after completion
    // must not add another playback event.
    EXPECT_EQ(names, (std::vector<std::string>{"playback_preparation_started", "playback_started",
                                               "playback_completed"}));
}

TEST(PlaybackServicesTest, ReportsNameTheIssueTheContentAndTheOwner)
{
    // One input with what the report should say: `type` is the expected error category and
    // `content` the expected text under the "content" detail.
    struct Case {
        const char* name;
        MacPlaybackRequest request;
        MacPlaybackIssue issue;
        ClientErrorType type;
        std::string content;
    };
    for (const Case& c : std::vector<Case>{
             {"movie", movie, MacPlaybackIssue::invalidSource(), ClientErrorType::playback,
              "movie:" + AccountCoding::uuidText(titleID)},
             {"live slot without a channel", live, MacPlaybackIssue::timedOut(), ClientErrorType::liveTV, "live:3:"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case gets a world of its own, so the one report found is the one sent by that case.
        ServicesWorld w;
        // Lower bound for the report's time. The check at the end allows one second below it, so a
        // time cut to whole seconds still passes.
        const auto before = std::chrono::system_clock::now();
        w.services->report(c.issue, c.request, member);
        const auto submitted = w.errors->submitted();
        ASSERT_EQ(submitted.size(), 1U);
        const auto& [report, owner] = submitted[0];
        EXPECT_EQ(owner, member);
        EXPECT_EQ(report.type(), c.type);
        // Code and message are taken from the issue itself, so the test follows changes of wording
        // and checks only that they are passed on.
        EXPECT_EQ(report.code(), c.issue.telemetryCode());
        EXPECT_EQ(report.message(), c.issue.message());
        EXPECT_EQ(report.details(),
                  (ClientErrorReport::Details{{"renderer", "AVPlayerView"}, {"content", c.content}}));
        EXPECT_EQ(report.platform(), "macos");
        EXPECT_EQ(report.appVersion(), AppVersion::telemetryValue());
        EXPECT_EQ(report.userID(), member);
        // These fields must all stay unset; the `||` chain is true as soon as one of them holds a
        // value.
        EXPECT_FALSE(report.statusCode() || report.path() || report.deviceLabel() || report.anonymous() ||
                     report.appSessionID() || report.monotonicOffsetMilliseconds());
        EXPECT_GE(report.occurredAt(), before - std::chrono::seconds(1));
    }
}

TEST(PlaybackServicesTest, PreparesThroughTheCompositionAndReadsTheClocks)
{
    ServicesWorld w;
    EXPECT_EQ(w.services->activeOwner(), member);
    // The same slot body answers the join, the leave and the status read, so the scripted slot
    // stays "playing" throughout.
    const std::string slot =
        R"({"id":"00000000-0000-0000-0000-0000000000AA","slotNumber":3,"state":"playing","viewerCount":1,)"
        R"("hasController":false,"currentUserIsViewer":true,"currentUserIsController":false,"playbackRetryAdvice":)"
        R"({"action":"do_not_retry","shouldRejoinSlot":false,"shouldPollSlotState":false,"message":""}})";
    for (const char* path : {"/api/live-tv/slots/3/join", "/api/live-tv/slots/3/leave"}) {
        w.world.server.on("POST", path, Testing::ScriptedReply::json(slot));
    }
    w.world.server.on("GET", "/api/live-tv/slots/3", Testing::ScriptedReply::json(slot));
    const auto prepared = w.world.run(w.services->prepare(live, member));
    // The prepared URL is the slot's stream on this server, which shows that the request's slot
    // number 3 was carried through.
    EXPECT_EQ(prepared->url().absoluteString(), w.world.server.baseURL() + "/api/live-tv/slots/3/stream");
    const auto joins = w.world.server.requests("POST", "/api/live-tv/slots/3/join");
    // Preparing must join exactly once, and with the signed-in member's access token.
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].header("Authorization"), "Bearer access");
    // Retiring the prepared playback makes the client leave the slot. That request is sent
    // asynchronously, so it is awaited.
    prepared->retire();
    ASSERT_TRUE(w.world.loop.runUntil([&] { return w.world.server.count("POST", "/api/live-tv/slots/3/leave") == 1; },
                                      std::chrono::seconds(10)));
    // The count above shows only that the leave arrived. The extra 100 ms lets the client deal
    // with the reply before the world goes away.
    w.world.loop.runUntil([] { return false; }, std::chrono::milliseconds(100));

    timespec monotonic{};
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    // Seconds and nanoseconds become one number of seconds: 12 s and 500000000 ns give 12.5.
    const double reference = static_cast<double>(monotonic.tv_sec) + static_cast<double>(monotonic.tv_nsec) / 1e9;
    // `uptime` must count seconds on the monotonic clock. The tolerance of one second covers the
    // time between the two readings.
    EXPECT_NEAR(w.services->uptime(), reference, 1.0);
    EXPECT_LE(std::chrono::abs(w.services->now() - std::chrono::system_clock::now()), std::chrono::seconds(1));
}

} // namespace
} // namespace Vantrel
