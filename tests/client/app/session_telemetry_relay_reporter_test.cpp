/*
 * Runs the session relay against a real reporter from the test harness to check that ending a
 * session twice has the effect of ending it once. A counting wrapper sits between the two: calls
 * pass through it to the reporter, and it notes each flush that has completed. The test opens a
 * session on the reporter directly, ends it twice through the relay, and then drives the harness's
 * main loop until both flushes are over. Only then does it compare the recorded events and wait
 * for the wrapper to be released.
 */
#include "client/app/SessionTelemetryRelay.h"

#include "client/telemetry/telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Vantrel;
using namespace Vantrel::TelemetryTesting;
using namespace Architecture;
using namespace std::chrono_literals;

namespace {

/// Passes everything to the real reporter and counts the flushes that have ended, so the test
/// can drive the main loop until the relay's scheduled flushes are over.
class FlushCountingReporter final : public SessionTelemetryReporting {
public:
    explicit FlushCountingReporter(std::shared_ptr<SessionTelemetryReporting> real) : real_(std::move(real)) {}

    // Raised once the real flush has returned, so a flush that throws isn't counted and a wait on
    // this number would run into its time limit.
    std::atomic<int> finishedFlushes{0};

    void submitLifecycle(ClientSessionLifecycleEvent event) override { real_->submitLifecycle(event); }
    void submitScreen(std::string screen) override { real_->submitScreen(std::move(screen)); }
    void submitAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target) override
    {
        real_->submitAction(std::move(name), std::move(screen), std::move(target));
    }
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        return real_->activeCorrelationContextSnapshot();
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return real_->activeAppSessionIDSnapshot(); }
    // The recording calls hand back the real reporter's task itself, with no coroutine in between,
    // so their results and errors reach the caller unchanged.
    Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override { return real_->recordLifecycle(event); }
    Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override
    {
        return real_->recordLifecycleLocally(event);
    }
    Task<void> activeIdentityDidChange() override { return real_->activeIdentityDidChange(); }
    // This one has to be a coroutine, because it does work after the real flush. Its frame refers
    // to this object, which must therefore outlive the task.
    Task<void> flush() override
    {
        co_await real_->flush();
        ++finishedFlushes;
    }

private:
    std::shared_ptr<SessionTelemetryReporting> real_;
};

} // namespace

TEST(SessionTelemetryRelayReporterTest, EndingTheSessionTwiceLeavesOneSessionEndedAndNoNewAppSession)
{
    ReporterHarness harness;
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    auto counting = std::make_shared<FlushCountingReporter>(reporter);
    auto relay = std::make_shared<SessionTelemetryRelay>();
    // The relay gets the wrapper while the test keeps the real reporter, so events and snapshots
    // can be read without going through the counter.
    relay->install(counting);

    // Recording the foreground event is also what opens the session: session_started precedes
    // app_foreground in the list checked below. Without an open session, the two endings would
    // prove nothing.
    harness.run(reporter->recordLifecycleLocally(ClientSessionLifecycleEvent::appForeground));
    ASSERT_TRUE(reporter->activeAppSessionIDSnapshot().has_value());

    // A prepared termination, then the retirement of the same services.
    harness.run(relay->endCurrentSession());
    harness.run(relay->endCurrentSession());
    // Each ending schedules its own flush, even the second, which has no session left to end.
    // Waiting for both keeps the checks below from running while one is still at work.
    ASSERT_TRUE(harness.loop.runUntil([&] { return counting->finishedFlushes.load() == 2; }, 20s));

    // The second ending adds neither another session_ended nor a session_started, which would show
    // that it had opened a new session just to close it.
    EXPECT_EQ(harness.names(*reporter), (std::vector<std::string>{"session_started", "app_foreground", "session_ended"}));
    EXPECT_EQ(reporter->activeAppSessionIDSnapshot(), std::nullopt);
    EXPECT_EQ(relay->networkCorrelationContextSnapshot(), std::nullopt);
    // The flush tasks let go of the reporter before the harness and its main loop go.
    EXPECT_TRUE(harness.loop.runUntil([&] { return counting.use_count() == 1; }, 10s));
}
