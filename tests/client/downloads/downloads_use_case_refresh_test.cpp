/*
 * Checks how the server's view of a job or a batch is merged into the stored records. A test
 * stores records, scripts the reply, calls refreshJob or refreshBatch and compares the catalog,
 * the log and the dropped resume data. Three rules run through it: gaps in a reply do not erase
 * what a record knows, only records still on their way to a file are rewritten, and a record that
 * another writer changed in the meantime is left alone. To hit that last window exactly, the tests
 * write through a second catalog on the same file, either while the server answers or just before
 * the compare-and-swap.
 */
#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/downloads_use_case_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Vantrel::DownloadsUseCaseRefreshTests {

using namespace DownloadUseCaseTesting;
using DownloadTesting::episodeID;
using DownloadTesting::showID;

class DownloadsUseCaseRefreshTest : public ::testing::Test {
protected:
    UseCaseWorld world;
    // Built from world, so it must stay declared after it.
    DownloadsUseCase useCase = world.useCase();
};

TEST_F(DownloadsUseCaseRefreshTest, SparseRepliesKeepWhatTheRecordKnows)
{
    // A stored record, the server's reply to its refresh, and what must hold for the merged
    // record.
    struct Case {
        const char* name;
        MediaDownload record;
        ScriptedReply reply;
        std::function<void(const MediaDownload&)> check;
    };
    // Has a stage, progress and message that the first reply leaves out.
    MediaDownload preparing = movieRecord("p", MediaDownloadState::preparing);
    preparing.stage = DownloadJobStage::remuxing;
    preparing.progress = 0.4;
    preparing.statusMessage = "Remuxing";
    MediaDownload episode = movieRecord("e", MediaDownloadState::queued);
    episode.asset = MediaDownloadAsset::episode(showID, episodeID);
    const std::vector<Case> cases = {
        {"queued without stage, progress or message", preparing, jobReply("p", "queued"),
         [](const MediaDownload& r) {
             EXPECT_EQ(r.state, MediaDownloadState::queued);
             EXPECT_EQ(r.stage, DownloadJobStage::remuxing);
             EXPECT_EQ(r.progress, 0.4);
             EXPECT_EQ(r.statusMessage, "Remuxing");
         }},
        {"ready without URL, length, checksum or progress", readyRecord("r"), jobReply("r", "ready"),
         [](const MediaDownload& r) {
             EXPECT_EQ(r.state, MediaDownloadState::readyToDownload);
             EXPECT_EQ(r.stage, DownloadJobStage::ready);
             // The reply gives no progress; a ready job counts as complete.
             EXPECT_EQ(r.progress, 1.0);
             EXPECT_EQ(r.downloadURL, VantrelNetwork::URL("https://files.example/movie.mp4"));
             // This length and the checksum come from the stored record, as the reply has neither.
             EXPECT_EQ(r.expectedContentLength, 5);
             EXPECT_EQ(r.checksum, (DownloadChecksum{"sha256", "abc"}));
         }},
        {"failed clears the transfer facts", readyRecord("f"), jobReply("f", "failed", R"(,"message":"Source gone")"),
         [](const MediaDownload& r) {
             EXPECT_EQ(r.state, MediaDownloadState::failed);
             // A failed job has no file to fetch, so here missing members clear the old values
             // instead of keeping them.
             EXPECT_FALSE(r.stage || r.progress || r.downloadURL || r.expectedContentLength || r.checksum);
             EXPECT_EQ(r.lastErrorMessage, "Source gone");
             EXPECT_EQ(r.statusMessage, "Source gone");
         }},
        {"an episode job without its episode id", episode,
         ScriptedReply::json(R"({"jobID":"e","status":"queued","type":"episode","showID":")" +
                             boost::uuids::to_string(showID) + "\"}"),
         [](const MediaDownload& r) { EXPECT_EQ(r.asset, MediaDownloadAsset::episode(showID, episodeID)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.store(c.record);
        world.serveJob(c.record.id, c.reply);
        const DownloadPreparationJob merged = world.run(useCase.refreshJob(c.record.id));
        const MediaDownload stored = *world.stored(c.record.id);
        c.check(stored);
        EXPECT_EQ(stored.ownerID, accountA);
        EXPECT_EQ(stored.updatedAt, world.clock.currentDate());
        // The caller gets the merged job and not the bare reply: its stage and asset match the
        // record even where the server sent none.
        EXPECT_EQ(merged.stage, stored.stage);
        EXPECT_EQ(merged.asset, stored.asset);
    }
    // The log shows merged values as well: progress=1.0, the URL and contentLength=5 were not in
    // the reply.
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_refresh_result jobID=r status=ready stage=ready progress=1.0 "
                              "hasURL=true filename=\"-\" contentLength=5")
                  .size(),
              1u);
}

TEST_F(DownloadsUseCaseRefreshTest, OnlyRecordsTheTransferMachineryOwnsAreRewritten)
{
    // Two failed records that differ in their error. One with "Resource not found" can still be
    // taken up by a refresh; the other failure is final.
    MediaDownload candidate = readyRecord("failed-candidate", MediaDownloadState::failed);
    candidate.lastErrorMessage = "Resource not found";
    MediaDownload plainFailure = readyRecord("failed-other", MediaDownloadState::failed);
    plainFailure.lastErrorMessage = "Disk exploded";
    std::vector<std::pair<MediaDownload, bool>> cases = {{candidate, true}, {plainFailure, false}};
    for (const MediaDownloadState state :
         {MediaDownloadState::notDownloaded, MediaDownloadState::selecting, MediaDownloadState::queued,
          MediaDownloadState::preparing, MediaDownloadState::readyToDownload, MediaDownloadState::downloading,
          MediaDownloadState::downloaded, MediaDownloadState::failed, MediaDownloadState::cancelled,
          MediaDownloadState::expired, MediaDownloadState::deleting}) {
        // Each record is named after its state, so the log lines below can be matched by state.
        // Whether it may be written follows from requiresTransferCoordinator.
        cases.emplace_back(movieRecord(std::string(rawValue(state)), state), requiresTransferCoordinator(state));
    }
    for (const auto& [record, written] : cases) {
        SCOPED_TRACE(record.id);
        world.store(record);
        // The stage and progress are new to each record, so even the one already preparing changes
        // when it is written.
        world.serveJob(record.id, jobReply(record.id, "preparing", R"(,"stage":"tagging","progress":0.7)"));
        const std::exception_ptr failure = world.failure(useCase.refreshJob(record.id));
        // Only a record being deleted makes the refresh fail; the others that are preserved end it
        // normally.
        EXPECT_EQ(isNotFound(failure), record.state == MediaDownloadState::deleting);
        EXPECT_EQ(world.stored(record.id)->state == MediaDownloadState::preparing,
                  written || record.state == MediaDownloadState::preparing);
        // A record that may not be written must stay equal in every field, updatedAt included.
        EXPECT_EQ(*world.stored(record.id) == record, !written);
    }
    EXPECT_EQ(world.linesWith("OFFDL usecase_refresh_preserved_downloaded jobID=downloaded").size(), 1u);
    // These are failed-other, notDownloaded, selecting, failed, cancelled and expired. The
    // downloaded and deleting records have lines of their own.
    EXPECT_EQ(world.linesWith("OFFDL usecase_refresh_preserved_terminal jobID=").size(), 6u);
    EXPECT_EQ(world.linesWith("OFFDL usecase_refresh_skipped_unowned_or_deleted jobID=deleting").size(), 1u);
    // The record being deleted is turned away before the server is asked.
    EXPECT_EQ(world.api.server.count("GET", "/api/downloads/jobs/deleting"), 0u);
}

TEST_F(DownloadsUseCaseRefreshTest, ResumeDataStaysOnlyWhileTheJobIsStillReady)
{
    // Two equal records whose jobs part ways: one is still ready, the other is being prepared
    // again.
    world.store(readyRecord("still-ready", MediaDownloadState::downloading));
    world.store(readyRecord("back-to-preparing", MediaDownloadState::downloading));
    world.serveJob("still-ready", jobReply("still-ready", "ready"));
    world.serveJob("back-to-preparing", jobReply("back-to-preparing", "preparing"));
    world.run(useCase.refreshJob("still-ready"));
    world.run(useCase.refreshJob("back-to-preparing"));
    EXPECT_EQ(world.stored("still-ready")->state, MediaDownloadState::readyToDownload);
    // The URL goes together with the resume data: both stay for the first record and both go for
    // the second.
    EXPECT_EQ(world.stored("still-ready")->downloadURL, VantrelNetwork::URL("https://files.example/movie.mp4"));
    EXPECT_EQ(world.stored("back-to-preparing")->state, MediaDownloadState::preparing);
    EXPECT_FALSE(world.stored("back-to-preparing")->downloadURL);
    EXPECT_EQ(world.downloader->removed(), std::vector<std::string>{"back-to-preparing"});
}

TEST_F(DownloadsUseCaseRefreshTest, ARecordThatChangedDuringTheRequestIsNotWritten)
{
    const MediaDownload queued = movieRecord("q", MediaDownloadState::queued);
    world.store(queued);
    // The reply is about another job; writing it would give this record a stranger's state.
    world.serveJob("q", jobReply("other", "preparing"));
    EXPECT_EQ(appErrorText(world.failure(useCase.refreshJob("q"))),
              "Network error: Download job response did not match the requested job.");
    EXPECT_EQ(*world.stored("q"), queued);
    EXPECT_EQ(world.linesWith("OFFDL usecase_refresh_mismatched_job requested=q received=other").size(), 1u);
    EXPECT_EQ(world.linesWith("ERROR Refresh download job failed id=q: Network error: Download job response").size(), 1u);

    // A second catalog over the same file plays another writer.
    std::shared_ptr<FileBackedDownloadsCatalogRepository> other = world.fileCatalog();
    MediaDownload deleting = queued;
    deleting.state = MediaDownloadState::deleting;
    world.api.server.onHandler("GET", "/api/downloads/jobs/q", [&](const Testing::RecordedRequest&) {
        // The write happens inside the server's handler, so after the refresh has read the record
        // and before it sees the reply. That makes the race happen on every run.
        Architecture::blockingWait(other->upsert(deleting));
        return jobReply("q", "preparing");
    });
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshJob("q"))));
    EXPECT_EQ(*world.stored("q"), deleting);
    // The same window again, but now the record disappears altogether.
    world.api.server.onHandler("GET", "/api/downloads/jobs/q", [&](const Testing::RecordedRequest&) {
        Architecture::blockingWait(other->deleteDownload("q"));
        return jobReply("q", "preparing");
    });
    // Puts the queued record back, as the first half left it in the deleting state.
    world.store(queued);
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshJob("q"))));
    // The late reply must not bring a deleted record back.
    EXPECT_FALSE(world.stored("q"));
    EXPECT_EQ(world.linesWith("OFFDL usecase_refresh_skipped_changed_or_deleted jobID=q").size(), 2u);
    // The error is the same as for a job the server forgot, but here the server still has it, so
    // nothing may expire.
    EXPECT_TRUE(world.linesWith("usecase_reconcile_expired_missing").empty());
}

TEST_F(DownloadsUseCaseRefreshTest, AJobTheServerForgotExpiresAPendingRecordAndLeavesADownloadedOne)
{
    MediaDownload queued = readyRecord("q", MediaDownloadState::queued);
    queued.statusMessage = "Waiting";
    queued.fileSize = 9;
    world.store(queued);
    MediaDownload downloaded = readyRecord("d", MediaDownloadState::downloaded);
    downloaded.localFilePath = (world.folder.path() / "d.mp4").string();
    world.store(downloaded);
    world.serveJob("q", ScriptedReply::withStatus(404));
    world.serveJob("d", ScriptedReply::withStatus(404));
    // Lets the time of the expiry differ from the time the record was stored.
    world.clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshJob("q"))));
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshJob("d"))));
    const MediaDownload expired = *world.stored("q");
    EXPECT_EQ(expired.state, MediaDownloadState::expired);
    // An expired record keeps nothing that describes the file or the job's progress, not even the
    // size and message set above.
    EXPECT_FALSE(expired.stage || expired.progress || expired.statusMessage || expired.downloadURL || expired.fileSize ||
                 expired.expectedContentLength || expired.checksum || expired.lastErrorMessage);
    // The job id stays, so the record can still be traced to its job.
    EXPECT_EQ(expired.jobID, "q");
    EXPECT_EQ(expired.updatedAt, world.clock.currentDate());
    // The file is already on the device, so losing the job changes nothing, although the call
    // itself ends as not found.
    EXPECT_EQ(*world.stored("d"), downloaded);
    // Only the expired record loses its resume data.
    EXPECT_EQ(world.downloader->removed(), std::vector<std::string>{"q"});
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_reconcile_expired_missing id=q state=expired stage=- progress=- "
                              "hasURL=false filename=\"-\" localPath=\"-\" localExists=false fileSize=- lastError=\"-\"")
                  .size(),
              1u);
    EXPECT_EQ(world.linesWith("Refresh download job no longer exists id=").size(), 2u);
    // A job that is gone is an expected end and not logged as an error.
    EXPECT_TRUE(world.linesWith("ERROR").empty());
}

TEST_F(DownloadsUseCaseRefreshTest, ALostCompareAndSwapWritesNothingMore)
{
    std::shared_ptr<FileBackedDownloadsCatalogRepository> other = world.fileCatalog();
    // The persist of a refresh loses to a record one microsecond newer.
    const MediaDownload preparing = movieRecord("p", MediaDownloadState::preparing);
    world.store(preparing);
    // Differs in nothing but one microsecond of updatedAt, so the swap has to compare the time at
    // full precision to notice it.
    MediaDownload newer = preparing;
    newer.updatedAt += std::chrono::microseconds(1);
    // The hook runs right before the swap, when the refresh has already decided what to write.
    world.catalog->beforeCompareAndSwap = [&](const MediaDownload&) -> Task<void> { co_await other->upsert(newer); };
    world.serveJob("p", jobReply("p", "ready", readyMembers));
    // Losing the swap is not a failure of the refresh: it returns normally and the newer record
    // stands.
    world.run(useCase.refreshJob("p"));
    EXPECT_EQ(*world.stored("p"), newer);
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_persist_skipped_changed jobID=p").size(), 1u);

    // The expiry loses to another writer that expired the record already.
    const MediaDownload queued = movieRecord("q", MediaDownloadState::queued);
    world.store(queued);
    // Keeps the old updatedAt, so a second expiry would show up as a changed time in the
    // comparison below.
    MediaDownload expiredElsewhere = queued;
    expiredElsewhere.state = MediaDownloadState::expired;
    world.catalog->beforeCompareAndSwap = [&](const MediaDownload&) -> Task<void> {
        co_await other->upsert(expiredElsewhere);
    };
    world.serveJob("q", ScriptedReply::withStatus(404));
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshJob("q"))));
    EXPECT_EQ(*world.stored("q"), expiredElsewhere);
    EXPECT_TRUE(world.linesWith("usecase_reconcile_expired_missing").empty());
    // Whoever loses the swap also leaves the resume data alone; that is up to the writer that won.
    EXPECT_TRUE(world.downloader->removed().empty());
}

class DownloadsUseCaseBatchTest : public DownloadsUseCaseRefreshTest {
protected:
    // Stores the record and returns it as stored, so a test can check later that it is unchanged.
    MediaDownload batchRecord(std::string id, MediaDownloadState state, std::string batch = "B")
    {
        MediaDownload record = movieRecord(std::move(id), state);
        record.batchID = std::move(batch);
        world.store(record);
        return record;
    }
};

TEST_F(DownloadsUseCaseBatchTest, OneRequestRefreshesTheBatchAndSweepsActiveRecordsItNoLongerLists)
{
    batchRecord("queued", MediaDownloadState::queued);
    const MediaDownload downloaded = batchRecord("downloaded", MediaDownloadState::downloaded);
    const MediaDownload cancelled = batchRecord("cancelled", MediaDownloadState::cancelled);
    batchRecord("unlisted-active", MediaDownloadState::preparing);
    const MediaDownload unlistedFailed = batchRecord("unlisted-failed", MediaDownloadState::failed);
    const MediaDownload otherBatch = batchRecord("elsewhere", MediaDownloadState::queued, "C");
    // The batch lists five jobs. Three have a record in batch B, stranger has none, and elsewhere
    // belongs to batch C. The records unlisted-active and unlisted-failed are missing from the
    // list.
    world.api.server.on("GET", "/api/downloads/batches/B",
                        ScriptedReply::json(R"({"batchID":"B","jobs":[{"jobID":"queued","status":"preparing","progress":0.5},)"
                                            R"({"jobID":"downloaded","status":"expired"},{"jobID":"stranger","status":"queued"},)"
                                            R"({"jobID":"cancelled","status":"ready"},{"jobID":"elsewhere","status":"ready"}]})"));
    const DownloadBatch batch = world.run(useCase.refreshBatch("B"));
    std::vector<std::string> ids;
    for (const DownloadPreparationJob& job : batch.jobs) {
        ids.push_back(job.jobID);
    }
    // Of the five jobs, the two without a record in this batch are left out of the result. The
    // downloaded and cancelled ones stay in it, although their records are not rewritten.
    EXPECT_EQ(ids, (std::vector<std::string>{"queued", "downloaded", "cancelled"}));
    // One request serves the whole batch; no job is asked for on its own.
    EXPECT_EQ(world.api.server.requests().size(), 1u);
    EXPECT_EQ(world.stored("queued")->state, MediaDownloadState::preparing);
    EXPECT_EQ(world.stored("queued")->batchID, "B");
    EXPECT_EQ(world.stored("queued")->progress, 0.5);
    // The server's copy has expired, but the file on the device does not depend on it.
    EXPECT_EQ(*world.stored("downloaded"), downloaded);
    EXPECT_EQ(*world.stored("cancelled"), cancelled);
    // A missing job expires only a record that is still active; the failed one next to it keeps
    // its state.
    EXPECT_EQ(world.stored("unlisted-active")->state, MediaDownloadState::expired);
    EXPECT_EQ(*world.stored("unlisted-failed"), unlistedFailed);
    // It stays queued, although the reply called the job ready: a batch may only change its own
    // records.
    EXPECT_EQ(*world.stored("elsewhere"), otherBatch);
    for (const char* line : {"usecase_refresh_batch_skipped_deleted batchID=B jobID=stranger",
                             "usecase_refresh_batch_skipped_deleted batchID=B jobID=elsewhere",
                             "usecase_refresh_batch_preserved_downloaded batchID=B jobID=downloaded",
                             "usecase_refresh_batch_preserved_terminal batchID=B jobID=cancelled",
                             "usecase_reconcile_expired_missing id=unlisted-active",
                             "usecase_refresh_batch_result batchID=B jobs=3"}) {
        EXPECT_EQ(world.linesWith(line).size(), 1u) << line;
    }
}

TEST_F(DownloadsUseCaseBatchTest, ABatchWithoutRecordsOrUnknownToTheServerEndsAsNotFound)
{
    // The batch's only record is being deleted, so there is nothing to refresh and no request is
    // sent.
    batchRecord("gone", MediaDownloadState::deleting, "D");
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshBatch("D"))));
    EXPECT_TRUE(world.api.server.requests().empty());
    EXPECT_EQ(world.linesWith("OFFDL usecase_refresh_batch_skipped_unowned_or_deleted batchID=D").size(), 1u);
    EXPECT_EQ(world.linesWith("Refresh download batch no longer exists id=D").size(), 1u);

    batchRecord("active", MediaDownloadState::downloading);
    const MediaDownload downloaded = batchRecord("downloaded", MediaDownloadState::downloaded);
    world.api.server.on("GET", "/api/downloads/batches/B", ScriptedReply::withStatus(404));
    EXPECT_TRUE(isNotFound(world.failure(useCase.refreshBatch("B"))));
    // With the whole batch gone from the server, its active records expire just as if each job
    // were missing.
    EXPECT_EQ(world.stored("active")->state, MediaDownloadState::expired);
    EXPECT_EQ(*world.stored("downloaded"), downloaded);

    // The reply is for batch X and lists no jobs. Taken for batch C, its empty list would expire
    // the queued record below, so the ids must be compared before the sweep.
    world.api.server.on("GET", "/api/downloads/batches/C", ScriptedReply::json(R"({"batchID":"X","jobs":[]})"));
    const MediaDownload other = batchRecord("other", MediaDownloadState::queued, "C");
    EXPECT_EQ(appErrorText(world.failure(useCase.refreshBatch("C"))),
              "Network error: Download batch response did not match the requested batch.");
    EXPECT_EQ(*world.stored("other"), other);
}

TEST_F(DownloadsUseCaseBatchTest, ACancellationBeforeTheBatchIsWrittenWritesNoRecordAndLogsNoFailure)
{
    // The batch's records are written in one catalog step: a cancellation that comes while the
    // server answers leaves every record as it was.
    const MediaDownload first = batchRecord("first", MediaDownloadState::queued);
    const MediaDownload second = batchRecord("second", MediaDownloadState::queued);
    // Declared ahead of the handler, which cancels the refresh through it.
    Architecture::TaskHandle<DownloadBatch> refresh;
    // Set on the server's thread and read on this one, hence atomic. Waiting for it also keeps the
    // test from ending while the handler still uses these locals.
    std::atomic<bool> answered = false;
    world.api.server.onHandler("GET", "/api/downloads/batches/B", [&](const Testing::RecordedRequest&) {
        // Cancels before the reply goes out, so the cancellation always comes before the write.
        refresh.cancel();
        answered = true;
        return ScriptedReply::json(R"({"batchID":"B","jobs":[{"jobID":"first","status":"preparing"},)"
                                   R"({"jobID":"second","status":"preparing"}]})");
    });
    refresh = Architecture::spawnDetached(useCase.refreshBatch("B"), &world.main.loop);
    // The cancellation may end the refresh before the server's thread goes on to its answer.
    ASSERT_TRUE(world.main.loop.runUntil([&] { return refresh.isFinished() && answered; }, std::chrono::seconds(20)));
    EXPECT_THROW(Architecture::blockingWait(refresh.value()), Architecture::CancellationError);
    // The reply would have moved both records to preparing; a write that stopped halfway would
    // show as one changed and one unchanged.
    EXPECT_EQ(*world.stored("first"), first);
    EXPECT_EQ(*world.stored("second"), second);
    // A cancellation is neither logged as an error nor taken for a lost batch, which would have
    // expired both records.
    EXPECT_TRUE(world.linesWith("ERROR").empty());
    EXPECT_TRUE(world.linesWith("usecase_reconcile_expired_missing").empty());
}

} // namespace Vantrel::DownloadsUseCaseRefreshTests
