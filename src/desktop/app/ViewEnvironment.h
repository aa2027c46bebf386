#pragma once

#include "client/app/APIConfiguration.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>
#include <optional>

namespace Vantrel {
class SessionStore;
class SessionTelemetryReporting;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The view environment of a subtree: the API configuration of the server in use, the session
/// store and the session telemetry reporter. A value written on a `ViewEnvironment` reaches the
/// items inside it only; a scope that did not write a value passes the one from above. Where no
/// enclosing scope wrote one, the defaults apply: the development preset, no session store, the
/// shared no-op reporter.
class ViewEnvironment : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ViewEnvironment(QQuickItem* parent = nullptr);
    ~ViewEnvironment() override;

    void setApiConfiguration(APIConfiguration configuration) { apiConfiguration_ = std::move(configuration); }
    /// Null writes "no session store" for the subtree.
    void setSessionStore(std::shared_ptr<SessionStore> store) { sessionStore_ = std::move(store); }
    void setSessionTelemetryReporter(std::shared_ptr<SessionTelemetryReporting> reporter);

    /// The values in force at `item` (the nearest writer above it, itself included).
    static APIConfiguration apiConfiguration(QObject* item);
    static std::shared_ptr<SessionStore> sessionStore(QObject* item);
    static std::shared_ptr<SessionTelemetryReporting> sessionTelemetryReporter(QObject* item);

private:
    std::optional<APIConfiguration> apiConfiguration_;
    std::optional<std::shared_ptr<SessionStore>> sessionStore_;
    std::shared_ptr<SessionTelemetryReporting> sessionTelemetryReporter_;
};

} // namespace Vantrel::Desktop
