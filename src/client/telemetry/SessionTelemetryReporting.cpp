/*
 * Turns vocabulary cases into plain text for the virtual submit operations, and gives those
 * operations their fallback bodies. Both semantic entry points build their texts first and then
 * let the attribution choose between the pending-identity operation and the ordinary one, so a
 * conformer receives strings whichever way the event came in. The reporter itself travels in the
 * dependency values under one key, with the no-op reporter as the default.
 */
#include "client/telemetry/SessionTelemetryReporting.h"

#include "architecture/di/DependencyValues.h"

namespace Vantrel {

void SessionTelemetryReporting::submitDiagnosticAction(std::string name, std::optional<std::string> screen,
                                                       std::optional<std::string> target,
                                                       SessionTelemetryDiagnostics,
                                                       std::optional<SessionTelemetryCorrelationContext>)
{
    // A virtual call, so a conformer that overrides just the plain action still receives the name,
    // screen and target.
    submitAction(std::move(name), std::move(screen), std::move(target));
}

void SessionTelemetryReporting::submitPendingIdentityScreen(std::string) {}

void SessionTelemetryReporting::submitPendingIdentityAction(std::string, std::optional<std::string>,
                                                            std::optional<std::string>)
{
}

void SessionTelemetryReporting::discardPendingIdentityEvents() {}

Architecture::Task<void> SessionTelemetryReporting::recordProcessTermination()
{
    co_await recordLifecycleLocally(ClientSessionLifecycleEvent::sessionEnded);
}

void SessionTelemetryReporting::submitSemanticScreen(SessionTelemetryScreen screen,
                                                     SessionTelemetryAttribution attribution)
{
    std::string text(rawValue(screen));
    // A pending event never falls back to the ordinary operation, which would credit it to the
    // signed-in user; a conformer without its own pending operations loses it.
    if (attribution == SessionTelemetryAttribution::pendingAuthentication) {
        submitPendingIdentityScreen(std::move(text));
    } else {
        submitScreen(std::move(text));
    }
}

void SessionTelemetryReporting::submitSemanticAction(SessionTelemetryAction action, SessionTelemetryScreen screen,
                                                     std::optional<SessionTelemetryTarget> target,
                                                     SessionTelemetryActionOrigin origin,
                                                     SessionTelemetryAttribution attribution)
{
    std::string name(rawValue(action));
    if (origin == SessionTelemetryActionOrigin::system) {
        // The prefix is added before the attribution is looked at, so both paths carry it: a
        // system backTapped goes out as "system_back_tapped".
        name = "system_" + name;
    }
    std::optional<std::string> targetText;
    if (target) {
        targetText = target->encodedValue();
    }
    if (attribution == SessionTelemetryAttribution::pendingAuthentication) {
        submitPendingIdentityAction(std::move(name), std::string(rawValue(screen)), std::move(targetText));
    } else {
        submitAction(std::move(name), std::string(rawValue(screen)), std::move(targetText));
    }
}

Architecture::Task<void> NoopSessionTelemetryReporter::recordLifecycle(ClientSessionLifecycleEvent)
{
    // The co_return makes this a coroutine; without it the body would have to build and return a
    // Task.
    co_return;
}

Architecture::Task<void> NoopSessionTelemetryReporter::recordLifecycleLocally(ClientSessionLifecycleEvent)
{
    co_return;
}

Architecture::Task<void> NoopSessionTelemetryReporter::activeIdentityDidChange()
{
    co_return;
}

Architecture::Task<void> NoopSessionTelemetryReporter::flush()
{
    co_return;
}

SessionTelemetryReporterKey::Value SessionTelemetryReporterKey::defaultValue()
{
    // Never destroyed: tasks may still hold it while the process exits.
    static const auto* const shared = new Value(std::make_shared<NoopSessionTelemetryReporter>());
    // Copies the shared pointer, not the reporter, so all holders of the default share one object.
    return *shared;
}

std::shared_ptr<SessionTelemetryReporting> sessionTelemetryReporter(const Architecture::DependencyValues& values)
{
    return values.get<SessionTelemetryReporterKey>();
}

void setSessionTelemetryReporter(Architecture::DependencyValues& values,
                                 std::shared_ptr<SessionTelemetryReporting> reporter)
{
    values.set<SessionTelemetryReporterKey>(std::move(reporter));
}

} // namespace Vantrel
