#pragma once

// What the benchmarks that draw through OpenGL share: without a display they start themselves
// again under `xvfb-run -a` (Mesa's software OpenGL); on one, the Qt application on xcb with the
// application's main executor; an event loop pumped from outside `exec()`.

#include "desktop/app/QuickEngineSafety.h"
#include "desktop/playback/MpvVideoItem.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "ratio_reporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace BenchSupport {

inline constexpr const char* onDisplayMarker = "VANTREL_BENCH_ON_DISPLAY";

/// Starts this program again on a virtual display of its own.
[[noreturn]] inline void runOnVirtualDisplay(int argc, char** argv)
{
    ::setenv(onDisplayMarker, "1", 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<const char*> arguments = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", self.c_str()};
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    ::execve(arguments[0], const_cast<char* const*>(arguments.data()), environ);
    std::perror("xvfb-run");
    std::exit(1);
}

/// Runs the event loop until `condition` holds or `timeout` passes. Outside `exec()` nothing
/// deletes what was handed to `deleteLater`, so deferred deletions are sent here too.
inline bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout.count());
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

/// Each iteration's time is what `measure` returns (seconds); a negative value (nothing was
/// drawn) ends the benchmark with an error.
inline void manuallyTimed(benchmark::State& state, double (*measure)())
{
    for (auto _ : state) {
        const double seconds = measure();
        if (seconds < 0) {
            state.SkipWithError("no frame was drawn");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

/// The benchmarks' main on a display: the application on xcb with its own style, libmpv's
/// numbers, the main executor; then the benchmarks with their ratios.
inline int runOnDisplay(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios)
{
    if (!std::getenv("DISPLAY") && !std::getenv(onDisplayMarker)) {
        runOnVirtualDisplay(argc, argv);
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication application(argc, argv);
    Vantrel::Desktop::selectApplicationControlsStyle();
    Vantrel::Desktop::MpvVideoItem::prepareApplication();
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    return runWithRatios(argc, argv, std::move(ratios));
}

} // namespace BenchSupport
