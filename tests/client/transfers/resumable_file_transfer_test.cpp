#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/ResumableFileTransfer.h"
#include "client/support/SHA256.h"
#include "network/core/URLError.h"
#include "support/FileServingFixture.h"
#include "transfer_test_support.h"

#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vantrel {
namespace ResumableFileTransferTests {

using Architecture::blockingWait;
using Testing::FileServingFixture;
using Testing::readFileBytes;

constexpr std::size_t fileSize = 3 << 20;

class ResumableFileTransferTest : public ::testing::Test {
protected:
    ResumableFileTransfer::Job job(std::optional<DownloadResumeRecord> resumeFrom = std::nullopt)
    {
        ResumableFileTransfer::Job job;
        job.session = session;
        job.request = VantrelNetwork::URLRequest(VantrelNetwork::URL(fixture.url()));
        job.request.setTimeoutInterval(5);
        job.partialFile = folder.path() / "x.part";
        job.recordFile = folder.path() / "x.resume";
        job.resumeFrom = std::move(resumeFrom);
        return job;
    }

    /// Runs a transfer that must fail; its error.
    std::exception_ptr failing(ResumableFileTransfer::Job job)
    {
        try {
            blockingWait(ResumableFileTransfer::run(std::move(job)));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the transfer did not fail";
        return nullptr;
    }

    /// A first transfer cut after `bytes`; the record its error carried.
    DownloadResumeRecord interruptedAfter(std::size_t bytes)
    {
        fixture.dropAfter(bytes);
        const std::exception_ptr error = failing(job());
        fixture.dropAfter(std::nullopt);
        const auto resumeData = OfflineTransferError::resumeDataOf(error);
        EXPECT_TRUE(resumeData);
        const auto record = resumeData ? DownloadResumeRecord::decoded(*resumeData) : std::nullopt;
        EXPECT_TRUE(record);
        EXPECT_EQ(readFileBytes(folder.path() / "x.resume"), resumeData.value_or(""));
        return record.value_or(DownloadResumeRecord{});
    }

    FileServingFixture fixture{fileSize};
    Testing::ScratchFolder folder;
    std::shared_ptr<VantrelNetwork::URLSession> session =
        Testing::makeLoopbackTransferSession(OfflineDownloadURLSession::configuration(std::nullopt));
};

TEST_F(ResumableFileTransferTest, AWholeTransferStreamsTheBodyToThePartialFileAndRecordsItsValidator)
{
    std::int64_t lastTotal = 0;
    std::int64_t expected = 0;
    auto whole = job();
    whole.progress = [&](std::int64_t, std::int64_t total, std::int64_t all) {
        lastTotal = total;
        expected = all;
    };
    const auto outcome = blockingWait(ResumableFileTransfer::run(std::move(whole)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
    // Hashed while it was written: the check needs no second pass.
    EXPECT_EQ(outcome.sha256, sha256Hex(fixture.content()));
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(expected, static_cast<std::int64_t>(fileSize));
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->entityTag, fixture.entityTag());
    EXPECT_EQ(outcome.record->totalLength, static_cast<std::int64_t>(fileSize));
    // No content coding is asked for, no credential or URL text is recorded.
    const auto request = fixture.server().requests().back();
    EXPECT_FALSE(request.hasHeader("Accept-Encoding"));
    const std::string record = readFileBytes(folder.path() / "x.resume");
    EXPECT_EQ(record.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(folder.path() / "x.resume").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ResumableFileTransferTest, ContinuingAfterADroppedConnectionInEachServerMode)
{
    struct Case {
        const char* name;
        FileServingFixture::Mode mode;
        bool changesFile;
        int status;              // of the continuing answer
        bool endsWithWholeFile;  // else: no partial and no record are left
    };
    const Case cases[] = {
        {"206 appended", FileServingFixture::Mode::ranges, false, 206, true},
        {"range ignored: 200 from byte 0", FileServingFixture::Mode::rangeIgnored, false, 200, true},
        {"changed file: If-Range fails, 200", FileServingFixture::Mode::ranges, true, 200, true},
        {"416 handed back", FileServingFixture::Mode::unsatisfiable, false, 416, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.path() / "x.part");
        const DownloadResumeRecord record = interruptedAfter(1 << 20);
        const auto partial = std::filesystem::file_size(folder.path() / "x.part");
        EXPECT_GT(partial, 0u);
        EXPECT_LE(partial, 1u << 20);
        fixture.setMode(c.mode);
        if (c.changesFile) {
            fixture.changeContent();
        }
        const auto outcome = blockingWait(ResumableFileTransfer::run(job(record)));
        const auto request = fixture.server().requests().back();
        EXPECT_EQ(request.header("Range"), "bytes=" + std::to_string(partial) + "-");
        EXPECT_EQ(request.header("If-Range"), record.entityTag.value_or(""));
        const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(outcome.response.get());
        ASSERT_TRUE(http);
        EXPECT_EQ(http->statusCode(), c.status);
        if (c.endsWithWholeFile) {
            EXPECT_TRUE(outcome.bodyInPartialFile);
            EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
            // The bytes kept from before are hashed too (or dropped with them on a 200).
            EXPECT_EQ(outcome.sha256, sha256Hex(fixture.content()));
        } else {
            EXPECT_FALSE(outcome.bodyInPartialFile);
            EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.part"));
            EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.resume"));
        }
        fixture.setMode(FileServingFixture::Mode::ranges);
    }
}

TEST_F(ResumableFileTransferTest, AContinuedTransfersDigestIsTheWholeFilesAsItIsOnDisk)
{
    // The kept bytes are hashed from the disk, not assumed to be the server's: a partial damaged
    // while the transfer was away gets the digest of what the file holds, which its check fails.
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    ASSERT_GT(std::filesystem::file_size(folder.path() / "x.part"), 1000u);
    {
        std::fstream partial(folder.path() / "x.part", std::ios::binary | std::ios::in | std::ios::out);
        partial.seekp(1000);
        partial.put(static_cast<char>(fixture.content()[1000] ^ 0x55));
    }
    const auto outcome = blockingWait(ResumableFileTransfer::run(job(record)));
    ASSERT_TRUE(outcome.bodyInPartialFile);
    const std::string onDisk = readFileBytes(folder.path() / "x.part");
    EXPECT_EQ(onDisk.size(), fileSize);
    EXPECT_NE(sha256Hex(onDisk), sha256Hex(fixture.content()));
    EXPECT_EQ(outcome.sha256, sha256Hex(onDisk));
}

TEST_F(ResumableFileTransferTest, ARangeThatDoesNotContinueThePartialFailsAndRemovesBothFiles)
{
    DownloadResumeRecord record = interruptedAfter(1 << 20);
    record.totalLength += 1; // the server's Content-Range names another total
    const std::exception_ptr error = failing(job(record));
    EXPECT_EQ(Architecture::errorInfo(error).code, OfflineTransferError::badServerResponseCode);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.part"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.resume"));
}

TEST_F(ResumableFileTransferTest, ARecordOfAnotherAddressStartsAgainAndAMissingPartialFailsBeforeAnythingIsSent)
{
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    DownloadResumeRecord foreign = record;
    foreign.sourceURLDigest = std::string(64, '0');
    const auto outcome = blockingWait(ResumableFileTransfer::run(job(foreign)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    EXPECT_FALSE(fixture.server().requests().back().hasHeader("Range"));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));

    const std::size_t requests = fixture.server().requests().size();
    std::filesystem::remove(folder.path() / "x.part");
    EXPECT_EQ(Architecture::errorInfo(failing(job(record))).code, OfflineTransferError::fileDoesNotExistCode);
    EXPECT_EQ(fixture.server().requests().size(), requests);
}

TEST_F(ResumableFileTransferTest, APartialThatHoldsTheRecordedTotalIsWholeWithoutARequest)
{
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    std::ofstream(folder.path() / "x.part", std::ios::binary | std::ios::trunc) << fixture.content();
    const std::size_t requests = fixture.server().requests().size();
    const auto outcome = blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(outcome.response.get());
    ASSERT_TRUE(http);
    EXPECT_EQ(http->statusCode(), 200);
    EXPECT_EQ(http->headerValue("Content-Length"), std::to_string(fileSize));
    EXPECT_EQ(fixture.server().requests().size(), requests);

    // One byte more than the total: not this file; it starts again.
    std::ofstream(folder.path() / "x.part", std::ios::binary | std::ios::app) << 'x';
    blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_FALSE(fixture.server().requests().back().hasHeader("Range"));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, ARangeEndingBeforeTheTotalIsContinuedUntilTheFileIsWhole)
{
    // Also when the first answer announced no length: the range's total counts.
    DownloadResumeRecord record = interruptedAfter(1 << 20);
    record.totalLength = -1;
    fixture.shortenRanges(512 << 10);
    std::int64_t expected = 0;
    auto continuing = job(record);
    continuing.progress = [&](std::int64_t, std::int64_t, std::int64_t all) { expected = all; };
    const auto outcome = blockingWait(ResumableFileTransfer::run(std::move(continuing)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    EXPECT_EQ(expected, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
    EXPECT_EQ(outcome.sha256, sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, AStallTimesOutWithResumeBytesAndTheNextTransferFinishes)
{
    fixture.holdAfter(512 << 10);
    auto stalled = job();
    stalled.request.setTimeoutInterval(0.5);
    const std::exception_ptr error = failing(std::move(stalled));
    fixture.release();
    EXPECT_EQ(Architecture::errorInfo(error).code, static_cast<std::int64_t>(VantrelNetwork::URLError::Code::timedOut));
    const auto record = DownloadResumeRecord::decoded(OfflineTransferError::resumeDataOf(error).value_or(""));
    ASSERT_TRUE(record);
    blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, WithoutAValidatorNothingIsRecordedOrContinued)
{
    fixture.setValidators(false, false);
    fixture.dropAfter(1 << 20);
    const std::exception_ptr error = failing(job());
    EXPECT_FALSE(OfflineTransferError::resumeDataOf(error));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.resume"));

    // Last-Modified alone is a validator.
    fixture.setValidators(false, true);
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    EXPECT_FALSE(record.entityTag);
    EXPECT_TRUE(record.lastModified);
    blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_EQ(fixture.server().requests().back().header("If-Range"), *record.lastModified);
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, AFailedWriteFailsWithTheFileSystemsError)
{
    auto full = job();
    full.partialFile = "/dev/full";
    full.recordFile.reset();
    try {
        blockingWait(ResumableFileTransfer::run(std::move(full)));
        FAIL() << "the write did not fail";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOSPC);
    }
}

TEST(DownloadResumeRecordTest, ReadsOnlyWhatItWrites)
{
    DownloadResumeRecord record;
    record.entityTag = "\"e\"";
    record.totalLength = 10;
    record.sourceURLDigest = "d";
    EXPECT_EQ(DownloadResumeRecord::decoded(record.encoded()), record);
    record.partialFileName = "VantrelDownload-x.tmp";
    EXPECT_EQ(DownloadResumeRecord::decoded(record.encoded()), record);
    const char* refused[] = {
        "", "not json", "[]", R"({"version":2,"entityTag":"e","totalLength":1,"sourceURLDigest":"d"})",
        R"({"version":1,"totalLength":1,"sourceURLDigest":"d"})",
        R"({"version":1,"entityTag":"e","totalLength":1,"sourceURLDigest":"d","partialFileName":"../x"})",
        R"({"version":1,"entityTag":"e","totalLength":1,"sourceURLDigest":"d","partialFileName":".."})",
    };
    for (const char* bytes : refused) {
        EXPECT_FALSE(DownloadResumeRecord::decoded(bytes)) << bytes;
    }
}

} // namespace ResumableFileTransferTests
} // namespace Vantrel
