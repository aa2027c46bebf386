// The home screen after a restart: a new home screen model loads while the network never
// answers, until its seven rows hold the stored home that a new response cache (memory empty)
// read from its file (7 sections of 20 titles with artwork, genres and videos), beside reading
// the same file with one read(2) and parsing it with Boost.JSON (parser and arena kept, as the
// product keeps its parse memory); the cache's read of the file alone shows the model's share.
// Goal: at most 3x the bare read and parse. The earlier reference (a stream read, a new arena
// each time) is a second line.
#include "architecture/core/ManualClock.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/data/remote/HomeSnapshotFiles.h"
#include "client/data/remote/PersonalizationResponseCache.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/presentation/home/HomeViewModel.h"
#include "network/coding/JSONCoder.h"
#include "network/mock/MockNetworkClient.h"
#include "ratio_reporter.h"
#include "read_and_parse.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace Vantrel;
namespace fs = std::filesystem;

const boost::uuids::uuid benchUser{{0xAB}};

std::string titleID(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "\"00000000-0000-0000-0000-%012d\"", n);
    return text;
}

/// A list item as the server sends it: artwork, genres and two videos.
std::string titleJSON(int n)
{
    return R"({"id":)" + titleID(n) + R"(,"title":"Title number )" + std::to_string(n) +
           R"(","overview":"A long enough overview of the title, as the server sends one for every entry of a list.",)"
           R"("voteAverage":7.5,"voteCount":1200,"genres":["Drama","Mystery","Thriller"],)"
           R"("images":{"primaryPosterPath":"/poster.jpg","primaryBackdropPath":"/backdrop.jpg","primaryLogoPath":"/logo.png"},)"
           R"("videos":[{"site":"YouTube","key":"abc123","type":"Trailer","name":"Official Trailer","official":true},)"
           R"({"site":"YouTube","key":"def456","type":"Teaser","name":"Teaser","official":false}]})";
}

std::string joined(int count, int offset, const std::function<std::string(int)>& item)
{
    std::string list;
    for (int n = 0; n < count; ++n) {
        list += (n == 0 ? "" : ",") + item(offset + n);
    }
    return list;
}

/// The seven sections, 20 entries each, fresh for an hour from `now`.
std::string homeJSON(std::int64_t now)
{
    const std::string freshness = R"(,"freshness":{"fetchedAt":)" + std::to_string(now) + R"(,"freshUntil":)" +
                                  std::to_string(now + 3600) + R"(,"staleUntil":)" + std::to_string(now + 7200) +
                                  R"(,"revision":"s"}})";
    const auto section = [&](const std::string& value) { return R"({"state":"fresh","value":)" + value + freshness; };
    const std::string pageMetadata = R"(,"metadata":{"page":1,"per":20,"total":200,"pageCount":10}})";
    const std::string recommendationMetadata =
        R"(,"metadata":{"generatedAt":1709287200,"cacheHit":true,"strategy":"s","profileVersion":1}})";
    const auto page = [&](int offset) { return R"({"items":[)" + joined(20, offset, titleJSON) + "]" + pageMetadata; };
    const std::string continueWatching = "[" + joined(20, 200, [](int n) {
        return R"({"kind":"movie","movieItem":{"movieID":)" + titleID(n) +
               R"(,"runtimeMinute":12,"lastPlayedAt":1709287200,"movie":)" + titleJSON(n) + "}}";
    }) + "]";
    const std::string movieWatchlist = R"({"items":[)" + joined(20, 300, [](int n) {
        return R"({"movieID":)" + titleID(n) + R"(,"addedAt":1709200000,"myRating":8,"movie":)" + titleJSON(n) + "}";
    }) + R"(],"hasMore":true,"nextCursor":"c","revision":"w"})";
    const std::string showWatchlist = R"({"items":[)" + joined(20, 400, [](int n) {
        return R"({"showID":)" + titleID(n) + R"(,"addedAt":1709200000,"show":)" + titleJSON(n) + "}";
    }) + R"(],"hasMore":true,"nextCursor":"c","revision":"sw"})";
    const auto recommended = [&](const char* key, int offset) {
        return R"({"items":[)" + joined(20, offset, [key](int n) {
            return R"({"rank":)" + std::to_string(n) + R"(,"score":0.5,"reasonHeadline":"Because you watched",)"
                   R"("reasonBullets":["Same director","Similar mood"],")" + key + R"(":)" + titleJSON(n) + "}";
        }) + "]" + recommendationMetadata;
    };
    return R"({"version":1,"generatedAt":)" + std::to_string(now) +
           R"(,"locale":"en-us","accountScope":"authenticated","revision":"h","sections":{)"
           R"("trendingMovies":)" + section(page(0)) + R"(,"continueWatching":)" + section(continueWatching) +
           R"(,"recentMovies":)" + section(page(100)) + R"(,"movieWatchlist":)" + section(movieWatchlist) +
           R"(,"showWatchlist":)" + section(showWatchlist) + R"(,"recommendedMovies":)" +
           section(recommended("movie", 500)) + R"(,"recommendedShows":)" + section(recommended("show", 600)) + "}}";
}

struct Fixture {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    fs::path folder;
    PersonalStateScope scope{benchUser, "en-us"};
    fs::path file;
    std::size_t size = 0;
    Architecture::Date now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    /// Every request waits until it is cancelled.
    std::shared_ptr<VantrelNetwork::MockNetworkClient> silentNetwork = std::make_shared<VantrelNetwork::MockNetworkClient>(
        VantrelNetwork::URL("https://server.example.test"),
        [](const VantrelNetwork::URLRequest&) -> Architecture::Task<VantrelNetwork::NetworkResponse> {
            co_await Architecture::sleepFor(std::chrono::nanoseconds::max());
            throw std::logic_error("unreachable");
        });

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        const auto decoder =
            VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
        const auto response = decoder.decode<HomeBootstrapResponse>(homeJSON(seconds));
        PersonalizationResponseCache cache(folder, 86'400);
        std::set<HomeBootstrapSectionID> all(allHomeBootstrapSectionIDs.begin(), allHomeBootstrapSectionIDs.end());
        Architecture::runUntilComplete(loop, cache.storeHomeWave(response, scope, all, 20));
        file = *HomeSnapshotFiles(folder, 86'400).fileURL(scope);
        size = fs::file_size(file);
    }
    ~Fixture() { fs::remove_all(folder); }

    /// A new model over a new cache of the folder and the silent network.
    std::shared_ptr<HomeViewModel> newModel()
    {
        auto cache = std::make_shared<PersonalizationResponseCache>(folder, 86'400);
        const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            auto repository = std::make_shared<RemotePersonalizationRepository>(
                silentNetwork,
                VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                   VantrelNetwork::KeyEncodingStrategy::useDefaultKeys),
                VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase),
                cache, [] { return std::optional(benchUser); }, 15);
            setPlaybackUseCase(values, PlaybackUseCase(repository, std::make_shared<Architecture::NoopLogger>()));
            values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>(now));
            values.set<Architecture::LoggerKey>(std::make_shared<Architecture::NoopLogger>());
        });
        return context.scope([] { return std::make_shared<HomeViewModel>(std::string("en-US")); });
    }
};

Fixture& fixture()
{
    // Never destroyed (its executors may still be in use as the program ends); its folder is
    // removed at exit.
    static Fixture* made = [] {
        auto* created = new Fixture();
        std::atexit([] { fs::remove_all(made->folder); });
        return created;
    }();
    return *made;
}

bool allRowsShown(const HomeViewModel& model)
{
    return !model.trendingMovies->empty() && !model.continueWatching->empty() && !model.recentMovies->empty() &&
           !model.watchlist->empty() && !model.showWatchlist->empty() && !model.recommendedMovies->empty() &&
           !model.recommendedShows->empty();
}

// The reference runs first: after the measured code has run on the pool, glibc's per-thread
// arenas left the reference's large allocations faulting in page by page (up to 30x slower).
void BM_ReadAndParse(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchSupport::readAndParseFile(state, f.file, f.size);
}
BENCHMARK(BM_ReadAndParse)->Unit(benchmark::kMillisecond);

/// The earlier reference, for comparison: the file read through a stream and parsed into a new
/// arena each time.
void BM_StreamReadAndFreshParse(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchSupport::streamReadAndFreshParse(state, f.file, f.size);
}
BENCHMARK(BM_StreamReadAndFreshParse)->Unit(benchmark::kMillisecond);

void BM_HomeModelShowsStoredHome(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::shared_ptr<HomeViewModel> model = f.newModel();
        auto loading = Architecture::spawn(
            model->processActionInCurrentPipeline(HomeAction::load(), Architecture::TelemetryActionOrigin::submitted),
            &f.loop);
        if (!f.loop.runUntil([&] { return allRowsShown(*model); }, std::chrono::seconds(10))) {
            state.SkipWithError("the stored home was not shown");
            break;
        }
        state.PauseTiming();
        loading.cancel();
        f.loop.runUntil([&] { return loading.isFinished(); }, std::chrono::seconds(10));
        model.reset();
        f.loop.runUntilIdle();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
    state.counters["file_bytes"] = static_cast<double>(f.size);
}
BENCHMARK(BM_HomeModelShowsStoredHome)->Unit(benchmark::kMillisecond);

/// The cache's share alone: a new cache reads the same file.
void BM_CacheReadsStoredHome(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        PersonalizationResponseCache cache(f.folder, 86'400);
        auto snapshot = Architecture::runUntilComplete(f.loop, cache.homeSnapshot(f.scope));
        if (!snapshot) {
            state.SkipWithError("the snapshot did not load");
            break;
        }
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_CacheReadsStoredHome)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"BM_HomeModelShowsStoredHome", "BM_ReadAndParse", 3.0},
                                                    {"BM_CacheReadsStoredHome", "BM_ReadAndParse", 3.0},
                                                    {"BM_HomeModelShowsStoredHome", "BM_StreamReadAndFreshParse", std::nullopt}});
}
