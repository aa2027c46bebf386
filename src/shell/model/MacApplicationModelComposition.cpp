// What the application model reads of the composition of its services: the telemetry reporter
// and the download transfer coordinator it resolves, and the telemetry relay it tells of scene
// activity and identity changes.

#include "client/telemetry/SessionTelemetryReporting.h"
#include "shell/model/MacApplicationModel.h"

namespace Vantrel {

std::shared_ptr<SessionTelemetryReporting> MacApplicationModel::telemetryReporter() const
{
    return SessionTelemetryReporterKey::defaultValue();
}

std::shared_ptr<DownloadTransferCoordinating> MacApplicationModel::downloadTransferCoordinator() const
{
    return nullptr;
}

void MacApplicationModel::updateSceneActivity(const MacApplicationServices&, bool) {}

void MacApplicationModel::scheduleIdentityChange(const MacApplicationServices&, bool) {}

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
    co_await reporter->recordLifecycleLocally(ClientSessionLifecycleEvent::sessionEnded);
}

} // namespace Vantrel
