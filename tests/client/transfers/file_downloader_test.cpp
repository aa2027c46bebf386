/*
 * Runs whole downloads through URLSessionDownloadFileDownloader against local servers and checks
 * the placed file, the requests, the log lines and what is left on disk. A test calls `fetch`,
 * which drives the fixture's run loop until the download ends; most failures are prepared by
 * telling the server to drop the connection or answer with a status. Two stores carry an
 * interrupted transfer over to the next call: the session's partial file and record in the staging
 * folder, and the downloader's own resume record beside the destination. Server settings last
 * until they are changed, so tests lift a fault before the call that should succeed.
 */
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/support/SHA256.h"
#include "network/core/NetworkError.h"
#include "support/FakeServer.h"
#include "support/FileServingFixture.h"
#include "support/ScopedEnvironmentVariable.h"
#include "transfer_test_support.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Vantrel {
namespace FileDownloaderTests {

using Downloader = URLSessionDownloadFileDownloader;
using Testing::FileServingFixture;
using Testing::folderItems;
using Testing::LineCollector;
using Testing::readFileBytes;
using VantrelNetwork::URL;

constexpr std::size_t fileSize = 1 << 20;
// The text is distinctive, so that a later test can search files and log lines for any trace of
// it.
const char* const token = "Bearer canary-token-8d1f";

// Turns an outcome into a value: the exception that `run` threw, or null when it returned
// normally. The tests use it both to demand a failure and to look at the error afterwards.
std::exception_ptr caught(const std::function<void()>& run)
{
    try {
        run();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// Every file below the folder whose bytes hold the text.
std::vector<std::string> filesHolding(const std::filesystem::path& folder, const std::string& text)
{
    std::vector<std::string> found;
    std::error_code error;
    // The overloads with an error code do not throw. A folder that cannot be opened gives the end
    // iterator at once, and so an empty result.
    for (auto item = std::filesystem::recursive_directory_iterator(folder, error); item != std::filesystem::recursive_directory_iterator();
         item.increment(error)) {
        if (item->is_regular_file() && readFileBytes(item->path()).find(text) != std::string::npos) {
            found.push_back(item->path().string());
        }
    }
    return found;
}

class FileDownloaderTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so `session` and `downloader` are already built
    // when the loop becomes the main executor. Downloads start only in the test bodies, after
    // this.
    FileDownloaderTest() { Architecture::setMainExecutor(&loop); }
    ~FileDownloaderTest() override { Architecture::setMainExecutor(nullptr); }

    std::shared_ptr<OfflineDownloadSession> makeSession()
    {
        OfflineDownloadSession::Options options;
        options.stagingDirectory = folder.path() / "staging";
        options.sessionMaker = &Testing::makeLoopbackTransferSession;
        return std::make_shared<OfflineDownloadSession>(OfflineDownloadURLSession::configuration(std::nullopt), options);
    }

    // Gives a fresh value on each call, so a test can change one provider and build its own
    // downloader from it. The functions hold `this`, so a downloader made from it must not be used
    // after the fixture is gone.
    Downloader::Environment environment()
    {
        Downloader::Environment environment;
        // The blanks around the value are deliberate: the header is expected as "1.2 (3)", without
        // them.
        environment.appVersionProvider = [] { return std::optional<std::string>(" 1.2 (3) "); };
        environment.platformProvider = [] { return std::optional<std::string>("macos"); };
        environment.destinationRootProvider = [this] { return folder.path() / "downloads"; };
        environment.diagnostics = lines.sink();
        // The flag is read at each write, so a test can make an existing downloader fail and
        // recover. Otherwise the real durable writer is used, and the records on disk are genuine.
        environment.resumeDataWriter = [this](const std::filesystem::path& file, std::string_view bytes) {
            return failResumeWrites ? std::make_error_code(std::errc::no_space_on_device)
                                    : OfflineDownloadRecoveryStoragePolicy::writeDurably(file, bytes);
        };
        return environment;
    }

    /// Initializer 3 over the session; the credential is `token` until refreshed, then `refreshed`.
    std::shared_ptr<Downloader> makeDownloader()
    {
        return Downloader::overOfflineSession(
            session,
            [this](DownloadFileAuthorizationContext) -> Architecture::Task<std::optional<std::string>> {
                co_return std::optional<std::string>(token);
            },
            [this](std::optional<std::string> rejected, DownloadFileAuthorizationContext) -> Architecture::Task<std::optional<std::string>> {
                ++refreshes;
                rejectedValues.push_back(rejected.value_or("-"));
                // Runs before the new credential is handed back, so a test can change the server
                // between the rejected request and its replay.
                if (onRefresh) {
                    onRefresh();
                }
                co_return refreshed;
            },
            environment());
    }

    // The identifier is fixed, so two contexts from here differ in nothing but their base address.
    DownloadFileAuthorizationContext context(const std::string& base) const
    {
        return DownloadFileAuthorizationContext{boost::uuids::string_generator()("0A1B2C3D-0000-4000-8000-00000000000F"), URL(base)};
    }

    // The folder "Accounts/a" and the job "job-1" are the same in each call. That is what makes a
    // second `fetch` a continuation of the first, finding its resume record and partial file. A
    // failed download comes out as an exception, which `caught` collects.
    DownloadedDownloadFile fetch(const std::string& url, std::optional<DownloadFileAuthorizationContext> authorization,
                                 DownloadFileValidation validation = {}, std::string filename = "Movie.mp4")
    {
        return Architecture::runUntilComplete(loop, downloader->downloadFile(URL(url), filename, "Accounts/a", "job-1",
                                                                             std::move(authorization), validation, {}));
    }

    // Leaves out progress, task start and background session lines and reduces the others to their
    // first word, so that a test can compare the sequence of steps.
    // "downloader_resume_unauthorized status=401" becomes "downloader_resume_unauthorized"; a line
    // without a blank stays whole.
    std::vector<std::string> downloaderLines() const
    {
        std::vector<std::string> own;
        for (const std::string& line : lines.lines()) {
            if (!line.starts_with("downloader_progress") && !line.starts_with("downloader_task_start") &&
                !line.starts_with("downloader_background_")) {
                own.push_back(line.substr(0, line.find(' ')));
            }
        }
        return own;
    }

    // Repeats the folder and job that `fetch` passes, so the two have to be changed together.
    std::filesystem::path resumeFile() const { return folder.path() / "downloads" / "Accounts" / "a" / ".download-job-1.resumeData"; }

    /// The staging folder's one item whose name ends so (".part", ".resume").
    std::filesystem::path stagedItem(const std::string& ending) const
    {
        for (const std::string& name : folderItems(folder.path() / "staging")) {
            if (name.ends_with(ending)) {
                return folder.path() / "staging" / name;
            }
        }
        // Marks the test as failed but does not stop it; the caller goes on with an empty path.
        ADD_FAILURE() << "no staged item ending in " << ending;
        return {};
    }

    // Asks for both length and digest, so a file that is too short or mixed from two transfers
    // does not pass.
    DownloadFileValidation wholeFile() const
    {
        return DownloadFileValidation{static_cast<std::int64_t>(fileSize), DownloadChecksum{"sha256", sha256Hex(fixture.content())}};
    }

    Architecture::RunLoop loop;
    Testing::ScratchFolder folder;
    Testing::ScratchFolder temporary;
    Testing::ScopedEnvironmentVariable tmpdir{"TMPDIR", temporary.path().string()};
    FileServingFixture fixture{fileSize};
    LineCollector lines;
    // Default initialisers run in the order of declaration. `makeSession` reads `folder`, and
    // `makeDownloader` at the end reads `session` and `lines`, so those members have to stay above
    // their users.
    std::shared_ptr<OfflineDownloadSession> session = makeSession();
    std::atomic<int> refreshes{0};
    std::vector<std::string> rejectedValues;
    std::optional<std::string> refreshed = std::string("Bearer renewed");
    bool failResumeWrites = false;
    std::function<void()> onRefresh;
    std::shared_ptr<Downloader> downloader = makeDownloader();
};

TEST_F(FileDownloaderTest, ASuccessSendsTheHeadersVerifiesMovesAndLeavesNothingBehind)
{
    // The algorithm is written " SHA-256 " here and "sha256" in other tests. Success therefore
    // shows that blanks, case and the dash do not matter.
    const DownloadedDownloadFile file =
        fetch(fixture.url(), context(fixture.server().baseURL()),
              DownloadFileValidation{static_cast<std::int64_t>(fileSize), DownloadChecksum{" SHA-256 ", sha256Hex(fixture.content())}});
    const std::filesystem::path destination = folder.path() / "downloads" / "Accounts" / "a" / "Movie.mp4";
    EXPECT_EQ(file.fileURL.path(), destination.string());
    EXPECT_EQ(file.fileSize, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(sha256Hex(readFileBytes(destination)), sha256Hex(fixture.content()));
    const auto request = fixture.server().requests().front();
    EXPECT_EQ(request.header("Authorization"), token);
    EXPECT_EQ(request.header("X-App-Version"), "1.2 (3)");
    EXPECT_EQ(request.header("X-Platform"), "macos");
    // The comparison is exact, so a step that is added, dropped or moved fails the test. Only the
    // fresh path appears, as there was nothing to resume.
    EXPECT_EQ(downloaderLines(),
              (std::vector<std::string>{"downloader_start", "downloader_request_prepared", "downloader_destination",
                                        "downloader_fresh_start", "downloader_fresh_complete", "downloader_response",
                                        "downloader_move_start", "downloader_move_complete"}));
    EXPECT_TRUE(lines.contains("downloader_request_prepared url=" + fixture.server().baseURL() + "/files/movie.mp4 hasAuth=true"));
    EXPECT_TRUE(folderItems(folder.path() / "staging").empty());
    // The resume record would lie in this same folder, so the single name also shows that none was
    // left.
    EXPECT_EQ(folderItems(destination.parent_path()), std::vector<std::string>{"Movie.mp4"});
}

TEST_F(FileDownloaderTest, NamesAndHeadersFromTheTable)
{
    // A name that is blank or made of dots falls back to "download.mp4", and separators inside a
    // name become dashes, so "a/b:c" is stored as "a-b-c" and not in a subfolder. A version that
    // is blank after trimming sends no header, while "\t2.1\n" does.
    struct Case {
        const char* filename;
        const char* stored;
        std::optional<std::string> version;
        bool sendsVersion;
    };
    const Case cases[] = {
        {"", "download.mp4", "2.0", true},
        {" . ", "download.mp4", " ", false},
        {"..", "download.mp4", std::nullopt, false},
        {"a/b:c", "a-b-c", "\t2.1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        auto env = environment();
        // The version is copied into the function, because the downloader outlives the table it
        // comes from.
        env.appVersionProvider = [version = c.version] { return version; };
        downloader = Downloader::overOfflineSession(session, {}, {}, env);
        const DownloadedDownloadFile file = fetch(fixture.url(), std::nullopt, {}, c.filename);
        EXPECT_EQ(std::filesystem::path(file.fileURL.path()).filename(), c.stored);
        // The rows share one server, so the latest request is the one that belongs to this row.
        const auto request = fixture.server().requests().back();
        EXPECT_EQ(request.hasHeader("X-App-Version"), c.sendsVersion);
        EXPECT_FALSE(request.hasHeader("Authorization"));
        EXPECT_TRUE(lines.contains("downloader_request_prepared url=" + fixture.server().baseURL() +
                                   "/files/movie.mp4 hasAuth=false"));
    }
}

TEST_F(FileDownloaderTest, TheLegacyOperationsOfTheOfflineDownloaderSendNoCredential)
{
    // Initializer 3's legacy providers give nothing, whatever the contextual ones would.
    const URL url(fixture.url());
    // The overloads without an authorization context: with neither job nor validation, with a job,
    // and with both. Each writes to its own name, so none replaces another's file.
    Architecture::runUntilComplete(loop, downloader->downloadFile(url, "One.mp4", "Accounts/a", {}));
    Architecture::runUntilComplete(loop, downloader->downloadFile(url, "Two.mp4", "Accounts/a", "job-2", {}));
    Architecture::runUntilComplete(loop, downloader->downloadFile(url, "Four.mp4", "Accounts/a", "job-4", DownloadFileValidation{}, {}));
    const auto requests = fixture.server().requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
    const auto all = lines.lines();
    // Each of the three downloads must say in the log that it carried no credential, matching what
    // the server saw.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& line) { return line.ends_with("hasAuth=false"); }), 3);
    EXPECT_EQ(refreshes.load(), 0);
}

TEST_F(FileDownloaderTest, OneRefreshAndOneReplayAfterA401)
{
    // `requests` is the number the server must have seen in the end; `failureStatus` is the status
    // of the final error, or nullopt where the download has to succeed.
    struct Case {
        const char* name;
        std::optional<std::string> refreshResult;
        bool acceptsRenewed;
        std::size_t requests;
        std::optional<int> failureStatus;
    };
    const Case cases[] = {
        {"401 until refreshed", std::string("Bearer renewed"), true, 2, std::nullopt},
        {"401 after the refresh", std::string("Bearer renewed"), false, 2, 401},
        {"blank refresh result: no replay", std::string("  "), true, 1, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::FakeServer server;
        // Answers 401 until the renewed credential arrives, and goes on doing so in the row that
        // does not accept it. There the replay fails too, and the count of 2 shows that a second
        // rejection starts no further round.
        server.onHandler("GET", "/file", [&](const Testing::RecordedRequest& request) {
            if (c.acceptsRenewed && request.header("Authorization") == "Bearer renewed") {
                return Testing::ScriptedReply{.status = 200, .body = "payload", .contentType = "video/mp4"};
            }
            return Testing::ScriptedReply::withStatus(401, "expired");
        });
        refreshed = c.refreshResult;
        // The counter starts again for each row, and the server is new as well. `rejectedValues`
        // keeps growing, which is why its last entry is looked at.
        refreshes = 0;
        const std::exception_ptr failure = caught([&] { fetch(server.baseURL() + "/file", context(server.baseURL())); });
        // A refresh result of blanks counts as no credential, so the first request stays the only
        // one and its 401 becomes the error.
        EXPECT_EQ(server.requests().size(), c.requests);
        EXPECT_EQ(refreshes.load(), 1);
        EXPECT_EQ(rejectedValues.back(), token);
        if (c.requests == 2) {
            EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer renewed");
        }
        if (c.failureStatus) {
            try {
                std::rethrow_exception(failure);
            } catch (const VantrelNetwork::NetworkError& error) {
                EXPECT_EQ(error.statusCode(), c.failureStatus);
            } catch (...) {
                ADD_FAILURE() << Architecture::errorInfo(failure).description;
            }
        } else {
            EXPECT_FALSE(failure);
        }
        EXPECT_TRUE(folderItems(folder.path() / "staging").empty());
    }
    EXPECT_TRUE(lines.contains("downloader_auth_refresh_unavailable status=401"));
}

TEST_F(FileDownloaderTest, A401OnAResumedTransferKeepsThePartialAndTheReplayGoesOnWithARange)
{
    // One context serves both fetches, so a change of owner cannot be the reason for dropping the
    // record.
    const auto owner = context(fixture.server().baseURL());
    fixture.dropAfter(300 << 10);
    EXPECT_TRUE(caught([&] { fetch(fixture.url(), owner); }));
    fixture.dropAfter(std::nullopt);
    ASSERT_TRUE(std::filesystem::exists(resumeFile()));
    fixture.answerWithStatus(401);
    // The 401 set above meets the resuming request, and the refresh lifts it. The replay is then
    // the first request that can go through.
    onRefresh = [this] { fixture.answerWithStatus(std::nullopt); };
    const DownloadedDownloadFile file = fetch(fixture.url(), owner);
    EXPECT_EQ(sha256Hex(readFileBytes(file.fileURL.path())), sha256Hex(fixture.content()));
    const auto requests = fixture.server().requests();
    // In order: the dropped transfer, the resumption answered with 401, and the replay, which is
    // therefore at index 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer renewed");
    EXPECT_TRUE(requests[2].header("Range").starts_with("bytes=")) << requests[2].header("Range");
    // "bytes=0-" would pass the prefix check above although it asks for the whole file again.
    EXPECT_NE(requests[2].header("Range"), "bytes=0-");
    EXPECT_TRUE(lines.contains("downloader_resume_unauthorized status=401"));
    EXPECT_FALSE(std::filesystem::exists(resumeFile()));
    EXPECT_TRUE(folderItems(folder.path() / "staging").empty());
}

TEST_F(FileDownloaderTest, StatusesAfterAnInterruptedTransferKeepOrRemoveTheResumeRecord)
{
    struct Case {
        int status;
        bool keepsRecord;
    };
    // 403 and 404 say that the file is not to be had, so its record goes. 500 may pass, so the
    // record stays for another attempt.
    const Case cases[] = {{403, false}, {404, false}, {500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each row needs its own interruption, because the row before ended with a whole file and
        // no record.
        fixture.dropAfter(300 << 10);
        EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
        fixture.dropAfter(std::nullopt);
        ASSERT_TRUE(std::filesystem::exists(resumeFile()));
        fixture.answerWithStatus(c.status);
        EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
        // The status applies to the second call alone; left in place, it would fail the third one
        // too.
        fixture.answerWithStatus(std::nullopt);
        EXPECT_EQ(std::filesystem::exists(resumeFile()), c.keepsRecord);
        // The next call ends with the whole file, whatever was kept.
        const DownloadedDownloadFile file = fetch(fixture.url(), std::nullopt);
        EXPECT_EQ(sha256Hex(readFileBytes(file.fileURL.path())), sha256Hex(fixture.content()));
        EXPECT_FALSE(std::filesystem::exists(resumeFile()));
    }
}

TEST_F(FileDownloaderTest, AnInterruptedTransferGoesOnWithARangeAndA416RestartsFresh)
{
    fixture.dropAfter(300 << 10);
    EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
    fixture.dropAfter(std::nullopt);
    const DownloadedDownloadFile resumed = fetch(fixture.url(), std::nullopt);
    EXPECT_TRUE(fixture.server().requests().back().header("Range").starts_with("bytes="));
    EXPECT_EQ(sha256Hex(readFileBytes(resumed.fileURL.path())), sha256Hex(fixture.content()));

    // The first half finished its file, so a new interruption is needed to have something to
    // resume.
    fixture.dropAfter(300 << 10);
    EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
    fixture.dropAfter(std::nullopt);
    fixture.setMode(FileServingFixture::Mode::unsatisfiable);
    const DownloadedDownloadFile restarted =
        fetch(fixture.url(), std::nullopt, DownloadFileValidation{std::nullopt, DownloadChecksum{"sha256", sha256Hex(fixture.content())}});
    EXPECT_TRUE(lines.contains("downloader_resume_rejected status=416 restartFresh=true"));
    // The request with a range was refused with 416; the last one carries no range, so the file
    // was fetched from its first byte.
    EXPECT_FALSE(fixture.server().requests().back().hasHeader("Range"));
    EXPECT_EQ(sha256Hex(readFileBytes(restarted.fileURL.path())), sha256Hex(fixture.content()));
}

TEST_F(FileDownloaderTest, APartialHoldingTheWholeFileGoesToItsCheckAndA416WithoutASavedRecordStartsAgain)
{
    // A kill after the last byte leaves the whole body in the session's partial file with its
    // record, and no completion; the downloader's own record exists only after a failure.
    struct Case {
        const char* name;
        bool wholePartial;
        bool savedRecord;
        bool serverRefusesRanges;
        std::vector<std::string> ranges; // of the requests the second call sends
    };
    // `ranges` lists what the second call may send. An empty list means no request at all: the
    // bytes on disk already make up the whole file and go straight to the check. The third row
    // expects two requests, one with a range that is refused and one without.
    const Case cases[] = {
        {"whole partial, killed before any failure", true, false, false, {}},
        {"whole partial after an earlier drop", true, true, false, {}},
        {"part of the file, 416 to the session's range", false, false, true, {"bytes=", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.dropAfter(300 << 10);
        EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
        fixture.dropAfter(std::nullopt);
        if (c.wholePartial) {
            // Replaces the 300 KiB partial with the full content, which is the state a kill after
            // the last byte leaves behind.
            std::ofstream(stagedItem(".part"), std::ios::binary | std::ios::trunc) << fixture.content();
        }
        if (!c.savedRecord) {
            // Takes away the downloader's own record. The session's record and partial in the
            // staging folder remain, and the download has to find its way from those.
            std::filesystem::remove(resumeFile());
        }
        if (c.serverRefusesRanges) {
            fixture.setMode(FileServingFixture::Mode::unsatisfiable);
        }
        // The server keeps its requests over all rows, so those of this row's second call are
        // counted from here.
        const std::size_t before = fixture.server().requests().size();
        const DownloadedDownloadFile file = fetch(fixture.url(), std::nullopt, wholeFile());
        // Back to normal answers before the next row, whose first transfer uses the same server.
        fixture.setMode(FileServingFixture::Mode::ranges);
        EXPECT_EQ(sha256Hex(readFileBytes(file.fileURL.path())), sha256Hex(fixture.content()));
        const auto requests = fixture.server().requests();
        std::vector<std::string> ranges;
        for (std::size_t i = before; i < requests.size(); ++i) {
            // Keeps the first six characters, leaving out the offset: "bytes=307200-" gives
            // "bytes=", and a request without the header gives an empty string.
            ranges.push_back(requests[i].header("Range").substr(0, 6));
        }
        EXPECT_EQ(ranges, c.ranges);
        EXPECT_FALSE(std::filesystem::exists(resumeFile()));
        EXPECT_TRUE(folderItems(folder.path() / "staging").empty());
    }
}

TEST_F(FileDownloaderTest, ANewAddressForTheSameDownloadStartsAgainFromByteZero)
{
    // The server signs its download addresses anew for every job refresh.
    for (const bool savedRecord : {true, false}) {
        SCOPED_TRACE(savedRecord ? "saved record" : "the session's record only");
        fixture.dropAfter(300 << 10);
        // The two addresses differ in the query alone. That is enough to make it another source,
        // so the bytes already stored must not be continued.
        EXPECT_TRUE(caught([&] { fetch(fixture.url() + "?signature=first", std::nullopt); }));
        fixture.dropAfter(std::nullopt);
        if (!savedRecord) {
            std::filesystem::remove(resumeFile());
        }
        const std::size_t before = fixture.server().requests().size();
        const DownloadedDownloadFile file = fetch(fixture.url() + "?signature=second", std::nullopt, wholeFile());
        EXPECT_EQ(sha256Hex(readFileBytes(file.fileURL.path())), sha256Hex(fixture.content()));
        const auto requests = fixture.server().requests();
        // Exactly one more request: no attempt with a range is made first, whether the old address
        // is known from the saved record or from the session's.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_FALSE(requests.back().hasHeader("Range"));
        EXPECT_EQ(requests.back().rawQuery, "signature=second");
        EXPECT_TRUE(folderItems(folder.path() / "staging").empty());
    }
}

TEST_F(FileDownloaderTest, ARangeThatEndsBeforeTheAnnouncedTotalIsNeverAFinishedFile)
{
    // Without a length or digest to check, only the transfer knows the file is short.
    fixture.dropAfter(300 << 10);
    EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
    fixture.dropAfter(std::nullopt);
    // With 307200 bytes kept, 741376 are still to come, and answers of 262144 bytes would need
    // three requests for them. The assertion below asks only for more than one, enough to show
    // that a short answer was not taken for the end.
    fixture.shortenRanges(256 << 10);
    const std::size_t before = fixture.server().requests().size();
    const DownloadedDownloadFile file = fetch(fixture.url(), std::nullopt);
    EXPECT_EQ(file.fileSize, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(sha256Hex(readFileBytes(file.fileURL.path())), sha256Hex(fixture.content()));
    const auto requests = fixture.server().requests();
    ASSERT_GT(requests.size(), before + 1);
    for (std::size_t i = before; i < requests.size(); ++i) {
        // Each further request goes on from the bytes already there; a single one without a range
        // would mean that the transfer had started over.
        EXPECT_TRUE(requests[i].header("Range").starts_with("bytes=")) << i;
    }
}

TEST_F(FileDownloaderTest, AFileThatFailsItsCheckIsNeverCompletedAndTheTokenIsNowhere)
{
    struct Case {
        const char* name;
        DownloadFileValidation validation;
        const char* text;
    };
    // The length is off by one byte, the digest is well formed but wrong, and the third algorithm
    // is not supported at all. The texts are compared exactly, as each case has its own message.
    const Case cases[] = {
        {"wrong length", {static_cast<std::int64_t>(fileSize) + 1, std::nullopt},
         "The downloaded file size did not match the server response. It will be retried."},
        {"wrong digest", {std::nullopt, DownloadChecksum{"sha256", std::string(64, '0')}},
         "The downloaded file checksum did not match. It will be retried."},
        {"md5", {std::nullopt, DownloadChecksum{"md5", "x"}},
         "The server provided an unsupported download checksum. Try again after updating the app."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::exception_ptr failure = caught([&] { fetch(fixture.url(), context(fixture.server().baseURL()), c.validation); });
        EXPECT_EQ(Architecture::errorInfo(failure).description, c.text);
        // Neither a finished file nor anything to resume from may remain: a partial that has
        // failed its check would only lead to the same result again. It also means that each row
        // starts from the beginning.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "downloads" / "Accounts" / "a" / "Movie.mp4"));
        EXPECT_FALSE(std::filesystem::exists(resumeFile()));
        EXPECT_TRUE(folderItems(folder.path() / "staging").empty());
        EXPECT_TRUE(folderItems(temporary.path()).empty());
    }
    // Every row sent the credential, so by now it has had the chance to get into a record, a
    // partial file or a log line. The first folder holds both the downloads and the staging area.
    EXPECT_TRUE(filesHolding(folder.path(), "canary-token").empty());
    EXPECT_TRUE(filesHolding(temporary.path(), "canary-token").empty());
    for (const std::string& line : lines.lines()) {
        EXPECT_EQ(line.find("canary-token"), std::string::npos) << line;
    }
}

TEST_F(FileDownloaderTest, ARedirectToAnotherPortGetsNoCredentialAndTheFileVerifies)
{
    // The second server has the same host but another port, which already makes it a different
    // origin. Its answer has to be followed without handing the credential on.
    Testing::FakeServer origin;
    origin.on("GET", "/file", Testing::ScriptedReply{.status = 302, .body = "moved", .contentType = "text/plain",
                                                     .headers = {{"Location", fixture.url()}}});
    const DownloadedDownloadFile file = fetch(origin.baseURL() + "/file", context(origin.baseURL()),
                                              DownloadFileValidation{std::nullopt, DownloadChecksum{"sha256", sha256Hex(fixture.content())}});
    EXPECT_EQ(origin.requests().front().header("Authorization"), token);
    EXPECT_FALSE(fixture.server().requests().front().hasHeader("Authorization"));
    EXPECT_EQ(sha256Hex(readFileBytes(file.fileURL.path())), sha256Hex(fixture.content()));
}

TEST_F(FileDownloaderTest, EndingsOfACallAndTheirLines)
{
    // A failing root: only the first line.
    auto env = environment();
    // The provider throws when the destination is looked up. The single line expected below shows
    // that this happens before a request is prepared.
    env.destinationRootProvider = []() -> std::filesystem::path { throw std::runtime_error("no root"); };
    downloader = Downloader::overOfflineSession(session, {}, {}, env);
    EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
    EXPECT_EQ(downloaderLines(), std::vector<std::string>{"downloader_start"});
    // Cleanup of blanks still writes its line.
    Architecture::runUntilComplete(loop, downloader->removeResumeData("   ", "x"));
    // The root still throws here, yet the call returns normally: a failed cleanup is reported in
    // the log and not to the caller.
    EXPECT_TRUE(lines.contains("downloader_resume_data_cleanup_failed error="));
    downloader = makeDownloader();
    Architecture::runUntilComplete(loop, downloader->removeResumeData("   ", "x"));
    EXPECT_TRUE(lines.contains("downloader_resume_data_cleanup resumePath="));

    // An existing destination is replaced, said before the move completes.
    fetch(fixture.url(), std::nullopt);
    fetch(fixture.url(), std::nullopt);
    const auto all = lines.lines();
    const auto replaced = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.starts_with("downloader_replaced_existing_destination"); });
    ASSERT_NE(replaced, all.end());
    // `std::next` looks at the very next line, so nothing may be logged between the two.
    EXPECT_TRUE(std::next(replaced)->starts_with("downloader_move_complete"));

    // A size that cannot be read (the placed file taken away at once) is logged as "-".
    auto removing = environment();
    // Deletes the placed file from inside the log call. Movie.mp4 is left from the fetches above,
    // so the replacement line does come, and it comes before the completion line that reports the
    // size. The file is therefore gone when its size is wanted.
    removing.diagnostics = [this, sink = lines.sink()](const std::string& line) {
        sink(line);
        if (line.starts_with("downloader_replaced_existing_destination")) {
            std::filesystem::remove(folder.path() / "downloads" / "Accounts" / "a" / "Movie.mp4");
        }
    };
    downloader = Downloader::overOfflineSession(session, {}, {}, removing);
    // The missing size does not fail the download; it only leaves the field empty.
    EXPECT_EQ(fetch(fixture.url(), std::nullopt).fileSize, std::nullopt);
    const auto after = lines.lines();
    // Searched from the end, because the earlier fetches logged completions with a size.
    const auto complete = std::find_if(after.rbegin(), after.rend(), [](const std::string& l) { return l.starts_with("downloader_move_complete"); });
    ASSERT_NE(complete, after.rend());
    EXPECT_TRUE(complete->ends_with(" fileSize=-")) << *complete;
}

TEST_F(FileDownloaderTest, EveryEndOfAnAttemptReleasesItsClaimAndARefusalTouchesNoFile)
{
    // A resume record that cannot be saved (a full disk) ends the attempt with that error, and the
    // next attempt is not refused as already active.
    failResumeWrites = true;
    fixture.dropAfter(300 << 10);
    const std::exception_ptr full = caught([&] { fetch(fixture.url(), std::nullopt); });
    // The caller sees the error of the failed write and not that of the dropped connection which
    // led to it.
    EXPECT_NE(Architecture::errorInfo(full).description.find("No space left on device"), std::string::npos)
        << Architecture::errorInfo(full).description;
    failResumeWrites = false;
    fixture.dropAfter(std::nullopt);
    // Fails if the attempt above left its job marked as active.
    EXPECT_NO_THROW(fetch(fixture.url(), std::nullopt));

    // A second caller while a transfer runs is refused and leaves the running one's record alone.
    fixture.dropAfter(300 << 10);
    EXPECT_TRUE(caught([&] { fetch(fixture.url(), std::nullopt); }));
    fixture.dropAfter(std::nullopt);
    const std::string record = readFileBytes(resumeFile());
    // Were the record empty, the comparison after the refusal would prove nothing.
    ASSERT_FALSE(record.empty());
    // The server stops after 102400 bytes and keeps the transfer open, so the first call is still
    // active when the second one is made.
    fixture.holdAfter(100 << 10);
    auto first = Architecture::spawnDetached(downloader->downloadFile(URL(fixture.url()), "Movie.mp4", "Accounts/a", "job-1",
                                                                      std::nullopt, DownloadFileValidation{}, {}),
                                             &loop);
    loop.runUntil([&] { return fixture.bytesSent() > 0; }, std::chrono::seconds(10));
    // Runs on the same loop as `first` and for the same job. It ends by the refusal while `first`
    // is still waiting for the server.
    const std::exception_ptr refused = caught([&] { fetch(fixture.url(), std::nullopt); });
    EXPECT_EQ(Architecture::errorInfo(refused).description, "This offline download is already active.");
    EXPECT_EQ(readFileBytes(resumeFile()), record);
    // Without this the first call could not end, and the wait below would run into its limit.
    fixture.release();
    loop.runUntil([&] { return first.isFinished(); }, std::chrono::seconds(30));
    EXPECT_TRUE(first.isFinished());
}

} // namespace FileDownloaderTests
} // namespace Vantrel
