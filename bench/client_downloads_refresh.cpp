// Refreshing a season download of 40 episodes that the server is still preparing, in a catalog of
// 5,000 rows (4,960 finished downloads with their files on disk and the 40 episodes), over the
// real file-backed catalog and a server that answers at once: `refreshBatch` (one batch request,
// each episode's record brought in line) beside 40 `refreshJob` calls, one per episode, as the
// transfer machinery would do without batches. Every round the server reports new progress, so
// every record is written (progress only: kept in memory, the file written at most once a
// second). The same batch refresh in a catalog of its 40 rows alone is the reference of the
// second figure (goal: at most 1.2x); the first has no goal.
#include "architecture/logging/NoopLogger.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/usecases/DownloadsUseCase.h"
#include "downloads_catalog_fixture.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using Architecture::Task;

constexpr int finishedRows = 4960;
constexpr int batchSize = 40;
const std::string batchID = "batch-1";

std::string batchJobID(int n) { return "job-" + std::to_string(finishedRows + n); }

MediaDownload batchRow(int n)
{
    MediaDownload row = BenchSupport::benchEpisodeRow(finishedRows + n, MediaDownloadState::preparing);
    row.batchID = batchID;
    row.stage = DownloadJobStage::remuxing;
    row.progress = 0.0;
    row.expectedContentLength.reset();
    return row;
}

/// The server: every job of the batch preparing, at the progress of the current round.
class AnsweringDownloadsRepository final : public DownloadsRepository {
public:
    double progress = 0.0;

    DownloadPreparationJob job(int n) const
    {
        const MediaDownload row = batchRow(n);
        return DownloadPreparationJob(row.id, DownloadJobStatus::preparing, DownloadJobStage::remuxing, progress,
                                      std::nullopt, row.asset, row.filename, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, row.metadata, std::nullopt, std::nullopt);
    }

    Task<DownloadPreparationJob> fetchJob(std::string jobID) override
    {
        for (int n = 0; n < batchSize; ++n) {
            if (batchJobID(n) == jobID) {
                co_return job(n);
            }
        }
        throw std::logic_error("no such job");
    }
    Task<DownloadBatch> fetchBatch(std::string id) override
    {
        DownloadBatch batch{id, {}};
        for (int n = 0; n < batchSize; ++n) {
            batch.jobs.push_back(job(n));
        }
        co_return batch;
    }

    Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset) override { throw std::logic_error("unused"); }
    Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid, DownloadSelection) override
    {
        throw std::logic_error("unused");
    }
    Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid, boost::uuids::uuid, DownloadSelection) override
    {
        throw std::logic_error("unused");
    }
    Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid, std::int64_t,
                                         std::vector<SeasonDownloadEpisodeSelection>) override
    {
        throw std::logic_error("unused");
    }
    Task<MediaDownload> downloadFile(MediaDownload, ProgressHandler) override { throw std::logic_error("unused"); }
    Task<void> cancelJob(std::string) override { throw std::logic_error("unused"); }
};

struct Fixture {
    std::shared_ptr<AnsweringDownloadsRepository> server = std::make_shared<AnsweringDownloadsRepository>();
    DownloadsUseCase useCase;

    /// With the 4,960 finished rows, or (`alone`) the batch's 40 rows only.
    explicit Fixture(bool alone = false)
    {
        std::vector<MediaDownload> batch;
        for (int n = 0; n < batchSize; ++n) {
            batch.push_back(batchRow(n));
        }
        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = server;
        if (alone) {
            // Never destroyed, like the shared one; its folder goes at exit.
            static auto* own = new BenchSupport::DownloadsCatalogFixture(0, std::move(batch));
            std::atexit([] { std::filesystem::remove_all(own->folder); });
            dependencies.catalogRepository = own->catalog;
        } else {
            dependencies.catalogRepository = BenchSupport::DownloadsCatalogFixture::shared(finishedRows, std::move(batch)).catalog;
        }
        dependencies.logger = std::make_shared<Architecture::NoopLogger>();
        dependencies.ownerIDProvider = BenchSupport::benchDownloadsOwner;
        useCase = DownloadsUseCase(std::move(dependencies));
    }

    /// New progress for every job, so that each refresh writes each record.
    void nextRound() { server->progress += 0.0001; }
};

Fixture& fixture()
{
    static Fixture* made = new Fixture();
    return *made;
}

void BM_RefreshJobs(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.nextRound();
        for (int n = 0; n < batchSize; ++n) {
            const DownloadPreparationJob job = Architecture::blockingWait(f.useCase.refreshJob(batchJobID(n)));
            if (job.progress != f.server->progress) {
                state.SkipWithError("a job was not refreshed");
                return;
            }
        }
    }
}
BENCHMARK(BM_RefreshJobs)->Unit(benchmark::kMillisecond);

void BM_RefreshBatch(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.nextRound();
        const DownloadBatch batch = Architecture::blockingWait(f.useCase.refreshBatch(batchID));
        if (batch.jobs.size() != batchSize) {
            state.SkipWithError("the batch lost jobs");
            return;
        }
    }
}
BENCHMARK(BM_RefreshBatch)->Unit(benchmark::kMillisecond);

void BM_RefreshBatchAlone(benchmark::State& state)
{
    static Fixture* alone = new Fixture(true);
    for (auto _ : state) {
        alone->nextRound();
        const DownloadBatch batch = Architecture::blockingWait(alone->useCase.refreshBatch(batchID));
        if (batch.jobs.size() != batchSize) {
            state.SkipWithError("the batch lost jobs");
            return;
        }
    }
}
BENCHMARK(BM_RefreshBatchAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_RefreshBatch", "BM_RefreshJobs", std::nullopt},
                                        {"BM_RefreshBatch", "BM_RefreshBatchAlone", 1.2}});
}
