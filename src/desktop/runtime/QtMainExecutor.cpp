#include "desktop/runtime/QtMainExecutor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

namespace {

/// The object of the GUI thread the executor posts its calls to, by name: the posted call is
/// made and freed inside Qt and carries nothing of ours, so no memory of the posting thread is
/// read by the GUI thread outside the executor's lock.
class QtMainExecutorReceiver final : public QObject {
    Q_OBJECT

public:
    explicit QtMainExecutorReceiver(std::function<void()> runOldest) : runOldest_(std::move(runOldest)) {}

    Q_INVOKABLE void runOldest() { runOldest_(); }

private:
    std::function<void()> runOldest_;
};

} // namespace

// The jobs wait in our own queue; each enqueue posts one call to an object of the GUI thread,
// and each call runs the oldest job. The posted calls carry nothing, so when the object goes at
// the end, Qt discards calls, never jobs.
struct QtMainExecutor::Queue {
    QThread* guiThread = QThread::currentThread();
    std::unique_ptr<QtMainExecutorReceiver> receiver = std::make_unique<QtMainExecutorReceiver>([this] { runOldest(); });
    std::atomic<bool> ended{false};

    mutable std::mutex mutex;
    std::deque<Architecture::Job> waiting;
    // Dropped at the end or refused after it; kept unrun so that no job's captures are
    // destroyed on whichever thread enqueues at exit.
    std::vector<Architecture::Job> refused;

    void runOldest()
    {
        Architecture::Job job;
        {
            std::lock_guard lock(mutex);
            if (waiting.empty()) {
                return;
            }
            job = std::move(waiting.front());
            waiting.pop_front();
        }
        job();
    }
};

QtMainExecutor::QtMainExecutor() : queue_(std::make_unique<Queue>())
{
    QCoreApplication* application = QCoreApplication::instance();
    Q_ASSERT_X(application && QThread::currentThread() == application->thread(), "QtMainExecutor",
               "create the main executor on the GUI thread, after the application object");
}

QtMainExecutor::~QtMainExecutor() { end(); }

void QtMainExecutor::enqueue(Architecture::Job job)
{
    Queue& queue = *queue_;
    std::unique_lock lock(queue.mutex);
    if (queue.ended.load(std::memory_order_relaxed)) {
        queue.refused.push_back(std::move(job));
        return;
    }
    queue.waiting.push_back(std::move(job));
    // Posted under the lock: `end` takes the lock before the receiver goes, so it is alive here.
    QMetaObject::invokeMethod(queue.receiver.get(), "runOldest", Qt::QueuedConnection);
}

bool QtMainExecutor::isCurrent() const
{
    return !queue_->ended.load(std::memory_order_acquire) && QThread::currentThread() == queue_->guiThread;
}

void QtMainExecutor::end()
{
    Queue& queue = *queue_;
    Q_ASSERT_X(QThread::currentThread() == queue.guiThread, "QtMainExecutor::end", "end the main executor on the GUI thread");
    std::unique_ptr<QtMainExecutorReceiver> receiver;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.ended.load(std::memory_order_relaxed)) {
            return;
        }
        queue.ended.store(true, std::memory_order_release);
        for (Architecture::Job& job : queue.waiting) {
            queue.refused.push_back(std::move(job));
        }
        queue.waiting.clear();
        receiver = std::move(queue.receiver);
    }
    // Its pending calls go with it, unrun.
    receiver.reset();
}

bool QtMainExecutor::hasEnded() const noexcept { return queue_->ended.load(std::memory_order_acquire); }

std::size_t QtMainExecutor::refusedJobs() const
{
    std::lock_guard lock(queue_->mutex);
    return queue_->refused.size();
}

} // namespace Vantrel::Desktop

#include "QtMainExecutor.moc"
