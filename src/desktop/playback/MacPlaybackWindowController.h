#pragma once

#include "client/playback/coordinator/MacPlaybackCoordinator.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/qnamespace.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace Vantrel {
class MacPlaybackPresentation;
} // namespace Vantrel

namespace Vantrel::Desktop {

class MacApplicationDelegate;
class MacPlaybackWindowScreen;
class MacPlaybackWindowSource;

/// The one window a coordinator plays in (`MacPlaybackWindow.qml`, 1120×700, at least 640×400,
/// centred when made). It is made once and kept: closing only hides it, and presenting shows
/// the same window again. A close by the user stops playback once; a close on the coordinator's
/// behalf (`closeWithoutStoppingPlayback`) stops nothing.
class MacPlaybackWindowController final : public QObject, public MacPlaybackWindowPresenting {
    Q_OBJECT

public:
    /// `watch` is given the window before the controller follows its closes (the application
    /// delegate's last-window rule). The window is null when the QML did not load.
    MacPlaybackWindowController(QQmlEngine& engine, std::shared_ptr<MacPlaybackWindowSource> source,
                                const std::function<void(QQuickWindow*)>& watch = {});
    ~MacPlaybackWindowController() override;

    /// Titles the window from the request ("Vantrel" without one), shows it when hidden, brings
    /// it back as it was before when minimized, and otherwise leaves its state (full screen,
    /// maximized), size and place as they are; raises it and asks for the keyboard focus.
    void present() override;
    void closeWithoutStoppingPlayback() override;

    QQuickWindow* window() const { return window_; }
    MacPlaybackWindowScreen* screen() const { return screen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<MacPlaybackWindowSource> source_;
    MacPlaybackWindowScreen* screen_ = nullptr; // a child of the controller
    QPointer<QQuickWindow> window_;
    Qt::WindowStates statesBeforeMinimized_ = Qt::WindowNoState;
    bool closesWithoutStopping_ = false;
    bool stoppingForClose_ = false;
};

/// The application's playback windows: gives `presentation` the factory of coordinators'
/// windows (over `engine`, watched by `delegate`) and hands Qt's application state to it.
/// Destroying this object (before the engine) closes and deletes every window it made.
class MacPlaybackWindows final : public QObject {
    Q_OBJECT

public:
    MacPlaybackWindows(QQmlEngine& engine, MacApplicationDelegate& delegate,
                       std::shared_ptr<MacPlaybackPresentation> presentation, QObject* parent = nullptr);
    ~MacPlaybackWindows() override;

private:
    std::shared_ptr<MacPlaybackPresentation> presentation_;
    std::shared_ptr<std::vector<QPointer<QQuickWindow>>> windows_;
};

} // namespace Vantrel::Desktop
