// The missing-episodes page of 2,000 episodes (200 shows of 10) against 10,000 unfinished show
// jobs: every episode's status line through the report model (which indexes its merged jobs by
// show when a lookup is applied), beside one hand-written pass that indexes the same jobs by
// show and works out every line from that index. Goal: at most 2x the one pass.
#include "architecture/di/DependencyKeys.h"
#include "architecture/di/DependencyValues.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/repositories/AdminRepository.h"
#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

using Vantrel::TorrentDownload;
using Model = Vantrel::AdminMissingReleasedEpisodesViewModel;
using Architecture::Task;

// Generates a fixed report and a fixed set of jobs, serves both through a stand-alone repository,
// and loads them once into the real view model. Both benchmarks share that loaded model: one asks
// it for each episode's presentation, the other works the presentations out again from the model's
// own job list. The two results are compared before the first timing, and the program aborts if
// they differ, so the ratio relates equal results. The sizes below drive the generators, the check
// after loading and the reported counters.
constexpr int showCount = 200;
constexpr int episodesPerShow = 10;
constexpr int jobCount = 10000;

// The kind fills the first byte and the index the last four, high byte first; the rest stay zero.
// Shows use kind 1, episodes 2, jobs 3 and feed items 4, so equal indexes of different kinds still
// give different identifiers. Index 300 puts 1 in byte 14 and 44 in byte 15.
boost::uuids::uuid benchID(int kind, int index)
{
    boost::uuids::uuid id{};
    id.data[0] = static_cast<unsigned char>(kind);
    id.data[12] = static_cast<unsigned char>(index >> 24);
    id.data[13] = static_cast<unsigned char>(index >> 16);
    id.data[14] = static_cast<unsigned char>(index >> 8);
    id.data[15] = static_cast<unsigned char>(index);
    return id;
}

Vantrel::AdminMissingReleasedEpisodesReport benchReport()
{
    Vantrel::AdminMissingReleasedEpisodesReport report;
    report.totalShows = showCount;
    report.totalEpisodes = showCount * episodesPerShow;
    for (int show = 0; show < showCount; ++show) {
        // The TMDB numbers 1000 to 1199 are what ties these shows to the jobs, which carry no show
        // identifier of this kind.
        Vantrel::AdminMissingReleasedEpisodesShow entry{.showID = benchID(1, show), .tmdbID = 1000 + show};
        for (int episode = 0; episode < episodesPerShow; ++episode) {
            // Episode indexes run on across shows, so episode 3 of show 12 is 123. Five episodes
            // make a season: position 7 becomes season 2, episode 3.
            entry.missingEpisodes.push_back(Vantrel::AdminMissingReleasedEpisode{
                .episodeID = benchID(2, show * episodesPerShow + episode),
                .seasonNumber = 1 + episode / 5,
                .episodeNumber = 1 + episode % 5});
        }
        report.items.push_back(std::move(entry));
    }
    return report;
}

/// Jobs of 400 shows (half of them in the report), a third per status: whole seasons, single
/// episodes, unscoped jobs, feed, live-TV and local-import sources, some packaging.
std::vector<TorrentDownload> benchJobs(TorrentDownload::Status status)
{
    std::vector<TorrentDownload> jobs;
    for (int index = 0; index < jobCount; ++index) {
        // The index settles the status before the filter, so calls for the three statuses split
        // the same jobs without overlap: 3,334 for remainder 0 and 3,333 for each of the others.
        const auto statusOf = static_cast<TorrentDownload::Status>(index % 3);
        if (statusOf != status) {
            continue;
        }
        // Each number from 1000 to 1399 gets 25 jobs. Those from 1200 up have no show in the
        // report, so they are indexed but never looked up.
        TorrentDownload job{.id = benchID(3, index), .status = status, .mediaType = TorrentDownload::MediaType::show,
                            .showTMDBID = 1000 + index % 400};
        // Every seventh job has no season and can only be a possible match. Status and season both
        // come from the remainder by 3, so the seasoned jobs of one status share a season, and
        // season 3 meets no episode of the report.
        if (index % 7 != 0) {
            job.seasonNumber = 1 + index % 3;
        }
        // Pairs run from 1 and 2 up to 5 and 6: index 9 names episodes 5 and 6, of which the
        // report has only 5. A job with a season but no list covers the whole season.
        if (index % 4 == 1) {
            job.episodeNumbers = std::vector<std::int64_t>{1 + index % 5, 2 + index % 5};
        }
        // The order decides between sources: index 55 is a feed job although 11 divides it too,
        // and index 143 takes the transport kind rather than the import path.
        if (index % 5 == 0) {
            job.rorAravFeedItemID = benchID(4, index);
        } else if (index % 11 == 0) {
            job.transportKind = TorrentDownload::TransportKind::xtreamVOD;
        } else if (index % 13 == 0) {
            job.torrentURL = "/srv/import/show-" + std::to_string(index) + ".mkv";
        }
        if (index % 6 == 0) {
            job.hlsStatus = TorrentDownload::HLSStatus::packaging;
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// An operation the benchmark did not plan for throws instead of returning made-up data that could
// slip into the figures.
#define VANTREL_BENCH_UNUSED_ADMIN_OPERATION override { throw std::logic_error("not used by the benchmark"); }

} // namespace

namespace Vantrel {
namespace {

class UnusedAdminRepository : public Vantrel::AdminRepository {
public:
    VANTREL_ADMIN_REQUIRED_OPERATIONS(, VANTREL_BENCH_UNUSED_ADMIN_OPERATION)
};

/// The report, and the jobs of each status in pages of 100.
class BenchAdminRepository final : public UnusedAdminRepository {
public:
    using AdminRepository::fetchTorrentDownloads;

    Task<Vantrel::AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() override
    {
        co_return benchReport();
    }
    // Rebuilds the status's whole list for each page and cuts a slice from it. The status is read
    // without a check, so the caller must pass one; the other filters have no effect. Clamping
    // both ends to the total leaves a page past the end empty: of 3,334 jobs, page 34 holds the
    // last 34 and page 35 none.
    Task<Vantrel::TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                              std::optional<Status> status, std::optional<MediaType>,
                                                              std::optional<UUID>, std::optional<HLSStatus>,
                                                              std::optional<std::string>) override
    {
        const std::vector<TorrentDownload> all = benchJobs(*status);
        const auto total = static_cast<std::int64_t>(all.size());
        const std::int64_t first = std::min(total, (page - 1) * per);
        const std::int64_t last = std::min(total, first + per);
        co_return Vantrel::TorrentDownloadsPage{std::vector<TorrentDownload>(all.begin() + first, all.begin() + last),
                                                {page, per, total, (total + per - 1) / per}};
    }
};

} // namespace
} // namespace Vantrel

namespace {

// Member order matters: the executor refers to the loop, so the loop is made first and destroyed
// last, and the model goes before both.
struct LoadedReport {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<Model> model;

    LoadedReport()
    {
        model = Architecture::DependencyContext()
                    .overriding([](Architecture::DependencyValues& values) {
                        auto logger = std::make_shared<Architecture::NoopLogger>();
                        Vantrel::setAdminUseCase(values,
                                                 Vantrel::AdminUseCase(std::make_shared<Vantrel::BenchAdminRepository>(), logger));
                        values.set<Architecture::LoggerKey>(logger);
                    })
                    .scope([] { return std::make_shared<Model>(); });
        Architecture::runUntilComplete(loop, model->submitActionAndWait(Vantrel::AdminMissingReleasedEpisodesAction::load()));
        // A partial lookup would make both sides faster and still let them agree, so anything but
        // all the jobs ends the run.
        if (*model->recoveryLookupState != Model::RecoveryLookupState::complete ||
            model->recoveryDownloads().size() != jobCount) {
            std::fprintf(stderr, "the lookup did not load the jobs\n");
            std::abort();
        }
    }
};

// Built on the first call and shared afterwards, so loading happens once, ahead of the timed
// loops.
LoadedReport& loaded()
{
    static LoadedReport report;
    return report;
}

/// The reference: index the merged jobs by show once, then every episode's line from its show's
/// jobs, by the same rules.
std::vector<Model::RecoveryPresentation> onePass(const Model& model)
{
    // Holds pointers, not copies, so the model's job list must stay unchanged while the pass runs.
    std::unordered_map<std::int64_t, std::vector<const TorrentDownload*>> byShow;
    for (const TorrentDownload& job : model.recoveryDownloads()) {
        // The show's own number wins; the job's general one is used only when that is absent, and
        // a job with neither is left out.
        const auto showID = job.showTMDBID ? job.showTMDBID : job.tmdbID;
        if (!Vantrel::isTerminal(job.status) && job.mediaType == TorrentDownload::MediaType::show && showID) {
            byShow[*showID].push_back(&job);
        }
    }
    std::vector<Model::RecoveryPresentation> lines;
    for (const auto& show : model.report->value().items) {
        const auto found = byShow.find(*show.tmdbID);
        for (const auto& episode : show.missingEpisodes) {
            std::vector<const TorrentDownload*> matching;
            std::vector<const TorrentDownload*> possible;
            if (found != byShow.end()) {
                for (const TorrentDownload* job : found->second) {
                    if (!job->seasonNumber) {
                        possible.push_back(job);
                    } else if (*job->seasonNumber == episode.seasonNumber &&
                               (!job->episodeNumbers || job->episodeNumbers->empty() ||
                                std::find(job->episodeNumbers->begin(), job->episodeNumbers->end(),
                                          episode.episodeNumber) != job->episodeNumbers->end())) {
                        matching.push_back(job);
                    }
                }
            }
            Model::RecoveryState state{Model::RecoveryState::Kind::noActiveDownload};
            // Jobs without a season count only when no job matches exactly. Episode 1 of season 1
            // of show 1001 has no match, since that show's seasoned jobs name episodes 2 and 3, so
            // it falls back to jobs 2401, 5201 and 8001 and reports a count of 3.
            const auto& jobs = matching.empty() ? possible : matching;
            if (!jobs.empty()) {
                Model::RecoverySource source = Model::recoverySource(*jobs.front());
                Model::RecoveryStage stage = Model::recoveryStage(*jobs.front());
                for (const TorrentDownload* job : jobs) {
                    if (Model::recoverySource(*job) != source) {
                        source = Model::RecoverySource::multiple;
                    }
                    // Keeps the highest stage, which relies on the declared order of the stage
                    // values. The fallback state drops it and reports queued.
                    stage = std::max(stage, Model::recoveryStage(*job));
                }
                state = matching.empty()
                            ? Model::RecoveryState{Model::RecoveryState::Kind::scopeUnavailable, source,
                                                   Model::RecoveryStage::queued, static_cast<std::int64_t>(jobs.size())}
                            : Model::RecoveryState{Model::RecoveryState::Kind::matched, source, stage,
                                                   static_cast<std::int64_t>(jobs.size())};
            }
            lines.push_back(Model::presentation(state));
        }
    }
    return lines;
}

std::vector<Model::RecoveryPresentation> everyEpisode(const Model& model)
{
    std::vector<Model::RecoveryPresentation> lines;
    for (const auto& show : model.report->value().items) {
        for (const auto& episode : show.missingEpisodes) {
            lines.push_back(model.recoveryPresentation(show, episode));
        }
    }
    return lines;
}

void modelPresentationPerEpisode(benchmark::State& state)
{
    const Model& model = *loaded().model;
    // Runs before the loop, so the comparison costs no measured time.
    if (everyEpisode(model) != onePass(model)) {
        std::fprintf(stderr, "the model and the one pass disagree\n");
        std::abort();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(everyEpisode(model));
    }
    state.counters["episodes"] = showCount * episodesPerShow;
    state.counters["jobs"] = jobCount;
}
BENCHMARK(modelPresentationPerEpisode)->Unit(benchmark::kMillisecond);

void onePassIndexedByShow(benchmark::State& state)
{
    const Model& model = *loaded().model;
    for (auto _ : state) {
        benchmark::DoNotOptimize(onePass(model));
    }
}
BENCHMARK(onePassIndexedByShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the registered functions, as the benchmark library names its results
    // after them.
    return BenchSupport::runWithRatios(argc, argv, {{"modelPresentationPerEpisode", "onePassIndexedByShow", 2.0}});
}
