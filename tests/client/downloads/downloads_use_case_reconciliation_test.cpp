/*
 * Covers what happens to a file transfer that was pending when the app last ended. A record is
 * stored as that run would have left it, the server is told what to say about the job, and
 * reconcilePendingFileTransfer brings the two together. The outcome is a record that is ready
 * again, back in preparation, expired, or kept with the error of a failed check. Most tests also
 * check that the returned record equals the stored one and what became of the resume data. A last
 * test covers the one-line summary of a record used in the log.
 */
#include "client/downloads/downloads_use_case_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vantrel::DownloadsUseCaseReconciliationTests {

using namespace DownloadUseCaseTesting;

/// Each test stores its records through one use case and reconciles them through another over
/// the same catalog file, as the next launch would.
class DownloadsUseCaseReconciliationTest : public ::testing::Test {
protected:
    UseCaseWorld world;
    // Built from world, so it has to be declared after it: members are initialised in order of
    // declaration.
    DownloadsUseCase afterRelaunch = world.useCase();
};

TEST_F(DownloadsUseCaseReconciliationTest, ATransferTheServerStillOffersComesBackReadyWithItsResumeData)
{
    // The record claims a running transfer, but no transfer exists in this run.
    world.store(readyRecord("d", MediaDownloadState::downloading));
    world.serveJob("d", jobReply("d", "ready"));
    const MediaDownload result = world.run(afterRelaunch.reconcilePendingFileTransfer("d"));
    EXPECT_EQ(result.state, MediaDownloadState::readyToDownload);
    // The reply carries no URL, so this one comes from the record.
    EXPECT_EQ(result.downloadURL, VantrelNetwork::URL("https://files.example/movie.mp4"));
    EXPECT_EQ(result, *world.stored("d"));
    // Resume data is kept, so the transfer can go on from where it stopped.
    EXPECT_TRUE(world.downloader->removed().empty());
    EXPECT_EQ(world.linesWith("INFO Reconciling pending file transfer id=d").size(), 1u);
}

TEST_F(DownloadsUseCaseReconciliationTest, AJobBackInPreparationLeavesAStrippedRecord)
{
    world.store(readyRecord("p"));
    world.serveJob("p", jobReply("p", "preparing", R"(,"stage":"remuxing","progress":0.4)"));
    const MediaDownload result = world.run(afterRelaunch.reconcilePendingFileTransfer("p"));
    EXPECT_EQ(result.state, MediaDownloadState::preparing);
    // The facts of the old file must not outlive it: the server is preparing the file anew, and
    // its address, length and checksum may differ.
    EXPECT_FALSE(result.downloadURL || result.expectedContentLength || result.checksum);
    EXPECT_EQ(result, *world.stored("p"));
    // For the same reason the partial data of the old file is dropped.
    EXPECT_EQ(world.downloader->removed(), std::vector<std::string>{"p"});
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_reconcile_terminal id=p state=preparing stage=remuxing progress=0.4 "
                              "hasURL=false")
                  .size(),
              1u);
}

TEST_F(DownloadsUseCaseReconciliationTest, AJobTheServerNoLongerHasExpires)
{
    MediaDownload inBatch = readyRecord("e", MediaDownloadState::downloading);
    // A record with a batch is checked through the batch's address, one without through the job's
    // own. So the job can be missing in two ways: absent from the batch's list, or answered with a
    // 404.
    inBatch.batchID = "B";
    world.store(inBatch);
    world.api.server.on("GET", "/api/downloads/batches/B", ScriptedReply::json(R"({"batchID":"B","jobs":[]})"));
    world.store(readyRecord("g"));
    world.serveJob("g", ScriptedReply::withStatus(404));

    const MediaDownload missingFromBatch = world.run(afterRelaunch.reconcilePendingFileTransfer("e"));
    EXPECT_EQ(missingFromBatch.state, MediaDownloadState::expired);
    EXPECT_EQ(missingFromBatch, *world.stored("e"));
    EXPECT_EQ(world.linesWith("OFFDL usecase_reconcile_missing_batch_job id=e jobID=e batchID=B").size(), 1u);
    const MediaDownload gone = world.run(afterRelaunch.reconcilePendingFileTransfer("g"));
    EXPECT_EQ(gone.state, MediaDownloadState::expired);
    EXPECT_EQ(gone, *world.stored("g"));
    EXPECT_EQ(world.linesWith("OFFDL usecase_reconcile_missing_remote id=g jobID=g").size(), 1u);
    // Each record was expired once (by the refresh's sweep or expiry), not a second time.
    EXPECT_EQ(world.linesWith("usecase_reconcile_expired_missing").size(), 2u);
}

TEST_F(DownloadsUseCaseReconciliationTest, AFailedCheckIsKeptOnTheRecordForTheNextPass)
{
    const MediaDownload downloading = readyRecord("t", MediaDownloadState::downloading);
    world.store(downloading);
    // The connection breaks instead of giving an answer. That does not show that the job is gone,
    // so the record must not expire.
    ScriptedReply dropped = ScriptedReply::withStatus(200);
    dropped.dropConnection = true;
    world.serveJob("t", dropped);
    // Moves the clock on, so that the new updatedAt proves the record was written.
    world.clock.advance(std::chrono::seconds(30));
    const std::exception_ptr failure = world.failure(afterRelaunch.reconcilePendingFileTransfer("t"));
    ASSERT_TRUE(failure);
    const MediaDownload stored = *world.stored("t");
    // The state stays as it was, so a later pass picks the record up again; only the error and the
    // time are new.
    EXPECT_EQ(stored.state, MediaDownloadState::downloading);
    EXPECT_EQ(stored.lastErrorMessage, appErrorText(failure));
    EXPECT_EQ(stored.updatedAt, world.clock.currentDate());
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_reconcile_retry_scheduled id=t state=downloading").size(), 1u);

    // A failed record that is not waiting for its file is left alone.
    MediaDownload failed = readyRecord("f", MediaDownloadState::failed);
    failed.lastErrorMessage = "Checksum mismatch";
    world.store(failed);
    // It ends as not found before a request is sent, and the checksum error stays on the record.
    EXPECT_TRUE(isNotFound(world.failure(afterRelaunch.reconcilePendingFileTransfer("f"))));
    EXPECT_EQ(*world.stored("f"), failed);
    EXPECT_EQ(world.api.server.count("GET", "/api/downloads/jobs/f"), 0u);
}

TEST(DownloadsUseCaseSummaryTest, TheRecordSummaryShowsWhetherTheFileIsThere)
{
    Testing::ScratchFolder folder;
    MediaDownload record = movieRecord("s", MediaDownloadState::downloaded);
    record.localFilePath = folder.write("Movie.mp4", "12345").string();
    record.fileSize = 5;
    const std::string present = RemoteDownloadsRepository::downloadDiagnosticSummary(record);
    EXPECT_NE(present.find(" localExists=true fileSize=5 lastError=\"-\""), std::string::npos) << present;
    // Only the file goes; the record still names its path. The summary looks at the disk each time
    // and does not trust the record.
    std::filesystem::remove(*record.localFilePath);
    const std::string removed = RemoteDownloadsRepository::downloadDiagnosticSummary(record);
    EXPECT_NE(removed.find("localPath=\"" + *record.localFilePath + "\" localExists=false"), std::string::npos) << removed;
    EXPECT_NE(removed.find("filename=\"-\""), std::string::npos) << removed;
}

} // namespace Vantrel::DownloadsUseCaseReconciliationTests
