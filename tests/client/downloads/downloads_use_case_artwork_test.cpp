/*
 * Checks how downloaded artwork is tied to a download's record, from creation to removal. A
 * UseCaseWorld supplies the scripted server, the catalog and the clock, and each test puts its own
 * cache or file downloader into it before asking for a DownloadsUseCase. The first test follows a
 * poster from the server to a file and then into the stored record. The second parks an enrichment
 * and a transfer on a manual clock, deletes the download and compares the order of steps written
 * to a shared StepLog.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"
#include "client/downloads/DownloadArtworkEnrichmentCoordinator.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/DownloadReadyFileTransferGate.h"
#include "client/downloads/downloads_use_case_support.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/transfers/transfer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vantrel::DownloadsUseCaseArtworkTests {

namespace fs = std::filesystem;
using namespace DownloadUseCaseTesting;

/// What the steps of a removal did, in order.
struct StepLog {
    // Steps come from coroutines and from the scripted server's handler, which may run on
    // different threads, so each access takes the lock.
    void add(std::string step)
    {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    }
    // Returns a copy made under the lock, so a caller can compare it while other steps are still
    // being added.
    std::vector<std::string> all() const
    {
        std::lock_guard lock(mutex);
        return steps;
    }

    // Mutable so that the const all() can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> steps;
};

/// Records the removal of transfer data as a step; fetches nothing.
class SteppedFileDownloader final : public DownloadFileDownloading {
public:
    using DownloadFileDownloading::downloadFile;

    // The log is borrowed, not owned: it must still be alive whenever removeResumeData runs.
    explicit SteppedFileDownloader(StepLog* log) : log_(log) {}

    Task<DownloadedDownloadFile> downloadFile(URL, std::string, std::string, ProgressHandler) override
    {
        // The co_return below is never reached, but it makes this function a coroutine, so the
        // exception travels through the Task to whoever awaits it.
        throw std::logic_error("no file transfers here");
        co_return DownloadedDownloadFile{URL("file:///"), std::nullopt};
    }
    Task<void> removeResumeData(std::string, std::string) override
    {
        log_->add("transfer data");
        co_return;
    }

private:
    StepLog* log_;
};

class DownloadsUseCaseArtworkTest : public ::testing::Test {
protected:
    // Builds a cache that loads over real HTTP and writes files below the given root. The root is
    // handed over as a function, so a test can supply one that throws when the cache asks for it.
    std::shared_ptr<DownloadArtworkCaching> fileCache(FileBackedDownloadArtworkCache::RootDirectoryProvider root)
    {
        auto session = std::make_shared<CurlApplicationURLSession>(ApplicationURLSession::configuration(), nullptr);
        return std::make_shared<FileBackedDownloadArtworkCache>(
            std::make_shared<URLSessionDownloadArtworkDataLoader>(std::move(session)), std::move(root));
    }
    // Points at the scripted server, so image loads meet the replies set there and can be counted.
    std::string imageAddress(const std::string& name) const { return world.api.server.baseURL() + "/img/" + name; }

    UseCaseWorld world;
};

TEST_F(DownloadsUseCaseArtworkTest, AJobsRecordIsStoredWithItsArtworkOrWithoutWhenCachingFails)
{
    // One image answers and the other is missing, so a single record shows both outcomes.
    world.api.server.on("GET", "/img/poster.jpg", ScriptedReply{200, "POSTER", "image/jpeg"});
    world.api.server.on("GET", "/img/backdrop.jpg", ScriptedReply::withStatus(404));
    // Starts with a comma because it is spliced in behind the other members of the job's JSON.
    const std::string metadata = R"(,"offlineMetadata":{"title":"Heat","posterPath":")" + imageAddress("poster.jpg") +
        R"(","backdropPath":")" + imageAddress("backdrop.jpg") + R"("})";
    world.api.server.on("POST", "/api/downloads/jobs", jobReply("j1", "queued", metadata));
    // The cache goes into the world before the use case is built, and the second half builds a new
    // use case after swapping it.
    world.artworkCache = fileCache([this] { return world.offlineRoot(); });
    const DownloadsUseCase useCase = world.useCase();
    const DownloadSelection selection{"v", {"a"}, {}};

    world.run(useCase.createMovieDownload(DownloadTesting::movieID, selection));
    const MediaDownload stored = *world.stored("j1");
    const fs::path poster = DownloadLocalFileLayout::artworkDirectoryURL(stored, world.offlineRoot()) / "poster.jpg";
    ASSERT_TRUE(stored.metadata);
    EXPECT_EQ(stored.metadata->localPosterPath, poster.string());
    // The 404 for the backdrop leaves only that path empty; the poster's path and the queued state
    // are stored all the same.
    EXPECT_FALSE(stored.metadata->localBackdropPath);
    EXPECT_EQ(Testing::readFileBytes(poster), "POSTER");
    EXPECT_EQ(stored.state, MediaDownloadState::queued);

    // Each refresh writes the job's record anew; the poster comes from its file.
    world.serveJob("j1", jobReply("j1", "preparing", metadata));
    world.run(useCase.refreshJob("j1"));
    EXPECT_EQ(world.stored("j1")->metadata->localPosterPath, poster.string());
    EXPECT_EQ(world.stored("j1")->state, MediaDownloadState::preparing);
    // Still one request after creation and refresh together: the refresh found the poster without
    // loading it again.
    EXPECT_EQ(world.api.server.count("GET", "/img/poster.jpg"), 1u);

    // A cache that cannot work stores the record as the job says and fails nothing.
    world.api.server.on("POST", "/api/downloads/jobs", jobReply("j2", "queued", metadata));
    world.artworkCache = fileCache([]() -> fs::path { throw std::runtime_error("no storage"); });
    const DownloadsUseCase failingCache = world.useCase();
    world.run(failingCache.createMovieDownload(DownloadTesting::movieID, selection));
    const MediaDownload without = *world.stored("j2");
    EXPECT_EQ(without.state, MediaDownloadState::queued);
    EXPECT_FALSE(without.metadata->localPosterPath);
    // The failure is logged once for j2. The missing backdrop of j1 does not count as a failure of
    // the cache, so j1 has no such line.
    EXPECT_EQ(world.linesWith("ERROR OFFDL artwork_cache_failed id=j2 error=").size(), 1u);
    EXPECT_TRUE(world.linesWith("artwork_cache_failed id=j1").empty());
}

TEST_F(DownloadsUseCaseArtworkTest, RemovalStopsTheArtworkThenTheTransferThenDropsTransferDataThenAsksTheServer)
{
    StepLog steps;
    world.fileDownloader = std::make_shared<SteppedFileDownloader>(&steps);
    const DownloadsUseCase useCase = world.useCase();

    MediaDownload record = readyRecord("r", MediaDownloadState::downloading);
    record.filename = "Heat.mp4";
    const fs::path artwork = DownloadLocalFileLayout::artworkDirectoryURL(record, world.offlineRoot());
    fs::create_directories(artwork);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the removal looks for it.
    std::ofstream(artwork / "poster.jpg") << "POSTER";
    OfflineMediaMetadata metadata;
    metadata.title = "Heat";
    metadata.localPosterPath = (artwork / "poster.jpg").string();
    record.metadata = metadata;
    world.store(record);
    // Logs the moment the server is asked, which has to be the last step.
    world.api.server.onHandler("DELETE", "/api/downloads/jobs/r", [&](const Testing::RecordedRequest&) {
        steps.add("server");
        return ScriptedReply::json("{}");
    });

    // An enrichment and a transfer of the download, each waiting until it is cancelled.
    Architecture::ManualClock held;
    // Nobody advances the clock, so only a cancellation ends the sleep. The step is logged and the
    // error rethrown, so the task still ends as cancelled. The captures live in this closure and
    // not in the coroutine, so the closure must outlive each task it starts; the callers below
    // therefore capture it by reference.
    const auto waitUntilCancelled = [&held, &steps](std::string step) -> Task<void> {
        try {
            co_await held.sleep(std::chrono::hours(1));
        } catch (const Architecture::CancellationError&) {
            steps.add(step);
            throw;
        }
    };
    // Returns once the enrichment is scheduled, not when it is done; waiting for its end here
    // would block forever.
    Architecture::blockingWait(useCase.artworkEnrichmentCoordinator()->schedule(
        "r", [&waitUntilCancelled] { return waitUntilCancelled("artwork"); }));
    // Spawned rather than awaited, because the gate's run ends only with the transfer it holds.
    Architecture::TaskHandle<MediaDownload> transfer = Architecture::spawnDetached(useCase.transferGate()->run(
        "r", DownloadReadyFileTransferOperation::fileTransfer, [&waitUntilCancelled, record]() -> Task<MediaDownload> {
            co_await waitUntilCancelled("gate");
            co_return record;
        }));
    // Both tasks must be asleep before the removal starts. One cancelled earlier might never enter
    // its try block, and its step would be missing from the log.
    ASSERT_TRUE(DownloadTesting::eventually([&] { return held.sleeperCount() == 2; }));

    world.run(useCase.deleteDownload("r"));
    // The running work has to end before its data is dropped: a transfer still active could write
    // resume data again after the removal.
    EXPECT_EQ(steps.all(), (std::vector<std::string>{"artwork", "gate", "transfer data", "server"}));
    // Whoever waits for the transfer gets the cancellation, not the record the lambda would have
    // returned.
    EXPECT_THROW(Architecture::blockingWait(transfer.value()), Architecture::CancellationError);
    EXPECT_FALSE(world.stored("r"));
    EXPECT_FALSE(fs::exists(artwork));

    // Stopping every transfer stops every enrichment too.
    Architecture::blockingWait(useCase.artworkEnrichmentCoordinator()->schedule(
        "other", [&waitUntilCancelled] { return waitUntilCancelled("other artwork"); }));
    // The call waits as its name says: the step is already logged and nothing is pending when it
    // returns.
    world.run(useCase.cancelAllFileTransfersAndWait());
    EXPECT_EQ(steps.all().back(), "other artwork");
    EXPECT_EQ(Architecture::blockingWait(useCase.artworkEnrichmentCoordinator()->pendingCount()), 0u);
}

} // namespace Vantrel::DownloadsUseCaseArtworkTests
