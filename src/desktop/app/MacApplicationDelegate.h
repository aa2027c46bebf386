#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Task.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

class QGuiApplication;
class QSocketNotifier;
class QWindow;

namespace Vantrel::Desktop {

/// What the delegate needs of the application model.
class MacApplicationLifecycle {
public:
    virtual ~MacApplicationLifecycle() = default;
    virtual void applicationActivityChanged(bool isActive, Architecture::Date now) = 0;
    /// Runs the preparation once; every caller returns when it has finished.
    virtual Architecture::Task<void> prepareForTermination() = 0;
    /// Stops everything; once.
    virtual void shutdown() = 0;
};

/// Bridges the application's platform events to the application model: Qt's application state
/// (Active or not) becomes `applicationActivityChanged`, `aboutToQuit` becomes `shutdown`.
/// Every way of ending the application goes through one prepared path: closing the last
/// library or settings window (there is no Dock to bring a window back from), SIGTERM and
/// SIGINT (read from a self-pipe; the handler only writes a byte), and `requestTermination`.
/// Without a model the application quits at once. Otherwise the close is held (the window
/// stays, the model shows itself busy), the model's `prepareForTermination` runs, then the
/// application quits; a request made meanwhile waits for the same preparation. No request is
/// refused.
class MacApplicationDelegate : public QObject {
    Q_OBJECT

public:
    explicit MacApplicationDelegate(QObject* parent = nullptr);
    ~MacApplicationDelegate() override;

    /// Set once, right after the model is built.
    void setApplication(std::shared_ptr<MacApplicationLifecycle> application);
    const std::shared_ptr<MacApplicationLifecycle>& application() const noexcept { return application_; }
    /// How the application finally quits (default: `QCoreApplication::quit`).
    void setTerminationReply(std::function<void()> reply) { terminationReply_ = std::move(reply); }

    /// Follows `application`'s state and `aboutToQuit`, and takes over the last-window rule.
    void install(QGuiApplication& application);
    /// Holds the close of `window` while it is the last visible watched window.
    void watch(QWindow* window);
    /// Reads SIGTERM and SIGINT through a self-pipe until this delegate is destroyed. False
    /// when the pipe or the handlers could not be set up.
    bool handleTerminationSignals();

    /// Ends the application through the prepared path.
    void requestTermination();
    bool isTerminating() const noexcept { return terminating_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Architecture::Task<void> prepareThenQuit(std::shared_ptr<MacApplicationLifecycle> application,
                                                    QPointer<MacApplicationDelegate> delegate);
    void finishTermination();
    void restoreSignals();

    std::shared_ptr<MacApplicationLifecycle> application_;
    std::function<void()> terminationReply_;
    std::vector<QPointer<QWindow>> windows_;
    bool terminating_ = false;
    bool prepared_ = false;
    QSocketNotifier* signalNotifier_ = nullptr;
};

} // namespace Vantrel::Desktop
