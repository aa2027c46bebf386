#pragma once

// Waiting on the Qt loop in the console page benchmarks whose screen models run under the Qt
// main executor (admin_page_scroll.h): a model's action run to its end, or a state reached.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <chrono>
#include <functional>

namespace BenchSupport {

/// Turns the Qt loop until `reached` holds or `timeout` passes; whether it holds.
inline bool turnUntil(const std::function<bool()>& reached, std::chrono::seconds timeout = std::chrono::seconds(120))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!reached()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

/// Runs `task` on the main executor to its end (or `timeout`); whether it ended.
inline bool finishOnQtLoop(Architecture::Task<void> task, std::chrono::seconds timeout = std::chrono::seconds(120))
{
    const Architecture::TaskHandle<void> handle = Architecture::spawn(std::move(task), &Architecture::mainExecutor());
    return turnUntil([&] { return handle.isFinished(); }, timeout);
}

} // namespace BenchSupport
