/*
 * Starts a helper program as a child process, kills it at a chosen moment and starts it again, to
 * show that a transfer outlives the process it began in. Both children get the same staging folder
 * and the same local server, so the second can build only on what the first left on disk. The
 * tests follow a child through the lines it prints, and check the server's list of requests to see
 * what was asked for again.
 */
#include "client/support/SHA256.h"
#include "support/ChildProcess.h"
#include "support/FileServingFixture.h"
#include "support/ScratchFolder.h"
#include "transfer_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace Vantrel {
namespace OfflineTransferProcessTests {

using Testing::ChildProcess;

/// Reads the child's lines until one starts with `start` (or the time is up); that line.
std::string awaitLine(ChildProcess& child, const std::string& start, std::chrono::seconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : child.readLines(std::chrono::milliseconds(100))) {
            if (line.starts_with(start)) {
                return line;
            }
        }
    }
    // Empty means that the time ran out; callers test for that or compare with the full line they
    // expect.
    return {};
}

class OfflineTransferProcessTest : public ::testing::Test {
protected:
    ChildProcess launch(const char* mode)
    {
        return ChildProcess(VANTREL_OFFLINE_TRANSFER_CHILD, {(folder.path() / "staging").string(), fixture.url(), mode});
    }

    Testing::FileServingFixture fixture{8 << 20};
    Testing::ScratchFolder folder;
};

TEST_F(OfflineTransferProcessTest, AKilledTransferGoesOnFromItsPartialFileInTheNextRun)
{
    // 3 MiB of the 8 MiB body, so the first child cannot finish before it is killed.
    constexpr std::size_t held = 3 << 20;
    fixture.holdAfter(held);
    {
        ChildProcess child = launch("acknowledge");
        // Past 30 % (lines come at 4, 9, ... 34 %), short of the 37.5 % the server holds at.
        ASSERT_FALSE(awaitLine(child, "downloader_progress taskID=1 percent=3").empty());
        ASSERT_TRUE(child.kill());
    }
    // The second child needs the bytes past the hold, so it is lifted before that child starts.
    fixture.release();
    ChildProcess again = launch("acknowledge");
    EXPECT_EQ(awaitLine(again, "done "), "done " + sha256Hex(fixture.content()));
    const auto requests = fixture.server().requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string range = requests[1].header("Range");
    ASSERT_TRUE(range.starts_with("bytes=")) << range;
    // From "bytes=2883584-" the first six characters are skipped and stoull stops at the dash,
    // which gives 2883584.
    const std::size_t resumedAt = std::stoull(range.substr(6));
    EXPECT_GT(resumedAt, 0u);
    EXPECT_LE(resumedAt, held);
}

TEST_F(OfflineTransferProcessTest, ACompletionKeptBeforeTheKillIsTakenFromDiskWithoutANewRequest)
{
    {
        ChildProcess child = launch("keep");
        ASSERT_EQ(awaitLine(child, "done "), "done " + sha256Hex(fixture.content()));
        ASSERT_TRUE(child.kill());
    }
    ChildProcess again = launch("acknowledge");
    EXPECT_FALSE(awaitLine(again, "downloader_background_completion_reattached").empty());
    EXPECT_EQ(awaitLine(again, "done "), "done " + sha256Hex(fixture.content()));
    // The single request is the first child's; the second took the finished file from the staging
    // folder.
    EXPECT_EQ(fixture.server().requests().size(), 1u);
}

TEST_F(OfflineTransferProcessTest, AKilledDownloaderGoesOnThenChecksAndPlacesTheFileLeavingNothingBehind)
{
    constexpr std::size_t held = 3 << 20;
    const std::filesystem::path root = folder.path() / "downloads";
    // The "place" mode takes two more arguments, the root to place under and the digest to check
    // against. Both launches must pass the same ones.
    const auto launchDownloader = [&] {
        return ChildProcess(VANTREL_OFFLINE_TRANSFER_CHILD, {(folder.path() / "staging").string(), fixture.url(), "place",
                                                             root.string(), sha256Hex(fixture.content())});
    };
    fixture.holdAfter(held);
    {
        ChildProcess child = launchDownloader();
        ASSERT_FALSE(awaitLine(child, "downloader_progress taskID=1 percent=3").empty());
        ASSERT_TRUE(child.kill());
    }
    fixture.release();
    ChildProcess again = launchDownloader();
    EXPECT_EQ(awaitLine(again, "done "), "done " + sha256Hex(fixture.content()));
    const auto requests = fixture.server().requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string range = requests[1].header("Range");
    ASSERT_TRUE(range.starts_with("bytes=")) << range;
    const std::size_t resumedAt = std::stoull(range.substr(6));
    EXPECT_GT(resumedAt, 0u);
    EXPECT_LE(resumedAt, held);
    // The whole listing is compared, so a leftover beside the movie would fail here too.
    EXPECT_EQ(Testing::folderItems(root / "Accounts" / "a"), std::vector<std::string>{"Movie.mp4"});
    EXPECT_TRUE(Testing::folderItems(folder.path() / "staging").empty());
}

} // namespace OfflineTransferProcessTests
} // namespace Vantrel
