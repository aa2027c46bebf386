/*
 * Checks the rules the file downloader decides by, without running a transfer. Tables feed its
 * static functions with errors, statuses and saved resume files; a further test builds downloaders
 * over a null session and asks them directly for a refreshed credential. The last two tests share
 * a fixture with a large file and a run loop registered as the main executor. They judge a
 * background file check by time, measured against the length of a whole check, so that a slow
 * machine does not fail them.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/support/Base64.h"
#include "client/support/SHA256.h"
#include "network/core/NetworkError.h"
#include "support/ScratchFolder.h"
#include "transfer_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace Vantrel {
namespace FileDownloaderRulesTests {

using Downloader = URLSessionDownloadFileDownloader;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URL;

// The domain counts as much as the code: the table below has -1001 in another domain, and there
// all three answers turn to false.
std::exception_ptr urlLoading(std::int64_t code)
{
    return std::make_exception_ptr(OfflineTransferError(OfflineTransferError::urlLoadingDomain, code));
}

// Puts `times` transport errors around the given one. With 4, the original sits at the fifth level
// counted from the outside; with 0 it comes back unchanged.
std::exception_ptr wrappedInTransport(std::exception_ptr error, int times)
{
    for (int i = 0; i < times; ++i) {
        error = std::make_exception_ptr(NetworkError::transport(error));
    }
    return error;
}

TEST(FileDownloaderRulesTest, ErrorsDecideBetweenKeepingRestartingAndCancelling)
{
    // The three answers are separate questions. A cancelled load is both kept and a cancellation,
    // while the same load inside a decoding error is a cancellation whose resume data is not kept.
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool keeps;
        bool restarts;
        bool cancellation;
    };
    // No row expects both keeping and restarting: an error either leaves resume data worth using
    // again, or says that the data itself is of no use, or does neither.
    const Case cases[] = {
        {"task cancellation", std::make_exception_ptr(Architecture::CancellationError()), true, false, true},
        {"cancelled load", urlLoading(-999), true, false, true},
        {"timed out: kept, never a restart", urlLoading(-1001), true, false, false},
        {"connection lost", urlLoading(-1005), true, false, false},
        {"not connected", urlLoading(-1009), true, false, false},
        {"cannot connect", urlLoading(-1004), true, false, false},
        {"cannot find host", urlLoading(-1003), true, false, false},
        {"range that does not continue", urlLoading(-1011), false, true, false},
        {"partial file missing", urlLoading(-1100), false, true, false},
        {"cannot decode raw data", urlLoading(-1015), false, true, false},
        {"cannot decode content", urlLoading(-1016), false, true, false},
        {"resource unavailable", urlLoading(-1008), false, true, false},
        {"other domain, same code", std::make_exception_ptr(OfflineTransferError("Other", -1001)), false, false, false},
        {"transport wrapping a lost connection", wrappedInTransport(urlLoading(-1005), 1), true, false, false},
        {"interceptor wrapping bad status 503",
         std::make_exception_ptr(NetworkError::interceptor(std::make_exception_ptr(NetworkError::badStatus(503, std::nullopt)))),
         true, false, false},
        {"bad status 429", std::make_exception_ptr(NetworkError::badStatus(429, std::nullopt)), true, false, false},
        {"bad status 404", std::make_exception_ptr(NetworkError::badStatus(404, std::nullopt)), false, false, false},
        {"decoding", std::make_exception_ptr(NetworkError::decoding(urlLoading(-999))), false, false, true},
        {"retry limit", std::make_exception_ptr(NetworkError::retryLimitReached()), true, false, false},
        {"unknown", std::make_exception_ptr(NetworkError::unknown()), false, false, false},
        {"refusal of a second caller", std::make_exception_ptr(OfflineDownloadSessionError()), false, false, false},
        {"full disk", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category())), false, false, false},
        // The error itself is the first level: a cancelled load at the fifth counts, at the sixth not.
        {"cancellation at the fifth level", wrappedInTransport(urlLoading(-999), 4), true, false, true},
        {"cancellation at the sixth level", wrappedInTransport(urlLoading(-999), 5), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Downloader::shouldRetainResumeData(c.error), c.keeps);
        EXPECT_EQ(Downloader::canRestartAfterResumeDataFailure(c.error), c.restarts);
        EXPECT_EQ(Downloader::representsCancellation(c.error), c.cancellation);
    }
    // The overload for a bare status. 599 here and 600 in the next list mark the upper end of the
    // server errors that keep resume data.
    for (const int status : {408, 425, 429, 500, 503, 599}) {
        EXPECT_TRUE(Downloader::shouldRetainResumeData(status)) << status;
    }
    for (const int status : {200, 400, 401, 404, 416, 600}) {
        EXPECT_FALSE(Downloader::shouldRetainResumeData(status)) << status;
    }
    // Discarding is not the opposite of keeping. Status 400 is in both lists of refusals, so it
    // neither counts as a reason to keep the data nor as one to throw it away.
    for (const int status : {401, 403, 404, 416}) {
        EXPECT_TRUE(Downloader::discardsResumeData(status)) << status;
    }
    for (const int status : {400, 408, 410, 500}) {
        EXPECT_FALSE(Downloader::discardsResumeData(status)) << status;
    }
}

TEST(FileDownloaderRulesTest, AResumeDataFileIsReadOnlyWhenWholeAndOfTheSameAuthorization)
{
    Testing::ScratchFolder folder;
    const std::filesystem::path file = Downloader::resumeDataURL(folder.path(), "job/1");
    // The slash of "job/1" becomes a dash, so a job identifier cannot lead into a subfolder.
    EXPECT_EQ(file.filename(), ".download-job-1.resumeData");
    // The length is given because the text holds a zero byte: 6 + 1 + 5 = 12. Without it the
    // string would end after "record", and the test would not show that binary data survives the
    // Base64 step.
    const std::string blob = std::string("record\0bytes", 12);
    const std::string encoded = Base64::encoded(blob);
    // `content` is what lies on disk, with nullopt for no file at all; `expected` is the
    // fingerprint the caller passes, and `read` is what must come back.
    struct Case {
        const char* name;
        std::optional<std::string> content;
        std::optional<std::string> expected;
        std::optional<std::string> read;
    };
    // The two fingerprints have to agree, and both being absent counts as agreement. A fingerprint
    // on one side alone is a mismatch in either direction. The extra "other" key in the first
    // matching row shows that unknown keys do no harm.
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt, std::nullopt},
        {"matching fingerprint", R"({"authorizationFingerprint":"f1","resumeData":")" + encoded + R"(","other":1})", "f1", blob},
        {"neither has a fingerprint", R"({"resumeData":")" + encoded + R"("})", std::nullopt, blob},
        {"foreign fingerprint", R"({"authorizationFingerprint":"f1","resumeData":")" + encoded + R"("})", "f2", std::nullopt},
        {"stored without, read with", R"({"resumeData":")" + encoded + R"("})", "f1", std::nullopt},
        {"stored with, read without", R"({"authorizationFingerprint":"f1","resumeData":")" + encoded + R"("})", std::nullopt,
         std::nullopt},
        {"empty file", std::string(), std::nullopt, std::nullopt},
        {"not JSON", std::string("resumeData"), std::nullopt, std::nullopt},
        {"no resume data", std::string(R"({"authorizationFingerprint":"f1"})"), "f1", std::nullopt},
        {"empty resume data", std::string(R"({"resumeData":""})"), std::nullopt, std::nullopt},
        {"resume data not Base64", std::string(R"({"resumeData":"***"})"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content) {
            // The unnamed stream is closed at the end of this statement, so the bytes are on disk
            // before the load below.
            std::ofstream(file, std::ios::binary) << *c.content;
        }
        EXPECT_EQ(Downloader::loadResumeData(file, c.expected), c.read);
        // A file that is not used is gone; a used one stays, readable by this user only.
        EXPECT_EQ(std::filesystem::exists(file), c.read.has_value());
        if (c.read) {
            // Masking with `perms::all` leaves the nine read, write and execute bits, which must
            // equal 0600. The stream above created the file with whatever the umask allowed, so
            // the narrowing has to come from the load.
            EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read |
                                                                                                      std::filesystem::perms::owner_write);
        }
        // A used file is still there at this point and would otherwise reach the next row.
        // Removing a missing file is not an error.
        std::filesystem::remove(file);
    }
}

TEST(FileDownloaderRulesTest, OnlyATrustedOrALegacyScopeWithAURLAsksForARefresh)
{
    Architecture::RunLoop loop;
    std::vector<std::string> calls;
    Downloader::Environment environment;
    // No transfer runs in this test, so the root does not have to exist.
    environment.destinationRootProvider = [] { return std::filesystem::path("/nonexistent"); };
    // The provider notes its arguments in `calls`, so the final comparison covers the order of the
    // calls as well as the credential and address each one got.
    const auto legacy = Downloader::overSession(
        nullptr, std::nullopt, []() -> Architecture::Task<std::optional<std::string>> { co_return std::nullopt; },
        [&](std::optional<std::string> rejected, URL url) -> Architecture::Task<std::optional<std::string>> {
            calls.push_back("legacy " + rejected.value_or("-") + " " + url.absoluteString());
            co_return std::string("Bearer legacy");
        },
        environment);
    const auto contextual = Downloader::overSessionForContext(
        nullptr, std::nullopt,
        [](DownloadFileAuthorizationContext) -> Architecture::Task<std::optional<std::string>> { co_return std::nullopt; },
        [&](std::optional<std::string> rejected, DownloadFileAuthorizationContext context) -> Architecture::Task<std::optional<std::string>> {
            calls.push_back("context " + rejected.value_or("-") + " " + context.apiBaseURL.absoluteString());
            co_return std::string("Bearer context");
        },
        environment);
    using Scope = Downloader::AuthorizationScope;
    const DownloadFileAuthorizationContext context{boost::uuids::uuid{}, URL("http://127.0.0.1:9/api")};
    const URL file("http://127.0.0.1:9/file");
    // Each request reports "Bearer old" as the rejected credential; it must turn up unchanged in
    // the recorded calls.
    const auto refresh = [&](const Downloader& downloader, Scope scope, std::optional<URL> url) {
        return Architecture::runUntilComplete(loop, downloader.refreshedAuthorizationHeader(scope, url, "Bearer old"));
    };
    EXPECT_EQ(refresh(*legacy, Scope{Scope::Kind::legacy, std::nullopt}, std::nullopt), std::nullopt);
    EXPECT_EQ(refresh(*legacy, Scope{Scope::Kind::none, std::nullopt}, file), std::nullopt);
    // The kind of the scope decides, not the presence of a context: this scope carries one and
    // still asks for nothing.
    EXPECT_EQ(refresh(*contextual, Scope{Scope::Kind::none, context}, file), std::nullopt);
    // Tells "no provider was asked" from "a provider was asked and gave nothing", which look the
    // same in the returned value. It has to stand before the first refresh that does reach a
    // provider.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(refresh(*legacy, Scope{Scope::Kind::legacy, std::nullopt}, file), "Bearer legacy");
    // Initializer 1 hands a context's refresh to the legacy provider with the API base.
    EXPECT_EQ(refresh(*legacy, Scope{Scope::Kind::trusted, context}, file), "Bearer legacy");
    EXPECT_EQ(refresh(*contextual, Scope{Scope::Kind::trusted, context}, file), "Bearer context");
    // Initializer 2's legacy provider gives nothing.
    EXPECT_EQ(refresh(*contextual, Scope{Scope::Kind::legacy, std::nullopt}, file), std::nullopt);
    // Three entries for the four refreshes since the list was found empty: the legacy scope on the
    // contextual downloader reached neither recording provider. The second entry holds the API
    // base instead of the file's address.
    EXPECT_EQ(calls, (std::vector<std::string>{"legacy Bearer old http://127.0.0.1:9/file",
                                               "legacy Bearer old http://127.0.0.1:9/api",
                                               "context Bearer old http://127.0.0.1:9/api"}));
}

/// Checking a large file keeps the caller's executor free, and a cancellation of the caller
/// stops the check.
class FileCheckOffTheCallerTest : public ::testing::Test {
protected:
    // 256 MiB, so that reading and hashing take long enough to be measured against pauses of a few
    // milliseconds.
    static constexpr std::size_t size = std::size_t(256) << 20;

    // Writes the file in 1 MiB blocks. The members are complete before this body runs, so `folder`
    // is ready for `file()`. The loop count is 268435456 / 1048576 = 256, and the first byte of
    // each block takes a different value from 0 to 255, so no two blocks are alike.
    FileCheckOffTheCallerTest()
    {
        Architecture::setMainExecutor(&loop);
        std::string block(1 << 20, '\0');
        std::ofstream output(file(), std::ios::binary);
        for (std::size_t i = 0; i < size / block.size(); ++i) {
            block[0] = static_cast<char>(i);
            output.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    // Runs before the members are destroyed, so the main executor does not go on pointing at a
    // loop that is gone.
    ~FileCheckOffTheCallerTest() override { Architecture::setMainExecutor(nullptr); }

    std::filesystem::path file() const { return folder.path() / "film.mp4"; }

    Architecture::RunLoop loop;
    Testing::ScratchFolder folder;
};

// A ticker and the check are started on the same loop. Whenever something occupies that loop, the
// ticker cannot record its time, so the longest gap between two ticks shows how long the loop was
// blocked.
TEST_F(FileCheckOffTheCallerTest, TheMainExecutorKeepsTicking)
{
    std::atomic<bool> done{false};
    std::vector<std::chrono::steady_clock::time_point> ticks;
    // The lambda takes its references as parameters and captures nothing. A coroutine keeps its
    // parameters in its own frame, whereas captures live in the lambda object, a temporary that is
    // gone after this statement while the ticker still runs.
    auto ticker = Architecture::spawnDetached(
        [](std::atomic<bool>& done, std::vector<std::chrono::steady_clock::time_point>& ticks) -> Architecture::Task<void> {
            while (!done.load()) {
                ticks.push_back(std::chrono::steady_clock::now());
                co_await Architecture::sleepFor(std::chrono::milliseconds(5));
            }
        }(done, ticks),
        &loop);
    const auto started = std::chrono::steady_clock::now();
    // A wrong digest: the whole file is read.
    auto check = Architecture::spawnDetached(
        Downloader::validateOffCallerExecutor(file(), DownloadFileValidation{std::nullopt, DownloadChecksum{"sha256", std::string(64, '0')}}),
        &loop);
    // The limit of 120 seconds keeps a stuck check from hanging the run; the assertion on
    // `isFinished` below then reports it.
    loop.runUntil([&] { return check.isFinished(); }, std::chrono::seconds(120));
    const auto took = std::chrono::steady_clock::now() - started;
    // The ticker sees the flag only when it wakes from its sleep, so the loop has to run once
    // more. It refers to `done` and `ticks`, and must be over before these locals go.
    done = true;
    loop.runUntil([&] { return ticker.isFinished(); }, std::chrono::seconds(5));
    ASSERT_TRUE(check.isFinished());
    EXPECT_THROW(Architecture::runUntilComplete(loop, check.value()), DownloadFileValidationError);
    ASSERT_GE(ticks.size(), 2u);
    // At least two ticks are needed for one gap, hence the assertion above; without it, a ticker
    // that never ran again would pass with a gap of zero.
    std::chrono::steady_clock::duration longest{};
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        longest = std::max(longest, ticks[i] - ticks[i - 1]);
    }
    // A check on the main executor would stop it for the whole check. 50 ms is the mark on an
    // idle machine; on a loaded one a quarter of the check's time still tells the two apart.
    const std::chrono::steady_clock::duration allowed = std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), took / 4);
    // For a check of 800 ms the limit is 200 ms; for one of 100 ms a quarter would be 25 ms, so
    // the 50 ms floor applies.
    EXPECT_LE(longest, allowed) << "the check took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                << " ms, the longest gap "
                                << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
}

// Times a full check first, then starts the same check again, cancels it early and compares how
// long it took to end. The digest of zeros does not match, so a run that is left alone ends in a
// validation error, and the kind of error tells the two endings apart.
TEST_F(FileCheckOffTheCallerTest, ACancelledCallerStopsTheCheck)
{
    const DownloadFileValidation validation{std::nullopt, DownloadChecksum{"sha256", std::string(64, '0')}};
    // The time of a whole check, to compare with.
    auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(Architecture::runUntilComplete(loop, Downloader::validateOffCallerExecutor(file(), validation)),
                 DownloadFileValidationError);
    const auto whole = std::chrono::steady_clock::now() - started;

    auto check = Architecture::spawnDetached(Downloader::validateOffCallerExecutor(file(), validation), &loop);
    // The condition never holds, so the loop runs for the full 5 ms. That gives the check time to
    // get going, so that the cancellation meets work in progress.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(5));
    // Set again so that `stopped` covers only the time from the cancellation to the end.
    started = std::chrono::steady_clock::now();
    check.cancel();
    loop.runUntil([&] { return check.isFinished(); }, std::chrono::seconds(60));
    // With a whole check of 600 ms, the cancelled one has to end in under 300 ms.
    const auto stopped = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(check.isFinished());
    // A validation error here would mean that the check had run to its end in spite of the
    // cancellation.
    EXPECT_THROW(Architecture::runUntilComplete(loop, check.value()), Architecture::CancellationError);
    // A check that ignored the cancellation would read on to the end, nearly a whole check; under
    // a loaded sanitizer run a working one still needs a good part of a scheduling slice to stop.
    EXPECT_LT(stopped * 2, whole) << "a whole check took "
                                  << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms";
}

} // namespace FileDownloaderRulesTests
} // namespace Vantrel
