/*
 * Runs an OfflineDownloadSession against a loopback server and checks what it returns, what it
 * leaves in the staging folder, what it logs and which requests reach the server. A finished or
 * failed transfer stays claimed, in memory and as files on disk, until acknowledgeCompletion is
 * called with its two ids, so the tests turn on when that call is made. A restart is modelled by
 * destroying one session and making another over the same staging folder. Interrupted transfers
 * are made by holding the server partway through the body, then cancelling, discarding or
 * replacing the running task.
 */
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/ResumableFileTransfer.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/support/SHA256.h"
#include "network/core/NetworkError.h"
#include "support/FileServingFixture.h"
#include "transfer_test_support.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace Vantrel {
namespace OfflineDownloadSessionTests {

using Architecture::blockingWait;
using Testing::FileServingFixture;
using Testing::folderItems;
using Testing::LineCollector;
using Testing::readFileBytes;

// 2 << 20 is 2,097,152 bytes. The holds at 256 << 10 (262,144) and 512 << 10 (524,288) therefore
// stop at an eighth and a quarter of the body, well before a transfer can finish.
constexpr std::size_t fileSize = 2 << 20;

// GoogleTest builds a new instance for each test, so request counts, staging files and collected
// log lines start fresh. Sessions are locals of the test bodies and are released before the
// members that their downloads refer to.
class OfflineDownloadSessionTest : public ::testing::Test {
public:
    // Sessions made within one test share the same staging folder, which is how a later one finds
    // what an earlier one left. Passing secureItem replaces the step that secures files; by
    // default an empty function is handed over.
    std::shared_ptr<OfflineDownloadSession> makeSession(
        std::function<std::error_code(const std::filesystem::path&)> secureItem = {})
    {
        OfflineDownloadSession::Options options;
        options.stagingDirectory = staging();
        options.sessionMaker = &Testing::makeLoopbackTransferSession;
        options.secureItem = std::move(secureItem);
        return std::make_shared<OfflineDownloadSession>(OfflineDownloadURLSession::configuration(std::nullopt), options);
    }
    std::filesystem::path staging() const { return folder.path() / "BackgroundDownloadStaging"; }

    VantrelNetwork::URLRequest request() const
    {
        VantrelNetwork::URLRequest request(VantrelNetwork::URL(fixture.url()));
        request.setTimeoutInterval(5);
        return request;
    }

    // Returns a task that the caller must wait for or spawn. The session is taken by reference, so
    // it has to outlive that task. The second id is fixed at "c1"; two calls with different
    // transfer ids are thus two transfers of the same download.
    Architecture::Task<OfflineDownloadFile> download(OfflineDownloadSession& session, const std::string& transfer = "t1",
                                                     const std::optional<std::string>& fingerprint = std::nullopt,
                                                     OfflineDownloadSession::ProgressHandler progress = {})
    {
        return session.download(request(), transfer, "c1", fingerprint, std::move(progress), lines.sink());
    }

    // Blocks until the task ends and hands back its exception, so a test can inspect domain, code
    // and resume bytes. A task that succeeds is recorded as a test failure and gives nullptr.
    std::exception_ptr failure(Architecture::Task<OfflineDownloadFile> task)
    {
        try {
            blockingWait(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the download did not fail";
        return nullptr;
    }

    static bool isAlreadyActive(const std::exception_ptr& error)
    {
        // Matched by its exact text, so rewording the message in the session means changing it
        // here too.
        return Architecture::errorInfo(error).description == "This offline download is already active.";
    }

    /// A progress handler that keeps the largest fraction written so far.
    static OfflineDownloadSession::ProgressHandler recordingProgress(std::atomic<double>& written)
    {
        // Captures the atomic by reference: it must stay alive until the transfer has stopped
        // reporting. Keeping the maximum means a late, smaller fraction can't lower the value.
        return [&written](double fraction) -> Architecture::Task<void> {
            written = std::max(written.load(), fraction);
            co_return;
        };
    }
    /// Waits until the download reported bytes written to its partial file: a cancellation then
    /// has something to resume from, however late the client read what the fixture sent.
    static void waitForWritten(const std::atomic<double>& written)
    {
        // Polls for up to 1000 x 10 ms, about 10 seconds, and leaves as soon as a nonzero fraction
        // shows up.
        for (int i = 0; i < 1000 && written.load() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(written.load(), 0);
    }

    /// Waits until the fixture has sent at least this many body bytes.
    void waitForBytes(std::size_t bytes)
    {
        // Polls for up to 500 x 10 ms, about 5 seconds. This counts what the server sent, which
        // says nothing about what the client has stored; tests that need resume bytes also call
        // waitForWritten.
        for (int i = 0; i < 500 && fixture.bytesSent() < bytes; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GE(fixture.bytesSent(), bytes);
    }

    FileServingFixture fixture{fileSize};
    Testing::ScratchFolder folder;
    LineCollector lines;
};

TEST_F(OfflineDownloadSessionTest, AFinishedTransferIsStagedPersistedAndClaimedUntilAcknowledged)
{
    auto session = makeSession();
    std::atomic<int> progressCalls{0};
    std::atomic<double> lastFraction{0};
    const OfflineDownloadFile file = blockingWait(download(*session, "t1", std::nullopt, [&](double fraction) -> Architecture::Task<void> {
        ++progressCalls;
        lastFraction = std::max(lastFraction.load(), fraction);
        co_return;
    }));
    const std::string description = OfflineDownloadSession::backgroundTaskDescription("t1", "c1", std::nullopt);
    EXPECT_EQ(file.location, staging() / (description + ".download"));
    EXPECT_EQ(sha256Hex(readFileBytes(file.location)), sha256Hex(fixture.content()));
    EXPECT_EQ(folderItems(staging()), (std::vector<std::string>{description + ".download", description + ".json"}));
    EXPECT_TRUE(lines.contains("downloader_background_task_created taskID="));
    EXPECT_TRUE(lines.contains("downloader_progress taskID="));
    // The final progress call may arrive after the download has already returned, so the test
    // allows it up to 200 x 5 ms, one second, before checking for 1.0.
    for (int i = 0; i < 200 && lastFraction.load() < 1.0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(lastFraction.load(), 1.0);
    // 101 is the number of whole percentages from 0 to 100. A 2 MiB body reported once per
    // received chunk could go well past it, so this bounds how often the handler is called.
    EXPECT_LE(progressCalls.load(), 101);
    // The mask drops bits such as setgid or sticky, leaving the nine permission bits. They must
    // equal 0700: full access for the owner and none for group or others.
    EXPECT_EQ(std::filesystem::status(staging()).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);

    // Claimed: a second caller is refused even though the transfer has ended.
    EXPECT_TRUE(isAlreadyActive(failure(download(*session))));
    session->acknowledgeCompletion("t1", "c1");
    // Acknowledging removes both the staged file and its record, so a caller must have moved or
    // read the file before making this call.
    EXPECT_TRUE(folderItems(staging()).empty());
    // Acknowledged: the old completion is never returned; a new transfer runs.
    const std::size_t requests = fixture.server().requests().size();
    blockingWait(download(*session));
    EXPECT_EQ(fixture.server().requests().size(), requests + 1);
}

TEST_F(OfflineDownloadSessionTest, ACompletionThatNobodyTookIsReturnedAfterARestartWithoutANewRequest)
{
    {
        auto session = makeSession();
        blockingWait(download(*session, "t1", std::string(64, 'f')));
    }
    const std::size_t requests = fixture.server().requests().size();
    // Returned from disk by every new run until acknowledged.
    for (int run = 0; run < 2; ++run) {
        auto session = makeSession();
        const OfflineDownloadFile file = blockingWait(download(*session, "t1", std::string(64, 'f')));
        EXPECT_EQ(sha256Hex(readFileBytes(file.location)), sha256Hex(fixture.content()));
        // No request is made in these runs, so the response has to be rebuilt from the saved
        // record. Status, headers and URL are compared to show that they survive being written and
        // read back.
        const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(file.response.get());
        ASSERT_TRUE(http);
        EXPECT_EQ(http->statusCode(), 200);
        EXPECT_EQ(http->headerValue("Content-Length"), std::to_string(fileSize));
        EXPECT_EQ(http->headerValue("Content-Type"), "video/mp4");
        EXPECT_EQ(http->url()->absoluteString(), fixture.url());
        EXPECT_TRUE(lines.contains("downloader_background_completion_reattached taskDescription="));
    }
    EXPECT_EQ(fixture.server().requests().size(), requests);

    // Another fingerprint (another account) never gets it: it is removed with its file.
    auto session = makeSession();
    const std::string description = OfflineDownloadSession::backgroundTaskDescription("t1", "c1", std::string(64, 'f'));
    EXPECT_TRUE(std::filesystem::exists(staging() / (description + ".json")));
    // Renaming gives the files the name that a request with fingerprint 'e' looks for, while the
    // record inside still belongs to 'f'. The lookup by name then succeeds and only the stored
    // fingerprint can reject it. Both files move, so a missing staged file can't be the reason
    // instead.
    std::filesystem::rename(staging() / (description + ".json"),
                            staging() / (OfflineDownloadSession::backgroundTaskDescription("t1", "c1", std::string(64, 'e')) + ".json"));
    std::filesystem::rename(staging() / (description + ".download"),
                            staging() / (OfflineDownloadSession::backgroundTaskDescription("t1", "c1", std::string(64, 'e')) + ".download"));
    blockingWait(download(*session, "t1", std::string(64, 'e')));
    EXPECT_TRUE(lines.contains("downloader_background_completion_discarded taskDescription=" +
                               OfflineDownloadSession::backgroundTaskDescription("t1", "c1", std::string(64, 'e')) +
                               " reason=authorization_changed"));
    EXPECT_EQ(fixture.server().requests().size(), requests + 1);
}

TEST_F(OfflineDownloadSessionTest, PersistedCompletionsThatDoNotHoldAreRemovedWithTheirReason)
{
    const std::string description = OfflineDownloadSession::backgroundTaskDescription("t1", "c1", std::nullopt);
    // One leftover state on disk: the record's text, whether a staged file lies beside it, and the
    // reason expected in the log.
    struct Case {
        const char* json;
        bool stagedFile;
        const char* reason;
    };
    // In order: cut-off JSON, an unknown kind, a success whose file is missing, a success without
    // a response, and a success saved under fingerprint "abc" while the call passes none.
    const Case cases[] = {
        {"{", true, "invalid_metadata"},
        {R"({"kind":"maybe"})", true, "invalid_metadata"},
        {R"({"kind":"success","response":{"url":"http://h/x","expectedContentLength":1}})", false,
         "missing_staged_file_or_response"},
        {R"({"kind":"success"})", true, "missing_staged_file_or_response"},
        {R"({"kind":"success","authorizationFingerprint":"abc","response":{"url":"http://h/x","expectedContentLength":1}})",
         true, "authorization_changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // An ofstream doesn't create missing folders, and on the first pass no session has made
        // this one yet. The temporary streams below close at the end of their statements, so the
        // files are complete before the session is made.
        std::filesystem::create_directories(staging());
        std::ofstream(staging() / (description + ".json")) << c.json;
        if (c.stagedFile) {
            std::ofstream(staging() / (description + ".download")) << "bytes";
        }
        auto session = makeSession();
        // A rejected record must not fail the call: the download goes on to a normal transfer and
        // returns.
        blockingWait(download(*session));
        EXPECT_TRUE(lines.contains("downloader_background_completion_discarded taskDescription=" + description +
                                   " reason=" + c.reason));
        // Clears the new completion as well, so the next case starts with an empty folder.
        session->acknowledgeCompletion("t1", "c1");
        EXPECT_TRUE(folderItems(staging()).empty());
    }
    // A kept failure comes back with its domain, code and resume bytes, every time until acknowledged.
    std::ofstream(staging() / (description + ".json"))
        << R"({"kind":"failure","errorDomain":"NSURLErrorDomain","errorCode":-1001,"resumeData":"cmVzdW1l"})";
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto session = makeSession();
        const std::exception_ptr error = failure(download(*session));
        EXPECT_EQ(Architecture::errorInfo(error).domain, "NSURLErrorDomain");
        EXPECT_EQ(Architecture::errorInfo(error).code, -1001);
        EXPECT_EQ(OfflineTransferError::resumeDataOf(error), "resume");
    }
}

TEST_F(OfflineDownloadSessionTest, ANewTransferOfTheSameDownloadRetiresTheOlderOne)
{
    auto session = makeSession();
    // The server stalls after 262,144 bytes, which keeps "t-old" running while "t-new" is started
    // for the same "c1".
    fixture.holdAfter(256 << 10);
    auto older = Architecture::spawnDetached(download(*session, "t-old"));
    waitForBytes(256 << 10);
    const std::string oldDescription = OfflineDownloadSession::backgroundTaskDescription("t-old", "c1", std::nullopt);
    EXPECT_EQ(session->runningTaskDescriptions(), std::vector<std::string>{oldDescription});
    const OfflineDownloadFile file = blockingWait(download(*session, "t-new"));
    EXPECT_EQ(sha256Hex(readFileBytes(file.location)), sha256Hex(fixture.content()));
    const std::exception_ptr olderError = failure(older.value());
    EXPECT_EQ(Architecture::errorInfo(olderError).code, OfflineTransferError::cancelledCode);
    // Checking the prefix covers whatever suffix a leftover might have, be it a staged file, a
    // record or partial data.
    for (const std::string& name : folderItems(staging())) {
        EXPECT_FALSE(name.starts_with(oldDescription)) << name;
    }
    // Its claim went with it.
    session->acknowledgeCompletion("t-new", "c1");
    // Were "t-old" still claimed, this call would throw the already-active error and fail the
    // test.
    blockingWait(download(*session, "t-old"));
}

TEST_F(OfflineDownloadSessionTest, CancellingTheCallerCarriesResumeBytesAndTheNextCallContinues)
{
    auto session = makeSession();
    fixture.holdAfter(512 << 10);
    std::atomic<double> written{0};
    auto running = Architecture::spawnDetached(download(*session, "t1", std::nullopt, recordingProgress(written)));
    waitForBytes(512 << 10);
    waitForWritten(written);
    running.cancel();
    // The server is released only after the task has ended. Released earlier, the rest of the body
    // could arrive and the transfer might finish instead of being cancelled.
    const std::exception_ptr error = failure(running.value());
    fixture.release();
    EXPECT_EQ(Architecture::errorInfo(error).code, OfflineTransferError::cancelledCode);
    const auto resumeData = OfflineTransferError::resumeDataOf(error);
    ASSERT_TRUE(resumeData);
    // The cancelled attempt still holds its claim on "t1" and "c1"; it is dropped here so that the
    // same ids can be used again.
    session->acknowledgeCompletion("t1", "c1");

    const OfflineDownloadFile file = blockingWait(
        session->downloadResuming(*resumeData, request(), "t1", "c1", std::nullopt, {}, lines.sink()));
    // "bytes=0-" would ask for the whole file again, so the start must be a later offset. The
    // matching hash then shows that the kept bytes and the new ones join without a gap or overlap.
    const std::string range = fixture.server().requests().back().header("Range");
    EXPECT_TRUE(range.starts_with("bytes=")) << range;
    EXPECT_NE(range, "bytes=0-");
    EXPECT_EQ(sha256Hex(readFileBytes(file.location)), sha256Hex(fixture.content()));
}

TEST_F(OfflineDownloadSessionTest, APartialFileAnEarlierRunLeftIsContinued)
{
    fixture.holdAfter(512 << 10);
    {
        auto session = makeSession();
        std::atomic<double> written{0};
        auto running = Architecture::spawnDetached(download(*session, "t1", std::nullopt, recordingProgress(written)));
        waitForBytes(512 << 10);
        waitForWritten(written);
        running.cancel();
        // The resume bytes in this error are ignored on purpose: the second session gets no resume
        // data and has only the staging folder to work from. The acknowledgement that follows must
        // therefore leave the partial file in place.
        failure(running.value());
        session->acknowledgeCompletion("t1", "c1"); // as the downloader does after every attempt
    }
    fixture.release();
    auto session = makeSession();
    const OfflineDownloadFile file = blockingWait(download(*session));
    const std::string range = fixture.server().requests().back().header("Range");
    EXPECT_TRUE(range.starts_with("bytes=") && range != "bytes=0-") << range;
    EXPECT_EQ(sha256Hex(readFileBytes(file.location)), sha256Hex(fixture.content()));
}

TEST_F(OfflineDownloadSessionTest, ADiscardedTransferEndsCancelledLeavesNothingAndIsNeverReattached)
{
    auto session = makeSession();
    fixture.holdAfter(256 << 10);
    auto running = Architecture::spawnDetached(download(*session));
    waitForBytes(256 << 10);
    // Takes only the second id, so the caller need not know which transfer is running. No
    // acknowledgement follows, yet the same ids must be usable again below.
    blockingWait(session->discardTransfer("c1"));
    const std::exception_ptr error = failure(running.value());
    fixture.release();
    EXPECT_EQ(Architecture::errorInfo(error).code, OfflineTransferError::cancelledCode);
    // The caller can receive its error slightly before the transfer leaves the running list, hence
    // a wait of up to one second.
    for (int i = 0; i < 200 && !session->runningTaskDescriptions().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(session->runningTaskDescriptions().empty());
    EXPECT_TRUE(folderItems(staging()).empty());
    // The claim is gone and a new call makes a new transfer from byte 0.
    blockingWait(download(*session));
    // A Range header here would mean that some partial data had outlived the discard.
    EXPECT_FALSE(fixture.server().requests().back().hasHeader("Range"));
}

TEST_F(OfflineDownloadSessionTest, CancellationBeforeTheStartLeavesTheTransferUnstarted)
{
    auto session = makeSession();
    // The coroutine cancels its own task before awaiting the download, so the session is entered
    // with cancellation already set. The test and session are parameters because a coroutine frame
    // keeps its parameters, while captures live in the lambda object.
    const std::exception_ptr error = failure([](OfflineDownloadSessionTest& test, OfflineDownloadSession& session)
                                                 -> Architecture::Task<OfflineDownloadFile> {
        Architecture::detail::currentTask()->cancel();
        co_return co_await test.download(session);
    }(*this, *session));
    EXPECT_EQ(Architecture::errorInfo(error).code, OfflineTransferError::cancelledCode);
    EXPECT_TRUE(fixture.server().requests().empty());
    EXPECT_TRUE(session->runningTaskDescriptions().empty());
}

TEST_F(OfflineDownloadSessionTest, AFinishedFileThatCannotBeSecuredIsAFailureNotASuccessNamingAGoneFile)
{
    // Only paths ending in ".download" are refused; the folder and other files go through the real
    // policy. That places the failure at the point where the finished file is secured, after the
    // body has arrived.
    auto session = makeSession([](const std::filesystem::path& path) {
        return path.extension() == ".download" ? std::make_error_code(std::errc::operation_not_permitted)
                                               : OfflineDownloadRecoveryStoragePolicy::secureItem(path);
    });
    const std::exception_ptr error = failure(download(*session));
    // Rethrown to check the C++ type: the caller must get a NetworkError of the unknown kind, and
    // any other exception is reported with its description.
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError& networkError) {
        EXPECT_TRUE(networkError.isUnknown());
    } catch (...) {
        ADD_FAILURE() << Architecture::errorInfo(error).description;
    }
    for (const std::string& name : folderItems(staging())) {
        EXPECT_FALSE(name.ends_with(".download")) << name;
    }
}

} // namespace OfflineDownloadSessionTests
} // namespace Vantrel
