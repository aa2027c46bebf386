#pragma once

#include "client/config/APIConfiguration.h"
#include "shell/model/MacContentRoute.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Architecture {
class DependencyContext;
} // namespace Architecture

namespace Vantrel {
class MacScrollPositionStore;
class SessionStore;
class SessionTelemetryReporting;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The window values in force at one QML object, for QML: `ViewEnvironment.hasLibraryToolbar`
/// and the like, read anywhere below a `ViewEnvironment` (sheet content included). They follow
/// every writer above the object and the object's item parents; `valuesChanged` tells of any
/// change.
class EnvironmentValues : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qint64 refreshSequence READ refreshSequence NOTIFY valuesChanged FINAL)
    Q_PROPERTY(bool primaryPlaybackActive READ primaryPlaybackActive NOTIFY valuesChanged FINAL)
    Q_PROPERTY(bool requestsNetworkAvailable READ requestsNetworkAvailable NOTIFY valuesChanged FINAL)
    Q_PROPERTY(bool hasLibraryToolbar READ hasLibraryToolbar NOTIFY valuesChanged FINAL)
    Q_PROPERTY(bool canSignOut READ canSignOut NOTIFY valuesChanged FINAL)
    /// The kind name of the route a page files its scroll offsets under, or empty.
    Q_PROPERTY(QString scrollPositionRoute READ scrollPositionRoute NOTIFY valuesChanged FINAL)

public:
    explicit EnvironmentValues(QObject* target);
    ~EnvironmentValues() override;

    qint64 refreshSequence() const noexcept { return values_.refreshSequence; }
    bool primaryPlaybackActive() const noexcept { return values_.primaryPlaybackActive; }
    bool requestsNetworkAvailable() const noexcept { return values_.requestsNetworkAvailable; }
    bool hasLibraryToolbar() const noexcept { return values_.hasLibraryToolbar; }
    bool canSignOut() const noexcept { return values_.canSignOut; }
    const QString& scrollPositionRoute() const noexcept { return values_.scrollPositionRoute; }

    /// Runs the sign-out action in force, if any.
    Q_INVOKABLE void signOut();

    Q_SIGNAL void valuesChanged();

private:
    struct Values {
        qint64 refreshSequence = 0;
        bool primaryPlaybackActive = false;
        bool requestsNetworkAvailable = true;
        bool hasLibraryToolbar = false;
        bool canSignOut = false;
        QString scrollPositionRoute;
        bool operator==(const Values&) const = default;
    };
    void follow();
    void update();

    QObject* target_;
    std::vector<QMetaObject::Connection> watches_;
    Values values_;
};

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
    QML_ATTACHED(Vantrel::Desktop::EnvironmentValues)

public:
    explicit ViewEnvironment(QQuickItem* parent = nullptr);
    ~ViewEnvironment() override;

    static EnvironmentValues* qmlAttachedProperties(QObject* object) { return new EnvironmentValues(object); }

    void setApiConfiguration(APIConfiguration configuration);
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
    /// The admin console's dependency context for the page below (its posters reach the catalogue
    /// through it); null writes "none" for the subtree.
    void setAdminContext(std::shared_ptr<const Architecture::DependencyContext> context);
    /// The same from QML: a route as the window's pages carry it, anything else writes none.
    Q_INVOKABLE void writeScrollPositionRoute(const QVariant& route);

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
    static std::shared_ptr<const Architecture::DependencyContext> adminContext(QObject* item);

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
    std::optional<std::shared_ptr<const Architecture::DependencyContext>> adminContext_;
};

} // namespace Vantrel::Desktop

Q_DECLARE_METATYPE(Vantrel::MacContentRoute)
