#pragma once

// What the benchmarks in the library window share: a signed-in application of the end-to-end
// tests over the loopback server, and for the paging ones the loop that opens a page of its own
// for each iteration, pages up to the measured page outside the timing and times that one.

#include "PlayedApplication.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "ratio_reporter.h"

#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

namespace BenchSupport {

/// `open()` shows a new page with its first page; `appendNext()` asks for the next page and
/// gives the seconds until its list shows it, or a negative value when it never does.
template <class Open, class AppendNext>
void timePageAppend(benchmark::State& state, int measured, Vantrel::EndToEndTesting::PlayedApplication& app, Open open,
                    AppendNext appendNext)
{
    for (auto _ : state) {
        if (!open()) {
            state.SkipWithError("the page did not open");
            return;
        }
        for (int earlier = 2; earlier < measured; ++earlier) {
            if (appendNext() < 0) {
                state.SkipWithError("an earlier page did not arrive");
                return;
            }
        }
        const double seconds = appendNext();
        if (seconds < 0) {
            state.SkipWithError("the measured page did not arrive");
            return;
        }
        state.SetIterationTime(seconds);
        app.state().window()->submitAction({Vantrel::MacWindowAction::Back{}});
        QuickTest::pumpEvents();
    }
}

/// The body of main(): the offscreen application with the Qt main executor, a signed-in
/// `PlayedApplication` (serving `stream` as its movie's, if given) in `application` while the
/// benchmarks run, then `ratios`. `ready` runs after the sign-in and must hold too.
inline int runInPlayedWindow(int argc, char** argv, Vantrel::EndToEndTesting::PlayedApplication*& application,
                             std::vector<RatioReporter::Ratio> ratios, const std::filesystem::path& stream = {},
                             const std::function<bool()>& ready = {})
{
    QGuiApplication qtApplication(argc, argv);
    QuickTest::prepareApplication();
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    int result = 1;
    {
        Vantrel::EndToEndTesting::PlayedApplication app(stream);
        application = &app;
        if (app.signIn() && (!ready || ready())) {
            result = runWithRatios(argc, argv, std::move(ratios));
        }
        application = nullptr;
    }
    QuickTest::pumpEvents();
    executor->end();
    return result;
}

} // namespace BenchSupport
