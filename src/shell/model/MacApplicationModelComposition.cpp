// What the application model reads of the composition of its services: the telemetry reporter
// and the download transfer coordinator registered in its container, and the telemetry relay
// it tells of scene activity and identity changes.

#include "client/app/AppDependencyKeys.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"

namespace Vantrel {

std::shared_ptr<SessionTelemetryReporting> MacApplicationModel::telemetryReporter() const
{
    if (!services_.environment) {
        return SessionTelemetryReporterKey::defaultValue();
    }
    return services_.environment->container.resolve<SessionTelemetryReporterKey>();
}

std::shared_ptr<DownloadTransferCoordinating> MacApplicationModel::downloadTransferCoordinator() const
{
    if (!services_.environment) {
        return DownloadTransferCoordinatorKey::defaultValue();
    }
    return services_.environment->container.resolve<DownloadTransferCoordinatorKey>();
}

void MacApplicationModel::updateSceneActivity(const MacApplicationServices& services, bool isActive)
{
    if (services.environment && services.environment->sessionTelemetryRelay) {
        services.environment->sessionTelemetryRelay->updateSceneActivity(isActive);
    }
}

void MacApplicationModel::scheduleIdentityChange(const MacApplicationServices& services, bool isAuthenticated)
{
    if (services.environment && services.environment->sessionTelemetryRelay) {
        // The task runs on its own; nothing here waits for it.
        (void)services.environment->sessionTelemetryRelay->scheduleIdentityChange(isAuthenticated);
    }
}

void MacApplicationModel::submitHeartbeat(SessionTelemetryReporting& reporter)
{
    reporter.submitLifecycle(ClientSessionLifecycleEvent::appHeartbeat);
}

void MacApplicationModel::submitActivity(SessionTelemetryReporting& reporter, bool isActive)
{
    reporter.submitLifecycle(isActive ? ClientSessionLifecycleEvent::appForeground
                                      : ClientSessionLifecycleEvent::appBackground);
}

Architecture::Task<void> MacApplicationModel::recordSessionEnded(std::shared_ptr<SessionTelemetryReporting> reporter)
{
    // The process-termination step records "session_ended" and keeps the reporter from opening
    // another app session afterwards: an identity change still on its way (a sign-in just
    // before quitting) would otherwise start one after the end. The end is only written to the
    // reporter's stored queue: quitting does not wait for an upload, the next start sends it.
    co_await reporter->recordProcessTermination();
}

} // namespace Vantrel
