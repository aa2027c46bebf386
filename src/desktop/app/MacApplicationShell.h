#pragma once

#include "architecture/presentation/Observable.h"
#include "desktop/app/WindowCommands.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickWindow>

#include <memory>

class QQmlEngine;

namespace Vantrel::Desktop {

class LibraryWindowState;
class MacApplicationAccess;
class MacApplicationDelegate;

/// The application's windows over the one application model: the single library window
/// (title "Vantrel", identifier "library", 1200×800, content at least 720×480) with the menu
/// commands, and the settings window. What the windows show of the model is read here.
class MacApplicationShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application entry.")
    Q_PROPERTY(bool busy READ busy NOTIFY applicationChanged)
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY applicationChanged)
    Q_PROPERTY(QString environmentTitle READ environmentTitle NOTIFY applicationChanged)
    Q_PROPERTY(QString issueMessage READ issueMessage NOTIFY applicationChanged)
    Q_PROPERTY(QString settingsConnectionState READ settingsConnectionState NOTIFY applicationChanged)
    Q_PROPERTY(Vantrel::Desktop::WindowCommands* commands READ commands CONSTANT)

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

    bool busy() const;
    bool authenticated() const;
    QString environmentTitle() const;
    QString issueMessage() const;
    QString settingsConnectionState() const;
    WindowCommands* commands() const noexcept { return commands_; }

    QQuickWindow* libraryWindow() const { return libraryWindow_; }
    QQuickWindow* settingsWindow() const { return settingsWindow_; }

    Q_SIGNAL void applicationChanged();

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
