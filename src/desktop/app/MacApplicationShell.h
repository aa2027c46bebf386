#pragma once

#include "architecture/presentation/Observable.h"
#include "desktop/app/MacApplicationAccess.h"
#include "desktop/app/WindowCommands.h"
#include "desktop/bridge/ScreenAdapter.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickWindow>

#include <memory>

class QQmlEngine;

namespace Vantrel {
class UserDefaults;
} // namespace Vantrel

namespace Vantrel::Desktop {

class IdleHeapRelease;
class LibraryWindowState;
class MacApplicationDelegate;
class SleepSignals;

/// The application's windows over the one application model: the single library window
/// (title "Vantrel", identifier "library", 1200×800, content at least 720×480) with the menu
/// commands, and the settings window. What the windows show of the model is read here. While it
/// lives, the freed heap goes back to the system once the artwork memory cache has stopped
/// evicting for a few seconds (`IdleHeapRelease`).
class MacApplicationShell : public QObject, public FieldSource<MacApplicationAccess> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application entry.")
    Q_PROPERTY(Vantrel::Desktop::WindowCommands* commands READ commands CONSTANT FINAL)
    VANTREL_PROJECTED_FIELD(bool, busy, shown, &MacApplicationShown::busy)
    VANTREL_PROJECTED_FIELD(bool, authenticated, shown, &MacApplicationShown::authenticated)
    VANTREL_PROJECTED_FIELD(QString, environmentTitle, shown, &MacApplicationShown::environmentTitle)
    VANTREL_PROJECTED_FIELD(QString, issueMessage, shown, &MacApplicationShown::issueMessage)
    VANTREL_PROJECTED_FIELD(QString, settingsConnectionState, shown, &MacApplicationShown::settingsConnectionState)
    // Sign-in and settings.
    VANTREL_PROJECTED_FIELD(QStringList, environmentIDs, shown, &MacApplicationShown::environmentIDs)
    VANTREL_PROJECTED_FIELD(QStringList, environmentTitles, shown, &MacApplicationShown::environmentTitles)
    VANTREL_PROJECTED_FIELD(QString, environmentID, shown, &MacApplicationShown::environmentID)
    VANTREL_PROJECTED_FIELD(int, environmentIndex, shown, &MacApplicationShown::environmentIndex)
    VANTREL_PROJECTED_FIELD(QString, environmentDetail, shown, &MacApplicationShown::environmentDetail)
    VANTREL_PROJECTED_FIELD(QString, accountEmail, shown, &MacApplicationShown::accountEmail)
    /// The time the settings check last landed, in the locale's short time style; empty when none.
    VANTREL_PROJECTED_FIELD(QString, settingsLastChecked, shown, &MacApplicationShell::lastCheckedText)

public:
    MacApplicationShell(QQmlEngine& engine, std::shared_ptr<MacApplicationAccess> application, MacApplicationDelegate& delegate,
                        QObject* parent = nullptr);
    ~MacApplicationShell() override;

    /// Where library windows keep their navigation across launches (the application's
    /// standard defaults); none keeps it in memory only (the test host). Set before the first
    /// library window is made.
    void keepWindowNavigationIn(std::shared_ptr<UserDefaults> defaults) { navigationDefaults_ = std::move(defaults); }
    /// Follows the machine's sleep: after each wake the library window refreshes and the server
    /// is checked again; going to sleep changes nothing. The link ends with either object.
    void observeWake(SleepSignals& source);
    /// A link another program opened the application with: the library window comes forward
    /// (made when there is none) and opens it. A link of the application's own start waits
    /// until the stored session has been restored.
    void openIncomingURL(const QString& url);
    /// Shows the library window, making it when there is none (at most one exists).
    Q_INVOKABLE void openLibraryWindow();
    /// Shows the settings window, making it when there is none.
    Q_INVOKABLE void openSettingsWindow();

    /// The library window's root was shown: the model hears the application's activity, can
    /// open the library window again and starts (once), and the window's refresh task begins
    /// (the server check when idle, the window's refresh when signed in).
    Q_INVOKABLE void libraryRootShown();
    /// The settings window was shown: the model starts (once) and the window's own check runs.
    Q_INVOKABLE void settingsShown();
    /// Runs the settings window's own connection check again.
    Q_INVOKABLE void checkSettingsConnection();
    /// The settings window was hidden: its check stops and its outcome is forgotten.
    Q_INVOKABLE void settingsHidden();

    /// Whether the sign-in form may submit: not while the application is busy, not with an
    /// e-mail that is blank once trimmed, not with an empty password (blanks count).
    Q_INVOKABLE bool signInAllowed(bool busy, const QString& email, const QString& password) const;
    /// Signs in with the fields as typed (the application trims the e-mail itself), then tells
    /// `signInFinished` whether the application is signed in.
    Q_INVOKABLE void signIn(const QString& email, const QString& password);
    Q_SIGNAL void signInFinished(bool authenticated);
    /// Switches to the server choice at this place of `environmentIDs`; any other place changes
    /// nothing.
    Q_INVOKABLE void selectEnvironmentAt(int index);

    static QString lastCheckedText(const MacApplicationShown& shown);

    WindowCommands* commands() const noexcept { return commands_; }

    QQuickWindow* libraryWindow() const { return libraryWindow_; }
    QQuickWindow* settingsWindow() const { return settingsWindow_; }

private:
    QQuickWindow* makeWindow(const QString& file, const QVariantMap& properties);

    QQmlEngine& engine_;
    std::shared_ptr<MacApplicationAccess> application_;
    MacApplicationDelegate& delegate_;
    WindowCommands* commands_;
    QPointer<QQuickWindow> libraryWindow_;
    QPointer<LibraryWindowState> libraryState_;
    QPointer<QQuickWindow> settingsWindow_;
    std::shared_ptr<UserDefaults> navigationDefaults_;
    /// A link that came while the stored session was still being restored.
    QString pendingURL_;
    Architecture::Subscription observing_;
    /// Gives the heap back once artwork eviction has been quiet for a while.
    std::unique_ptr<IdleHeapRelease> heapRelease_;
};

} // namespace Vantrel::Desktop
