// The console's page opening from a directory: the time from a click on the Activity
// directory's "Usage overview" row until the new page's first frame is drawn (its model kept by
// the console's store after the first visit, as on every later one), against a bare page inside
// the console's page frame pushed on the window's own stack for the console to its first frame,
// in the same run, in the real library window of a signed-in administrator. Goal: at most 1.3x.
// The bare page draws what the overview shows (its heading, "Refresh", the same cards of counts
// and bars with their links, "Last activity"), from the overview's own texts, with plain texts
// and rectangles in positioners, in the frame every console page is built in (`MacAdminPage`);
// the same bare page without the frame is the second reference (what the frame costs). Beside the wall time, `main_cpu_ms` is the main thread's processor time over the
// same span: the software renderer hands parts of its drawing to other threads, whose wait grows
// with the machine's load. The console's admin API is served by the tests' loopback admin server,
// so the page shows what it loaded and no failure is reported on the way.

#include "played_window_paging.h"

#include "desktop/admin/AdminConsoleModel.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "support/AdminAPIServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariantList>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExpression>
#include <QtQuick/QQuickItem>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

PlayedApplication* application = nullptr;
std::unique_ptr<Testing::AdminAPIServer> adminServer;
std::shared_ptr<MacAdminNavigationViewModel> console;
/// What the loaded overview shows, read from its adapter for the bare page.
QVariantList overviewCards;
QString overviewLastActivity;

bool shownItem(const char* name)
{
    return QuickTest::waitFor(
        [&] {
            QQuickItem* item = application->item(QString::fromLatin1(name));
            return item != nullptr && item->isVisible();
        },
        std::chrono::seconds(20));
}

/// The StackView inside the navigation stack `name`.
QObject* pagesOf(const char* name)
{
    QQuickItem* stack = application->item(QString::fromLatin1(name));
    return stack ? qvariant_cast<QObject*>(stack->property("stack")) : nullptr;
}

int depthOf(QObject* pages) { return pages->property("depth").toInt(); }

/// Clicks the directory row and runs events until the console's stack holds the new page, then
/// draws the frame. Not inlined, as the bare page's step below: each is the span its figure
/// times, so an instruction count can be limited to it
/// (`valgrind --tool=callgrind --toggle-collect='*openOverview*'`, or `'*pushBarePage*'`).
__attribute__((noinline)) bool openOverview(QQuickItem* row, QObject* pages, int directoryDepth)
{
    if (!row) {
        return false;
    }
    application->click(row);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (depthOf(pages) == directoryDepth) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(application->window()->grabWindow());
    return true;
}

QQuickItem* directoryRow() { return application->item(QStringLiteral("mac.admin.directory.row.analytics")); }
bool showsOverview() { return application->item(QStringLiteral("mac.admin.analytics.overview")) != nullptr; }

bool backToTheDirectory(QObject* pages, int directoryDepth)
{
    console->submitAction(MacAdminNavigationAction::back());
    return QuickTest::waitFor([&] { return depthOf(pages) == directoryDepth; });
}

/// Opens the overview once, reads what it shows from its adapter, and goes back.
bool readTheOverview()
{
    QObject* pages = pagesOf("mac.admin.stack");
    if (!pages) {
        return false;
    }
    const int directoryDepth = depthOf(pages);
    if (!openOverview(directoryRow(), pages, directoryDepth) || !shownItem("mac.admin.analytics.overview.cards")) {
        return false;
    }
    QObject* screen = qvariant_cast<QObject*>(application->item(QStringLiteral("mac.admin.analytics.overview"))->property("screen"));
    if (!screen) {
        return false;
    }
    overviewCards = screen->property("cards").toList();
    overviewLastActivity = screen->property("lastActivity").toString();
    return !overviewCards.isEmpty() && backToTheDirectory(pages, directoryDepth);
}

/// From the click on the directory row until the console's new page is drawn (the first visit,
/// which makes the page's model, is left out).
void BM_ConsolePage(benchmark::State& state)
{
    QObject* pages = pagesOf("mac.admin.stack");
    if (!pages) {
        state.SkipWithError("no console stack");
        return;
    }
    const int directoryDepth = depthOf(pages);
    if (!openOverview(directoryRow(), pages, directoryDepth) || !showsOverview()) {
        state.SkipWithError("the usage overview did not open");
        return;
    }
    // The page times what it shows with its overview loaded, as on every later visit.
    if (!shownItem("mac.admin.analytics.overview.cards")) {
        state.SkipWithError("the usage overview did not load");
        return;
    }
    if (!backToTheDirectory(pages, directoryDepth)) {
        state.SkipWithError("Back left the page");
        return;
    }
    double mainSeconds = 0;
    for (auto _ : state) {
        QuickTest::pumpEvents();
        application->window()->grabWindow();
        QQuickItem* row = directoryRow();
        bool opened = false;
        BenchSupport::timeIteration(state, mainSeconds, [&] { opened = openOverview(row, pages, directoryDepth); });
        if (!opened || !showsOverview()) {
            state.SkipWithError("the first frame was not the usage overview's");
            return;
        }
        if (!backToTheDirectory(pages, directoryDepth)) {
            state.SkipWithError("Back left the page");
            return;
        }
    }
    BenchSupport::reportMainThread(state, mainSeconds);
}

/// The window's navigation stack that holds the console: the destination stack above it.
QObject* windowPagesOfTheConsole()
{
    for (QQuickItem* item = application->item(QStringLiteral("mac.admin.stack")); item; item = item->parentItem()) {
        if (item->objectName().startsWith(QStringLiteral("library.stack."))) {
            return qvariant_cast<QObject*>(item->property("stack"));
        }
    }
    return nullptr;
}

/// Pushes the bare page and draws the frame (see `openOverview`).
__attribute__((noinline)) void pushBarePage(QQmlExpression& push)
{
    push.evaluate();
    benchmark::DoNotOptimize(application->window()->grabWindow());
}

/// From pushing the bare page `file` (of the benchmark's folder) on the window's stack for the
/// console until it is drawn.
void pushedUntilDrawn(benchmark::State& state, const char* file)
{
    QObject* pages = windowPagesOfTheConsole();
    if (!pages) {
        state.SkipWithError("no window stack for the console");
        return;
    }
    QQmlContext context(QQmlEngine::contextForObject(pages));
    context.setContextProperty(QStringLiteral("overviewCards"), overviewCards);
    context.setContextProperty(QStringLiteral("overviewLastActivity"), overviewLastActivity);
    const QString page =
        QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/") + QString::fromLatin1(file)).toString();
    // 0: StackView.Immediate, as the stacks push their pages.
    QQmlExpression push(&context, pages,
                        QStringLiteral("push(\"%1\", {cards: overviewCards, lastActivity: overviewLastActivity}, 0)").arg(page));
    QQmlExpression pop(&context, pages, QStringLiteral("pop(undefined, 0)"));
    const int depth = depthOf(pages);
    double mainSeconds = 0;
    for (auto _ : state) {
        QuickTest::pumpEvents();
        application->window()->grabWindow();
        BenchSupport::timeIteration(state, mainSeconds, [&] { pushBarePage(push); });
        if (depthOf(pages) != depth + 1 || push.hasError()) {
            state.SkipWithError("the bare page was not pushed");
            return;
        }
        pop.evaluate();
        QuickTest::pumpEvents();
    }
    BenchSupport::reportMainThread(state, mainSeconds);
}

/// The bare page inside the console's page frame (`MacAdminPage`), as every console page is
/// built: the reference the goal is measured against.
void BM_FramedBarePage(benchmark::State& state) { pushedUntilDrawn(state, "FramedBarePage.qml"); }
/// The bare page on the page background alone, without the frame: what the frame itself costs
/// shows against the framed one.
void BM_BarePage(benchmark::State& state) { pushedUntilDrawn(state, "BarePage.qml"); }
BENCHMARK(BM_ConsolePage)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramedBarePage)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePage)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    return BenchSupport::inPlayedWindow(
        argc, argv,
        [&](PlayedApplication& app) {
            application = &app;
            int result = 1;
            app.click(app.item(QStringLiteral("mac.sidebar.admin")));
            if (shownItem("mac.admin.section.activity")) {
                app.click(app.item(QStringLiteral("mac.admin.section.activity")));
            }
            console = Desktop::existingAdminConsoleModel(*app.state().window());
            if (console && shownItem("mac.admin.directory.row.analytics") && readTheOverview()) {
                result = BenchSupport::runWithRatios(argc, argv, {{"BM_ConsolePage", "BM_FramedBarePage", 1.3},
                                                                       {"BM_ConsolePage", "BM_BarePage", std::nullopt},
                                                                       {"BM_FramedBarePage", "BM_BarePage", std::nullopt}});
            } else {
                std::fprintf(stderr, "the console's Activity directory or its usage overview did not open\n");
            }
            console.reset();
            adminServer.reset();
            application = nullptr;
            return result;
        },
        {},
        [](PlayedApplication& app) {
            app.signInAsAdministrator = true;
            adminServer = std::make_unique<Testing::AdminAPIServer>(app.server);
            adminServer->allowAdministratorToken("played-access-token");
        });
}
