// Scrolling a page of 1,000 poster cards in the library grid from top to bottom, against a
// bare GridView of plain images of the same files in the same run: mean time of one step of
// 240 points with its frame rendered (offscreen, software renderer). Artwork comes from local
// stand-ins (the snapshot asset folder, remote artwork forbidden) so both grids show the same
// pictures without a network. One frame per step, as scroll_bench.h describes.

#include "ratio_reporter.h"
#include "scroll_bench.h"

namespace {

const QString pages = QStringLiteral(VANTREL_BENCH_QML_DIR);

void BM_PosterCardGrid(benchmark::State& state) { ScrollBench::scrollToTheEnd(state, pages, "PosterGrid.qml"); }
void BM_PlainImageGrid(benchmark::State& state) { ScrollBench::scrollToTheEnd(state, pages, "PlainGrid.qml"); }
BENCHMARK(BM_PosterCardGrid)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainImageGrid)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    ScrollBench::prepareProcess();
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    ScrollBench::fillAssets(folder);
    return BenchSupport::runWithRatios(argc, argv, {{"BM_PosterCardGrid", "BM_PlainImageGrid", 1.3}});
}
