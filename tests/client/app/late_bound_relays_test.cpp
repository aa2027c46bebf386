/*
 * Tests relays that exist before their targets do: each is created empty, gets its target through
 * `install`, and forwards calls only while that target is alive. Fakes stand in for the telemetry
 * reporter, the download coordinator and the error reporter, and write what they were asked into a
 * shared `Journal`, whose order the tests compare. A `ManualClock` serves as a gate that holds a
 * fake in the middle of an operation while the test changes the relay's state. The last test is
 * separate and checks the generation strings derived from a session's tokens.
 */
#include "client/app/ErrorReportAuthorizationGeneration.h"
#include "client/app/LateBoundRelays.h"
#include "client/app/SessionTelemetryRelay.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/networking/ApplicationNetworkTaskMetric.h"
#include "client/reporting/ErrorReporting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Vantrel;
using namespace Architecture;
using namespace std::chrono_literals;

namespace {

/// What the fakes were asked, in order; outlives them.
class Journal {
public:
    // The lock is released before the notification, so a woken waiter can take the mutex at once.
    void add(std::string entry)
    {
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(std::move(entry));
        }
        changed_.notify_all();
    }
    // Returns a copy, so a test can compare it while other threads keep adding entries.
    std::vector<std::string> all() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    /// Waits (bounded) until `entry` was added.
    bool waitFor(const std::string& entry) const
    {
        std::unique_lock lock(mutex_);
        // The predicate is checked before the first wait, so an entry added earlier is found at
        // once. After ten seconds without it the result is false, which fails the test instead of
        // hanging it.
        return changed_.wait_for(lock, 10s, [&] {
            return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
        });
    }

private:
    // Mutable because the const readers have to lock the mutex and wait on the condition.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> entries_;
};

/// Runs `call` on another thread and tells whether it finished within two seconds: a relay
/// that still held its lock while calling out would keep it waiting.
bool finishesWithoutTheCallersLock(std::function<void()> call)
{
    // Shared with the thread, because on a timeout this function returns first and the promise
    // must still exist when the late call completes.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detached rather than joined: if `call` is stuck on the caller's lock, a join would deadlock,
    // since the caller is waiting right here.
    std::thread([call = std::move(call), done] {
        call();
        done->set_value();
    }).detach();
    return finished.wait_for(2s) == std::future_status::ready;
}

boost::uuids::uuid uuidOf(unsigned char last)
{
    // The braces zero all sixteen bytes, so two identifiers differ only if their last bytes do.
    boost::uuids::uuid id{};
    id.data[15] = last;
    return id;
}

SessionTelemetryCorrelationContext context(unsigned char user, std::string generation, unsigned char appSession,
                                           std::int64_t offset)
{
    // The high bit keeps app session identifiers apart from user identifiers for the small numbers
    // used here: user 1 ends in 0x01, app session 1 in 0x81. A mix-up of the two fields therefore
    // shows up as a mismatch.
    return SessionTelemetryCorrelationContext(uuidOf(user), std::move(generation), uuidOf(0x80 | appSession), offset);
}

// Telemetry target with two kinds of record: lifecycle, identity and flush calls go to the
// journal, where their order counts, while diagnostic actions go to the public vectors, where
// their contents count. An empty journal therefore says nothing about diagnostic actions.
class FakeTelemetryReporter final : public SessionTelemetryReporting {
public:
    FakeTelemetryReporter(std::shared_ptr<Journal> journal, std::shared_ptr<ManualClock> identityGate = nullptr)
        : journal_(std::move(journal)), identityGate_(std::move(identityGate))
    {
    }

    /// Called back from inside every reporter operation.
    std::function<void()> onCall;
    // Set by the tests and returned as the active context; empty stands for no active session.
    std::optional<SessionTelemetryCorrelationContext> active;
    std::vector<std::pair<std::string, std::optional<SessionTelemetryCorrelationContext>>> diagnosticActions;
    /// Screen, target and diagnostics of each diagnostic action, in the same order.
    std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>, SessionTelemetryDiagnostics>>
        diagnosticDetails;

    // The prefixes "submit", "record" and "local" tell the three lifecycle entry points apart, so
    // a test notices when the relay uses another one.
    void submitLifecycle(ClientSessionLifecycleEvent event) override
    {
        journal_->add("submit " + std::string(rawValue(event)));
    }
    void submitScreen(std::string) override {}
    void submitAction(std::string, std::optional<std::string>, std::optional<std::string>) override {}
    void submitDiagnosticAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target,
                                SessionTelemetryDiagnostics diagnostics,
                                std::optional<SessionTelemetryCorrelationContext> origin) override
    {
        callBack();
        // Both vectors grow together, so the same index describes the same action in each.
        diagnosticActions.emplace_back(std::move(name), std::move(origin));
        diagnosticDetails.emplace_back(std::move(screen), std::move(target), std::move(diagnostics));
    }
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        callBack();
        return active;
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return std::nullopt; }
    Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override
    {
        journal_->add("record " + std::string(rawValue(event)));
        co_return;
    }
    Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override
    {
        callBack();
        journal_->add("local " + std::string(rawValue(event)));
        co_return;
    }
    Task<void> activeIdentityDidChange() override
    {
        callBack();
        // With a gate, the coroutine stays suspended until a test advances the clock by a second.
        // The journal entry follows the sleep, so "identity changed" means the operation has
        // finished, not merely begun.
        if (identityGate_) {
            co_await identityGate_->sleep(1s);
        }
        journal_->add("identity changed");
    }
    Task<void> flush() override
    {
        callBack();
        journal_->add("flush");
        co_return;
    }

private:
    // Const because the snapshot method calls it too. It does nothing until a test sets `onCall`.
    void callBack() const
    {
        if (onCall) {
            onCall();
        }
    }

    std::shared_ptr<Journal> journal_;
    std::shared_ptr<ManualClock> identityGate_;
};

// Download target whose name is part of each entry, so with two coordinators the journal shows
// which of them was called.
class FakeCoordinator final : public DownloadTransferCoordinating {
public:
    FakeCoordinator(std::string name, std::shared_ptr<Journal> journal, std::shared_ptr<ManualClock> startGate = nullptr)
        : name_(std::move(name)), journal_(std::move(journal)), startGate_(std::move(startGate))
    {
    }
    Task<void> start() override
    {
        // Logged before the gate, unlike the telemetry fake's identity entry: "start A" is already
        // in the journal while the coroutine is still suspended.
        journal_->add("start " + name_);
        if (startGate_) {
            co_await startGate_->sleep(1s);
        }
    }
    Task<void> stop() override
    {
        journal_->add("stop " + name_);
        co_return;
    }
    Task<void> resumePendingDownloads() override
    {
        journal_->add("resume " + name_);
        co_return;
    }
    Task<void> workDidBecomeAvailable() override
    {
        journal_->add("work " + name_);
        co_return;
    }

private:
    std::string name_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<ManualClock> startGate_;
};

class FlushRecordingReporter final : public ErrorReporting {
public:
    explicit FlushRecordingReporter(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    // Reports are dropped, as only flushes matter here. The using declaration below keeps the
    // base's `report` overloads visible, which this override would otherwise hide.
    Task<void> report(ClientErrorReport) override { co_return; }
    using ErrorReporting::report;
    Task<void> flush() override
    {
        journal_->add("error flush");
        co_return;
    }

private:
    std::shared_ptr<Journal> journal_;
};

// Builds a successful GET in which only the two contexts vary. The endpoint is the same each time,
// so repeated metrics draw on the same per-endpoint allowance of the limiter.
ApplicationNetworkTaskMetric metric(std::optional<SessionTelemetryCorrelationContext> origin,
                                    std::optional<SessionTelemetryCorrelationContext> completion)
{
    ApplicationNetworkTaskMetric metric;
    metric.method = "GET";
    metric.endpoint = "/api/movies";
    metric.telemetryEndpoint = "api_movies";
    metric.statusCode = 200;
    metric.taskDurationMilliseconds = 20;
    metric.originatingContext = std::move(origin);
    metric.completionContext = std::move(completion);
    return metric;
}

} // namespace

TEST(LateBoundRelaysTest, NothingHappensBeforeInstallOrAfterTheTargetIsReleased)
{
    auto journal = std::make_shared<Journal>();
    auto telemetry = std::make_shared<SessionTelemetryRelay>();
    DownloadTransferStopRelay downloads;
    ErrorReportFlushRelay errors;

    // Run once with nothing installed and once after the targets are gone; both must give the same
    // empty answers. The returned tasks must also complete without a target, or `blockingWait`
    // would not return.
    const auto exercise = [&] {
        EXPECT_EQ(telemetry->networkCorrelationContextSnapshot(), std::nullopt);
        EXPECT_EQ(telemetry->scheduleIdentityChange(true), std::nullopt);
        EXPECT_EQ(telemetry->scheduleResumeCurrentSession(), std::nullopt);
        blockingWait(telemetry->endCurrentSession());
        telemetry->submitNetworkMetric(metric(context(1, "g", 1, 0), context(1, "g", 1, 5)));
        EXPECT_EQ(downloads.installedCoordinator(), nullptr);
        blockingWait(downloads.stop());
        blockingWait(downloads.resume());
        blockingWait(downloads.workDidBecomeAvailable());
        errors.scheduleFlush();
    };
    exercise();
    {
        // These shared pointers end with the block. A relay that owned its target would keep it
        // alive, and the second `exercise` would then get a context or a coordinator instead of
        // nothing.
        auto reporter = std::make_shared<FakeTelemetryReporter>(journal);
        reporter->active = context(1, "g", 1, 9);
        auto coordinator = std::make_shared<FakeCoordinator>("A", journal);
        auto errorReporter = std::make_shared<FlushRecordingReporter>(journal);
        telemetry->install(reporter);
        downloads.install(coordinator);
        errors.install(errorReporter);
        // Shows that the relays did reach their targets while these lived, so the empty answers
        // afterwards come from the release and not from a failed install.
        EXPECT_EQ(telemetry->networkCorrelationContextSnapshot(), reporter->active);
        EXPECT_EQ(downloads.installedCoordinator(), coordinator);
    }
    exercise();
    EXPECT_TRUE(journal->all().empty());
}

TEST(LateBoundRelaysTest, ANetworkMetricIsSubmittedOnlyWithinOneAppSessionThatIsStillActive)
{
    // Wraps the context in an optional, so that rows can mix it with `std::nullopt`.
    const auto c = [](unsigned char user, const char* generation, unsigned char app, std::int64_t offset) {
        return std::optional(context(user, generation, app, offset));
    };
    struct Case {
        const char* name;
        std::optional<SessionTelemetryCorrelationContext> origin;
        std::optional<SessionTelemetryCorrelationContext> completion;
        std::optional<SessionTelemetryCorrelationContext> active;
        bool isTelemetryRequest;
        bool submitted;
    };
    // The first row is the accepted baseline. In the next three, completion and active context
    // agree with each other and only the origin differs, in generation, user or app session. In
    // "another active session" origin and completion agree, but app session 3 has taken over
    // since. The last row matches throughout and is refused only because the request itself was
    // telemetry.
    const std::vector<Case> cases = {
        {"offsets differ only", c(1, "g1", 1, 100), c(1, "g1", 1, 900), c(1, "g1", 1, 1200), false, true},
        {"other sign-in, same user", c(1, "g1", 1, 100), c(1, "g2", 1, 900), c(1, "g2", 1, 1200), false, false},
        {"other user", c(1, "g1", 1, 100), c(2, "g1", 1, 900), c(2, "g1", 1, 1200), false, false},
        {"other app session", c(1, "g1", 1, 100), c(1, "g1", 2, 900), c(1, "g1", 2, 1200), false, false},
        {"no origin", std::nullopt, c(1, "g1", 1, 900), c(1, "g1", 1, 1200), false, false},
        {"no completion", c(1, "g1", 1, 100), std::nullopt, c(1, "g1", 1, 1200), false, false},
        {"another active session", c(1, "g1", 1, 100), c(1, "g1", 1, 900), c(1, "g1", 3, 1200), false, false},
        {"signed out meanwhile", c(1, "g1", 1, 100), c(1, "g1", 1, 900), std::nullopt, false, false},
        {"telemetry upload", c(1, "g1", 1, 100), c(1, "g1", 1, 900), c(1, "g1", 1, 1200), true, false},
    };
    for (const Case& test : cases) {
        // A new relay for each row starts with an unused limiter, so no row depends on those
        // before it.
        auto relay = std::make_shared<SessionTelemetryRelay>();
        auto reporter = std::make_shared<FakeTelemetryReporter>(std::make_shared<Journal>());
        reporter->active = test.active;
        relay->install(reporter);
        ApplicationNetworkTaskMetric finished = metric(test.origin, test.completion);
        finished.isTelemetryRequest = test.isTelemetryRequest;
        relay->submitNetworkMetric(finished);
        // An assertion rather than an expectation, because the checks below read element 0.
        ASSERT_EQ(reporter->diagnosticActions.size(), test.submitted ? 1u : 0u) << test.name;
        if (test.submitted) {
            EXPECT_EQ(reporter->diagnosticActions[0].first, "network_request_succeeded") << test.name;
            // The context passed along is expected to be the one taken at completion, offset 900
            // in the accepted row.
            EXPECT_EQ(reporter->diagnosticActions[0].second, test.completion) << test.name;
            // The whole event of the policy, although the relay builds its details after the limiter.
            const auto event = ApplicationNetworkTelemetryPolicy::event(finished);
            ASSERT_TRUE(event) << test.name;
            EXPECT_EQ(reporter->diagnosticDetails[0], std::tuple(std::optional(event->screen), std::optional(event->target),
                                                                 event->diagnostics))
                << test.name;
        }
    }
}

TEST(LateBoundRelaysTest, TheLimiterCountsOnlyWhatIsSubmittedAndNoLockIsHeldWhileCallingOut)
{
    auto relay = std::make_shared<SessionTelemetryRelay>();
    auto reporter = std::make_shared<FakeTelemetryReporter>(std::make_shared<Journal>());
    relay->install(reporter);
    int calls = 0;
    bool everBlocked = false;
    // Runs inside the reporter, while the relay is calling out. Another thread then calls back
    // into the relay; if the relay held its lock during the call, that thread would miss the
    // two-second limit. `|=` keeps a single failure from being overwritten by later successes.
    reporter->onCall = [&] {
        ++calls;
        everBlocked |= !finishesWithoutTheCallersLock([&] { relay->updateSceneActivity(true); });
    };
    const auto finished = metric(context(1, "g1", 1, 100), context(1, "g1", 1, 900));

    // Dropped at the active-session check: must not use up the per-endpoint allowance.
    reporter->active = context(1, "g1", 2, 0);
    // Five is more than the allowance of three. Had these refused metrics been counted, none would
    // get through in the next loop.
    for (int i = 0; i < 5; ++i) {
        relay->submitNetworkMetric(finished);
    }
    EXPECT_TRUE(reporter->diagnosticActions.empty());

    // The first three of one endpoint go, the fourth quick one does not.
    reporter->active = context(1, "g1", 1, 1000);
    for (int i = 0; i < 4; ++i) {
        relay->submitNetworkMetric(finished);
    }
    EXPECT_EQ(reporter->diagnosticActions.size(), 3u);
    // Without this check `everBlocked` could stay false simply because the callback never ran.
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(everBlocked);
}

TEST(LateBoundRelaysTest, TheIdentityTaskReadsSceneActivityWhenItRuns)
{
    struct Case {
        const char* name;
        bool resume;
        bool isAuthenticated;
        bool activeWhenScheduled;
        bool activeWhenRun;
        bool foreground;
    };
    // A foreground event needs an active scene at run time plus either a signed-in user or a
    // resume. Rows two and three change the scene between scheduling and running, in opposite
    // directions, so a relay that stored the value when scheduling would fail both.
    const std::vector<Case> cases = {
        {"inactive scene", false, true, false, false, false},
        {"activated after scheduling", false, true, false, true, true},
        {"deactivated after scheduling", false, true, true, false, false},
        {"signed out", false, false, true, true, false},
        {"resume ignores the signed-in flag", true, false, true, true, true},
    };
    for (const Case& c : cases) {
        auto journal = std::make_shared<Journal>();
        auto gate = std::make_shared<ManualClock>();
        auto relay = std::make_shared<SessionTelemetryRelay>();
        auto reporter = std::make_shared<FakeTelemetryReporter>(journal, gate);
        relay->install(reporter);
        relay->updateSceneActivity(c.activeWhenScheduled);
        bool blocked = false;
        // The probe writes the same value as the explicit update further down, so it makes no
        // difference to the result which of them comes first.
        reporter->onCall = [&] { blocked |= !finishesWithoutTheCallersLock([&] { relay->updateSceneActivity(c.activeWhenRun); }); };

        auto task = c.resume ? relay->scheduleResumeCurrentSession() : relay->scheduleIdentityChange(c.isAuthenticated);
        ASSERT_TRUE(task.has_value()) << c.name;
        // The reporter is now inside `activeIdentityDidChange`; the scene changes meanwhile.
        RunLoop loop;
        // The clock is advanced just once, so the reporter has to be asleep on it before that
        // happens. One sleeper also proves that the task has started and is waiting inside the
        // identity change.
        ASSERT_TRUE(loop.runUntil([&] { return gate->sleeperCount() == 1; }, 10s)) << c.name;
        relay->updateSceneActivity(c.activeWhenRun);
        gate->advance(1s);
        // Waits for the whole task, including a possible foreground event after the identity
        // change; otherwise the journal might be read too early.
        blockingWait(task->value());

        // The identity change comes first in each row: the foreground event may only follow once
        // the reporter has dealt with the new identity.
        std::vector<std::string> expected = {"identity changed"};
        if (c.foreground) {
            expected.push_back("local app_foreground");
        }
        EXPECT_EQ(journal->all(), expected) << c.name;
        EXPECT_FALSE(blocked) << c.name;
    }
}

TEST(LateBoundRelaysTest, EndingTheSessionRecordsItLocallyThenFlushesOnItsOwn)
{
    auto journal = std::make_shared<Journal>();
    auto relay = std::make_shared<SessionTelemetryRelay>();
    auto reporter = std::make_shared<FakeTelemetryReporter>(journal);
    relay->install(reporter);

    // The awaited task covers the local "session_ended" entry but not the flush, which is started
    // separately. That is why the flush is waited for through the journal before the whole order
    // is compared.
    blockingWait(relay->endCurrentSession());
    ASSERT_TRUE(journal->waitFor("flush"));
    EXPECT_EQ(journal->all(), (std::vector<std::string>{"local session_ended", "flush"}));
}

TEST(LateBoundRelaysTest, DownloadStopRelayResumesOnTheCoordinatorItTookAndFlushRelayNeverWaits)
{
    auto journal = std::make_shared<Journal>();
    auto gate = std::make_shared<ManualClock>();
    auto first = std::make_shared<FakeCoordinator>("A", journal, gate);
    auto second = std::make_shared<FakeCoordinator>("B", journal);
    DownloadTransferStopRelay relay;
    relay.install(first);

    // Spawned rather than awaited, because coordinator A blocks in `start` until the gate opens
    // and the test has to act in the meantime.
    auto resuming = spawn(relay.resume());
    RunLoop loop;
    ASSERT_TRUE(loop.runUntil([&] { return gate->sleeperCount() == 1; }, 10s));
    // Replaces A while its `start` is suspended. The running resume must finish on A, giving
    // "resume A" after "start A", and only later calls go to B. Fetching the coordinator again
    // after the wait would resume B, which was never started.
    relay.install(second);
    gate->advance(1s);
    blockingWait(resuming.value());
    blockingWait(relay.stop());
    blockingWait(relay.workDidBecomeAvailable());
    EXPECT_EQ(journal->all(), (std::vector<std::string>{"start A", "resume A", "stop B", "work B"}));

    ErrorReportFlushRelay flushRelay;
    auto reporter = std::make_shared<FlushRecordingReporter>(journal);
    flushRelay.install(reporter);
    // Returns nothing to wait for, so the journal is the only way to see that the flush took
    // place.
    flushRelay.scheduleFlush();
    EXPECT_TRUE(journal->waitFor("error flush"));
}

TEST(ErrorReportAuthorizationGenerationTest, DigestsOfTrimmedLengthPrefixedTokens)
{
    const auto session = [](std::string access, std::string refresh) {
        return UserSession(User::placeholder(), TokenEnvelope(std::move(access), std::nullopt),
                           TokenEnvelope(std::move(refresh), std::nullopt));
    };
    // Expected values for the tokens `access-1` and `refresh-1`. The credential depends on both
    // tokens, the auth session on the refresh token alone.
    const std::string credential = "263643d3696bec4583afa22417d87cc57d519d9ce703fa01dbd7dcc0c0649b4a";
    const std::string authSession = "dfdd2f4f1ccfb7c38d6834ad27a907ceeb6499c2eeba277a07e48279eedd0a38";

    struct Case {
        const char* name;
        std::string access;
        std::string refresh;
        std::optional<std::string> credential;
        std::string authSession;
    };
    // White space around a token does not change either value. A blank token leaves no credential,
    // but the auth session fails only with the refresh token: it then becomes a fixed text, while
    // an empty access token leaves it as it was.
    const std::vector<Case> cases = {
        {"plain", "access-1", "refresh-1", credential, authSession},
        {"surrounding white space", " \taccess-1\n", "\r\n refresh-1  ", credential, authSession},
        {"blank refresh", "access-1", " \n\t", std::nullopt, "missing-refresh-token"},
        {"empty access", "", "refresh-1", std::nullopt, authSession},
    };
    for (const Case& c : cases) {
        const UserSession value = session(c.access, c.refresh);
        EXPECT_EQ(ErrorReportAuthorizationGeneration::resolve(value), c.credential) << c.name;
        EXPECT_EQ(ErrorReportAuthorizationGeneration::authSession(value), c.authSession) << c.name;
    }
    // The same joined text split at another place is another credential.
    EXPECT_NE(ErrorReportAuthorizationGeneration::resolve(session("ab", "c")),
              ErrorReportAuthorizationGeneration::resolve(session("a", "bc")));
    // A refreshed access token keeps the sign-in's auth-session generation.
    EXPECT_EQ(ErrorReportAuthorizationGeneration::authSession(session("access-2", "refresh-1")), authSession);
    // The credential, unlike the auth session, has to change with the access token, so the two
    // values can be told apart after a refresh.
    EXPECT_NE(ErrorReportAuthorizationGeneration::resolve(session("access-2", "refresh-1")), credential);
}
