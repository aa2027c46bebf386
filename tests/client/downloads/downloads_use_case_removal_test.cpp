/*
 * Checks what deleting, cancelling and marking failed do to the stored record, the remote job and
 * the kept transfer data. Each test stores records through the catalog, scripts the loopback
 * server's replies to DELETE, runs use case calls on the main loop and compares records, requests
 * and log lines. Requests, removals and log lines add up in the world over a whole test, so the
 * counts depend on the order of the calls.
 */
#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/downloads_use_case_support.h"

#include <gtest/gtest.h>

namespace Vantrel::DownloadsUseCaseRemovalTests {

using namespace DownloadUseCaseTesting;

class DownloadsUseCaseRemovalTest : public ::testing::Test {
protected:
    UseCaseWorld world;
    // Built from `world`, whose address its callbacks keep, so `world` has to be declared first
    // and destroyed last.
    DownloadsUseCase useCase = world.useCase();

    void jobDeletion(const std::string& id, ScriptedReply reply)
    {
        world.api.server.on("DELETE", "/api/downloads/jobs/" + id, std::move(reply));
    }
};

TEST_F(DownloadsUseCaseRemovalTest, DeletingRemovesTheRecordAndCancelsOnlyAJobTheServerStillWorksOn)
{
    world.store(readyRecord("downloaded", MediaDownloadState::downloaded));
    world.store(movieRecord("queued", MediaDownloadState::queued));
    const MediaDownload preparing = movieRecord("preparing", MediaDownloadState::preparing);
    world.store(preparing);
    jobDeletion("queued", ScriptedReply::withStatus(404));
    jobDeletion("preparing", ScriptedReply::withStatus(500));
    world.clock.advance(std::chrono::seconds(9));

    world.run(useCase.deleteDownload("absent"));
    world.run(useCase.deleteDownload("downloaded"));
    EXPECT_FALSE(world.stored("downloaded"));
    // Has to come before the next deletion, which sends the first request: neither an unknown id
    // nor a finished download asks the server.
    EXPECT_TRUE(world.api.server.requests().empty());
    world.run(useCase.deleteDownload("queued"));
    EXPECT_FALSE(world.stored("queued"));
    EXPECT_EQ(world.linesWith("INFO Remote download job already absent id=queued").size(), 1u);
    // Unlike the 404 above, which counts as done, a 500 fails the call and leaves the record
    // exactly as it was.
    EXPECT_EQ(appErrorText(world.failure(useCase.deleteDownload("preparing"))), "Network error: HTTP 500");
    EXPECT_EQ(*world.stored("preparing"), preparing);
    // "preparing" is listed although its deletion failed, so its transfer data goes even when the
    // record stays; "absent" had no record and is not listed.
    EXPECT_EQ(world.downloader->removed(), (std::vector<std::string>{"downloaded", "queued", "preparing"}));
    EXPECT_EQ(world.linesWith("ERROR Delete download failed id=preparing: Network error: HTTP 500").size(), 1u);
}

TEST_F(DownloadsUseCaseRemovalTest, DeletingSeveralGoesOnAfterAFailureAndReportsTheFirst)
{
    for (const char* id : {"one", "two", "three"}) {
        world.store(movieRecord(id, MediaDownloadState::queued));
        jobDeletion(id, ScriptedReply::json("{}"));
    }
    // Takes the place of the reply the loop scripted for "two", so the failure falls between two
    // deletions that succeed.
    jobDeletion("two", ScriptedReply::withStatus(503));
    EXPECT_EQ(appErrorText(world.failure(useCase.deleteDownloads({"one", "two", "three"}))), "Network error: HTTP 503");
    EXPECT_FALSE(world.stored("one"));
    EXPECT_EQ(world.stored("two")->state, MediaDownloadState::queued);
    EXPECT_FALSE(world.stored("three"));
}

TEST_F(DownloadsUseCaseRemovalTest, CancellingAJobRollsBackOnlyItsOwnWrite)
{
    EXPECT_EQ(appErrorText(world.failure(useCase.cancel("unknown"))), "Resource not found");
    EXPECT_EQ(world.linesWith("OFFDL usecase_cancel_skipped_unowned jobID=unknown").size(), 1u);

    const MediaDownload downloaded = readyRecord("d", MediaDownloadState::downloaded);
    world.store(downloaded);
    jobDeletion("d", ScriptedReply::json("{}"));
    world.run(useCase.cancel("d"));
    EXPECT_EQ(world.stored("d")->state, MediaDownloadState::cancelled);
    EXPECT_EQ(world.api.server.count("DELETE", "/api/downloads/jobs/d"), 1u);

    const MediaDownload preparing = movieRecord("p", MediaDownloadState::preparing);
    world.store(preparing);
    jobDeletion("p", ScriptedReply::withStatus(500));
    EXPECT_EQ(appErrorText(world.failure(useCase.cancel("p"))), "Network error: HTTP 500");
    EXPECT_EQ(*world.stored("p"), preparing);

    // Another writer changes the record while the server is asked: its change stays.
    std::shared_ptr<FileBackedDownloadsCatalogRepository> other = world.fileCatalog();
    MediaDownload changed = preparing;
    changed.state = MediaDownloadState::cancelled;
    changed.statusMessage = "Cancelled elsewhere";
    // The handler is no coroutine, so it blocks on the second repository's write before it answers
    // 500. A cancelled record also has this state, so the rollback has to compare more than the
    // state to leave the other writer's record alone.
    world.api.server.onHandler("DELETE", "/api/downloads/jobs/p", [&](const Testing::RecordedRequest&) {
        Architecture::blockingWait(other->upsert(changed));
        return ScriptedReply::withStatus(500);
    });
    EXPECT_TRUE(world.failure(useCase.cancel("p")));
    EXPECT_EQ(world.stored("p")->statusMessage, "Cancelled elsewhere");
}

TEST_F(DownloadsUseCaseRemovalTest, MarkingFailedTouchesOnlyDownloadsStillInTransfer)
{
    const MediaDownload downloaded = readyRecord("done", MediaDownloadState::downloaded);
    world.store(downloaded);
    world.store(readyRecord("active", MediaDownloadState::downloading));
    world.run(useCase.markFailed("done", "Stopped"));
    world.run(useCase.markFailed("active", "Stopped"));
    EXPECT_EQ(*world.stored("done"), downloaded);
    const MediaDownload failed = *world.stored("active");
    // The failure clears the 0.3 progress that `readyRecord` set but keeps the stage at ready,
    // which a later retry relies on.
    EXPECT_EQ(failed.state, MediaDownloadState::failed);
    EXPECT_FALSE(failed.progress);
    EXPECT_EQ(failed.lastErrorMessage, "Stopped");
    EXPECT_EQ(failed.stage, DownloadJobStage::ready);
    EXPECT_EQ(world.downloader->removed(), std::vector<std::string>{"active"});
    EXPECT_TRUE(world.api.server.requests().empty());
}

} // namespace Vantrel::DownloadsUseCaseRemovalTests
