// Intake of the production session telemetry reporter: app sessions, lifecycle, pending
// identity, bounding and the stored queue. Delivery never succeeds here (the client cannot
// reach anything) and timers end at once unless a test lets them run.

#include "client/telemetry/TelemetryStorageCoding.h"
#include "telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace Vantrel {
namespace {

using namespace TelemetryTesting;
using Lifecycle = ClientSessionLifecycleEvent;
using Field = SessionTelemetryDiagnostics::Field;

// Reads one diagnostic as a number. The result is empty when the event has no diagnostics, when
// the field is missing and when its value is not a number, so comparing it with a number fails in
// all three cases.
std::optional<double> diagnostic(const QueuedClientSessionTelemetryEvent& entry, Field field)
{
    if (!entry.event.diagnostics()) {
        return std::nullopt;
    }
    const auto value = (*entry.event.diagnostics())[field];
    return value && value->asNumber() ? std::optional<double>(value->asNumber()->value) : std::nullopt;
}

/// Defaults in memory whose writes can be held: a held write waits (on its own thread) until
/// released. Counts the writes of one key.
class GatedDefaults final : public UserDefaults {
public:
    explicit GatedDefaults(std::string countedKey) : countedKey_(std::move(countedKey)) {}
    ~GatedDefaults() override { release(); }

    // Reads pass by the gate and see only what has been stored, so a test can look at the storage
    // while a write is held.
    std::optional<DefaultsValue> value(std::string_view key) const override { return stored_.value(key); }
    bool setValue(std::string_view key, std::optional<DefaultsValue> value) override
    {
        {
            // A write is counted when it arrives, before it waits, so countedWrites() includes
            // held ones. With the gate open the wait returns under the same lock, and heldWrites()
            // never sees such a write.
            std::unique_lock lock(mutex_);
            counted_ += key == countedKey_ ? 1 : 0;
            ++waiting_;
            released_.wait(lock, [this] { return !held_; });
            --waiting_;
        }
        // Stored only after the gate has let the write through and its lock is dropped, so the
        // value stays unreadable while held, and the counters can be read during the store.
        return stored_.setValue(key, std::move(value));
    }

    void hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        // Several writes may be waiting, and all of them may go on once the flag is cleared, so
        // all are woken.
        released_.notify_all();
    }
    // Tests poll this to learn that a write has reached the gate. It covers writes of any key,
    // unlike countedWrites().
    std::size_t heldWrites() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    std::size_t countedWrites() const
    {
        std::lock_guard lock(mutex_);
        return counted_;
    }

private:
    std::string countedKey_;
    InMemoryUserDefaults stored_;
    // Guards the flag and both counters. It is mutable because the const counter methods lock it
    // too.
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::size_t waiting_ = 0;
    std::size_t counted_ = 0;
};

// googletest builds a new fixture for each test, so a test may change the harness's configuration
// or replace its defaults without touching the next one.
class SessionTelemetryReporterTest : public ::testing::Test {
protected:
    ReporterHarness harness;
};

TEST_F(SessionTelemetryReporterTest, FirstOwnedEventOpensAnAppSessionAndIsStored)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    // Making the reporter opens no app session. The first recorded event does.
    EXPECT_EQ(reporter->activeCorrelationContextSnapshot(), std::nullopt);
    harness.setUptime(1000);
    reporter->submitScreen("MovieDetail");
    const auto queued = harness.queued(*reporter);
    // One submission gives two entries: opening the app session records session_started with
    // sequence 0 and offset 0, and the screen follows with sequence 1.
    ASSERT_EQ(queued.size(), 2u);
    const auto& started = queued[0];
    EXPECT_EQ(started.event.name(), "session_started");
    EXPECT_EQ(started.event.kind(), ClientSessionEventKind::lifecycle);
    EXPECT_EQ(started.event.sequence(), 0);
    EXPECT_EQ(started.event.monotonicOffsetMilliseconds(), 0);
    EXPECT_EQ(started.event.occurredAt(), started.appSession.openedAt());
    EXPECT_EQ(started.event.diagnostics(), std::nullopt);
    EXPECT_EQ(started.appSession.appVersion(), "9.9");
    EXPECT_EQ(queued[1].event.name(), "screen_viewed");
    // The submitted MovieDetail is stored in snake case, as action names are in the next test.
    EXPECT_EQ(queued[1].event.screen(), "movie_detail");
    EXPECT_EQ(queued[1].event.sequence(), 1);
    // Each entry carries its own user, sign-in generation and app session, which lets one queue
    // hold events of several users, as a later test does.
    for (const auto& entry : queued) {
        EXPECT_EQ(entry.ownerUserID, userU);
        EXPECT_EQ(entry.authSessionGeneration, "g1");
        EXPECT_EQ(entry.appSession, started.appSession);
    }
    EXPECT_EQ(reporter->activeAppSessionIDSnapshot(), started.appSession.id());
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    // The stored text must match a plain encoding of the queue to the byte, with ISO 8601 dates
    // and unchanged keys.
    EXPECT_EQ(harness.storedQueue(), std::string(encoder.encode(queued).view()));
    EXPECT_EQ(harness.storedDroppedCount(), 0);
    // The two queued events share one timer: a single sleep has been asked for.
    ASSERT_TRUE(harness.waitForSleeps(1));
    EXPECT_EQ(harness.sleeps(), std::vector<double>{15}) << "an ordinary event flushes after the delay";
}

TEST_F(SessionTelemetryReporterTest, SubmissionsAreRecordedInOrderWithoutWaiting)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    // Recording needs the authorization context, so the first submission stops here, and the two
    // after it must line up behind it rather than overtake it.
    harness.holdAuthorization();
    SessionTelemetryDiagnostics diagnostics;
    diagnostics.set(Field::durationMilliseconds, SessionTelemetryDiagnostics::Value::number(12));
    reporter->submitScreen("home");
    reporter->submitAction("playTapped", "home", "42");
    reporter->submitDiagnosticAction("requestFinished", "home", std::nullopt, diagnostics, std::nullopt);
    // All three returned while the first still waits for the authorization context.
    ASSERT_TRUE(ReporterHarness::eventually([&] { return harness.heldAuthorizationReads() == 1; }));
    // Asked of the reporter directly, because harness.queued() waits for the submissions, and they
    // cannot end while the authorization is held.
    EXPECT_TRUE(Architecture::blockingWait(reporter->queuedEvents()).empty());
    harness.releaseAuthorization();
    // The number after # is the sequence within the app session. It follows the order of
    // submission, with session_started taking 0.
    EXPECT_EQ(harness.names(*reporter, true), (std::vector<std::string>{"session_started#0", "screen_viewed#1",
                                                                        "play_tapped#2", "request_finished#3"}));
    const auto queued = harness.queued(*reporter);
    EXPECT_EQ(queued[2].event.target(), "42");
    EXPECT_EQ(diagnostic(queued[3], Field::durationMilliseconds), 12);
}

TEST_F(SessionTelemetryReporterTest, AppSessionIsReusedForThirtyDaysAndThenReplacedWithoutAnEnd)
{
    harness.signIn(userU, "g1");
    harness.setUptime(1000);
    const auto reporter = harness.make();
    // The uptime is read when an event is recorded: each step waits for the one before.
    reporter->submitScreen("home");
    harness.queued(*reporter);
    // Thirty days are 30 * 86,400 = 2,592,000 s. At exactly this age the session is still used.
    harness.setUptime(1000 + 2'592'000);
    reporter->submitAction("a", std::nullopt, std::nullopt);
    harness.queued(*reporter);
    // One millisecond past the limit opens a new session. Its numbering starts again at 0, and no
    // session_ended is written for the old one.
    harness.setUptime(1000 + 2'592'000.001);
    reporter->submitAction("b", std::nullopt, std::nullopt);
    const auto queued = harness.queued(*reporter);
    ASSERT_EQ(queued.size(), 5u);
    EXPECT_EQ(harness.names(*reporter, true),
              (std::vector<std::string>{"session_started#0", "screen_viewed#1", "a#2", "session_started#0", "b#1"}));
    // 2,592,000 s * 1000. This is more than a signed 32-bit integer holds, so the offset needs a
    // wider type.
    EXPECT_EQ(queued[2].event.monotonicOffsetMilliseconds(), 2'592'000'000);
    EXPECT_EQ(queued[2].appSession, queued[0].appSession);
    EXPECT_NE(queued[3].appSession.id(), queued[0].appSession.id());
    EXPECT_EQ(queued[4].event.monotonicOffsetMilliseconds(), 0);
}

TEST_F(SessionTelemetryReporterTest, LifecycleStepsRepeatsAndTheEndOfTheSession)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    // Seven steps give six events. The started step opens the session and is not recorded twice,
    // and the second foreground in a row is dropped. Heartbeats may repeat, and a foreground after
    // a background counts as new.
    for (const Lifecycle step : {Lifecycle::sessionStarted, Lifecycle::appForeground, Lifecycle::appForeground,
                                 Lifecycle::appHeartbeat, Lifecycle::appHeartbeat, Lifecycle::appBackground,
                                 Lifecycle::appForeground}) {
        harness.run(reporter->recordLifecycleLocally(step));
    }
    harness.advance(5);
    harness.run(reporter->recordLifecycleLocally(Lifecycle::sessionEnded));
    // Ending the session clears it at once, so there is no context left that a later event could
    // be tied to.
    EXPECT_EQ(reporter->activeCorrelationContextSnapshot(), std::nullopt);
    // A second end (as at quit) has no session to end: nothing is recorded, no session begins.
    harness.run(reporter->recordLifecycleLocally(Lifecycle::sessionEnded));
    EXPECT_EQ(harness.names(*reporter, true),
              (std::vector<std::string>{"session_started#0", "app_foreground#1", "app_heartbeat#2", "app_heartbeat#3",
                                        "app_background#4", "app_foreground#5", "session_ended#6"}));
    const auto queued = harness.queued(*reporter);
    // A foreground event carries the number of events dropped so far and the age of the session,
    // both still 0 here.
    EXPECT_EQ(diagnostic(queued[1], Field::droppedEventCount), 0);
    EXPECT_EQ(diagnostic(queued[1], Field::durationMilliseconds), 0);
    // The clock moved 5 s between opening and end, so the end reports 5 * 1000 ms.
    EXPECT_EQ(diagnostic(queued[6], Field::durationMilliseconds), 5000);

    // Nobody signed in and nothing buffered: an end records nothing either.
    harness.signOut();
    harness.run(reporter->recordLifecycleLocally(Lifecycle::sessionEnded));
    EXPECT_EQ(harness.queued(*reporter).size(), 7u);
}

TEST_F(SessionTelemetryReporterTest, OffsetsFollowTheUptimeAndTheOrigin)
{
    harness.signIn(userU, "g1");
    harness.setUptime(1000);
    const auto reporter = harness.make();
    reporter->submitScreen("home");
    harness.queued(*reporter);
    // The context is measured at the moment it is asked for, not taken from the last event: 1008 -
    // 1000 = 8 s, while the last recorded offset is still 0.
    harness.setUptime(1008);
    const auto context = reporter->activeCorrelationContextSnapshot();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->monotonicOffsetMilliseconds(), 8000);
    // Without origin: the snapshot taken at submission, whatever the uptime when it is recorded.
    reporter->submitDiagnosticAction("without_origin", std::nullopt, std::nullopt, {}, std::nullopt);
    // Moving the uptime right after the submission tells the two moments apart: an offset read at
    // recording could come out as 20000 instead of 8000.
    harness.setUptime(1020);
    harness.queued(*reporter);
    // An origin behind the last recorded offset takes the last one.
    reporter->submitDiagnosticAction("early_origin", std::nullopt, std::nullopt, {},
                                     SessionTelemetryCorrelationContext(userU, "g1", context->appSessionID(), 10));
    // An origin in another app session, of another user or another sign-in is dropped.
    for (const auto& stale : {SessionTelemetryCorrelationContext(userU, "g1", userV, 10),
                              SessionTelemetryCorrelationContext(userV, "g1", context->appSessionID(), 10),
                              SessionTelemetryCorrelationContext(userU, "g0", context->appSessionID(), 10)}) {
        reporter->submitDiagnosticAction("stale_origin", std::nullopt, std::nullopt, {}, stale);
    }
    const auto queued = harness.queued(*reporter);
    // The session start, the screen and the two events checked below. The three stale origins
    // leave nothing, not even an event without an origin. In the first of them userV merely serves
    // as a UUID that is not the app session's id.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[2].event.name(), "without_origin");
    EXPECT_EQ(queued[2].event.monotonicOffsetMilliseconds(), 8000);
    EXPECT_EQ(queued[3].event.name(), "early_origin");
    // The origin says 10 ms, but 8000 was already recorded, and offsets within a session never go
    // back.
    EXPECT_EQ(queued[3].event.monotonicOffsetMilliseconds(), 8000);
    // The live context goes by the uptime, 1020 - 1000 = 20 s, and is not tied to the last
    // recorded offset.
    EXPECT_EQ(reporter->activeCorrelationContextSnapshot()->monotonicOffsetMilliseconds(), 20000);
}

TEST_F(SessionTelemetryReporterTest, OwnedEventsNeedTheOwnersAuthorization)
{
    const auto reporter = harness.make();
    // The owner at submission has no stored session, or the stored session is someone else's.
    harness.setOwnerSnapshot(userU);
    reporter->submitScreen("home");
    harness.signIn(userV, "g1");
    // Set again after V's sign-in, so that the owner at submission is U while the stored session
    // is V's.
    harness.setOwnerSnapshot(userU);
    reporter->submitAction("a", std::nullopt, std::nullopt);
    EXPECT_TRUE(harness.queued(*reporter).empty());
    // Dropped events cause no write: the key stays absent rather than holding an empty list.
    EXPECT_EQ(harness.storedQueue(), "<none>");

    // Names that normalize to nothing, screens and targets that do, and empty diagnostics.
    harness.signIn(userU, "g1");
    reporter->submitDiagnosticAction("a b", "caf\xC3\xA9", "  ", {}, std::nullopt);
    const auto queued = harness.queued(*reporter);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].event.name(), "unknown_action");
    EXPECT_EQ(queued[1].event.screen(), std::nullopt);
    EXPECT_EQ(queued[1].event.target(), std::nullopt);
    EXPECT_EQ(queued[1].event.diagnostics(), std::nullopt);

    // After the process is marked as ending nothing more is recorded or buffered.
    harness.run(reporter->recordProcessTermination());
    reporter->submitScreen("home");
    reporter->submitLifecycle(Lifecycle::appForeground);
    harness.signOut();
    // Tries the other way in: an event buffered while nobody is signed in, which the identity
    // change below would otherwise adopt for V.
    reporter->submitPendingIdentityScreen("auth");
    harness.signIn(userV, "g2");
    harness.run(reporter->activeIdentityDidChange());
    harness.run(reporter->recordProcessTermination());
    // The first termination call wrote the one session_ended. The second finds nothing to add.
    EXPECT_EQ(harness.names(*reporter), (std::vector<std::string>{"session_started", "unknown_action", "session_ended"}));
}

TEST_F(SessionTelemetryReporterTest, QueueIsBoundedAndCountsWhatItEvicts)
{
    // With room for four, the fifth and each later event forces one eviction.
    harness.configuration.maximumQueuedEvents = 4;
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    reporter->submitLifecycle(Lifecycle::appHeartbeat);
    reporter->submitScreen("s1");
    reporter->submitAction("a1", std::nullopt, std::nullopt);
    reporter->submitAction("a2", std::nullopt, std::nullopt); // the heartbeat goes
    reporter->submitScreen("s2");                             // then the oldest action
    // The fifth event pushed out the heartbeat, though session_started is older, and the sixth
    // pushed out a1. The first screen outlives both.
    EXPECT_EQ(harness.names(*reporter), (std::vector<std::string>{"session_started", "screen_viewed", "a2",
                                                                  "screen_viewed"}));
    harness.run(reporter->recordLifecycleLocally(Lifecycle::appForeground)); // then the oldest action
    const auto queued = harness.queued(*reporter);
    EXPECT_EQ(harness.names(*reporter), (std::vector<std::string>{"session_started", "screen_viewed",
                                                                  "screen_viewed", "app_foreground"}));
    EXPECT_EQ(diagnostic(queued[3], Field::droppedEventCount), 2) << "counted before its own eviction";
    // The two evictions before the foreground event and the one it caused itself, a2, which its
    // own diagnostics could not yet include.
    EXPECT_EQ(Architecture::blockingWait(reporter->droppedQueuedEventCount()), 3);
    EXPECT_EQ(harness.storedDroppedCount(), 3);
    // Only lifecycle events and screens left: the oldest screen goes, not the new one.
    reporter->submitScreen("s3");
    EXPECT_EQ(harness.queued(*reporter).back().event.name(), "screen_viewed");
    // The queue was session_started, s1, s2, app_foreground. Adding s3 removes s1, so s2 moves up
    // to index 1.
    EXPECT_EQ(harness.queued(*reporter)[1].event.screen(), "s2");
    // The stored list is the queue's own encoding, byte for byte, after every eviction.
    EXPECT_EQ(harness.storedQueue(), std::string(telemetryStorageEncoder().encode(harness.queued(*reporter)).view()));
}

TEST_F(SessionTelemetryReporterTest, StoredQueueLoadsWhatReadsAndIsValid)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    reporter->submitScreen("one");
    reporter->submitScreen("two");
    ASSERT_EQ(harness.queued(*reporter).size(), 3u);
    const std::string stored = harness.storedQueue();

    // The stored list with the first event's sequence made -1 and the second element unreadable.
    std::string edited = stored;
    // 12 is the length of the quoted key with its colon and digit. The first match belongs to
    // session_started, the only event with sequence 0. The result still decodes but is not a valid
    // event.
    edited.replace(edited.find(R"("sequence":0)"), 12, R"("sequence":-1)");
    // The list begins with a bracket, so the first element starts at index 1. Searching from 2
    // therefore finds the second.
    const auto second = edited.find(R"({"appSession")", 2);
    // 15 characters lead up to the first character of the UUID. Z is not a hex digit, so this
    // element cannot be decoded.
    edited.replace(edited.find(R"("ownerUserID":")", second) + 15, 1, "Z");
    harness.storeQueue(edited);
    harness.defaults->setInteger(harness.queueKey + ".droppedEventCount", -5);
    const auto reloaded = harness.make();
    // The invalid and the unreadable element are each left out on their own, and the third entry
    // survives.
    EXPECT_EQ(harness.names(*reloaded), std::vector<std::string>{"screen_viewed"});
    EXPECT_EQ(harness.queued(*reloaded)[0].event.screen(), "two");
    EXPECT_EQ(harness.storedDroppedCount(), 0) << "left-out events are not counted; -5 reads as 0";
    EXPECT_EQ(harness.storedQueue().find(R"("screen":"one")"), std::string::npos) << "rewritten";

    // More than fits: the loader evicts and counts; a value that is no list is removed.
    harness.storeQueue(stored);
    harness.configuration.maximumQueuedEvents = 1;
    const auto bounded = harness.make();
    // Loading evicts by the same preference as recording: both screens go, and the older lifecycle
    // event stays.
    EXPECT_EQ(harness.names(*bounded), std::vector<std::string>{"session_started"});
    EXPECT_EQ(harness.storedDroppedCount(), 2);
    harness.storeQueue("{not json");
    const auto fresh = harness.make();
    EXPECT_TRUE(harness.queued(*fresh).empty());
    EXPECT_EQ(harness.storedQueue(), "<none>");
    // Removing the unreadable list leaves the counter alone, so the 2 from the load before is
    // still there.
    EXPECT_EQ(harness.storedDroppedCount(), 2);
}

// A queue and counter the defaults fail to read (an I/O error) are not taken as empty: the run
// records in memory and never writes over what is stored, which the next start reads.
TEST_F(SessionTelemetryReporterTest, AStoredQueueThatCannotBeReadIsLeftAsItIs)
{
    // Kept under its own type as well, because the test switches read failures on and off through
    // it.
    const auto defaults = std::make_shared<InMemoryUserDefaults>();
    harness.defaults = defaults;
    harness.signIn(userU, "g1");
    const auto first = harness.make();
    first->submitScreen("stored");
    ASSERT_EQ(harness.queued(*first).size(), 2u);
    const std::string stored = harness.storedQueue();
    // A counter other than 0 shows whether the failed read also leaves this value untouched.
    defaults->setInteger(harness.queueKey + ".droppedEventCount", 4);

    defaults->setFailsReads(true);
    const auto reporter = harness.make();
    reporter->submitScreen("later");
    const auto queued = harness.queued(*reporter); // waits until its writes are done
    ASSERT_FALSE(queued.empty());
    // Recording goes on in memory although the stored queue could not be read.
    EXPECT_EQ(queued.back().event.screen(), "later");
    // Reads must work again before the harness can look at what is stored.
    defaults->setFailsReads(false);
    EXPECT_EQ(harness.storedQueue(), stored);
    EXPECT_EQ(harness.storedDroppedCount(), 4);

    const auto next = harness.make();
    const auto reloaded = harness.queued(*next);
    EXPECT_TRUE(std::any_of(reloaded.begin(), reloaded.end(), [](const auto& entry) { return entry.event.screen() == "stored"; }));
}

TEST_F(SessionTelemetryReporterTest, PendingIdentityEventsAreAdoptedAsTheyWere)
{
    const auto reporter = harness.make();
    harness.setUptime(500);
    reporter->submitScreen("auth"); // nobody signed in: buffered
    // The buffer's offsets count from its first event, so that event must be in at uptime 500
    // before the uptime moves. Otherwise it could be taken at 502, and the next offset would be 0.
    Architecture::blockingWait(reporter->waitForSubmissions());
    harness.setUptime(502);
    reporter->submitPendingIdentityAction("submit", "AuthViewModel", std::nullopt);
    reporter->submitLifecycle(Lifecycle::appForeground);
    // Buffered events are not part of the queue until an identity adopts them.
    EXPECT_TRUE(harness.queued(*reporter).empty());

    harness.signIn(userU, "g1");
    harness.run(reporter->activeIdentityDidChange());
    auto queued = harness.queued(*reporter);
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(harness.names(*reporter, true), (std::vector<std::string>{"session_started#0", "screen_viewed#1",
                                                                        "submit#2", "app_foreground#3"}));
    // 502 - 500 = 2 s after the buffer opened. The offset survives adoption and is not counted
    // anew from the sign-in.
    EXPECT_EQ(queued[2].event.monotonicOffsetMilliseconds(), 2000);
    EXPECT_EQ(queued[0].event.occurredAt(), queued[0].appSession.openedAt());
    for (const auto& entry : queued) {
        EXPECT_EQ(entry.ownerUserID, userU);
        EXPECT_EQ(entry.authSessionGeneration, "g1");
        EXPECT_EQ(entry.appSession, queued[0].appSession);
    }
    EXPECT_EQ(reporter->activeAppSessionIDSnapshot(), queued[0].appSession.id());
    // The adopted session goes on: its last step was a foreground, so another is a repeat.
    harness.run(reporter->recordLifecycleLocally(Lifecycle::appForeground));
    reporter->submitAction("next", std::nullopt, std::nullopt);
    queued = harness.queued(*reporter);
    // Four adopted entries and the new action. The repeated foreground used up no sequence number,
    // so the action takes 4.
    ASSERT_EQ(queued.size(), 5u);
    EXPECT_EQ(queued[4].event.sequence(), 4);
    EXPECT_EQ(queued[4].appSession, queued[0].appSession);
}

TEST_F(SessionTelemetryReporterTest, BufferOfTheSignedInIdentityWaitsForAnotherIdentity)
{
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    reporter->submitScreen("home");
    harness.queued(*reporter);
    // Forty days are past the thirty-day limit of a session. The offset of 0 checked below shows
    // that the buffer has its own start, apart from U's session.
    harness.setUptime(1000 + 40 * 86'400.0);
    reporter->submitPendingIdentityAction("otherUserTapped", "AuthViewModel", std::nullopt);
    harness.run(reporter->activeIdentityDidChange()); // still U under g1: not adopted
    EXPECT_EQ(harness.names(*reporter), (std::vector<std::string>{"session_started", "screen_viewed"}));

    harness.signIn(userV, "g2");
    harness.run(reporter->activeIdentityDidChange());
    const auto queued = harness.queued(*reporter);
    // U's two entries, then the session_started and the action adopted for V.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[3].ownerUserID, userV);
    EXPECT_EQ(queued[3].event.name(), "other_user_tapped");
    EXPECT_EQ(queued[3].event.monotonicOffsetMilliseconds(), 0) << "the buffer opened with it";
    EXPECT_EQ(queued[0].ownerUserID, userU) << "other users' events stay";

    // A new sign-in of V drops V's session and V's events of the old sign-in, not U's.
    harness.signIn(userV, "g3");
    harness.run(reporter->activeIdentityDidChange());
    // The session of the old sign-in is not carried over, and none opens until something is
    // recorded under g3.
    EXPECT_EQ(reporter->activeCorrelationContextSnapshot(), std::nullopt);
    EXPECT_EQ(harness.names(*reporter), (std::vector<std::string>{"session_started", "screen_viewed"}));
}

TEST_F(SessionTelemetryReporterTest, DiscardedBufferIsGoneAndBufferedOffsetsStopAtThirtyDays)
{
    const auto reporter = harness.make();
    reporter->submitScreen("auth");
    reporter->discardPendingIdentityEvents();
    harness.setUptime(1000);
    reporter->submitScreen("auth");
    // Fixes the start of the new buffer at uptime 1000 before the uptime jumps.
    Architecture::blockingWait(reporter->waitForSubmissions());
    harness.setUptime(1000 + 40 * 86'400.0);
    reporter->submitAction("late", std::nullopt, std::nullopt);
    reporter->submitAction("same_moment", std::nullopt, std::nullopt);
    harness.signIn(userU, "g1");
    harness.run(reporter->activeIdentityDidChange());
    const auto queued = harness.queued(*reporter);
    // The session start, the second auth screen and the two late actions. The discarded first
    // screen is gone.
    ASSERT_EQ(queued.size(), 4u);
    // Forty days would be 3,456,000,000 ms. The offset stops at thirty days, and both late events
    // take that same value, so neighbouring offsets may be equal.
    EXPECT_EQ(queued[2].event.monotonicOffsetMilliseconds(), 2'592'000'000);
    EXPECT_EQ(queued[3].event.monotonicOffsetMilliseconds(), 2'592'000'000);
}

// While a write is in flight, the events recorded meanwhile wait for the next write, which takes
// them all; none counts as recorded before its write has ended.
TEST_F(SessionTelemetryReporterTest, WritesInFlightGroupLaterEventsAndRecordingWaitsForThem)
{
    // Counts writes of the queue's key only, so writes of the dropped counter do not blur the
    // limit checked at the end.
    const auto defaults = std::make_shared<GatedDefaults>(harness.queueKey);
    harness.defaults = defaults;
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    defaults->hold();
    reporter->submitScreen("first");
    // The first write must be at the gate before the taps are sent. Otherwise some of them could
    // still be part of it.
    ASSERT_TRUE(ReporterHarness::eventually([&] { return defaults->heldWrites() == 1; }));
    for (int i = 0; i < 200; ++i) {
        reporter->submitAction("tap", "home", std::to_string(i));
    }
    // Started without waiting for it, since it cannot finish until the held write is released
    // further down.
    auto ending = Architecture::spawnDetached(reporter->recordLifecycleLocally(Lifecycle::appBackground), &harness.loop);
    auto durable = Architecture::spawnDetached(reporter->waitForSubmissions());
    // session_started, the first screen, 200 taps and app_background make 203. They are queued in
    // memory although none of them is stored yet.
    ASSERT_TRUE(harness.loop.runUntil(
        [&] { return Architecture::blockingWait(reporter->queuedEvents()).size() == 203; }, std::chrono::seconds(10)));
    // Gives both tasks 50 ms to finish too early, which the checks below would notice.
    harness.loop.runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(ending.isFinished()) << "recorded before its write ended";
    EXPECT_FALSE(durable.isFinished());
    EXPECT_EQ(harness.storedQueue(), "<none>");

    defaults->release();
    ASSERT_TRUE(harness.loop.runUntil([&] { return ending.isFinished(); }, std::chrono::seconds(10)));
    Architecture::blockingWait(durable.value());
    // With a write for each event there would be about two hundred. The bound holds only if
    // waiting events are grouped.
    EXPECT_LE(defaults->countedWrites(), 3u) << "the held write, then one for everything recorded meanwhile";
    const auto queued = harness.queued(*reporter);
    ASSERT_EQ(queued.size(), 203u);
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    EXPECT_EQ(harness.storedQueue(), std::string(encoder.encode(queued).view()));
}

// A reporter let go while a write is in flight still leaves every change it made stored.
TEST_F(SessionTelemetryReporterTest, ChangesWaitingForAWriteAreStoredWhenTheReporterGoes)
{
    const auto defaults = std::make_shared<GatedDefaults>(harness.queueKey);
    harness.defaults = defaults;
    harness.signIn(userU, "g1");
    auto reporter = harness.make();
    defaults->hold();
    reporter->submitScreen("first");
    ASSERT_TRUE(ReporterHarness::eventually([&] { return defaults->heldWrites() == 1; }));
    reporter->submitScreen("second");
    // session_started and both screens are in memory, while the only write under way began before
    // the second screen.
    ASSERT_TRUE(ReporterHarness::eventually(
        [&] { return Architecture::blockingWait(reporter->queuedEvents()).size() == 3; }));
    // Letting the reporter go may block on the held write, and this thread is the one that
    // releases it, so the reset runs on another thread.
    std::thread letGo([&reporter] { reporter.reset(); });
    // The reporter's last write waits behind the held one; both end once it is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    defaults->release();
    letGo.join();
    // The new reporter below reads the storage when it loads, so no write may still be waiting at
    // the gate.
    ASSERT_TRUE(ReporterHarness::eventually([&] { return defaults->heldWrites() == 0; }));
    // The second screen was recorded after the held write began, so finding it here proves that a
    // later write stored it.
    EXPECT_EQ(harness.names(*harness.make()),
              (std::vector<std::string>{"session_started", "screen_viewed", "screen_viewed"}));
}

} // namespace
} // namespace Vantrel
