#pragma once

// The console page benchmarks whose screen models run under the Qt main executor: their main(),
// and waiting on the Qt loop for a model's action to end or for a state to be reached.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "ratio_reporter.h"
#include "scroll_bench.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <chrono>
#include <functional>
#include <vector>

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

/// The body of main(): the scrolling benchmarks' process (scroll_bench.h) with the Qt main
/// executor installed, then the benchmarks and their `ratios`.
inline int runPageBenchmarks(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios)
{
    ScrollBench::prepareProcess();
    QGuiApplication application(argc, argv);
    static auto* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    QTemporaryDir folder;
    ScrollBench::fillAssets(folder);
    return runWithRatios(argc, argv, std::move(ratios));
}

} // namespace BenchSupport
