#pragma once

#include "architecture/runtime/Executor.h"

#include <memory>

class QObject;

namespace Vantrel::Desktop {

/// The main executor of the application: runs each job on the GUI thread, from the Qt event
/// loop, in the order the jobs were enqueued (from any thread). `isCurrent` holds on the GUI
/// thread. Create it on the GUI thread after the QGuiApplication and install it with
/// `setMainExecutor` (or `ScopedMainExecutor`); jobs still queued when it is destroyed are
/// dropped.
class QtMainExecutor final : public Architecture::Executor {
public:
    QtMainExecutor();
    ~QtMainExecutor() override;
    QtMainExecutor(const QtMainExecutor&) = delete;
    QtMainExecutor& operator=(const QtMainExecutor&) = delete;

    void enqueue(Architecture::Job job) override;
    bool isCurrent() const override;

private:
    // Lives on the GUI thread; jobs are posted to it as queued calls, which Qt delivers in
    // posting order.
    std::unique_ptr<QObject> context_;
};

} // namespace Vantrel::Desktop
