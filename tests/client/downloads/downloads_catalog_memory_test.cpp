// The catalog's rows in memory: what another program or a failed write does to them, which
// rows an operation reconciles, and progress that waits in memory before it reaches the file.
#include "client/downloads/downloads_catalog_support.h"

#include "client/downloads/DownloadsCatalogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Vantrel {
namespace {

using namespace DownloadTesting;

std::vector<MediaDownload> storedRows(const fs::path& file)
{
    return DownloadsCatalogFile::decode(fileBytes(file)).rows;
}

std::optional<MediaDownload> storedRow(const fs::path& file, const std::string& id)
{
    for (MediaDownload& row : storedRows(file)) {
        if (row.id == id) {
            return std::move(row);
        }
    }
    return std::nullopt;
}

/// Waits until the file holds what `holds` asks for; false after 20 s.
bool fileComesToHold(const fs::path& file, const std::function<bool(const std::vector<MediaDownload>&)>& holds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds(storedRows(file))) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

MediaDownload downloadingRow(std::string id, double progress)
{
    MediaDownload row = movieRow(std::move(id), accountA, MediaDownloadState::downloading, 1);
    row.expectedContentLength = 100;
    row.progress = progress;
    return row;
}

TEST(DownloadsCatalogMemoryTest, AFileAnotherProgramReplacedIsReadAgainAndAFailedWriteKeepsNothingItDidNotStore)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    world.run(catalog->upsert(movieRow("x", accountA, MediaDownloadState::queued, 1)));

    // Another program rewrites the file: the next operation sees its rows, not the ones in memory.
    DownloadsCatalogContents replaced{{movieRow("other", accountA, MediaDownloadState::failed, 2)}, {}};
    ASSERT_TRUE(FileBackedDownloadsCatalogRepository::writeDurably(world.file(), DownloadsCatalogFile::encode(replaced)));
    const std::vector<MediaDownload> rows = world.run(catalog->downloads());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "other");

    // A write that fails leaves the rows as the file has them: the new row is not shown, the
    // deleted one still is, and a later write does not bring the refused changes back.
    world.failWrites = true;
    EXPECT_NE(world.failure(catalog->upsert(movieRow("y", accountA, MediaDownloadState::queued, 3))), "");
    EXPECT_NE(world.failure(catalog->deleteDownload("other")), "");
    EXPECT_FALSE(world.run(catalog->download("y")));
    EXPECT_TRUE(world.run(catalog->download("other")));
    world.failWrites = false;
    world.run(catalog->upsert(movieRow("z", accountA, MediaDownloadState::queued, 4)));
    EXPECT_FALSE(storedRow(world.file(), "y"));
    EXPECT_TRUE(storedRow(world.file(), "other"));
    EXPECT_TRUE(storedRow(world.file(), "z"));
}

// A compare-and-swap may store a record under another id: it is found by that id afterwards,
// in memory and in the file.
TEST(DownloadsCatalogMemoryTest, ARecordStoredOverAnotherIdIsFoundByItsOwn)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    const MediaDownload first = movieRow("first", accountA, MediaDownloadState::queued, 1);
    world.run(catalog->upsert(first));
    const MediaDownload renamed = movieRow("renamed", accountA, MediaDownloadState::queued, 2);
    ASSERT_TRUE(world.run(catalog->upsert(renamed, first)));
    EXPECT_EQ(world.run(catalog->download("renamed")), renamed);
    EXPECT_FALSE(world.run(catalog->download("first")));
    EXPECT_EQ(storedRow(world.file(), "renamed"), renamed);
}

TEST(DownloadsCatalogMemoryTest, AFinishedRowWhoseFileWasRemovedIsDroppedWhenItIsRead)
{
    struct Case {
        const char* name;
        bool listed;
    };
    for (const Case item : {Case{"one row read", false}, Case{"the list read", true}}) {
        CatalogWorld world;
        const auto catalog = world.catalog();
        MediaDownload row = movieRow("m", accountA, MediaDownloadState::downloaded, 1);
        const fs::path file = destinationOf(row, world.downloads());
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << "12345";
        row.localFilePath = file.string();
        row.expectedContentLength = 5;
        world.run(catalog->upsert(row));
        ASSERT_TRUE(world.run(catalog->download("m"))) << item.name;

        fs::remove(file);
        const bool shown = item.listed ? !world.run(catalog->downloads()).empty() : world.run(catalog->download("m")).has_value();
        EXPECT_FALSE(shown) << item.name;
        EXPECT_FALSE(storedRow(world.file(), "m")) << item.name;
    }
}

TEST(DownloadsCatalogMemoryTest, ProgressWaitsInMemoryBriefAndEveryOtherChangeIsInTheFileWhenItReturns)
{
    CatalogWorld world;
    auto catalog = world.catalog();
    const MediaDownload started = downloadingRow("d", 0.1);
    world.run(catalog->upsert(started));
    ASSERT_EQ(storedRow(world.file(), "d"), started);

    // Progress is seen at once by every catalog of the file, and reaches the file by itself.
    MediaDownload moved = started;
    moved.progress = 0.4;
    ASSERT_TRUE(world.run(catalog->upsert(moved, started)));
    EXPECT_EQ(world.run(world.catalog()->download("d")), moved);
    EXPECT_TRUE(fileComesToHold(world.file(), [&](const auto&) { return storedRow(world.file(), "d") == moved; }));

    // A completion after more progress is in the file when it returns; the progress before it
    // never replaces it, neither later nor when the last catalog goes.
    MediaDownload further = moved;
    further.progress = 0.8;
    ASSERT_TRUE(world.run(catalog->upsert(further, moved)));
    MediaDownload done = further;
    done.state = MediaDownloadState::downloaded;
    done.progress = 1.0;
    ASSERT_TRUE(world.run(catalog->upsert(done, further)));
    EXPECT_EQ(storedRow(world.file(), "d"), done);
    catalog.reset();
    EXPECT_EQ(storedRow(world.file(), "d"), done);

    // Progress still in memory when the last catalog of the file goes is written as it goes.
    catalog = world.catalog();
    const MediaDownload other = downloadingRow("e", 0.2);
    world.run(catalog->upsert(other));
    MediaDownload otherMoved = other;
    otherMoved.progress = 0.3;
    ASSERT_TRUE(world.run(catalog->upsertAll({{otherMoved, other}})).front());
    catalog.reset();
    EXPECT_EQ(storedRow(world.file(), "e"), otherMoved);
}

// Writers on several threads through two catalogs of one file while the progress they leave
// in memory is written behind them: every row ends in the file at its last progress.
TEST(DownloadsCatalogMemoryTest, ProgressFromManyThreadsWrittenBehindEndsInTheFileAtItsLast)
{
    CatalogWorld world;
    auto first = world.catalog();
    auto second = world.catalog(world.support / "." / "downloads-catalog.json");
    constexpr int writers = 4;
    for (int writer = 0; writer < writers; ++writer) {
        world.run(first->upsert(downloadingRow("row-" + std::to_string(writer), 0.0)));
    }
    const int durableWrites = world.writes;
    std::atomic<bool> stop = false;
    std::vector<std::thread> threads;
    std::vector<std::optional<MediaDownload>> last(writers);
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([&, writer] {
            const auto& catalog = writer % 2 == 0 ? first : second;
            MediaDownload current = downloadingRow("row-" + std::to_string(writer), 0.0);
            current.ownerID = accountA;
            // Until a write behind the writers was made, and each writer at least a few steps.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (int step = 1; step < 20 || (!stop && std::chrono::steady_clock::now() < deadline); ++step) {
                MediaDownload next = current;
                next.progress = step * 1e-7;
                if (!world.run(catalog->upsert(next, current))) {
                    ADD_FAILURE() << "a progress change was refused";
                    break;
                }
                current = next;
                if (world.writes > durableWrites) {
                    stop = true;
                }
            }
            last[writer] = current;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(stop) << "nothing was written behind the writers";
    first.reset();
    second.reset();
    for (int writer = 0; writer < writers; ++writer) {
        ASSERT_TRUE(last[writer]);
    }
    // A delayed flush may be writing on the rows' executor as the catalogs go; it then holds
    // the rows and its write is the last, so the file comes to hold every writer's last.
    EXPECT_TRUE(fileComesToHold(world.file(), [&](const auto&) {
        return std::ranges::all_of(last, [&](const auto& row) { return storedRow(world.file(), row->id) == row; });
    }));
    for (int writer = 0; writer < writers; ++writer) {
        EXPECT_EQ(storedRow(world.file(), last[writer]->id), last[writer]);
    }
}

} // namespace
} // namespace Vantrel
