#include "desktop/playback/MacPlaybackWindowController.h"

#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/playback/LinuxNowPlaying.h"
#include "desktop/playback/MacPlaybackWindowScreen.h"
#include "desktop/playback/MacPlaybackWindowSource.h"
#include "shell/model/MacPlaybackPresentation.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

namespace Vantrel::Desktop {

MacPlaybackWindowController::MacPlaybackWindowController(QQmlEngine& engine, std::shared_ptr<MacPlaybackWindowSource> source,
                                                         const std::function<void(QQuickWindow*)>& watch)
    : source_(std::move(source))
{
    screen_ = new MacPlaybackWindowScreen(source_, this);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacPlaybackWindow.qml")));
    if (!component.isReady()) { // creating from a component with errors crashes
        qWarning("%s", qPrintable(component.errorString()));
        return;
    }
    QObject* object = component.createWithInitialProperties({{QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen_)}});
    window_ = qobject_cast<QQuickWindow*>(object);
    if (!window_) {
        qWarning("%s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(window_, QQmlEngine::CppOwnership);
    if (const QScreen* display = window_->screen()) {
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(display->availableGeometry().center());
        window_->setPosition(frame.topLeft());
    }
    if (watch) {
        watch(window_);
    }
    // A window hidden in full screen (closed by the user or for the coordinator) leaves it
    // without being shown; it comes back as an ordinary window.
    // Held as the QWindow it stays while it is destroyed (it hides then too).
    const QPointer<QWindow> shown(window_.data());
    connect(window_, &QWindow::visibleChanged, this, [shown](bool visible) {
        if (!visible && shown && (shown->windowStates() & Qt::WindowFullScreen)) {
            shown->setWindowStates(shown->windowStates() & ~Qt::WindowFullScreen);
        }
    });
    // What a minimized window comes back as: the states it had before (Qt minimizes a
    // full-screen window into the minimized state alone, a window manager may keep both).
    connect(window_, &QWindow::windowStateChanged, this, [this, shown] {
        if (shown && !(shown->windowStates() & Qt::WindowMinimized)) {
            statesBeforeMinimized_ = shown->windowStates();
        }
    });
    // Installed last, so it sees a close before the delegate may hold it.
    window_->installEventFilter(this);
}

MacPlaybackWindowController::~MacPlaybackWindowController()
{
    if (window_) {
        window_->removeEventFilter(this);
        delete window_.data();
    }
}

void MacPlaybackWindowController::present()
{
    if (!window_) {
        return;
    }
    window_->setTitle(screen_ ? screen_->title() : QStringLiteral("Vantrel"));
    // A window that shows keeps its state, size and place for the next playback (show() would
    // put a full-screen or maximized window back to normal); a minimized one comes back as it
    // was before; a hidden one comes back as an ordinary window (it left full screen on hiding).
    if (!window_->isVisible()) {
        window_->show();
    } else if (window_->windowStates() & Qt::WindowMinimized) {
        window_->setWindowStates(statesBeforeMinimized_);
    }
    window_->raise();
    window_->requestActivate();
}

void MacPlaybackWindowController::closeWithoutStoppingPlayback()
{
    if (!window_ || stoppingForClose_) {
        return; // the user's close under way hides the window itself
    }
    closesWithoutStopping_ = true;
    window_->close();
    closesWithoutStopping_ = false;
}

bool MacPlaybackWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close && !closesWithoutStopping_ && !stoppingForClose_) {
        // Held for the call: stopping may release the last owner of the source.
        const auto source = source_;
        stoppingForClose_ = true;
        source->stop();
        stoppingForClose_ = false;
    }
    return false;
}

MacPlaybackWindows::MacPlaybackWindows(QQmlEngine& engine, MacApplicationDelegate& delegate,
                                       std::shared_ptr<MacPlaybackPresentation> presentation, QObject* parent)
    : QObject(parent), presentation_(std::move(presentation)),
      windows_(std::make_shared<std::vector<QPointer<QQuickWindow>>>())
{
    QPointer<QQmlEngine> guardedEngine(&engine);
    QPointer<MacApplicationDelegate> guardedDelegate(&delegate);
    presentation_->setWindowFactory([guardedEngine, guardedDelegate, windows = windows_](
                                        const std::shared_ptr<MacPlaybackCoordinator>& coordinator)
                                        -> std::shared_ptr<MacPlaybackWindowPresenting> {
        if (!guardedEngine) {
            return nullptr;
        }
        auto controller = std::make_shared<MacPlaybackWindowController>(
            *guardedEngine, makeCoordinatorWindowSource(coordinator), [guardedDelegate](QQuickWindow* window) {
                if (guardedDelegate) {
                    guardedDelegate->watch(window);
                }
            });
        windows->push_back(controller->window());
        // Shown to the desktop's media panel for as long as the window's coordinator lives.
        new LinuxNowPlaying(makeCoordinatorWindowSource(coordinator), controller.get());
        return controller;
    });
    const auto activity = [presentation = presentation_](Qt::ApplicationState state) {
        presentation->setApplicationActive(state == Qt::ApplicationActive);
    };
    activity(QGuiApplication::applicationState());
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, activity);
}

MacPlaybackWindows::~MacPlaybackWindows()
{
    presentation_->setWindowFactory(nullptr);
    for (const auto& window : *windows_) {
        delete window.data(); // the controllers see their window gone
    }
}

} // namespace Vantrel::Desktop
