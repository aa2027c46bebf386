#include "desktop/app/ViewEnvironment.h"

#include "client/session/SessionStore.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "desktop/lifecycle/ItemAncestry.h"

namespace Vantrel::Desktop {

namespace {

/// The value of the nearest scope above `item` that wrote one.
template <class Value, class Read>
std::optional<Value> nearestWritten(QObject* item, Read read)
{
    std::optional<Value> value;
    visitAncestry(item, [&](QObject* candidate) {
        if (auto* scope = qobject_cast<ViewEnvironment*>(candidate)) {
            value = read(*scope);
        }
        return value.has_value();
    });
    return value;
}

} // namespace

ViewEnvironment::ViewEnvironment(QQuickItem* parent) : QQuickItem(parent) {}
ViewEnvironment::~ViewEnvironment() = default;

void ViewEnvironment::setSessionTelemetryReporter(std::shared_ptr<SessionTelemetryReporting> reporter)
{
    sessionTelemetryReporter_ = std::move(reporter);
}

APIConfiguration ViewEnvironment::apiConfiguration(QObject* item)
{
    static const APIConfiguration development = APIConfiguration::development();
    return nearestWritten<APIConfiguration>(item, [](const ViewEnvironment& scope) { return scope.apiConfiguration_; })
        .value_or(development);
}

std::shared_ptr<SessionStore> ViewEnvironment::sessionStore(QObject* item)
{
    return nearestWritten<std::shared_ptr<SessionStore>>(item, [](const ViewEnvironment& scope) { return scope.sessionStore_; })
        .value_or(nullptr);
}

std::shared_ptr<SessionTelemetryReporting> ViewEnvironment::sessionTelemetryReporter(QObject* item)
{
    auto written = nearestWritten<std::shared_ptr<SessionTelemetryReporting>>(item, [](const ViewEnvironment& scope) {
        return scope.sessionTelemetryReporter_ ? std::optional(scope.sessionTelemetryReporter_) : std::nullopt;
    });
    return written ? *written : SessionTelemetryReporterKey::defaultValue();
}

} // namespace Vantrel::Desktop
