// The downloads list after a restart and a transfer's progress writes, over a catalog of 5,000
// finished downloads whose files are on disk: `downloads()` (the rows in memory, one existence
// check per finished row, the copies, no rewrite) beside reading the same file with one read(2)
// and parsing it with Boost.JSON into a kept arena (`readAndParseFile`, as the product reads);
// and a progress `upsert(_:replacing:)` of one transferring row among them (kept in memory, the
// file written at most once a second). Goal for the list: at most 6x the bare read and parse.
// The file's decoding alone (what the first operation after a launch pays) is measured beside
// them.
#include "downloads_catalog_fixture.h"
#include "ratio_reporter.h"
#include "read_and_parse.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Vantrel;

constexpr int rowCount = 5000;

MediaDownload transferringRow()
{
    MediaDownload row = BenchSupport::benchEpisodeRow(rowCount, MediaDownloadState::downloading);
    row.id = "transferring";
    row.jobID = row.id;
    row.progress = 0.0;
    return row;
}

struct Fixture {
    std::shared_ptr<FileBackedDownloadsCatalogRepository> catalog;
    std::size_t size = 0;
    /// The transferring row as last stored.
    MediaDownload transferring = transferringRow();
};

Fixture& fixture()
{
    static Fixture made = [] {
        const auto& files = BenchSupport::DownloadsCatalogFixture::shared(rowCount, {transferringRow()});
        return Fixture{files.catalog, files.size};
    }();
    return made;
}

// The reference runs first: after the measured code has run on the pool, glibc's per-thread
// arenas left the reference's large allocations faulting in page by page (up to 30x slower).
void BM_ReadAndParse(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchSupport::readAndParseFile(state, f.catalog->fileURL(), f.size);
}
BENCHMARK(BM_ReadAndParse)->Unit(benchmark::kMillisecond);

/// The earlier reference, for comparison with the figures taken against it: the file read
/// through a stream and parsed into a new arena each time.
void BM_StreamReadAndFreshParse(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchSupport::streamReadAndFreshParse(state, f.catalog->fileURL(), f.size);
}
BENCHMARK(BM_StreamReadAndFreshParse)->Unit(benchmark::kMillisecond);

void BM_CatalogDownloads(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto rows = Architecture::blockingWait(f.catalog->downloads());
        if (rows.size() != rowCount + 1) {
            state.SkipWithError("rows went missing");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
    state.counters["file_bytes"] = static_cast<double>(f.size);
}
BENCHMARK(BM_CatalogDownloads)->Unit(benchmark::kMillisecond);

void BM_CatalogProgressReplace(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        MediaDownload next = f.transferring;
        next.progress = *next.progress + 0.0001;
        if (!Architecture::blockingWait(f.catalog->upsert(next, f.transferring))) {
            state.SkipWithError("the replace did not store");
            break;
        }
        f.transferring = next;
    }
}
BENCHMARK(BM_CatalogProgressReplace)->Unit(benchmark::kMillisecond);

void BM_CatalogFileDecode(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::ifstream in(f.catalog->fileURL(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto contents = DownloadsCatalogFile::decode(bytes.str());
        benchmark::DoNotOptimize(contents);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_CatalogFileDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"BM_CatalogDownloads", "BM_ReadAndParse", 6.0},
                                                    {"BM_CatalogProgressReplace", "BM_ReadAndParse", 8.0},
                                                    {"BM_CatalogFileDecode", "BM_ReadAndParse", 4.0},
                                                    {"BM_CatalogDownloads", "BM_StreamReadAndFreshParse", std::nullopt}});
}
