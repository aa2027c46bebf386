// Paging a genre of 1,000 movies (50 pages of 20) on the collection page of the real library
// window over the loopback server: the time from scrolling the grid to its end until the grid's
// list holds the next page, through the grid's own request, the screen model, its adapter and
// the list model. Page 50 (onto 980 posters) should cost about what page 2 (onto 20) costs.
// Each iteration opens a genre of its own (its own page and model) and pages up to the
// measured page outside the timing.
// Then scrolling the genre's grid, all 1,000 titles listed, from top to bottom: the mean time of
// one step of 240 points with its frame rendered, against a bare GridView of plain images and
// two text lines (the poster grid benchmark's reference page) in a window of the same size.
// Neither shows artwork: the loopback server serves none, and the reference's image folder is
// empty, so both draw their placeholders only.

#include "played_window_paging.h"
#include "desktop/bridge/IdListModel.h"

#include <QtCore/QPointer>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

constexpr int titleCount = 1000;
constexpr int pageSize = 20;

PlayedApplication* application = nullptr;
int nextGenre = 1;

/// One page of the genre as the server sends it.
ScriptedReply genrePage(const Testing::RecordedRequest& request)
{
    const auto [page, per] = requestedPage(request, pageSize);
    std::string items;
    for (int number = (page - 1) * per; number < std::min(page * per, titleCount); ++number) {
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", number);
        items += std::string(items.empty() ? "" : ",") + R"({"id":")" + id + R"(","title":"Title )" +
                 std::to_string(number + 1) + R"(","year":2020,"genres":[],"videos":[]})";
    }
    const int pages = (titleCount + per - 1) / per;
    return ScriptedReply::json(R"({"items":[)" + items + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":)" +
                               std::to_string(per) + R"(,"total":)" + std::to_string(titleCount) + R"(,"pageCount":)" +
                               std::to_string(pages) + "}}");
}

/// The shown genre's page, its scroll view and its adapter, found once per genre.
QPointer<QQuickItem> page;
QPointer<QQuickItem> scroller;
QPointer<QObject> screen;

int shownTitles()
{
    Desktop::IdListModelBase* titles = screen ? qvariant_cast<Desktop::IdListModelBase*>(screen->property("titles")) : nullptr;
    return titles ? titles->rowCount() : -1;
}

bool loadingMore() { return screen && screen->property("isLoadingMore").toBool(); }

/// Runs events until `count` titles are listed; false after 20 s.
bool waitForTitles(int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shownTitles() != count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

/// Opens a new genre's page with its first page of posters.
bool openGenre()
{
    const std::string genre = "Paged" + std::to_string(nextGenre++);
    application->server.onHandler("GET", "/api/movies/genre/" + genre, genrePage);
    QString slug = QString::fromStdString(genre).toLower();
    const QString identifier = QStringLiteral("mac.movieCollection.genre.") + slug;
    if (!application->open(MacContentRoute::movieGenre(genre), identifier)) {
        return false;
    }
    page = application->item(identifier);
    scroller = qvariant_cast<QQuickItem*>(page->property("flickable"));
    screen = qvariant_cast<QObject*>(page->property("screen"));
    return scroller && screen && waitForTitles(pageSize) && QuickTest::waitFor([] { return !loadingMore(); });
}

/// Scrolls to the end and waits for the next page; the seconds from the scroll to its titles.
double appendNextPage()
{
    const int expected = shownTitles() + pageSize;
    // Drawn once outside the timing, so the page's height is known.
    application->window()->grabWindow();
    const auto start = std::chrono::steady_clock::now();
    scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
    if (!waitForTitles(expected)) {
        return -1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QuickTest::waitFor([] { return !loadingMore(); });
    return seconds;
}

void appendPage(benchmark::State& state, int measured)
{
    BenchSupport::timePageAppend(state, measured, *application, openGenre, appendNextPage);
}

void BM_CollectionPage2(benchmark::State& state) { appendPage(state, 2); }
void BM_CollectionPage50(benchmark::State& state) { appendPage(state, 50); }
BENCHMARK(BM_CollectionPage2)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionPage50)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

/// Steps `scroll` by 240 points (back to the top past the end) and renders `window`, per iteration.
void scrollStepByStep(benchmark::State& state, QQuickItem& scroll, QQuickWindow& window)
{
    std::int64_t frames = 0;
    for (auto _ : state) {
        double y = scroll.property("contentY").toDouble() + 240;
        if (y > scroll.property("contentHeight").toDouble() - scroll.height()) {
            y = 0;
        }
        scroll.setProperty("contentY", y);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grabWindow());
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_CollectionScroll(benchmark::State& state)
{
    bool listed = openGenre();
    for (int next = 2; listed && next <= titleCount / pageSize; ++next) {
        listed = appendNextPage() >= 0;
    }
    if (!listed) {
        state.SkipWithError("the genre did not list all its titles");
        return;
    }
    scroller->setProperty("contentY", 0.0);
    scrollStepByStep(state, *scroller, *application->window());
    application->state().window()->submitAction({MacWindowAction::Back{}});
    QuickTest::pumpEvents();
}

void BM_PlainGridScroll(benchmark::State& state)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{"assetFolder", QUrl()}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_PLAIN_GRID_QML)));
    view.resize(application->window()->size());
    view.show();
    view.grabWindow();
    scrollStepByStep(state, *view.rootObject(), view);
}
BENCHMARK(BM_CollectionScroll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainGridScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    // Only the posters on screen are built, as users see the grid.
    ::unsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    return BenchSupport::runInPlayedWindow(argc, argv, application, {{"BM_CollectionPage50", "BM_CollectionPage2", 1.5}, {"BM_CollectionScroll", "BM_PlainGridScroll", 1.3}});
}
