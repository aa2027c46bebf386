#pragma once

// What the benchmarks in the library window share: a signed-in application of the end-to-end
// tests over the loopback server, and for the paging ones a page of titles as the server sends
// it, the wait for a list to reach a count, and the loop that opens a page of its own for each
// iteration, pages up to the measured page outside the timing and times that one; for the
// first-frame ones, a step timed in wall and main-thread processor time.

#include "PlayedApplication.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "ratio_reporter.h"

#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <time.h>

namespace BenchSupport {

/// The main thread's processor time in seconds.
inline double mainThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Times `step` (wall and main-thread processor time) as the iteration's.
template <class Step>
void timeIteration(benchmark::State& state, double& mainSeconds, Step step)
{
    const double cpuStart = mainThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    mainSeconds += mainThreadSeconds() - cpuStart;
}

inline void reportMainThread(benchmark::State& state, double mainSeconds)
{
    state.counters["main_cpu_ms"] = benchmark::Counter(mainSeconds * 1000, benchmark::Counter::kAvgIterations);
}

/// Page `page` of `per` out of `total` titles as the server sends it: `item(index)` gives the
/// JSON object of each title on the page.
inline std::string titlesPageJSON(int page, int per, int total, const std::function<std::string(int)>& item)
{
    std::string items;
    for (int index = (page - 1) * per; index < std::min(page * per, total); ++index) {
        items += (items.empty() ? "" : ",") + item(index);
    }
    const int pages = (total + per - 1) / per;
    return R"({"items":[)" + items + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":)" + std::to_string(per) +
           R"(,"total":)" + std::to_string(total) + R"(,"pageCount":)" + std::to_string(pages) + "}}";
}

inline Vantrel::Testing::ScriptedReply titlesPage(int page, int per, int total, const std::function<std::string(int)>& item)
{
    return Vantrel::Testing::ScriptedReply::json(titlesPageJSON(page, per, total, item));
}

/// Runs events until `shown()` is `count`; false after 20 s. Asked on every turn, so `shown`
/// must be cheap (a list found once, never a search of the page).
inline bool waitForCount(const std::function<int()>& shown, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown() != count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

/// `open()` shows a new page with its first page; `appendNext()` asks for the next page and
/// gives the seconds until its list shows it, or a negative value when it never does;
/// `appendMeasured()` does the same for the measured page, where it is timed otherwise.
template <class Open, class AppendNext, class AppendMeasured>
void timePageAppend(benchmark::State& state, int measured, Vantrel::EndToEndTesting::PlayedApplication& app, Open open,
                    AppendNext appendNext, AppendMeasured appendMeasured)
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
        const double seconds = appendMeasured();
        if (seconds < 0) {
            state.SkipWithError("the measured page did not arrive");
            return;
        }
        state.SetIterationTime(seconds);
        app.state().window()->submitAction({Vantrel::MacWindowAction::Back{}});
        QuickTest::pumpEvents();
    }
}

template <class Open, class AppendNext>
void timePageAppend(benchmark::State& state, int measured, Vantrel::EndToEndTesting::PlayedApplication& app, Open open,
                    AppendNext appendNext)
{
    timePageAppend(state, measured, app, open, appendNext, appendNext);
}

/// The body of main() for programs in the library window: the offscreen application with the
/// Qt main executor and a signed-in `PlayedApplication` (serving `stream` as its movie's, if
/// given, and what `serve` adds before the sign-in), handed to `body`, whose result is returned
/// (1 when the sign-in fails).
inline int inPlayedWindow(int argc, char** argv, const std::function<int(Vantrel::EndToEndTesting::PlayedApplication&)>& body,
                          const std::filesystem::path& stream = {},
                          const std::function<void(Vantrel::EndToEndTesting::PlayedApplication&)>& serve = {})
{
    QGuiApplication qtApplication(argc, argv);
    QuickTest::prepareApplication();
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    int result = 1;
    {
        Vantrel::EndToEndTesting::PlayedApplication app(stream);
        if (serve) {
            serve(app);
        }
        if (app.signIn()) {
            result = body(app);
        }
    }
    QuickTest::pumpEvents();
    executor->end();
    return result;
}

/// The body of main() for benchmarks in the library window: `inPlayedWindow` with the
/// application in `application` while the benchmarks run, then `ratios`. `ready` runs after
/// the sign-in and must hold too.
inline int runInPlayedWindow(int argc, char** argv, Vantrel::EndToEndTesting::PlayedApplication*& application,
                             std::vector<RatioReporter::Ratio> ratios, const std::filesystem::path& stream = {},
                             const std::function<bool()>& ready = {})
{
    return inPlayedWindow(
        argc, argv,
        [&](Vantrel::EndToEndTesting::PlayedApplication& app) {
            application = &app;
            const int result = !ready || ready() ? runWithRatios(argc, argv, std::move(ratios)) : 1;
            application = nullptr;
            return result;
        },
        stream);
}

} // namespace BenchSupport
