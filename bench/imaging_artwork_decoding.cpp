// The artwork pipeline's cold loads of posters from local files: 200 JPEGs of 2000x3000, each
// asked for at 360x540 by a new pipeline (memory empty, 8 loads at once as configured), beside
// a bare `QImageReader` with `setScaledSize(360, 540)` reading the same files on 8 threads.
// Goal for decoding and downscaling: at most 1.2x the bare reader. A cold load that also writes
// its cache file and a load served by those cache files (a new pipeline, memory empty) are
// measured beside them; the disk hit is reported as a ratio to the cold load.
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "poster_images.h"
#include "ratio_reporter.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel;
namespace fs = std::filesystem;

constexpr int posterCount = 200;
constexpr int readerThreads = 8;

struct Posters {
    fs::path folder;
    std::vector<fs::path> files;
    std::vector<ArtworkImageRequest> requests;
};

Posters* posters = nullptr;

/// Eight distinct pictures, each copied under 25 names: every name is a load of its own.
void writePosters(Posters& made)
{
    std::string pattern = (fs::temp_directory_path() / "vantrel-artwork-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::abort();
    }
    made.folder = pattern;
    fs::create_directories(made.folder / "assets");
    for (int n = 0; n < posterCount; ++n) {
        const fs::path file = made.folder / "assets" / ("poster-" + std::to_string(n) + ".jpg");
        if (n < 8) {
            QImage image = BenchSupport::gradientPoster(n * 45);
            QPainter painter(&image);
            painter.drawEllipse(200 + n * 100, 400, 1200, 1600);
            painter.end();
            image.save(QString::fromStdString(file.string()), "JPG", 85);
        } else {
            fs::copy_file(made.files[static_cast<std::size_t>(n % 8)], file);
        }
        made.files.push_back(file);
        made.requests.push_back(ArtworkImageRequest::make(VantrelNetwork::URL("file://" + file.string()), 360, 540,
                                                          ArtworkImageVariant::standard));
    }
}

std::shared_ptr<ArtworkImagePipeline> newPipeline(std::optional<fs::path> cacheDirectory)
{
    ArtworkImagePipeline::Settings settings;
    settings.cacheDirectory = std::move(cacheDirectory);
    settings.codec = std::make_shared<QtArtworkImageCodec>();
    settings.localFileRoots = {posters->folder / "assets"};
    if (!settings.cacheDirectory) {
        settings.configuration.diskByteLimit = -1;
    }
    return ArtworkImagePipeline::make(std::move(settings));
}

/// Asks for every poster at once and waits for all of them; the limiter lets 8 load at a time.
Architecture::Task<std::size_t> loadEveryPoster(std::shared_ptr<ArtworkImagePipeline> pipeline)
{
    std::vector<Architecture::TaskHandle<ArtworkImagePipeline::Value>> loads;
    for (const ArtworkImageRequest& request : posters->requests) {
        loads.push_back(Architecture::spawn(pipeline->image(request), &Architecture::globalExecutor()));
    }
    std::size_t sized = 0;
    for (const auto& load : loads) {
        const ArtworkImagePipeline::Value value = co_await load.value();
        sized += value->picture()->pixelWidth() == 360 && value->picture()->pixelHeight() == 540 ? 1 : 0;
    }
    co_return sized;
}

void loadThroughPipeline(benchmark::State& state, std::shared_ptr<ArtworkImagePipeline> pipeline)
{
    if (Architecture::blockingWait(loadEveryPoster(std::move(pipeline))) != posters->requests.size()) {
        state.SkipWithError("a poster was not loaded at 360x540");
    }
}

void BM_PipelineColdDecode(benchmark::State& state)
{
    for (auto _ : state) {
        loadThroughPipeline(state, newPipeline(std::nullopt));
    }
    state.SetItemsProcessed(state.iterations() * posterCount);
}
BENCHMARK(BM_PipelineColdDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_QImageReaderOn8Threads(benchmark::State& state)
{
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> sized{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < readerThreads; ++t) {
            threads.emplace_back([&] {
                for (std::size_t n = next++; n < posters->files.size(); n = next++) {
                    QImageReader reader(QString::fromStdString(posters->files[n].string()));
                    reader.setAutoTransform(true);
                    reader.setScaledSize(QSize(360, 540));
                    const QImage image = reader.read();
                    sized += image.size() == QSize(360, 540) ? 1 : 0;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        if (sized != posters->files.size()) {
            state.SkipWithError("a poster was not read at 360x540");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * posterCount);
}
BENCHMARK(BM_QImageReaderOn8Threads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_PipelineColdLoadWritingCache(benchmark::State& state)
{
    const fs::path cache = posters->folder / "cold-cache";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        state.ResumeTiming();
        loadThroughPipeline(state, newPipeline(cache));
    }
    state.SetItemsProcessed(state.iterations() * posterCount);
}
BENCHMARK(BM_PipelineColdLoadWritingCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_PipelineDiskHits(benchmark::State& state)
{
    const fs::path cache = posters->folder / "warm-cache";
    loadThroughPipeline(state, newPipeline(cache));
    for (auto _ : state) {
        loadThroughPipeline(state, newPipeline(cache));
    }
    state.SetItemsProcessed(state.iterations() * posterCount);
}
BENCHMARK(BM_PipelineDiskHits)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    Posters made;
    posters = &made;
    writePosters(made);
    // One untimed pass first: the image plugins, the pool's threads and the files' pages are
    // ready before the first figure (it measured twice as slow without it).
    Architecture::blockingWait(loadEveryPoster(newPipeline(std::nullopt)));
    const int result = BenchSupport::runWithRatios(
        argc, argv,
        {{"BM_PipelineColdDecode", "BM_QImageReaderOn8Threads", 1.2},
         {"BM_PipelineDiskHits", "BM_PipelineColdLoadWritingCache", std::nullopt}});
    fs::remove_all(made.folder);
    return result;
}
