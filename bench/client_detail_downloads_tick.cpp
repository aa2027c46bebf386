// One download poll tick of a show's page that finds nothing new, on the main thread: a show of
// 500 episodes, all transferring, in a catalog of 5,000 rows (4,500 finished episodes of other
// shows). The tick reads the catalog (its rows handed over as a file-backed catalog's read
// hands them to the main thread, without a copy), keeps the show's rows, rebuilds the page's
// download maps and compares them with those shown. The reference is `preferredDownloadsByAsset`
// over the same rows. Goal: at most 3x. An unchanged tick must tell no observer: the program
// fails the figure when one is told.
#include "architecture/core/ManualClock.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/usecases/DownloadsUseCase.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <boost/uuid/name_generator_sha1.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;

// Drives a real show page against a catalog kept in memory, with a clock the benchmark moves by
// hand and a run loop standing as the main executor. The page first appears, starts following one
// transfer and settles; then each iteration hands the catalog a ready copy of the rows, advances
// the clock and runs the loop until nothing is left to do. Counters for catalog reads and observer
// calls check afterwards that each tick did the intended work. The reference benchmark works on
// the same shared rows.
constexpr int showEpisodes = 500;
constexpr int otherShows = 450;
constexpr int episodesPerShow = 10;

// The identifier is a SHA-1 hash of the name, so equal names give equal identifiers on every run
// and rows can be tied to their show by name alone.
boost::uuids::uuid named(const std::string& name) { return boost::uuids::name_generator_sha1(boost::uuids::ns::oid())(name); }

const boost::uuids::uuid shownShow = named("shown show");

// The preparation job is ready in both cases; only the transfer state differs. A downloaded row
// also gets a local path and full progress, while the others stay at one half without a path.
MediaDownload episodeRow(const boost::uuids::uuid& show, const std::string& id, int season, int episode, MediaDownloadState state)
{
    DownloadPreparationJob job(id, DownloadJobStatus::ready, std::nullopt, std::nullopt, std::nullopt,
                               MediaDownloadAsset::episode(show, named(id)), std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    MediaDownload row(job, VantrelNetwork::Date(std::chrono::seconds(1'700'000'000 + episode)));
    row.state = state;
    row.stage = DownloadJobStage::ready;
    row.downloadURL = VantrelNetwork::URL::make("/api/downloads/jobs/" + id + "/file");
    row.progress = 0.5;
    if (state == MediaDownloadState::downloaded) {
        row.localFilePath = "/downloads/" + id + ".mp4";
        row.progress = 1.0;
    }
    OfflineMediaMetadata metadata;
    metadata.type = MediaDownloadAssetType::episode;
    metadata.showID = show;
    metadata.title = "Episode " + std::to_string(episode);
    metadata.showTitle = "Show";
    metadata.seasonNumber = season;
    metadata.episodeNumber = episode;
    metadata.videoLabel = "1080p";
    metadata.audioLabels = {"English"};
    row.metadata = std::move(metadata);
    return row;
}

// Made once and returned by reference, so both benchmarks read identical rows. The shown show's
// rows come last, which the page benchmark relies on when it picks the final row to follow.
const std::vector<MediaDownload>& catalogRows()
{
    static const std::vector<MediaDownload> rows = [] {
        std::vector<MediaDownload> made;
        for (int show = 0; show < otherShows; ++show) {
            const boost::uuids::uuid id = named("show " + std::to_string(show));
            for (int episode = 1; episode <= episodesPerShow; ++episode) {
                made.push_back(episodeRow(id, "other-" + std::to_string(show) + "-" + std::to_string(episode), 1, episode,
                                          MediaDownloadState::downloaded));
            }
        }
        for (int episode = 0; episode < showEpisodes; ++episode) {
            // Spreads the 500 episodes over 20 seasons of 25: number 30 becomes season 2, episode
            // 6, and the last, 499, season 20, episode 25.
            made.push_back(episodeRow(shownShow, "shown-" + std::to_string(episode), episode / 25 + 1, episode % 25 + 1,
                                      MediaDownloadState::downloading));
        }
        return made;
    }();
    return rows;
}

/// The catalog as the page reads it: each read hands over a copy made beforehand (a file-backed
/// catalog decodes its rows on its own executor, so no copy falls on the main thread).
class HandedOverCatalog final : public DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;
    std::deque<std::vector<MediaDownload>> prepared;
    int reads = 0;

    Architecture::Task<std::vector<MediaDownload>> downloads() override
    {
        ++reads;
        // Moves a prepared list out when there is one. Reads during setup find the queue empty and
        // copy the shared rows instead, a cost the timed ticks must not meet.
        std::vector<MediaDownload> rows = prepared.empty() ? catalogRows() : std::move(prepared.front());
        // Moving the rows out leaves an empty entry at the front, which has to go or the next read
        // would hand over no rows.
        if (!prepared.empty()) {
            prepared.pop_front();
        }
        co_return rows;
    }
    Architecture::Task<std::optional<MediaDownload>> download(std::string id) override
    {
        for (const MediaDownload& row : catalogRows()) {
            if (row.id == id) {
                co_return row;
            }
        }
        co_return std::nullopt;
    }
    // Writes are accepted and dropped, so each read returns the same rows whatever the page
    // stores. A kept write could make a later tick find a real change.
    Architecture::Task<void> upsert(MediaDownload) override { co_return; }
    Architecture::Task<void> deleteDownload(std::string) override { co_return; }
};

void PreferredDownloadsByAsset(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(preferredDownloadsByAsset(catalogRows()));
    }
}

void UnchangedShowPageTick(benchmark::State& state)
{
    // The loop is the main executor for the whole run. The inner block destroys the model, catalog
    // and clock before the executor is taken away at the end.
    Architecture::RunLoop loop;
    Architecture::setMainExecutor(&loop);
    {
        // Time moves only when the benchmark advances it, so polls come due on demand and not by
        // waiting.
        auto clock = std::make_shared<Architecture::ManualClock>();
        auto catalog = std::make_shared<HandedOverCatalog>();
        DownloadsUseCase::Dependencies dependencies;
        dependencies.catalogRepository = catalog;
        const auto model = Architecture::DependencyContext()
                               .overriding([&](Architecture::DependencyValues& values) {
                                   values.set<DownloadsUseCaseKey>(std::make_shared<DownloadsUseCase>(dependencies));
                                   values.set<Architecture::ClockKey>(clock);
                                   values.set<Architecture::LoggerKey>(std::make_shared<Architecture::NoopLogger>());
                               })
                               .scope([] {
                                   return std::make_shared<ShowDetailViewModel>(shownShow, false, std::string("en-US"), false,
                                                                                [] { return 0.5; });
                               });
        // The page shows and follows one of its episodes' transfers: polling starts.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(ShowDetailAction::appear()));
        const MediaDownload& followed = catalogRows().back();
        Architecture::runUntilComplete(loop, model->submitActionAndWait(ShowDetailAction::downloadSelectionSubmitted(
                                                 DownloadSelectionSubmission{followed.asset, DownloadSelection{"v", {"a"}, {}}})));
        loop.runUntilIdle();
        // Several ticks pass before counting starts, so changes left over from appearing and from
        // the new transfer are not charged to the measured ticks.
        for (int settle = 0; settle < 6; ++settle) {
            clock->advance(60s);
            loop.runUntilIdle();
        }
        int told = 0;
        const auto count = [&told](const auto&) { ++told; };
        // The tuple keeps the subscriptions alive through the timed loop, and it is destroyed
        // before the counter that the callbacks refer to.
        const auto subscriptions = std::make_tuple(
            model->episodeDownloads.observe(count), model->seasonDownloads.observe(count),
            model->episodeDownloadStates.observe(count), model->seasonDownloadStates.observe(count),
            model->episodeDownloadedFileURLs.observe(count), model->downloadErrorMessage.observe(count));
        const int readsBefore = catalog->reads;
        for (auto _ : state) {
            // Copying 5,000 rows happens with the timer stopped; the timed read then only moves
            // them.
            state.PauseTiming();
            catalog->prepared.push_back(catalogRows());
            state.ResumeTiming();
            clock->advance(60s);
            loop.runUntilIdle();
        }
        // A tick without a read would time an idle loop, and a second read would find no prepared
        // rows and copy them inside the timing.
        if (catalog->reads - readsBefore != static_cast<int>(state.iterations())) {
            state.SkipWithError("not one catalog read per tick");
        } else if (told != 0) {
            state.SkipWithError("an unchanged tick told an observer");
        }
        // An empty page would also stay unchanged, and cheaply, so the page must hold all 500
        // episodes for the figure to count.
        if (model->episodeDownloads->size() != static_cast<std::size_t>(showEpisodes)) {
            state.SkipWithError("the page does not show the show's episodes");
        }
        // The page is told to disappear and the loop drained while the model, clock and catalog
        // still exist.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(ShowDetailAction::disappear()));
        loop.runUntilIdle();
    }
    Architecture::setMainExecutor(nullptr);
}

BENCHMARK(PreferredDownloadsByAsset)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedShowPageTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"UnchangedShowPageTick", "PreferredDownloadsByAsset", 3.0}});
}
