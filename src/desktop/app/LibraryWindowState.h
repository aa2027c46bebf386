#pragma once

#include "desktop/app/LegacyMovieList.h"
#include "desktop/app/StartupRecovery.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/views/NavigationHost.h"
#include "shell/window/MacWindowModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

class QWindow;

namespace Vantrel {
class UserDefaults;
} // namespace Vantrel

namespace Vantrel::Desktop {

class MacApplicationAccess;

/// One library window over its window model (`MacWindowModel`): the screen the window shows
/// for the application's state (`screen`, chosen by `chooseRootScreen`), the window's refresh
/// task, and while signed in the library: one navigation stack host per root destination bound
/// to the window model's navigation (built anew for each generation of the application), the
/// sidebar's and toolbar's values and actions, the window values written into the content's
/// view environment, and the window's navigation text kept under
/// "mac.window.navigation.v1" (empty by default; in memory, and in the application's standard
/// defaults when given: Linux has no scene restoration).
/// Every navigation change is saved there as the window's restoration snapshot; the first time
/// the window is signed in, idle and not restoring in a generation of the application, a
/// snapshot of the same user and server comes back. Without a window model (an application
/// access that makes none) the window shows home and publishes nothing.
class LibraryWindowState : public VANTREL_SCREEN_ADAPTER(MacWindowModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its window.")
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged FINAL)
    Q_PROPERTY(QString navigationText READ navigationText WRITE setNavigationText NOTIFY navigationTextChanged FINAL)
    /// The screen the window shows: "restoring", "credentialsUnavailable", "offlineDownloads",
    /// "checkingServer", "recovery", "library", "loading", "legacyList" or "signIn".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged FINAL)
    /// The library's stacks, one map per root destination in sidebar order: `destination`,
    /// `title`, `iconName`, `host` (a NavigationHost) and `root`, the root page (`url` and
    /// `properties`, from the window's page registry). Built anew for each generation.
    Q_PROPERTY(QVariantList stacks READ stacks NOTIFY libraryChanged FINAL)
    /// Counts the libraries built (for each generation and feature store); 0 while none is.
    Q_PROPERTY(int libraryBuild READ libraryBuild NOTIFY libraryChanged FINAL)
    /// The library may act: its feature store is live and its generation is the application's.
    Q_PROPERTY(bool libraryCurrent READ libraryCurrent NOTIFY publishedChanged FINAL)
    /// The personal route the window is on ("profile", "requests", "downloads", "admin"), or empty.
    Q_PROPERTY(QString selectedUtility READ selectedUtility NOTIFY publishedChanged FINAL)
    Q_PROPERTY(bool isAdministrator READ isAdministrator NOTIFY publishedChanged FINAL)
    /// The recovery screen's model and the legacy list's adapter (null without a window model).
    Q_PROPERTY(Vantrel::Desktop::StartupRecovery* recovery READ recovery CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::LegacyMovieList* legacyList READ legacyList CONSTANT FINAL)
    /// The downloads page's adapter while the window shows its offline downloads (else null).
    Q_PROPERTY(Vantrel::Desktop::AdapterBase* offlineDownloads READ offlineDownloads NOTIFY screenChanged FINAL)
    /// Whether the toolbar shows Refresh: something on the current page can be refreshed.
    /// Follows the window's published state and its focused values (a change of those alone
    /// notifies this property, not the sidebar's).
    Q_PROPERTY(bool showsRefresh READ showsRefresh NOTIFY showsRefreshChanged FINAL)
    /// The sidebar footer's version text ("Version 2.1").
    Q_PROPERTY(QString versionText READ versionText CONSTANT FINAL)
    /// A snapshot-testing run ("ARCHITECTURE_SNAPSHOT_TESTING" is exactly "1").
    Q_PROPERTY(bool snapshotTesting READ snapshotTesting CONSTANT FINAL)
    /// The root destination shown ("home" without a window model).
    VANTREL_PROJECTED_FIELD(QString, destination, navigation, destinationName)
    /// Raised by each accepted Search command (Ctrl+F); the search page focuses its field on
    /// every change.
    VANTREL_FIELD(qint64, searchFocusSequence, searchFocusSequence)

public:
    static constexpr const char* navigationStorageKey = "mac.window.navigation.v1";

    LibraryWindowState(std::shared_ptr<MacWindowModel> window, std::shared_ptr<MacApplicationAccess> application,
                       QObject* parent = nullptr);
    ~LibraryWindowState() override;

    const std::shared_ptr<MacWindowModel>& window() const noexcept;
    bool sidebarVisible() const noexcept { return sidebarVisible_; }
    const QString& navigationText() const noexcept { return navigationText_; }
    void setNavigationText(const QString& text);
    /// Keeps the navigation text in `defaults` under `navigationStorageKey` from now on: reads
    /// the stored text (call it before the first restore attempt; a text that is not a string or
    /// is longer than a snapshot may be is ignored) and writes every change. None keeps it in
    /// memory only.
    void keepNavigationIn(std::shared_ptr<UserDefaults> defaults);

    /// Publishes the window model in `window`'s focused values for the menu commands.
    void publishIn(QWindow* window);
    /// Writes the window values into the content's environment and keeps them current.
    Q_INVOKABLE void attachEnvironment(Vantrel::Desktop::ViewEnvironment* environment);
    /// Gives the content's action observer scope the observer of the window's composition.
    Q_INVOKABLE void attachObserverScope(Vantrel::Desktop::ActionObserverScope* scope);

    const QString& screen() const noexcept { return screen_; }
    QVariantList stacks() const;
    int libraryBuild() const;
    bool libraryCurrent() const;
    QString selectedUtility() const;
    bool isAdministrator() const;
    bool showsRefresh() const;
    static QString versionText();
    static bool snapshotTesting();
    /// The host of `destination`'s stack, or null.
    NavigationHost* stackHost(AppRootDestination destination) const;

    /// The window's root was shown: from now on the refresh task runs, now and whenever the
    /// application's generation, busy, restoring or signed-in state changes.
    void rootShown();
    /// The machine woke from sleep: the window refreshes, then the server is checked again.
    void systemWoke();
    /// A link another program handed over opens in this window (`openIncomingURL`).
    void openIncomingURL(const QString& url);
    /// "Try Again" of the credentials screen: reads the stored credentials again.
    Q_INVOKABLE void retryCredentials();
    /// "Continue Offline" of the recovery screen.
    Q_INVOKABLE void continueOffline();
    /// A sidebar destination row: shows that destination at its root.
    Q_INVOKABLE void revealDestination(const QString& destination);
    /// A sidebar personal row ("profile", "requests", "downloads", "admin"): that route becomes
    /// the only page of the current destination, when the library is current and the
    /// application signed in, idle, not restoring and not shut down.
    Q_INVOKABLE void openSidebarRoute(const QString& kind);
    /// The Account menu's "Profile": pushes the profile page on the current stack.
    Q_INVOKABLE void openProfile();
    /// The Account menu's "Sign Out": signs out, without asking, while the library is current.
    Q_INVOKABLE void signOut();
    /// The legacy list's "Sign Out": signs out, without asking.
    Q_INVOKABLE void signOutNow();

    StartupRecovery* recovery() const noexcept { return recovery_; }
    LegacyMovieList* legacyList() const noexcept { return legacyList_; }
    AdapterBase* offlineDownloads() const noexcept { return offlineDownloads_; }
    /// The application changed (session, generation, busy, restoring): restores the window's
    /// navigation when this generation has not tried yet and the window can take it.
    void applicationChanged();

    void toggleSidebar();

    Q_SIGNAL void sidebarVisibleChanged();
    Q_SIGNAL void navigationTextChanged();
    Q_SIGNAL void screenChanged();
    Q_SIGNAL void libraryChanged();
    /// Something the commands read of this window changed (its focused values notify the
    /// commands themselves).
    Q_SIGNAL void publishedChanged();
    Q_SIGNAL void showsRefreshChanged();

private:
    struct State;
    static QString destinationName(const MacNavigationState& navigation);
    void writeWindowValues();
    void writeCompositionValues();
    void saveNavigation();
    void restoreNavigation();
    void updateScreen();
    void rebuildLibrary();
    void runRefreshTask();

    std::unique_ptr<State> state_;
    QString screen_ = QStringLiteral("signIn");
    StartupRecovery* recovery_ = nullptr;
    LegacyMovieList* legacyList_ = nullptr;
    QPointer<AdapterBase> offlineDownloads_;
    bool sidebarVisible_ = true;
    QString navigationText_;
    std::shared_ptr<UserDefaults> navigationDefaults_;
};

} // namespace Vantrel::Desktop
