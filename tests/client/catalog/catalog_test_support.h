#pragma once

// The main executor of the catalogue tests: a run loop installed for the test's extent and
// driven on the test's thread.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <chrono>

namespace Vantrel::CatalogTesting {

struct MainLoop {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};

    /// Runs the operation as a task on the main loop until it ends; its value or its error.
    template <class T>
    T run(Architecture::Task<T> operation, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return Architecture::runUntilComplete(loop, std::move(operation), timeout);
    }
};

} // namespace Vantrel::CatalogTesting
