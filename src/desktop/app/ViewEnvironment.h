#pragma once

#include "client/app/APIConfiguration.h"
#include "shell/model/MacContentRoute.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {
class MacScrollPositionStore;
class SessionStore;
class SessionTelemetryReporting;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The view environment of a subtree. A value written on a `ViewEnvironment` reaches the items
/// inside it only; a scope that did not write a value passes the one from above. Where no
/// enclosing scope wrote one, the default applies.
///
/// | value | default | meaning |
/// |---|---|---|
/// | API configuration | the development preset | the server in use |
/// | session store | none | the signed-in session's store |
/// | session telemetry reporter | the shared no-op reporter | |
/// | refresh sequence | 0 | the library window's refresh counter; pages refresh on each change |
/// | primary playback active | false | the window's playback is on screen |
/// | sign-out action | none | what the profile page's sign-out runs |
/// | scroll positions | none | the window's memory of scroll offsets |
/// | requests network available | true | the requests page may poll |
/// | has library toolbar | false | the content is inside the library window, whose toolbar has Refresh |
/// | scroll position route | none | the pushed route a page files its scroll offsets under |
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
    /// Writes the refresh sequence; a different value from the one written before signals
    /// `refreshSequenceChanged`.
    void setRefreshSequence(std::uint64_t sequence);
    void setPrimaryPlaybackActive(bool active);
    /// Null writes "no sign-out action" for the subtree.
    void setSignOutAction(std::function<void()> action);
    /// Null writes "no scroll memory" for the subtree.
    void setScrollPositions(std::shared_ptr<MacScrollPositionStore> store);
    void setRequestsNetworkAvailable(bool available);
    void setHasLibraryToolbar(bool value);
    /// None writes "no route" for the subtree.
    void setScrollPositionRoute(std::optional<MacContentRoute> route);

    /// The values in force at `item` (the nearest writer above it, itself included).
    static APIConfiguration apiConfiguration(QObject* item);
    static std::shared_ptr<SessionStore> sessionStore(QObject* item);
    static std::shared_ptr<SessionTelemetryReporting> sessionTelemetryReporter(QObject* item);
    static std::uint64_t refreshSequence(QObject* item);
    static bool primaryPlaybackActive(QObject* item);
    static std::function<void()> signOutAction(QObject* item);
    static std::shared_ptr<MacScrollPositionStore> scrollPositions(QObject* item);
    static bool requestsNetworkAvailable(QObject* item);
    static bool hasLibraryToolbar(QObject* item);
    static std::optional<MacContentRoute> scrollPositionRoute(QObject* item);

    /// The scope whose refresh sequence is in force at `item`, or null when none writes one.
    static ViewEnvironment* refreshSequenceWriter(QObject* item);

    Q_SIGNAL void refreshSequenceChanged();
    /// A value written here changed (the refresh sequence included).
    Q_SIGNAL void valuesChanged();

private:
    std::optional<APIConfiguration> apiConfiguration_;
    std::optional<std::shared_ptr<SessionStore>> sessionStore_;
    std::shared_ptr<SessionTelemetryReporting> sessionTelemetryReporter_;
    std::optional<std::uint64_t> refreshSequence_;
    std::optional<bool> primaryPlaybackActive_;
    std::optional<std::function<void()>> signOutAction_;
    std::optional<std::shared_ptr<MacScrollPositionStore>> scrollPositions_;
    std::optional<bool> requestsNetworkAvailable_;
    std::optional<bool> hasLibraryToolbar_;
    std::optional<std::optional<MacContentRoute>> scrollPositionRoute_;
};

} // namespace Vantrel::Desktop
