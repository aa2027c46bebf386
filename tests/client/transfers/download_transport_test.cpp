/*
 * Drives a DownloadTransport against a local file server and checks what it stores, what it asks
 * for and what it logs. Both tests take their session, temporary folder and line collector from
 * the shared fixture. The first cuts a transfer short, takes the resume data out of the thrown
 * error and hands it back to the transport to finish the file. The second covers refusals that
 * must come before a request is sent, then a session the transport does not manage.
 */
#include "client/downloads/DownloadTransport.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/ResumableFileTransfer.h"
#include "client/support/SHA256.h"
#include "network/core/NetworkError.h"
#include "support/FileServingFixture.h"
#include "support/ScopedEnvironmentVariable.h"
#include "transfer_test_support.h"

#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace DownloadTransportTests {

using Architecture::blockingWait;
using Testing::readFileBytes;

class DownloadTransportTest : public ::testing::Test {
protected:
    VantrelNetwork::URLRequest request() const
    {
        VantrelNetwork::URLRequest request{VantrelNetwork::URL(fixture.url())};
        request.setTimeoutInterval(5);
        return request;
    }
    DownloadTransport plain(std::optional<std::string> identifier = std::nullopt)
    {
        return DownloadTransport(Testing::makeLoopbackTransferSession(OfflineDownloadURLSession::configuration(std::nullopt)),
                                 std::move(identifier), lines.sink());
    }

    Testing::FileServingFixture fixture{1 << 20};
    Testing::ScratchFolder temporary;
    // Must stay below `temporary`, whose path it reads when it is initialised. Destruction runs in
    // reverse, so the override ends before the folder does.
    Testing::ScopedEnvironmentVariable tmpdir{"TMPDIR", temporary.path().string()};
    Testing::LineCollector lines;
};

TEST_F(DownloadTransportTest, ThePlainPathKeepsItsFileInTheTemporaryFolderAndResumesItByName)
{
    const DownloadTransport transport = plain();
    // 300 << 10 is 307200 of the fixture's 1048576 bytes, so the transfer fails with a partial
    // file worth resuming.
    fixture.dropAfter(300 << 10);
    std::optional<std::string> resumeData;
    try {
        blockingWait(transport.download(request(), "t", "c", std::nullopt, {}));
        FAIL() << "the transfer did not fail";
    } catch (...) {
        resumeData = OfflineTransferError::resumeDataOf(std::current_exception());
    }
    // Has to be lifted before the second call, or that transfer would be cut as well.
    fixture.dropAfter(std::nullopt);
    ASSERT_TRUE(resumeData);
    const auto record = DownloadResumeRecord::decoded(*resumeData);
    ASSERT_TRUE(record && record->partialFileName);
    EXPECT_TRUE(record->partialFileName->starts_with("VantrelDownload-")) << *record->partialFileName;
    EXPECT_TRUE(record->partialFileName->ends_with(".tmp"));

    const OfflineDownloadFile file = blockingWait(transport.downloadResuming(*resumeData, request(), "t", "c", std::nullopt, {}));
    // The record holds a bare name, which the test joins to the TMPDIR folder. Finding the
    // finished file there shows that the resumed transfer went on in the same partial file.
    EXPECT_EQ(file.location, temporary.path() / *record->partialFileName);
    EXPECT_EQ(sha256Hex(readFileBytes(file.location)), sha256Hex(fixture.content()));
    // The digest would also match after a fresh start; the Range header is what tells a resumption
    // apart.
    EXPECT_TRUE(fixture.server().requests().back().hasHeader("Range"));
    EXPECT_TRUE(lines.contains("downloader_progress taskID="));
}

TEST_F(DownloadTransportTest, RefusalsOfThePlainPath)
{
    DownloadResumeRecord outside;
    outside.entityTag = fixture.entityTag();
    outside.sourceURLDigest = sha256Hex(fixture.url());
    // The tag and the address digest fit the fixture, which leaves the name climbing out of the
    // folder as the field under test.
    outside.partialFileName = "../escape.tmp";
    const DownloadTransport transport = plain();
    EXPECT_THROW(blockingWait(transport.downloadResuming(outside.encoded(), request(), "t", "c", std::nullopt, {})),
                 OfflineTransferError);
    try {
        blockingWait(DownloadTransport(std::shared_ptr<VantrelNetwork::URLSession>(), std::nullopt, {})
                         .download(request(), "t", "c", std::nullopt, {}));
        FAIL();
    } catch (const VantrelNetwork::NetworkError& error) {
        EXPECT_TRUE(error.isUnknown());
    }
    // Has to come before the next download, which does reach the server.
    EXPECT_TRUE(fixture.server().requests().empty());

    // A session this transport does not manage reports no progress.
    blockingWait(plain("other.background").download(request(), "t", "c", std::nullopt, [](double) -> Architecture::Task<void> {
        ADD_FAILURE() << "progress was reported";
        co_return;
    }));
    EXPECT_TRUE(lines.contains("downloader_unmanaged_background_session identifier=other.background progressCallbacks=false"));
    EXPECT_FALSE(lines.contains("downloader_progress"));
}

} // namespace DownloadTransportTests
} // namespace Vantrel
