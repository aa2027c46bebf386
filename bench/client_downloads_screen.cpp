// What the downloads screen does at each poll tick that finds nothing new, and at each redraw:
// the catalog's rows reduced to one per asset and compared with the list shown, then the list's
// sections built (episode groups by show and season, each group sorted). 5,000 episode rows of
// 500 shows with 10 episodes each, beside `preferredDownloadsByAsset` alone on the same rows.
// Goal: at most 3x the reference.
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <boost/uuid/name_generator_sha1.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace {

std::vector<Vantrel::MediaDownload> catalogRows()
{
    using namespace Vantrel;
    std::vector<MediaDownload> rows;
    boost::uuids::name_generator_sha1 names(boost::uuids::ns::oid());
    for (int show = 0; show < 500; ++show) {
        const boost::uuids::uuid showID = names("show " + std::to_string(show));
        for (int episode = 10; episode >= 1; --episode) {
            const std::string id = "job-" + std::to_string(show) + "-" + std::to_string(episode);
            DownloadPreparationJob job(id, DownloadJobStatus::ready, std::nullopt, std::nullopt, std::nullopt,
                                       MediaDownloadAsset::episode(showID, names(id)), std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt);
            MediaDownload row(job, VantrelNetwork::Date(std::chrono::seconds(1'700'000'000 + show * 10 + episode)));
            row.state = MediaDownloadState::downloaded;
            row.localFilePath = "/downloads/" + id + ".mp4";
            OfflineMediaMetadata metadata;
            metadata.type = MediaDownloadAssetType::episode;
            metadata.showID = showID;
            metadata.title = "Episode " + std::to_string(episode);
            metadata.showTitle = "Show " + std::to_string(show);
            metadata.seasonNumber = 1;
            metadata.episodeNumber = episode;
            metadata.videoLabel = "1080p";
            metadata.audioLabels = {"English"};
            row.metadata = std::move(metadata);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

const std::vector<Vantrel::MediaDownload>& rows()
{
    static const std::vector<Vantrel::MediaDownload> made = catalogRows();
    return made;
}

void PreferredDownloadsByAsset(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vantrel::preferredDownloadsByAsset(rows()));
    }
}

void DisplaySectionsAndUnchangedTick(benchmark::State& state)
{
    const std::vector<Vantrel::MediaDownload> shown = Vantrel::preferredDownloadsByAsset(rows());
    for (auto _ : state) {
        const std::vector<Vantrel::MediaDownload> read = Vantrel::preferredDownloadsByAsset(rows());
        benchmark::DoNotOptimize(read == shown);
        benchmark::DoNotOptimize(Vantrel::DownloadsViewModel::displaySections(shown));
    }
}

BENCHMARK(PreferredDownloadsByAsset)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySectionsAndUnchangedTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter(
        {{"DisplaySectionsAndUnchangedTick", "PreferredDownloadsByAsset", 3.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
