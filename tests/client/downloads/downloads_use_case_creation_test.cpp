/*
 * Exercises the creation of movie, episode and season downloads from the selection to the stored
 * record. Each test scripts the server's reply, runs a creation and then looks at the catalog, the
 * log, the requests and the signals that wake the download worker. Together they fix the order of
 * a creation: validate, read the owner, send, store, signal. They also cover the ways out of it,
 * such as a refused selection, a season reply that cannot be matched to its episodes, and a
 * sign-out that leaves a job on the server without a record.
 */
#include "client/downloads/downloads_use_case_support.h"

#include <gtest/gtest.h>

namespace Vantrel::DownloadsUseCaseCreationTests {

using namespace DownloadUseCaseTesting;
using DownloadTesting::episodeID;
using DownloadTesting::movieID;
using DownloadTesting::showID;

class DownloadsUseCaseCreationTest : public ::testing::Test {
protected:
    UseCaseWorld world;
};

TEST_F(DownloadsUseCaseCreationTest, SelectionsAreValidatedBeforeTheOwnerIsReadOrAnythingIsSent)
{
    struct Case {
        DownloadSelection selection;
        const char* message;
    };
    // The first selection lacks both video and audio and gets the video message, so video is
    // checked first. The last one names the same track four times: repeats count towards the limit
    // of 3.
    const std::vector<Case> cases = {
        {DownloadSelection{"", {}, {}}, "Validation error: No video options available"},
        {DownloadSelection{"v", {}, {}}, "Validation error: Select at least one audio track."},
        {DownloadSelection{"v", {"a", "a", "a", "a"}, {}}, "Validation error: You can select up to 3 audio tracks."},
    };
    const DownloadsUseCase useCase = world.useCase();
    for (const Case& c : cases) {
        EXPECT_EQ(appErrorText(world.failure(useCase.createMovieDownload(movieID, c.selection))), c.message);
        EXPECT_EQ(appErrorText(world.failure(useCase.createEpisodeDownload(showID, episodeID, c.selection))), c.message);
    }
    const DownloadSelection good{"v", {"a"}, {}};
    // A season needs at least one episode.
    EXPECT_EQ(appErrorText(world.failure(useCase.createSeasonDownload(showID, 1, {}))),
              "Validation error: No episodes available.");
    // One bad selection refuses the whole season, though the first episode's is good. The show's
    // id merely serves as a second episode id here.
    EXPECT_EQ(appErrorText(world.failure(useCase.createSeasonDownload(
                  showID, 1, {{episodeID, good}, {showID, DownloadSelection{"v", {}, {}}}}))),
              "Validation error: Select at least one audio track.");
    // Neither the owner nor the server was touched by any of the refused calls above.
    EXPECT_EQ(world.ownerReads, 0);
    EXPECT_TRUE(world.api.server.requests().empty());
    // Just one line matches: only the first case has this message, and its episode call is logged
    // under other words.
    EXPECT_EQ(world.linesWith("ERROR Create movie download failed movieID=" + AccountCoding::uuidText(movieID) +
                              ": Validation error: No video options available")
                  .size(),
              1u);
}

TEST_F(DownloadsUseCaseCreationTest, TheStoredRecordMirrorsTheJobAndKeepsOnlyOwnerAndBatch)
{
    // An older record under the same job id, with a batch, a file and the transfer facts of a
    // ready job. The creation below replaces it, so whatever survives was kept on purpose.
    MediaDownload earlier = readyRecord("j1", MediaDownloadState::downloaded);
    earlier.batchID = "b0";
    earlier.localFilePath = "/tmp/old.mp4";
    world.store(earlier);
    world.api.server.on("POST", "/api/downloads/jobs",
                        jobReply("j1", "preparing", R"(,"stage":"remuxing","progress":0.4,"estimatedBytes":90,"contentLength":80)"));
    world.signedOut = false;
    const DownloadsUseCase useCase = world.useCase({"j1"});
    const DownloadPreparationJob job = world.run(useCase.createMovieDownload(movieID, DownloadSelection{"v", {"a"}, {}}));
    EXPECT_EQ(job.jobID, "j1");
    const MediaDownload record = *world.stored("j1");
    EXPECT_EQ(record.state, MediaDownloadState::preparing);
    EXPECT_EQ(record.ownerID, accountA);
    EXPECT_EQ(record.batchID, "b0");
    EXPECT_EQ(record.stage, DownloadJobStage::remuxing);
    EXPECT_EQ(record.progress, 0.4);
    // With both sizes in the reply, the exact contentLength of 80 wins over the estimate of 90.
    EXPECT_EQ(record.fileSize, 80);
    EXPECT_EQ(record.expectedContentLength, 80);
    EXPECT_FALSE(record.localFilePath);
    // The reply has no URL and the old one is gone. Creation does not fill gaps from the earlier
    // record, unlike a refresh.
    EXPECT_FALSE(record.downloadURL);
    EXPECT_EQ(record.updatedAt, world.clock.currentDate());
    // One signal, and the record was already in the catalog when it came; a worker woken sooner
    // would find nothing to do.
    EXPECT_EQ(world.workSignals, 1);
    EXPECT_EQ(world.storedAtSignal, std::vector<bool>{true});

    // A failed job: its message is the last error; only an estimate gives the size.
    world.api.server.on("POST", "/api/downloads/jobs",
                        jobReply("j2", "failed", R"(,"message":"No space on server","estimatedBytes":70)"));
    world.run(useCase.createEpisodeDownload(showID, episodeID, DownloadSelection{"v", {"a"}, {}}));
    const MediaDownload failed = *world.stored("j2");
    EXPECT_EQ(failed.state, MediaDownloadState::failed);
    EXPECT_EQ(failed.lastErrorMessage, "No space on server");
    // The server's message fills both fields.
    EXPECT_EQ(failed.statusMessage, "No space on server");
    EXPECT_EQ(failed.fileSize, 70);
    // An estimate of 70 is good enough for the size shown, but it is not taken as the length to
    // expect from the transfer.
    EXPECT_FALSE(failed.expectedContentLength);
    EXPECT_FALSE(failed.batchID);
}

TEST_F(DownloadsUseCaseCreationTest, SeasonRepliesArePairedByPositionOrRefused)
{
    const boost::uuids::uuid secondEpisode = uuid("BBBBBBBB-CCCC-4DDD-8EEE-FFFF00002222");
    const DownloadSelection selection{"v", {"a"}, {}};
    const std::vector<SeasonDownloadEpisodeSelection> selections = {{episodeID, selection}, {secondEpisode, selection}};
    const DownloadsUseCase useCase = world.useCase();

    // One job for two episodes: pairing by position would leave the second episode without a job,
    // so the reply is refused.
    world.api.server.on("POST", "/api/downloads/season-jobs",
                        ScriptedReply::json(R"({"batchID":"b1","jobs":[{"jobID":"e1","status":"queued"}]})"));
    const std::exception_ptr tooFew = world.failure(useCase.createSeasonDownload(showID, 1, selections));
    EXPECT_TRUE(tooFew);
    const std::vector<std::string> failures = world.linesWith("ERROR Create season download failed");
    ASSERT_EQ(failures.size(), 1u);
    // The log line ends with the very text of the error the caller gets.
    EXPECT_TRUE(failures[0].ends_with(appErrorText(tooFew))) << failures[0];
    EXPECT_NE(failures[0].find("expected 2 jobs, received 1."), std::string::npos) << failures[0];

    // The count is right, but only the first job names its episode. Such a mixed reply is refused
    // as well.
    world.api.server.on("POST", "/api/downloads/season-jobs",
                        ScriptedReply::json(R"({"batchID":"b1","jobs":[{"jobID":"e1","status":"queued","type":"episode","showID":")" +
                                            boost::uuids::to_string(showID) + R"(","episodeID":")" +
                                            boost::uuids::to_string(episodeID) +
                                            R"("},{"jobID":"e2","status":"queued"}]})"));
    EXPECT_TRUE(world.failure(useCase.createSeasonDownload(showID, 1, selections)));
    // Neither refused reply left a record behind, not even for the job that could be identified.
    EXPECT_TRUE(world.run(useCase.downloads()).empty());

    // No job names an episode, so the order of the request decides: e1 belongs to the first
    // selection and e2 to the second.
    world.api.server.on("POST", "/api/downloads/season-jobs",
                        ScriptedReply::json(R"({"batchID":"b1","jobs":[{"jobID":"e1","status":"queued"},{"jobID":"e2","status":"preparing"}]})"));
    const DownloadBatch batch = world.run(useCase.createSeasonDownload(showID, 1, selections));
    EXPECT_EQ(batch.batchID, "b1");
    EXPECT_EQ(world.stored("e1")->asset, MediaDownloadAsset::episode(showID, episodeID));
    EXPECT_EQ(world.stored("e2")->asset, MediaDownloadAsset::episode(showID, secondEpisode));
    EXPECT_EQ(world.stored("e2")->batchID, "b1");
    EXPECT_EQ(world.stored("e2")->ownerID, accountA);
    // One signal for the whole season, and none from the two refused replies.
    EXPECT_EQ(world.workSignals, 1);
}

TEST_F(DownloadsUseCaseCreationTest, SeasonEpisodeOptionsAreSkippedOnlyWhenTheServerSaysTheyAreUnavailable)
{
    const DownloadsUseCase useCase = world.useCase();
    // A 404 means the episode cannot be downloaded: the result is empty, and the caller can go on
    // with the rest of the season.
    world.api.server.on("GET", "/api/downloads/options", ScriptedReply::withStatus(404));
    EXPECT_FALSE(world.run(useCase.fetchSeasonEpisodeOptions(MediaDownloadAsset::episode(showID, episodeID))));
    EXPECT_EQ(world.linesWith("Skipping unavailable season episode asset=").size(), 1u);
    // Other failures say nothing about the episode, so a 500 reaches the caller instead of passing
    // for an episode without options.
    world.api.server.on("GET", "/api/downloads/options", ScriptedReply::withStatus(500));
    EXPECT_EQ(appErrorText(world.failure(useCase.fetchSeasonEpisodeOptions(MediaDownloadAsset::episode(showID, episodeID)))),
              "Network error: HTTP 500");
    EXPECT_EQ(world.linesWith("ERROR Fetch season episode download options failed").size(), 1u);
}

TEST_F(DownloadsUseCaseCreationTest, JobsLeftWithoutARecordAreCancelledOnTheServer)
{
    // Makes a handler that signs the user out while the server answers. The job then exists on the
    // server, but there is no owner to store its record under. The handler runs after this helper
    // has returned, so it keeps its own copy of the reply.
    const auto signOutAndReply = [this](ScriptedReply reply) {
        return [this, reply](const Testing::RecordedRequest&) {
            world.signedOut = true;
            return reply;
        };
    };
    world.api.server.onHandler("POST", "/api/downloads/jobs", signOutAndReply(jobReply("m1", "queued")));
    world.api.server.onHandler(
        "POST", "/api/downloads/season-jobs",
        signOutAndReply(ScriptedReply::json(R"({"batchID":"b1","jobs":[{"jobID":"e1","status":"queued"},{"jobID":"e2","status":"queued"}]})")));
    for (const char* id : {"m1", "e1", "e2"}) {
        world.api.server.on("DELETE", std::string("/api/downloads/jobs/") + id, ScriptedReply::json("{}"));
    }
    const DownloadsUseCase useCase = world.useCase();
    const DownloadSelection selection{"v", {"a"}, {}};
    EXPECT_TRUE(world.failure(useCase.createMovieDownload(movieID, selection)));
    // Signed in again so that the season creation gets as far as its request; its handler then
    // signs out once more.
    world.signedOut = false;
    EXPECT_TRUE(world.failure(useCase.createSeasonDownload(
        showID, 1, {{episodeID, selection}, {uuid("BBBBBBBB-CCCC-4DDD-8EEE-FFFF00002222"), selection}})));
    // Each job is cancelled exactly once, the season's two one by one: one movie job and two
    // episode jobs make the three log lines.
    EXPECT_EQ(world.api.server.count("DELETE", "/api/downloads/jobs/m1"), 1u);
    EXPECT_EQ(world.api.server.count("DELETE", "/api/downloads/jobs/e1"), 1u);
    EXPECT_EQ(world.api.server.count("DELETE", "/api/downloads/jobs/e2"), 1u);
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_create_orphan_cancelled jobID=").size(), 3u);
    // With no record stored there is nothing to wake the worker for.
    EXPECT_EQ(world.workSignals, 0);
}

} // namespace Vantrel::DownloadsUseCaseCreationTests
