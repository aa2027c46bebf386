/*
 * Passes session and network signals on to a reporter that may not exist yet or may already be
 * gone. Each operation first asks installedReporter() for a strong reference, gives up quietly
 * when there is none, and otherwise works from that reference with the mutex free. Lifecycle steps
 * run through the handoff functions at the end, which take the reporter by value so that their
 * coroutines own it. Network metrics instead pass a row of filters, in which the shared limiter
 * comes last.
 */
#include "client/app/SessionTelemetryRelay.h"

#include "client/networking/ApplicationNetworkTaskMetric.h"
#include "client/support/UtilityTask.h"

#include <chrono>

namespace Vantrel {

// An empty provider is replaced by the system clock, so submitNetworkMetric can call now_ without
// testing it.
SessionTelemetryRelay::SessionTelemetryRelay(DateProvider now)
    : now_(now ? std::move(now) : DateProvider([] { return std::chrono::system_clock::now(); }))
{
}

bool SessionTelemetryRelay::sameOrigin(const SessionTelemetryCorrelationContext& a,
                                       const SessionTelemetryCorrelationContext& b)
{
    return a.userID() == b.userID() && a.authSessionGeneration() == b.authSessionGeneration()
        && a.appSessionID() == b.appSessionID();
}

void SessionTelemetryRelay::install(const std::shared_ptr<SessionTelemetryReporting>& reporter)
{
    // Declared before the lock guard, so it is destroyed after the mutex is released: dropping the
    // old weak reference may free the old reporter's memory. The swap leaves reporter_ empty, so
    // the assignment has nothing to free under the lock. Installing null simply leaves the relay
    // without a reporter.
    std::weak_ptr<SessionTelemetryReporting> replaced;
    std::lock_guard lock(mutex_);
    replaced.swap(reporter_);
    reporter_ = reporter;
}

void SessionTelemetryRelay::updateSceneActivity(bool isActive)
{
    std::lock_guard lock(mutex_);
    isSceneActive_ = isActive;
}

bool SessionTelemetryRelay::currentSceneActivity() const
{
    std::lock_guard lock(mutex_);
    return isSceneActive_;
}

// Null both before an install and after the reporter has expired, so callers need a single test.
// They keep the strong reference while they use it, so the reporter cannot vanish between two
// calls.
std::shared_ptr<SessionTelemetryReporting> SessionTelemetryRelay::installedReporter() const
{
    std::weak_ptr<SessionTelemetryReporting> weak;
    {
        std::lock_guard lock(mutex_);
        weak = reporter_;
    }
    // Locked outside the relay's lock: should this reference be the last, the reporter goes
    // away without the lock held.
    return weak.lock();
}

Architecture::Task<void> SessionTelemetryRelay::endCurrentSession()
{
    std::shared_ptr<SessionTelemetryReporting> reporter = installedReporter();
    if (!reporter) {
        co_return;
    }
    (void)co_await SessionTelemetryEnvironmentHandoff::endLocallyAndScheduleFlush(std::move(reporter));
}

std::optional<Architecture::TaskHandle<void>> SessionTelemetryRelay::scheduleIdentityChange(bool isAuthenticated)
{
    return startIdentityChange(isAuthenticated);
}

std::optional<Architecture::TaskHandle<void>> SessionTelemetryRelay::scheduleResumeCurrentSession()
{
    return startIdentityChange(true);
}

// If the relay is not owned by a shared_ptr, weak_from_this() is empty: the reporter still hears
// of the identity change, but the foreground step is skipped.
std::optional<Architecture::TaskHandle<void>> SessionTelemetryRelay::startIdentityChange(bool isAuthenticated)
{
    std::shared_ptr<SessionTelemetryReporting> reporter = installedReporter();
    if (!reporter) {
        return std::nullopt;
    }
    // Captures nothing on purpose: a coroutine copies its parameters into its frame, while
    // captures would stay in the lambda object, which is gone once this method returns.
    auto change = [](std::shared_ptr<SessionTelemetryReporting> reporter, std::weak_ptr<SessionTelemetryRelay> weakRelay,
                     bool isAuthenticated) -> Architecture::Task<void> {
        co_await reporter->activeIdentityDidChange();
        const std::shared_ptr<SessionTelemetryRelay> relay = weakRelay.lock();
        if (!relay) {
            co_return;
        }
        // Read now, not when the task was scheduled.
        const bool isSceneActive = relay->currentSceneActivity();
        co_await SessionTelemetryEnvironmentHandoff::recordForegroundIfNeeded(std::move(reporter), isAuthenticated,
                                                                              isSceneActive);
    };
    return startUtilityTask(change(std::move(reporter), weak_from_this(), isAuthenticated));
}

// A request begun in session A and finished in B fails the first origin test. One that ran wholly
// in A, while B is active by now, fails the second.
void SessionTelemetryRelay::submitNetworkMetric(const ApplicationNetworkTaskMetric& metric)
{
    // The cheap checks first, without the lock.
    if (!metric.originatingContext || !metric.completionContext) {
        return;
    }
    const SessionTelemetryCorrelationContext& completion = *metric.completionContext;
    if (!sameOrigin(*metric.originatingContext, completion)) {
        return;
    }
    // The limiter reads only the event's name, screen and duration: the target and diagnostics
    // are built once it has admitted the event (it drops most).
    std::optional<ApplicationNetworkTelemetryEvent> event = ApplicationNetworkTelemetryPolicy::admissionEvent(metric);
    if (!event) {
        return;
    }
    std::shared_ptr<SessionTelemetryReporting> reporter = installedReporter();
    if (!reporter) {
        return;
    }
    const std::optional<SessionTelemetryCorrelationContext> active = reporter->activeCorrelationContextSnapshot();
    if (!active || !sameOrigin(completion, *active)) {
        return;
    }
    // Read before locking, so the supplied clock function does not run with the mutex held.
    const Architecture::Date now = now_();
    {
        // The limiter comes last, so it counts only what is submitted.
        std::lock_guard lock(mutex_);
        if (!networkMetricLimiter_.shouldSubmit(*event, now)) {
            return;
        }
    }
    // Must come before the call below, which moves the event's fields out.
    ApplicationNetworkTelemetryPolicy::complete(*event, metric);
    reporter->submitDiagnosticAction(std::move(event->name), std::move(event->screen), std::move(event->target),
                                     std::move(event->diagnostics), completion);
}

std::optional<SessionTelemetryCorrelationContext> SessionTelemetryRelay::networkCorrelationContextSnapshot() const
{
    std::shared_ptr<SessionTelemetryReporting> reporter = installedReporter();
    if (!reporter) {
        return std::nullopt;
    }
    return reporter->activeCorrelationContextSnapshot();
}

Architecture::Task<Architecture::TaskHandle<void>>
SessionTelemetryEnvironmentHandoff::endLocallyAndScheduleFlush(std::shared_ptr<SessionTelemetryReporting> reporter)
{
    // The flush starts only after this record is made; if recording throws, no flush is started.
    co_await reporter->recordLifecycleLocally(ClientSessionLifecycleEvent::sessionEnded);
    co_return scheduleFlush(std::move(reporter));
}

Architecture::Task<void>
SessionTelemetryEnvironmentHandoff::recordForegroundIfNeeded(std::shared_ptr<SessionTelemetryReporting> reporter,
                                                             bool isAuthenticated, bool isSceneActive)
{
    if (isAuthenticated && isSceneActive) {
        co_await reporter->recordLifecycleLocally(ClientSessionLifecycleEvent::appForeground);
    }
}

Architecture::TaskHandle<void>
SessionTelemetryEnvironmentHandoff::scheduleFlush(std::shared_ptr<SessionTelemetryReporting> reporter)
{
    // Again without captures: the reporter lives in the coroutine's frame, and so stays alive
    // until the flush ends even if its owner lets go.
    auto flush = [](std::shared_ptr<SessionTelemetryReporting> reporter) -> Architecture::Task<void> {
        co_await reporter->flush();
    };
    return startUtilityTask(flush(std::move(reporter)));
}

} // namespace Vantrel
