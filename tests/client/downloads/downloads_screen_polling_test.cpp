// The downloads screen model's polling on the manual clock and its online retry, over scripted
// use cases.

#include "client/downloads/downloads_screen_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadsScreenPollingTests {

using namespace DownloadsScreenTesting;
using Action = DownloadsAction;
using std::chrono::milliseconds;

MediaDownload downloadedFile(std::string id)
{
    MediaDownload download = movieDownload(id, MediaDownloadState::downloaded);
    download.localFilePath = "/nonexistent/" + id + ".mp4";
    return download;
}

MediaDownload queuedJob(std::string id, std::optional<std::string> jobID)
{
    MediaDownload download = movieDownload(std::move(id), MediaDownloadState::queued);
    download.jobID = std::move(jobID);
    return download;
}

/// The catalog answers every read with `rows` as they are at the time of the read.
void answerWithRows(ScreenHarness& world, const std::vector<MediaDownload>& rows)
{
    world.board->answer("downloads", [&rows](const std::string&) { return Switchboard::Reply(std::any(rows)); });
}

/// The next catalog read comes exactly `delay` after the one before.
void expectReadAfter(ScreenHarness& world, milliseconds delay)
{
    const std::size_t before = world.reads();
    world.advance(delay - milliseconds(10));
    EXPECT_EQ(world.reads(), before) << delay.count();
    world.advance(milliseconds(10));
    EXPECT_EQ(world.reads(), before + 1) << delay.count();
}

std::vector<std::string> pollStarts(const ScreenHarness& world)
{
    std::vector<std::string> found;
    for (const std::string& line : world.lines()) {
        if (line.find("downloads_vm_poll_start") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(DownloadsViewModelPolling, DownloadedFilesArePolledSlowlyAndAChangeBringsBackFiveSeconds)
{
    std::vector<MediaDownload> rows{downloadedFile("a")};
    ScreenHarness world;
    answerWithRows(world, rows);
    world.make();
    world.send(Action::appear());
    ASSERT_TRUE(world.model->isPolling());
    EXPECT_EQ(world.reads(), 2u); // the load, then the first poll at once
    for (int seconds : {10, 20, 40, 60}) {
        expectReadAfter(world, milliseconds(seconds * 1000));
    }
    world.jitter = 0;
    expectReadAfter(world, milliseconds(60'000)); // drawn before, at 0.5
    world.jitter = 1;
    expectReadAfter(world, milliseconds(51'000));
    expectReadAfter(world, milliseconds(60'000)); // 69 s, held to the maximum

    world.jitter = 0.5;
    rows.push_back(queuedJob("b", "b"));
    expectReadAfter(world, milliseconds(60'000)); // this read sees the change
    expectReadAfter(world, milliseconds(5'000));
    expectReadAfter(world, milliseconds(10'000));
    EXPECT_EQ(pollStarts(world).size(), 1u); // one loop throughout
    EXPECT_EQ(world.model->pollingSchedule().unchangedPollCount(), 2);

    // Hiding cancels the sleeping loop at once.
    world.send(Action::disappear());
    EXPECT_FALSE(world.model->isPolling());
    const std::size_t reads = world.reads();
    world.advance(std::chrono::minutes(5));
    EXPECT_EQ(world.reads(), reads);
}

TEST(DownloadsViewModelPolling, OnlyAVisibleScreenWithAReasonPolls)
{
    MediaDownload pending = movieDownload("p", MediaDownloadState::readyToDownload);
    pending.stage = DownloadJobStage::ready;
    struct Case {
        const char* name;
        std::vector<MediaDownload> rows;
        bool offline;
        std::vector<Action> actions;
        bool polls;
    };
    const std::vector<Case> cases{
        {"a queued job without id", {queuedJob("q", std::nullopt)}, false, {Action::appear()}, false},
        {"a job while hidden", {queuedJob("q", "q")}, false, {Action::load()}, false},
        {"a pending transfer", {pending}, false, {Action::appear()}, true},
        {"a pending transfer offline", {pending}, true, {Action::appear()}, false},
        {"a queued job offline", {queuedJob("q", "q")}, true, {Action::appear()}, true},
        {"a failed download", {movieDownload("f", MediaDownloadState::failed)}, false, {Action::appear()}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScreenHarness world;
        world.board->answerWith("downloads", row.rows);
        world.make(row.offline);
        for (const Action& action : row.actions) {
            world.send(action);
        }
        EXPECT_EQ(world.model->isPolling(), row.polls);
        world.advance(std::chrono::seconds(10)); // a first unchanged tick waits 10 s
        EXPECT_EQ(world.reads(), row.polls ? 3u : 1u);
    }
}

TEST(DownloadsViewModelPolling, TheLoopEndsWhenNoReasonRemainsAndTheNextStartsAtTheFastInterval)
{
    std::vector<MediaDownload> rows{queuedJob("a", "a"), queuedJob("b", "b"), queuedJob("c", std::nullopt),
                                    downloadedFile("d")};
    ScreenHarness world;
    answerWithRows(world, rows);
    world.make();
    world.send(Action::appear());
    EXPECT_EQ(pollStarts(world), std::vector<std::string>{"INFO OFFDL downloads_vm_poll_start activeJobIDs=\"a,b\" "
                                                          "hasLocalTransfers=false hasDownloadedLocalFiles=true"});
    expectReadAfter(world, milliseconds(10'000));

    rows = {queuedJob("a", "a")};
    rows.front().state = MediaDownloadState::cancelled;
    expectReadAfter(world, milliseconds(20'000)); // reads the change, then ends
    EXPECT_FALSE(world.model->isPolling());
    world.advance(std::chrono::minutes(2));
    EXPECT_EQ(world.reads(), 4u);

    rows = {queuedJob("a", "a")};
    world.send(Action::refresh());
    EXPECT_TRUE(world.model->isPolling());
    EXPECT_EQ(pollStarts(world).size(), 2u);
    expectReadAfter(world, milliseconds(10'000)); // a fresh count: the first tick was unchanged
}

TEST(DownloadsViewModelPolling, ALoopCancelledDuringItsReadNeverClearsTheNextLoop)
{
    ScreenHarness world;
    const std::vector<MediaDownload> rows{queuedJob("a", "a")};
    world.board->answerWith("downloads", rows);
    world.make();
    world.send(Action::appear());
    world.advance(std::chrono::seconds(9));
    world.board->hold("downloads");
    world.advance(std::chrono::seconds(1)); // the second tick's read waits
    ASSERT_TRUE(world.held("downloads"));

    // Hidden and shown again while that read is still out: a new loop starts, its first read
    // waits too.
    world.send(Action::disappear());
    world.send(Action::appear());
    ASSERT_TRUE(world.held("downloads", 2));
    world.release("downloads", rows); // the cancelled loop's read comes back; that loop ends
    world.release("downloads", rows);
    world.board->answerWith("downloads", rows);
    EXPECT_TRUE(world.model->isPolling());

    world.send(Action::refresh()); // the running loop is kept: no second one
    EXPECT_TRUE(world.model->isPolling());
    EXPECT_EQ(pollStarts(world).size(), 2u);
    const std::size_t reads = world.reads();
    world.advance(std::chrono::seconds(59));
    EXPECT_EQ(world.reads(), reads + 1); // exactly one loop ticks, at 20 s
}

TEST(DownloadsViewModelPolling, OneOnlineRetryAtATimeAndOnlyItsOwnContextHearsTheOutcome)
{
    ScreenHarness world;
    world.shown({}, true);
    world.start(Action::retryOnlineMode());
    EXPECT_TRUE(*world.model->isRetryingOnlineMode);
    world.start(Action::retryOnlineMode()); // ignored while the first waits
    EXPECT_EQ(world.callCount("status"), 1u);
    world.release("status", true);
    EXPECT_TRUE(*world.model->didRestoreOnlineMode);
    EXPECT_EQ(*world.model->reloadMessage, "Connection restored. Reloading app content...");
    EXPECT_FALSE(*world.model->isRetryingOnlineMode);

    world.start(Action::retryOnlineMode());
    EXPECT_EQ(*world.model->reloadMessage, std::nullopt);
    EXPECT_FALSE(*world.model->didRestoreOnlineMode);
    world.fail("status", downloadsOffline());
    EXPECT_EQ(*world.model->reloadMessage, "Still offline. Your downloads remain available here.");
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    EXPECT_EQ(world.lines().back(), "ERROR Retry online mode failed: offline");

    world.start(Action::retryOnlineMode());
    world.model->invalidateContext();
    world.fail("status", downloadsOffline());
    EXPECT_EQ(*world.model->reloadMessage, std::nullopt);
    EXPECT_FALSE(*world.model->isRetryingOnlineMode);
    EXPECT_EQ(world.lines().back(), "ERROR Retry online mode failed: offline"); // only the earlier one
}

} // namespace DownloadsScreenPollingTests
} // namespace Vantrel
