#pragma once

#include "shell/launch/MacWindowCommands.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <functional>
#include <vector>

namespace Vantrel::Desktop {

class LibraryWindowState;

/// The menu commands on the Qt side: the items (from `MacWindowCommands`), each one's enabled
/// state, and performing one on the focused library window through its window model and its
/// navigation and refresh controls. The enabled states are computed by `MacWindowCommands` from
/// the focused window's focused values (`FocusedWindowValues`), the application's state and
/// whether a modal popup is open on that window; `update` recomputes them (on focus changes,
/// application changes, changes of the window or its focused values, and popups opening or
/// closing).
class WindowCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application.")
    Q_PROPERTY(QVariantList items READ items CONSTANT FINAL)
    /// Command name → enabled, one property per command (a `QQmlPropertyMap`): a change of one
    /// command's state re-evaluates only the bindings that read that command.
    Q_PROPERTY(QObject* enabled READ enabledObject CONSTANT FINAL)

public:
    struct ApplicationState {
        bool isAuthenticated = false;
        bool isBusy = false;
    };

    explicit WindowCommands(std::function<ApplicationState()> applicationState, QObject* parent = nullptr);

    /// A library window and its state: the state publishes its window model in the window's
    /// focused values; the commands follow those values, the state and the window's popups.
    void addLibraryWindow(QQuickWindow* window, LibraryWindowState* state);

    /// One map per item, in menu order: `command`, `menu`, `title`, `shortcut`, `dividerBefore`.
    QVariantList items() const;
    /// Command name → enabled.
    const QVariantMap& enabled() const noexcept { return enabled_; }
    QQmlPropertyMap* enabledMap() const noexcept { return enabledMap_; }
    QObject* enabledObject() const noexcept { return enabledMap_; }
    Q_INVOKABLE QString title(const QString& command) const;
    Q_INVOKABLE QString shortcut(const QString& command) const;

    /// Performs `command` on the focused library window when it is enabled now.
    Q_INVOKABLE void perform(const QString& command);
    /// Recomputes the enabled states.
    Q_INVOKABLE void update();

    /// What the enabled states are computed from, now.
    MacWindowCommandInputs inputs() const;

    /// Some command's enabled state changed.
    Q_SIGNAL void enabledChanged();

private:
    struct Window {
        QPointer<QWindow> window; // a QQuickWindow, checked where used (it may be mid-destruction)
        QPointer<LibraryWindowState> state;
    };
    const Window* focused() const;
    static bool hasModalPopup(QQuickWindow& window);
    void followPopups(QQuickWindow& window);
    void followLayers();

    std::function<ApplicationState()> applicationState_;
    std::vector<Window> windows_;
    struct LayerFollower {
        QPointer<QQuickItem> root;
        std::function<void()> follow;
    };
    std::vector<LayerFollower> layerFollowers_;
    QVariantMap enabled_;
    QQmlPropertyMap* enabledMap_;
};

/// The command's name as QML uses it ("refresh", "revealMovies", …).
QString commandName(MacWindowCommand command);

} // namespace Vantrel::Desktop
