// The downloads list after a restart and a transfer's progress writes, over a catalog of 5,000
// finished downloads whose files are on disk: `downloads()` (one read, decoding with the catalog
// key rule, one existence check per finished row, no rewrite) beside reading the same file and
// parsing it with Boost.JSON into a monotonic arena; and a progress `upsert(_:replacing:)` of
// one transferring row among them (the same load plus one durable write). Goal for the list: at
// most 6x the bare read and parse. The file's decoding alone is measured beside them.
#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "ratio_reporter.h"
#include "read_and_parse.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/uuid/uuid.hpp>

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

constexpr int rowCount = 5000;

Architecture::Task<std::optional<boost::uuids::uuid>> benchOwner()
{
    boost::uuids::uuid owner{};
    owner.data[0] = 0xAB;
    co_return owner;
}

struct Fixture {
    fs::path folder;
    std::shared_ptr<FileBackedDownloadsCatalogRepository> catalog;
    MediaDownload transferring = MediaDownload(
        DownloadPreparationJob("transferring", DownloadJobStatus::ready, std::nullopt, std::nullopt, std::nullopt,
                               MediaDownloadAsset(), "Transferring.mp4", std::nullopt, std::nullopt, 999, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt),
        std::chrono::system_clock::now());
    std::size_t size = 0;

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        FileBackedDownloadsCatalogRepository::Configuration configuration;
        configuration.fileURL = folder / "Vantrel" / "downloads-catalog.json";
        configuration.ownerIDProvider = benchOwner;
        catalog = std::make_shared<FileBackedDownloadsCatalogRepository>(configuration);
        const boost::uuids::uuid owner = *Architecture::blockingWait(benchOwner());
        DownloadsCatalogContents contents;
        for (int n = 0; n < rowCount; ++n) {
            boost::uuids::uuid show{};
            show.data[0] = static_cast<std::uint8_t>(n % 50);
            boost::uuids::uuid episode{};
            episode.data[1] = static_cast<std::uint8_t>(n % 256);
            episode.data[2] = static_cast<std::uint8_t>(n / 256);
            MediaDownload row = transferring;
            row.id = "job-" + std::to_string(n);
            row.jobID = row.id;
            row.ownerID = owner;
            row.asset = MediaDownloadAsset::episode(show, episode);
            row.state = MediaDownloadState::downloaded;
            row.filename = "Show " + std::to_string(n % 50) + " - S01E" + std::to_string(n) + ".mp4";
            OfflineMediaMetadata metadata;
            metadata.type = MediaDownloadAssetType::episode;
            metadata.title = "Episode " + std::to_string(n);
            metadata.showTitle = "Show " + std::to_string(n % 50);
            metadata.seasonNumber = 1;
            metadata.episodeNumber = n;
            metadata.audioLabels = {"English", "French"};
            row.metadata = metadata;
            const fs::path file = DownloadLocalFileLayout::destinationURL(row, catalog->downloadsDirectoryURL());
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << "x";
            row.localFilePath = file.string();
            row.fileSize = 1;
            row.expectedContentLength = 1;
            contents.rows.push_back(std::move(row));
        }
        transferring.ownerID = owner;
        transferring.state = MediaDownloadState::downloading;
        transferring.progress = 0.0;
        contents.rows.push_back(transferring);
        if (!FileBackedDownloadsCatalogRepository::writeDurably(catalog->fileURL(), DownloadsCatalogFile::encode(contents))) {
            std::abort();
        }
        size = fs::file_size(catalog->fileURL());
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
    BenchSupport::readAndParseFile(state, f.catalog->fileURL(), f.size);
}
BENCHMARK(BM_ReadAndParse)->Unit(benchmark::kMillisecond);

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
                                                    {"BM_CatalogFileDecode", "BM_ReadAndParse", 4.0}});
}
