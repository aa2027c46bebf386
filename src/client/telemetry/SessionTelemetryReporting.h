#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"
#include "client/telemetry/SessionTelemetryCorrelationContext.h"
#include "client/telemetry/SessionTelemetryVocabulary.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>
#include <string>

namespace Architecture {
class DependencyValues;
}

namespace Vantrel {

/// Where the rest of the application hands session telemetry over: lifecycle steps, screens,
/// actions (some with diagnostics), and events recorded before sign-in has produced an identity.
/// Conformers are shared by many threads at once and must be safe so. Nothing here throws or
/// reports a verdict: what the reporter does not want is dropped silently.
///
/// The synchronous operations return at once and never wait for the reporter. The asynchronous
/// ones belong to the main actor: a conformer that keeps state of its own does its work on its
/// own executor and the caller resumes where it awaited.
class SessionTelemetryReporting {
public:
    using UUID = boost::uuids::uuid;

    virtual ~SessionTelemetryReporting() = default;

    /// Records a lifecycle step of the app session; some steps then deliver at once.
    virtual void submitLifecycle(ClientSessionLifecycleEvent event) = 0;
    /// Records that the signed-in user viewed a screen (the screen's text).
    virtual void submitScreen(std::string screen) = 0;
    /// Records an action of the signed-in user.
    virtual void submitAction(std::string name, std::optional<std::string> screen,
                              std::optional<std::string> target) = 0;
    /// Records an action that carries diagnostics; `origin` names the app session and the
    /// position in it where the reported work began. The default records the action through
    /// `submitAction` and drops the diagnostics and the origin.
    virtual void submitDiagnosticAction(std::string name, std::optional<std::string> screen,
                                        std::optional<std::string> target, SessionTelemetryDiagnostics diagnostics,
                                        std::optional<SessionTelemetryCorrelationContext> origin);
    /// Records a screen viewed before sign-in has produced an identity. Default: nothing.
    virtual void submitPendingIdentityScreen(std::string screen);
    /// Records an action taken before sign-in has produced an identity. Default: nothing.
    virtual void submitPendingIdentityAction(std::string name, std::optional<std::string> screen,
                                             std::optional<std::string> target);
    /// Drops what was recorded under a pending identity. Default: nothing.
    virtual void discardPendingIdentityEvents();

    /// The correlation context of the active app session, read without waiting.
    virtual std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const = 0;
    /// The identifier of the active app session, read without waiting.
    virtual std::optional<UUID> activeAppSessionIDSnapshot() const = 0;

    /// Records a lifecycle step and returns once it is recorded (and, after some steps, sent).
    virtual Architecture::Task<void> recordLifecycle(ClientSessionLifecycleEvent event) = 0;
    /// As `recordLifecycle`, never followed by a delivery.
    virtual Architecture::Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) = 0;
    /// Records that the process is ending, in the persistent queue only: nothing is sent now, so
    /// quitting never waits on the network; the next start delivers it. The default awaits
    /// `recordLifecycleLocally(sessionEnded)`.
    virtual Architecture::Task<void> recordProcessTermination();
    /// The signed-in identity changed: the reporter brings its app sessions up to date.
    virtual Architecture::Task<void> activeIdentityDidChange() = 0;
    /// Delivers what is queued now and returns when that attempt is over.
    virtual Architecture::Task<void> flush() = 0;

    /// A screen of the vocabulary: pending-identity screen for `pendingAuthentication`, else an
    /// ordinary screen.
    void submitSemanticScreen(SessionTelemetryScreen screen, SessionTelemetryAttribution attribution);
    /// An action of the vocabulary; a system action's name gets "system_" in front, the target
    /// is its encoded text.
    void submitSemanticAction(SessionTelemetryAction action, SessionTelemetryScreen screen,
                              std::optional<SessionTelemetryTarget> target, SessionTelemetryActionOrigin origin,
                              SessionTelemetryAttribution attribution);
};

/// Records nothing; what stands in wherever no reporter was registered. Its snapshots are
/// absent and its asynchronous operations return at once (they touch no state, so they do not
/// hop to the main executor, which would need a driven main loop).
class NoopSessionTelemetryReporter final : public SessionTelemetryReporting {
public:
    void submitLifecycle(ClientSessionLifecycleEvent) override {}
    void submitScreen(std::string) override {}
    void submitAction(std::string, std::optional<std::string>, std::optional<std::string>) override {}
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        return std::nullopt;
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return std::nullopt; }
    Architecture::Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override;
    Architecture::Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override;
    Architecture::Task<void> activeIdentityDidChange() override;
    Architecture::Task<void> flush() override;
};

/// The dependency key of the session telemetry reporter; default: one
/// `NoopSessionTelemetryReporter`, made on first use and shared.
struct SessionTelemetryReporterKey {
    using Value = std::shared_ptr<SessionTelemetryReporting>;
    static Value defaultValue();
};

std::shared_ptr<SessionTelemetryReporting> sessionTelemetryReporter(const Architecture::DependencyValues& values);
void setSessionTelemetryReporter(Architecture::DependencyValues& values,
                                 std::shared_ptr<SessionTelemetryReporting> reporter);

} // namespace Vantrel
