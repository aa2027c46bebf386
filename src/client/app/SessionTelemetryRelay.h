#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/networking/ApplicationNetworkTelemetry.h"
#include "client/telemetry/SessionTelemetryReporting.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Vantrel {

struct ApplicationNetworkTaskMetric;

/// Connects the services built before the telemetry reporter (the session storage's identity
/// hooks, the network transport's metric observer and correlation provider) to the reporter,
/// once it exists. Holds the reporter weakly: before `install` and after the reporter is
/// released, every operation does nothing and every query answers none; nothing missed is
/// replayed.
///
/// Callable from any thread. One lock guards the installed reporter, the scene-activity flag and
/// the network limiter; it is never held while calling into the reporter or starting a task.
/// Scheduled tasks (identity changes, flushes) run on the pool at utility priority, holding the
/// reporter strongly and the relay weakly. Hold the relay in a `std::shared_ptr`.
class SessionTelemetryRelay : public std::enable_shared_from_this<SessionTelemetryRelay> {
public:
    using DateProvider = std::function<Architecture::Date()>;

    /// `now` dates the network limiter's windows (default: the system clock).
    explicit SessionTelemetryRelay(DateProvider now = {});

    /// Replaces the target; the relay keeps it only weakly.
    void install(const std::shared_ptr<SessionTelemetryReporting>& reporter);
    /// Whether the application is active, as last told.
    void updateSceneActivity(bool isActive);

    /// Records "session_ended" locally on the reporter, then starts a flush without waiting for
    /// it. Nothing without a reporter.
    Architecture::Task<void> endCurrentSession();
    /// Starts the identity-change task: `activeIdentityDidChange()`, then, when the relay still
    /// lives and `isAuthenticated` and the scene is active at that moment, "app_foreground"
    /// recorded locally. None (and nothing started) without a reporter.
    std::optional<Architecture::TaskHandle<void>> scheduleIdentityChange(bool isAuthenticated);
    /// The same task as `scheduleIdentityChange(true)`.
    std::optional<Architecture::TaskHandle<void>> scheduleResumeCurrentSession();

    /// Turns a finished request's metric into at most one diagnostic action: only when it
    /// started and finished in the same app session of the same user and sign-in, that app
    /// session is still the reporter's active one, the policy gives an event and the limiter
    /// admits it (the limiter counts only what is submitted). The completion context is the
    /// action's origin.
    void submitNetworkMetric(const ApplicationNetworkTaskMetric& metric);
    /// The reporter's active correlation context; none without a reporter.
    std::optional<SessionTelemetryCorrelationContext> networkCorrelationContextSnapshot() const;

    /// Same user, auth-session generation and app session; the offset is not compared.
    static bool sameOrigin(const SessionTelemetryCorrelationContext& a, const SessionTelemetryCorrelationContext& b);

private:
    std::shared_ptr<SessionTelemetryReporting> installedReporter() const;
    bool currentSceneActivity() const;
    std::optional<Architecture::TaskHandle<void>> startIdentityChange(bool isAuthenticated);

    DateProvider now_;
    mutable std::mutex mutex_;
    std::weak_ptr<SessionTelemetryReporting> reporter_;
    bool isSceneActive_ = false;
    ApplicationNetworkTelemetryLimiter networkMetricLimiter_;
};

/// Steps shared by the relay and an environment being retired.
class SessionTelemetryEnvironmentHandoff {
public:
    SessionTelemetryEnvironmentHandoff() = delete;

    /// Records "session_ended" locally, then starts a utility flush and returns its task.
    static Architecture::Task<Architecture::TaskHandle<void>>
    endLocallyAndScheduleFlush(std::shared_ptr<SessionTelemetryReporting> reporter);
    /// Records "app_foreground" locally when both flags are true; otherwise nothing.
    static Architecture::Task<void> recordForegroundIfNeeded(std::shared_ptr<SessionTelemetryReporting> reporter,
                                                             bool isAuthenticated, bool isSceneActive);
    /// Starts an unstructured utility task that awaits `reporter->flush()`.
    static Architecture::TaskHandle<void> scheduleFlush(std::shared_ptr<SessionTelemetryReporting> reporter);
};

} // namespace Vantrel
