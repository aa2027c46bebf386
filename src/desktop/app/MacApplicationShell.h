#pragma once

#include "architecture/presentation/Observable.h"
#include "desktop/app/MacApplicationAccess.h"
#include "desktop/app/WindowCommands.h"
#include "desktop/bridge/ScreenAdapter.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickWindow>

#include <memory>

class QQmlEngine;

namespace Vantrel::Desktop {

class LibraryWindowState;
class MacApplicationDelegate;

/// The application's windows over the one application model: the single library window
/// (title "Vantrel", identifier "library", 1200×800, content at least 720×480) with the menu
/// commands, and the settings window. What the windows show of the model is read here.
class MacApplicationShell : public QObject, public FieldSource<MacApplicationAccess> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application entry.")
    Q_PROPERTY(Vantrel::Desktop::WindowCommands* commands READ commands CONSTANT)
    VANTREL_PROJECTED_FIELD(bool, busy, shown, &MacApplicationShown::busy)
    VANTREL_PROJECTED_FIELD(bool, authenticated, shown, &MacApplicationShown::authenticated)
    VANTREL_PROJECTED_FIELD(QString, environmentTitle, shown, &MacApplicationShown::environmentTitle)
    VANTREL_PROJECTED_FIELD(QString, issueMessage, shown, &MacApplicationShown::issueMessage)
    VANTREL_PROJECTED_FIELD(QString, settingsConnectionState, shown, &MacApplicationShown::settingsConnectionState)

public:
    MacApplicationShell(QQmlEngine& engine, std::shared_ptr<MacApplicationAccess> application, MacApplicationDelegate& delegate,
                        QObject* parent = nullptr);
    ~MacApplicationShell() override;

    /// Shows the library window, making it when there is none (at most one exists).
    Q_INVOKABLE void openLibraryWindow();
    /// Shows the settings window, making it when there is none.
    Q_INVOKABLE void openSettingsWindow();

    /// The library window's root was shown: the model starts (once), hears the application's
    /// activity, can open the library window again, and checks the server when its check is
    /// idle.
    Q_INVOKABLE void libraryRootShown();
    /// The settings window was shown: the model starts (once) and the window's own check runs.
    Q_INVOKABLE void settingsShown();
    /// Runs the settings window's own connection check again.
    Q_INVOKABLE void checkSettingsConnection();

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
    Architecture::Subscription observing_;
};

} // namespace Vantrel::Desktop
