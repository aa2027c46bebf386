#pragma once

#include "architecture/runtime/Executor.h"

#include <cstddef>
#include <memory>

namespace Vantrel::Desktop {

/// The main executor of the application: runs each job on the GUI thread, from the Qt event
/// loop, in the order the jobs were enqueued (from any thread). `isCurrent` holds on the GUI
/// thread until the executor ends. Create it on the GUI thread after the QGuiApplication and
/// install it with `setMainExecutor` (or `ScopedMainExecutor`).
///
/// Ending: `end()` (or the destructor) drops the jobs still queued, and every job enqueued
/// afterwards, from any thread, is refused: it never runs, and it is kept unrun (not destroyed)
/// as long as the executor lives. A task keeps a pointer to the executor it runs on, so an
/// executor must outlive every task that may still resume on it: the application and the test
/// host end theirs when their event loop is done and never destroy it.
class QtMainExecutor final : public Architecture::Executor {
public:
    QtMainExecutor();
    ~QtMainExecutor() override;
    QtMainExecutor(const QtMainExecutor&) = delete;
    QtMainExecutor& operator=(const QtMainExecutor&) = delete;

    void enqueue(Architecture::Job job) override;
    bool isCurrent() const override;

    /// Ends the executor (on the GUI thread; a second call does nothing).
    void end();
    bool hasEnded() const noexcept;
    /// How many jobs were dropped at the end or refused after it.
    std::size_t refusedJobs() const;

private:
    struct Queue;
    std::unique_ptr<Queue> queue_;
};

} // namespace Vantrel::Desktop
