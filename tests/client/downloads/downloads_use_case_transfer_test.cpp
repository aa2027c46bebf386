/*
 * Runs ready downloads through the use case, from the claim in the catalog over the file transfer
 * to the final record. One fixture fetches real bytes from a loopback file server through the
 * offline session; the other replaces just the transfer with a script, so a test can place a
 * progress report or a rival write at an exact moment. Both check the returned record against the
 * stored one and use log lines to tell which path was taken. Transfers that must be caught midway
 * are spawned on the main loop, which moves on only while a test runs it.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Sleep.h"
#include "client/downloads/DownloadArtworkEnrichmentCoordinator.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/downloads/downloads_use_case_support.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/support/SHA256.h"
#include "client/transfers/transfer_test_support.h"
#include "support/ChildProcess.h"
#include "support/FileServingFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace Vantrel::DownloadsUseCaseTransferTests {

using namespace DownloadUseCaseTesting;
using Testing::FileServingFixture;

// 256 << 10 is 262144 bytes, more than the 32, 64 and 100 KiB after which tests hold or drop the
// transfer, so those stops fall inside the file.
constexpr std::size_t servedFileSize = 256 << 10;

// Transfers run without a credential, and the refresh below yields none either, so a 401 from the
// file server stays a failure.
Task<std::optional<std::string>> noTransferCredential(DownloadFileAuthorizationContext) { co_return std::nullopt; }
Task<std::optional<std::string>> noTransferRefresh(std::optional<std::string>, DownloadFileAuthorizationContext)
{
    co_return std::nullopt;
}

/// The use case over the real file downloader and offline session, fetching from a file server
/// on the loopback interface.
class DownloadsUseCaseTransferTest : public ::testing::Test {
protected:
    // The order matters: the session is made first, the downloader over it next, and the use case
    // last, because `world.useCase()` builds its repository with whatever `world.fileDownloader`
    // holds at that moment. Made earlier, the use case would keep the recording downloader, which
    // throws on a transfer.
    DownloadsUseCaseTransferTest()
    {
        OfflineDownloadSession::Options options;
        // Staging and destination both lie in the scratch folder, apart from each other, so a test
        // can look for leftovers in each of them.
        options.stagingDirectory = world.folder.path() / "staging";
        options.sessionMaker = &Testing::makeLoopbackTransferSession;
        session = std::make_shared<OfflineDownloadSession>(OfflineDownloadURLSession::configuration(std::nullopt), options);
        URLSessionDownloadFileDownloader::Environment environment;
        environment.appVersionProvider = [] { return std::optional<std::string>("1.0"); };
        environment.platformProvider = [] { return std::optional<std::string>("macos"); };
        environment.destinationRootProvider = [this] { return downloadsRoot(); };
        environment.diagnostics = transferLines.sink();
        environment.resumeDataWriter = &OfflineDownloadRecoveryStoragePolicy::writeDurably;
        world.fileDownloader = URLSessionDownloadFileDownloader::overOfflineSession(session, &noTransferCredential,
                                                                                    &noTransferRefresh, environment);
        useCase = world.useCase();
    }

    std::filesystem::path downloadsRoot() const { return world.folder.path() / "downloads"; }

    /// A record of the served file, ready to download.
    MediaDownload servedRecord(std::string id, MediaDownloadState state = MediaDownloadState::readyToDownload)
    {
        MediaDownload record = readyRecord(std::move(id), state);
        record.filename = "Movie.mp4";
        record.downloadURL = VantrelNetwork::URL(file.url());
        record.expectedContentLength = static_cast<std::int64_t>(servedFileSize);
        record.checksum = DownloadChecksum{"sha256", sha256Hex(file.content())};
        world.store(record);
        return record;
    }

    std::size_t fileRequests() { return file.server().count("GET", file.path()); }

    // Members are destroyed in reverse order, so the use case and the session go before the file
    // server they fetch from and the world whose folder and clock they use.
    UseCaseWorld world;
    FileServingFixture file{servedFileSize};
    Testing::LineCollector transferLines;
    std::shared_ptr<OfflineDownloadSession> session;
    // Empty until the constructor body assigns it, since it can be built only after the downloader
    // is installed.
    DownloadsUseCase useCase;
};

TEST_F(DownloadsUseCaseTransferTest, AReadyFileIsFetchedCheckedAndRecorded)
{
    servedRecord("m");
    const MediaDownload done = world.run(useCase.downloadReadyFile("m"));
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    EXPECT_EQ(done.progress, 1.0);
    EXPECT_EQ(done.fileSize, static_cast<std::int64_t>(servedFileSize));
    ASSERT_TRUE(done.localFilePath);
    EXPECT_EQ(Testing::readFileBytes(*done.localFilePath), file.content());
    // The caller gets the same record that was written, not a copy that lacks what the last write
    // added.
    EXPECT_EQ(*world.stored("m"), done);
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_mark_downloading id=m state=downloading").size(), 1u);
    EXPECT_EQ(world.linesWith("INFO OFFDL usecase_catalog_upsert_downloaded id=m state=downloaded").size(), 1u);
    // At least one line shows that progress is reported at all; 101 is one line for each whole
    // percent from 0 to 100, so the log does not grow with the number of chunks received.
    const std::size_t progressLines = world.linesWith("OFFDL usecase_download_progress id=m").size();
    EXPECT_GE(progressLines, 1u);
    EXPECT_LE(progressLines, 101u);
}

TEST_F(DownloadsUseCaseTransferTest, ARecordThatIsNotReadyIsReturnedUnchanged)
{
    for (const MediaDownloadState state : {MediaDownloadState::queued, MediaDownloadState::preparing,
                                           MediaDownloadState::failed, MediaDownloadState::downloaded}) {
        // The state's raw value serves as the id, so the four records stay apart in the catalog.
        const MediaDownload record = servedRecord(std::string(rawValue(state)), state);
        EXPECT_EQ(world.run(useCase.downloadReadyFile(record.id)), record);
        EXPECT_EQ(*world.stored(record.id), record);
    }
    // One line for each of the four states, and no request for the file: the state is looked at
    // before any transfer starts. A missing record, in contrast, is an error.
    EXPECT_EQ(world.linesWith("OFFDL usecase_skip_not_ready ").size(), 4u);
    EXPECT_EQ(fileRequests(), 0u);
    EXPECT_EQ(appErrorText(world.failure(useCase.downloadReadyFile("absent"))),
              "Network error: Download is no longer available.");
    EXPECT_EQ(world.linesWith("OFFDL usecase_download_ready_missing_catalog id=absent").size(), 1u);
}

TEST_F(DownloadsUseCaseTransferTest, FailuresKeepTheRecordReadyOrMarkItFailedByTheirKind)
{
    // The flag picks which log line is expected: the one for a record marked failed or the one for
    // a record kept for a retry.
    struct Case {
        int status;
        MediaDownloadState state;
        const char* message;
        bool transferDataRemoved;
    };
    // A busy or overloaded server (503, 429) may answer later, so the record stays ready; a
    // refusal (401, 403) would only repeat itself, so the record becomes failed. Both kinds keep
    // the error text.
    const std::vector<Case> cases = {
        {503, MediaDownloadState::readyToDownload, "Network error: HTTP 503", false},
        {429, MediaDownloadState::readyToDownload, "Network error: HTTP 429", false},
        {403, MediaDownloadState::failed, "Network error: HTTP 403", true},
        {401, MediaDownloadState::failed, "Network error: HTTP 401", true},
    };
    for (const Case& c : cases) {
        const std::string id = "s" + std::to_string(c.status);
        SCOPED_TRACE(id);
        // Starts as downloading, the state a transfer cut short by the end of the app leaves
        // behind, to show that such a record is accepted too.
        servedRecord(id, MediaDownloadState::downloading);
        file.answerWithStatus(c.status);
        EXPECT_EQ(appErrorText(world.failure(useCase.downloadReadyFile(id))), c.message);
        const MediaDownload stored = *world.stored(id);
        EXPECT_EQ(stored.state, c.state);
        EXPECT_EQ(stored.lastErrorMessage, c.message);
        // The URL survives both outcomes; without it a failed record could not be retried.
        EXPECT_EQ(stored.downloadURL, VantrelNetwork::URL(file.url()));
        EXPECT_EQ(world.linesWith("OFFDL usecase_mark_failed id=" + id).size(), c.transferDataRemoved ? 1u : 0u);
        EXPECT_EQ(world.linesWith("OFFDL usecase_retry_preserved id=" + id).size(), c.transferDataRemoved ? 0u : 1u);
    }
}

TEST_F(DownloadsUseCaseTransferTest, AFileTheServerNoLongerHasIsReconciledWithItsJob)
{
    servedRecord("gone-ready");
    servedRecord("gone-preparing");
    // A 404 for the file alone does not settle the record's state: the use case asks for the job
    // and goes by its answer. A job still ready keeps the record ready with the error noted; a job
    // back at preparing moves the record to preparing.
    file.answerWithStatus(404);
    world.serveJob("gone-ready", jobReply("gone-ready", "ready"));
    world.serveJob("gone-preparing", jobReply("gone-preparing", "preparing"));
    EXPECT_EQ(appErrorText(world.failure(useCase.downloadReadyFile("gone-ready"))), "Resource not found");
    EXPECT_EQ(world.stored("gone-ready")->state, MediaDownloadState::readyToDownload);
    EXPECT_EQ(world.stored("gone-ready")->lastErrorMessage, "Resource not found");
    EXPECT_EQ(world.linesWith("OFFDL usecase_download_unavailable_retry_preserved id=gone-ready").size(), 1u);
    EXPECT_EQ(appErrorText(world.failure(useCase.downloadReadyFile("gone-preparing"))), "Resource not found");
    EXPECT_EQ(world.stored("gone-preparing")->state, MediaDownloadState::preparing);
    EXPECT_EQ(world.linesWith("OFFDL usecase_download_unavailable_reconciled id=gone-preparing state=preparing").size(), 1u);
}

TEST_F(DownloadsUseCaseTransferTest, AFileThatFailsItsCheckThreeTimesIsMarkedFailed)
{
    MediaDownload record = servedRecord("bad-digest");
    record.checksum = DownloadChecksum{"sha256", std::string(64, '0')};
    // Replaces the record `servedRecord` stored with the right digest, so each fetch completes and
    // then fails its check.
    world.store(record);
    const std::string text = "Validation error: " + DownloadFileValidationError::checksumMismatch("sha256", "", "").description();
    // The failures are counted across separate calls: after the first and second the record is
    // ready again, after the third it is failed.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(appErrorText(world.failure(useCase.downloadReadyFile("bad-digest"))), text);
        EXPECT_EQ(world.stored("bad-digest")->state,
                  attempt < 3 ? MediaDownloadState::readyToDownload : MediaDownloadState::failed);
        EXPECT_EQ(world.stored("bad-digest")->lastErrorMessage, text);
    }
    EXPECT_EQ(fileRequests(), 3u);
    // A fourth call returns the failed record without an error and without a fetch, so the request
    // count stays at 3.
    EXPECT_EQ(world.run(useCase.downloadReadyFile("bad-digest")).state, MediaDownloadState::failed);
    EXPECT_EQ(fileRequests(), 3u);
    // Each failed check dropped the partial data, so the next attempt fetched the whole file.
    for (const Testing::RecordedRequest& request : file.server().requests()) {
        EXPECT_FALSE(request.hasHeader("Range"));
    }
}

TEST_F(DownloadsUseCaseTransferTest, ARetryOfAFailedDownloadFetchesItAgain)
{
    // Three records that must be refused, each for one reason: the first has not failed, the
    // second failed at a stage other than ready, the third has no URL to fetch from. The refusal
    // must leave each record as it was.
    MediaDownload notFailed = servedRecord("ready");
    MediaDownload otherStage = servedRecord("stage", MediaDownloadState::failed);
    otherStage.stage = DownloadJobStage::uploading;
    world.store(otherStage);
    MediaDownload noURL = servedRecord("no-url", MediaDownloadState::failed);
    noURL.downloadURL.reset();
    world.store(noURL);
    for (const MediaDownload& record : {notFailed, otherStage, noURL}) {
        EXPECT_EQ(appErrorText(world.failure(useCase.retryFailedDownload(record.id))),
                  "Validation error: This download is not ready to retry.")
            << record.id;
        EXPECT_EQ(*world.stored(record.id), record);
    }
    MediaDownload failed = servedRecord("failed", MediaDownloadState::failed);
    failed.lastErrorMessage = "Network error: HTTP 403";
    world.store(failed);
    // The retry sets the record back to ready and then carries the transfer through to the end, so
    // the caller needs no second call.
    const MediaDownload done = world.run(useCase.retryFailedDownload("failed"));
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    EXPECT_FALSE(done.lastErrorMessage);
    // Exactly one signal: the three refused retries gave none.
    EXPECT_EQ(world.workSignals, 1);
    EXPECT_EQ(world.linesWith("OFFDL usecase_retry_requested id=failed state=readyToDownload").size(), 1u);
}

TEST_F(DownloadsUseCaseTransferTest, DeletingADownloadWhoseTransferStallsStopsItAndLeavesNothing)
{
    servedRecord("stalled", MediaDownloadState::readyToDownload);
    // The server sends 64 of the 256 KiB and then waits, so the transfer cannot end by itself
    // before the deletion.
    file.holdAfter(64 << 10);
    // Detached on the main loop, the transfer makes progress only while `runUntil` or `world.run`
    // turns that loop.
    Architecture::TaskHandle<MediaDownload> transfer =
        Architecture::spawnDetached(useCase.downloadReadyFile("stalled"), &world.main.loop);
    ASSERT_TRUE(world.main.loop.runUntil([&] { return file.bytesSent() >= (64u << 10); }, std::chrono::seconds(20)));
    const auto started = std::chrono::steady_clock::now();
    world.run(useCase.deleteDownload("stalled"));
    // The server is still holding its reply, so a deletion that waited for the transfer to end by
    // itself would not return within the second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_TRUE(world.main.loop.runUntil([&] { return transfer.isFinished(); }, std::chrono::seconds(20)));
    // Asked for only after `isFinished`, because `blockingWait` stops this thread, and with it the
    // loop the transfer might still need.
    EXPECT_THROW(Architecture::blockingWait(transfer.value()), Architecture::CancellationError);
    file.release();
    EXPECT_FALSE(world.stored("stalled"));
    std::vector<std::string> left;
    std::error_code error;
    // With an error code instead of an exception, a downloads folder that was never created gives
    // the end iterator at once and counts as empty.
    for (auto item = std::filesystem::recursive_directory_iterator(downloadsRoot(), error);
         item != std::filesystem::recursive_directory_iterator(); item.increment(error)) {
        if (item->is_regular_file()) {
            left.push_back(item->path().string());
        }
    }
    // `left.front()` is evaluated only when the expectation fails, which is when there is an
    // element.
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_TRUE(Testing::folderItems(world.folder.path() / "staging").empty());
}

/// Free bytes of the file system that holds the path.
std::uint64_t freeBytes(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::space(path, error).available;
}

/// Every ".part" file of the staging folder.
std::vector<std::string> partialFiles(const std::filesystem::path& staging)
{
    std::vector<std::string> found;
    for (const std::string& name : Testing::folderItems(staging)) {
        if (name.ends_with(".part")) {
            found.push_back(name);
        }
    }
    return found;
}

/// The variable that tells the test it runs inside its own tiny file system.
constexpr const char* tinyFileSystemVariable = "VANTREL_TEST_TINY_FILE_SYSTEM";

// Runs in two processes. Without the variable the test starts itself again on a small file system
// and judges the child by its output; with the variable it does the real work, so filling the disk
// cannot touch the machine's own temporary folder.
TEST_F(DownloadsUseCaseTransferTest, AFullDiskFailsTheDownloadAfterFreeingItsPartialAndDeleteFreesTheSpace)
{
    if (!std::getenv(tinyFileSystemVariable)) {
        // This test again, in a private mount namespace whose temporary folder is a 24 MiB tmpfs
        // (so the catalog, the staging folder and the downloads all live there).
        if (::access("/usr/bin/unshare", X_OK) != 0) {
            GTEST_SKIP() << "unshare is not installed";
        }
        // The parent owns the folder, but the tmpfs is mounted on it only in the child's namespace
        // and goes away with it.
        Testing::ScratchFolder mountPoint;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // `-r` maps the user to root and `-m` gives a private mount namespace, which together
        // allow the mount without real privileges. The words after the script become `$0`, this
        // test binary, and `$1`, the mount point. "mounted" is printed before the test starts, so
        // as the first line it tells a refused mount from a failing test.
        Testing::ChildProcess child(
            "/usr/bin/unshare",
            {"-rm", "/bin/sh", "-c",
             "mount -t tmpfs -o size=24m tmpfs \"$1\" || exit 3; echo mounted; "
             "export TMPDIR=\"$1\" " + std::string(tinyFileSystemVariable) + "=1 "
             "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; "
             // A sharded run hands its shard to the child, which would then pick no test.
             "unset GTEST_SHARD_INDEX GTEST_TOTAL_SHARDS GTEST_SHARD_STATUS_FILE; "
             "exec \"$0\" --gtest_filter=" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                 "." + ::testing::UnitTest::GetInstance()->current_test_info()->name() + " 2>&1",
             self, mountPoint.path().string()});
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Recognises the summary lines with which GoogleTest ends its output, so the loop need not
        // wait for the deadline.
        const auto finished = [&] {
            return !lines.empty() && (lines.back().starts_with("[  PASSED  ]") || lines.back().starts_with("[  FAILED  ]") ||
                                      lines.back().find("FAILED TEST") != std::string::npos);
        };
        while (std::chrono::steady_clock::now() < deadline && !finished()) {
            const auto more = child.readLines(std::chrono::seconds(1));
            lines.insert(lines.end(), more.begin(), more.end());
            // Gives up early when nothing was mounted: 120 minus 110 seconds means that from 10
            // seconds after the start, a second without output ends the wait. A child that did
            // mount gets the whole 120 seconds.
            if (more.empty() && (lines.empty() || lines.front() != "mounted") &&
                std::chrono::steady_clock::now() > deadline - std::chrono::seconds(110)) {
                break;
            }
        }
        if (lines.empty() || lines.front() != "mounted") {
            GTEST_SKIP() << "no private mount namespace with a tmpfs here (user namespaces refused)";
        }
        std::string output;
        for (const std::string& line : lines) {
            output += line + "\n";
        }
        // The count matters: a child whose filter matched nothing would also report a pass, but of
        // 0 tests.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("[  PASSED  ] 1 test");
        })) << output;
        return;
    }

    // Inside: a 40 MiB film into 24 MiB.
    FileServingFixture big{40 << 20, "/files/big.mp4"};
    // Like `servedRecord`, but for the big file. Length and digest are the true ones, so only the
    // lack of space can make the download fail.
    const auto bigRecord = [&](std::string id) {
        MediaDownload record = readyRecord(std::move(id));
        record.filename = "Big.mp4";
        record.downloadURL = VantrelNetwork::URL(big.url());
        record.expectedContentLength = static_cast<std::int64_t>(big.content().size());
        record.checksum = DownloadChecksum{"sha256", sha256Hex(big.content())};
        world.store(record);
        return record;
    };
    const std::filesystem::path staging = world.folder.path() / "staging";
    bigRecord("full");
    const std::string storageText = "Not enough storage is available to save this download. Free up space and try again.";
    // Searches for the text instead of comparing the whole, as the description may put a prefix
    // before it.
    EXPECT_NE(appErrorText(world.failure(useCase.downloadReadyFile("full"))).find(storageText), std::string::npos);
    const MediaDownload failed = *world.stored("full");
    // Unlike a 503, a full disk marks the record failed: trying again helps only after the user
    // has freed space.
    EXPECT_EQ(failed.state, MediaDownloadState::failed);
    EXPECT_NE(failed.lastErrorMessage.value_or("").find(storageText), std::string::npos);
    EXPECT_TRUE(partialFiles(staging).empty());
    // Of 24 MiB more than 20 are free again, which could not be so if the partial film had stayed
    // anywhere on this file system.
    EXPECT_GT(freeBytes(world.folder.path()), std::uint64_t(20) << 20);

    // A transfer under way while the disk fills up: Delete frees its space although the catalog
    // cannot be written at first.
    bigRecord("held");
    big.holdAfter(4 << 20);
    Architecture::TaskHandle<MediaDownload> transfer =
        Architecture::spawnDetached(useCase.downloadReadyFile("held"), &world.main.loop);
    // Waits for the size of the partial file, not for the bytes sent: the 4 MiB must be on the
    // disk before the filler takes the rest, or Delete would have nothing to give back.
    ASSERT_TRUE(world.main.loop.runUntil(
        [&] {
            const auto partials = partialFiles(staging);
            std::error_code error;
            return partials.size() == 1 && std::filesystem::file_size(staging / partials.front(), error) >= (4u << 20);
        },
        std::chrono::seconds(30)));
    {
        std::ofstream filler(world.folder.path() / "filler", std::ios::binary);
        const std::string block(1 << 16, 'x');
        // Each block of 64 KiB is flushed so that a full disk shows at once as a failed stream,
        // which ends the loop. The enclosing braces close the file before the space is measured.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    // Less than one more block is left, so a catalog write can fail until the partial file is
    // gone.
    EXPECT_LT(freeBytes(world.folder.path()), std::uint64_t(64) << 10);
    EXPECT_FALSE(world.failure(useCase.deleteDownload("held")));
    // The line shows the order used on a full disk: stop the transfer first, which frees its
    // space, and only then mark the deletion in the catalog.
    EXPECT_EQ(world.linesWith("OFFDL usecase_delete_marked_after_stopping id=held").size(), 1u);
    EXPECT_FALSE(world.stored("held"));
    EXPECT_TRUE(partialFiles(staging).empty());
    big.release();
    ASSERT_TRUE(world.main.loop.runUntil([&] { return transfer.isFinished(); }, std::chrono::seconds(30)));
    // Removed last, so the space that Delete needed came from the partial file and not from here.
    std::filesystem::remove(world.folder.path() / "filler");
}

} // namespace Vantrel::DownloadsUseCaseTransferTests

namespace Vantrel::DownloadsUseCaseTransferTests {

/// The remote repository with its file transfer replaced by the test's script.
class ScriptedTransferRepository final : public DownloadsRepository {
public:
    using Script = std::function<Task<MediaDownload>(MediaDownload, ProgressHandler)>;
    // `inner` answers for everything except the transfer itself, so job requests and the removal
    // of transfer data still take the real path.
    ScriptedTransferRepository(std::shared_ptr<DownloadsRepository> inner, Script script)
        : inner_(std::move(inner)), script_(std::move(script))
    {
    }
    using DownloadsRepository::downloadFile;

    Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset asset) override { return inner_->fetchOptions(asset); }
    Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid movieID, DownloadSelection selection) override
    {
        return inner_->createMovieJob(movieID, std::move(selection));
    }
    Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                  DownloadSelection selection) override
    {
        return inner_->createEpisodeJob(showID, episodeID, std::move(selection));
    }
    Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                         std::vector<SeasonDownloadEpisodeSelection> selections) override
    {
        return inner_->createSeasonJobs(showID, seasonNumber, std::move(selections));
    }
    Task<DownloadPreparationJob> fetchJob(std::string jobID) override { return inner_->fetchJob(std::move(jobID)); }
    Task<DownloadBatch> fetchBatch(std::string batchID) override { return inner_->fetchBatch(std::move(batchID)); }
    Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler) override
    {
        // Counted before the script runs, so even a script that throws counts as a started
        // transfer.
        ++transfers;
        return script_(std::move(download), std::move(progressHandler));
    }
    Task<void> cancelJob(std::string jobID) override { return inner_->cancelJob(std::move(jobID)); }
    Task<void> removeTransferData(MediaDownload download) override { return inner_->removeTransferData(std::move(download)); }

    int transfers = 0;

private:
    std::shared_ptr<DownloadsRepository> inner_;
    Script script_;
};

// Builds the record a successful transfer returns, starting from the claimed one so that its other
// fields stay. No file is made at the path; the size of 5 agrees with the length `readyRecord`
// expects.
MediaDownload finishedTransfer(MediaDownload claimed)
{
    claimed.state = MediaDownloadState::downloaded;
    claimed.progress = 1.0;
    claimed.localFilePath = "/nonexistent/" + claimed.id + ".mp4";
    claimed.fileSize = 5;
    return claimed;
}

class DownloadsUseCaseScriptedTransferTest : public ::testing::Test {
protected:
    UseCaseWorld world;
    // A second repository over the same catalog file plays the other writer. It goes around
    // `world.catalog`, so its writes do not set off the hooks, and a hook can write through it
    // without calling itself.
    std::shared_ptr<FileBackedDownloadsCatalogRepository> other = world.fileCatalog();
    ScriptedTransferRepository::Script script;
    // The lambda looks up `script` on each transfer, so a test may assign or replace the script
    // after the repository exists.
    std::shared_ptr<ScriptedTransferRepository> repository = std::make_shared<ScriptedTransferRepository>(
        world.repository(), [this](MediaDownload claimed, DownloadsRepository::ProgressHandler progress) {
            return script(std::move(claimed), std::move(progress));
        });

    // Makes a fresh use case on each call, over the same repository and catalog, so records and
    // the transfer count carry over while anything a use case holds in memory does not.
    DownloadsUseCase useCase()
    {
        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = repository;
        dependencies.catalogRepository = world.catalog;
        dependencies.logger = world.logger;
        dependencies.artworkCache = world.artworkCache;
        dependencies.now = [this] { return world.clock.currentDate(); };
        return DownloadsUseCase(std::move(dependencies));
    }
};

TEST_F(DownloadsUseCaseScriptedTransferTest, ProgressIsClampedAndReportsAfterTheEndChangeNothing)
{
    world.store(readyRecord("m", MediaDownloadState::downloading));
    std::vector<std::optional<double>> seen;
    DownloadsRepository::ProgressHandler kept;
    script = [&](MediaDownload claimed, DownloadsRepository::ProgressHandler progress) -> Task<MediaDownload> {
        // The stored record started at 0.3; reading 0.0 here shows that the claim reset the
        // progress before the transfer began.
        seen.push_back((co_await world.catalog->download("m"))->progress);
        co_await progress(-0.2);
        seen.push_back((co_await world.catalog->download("m"))->progress);
        // Progress is written at most once a second, so without this step the next report would be
        // dropped and the stored value would stay at 0.0.
        world.clock.advance(std::chrono::seconds(1));
        co_await progress(1.3);
        seen.push_back((co_await world.catalog->download("m"))->progress);
        // Keeps the handler beyond the transfer to call it once the download is over.
        kept = progress;
        co_return finishedTransfer(claimed);
    };
    const MediaDownload done = world.run(useCase().downloadReadyFile("m"));
    // In order: the reset by the claim, -0.2 raised to 0.0, and 1.3 lowered to 1.0.
    EXPECT_EQ(seen, (std::vector<std::optional<double>>{0.0, 0.0, 1.0}));
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    const std::size_t lines = world.logger->lines().size();
    // A report of 0.5 after the end must change neither the record nor the log; written, it would
    // take a finished download back to half.
    world.run(kept(0.5));
    EXPECT_EQ(*world.stored("m"), done);
    EXPECT_EQ(world.logger->lines().size(), lines);
    EXPECT_EQ(world.linesWith("OFFDL usecase_download_progress id=m progress=0.0").size(), 1u);
    EXPECT_EQ(world.linesWith("OFFDL usecase_download_progress id=m progress=1.0").size(), 1u);
}

TEST_F(DownloadsUseCaseScriptedTransferTest, ProgressIsWrittenAtMostOnceASecondAndNeverAfterTheEnd)
{
    world.store(readyRecord("m", MediaDownloadState::downloading));
    std::mutex mutex;
    std::vector<std::pair<MediaDownloadState, std::optional<double>>> writes;
    std::atomic<bool> progressHeld = false;
    std::atomic<bool> transferReturned = false;
    // Notes each compare-and-swap in the order in which the hook lets it go on, just before it
    // reaches the catalog. The 0.75 write is noted only after its wait, so a completion that did
    // not wait for it would come first in the list.
    world.catalog->beforeCompareAndSwap = [&](const MediaDownload& written) -> Task<void> {
        if (written.state == MediaDownloadState::downloading && written.progress == 0.75) {
            // The last progress write is slow (a large catalog): the end must wait for it.
            progressHeld = true;
            while (!transferReturned) {
                co_await Architecture::sleepFor(std::chrono::milliseconds(1));
            }
        }
        std::lock_guard lock(mutex);
        writes.emplace_back(written.state, written.progress);
    };
    script = [&](MediaDownload claimed, DownloadsRepository::ProgressHandler progress) -> Task<MediaDownload> {
        // Within one second only the first report is written.
        for (const double fraction : {0.1, 0.2, 0.3}) {
            co_await progress(fraction);
        }
        world.clock.advance(std::chrono::seconds(1));
        // Reports come as detached tasks: the transfer does not wait for their writes.
        Architecture::spawnDetached(progress(0.75));
        // Goes on only when the 0.75 write is under way; otherwise 0.9 could arrive first and be
        // the one written in this second.
        while (!progressHeld) {
            co_await Architecture::sleepFor(std::chrono::milliseconds(1));
        }
        // Comes in the same second as 0.75, so it is not written, and it must return while that
        // write is still held, or the transfer would never end.
        co_await progress(0.9);
        // Lets the held write go just before the transfer returns, so the completion meets a
        // progress write that is still unfinished.
        transferReturned = true;
        co_return finishedTransfer(claimed);
    };
    const MediaDownload done = world.run(useCase().downloadReadyFile("m"));
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    EXPECT_EQ(*world.stored("m"), done);
    std::lock_guard lock(mutex);
    using Write = std::pair<MediaDownloadState, std::optional<double>>;
    // The first entry is the claim, which resets the progress; then come the two reports let
    // through, and the completion last.
    EXPECT_EQ(writes, (std::vector<Write>{{MediaDownloadState::downloading, 0.0},
                                          {MediaDownloadState::downloading, 0.1},
                                          {MediaDownloadState::downloading, 0.75},
                                          {MediaDownloadState::downloaded, 1.0}}));
}

TEST_F(DownloadsUseCaseScriptedTransferTest, TheCompletionIsWrittenAgainstWhatTheRecordHasBecome)
{
    // A late progress write makes the completion read again.
    world.store(readyRecord("late"));
    bool raced = false;
    world.catalog->beforeCompareAndSwap = [&](const MediaDownload& next) -> Task<void> {
        // Fires once, on the first attempt to write the completion. Without the flag each new
        // attempt would lose the race again.
        if (next.state == MediaDownloadState::downloaded && !raced) {
            raced = true;
            MediaDownload progressed = *(co_await other->download(next.id));
            progressed.progress = 0.99;
            co_await other->upsert(progressed);
        }
    };
    script = [](MediaDownload claimed, DownloadsRepository::ProgressHandler) -> Task<MediaDownload> {
        co_return finishedTransfer(claimed);
    };
    // The stored 0.99 makes the first compare-and-swap fail; the completion is then written over
    // the record as newly read and ends at 1.0.
    EXPECT_EQ(world.run(useCase().downloadReadyFile("late")).progress, 1.0);
    EXPECT_EQ(world.stored("late")->state, MediaDownloadState::downloaded);
    EXPECT_EQ(world.linesWith("OFFDL usecase_catalog_upsert_downloaded id=late").size(), 1u);
    world.catalog->beforeCompareAndSwap = nullptr;

    // A record another writer already recorded at the same path is taken as it stands.
    world.store(readyRecord("recovered"));
    script = [&](MediaDownload claimed, DownloadsRepository::ProgressHandler) -> Task<MediaDownload> {
        MediaDownload recorded = finishedTransfer(claimed);
        recorded.statusMessage = "Recorded elsewhere";
        // Records the finished download before the transfer returns, so the use case finds a
        // record that already says downloaded, with the same file path, and must not overwrite its
        // message.
        co_await other->upsert(recorded);
        co_return finishedTransfer(claimed);
    };
    EXPECT_EQ(world.run(useCase().downloadReadyFile("recovered")).statusMessage, "Recorded elsewhere");
    EXPECT_EQ(world.linesWith("OFFDL usecase_catalog_recovered_downloaded id=recovered").size(), 1u);

    // A record the user removed during the transfer ends the call as a cancellation.
    world.store(readyRecord("removed"));
    script = [&](MediaDownload claimed, DownloadsRepository::ProgressHandler) -> Task<MediaDownload> {
        co_await other->deleteDownload(claimed.id);
        co_return finishedTransfer(claimed);
    };
    // The removed record must not come back through the completion, and the caller sees a
    // cancellation, not a failure to report.
    EXPECT_TRUE(failsWith<Architecture::CancellationError>(world.failure(useCase().downloadReadyFile("removed"))));
    EXPECT_FALSE(world.stored("removed"));
    EXPECT_EQ(world.linesWith("OFFDL usecase_download_ready_cancelled id=removed").size(), 1u);
}

TEST_F(DownloadsUseCaseScriptedTransferTest, ALostClaimOrResetStartsNoTransfer)
{
    const MediaDownload ready = readyRecord("claim");
    world.store(ready);
    MediaDownload changed = ready;
    changed.statusMessage = "Changed elsewhere";
    // The rival write lands just before each compare-and-swap, so the expected record no longer
    // matches and the claim is lost. `changed` is captured by reference, which lets the second
    // half reuse the hook with another record.
    world.catalog->beforeCompareAndSwap = [&](const MediaDownload&) -> Task<void> { co_await other->upsert(changed); };
    script = [](MediaDownload claimed, DownloadsRepository::ProgressHandler) -> Task<MediaDownload> {
        co_return finishedTransfer(claimed);
    };
    EXPECT_EQ(world.run(useCase().downloadReadyFile("claim")), changed);

    MediaDownload failed = readyRecord("reset", MediaDownloadState::failed);
    world.store(failed);
    changed = failed;
    changed.statusMessage = "Changed elsewhere";
    // Here the write that loses is the retry's reset from failed to ready; the call returns the
    // other writer's record and does not go on to the transfer.
    EXPECT_EQ(world.run(useCase().retryFailedDownload("reset")), changed);
    EXPECT_EQ(repository->transfers, 0);
}

/// The real artwork cache behind a latch: each call waits until the test lets it go (or its
/// task is cancelled).
class HeldArtworkCache final : public DownloadArtworkCaching {
public:
    explicit HeldArtworkCache(std::filesystem::path root)
        : inner_(std::make_shared<URLSessionDownloadArtworkDataLoader>(std::make_shared<CurlApplicationURLSession>(
                     ApplicationURLSession::configuration(), nullptr)),
                 [root = std::move(root)] { return root; })
    {
    }
    Task<MediaDownload> cacheArtwork(MediaDownload download) override
    {
        // Waits on the cache's own clock, which moves only when the test advances it. Moving the
        // world's clock therefore does not let the artwork through.
        co_await clock.sleep(std::chrono::seconds(1));
        co_return co_await inner_.cacheArtwork(std::move(download));
    }

    Architecture::ManualClock clock;

private:
    FileBackedDownloadArtworkCache inner_;
};

TEST_F(DownloadsUseCaseScriptedTransferTest, TheArtworkOfADownloadedFileGoesOnlyIntoTheSameDownloadedRecord)
{
    Testing::FakeServer images;
    images.on("GET", "/poster.jpg", ScriptedReply{200, "POSTER", "image/jpeg"});
    const auto held = std::make_shared<HeldArtworkCache>(world.offlineRoot());
    world.artworkCache = held;
    script = [](MediaDownload claimed, DownloadsRepository::ProgressHandler) -> Task<MediaDownload> {
        co_return finishedTransfer(std::move(claimed));
    };
    // One use case serves all the cases, because the test asks this object's coordinator how many
    // enrichments are still pending.
    const DownloadsUseCase downloads = useCase();
    world.catalog->beforeCompareAndSwap = [this](const MediaDownload& written) -> Task<void> {
        // Another writer gets in between the enrichment's read and its write.
        if (written.id == "raced" && written.metadata && written.metadata->localPosterPath) {
            MediaDownload current = *co_await other->download("raced");
            current.statusMessage = "Changed elsewhere";
            co_await other->upsert(current);
        }
    };

    // What happens to the record while its artwork is held: a change, a deletion, or neither.
    // "raced" has neither, as the hook above interferes later, at the write itself.
    struct Case {
        std::string id;
        std::function<void(MediaDownload&)> change;
        bool deleted = false;
    };
    const std::vector<Case> cases = {
        {"kept", nullptr},
        {"deleted", nullptr, true},
        {"failed", [](MediaDownload& record) { record.state = MediaDownloadState::failed; }},
        {"moved", [](MediaDownload& record) { record.localFilePath = "/nonexistent/elsewhere.mp4"; }},
        {"raced", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MediaDownload record = readyRecord(c.id, MediaDownloadState::downloading);
        record.filename = c.id + ".mp4";
        OfflineMediaMetadata metadata;
        metadata.title = "Heat";
        metadata.posterURL = VantrelNetwork::URL(images.baseURL() + "/poster.jpg");
        record.metadata = metadata;
        world.store(record);
        // Returns while the artwork is still held, which shows that the download does not wait for
        // its image.
        const MediaDownload done = world.run(downloads.downloadReadyFile(c.id));
        EXPECT_EQ(done.state, MediaDownloadState::downloaded);
        // Makes sure the enrichment has reached the latch, so that the change below comes after it
        // started and before it can write.
        ASSERT_TRUE(DownloadTesting::eventually([&] { return held->clock.sleeperCount() == 1; }));
        if (c.deleted) {
            world.run(world.catalog->deleteDownload(c.id));
        } else if (c.change) {
            MediaDownload changed = *world.stored(c.id);
            c.change(changed);
            // Stored without a comparison, so the compare-and-swap hook does not run for the
            // test's own change.
            world.store(changed);
        }
        // Moves the time on after the completion, so the later check of `updatedAt` proves that
        // the artwork's write set it.
        world.clock.advance(std::chrono::seconds(5));
        held->clock.advance(std::chrono::seconds(1));
        // Waits until the enrichment has ended in whatever way; checked sooner, a missing poster
        // path might just mean that it had not been written yet.
        ASSERT_TRUE(DownloadTesting::eventually([&] {
            return Architecture::blockingWait(downloads.artworkEnrichmentCoordinator()->pendingCount()) == 0;
        }));
        const std::optional<MediaDownload> stored = world.stored(c.id);
        if (c.id == "kept") {
            ASSERT_TRUE(stored->metadata->localPosterPath);
            EXPECT_EQ(Testing::readFileBytes(*stored->metadata->localPosterPath), "POSTER");
            EXPECT_EQ(stored->updatedAt, world.clock.currentDate());
            EXPECT_EQ(stored->state, MediaDownloadState::downloaded);
            EXPECT_EQ(world.linesWith("INFO OFFDL artwork_cache_persisted id=kept").size(), 1u);
            continue;
        }
        // Either the record is gone or it has no poster path. The result is dropped in silence:
        // neither a persisted nor a failed line may be logged, as a changed record is no error.
        EXPECT_TRUE(!stored || !stored->metadata->localPosterPath);
        EXPECT_TRUE(world.linesWith("artwork_cache_persisted id=" + c.id).empty());
        EXPECT_TRUE(world.linesWith("artwork_cache_failed id=" + c.id).empty());
    }
    EXPECT_EQ(world.stored("raced")->statusMessage, "Changed elsewhere");

    // Deleting a download stops its enrichment while the image is on its way.
    MediaDownload removed = readyRecord("removed", MediaDownloadState::downloading);
    removed.filename = "removed.mp4";
    removed.metadata = world.stored("kept")->metadata;
    // The copied metadata names the poster cached for "kept"; without the path, this record needs
    // artwork of its own.
    removed.metadata->localPosterPath.reset();
    world.store(removed);
    world.run(downloads.downloadReadyFile("removed"));
    ASSERT_TRUE(DownloadTesting::eventually([&] { return held->clock.sleeperCount() == 1; }));
    // The latch clock is not advanced here: the deletion itself ends the wait by cancelling the
    // enrichment, and the log line is there by the time the call returns.
    world.run(downloads.deleteDownload("removed"));
    EXPECT_EQ(world.linesWith("INFO OFFDL artwork_cache_cancelled id=removed").size(), 1u);
    // One fetch for each case; none for the download deleted before its image came.
    EXPECT_EQ(images.count("GET", "/poster.jpg"), cases.size());
    // The session goes before the server, which would otherwise wait for its idle connection.
    world.artworkCache.reset();
}

TEST_F(DownloadsUseCaseTransferTest, AnInterruptedTransferGoesOnFromWhereItStopped)
{
    servedRecord("resumed", MediaDownloadState::downloading);
    // Cuts the connection after 100 of the 256 KiB. The record must go back to ready, not failed,
    // for the next call to take it up.
    file.dropAfter(100 << 10);
    EXPECT_TRUE(world.failure(useCase.downloadReadyFile("resumed")));
    EXPECT_EQ(world.stored("resumed")->state, MediaDownloadState::readyToDownload);
    file.dropAfter(std::nullopt);
    const MediaDownload done = world.run(useCase.downloadReadyFile("resumed"));
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    EXPECT_EQ(Testing::readFileBytes(*done.localFilePath), file.content());
    const std::vector<Testing::RecordedRequest> requests = file.server().requests();
    // Looks at the last request, with at least two in all, so the test does not depend on how many
    // were needed before it.
    ASSERT_GE(requests.size(), 2u);
    // 100 << 10 is 102400, so the header asks for "bytes=102400-". The content check above shows
    // that the two pieces were joined without a gap or overlap.
    EXPECT_EQ(requests.back().header("Range"), "bytes=" + std::to_string(100 << 10) + "-");
}

TEST_F(DownloadsUseCaseTransferTest, TwoTitlesServedUnderOneFileNameKeepTheirOwnFiles)
{
    // Two films both called "Dune.mp4", without movie-database ids to tell their names apart.
    FileServingFixture other{servedFileSize + 1, "/files/other.mp4"};
    MediaDownload first = servedRecord("dune-1984");
    first.filename = "Dune.mp4";
    world.store(first);
    MediaDownload second = servedRecord("dune-2021");
    second.filename = "Dune.mp4";
    // Gives the second film an id of its own, since `movieRecord` uses the same movie for each
    // record it makes.
    second.asset = MediaDownloadAsset::movie(uuid("0A1B2C3D-0000-4000-8000-000000000021"));
    second.downloadURL = VantrelNetwork::URL(other.url());
    second.expectedContentLength = static_cast<std::int64_t>(other.content().size());
    second.checksum = DownloadChecksum{"sha256", sha256Hex(other.content())};
    world.store(second);

    const MediaDownload firstDone = world.run(useCase.downloadReadyFile("dune-1984"));
    const MediaDownload secondDone = world.run(useCase.downloadReadyFile("dune-2021"));
    ASSERT_TRUE(firstDone.localFilePath && secondDone.localFilePath);
    EXPECT_NE(*firstDone.localFilePath, *secondDone.localFilePath);
    // The first film already holds "Dune.mp4", so the second gets a numbered name instead of
    // replacing it.
    EXPECT_EQ(std::filesystem::path(*secondDone.localFilePath).filename(), "Dune (2).mp4");
    // What the next launch reads: each record still names its own film.
    const MediaDownload firstRead = *world.stored("dune-1984");
    const MediaDownload secondRead = *world.stored("dune-2021");
    EXPECT_EQ(Testing::readFileBytes(*firstRead.localFilePath), file.content());
    EXPECT_EQ(Testing::readFileBytes(*secondRead.localFilePath), other.content());

    // Fetched again, a download replaces its own file and no other.
    MediaDownload again = secondRead;
    // The record still has its local file path when it is set back to ready, which lets the new
    // fetch be matched with the file it replaces; it must not end up under a third name.
    again.state = MediaDownloadState::readyToDownload;
    world.store(again);
    const MediaDownload secondAgain = world.run(useCase.downloadReadyFile("dune-2021"));
    EXPECT_EQ(secondAgain.localFilePath, secondRead.localFilePath);
    EXPECT_EQ(Testing::readFileBytes(*world.stored("dune-1984")->localFilePath), file.content());
}

TEST_F(DownloadsUseCaseTransferTest, ARetryDuringTheTransferOfItsDownloadJoinsItInsteadOfStartingAnother)
{
    servedRecord("busy");
    // Holds the transfer at 32 of 256 KiB, so it is surely still running when the retry arrives.
    file.holdAfter(32 << 10);
    Architecture::TaskHandle<MediaDownload> transfer =
        Architecture::spawnDetached(useCase.downloadReadyFile("busy"), &world.main.loop);
    ASSERT_TRUE(world.main.loop.runUntil([&] { return file.bytesSent() >= (32u << 10); }, std::chrono::seconds(20)));
    Architecture::TaskHandle<MediaDownload> retry =
        Architecture::spawnDetached(useCase.retryFailedDownload("busy"), &world.main.loop);
    // The condition is never met, so this just turns the loop for 200 ms: time enough for a retry
    // that is refused, or that starts its own fetch, to show itself.
    world.main.loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(retry.isFinished());
    file.release();
    ASSERT_TRUE(world.main.loop.runUntil([&] { return transfer.isFinished() && retry.isFinished(); },
                                         std::chrono::seconds(20)));
    const MediaDownload done = Architecture::blockingWait(transfer.value());
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    // Both calls end with the same record, and the single request below proves that the retry
    // waited for the running transfer instead of fetching the file again.
    EXPECT_EQ(Architecture::blockingWait(retry.value()), done);
    EXPECT_EQ(fileRequests(), 1u);
}

} // namespace Vantrel::DownloadsUseCaseTransferTests
