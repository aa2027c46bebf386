// Showing the home screen at once after a restart: the response cache's snapshot read of a
// 2 MB snapshot file (file checks, one read, decoding every section with the snapshot key rule,
// validation; a new cache each time, so nothing is served from memory), beside reading the same
// file with one read(2) and parsing it with Boost.JSON (parser and arena kept). Goal: at most 3x
// the bare read and parse. The earlier reference (a stream read, a new arena each time) is a
// second line.
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/data/remote/PersonalizationResponseCache.h"
#include "network/coding/JSONCoder.h"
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
#include <sstream>
#include <string>

namespace {

using namespace Vantrel;
namespace fs = std::filesystem;

constexpr const char* movieID = "\"00000000-0000-0000-0000-0000000000AB\"";

std::string movieItem(int n)
{
    return R"({"id":)" + std::string(movieID) + R"(,"title":"Movie number )" + std::to_string(n) +
           R"(","overview":"A long enough overview of the movie, as the server sends one for every title in a list.",)"
           R"("releaseDate":"2024-05-01","voteAverage":7.5,"voteCount":1200,"genres":["Drama","Mystery"],)"
           R"("images":{"primaryPosterPath":"/poster.jpg","primaryBackdropPath":"/backdrop.jpg"}})";
}

/// A home answer of about `bytes` bytes: continue watching, watchlist and trending entries.
std::string homeJSON(std::size_t bytes)
{
    std::string trending, watchlist, continueWatching;
    for (int n = 0; trending.size() + watchlist.size() + continueWatching.size() < bytes; ++n) {
        const std::string item = movieItem(n);
        trending += (trending.empty() ? "" : ",") + item;
        watchlist += std::string(watchlist.empty() ? "" : ",") + R"({"movieID":)" + movieID +
                     R"(,"addedAt":1709200000,"myRating":8,"movie":)" + item + "}";
        continueWatching += std::string(continueWatching.empty() ? "" : ",") +
                            R"({"kind":"movie","movieItem":{"movieID":)" + movieID +
                            R"(,"runtimeMinute":12,"lastPlayedAt":1709287200,"movie":)" + item + "}}";
    }
    const auto section = [](const std::string& value) { return R"({"state":"fresh","value":)" + value + "}"; };
    return R"({"version":1,"generatedAt":1709287200,"locale":"en-us","accountScope":"authenticated","revision":"h",)"
           R"("sections":{"trendingMovies":)" +
           section(R"({"items":[)" + trending + R"(],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})") +
           R"(,"movieWatchlist":)" + section(R"({"items":[)" + watchlist + R"(],"hasMore":false,"revision":"w"})") +
           R"(,"continueWatching":)" + section("[" + continueWatching + "]") + "}}";
}

struct Fixture {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    fs::path folder;
    PersonalStateScope scope{boost::uuids::uuid{{0xAB}}, "en-us"};
    fs::path file;
    std::size_t size = 0;

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        const auto decoder =
            VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
        const auto response = decoder.decode<HomeBootstrapResponse>(homeJSON(1'900'000));
        PersonalizationResponseCache cache(folder, 86'400);
        Architecture::runUntilComplete(loop, cache.storeHomeWave(response, scope, {HomeBootstrapSectionID::trendingMovies}, 20));
        file = *HomeSnapshotFiles(folder, 86'400).fileURL(scope);
        size = fs::file_size(file);
    }
    ~Fixture() { fs::remove_all(folder); }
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

void BM_CachedHomeSnapshot(benchmark::State& state)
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
    state.counters["file_bytes"] = static_cast<double>(f.size);
}
BENCHMARK(BM_CachedHomeSnapshot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"BM_CachedHomeSnapshot", "BM_ReadAndParse", 3.0},
                                                    {"BM_CachedHomeSnapshot", "BM_StreamReadAndFreshParse", std::nullopt}});
}
