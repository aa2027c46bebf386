#pragma once

#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/views/NavigationHost.h"
#include "desktop/views/PageRegistry.h"
#include "shell/admin/MacAdminNavigationViewModel.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtQuick/QQuickItem>

namespace Vantrel {
class MacAdminContentDestination;
class MacAdminRefreshTarget;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The console page of the library window over the window's console model (shared: the
/// window's feature store retires it). Without a session, for a non-administrator or while the
/// model is not authorized it grants no access; otherwise it shows the console home and a
/// navigation host following the console's path. The host and the home are made anew whenever
/// the console's context changes, so nothing of an old context survives; the host's Back goes
/// through `canPerform` with the context it was made for. The console is reconciled with the
/// window's session and locale on appear, on every change of them and before every `navigate`.
class AdminConsoleScreen : public VANTREL_SCREEN_ADAPTER(MacAdminNavigationViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library window makes the console page.")
    Q_PROPERTY(bool accessGranted READ accessGranted NOTIFY consoleChanged FINAL)
    Q_PROPERTY(QString contextID READ contextID NOTIFY consoleChanged FINAL)
    Q_PROPERTY(Vantrel::Desktop::NavigationHost* host READ host NOTIFY consoleChanged FINAL)
    Q_PROPERTY(QUrl homeURL READ homeURL NOTIFY consoleChanged FINAL)
    Q_PROPERTY(QVariantMap homeProperties READ homeProperties NOTIFY consoleChanged FINAL)

public:
    /// Builds the page of a console route for `console`'s current context.
    using RoutePages = std::function<NavigationPage(AdminConsoleScreen& console, const AdminNavigationRoute& route)>;
    /// Builds the console home for `console`'s current context.
    using HomePage = std::function<NavigationPage(AdminConsoleScreen& console)>;

    AdminConsoleScreen(std::shared_ptr<MacAdminNavigationViewModel> model, std::weak_ptr<MacWindowModel> window,
                       RoutePages routePages, HomePage homePage, QObject* parent = nullptr);
    ~AdminConsoleScreen() override;

    bool accessGranted() const;
    QString contextID() const;
    NavigationHost* host() const { return host_; }
    QUrl homeURL() const { return homeURL_; }
    QVariantMap homeProperties() const { return homeProperties_; }

    /// The console's current store, or null.
    std::shared_ptr<MacAdminPresentationStore> store() const;
    /// The window's session store (for person models and refresh targets), or null.
    std::shared_ptr<SessionStore> sessionStore() const;
    /// The console's locale in the form `QLocale` reads ("en_US"), "en" without one.
    QString localeName() const;
    /// The context the current pages were made for.
    const boost::uuids::uuid& pagesContextID() const noexcept { return pagesContext_; }
    /// `route`'s page from the registry of the current pages: made by `make` on first use, then
    /// kept until the pages are made for another context or store, that store retires, or the
    /// console page retires (its rows hold the store).
    NavigationPage registeredPage(const AdminNavigationRoute& route,
                                  const std::function<PageRegistry<AdminNavigationRoute>(AdminConsoleScreen&)>& make);

    /// Reconciles, then selects `route` under `contextID` (a page's kept context: a selection
    /// from an old context opens nothing).
    void navigate(const AdminNavigationRoute& route, const boost::uuids::uuid& contextID);
    /// Steps back when the console may act for `contextID` and the window's session.
    void returnToParent(const boost::uuids::uuid& contextID);
    /// Opens a title's page in the library window when the console may act for `contextID`
    /// and the window's session.
    void openContent(const MacAdminContentDestination& destination, const boost::uuids::uuid& contextID);

    /// Brings the console in line with the window's session and locale.
    Q_INVOKABLE void reconcile();
    /// `page` is on screen: the console publishes its model (weakly) and its refresh target in
    /// `page`'s window, and reconciles.
    Q_INVOKABLE void pageShown(QQuickItem* page);
    Q_INVOKABLE void pageHidden(QQuickItem* page);
    /// Writes the console's dependency context and the scroll memory of the route shown (or,
    /// for an empty id, of the console home) into `environment` (a `ViewEnvironment`).
    Q_INVOKABLE void writeEnvironment(QObject* environment, const QString& routeID);

    Q_SIGNAL void consoleChanged();

private:
    void rebuild();
    /// Shows `path`: only routes new to the host are built, and the top page again when what its
    /// route resolves to is no longer the page it shows (its item came or went) or when the
    /// store no longer keeps the model it showed when it was covered (trimmed as too deep in
    /// the history: the page is built over a new one).
    void follow(const MacAdminNavigationViewModel::Path& path);
    /// The name of the page `route` resolves to now.
    std::string resolvedKind(const AdminNavigationRoute& route) const;
    /// The address of the page model the store keeps for `route`'s page now; null for none or
    /// a model the store does not cache.
    const void* cachedPageModel(const AdminNavigationRoute& route) const;
    void queueLookupCheck();
    void publish();

    std::weak_ptr<MacWindowModel> window_;
    RoutePages routePages_;
    HomePage homeBuilder_;
    QPointer<NavigationHost> host_;
    QUrl homeURL_;
    QVariantMap homeProperties_;
    QPointer<QObject> homeAdapter_;
    boost::uuids::uuid pagesContext_{};
    /// The routes the host shows and the page kind each was built as.
    MacAdminNavigationViewModel::Path shownRoutes_;
    std::vector<std::string> shownKinds_;
    /// Per shown route, the cached page model it showed as it was last covered (null: none, or
    /// not covered yet).
    std::vector<const void*> coveredModels_;
    std::weak_ptr<MacAdminPresentationStore> pagesStore_;
    std::optional<PageRegistry<AdminNavigationRoute>> registry_;
    std::vector<Architecture::Subscription> lookups_;
    bool lookupCheckQueued_ = false;
    QPointer<QQuickItem> shownPage_;
    /// The refresh target last published, handed out again while the target stays equal.
    std::shared_ptr<MacAdminRefreshTarget> publishedRefresh_;
    std::vector<Architecture::Subscription> subscriptions_;
};

} // namespace Vantrel::Desktop
