// Paging a genre of 1,000 movies (50 pages of 20) on the collection page of the real library
// window over the loopback server: appending page 50 (onto 980 posters) should cost about what
// appending page 2 (onto 20) costs. Each iteration opens a genre of its own (its own page and
// model) and pages up to the measured page outside the timing.
// The measured page is timed from its reply leaving the server until the grid's list holds it
// and the window has drawn the grid grown by it: the reply's transfer and decoding, the screen
// model, its adapter, the list model's insertion and the layout. The scroll to the end that asks
// for the page is not timed: the page's reply is held at the server until the rows that came
// into view are built and drawn. Timing from the scroll would not compare like with like: when
// page 2 is asked for, the 20 posters of page 1 are built already and the scroll brings about
// one new row into view, while from page 3 on each scroll passes the whole previous page and
// builds three to four new rows of posters in the same turn.
// Then scrolling the genre's grid, all 1,000 titles listed, from top to bottom: the mean time of
// one step of 240 points with its frame rendered, against a bare GridView of plain images and
// two text lines (the poster grid benchmark's reference page) in a window of the same size;
// once without artwork on either side (the placeholders only), once with the same 40 posters
// on both (served by a separate loopback process; one pass through the grid first, letting
// them load, so both draw from their caches: the bare grid keeps its pictures decoded, as the
// application's memory cache keeps the page's). `pictures` and `cells` count what a frame
// showed: the images in view with their picture, and all images in view.

#include "collection_genre.h"
#include "poster_children.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
using BenchSupport::CollectionGenre;

constexpr int titleCount = 1000;
constexpr int pageSize = 20;
constexpr int posterFiles = 40;

PlayedApplication* application = nullptr;
/// The poster server's "http://127.0.0.1:<port>".
std::string posterBase;

/// The genre without artwork; its pages are measured and it is scrolled without posters.
CollectionGenre& plainGenre()
{
    static CollectionGenre genre(*application, "Paged", titleCount, pageSize);
    return genre;
}

/// The genre with the reference grid's poster addresses.
CollectionGenre& posterGenre()
{
    static CollectionGenre genre(*application, "Postered", titleCount, pageSize,
                                 [](int index) { return posterBase + "/p" + std::to_string(index % posterFiles) + ".jpg"; });
    return genre;
}

void appendPage(benchmark::State& state, int measured)
{
    CollectionGenre& genre = plainGenre();
    BenchSupport::timePageAppend(
        state, measured, *application, [&] { return genre.open(); }, [&] { return genre.scrollForNextPage(); },
        [&] { return genre.appendHeldPage(); });
}

void BM_CollectionPage2(benchmark::State& state) { appendPage(state, 2); }
void BM_CollectionPage50(benchmark::State& state) { appendPage(state, 50); }
BENCHMARK(BM_CollectionPage2)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionPage50)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

/// The next offset of a step of 240 points, back to the top past the end.
double nextStep(QQuickItem& scroll)
{
    const double y = scroll.property("contentY").toDouble() + 240;
    return y > scroll.property("contentHeight").toDouble() - scroll.height() ? 0 : y;
}

struct PicturesInView {
    int shown = 0;
    int cells = 0;
};

/// The visible images inside the window (each card's or cell's picture), and how many of them
/// show a picture.
PicturesInView picturesInView(QQuickWindow& window)
{
    PicturesInView counted;
    const QRectF bounds(0, 0, window.width(), window.height());
    std::vector<QQuickItem*> items{window.contentItem()};
    for (std::size_t next = 0; next < items.size(); ++next) {
        QQuickItem* item = items[next];
        if (!item->isVisible()) {
            continue;
        }
        const QList<QQuickItem*> children = item->childItems();
        items.insert(items.end(), children.begin(), children.end());
        if (item->inherits("QQuickImage") && item->mapRectToScene(item->boundingRect()).intersects(bounds)) {
            ++counted.cells;
            counted.shown += item->property("status").toInt() == 1 ? 1 : 0; // Image.Ready
        }
    }
    return counted;
}

/// Steps `scroll` by 240 points and renders `window`, per iteration; with `warm`, one pass
/// through the grid first that lets each step's pictures load.
void scrollStepByStep(benchmark::State& state, QQuickItem& scroll, QQuickWindow& window, bool warm)
{
    if (warm) {
        do {
            scroll.setProperty("contentY", nextStep(scroll));
            window.grabWindow();
            QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
        } while (scroll.property("contentY").toDouble() > 0);
    }
    std::int64_t frames = 0;
    std::int64_t renders = 0;
    std::int64_t sampled = 0;
    std::int64_t pictures = 0;
    std::int64_t cells = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::afterRendering, &window, [&renders] { ++renders; }, Qt::DirectConnection);
    for (auto _ : state) {
        scroll.setProperty("contentY", nextStep(scroll));
        QCoreApplication::processEvents();
        // What the event loop does after each turn: the items a grid let go are deleted (and
        // the pictures only they held are released), not kept to the end of the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(window.grabWindow());
        ++frames;
        if (frames % 25 == 0) {
            state.PauseTiming();
            const PicturesInView counted = picturesInView(window);
            pictures += counted.shown;
            cells += counted.cells;
            ++sampled;
            state.ResumeTiming();
        }
    }
    QObject::disconnect(counting);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["renders"] = static_cast<double>(renders);
    // What one frame draws, on average over every 25th: the pictures shown of the cells in view.
    state.counters["pictures"] = sampled > 0 ? static_cast<double>(pictures) / static_cast<double>(sampled) : 0;
    state.counters["cells"] = sampled > 0 ? static_cast<double>(cells) / static_cast<double>(sampled) : 0;
}

void scrollCollection(benchmark::State& state, CollectionGenre& genre, bool warm)
{
    if (!genre.open() || !genre.listAll()) {
        state.SkipWithError("the genre did not list all its titles");
        return;
    }
    genre.scroller()->setProperty("contentY", 0.0);
    scrollStepByStep(state, *genre.scroller(), *application->window(), warm);
    genre.close();
}

void scrollPlainGrid(benchmark::State& state, const QUrl& assetFolder, bool warm)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{"assetFolder", assetFolder}, {"keepsPictures", !assetFolder.isEmpty()}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_PLAIN_GRID_QML)));
    view.resize(application->window()->size());
    view.show();
    view.grabWindow();
    scrollStepByStep(state, *view.rootObject(), view, warm);
}

void BM_CollectionScroll(benchmark::State& state) { scrollCollection(state, plainGenre(), false); }
void BM_PlainGridScroll(benchmark::State& state) { scrollPlainGrid(state, QUrl(), false); }
void BM_CollectionScrollPosters(benchmark::State& state) { scrollCollection(state, posterGenre(), true); }
void BM_PlainGridScrollPosters(benchmark::State& state)
{
    scrollPlainGrid(state, QUrl(QString::fromStdString(posterBase)), true);
}
BENCHMARK(BM_CollectionScroll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainGridScroll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CollectionScrollPosters)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainGridScrollPosters)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> child = BenchSupport::runPosterChild(argc, argv)) {
        return *child;
    }
    QuickTest::prepareEnvironment();
    // Each scroll step renders one frame, in its grab: the window's own update request (a timer
    // of a few milliseconds) would otherwise fire inside a step that outlasts it and render a
    // second frame, so the slower side would pay for more frames. The `renders` counter shows it.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "3600000");
    // Only the posters on screen are built, as users see the grid, and remote artwork loads.
    ::unsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    const BenchSupport::PosterChildren posters;
    posters.adoptFolder();
    posterBase = posters.baseURL();
    if (posterBase.empty()) {
        std::fprintf(stderr, "the poster server did not start\n");
        return 1;
    }
    return BenchSupport::runInPlayedWindow(argc, argv, application,
                                           {{"BM_CollectionPage50", "BM_CollectionPage2", 1.5},
                                            {"BM_CollectionScroll", "BM_PlainGridScroll", 1.3},
                                            {"BM_CollectionScrollPosters", "BM_PlainGridScrollPosters", 1.3}},
                                           {}, [] {
                                               BenchSupport::addArtworkProvider(application->engine);
                                               return true;
                                           });
}
