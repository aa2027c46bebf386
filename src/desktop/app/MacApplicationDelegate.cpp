/*
 * Turns Qt window, application and signal events into calls on the application model, and funnels
 * the ways of quitting into one sequence. A held window close or a byte in the signal pipe leads
 * to requestTermination, which spawns prepareThenQuit on the main executor; finishTermination then
 * runs the reply that quits. terminating_ lets the first request through and absorbs later ones,
 * while prepared_ opens the event filter again once preparation is over. The signal pipe is shared
 * by the whole process and outlives the delegate that opened it.
 */
#include "desktop/app/MacApplicationDelegate.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSocketNotifier>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Vantrel::Desktop {

namespace {

// The self-pipe of the termination signals: the handler writes one byte, the event loop reads
// it. One per process (signal dispositions are process-wide).
int signalPipe[2] = {-1, -1};

// Serves both to install the handler and, with SIG_DFL, to remove it. SA_RESTART lets restartable
// system calls resume after the signal instead of failing with EINTR.
void setTerminationHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

extern "C" void onTerminationSignal(int)
{
    // The handler can interrupt code that is about to read errno, and write may overwrite it, so
    // the value is put back before returning.
    const int saved = errno;
    const char byte = 1;
    // The result can be ignored: the write fails on a full pipe, but then unread bytes are already
    // there to wake the event loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

MacApplicationDelegate::MacApplicationDelegate(QObject* parent)
    : QObject(parent), terminationReply_([] { QCoreApplication::quit(); })
{
}

MacApplicationDelegate::~MacApplicationDelegate()
{
    restoreSignals();
}

void MacApplicationDelegate::setApplication(std::shared_ptr<MacApplicationLifecycle> application)
{
    application_ = std::move(application);
}

void MacApplicationDelegate::install(QGuiApplication& application)
{
    // Otherwise Qt could quit by itself when the last window closes, ahead of the preparation.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(&application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (application_) {
            application_->applicationActivityChanged(state == Qt::ApplicationActive, std::chrono::system_clock::now());
        }
    });
    connect(&application, &QCoreApplication::aboutToQuit, this, [this] {
        if (application_) {
            application_->shutdown();
        }
    });
}

void MacApplicationDelegate::watch(QWindow* window)
{
    // QPointer entries turn null when their window is destroyed; dropping them here keeps the list
    // from growing as windows come and go.
    std::erase_if(windows_, [](const QPointer<QWindow>& entry) { return entry.isNull(); });
    windows_.emplace_back(window);
    window->installEventFilter(this);
}

bool MacApplicationDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // After preparation closes pass untouched, so windows closed in the course of quitting are not
    // held a second time.
    if (event->type() != QEvent::Close || prepared_) {
        return false;
    }
    // Hidden windows do not count. With two visible windows the first close goes through; closing
    // the second finds no other and is held.
    const bool anotherShown = std::any_of(windows_.begin(), windows_.end(), [watched](const QPointer<QWindow>& window) {
        return window && window != watched && window->isVisible();
    });
    if (anotherShown) {
        return false;
    }
    // The last window: it stays until the application has prepared, then the application quits.
    event->ignore();
    requestTermination();
    return true;
}

void MacApplicationDelegate::requestTermination()
{
    if (terminating_) {
        return; // the running preparation answers this request too
    }
    terminating_ = true;
    if (!application_) {
        finishTermination();
        return;
    }
    Architecture::spawn(prepareThenQuit(application_, QPointer<MacApplicationDelegate>(this)), &Architecture::mainExecutor());
}

// Static, with its arguments taken by value, so the coroutine never touches a destroyed delegate:
// the model is kept alive across the await, and the QPointer reads null if the delegate has gone.
Architecture::Task<void> MacApplicationDelegate::prepareThenQuit(std::shared_ptr<MacApplicationLifecycle> application,
                                                                 QPointer<MacApplicationDelegate> delegate)
{
    co_await application->prepareForTermination();
    if (delegate) {
        delegate->finishTermination();
    }
}

void MacApplicationDelegate::finishTermination()
{
    // Set before the reply runs, because quitting may send close events back through eventFilter.
    prepared_ = true;
    if (terminationReply_) {
        terminationReply_();
    }
}

bool MacApplicationDelegate::handleTerminationSignals()
{
    if (signalNotifier_) {
        return true;
    }
    // The pipe is opened once per process and reused by a later delegate. O_NONBLOCK keeps the
    // handler from blocking on a full pipe and lets the read loop below end when the pipe is
    // empty.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    setTerminationHandler(onTerminationSignal);
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Drains everything pending, so three signals in quick succession leave three bytes but
        // cause one request.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        requestTermination();
    });
    return true;
}

void MacApplicationDelegate::restoreSignals()
{
    if (!signalNotifier_) {
        return;
    }
    // The default disposition comes back first, so no new signal is written to the pipe once its
    // reader is gone.
    setTerminationHandler(SIG_DFL);
    delete signalNotifier_;
    signalNotifier_ = nullptr;
    // The pipe stays open: a signal already being handled may still write to it.
}

} // namespace Vantrel::Desktop
