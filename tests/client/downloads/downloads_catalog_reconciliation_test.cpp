/*
 * Checks how loading, storing and deleting catalog rows moves, adopts, keeps or removes the media
 * files on disk. A test builds a CatalogWorld, lays real files with placeFile and records rows,
 * either through upsert or by writing the encoded catalog directly when rows must turn up together
 * or belong to another account. It then runs a catalog operation and compares both the returned
 * rows and the folders with the place the layout gives the row. Files and links have to be on disk
 * before the operation that is to reconcile them, and the scope flag has to be set before the
 * catalog is built.
 */
#include "client/downloads/downloads_catalog_support.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace DownloadTesting;

/// Writes `size` bytes at `path`, making its folders.
fs::path placeFile(const fs::path& path, std::size_t size = 5)
{
    // An ofstream creates the file but not its folders, and a failed open would go unnoticed here.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // full size is on disk before the path is handed back.
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
}

// One case of the load test below. Both functions get the row and the downloads folder as
// arguments because each case runs in its own world, whose folder does not exist yet when the
// table is built.
struct Placement {
    const char* name;
    /// Where the file lies before the load, from the row and the downloads folder; none: nowhere.
    std::function<std::optional<fs::path>(const MediaDownload&, const fs::path&)> place;
    /// The row's recorded path.
    std::function<std::optional<std::string>(const MediaDownload&, const fs::path&)> recorded;
    // False means that the load must drop the row from the list.
    bool kept;
};

TEST(DownloadsCatalogReconciliationTest, FinishedRowsFollowTheirFilesIntoPlaceOrAreDropped)
{
    // Returns a plain path, which std::function converts to the optional that the field asks for.
    const auto destination = [](const MediaDownload& row, const fs::path& root) { return destinationOf(row, root); };
    const Placement cases[] = {
        {"moved into place", destination,
         [](const MediaDownload&, const fs::path& root) { return (root / "gone.mp4").string(); }, true},
        {"older layout", [](const MediaDownload& row, const fs::path& root) {
             // The layout gives a list of older places for a row; the first of them is the one
             // tried here.
             return std::optional<fs::path>(DownloadLocalFileLayout::legacyDestinationURLs(row, root).front());
         },
         [](const MediaDownload&, const fs::path& root) { return (root / "gone.mp4").string(); }, true},
        {"elsewhere in the folder", [](const MediaDownload&, const fs::path& root) {
             // Inside the downloads folder but in no place of the layout, so only the recorded
             // path leads to it.
             return std::optional<fs::path>(root / "Old" / "Movie.mp4");
         },
         [](const MediaDownload&, const fs::path& root) { return (root / "Old" / "Movie.mp4").string(); }, true},
        {"no path, found by name", [](const MediaDownload&, const fs::path& root) {
             // With no recorded path, the load has only the file's place under the account's
             // folder and its name to go by; Movie.mp4 is the file name movieRow gives by default.
             return std::optional<fs::path>(root / "Accounts" / "aaaaaaaa-0000-4000-8000-00000000000a" / "x" / "Movie.mp4");
         },
         [](const MediaDownload&, const fs::path&) { return std::optional<std::string>(); }, true},
        {"gone everywhere", [](const MediaDownload&, const fs::path&) { return std::optional<fs::path>(); },
         [](const MediaDownload&, const fs::path& root) { return (root / "gone.mp4").string(); }, false},
    };
    for (const Placement& placement : cases) {
        CatalogWorld world;
        MediaDownload row = movieRow("m", accountA, MediaDownloadState::downloaded, 1);
        // Equals the 7 bytes placed below, so the length does not speak against the file in any
        // case.
        row.expectedContentLength = 7;
        row.localFilePath = placement.recorded(row, world.downloads());
        if (const std::optional<fs::path> at = placement.place(row, world.downloads())) {
            placeFile(*at, 7);
        }
        // The flag is read when catalog() builds its configuration, so it is set before each call:
        // the row is stored by a catalog without an owner function and listed by a second one that
        // has accountA as owner.
        world.scoped = false;
        world.run(world.catalog()->upsert(row));
        world.scoped = true;
        const std::vector<MediaDownload> rows = world.run(world.catalog()->downloads());
        // Stops the test on a wrong count, since rows[0] is read below.
        ASSERT_EQ(rows.size(), placement.kept ? 1u : 0u) << placement.name;
        if (placement.kept) {
            // Every kept case must end at the same path, whether the file began there, in an older
            // layout or elsewhere, and whatever path was recorded.
            EXPECT_EQ(rows[0].localFilePath, destinationOf(row, world.downloads()).string()) << placement.name;
            // The test itself sets only the expected length; 7 is also the number of bytes
            // placeFile wrote.
            EXPECT_EQ(rows[0].fileSize, 7) << placement.name;
            EXPECT_TRUE(fs::exists(destinationOf(row, world.downloads()))) << placement.name;
        }
    }
}

// Within one load a file moved into one row's place is gone from where it was for the rows
// after it: a second row recording the same old path is not kept with a file that is gone.
TEST(DownloadsCatalogReconciliationTest, AFileMovedForOneRowIsGoneForTheNextRowOfTheSameLoad)
{
    CatalogWorld world;
    const fs::path shared = placeFile(world.downloads() / "Old" / "Shared.mp4", 7);
    // Keeps the old folder from being emptied and removed.
    const fs::path unrelated = placeFile(world.downloads() / "Old" / "Unrelated.mp4", 3);
    // Both rows go into the file with one write, so that a single load meets them together. Stored
    // one after the other, the first could be reconciled before the second was there.
    DownloadsCatalogContents contents;
    for (const char* id : {"first", "second"}) {
        // Each row has its own server file name, so the second cannot match by name the file that
        // was moved for the first.
        MediaDownload row = movieRow(id, accountA, MediaDownloadState::downloaded, 1, std::string(id) + ".mp4");
        row.localFilePath = shared.string();
        row.expectedContentLength = 7;
        contents.rows.push_back(row);
    }
    ASSERT_TRUE(FileBackedDownloadsCatalogRepository::writeDurably(world.file(), DownloadsCatalogFile::encode(contents)));
    const std::vector<MediaDownload> rows = world.run(world.catalog()->downloads());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "first");
    // The expected path is worked out from the row as it was written, still with the old path in
    // it. The row that comes first in the file is the one that gets the shared file.
    EXPECT_EQ(rows[0].localFilePath, destinationOf(contents.rows[0], world.downloads()).string());
    EXPECT_TRUE(fs::is_regular_file(destinationOf(contents.rows[0], world.downloads())));
    // The file is moved and not copied: the old path is empty afterwards, while its neighbour
    // stays.
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_TRUE(fs::exists(unrelated));
}

// Takes one unfinished row through a load for each mix of state, expected length and size on disk.
// With 9 bytes expected and 9 present, downloading and queued rows finish but a failed one does
// not; with 4 of 9 bytes, or no expected length, the row stays as it was.
TEST(DownloadsCatalogReconciliationTest, AnUnfinishedRowWhoseWholeFileIsInPlaceBecomesDownloaded)
{
    struct Case {
        MediaDownloadState state;
        std::optional<std::int64_t> expectedLength;
        std::size_t size;
        bool finished;
    };
    const Case cases[] = {
        {MediaDownloadState::downloading, 9, 9, true},
        {MediaDownloadState::queued, 9, 9, true},
        {MediaDownloadState::failed, 9, 9, false},
        // A part of the file, or a file of unknown length, is not taken for the download.
        {MediaDownloadState::downloading, 9, 4, false},
        {MediaDownloadState::downloading, std::nullopt, 9, false},
    };
    for (const Case& item : cases) {
        CatalogWorld world;
        MediaDownload row = movieRow("m", accountA, item.state, 1);
        row.expectedContentLength = item.expectedLength;
        // Progress, stage and error text start with values that a finished row must not keep, so a
        // promotion that changed only the state would fail the checks below.
        row.progress = 0.4;
        row.stage = DownloadJobStage::uploading;
        row.lastErrorMessage = "stalled";
        // Placed before the row is stored, so the whole file is there for whichever operation
        // reconciles the row first.
        placeFile(destinationOf(row, world.downloads()), item.size);
        const auto catalog = world.catalog();
        world.run(catalog->upsert(row));
        // The optional is read without a check because the row has to survive in both outcomes;
        // only its fields differ.
        const MediaDownload loaded = *world.run(catalog->download("m"));
        if (item.finished) {
            EXPECT_EQ(loaded.state, MediaDownloadState::downloaded);
            EXPECT_EQ(loaded.stage, DownloadJobStage::ready);
            EXPECT_EQ(loaded.progress, 1.0);
            EXPECT_FALSE(loaded.lastErrorMessage);
            // The row was made with time 1, so this value can only have come from the configured
            // clock.
            EXPECT_EQ(loaded.updatedAt, world.now);
            EXPECT_EQ(loaded.localFilePath, destinationOf(row, world.downloads()).string());
        } else {
            // Comparing the whole row catches a load that changes even one field of a download it
            // should leave alone.
            MediaDownload expected = row;
            expected.ownerID = accountA;
            EXPECT_EQ(loaded, expected);
        }
    }
}

// Covers a catalog whose file lies in an environment's folder. Its legacy folder is the
// OfflineDownloads next to that file, apart from its downloads folder, and gets cleaned on a load.
// For the default paths both are the same folder, so cleaning there would delete current
// downloads.
TEST(DownloadsCatalogReconciliationTest, TheLegacyFolderIsCleanedForANamespaceOnly)
{
    CatalogWorld world;
    const fs::path environment = world.support / "Environments" / "staging";
    const fs::path file = environment / "downloads-catalog.json";
    const fs::path downloads = world.support / "OfflineDownloads" / "Environments" / "staging";
    const fs::path legacy = environment / "OfflineDownloads";
    MediaDownload row = movieRow("m", accountA, MediaDownloadState::downloaded, 1);
    row.localFilePath = placeFile(legacy / "Kept" / "Movie.mp4").string();
    // No row refers to this file or to the hidden one below, so neither may keep the legacy folder
    // alive.
    placeFile(legacy / "Orphan" / "Other.mp4");
    placeFile(legacy / ".hidden");
    const auto catalog = world.catalog(file, downloads);
    EXPECT_EQ(catalog->legacyDownloadsDirectoryURL(), legacy);
    world.run(catalog->upsert(row));
    // The file came from the legacy folder, and the row must now name its place under the separate
    // downloads folder.
    EXPECT_EQ(world.run(catalog->download("m"))->localFilePath, destinationOf(row, downloads).string());
    // The referenced file moved into the layout, so its old folder went too.
    EXPECT_FALSE(fs::exists(legacy));

    // Another account's file, which this account's loads never move, keeps its folder.
    std::vector<MediaDownload> rows = world.run(catalog->downloads());
    // The row belongs to accountB while the catalog still works for accountA.
    MediaDownload other = movieRow("o", accountB, MediaDownloadState::downloaded, 1);
    other.localFilePath = placeFile(legacy / "Theirs" / "Other.mp4").string();
    placeFile(legacy / "Stray.txt");
    rows.push_back(other);
    // Written straight into the file because a catalog scoped to accountA refuses to store a row
    // of accountB. The catalog already in use has to notice the changed file.
    std::ofstream(file, std::ios::binary) << DownloadsCatalogFile::encode({rows, {}});
    // Run for its effect on the folder; the rows it returns are not needed.
    world.run(catalog->downloads());
    EXPECT_TRUE(fs::exists(legacy / "Theirs" / "Other.mp4"));
    EXPECT_FALSE(fs::exists(legacy / "Stray.txt"));

    // Production: the legacy folder is the downloads folder, and nothing in it is cleaned.
    const auto production = world.catalog();
    // Without a downloads folder of its own in the configuration, the catalog uses
    // OfflineDownloads beside its file for both purposes.
    EXPECT_EQ(production->legacyDownloadsDirectoryURL(), world.downloads());
    placeFile(world.downloads() / "Stray.mp4");
    world.run(production->downloads());
    EXPECT_TRUE(fs::exists(world.downloads() / "Stray.mp4"));
}

// Deletes the only episode of a show, once with nothing else in its folder and once beside a
// hidden file. The emptied folders go up to and including Shows in the first run; in the second
// the hidden file keeps them all. The media file, the artwork and the row go in both.
TEST(DownloadsCatalogReconciliationTest, DeletingTheLastEpisodeRemovesItsEmptiedFoldersButNeverTheDownloadsFolder)
{
    for (const bool hiddenFile : {false, true}) {
        CatalogWorld world;
        MediaDownload row = episodeRow("e", accountA, MediaDownloadState::downloaded, "Show", "Show - S01E02.mp4");
        const fs::path file = placeFile(destinationOf(row, world.downloads()));
        row.localFilePath = file.string();
        if (hiddenFile) {
            placeFile(file.parent_path() / ".DS_Store");
        }
        const fs::path artwork = DownloadLocalFileLayout::artworkDirectoryURL(row, world.downloads());
        placeFile(artwork / "poster.jpg");
        const auto catalog = world.catalog();
        world.run(catalog->upsert(row));
        world.run(catalog->deleteDownload("e"));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(artwork));
        // The flag doubles as the expected result: the folder is still there exactly when the
        // hidden file was placed in it.
        EXPECT_EQ(fs::exists(file.parent_path()), hiddenFile);
        EXPECT_EQ(fs::exists(world.downloads() / "Accounts" / "aaaaaaaa-0000-4000-8000-00000000000a" / "Shows"), hiddenFile);
        EXPECT_TRUE(fs::exists(world.downloads()));
    }
}

// Puts paths that lead out of the downloads folder into a row in several ways: an absolute poster
// path, a backdrop path with parent steps, a linked artwork folder and a media file stored
// elsewhere. Deleting the rows must leave the targets alone.
TEST(DownloadsCatalogReconciliationTest, PathsOutsideTheDownloadsFolderAreNeverMovedOrDeleted)
{
    CatalogWorld world;
    const fs::path outside = world.folder.path() / "home";
    const fs::path key = placeFile(outside / ".ssh" / "id_ed25519");
    const fs::path photos = placeFile(outside / "Photos" / "Movie.mp4");
    MediaDownload row = movieRow("m", accountA, MediaDownloadState::downloaded, 1);
    row.localFilePath = placeFile(destinationOf(row, world.downloads())).string();
    row.metadata = metadata(MediaDownloadAssetType::movie, "Movie");
    row.metadata->localPosterPath = key.string();
    // Begins with the downloads folder as text but leaves it: the three parent steps go from
    // OfflineDownloads to Vantrel, to data and to the scratch folder, and from there into home.
    // Comparing path prefixes without resolving the steps would accept it.
    row.metadata->localBackdropPath = (world.downloads() / ".." / ".." / ".." / "home" / ".ssh" / "id_ed25519").string();
    // The artwork folder is a link to a folder of the user's.
    const fs::path artwork = DownloadLocalFileLayout::artworkDirectoryURL(row, world.downloads());
    // The link's parent has to exist, and the link must be in the artwork folder's place before
    // the delete runs.
    fs::create_directories(artwork.parent_path());
    fs::create_directory_symlink(outside / "Photos", artwork);
    // A row whose file lies outside stays as it is.
    MediaDownload foreign = movieRow("f", accountA, MediaDownloadState::downloaded, 1, "Other.mp4");
    foreign.localFilePath = photos.string();

    const auto catalog = world.catalog();
    world.run(catalog->upsert(row));
    world.run(catalog->upsert(foreign));
    EXPECT_EQ(world.run(catalog->download("f"))->localFilePath, photos.string());
    world.run(catalog->deleteDownload("m"));
    world.run(catalog->deleteDownload("f"));
    EXPECT_TRUE(fs::exists(key));
    EXPECT_TRUE(fs::exists(photos));
    // The row's own file, inside the downloads folder, is deleted, which shows that the delete did
    // its work and spared only the outside paths.
    EXPECT_FALSE(fs::exists(destinationOf(row, world.downloads())));

    // A link in the account's place pointing out: nothing is moved through it.
    CatalogWorld linked;
    MediaDownload moved = movieRow("m", accountA, MediaDownloadState::downloaded, 1);
    moved.localFilePath = placeFile(linked.downloads() / "Movie.mp4").string();
    fs::create_directories(linked.downloads() / "Accounts");
    // Everything under the account's folder now resolves into the outside folder, so moving the
    // file to its usual destination would carry it out of the downloads folder.
    fs::create_directory_symlink(outside, linked.downloads() / "Accounts" / "aaaaaaaa-0000-4000-8000-00000000000a");
    linked.run(linked.catalog()->upsert(moved));
    // The row stays and keeps the path it was stored with, because its destination cannot be used.
    EXPECT_EQ(linked.run(linked.catalog()->download("m"))->localFilePath, moved.localFilePath);
    EXPECT_FALSE(fs::exists(outside / "Movie.mp4"));
}

// Stores three rows whose names collide. One holds a finished file, one failed job has the same
// destination, and one transfer of another show expects the same file name and length. Neither
// loading nor deleting may hand over or remove the file that the finished row records.
TEST(DownloadsCatalogReconciliationTest, AFileAnotherRowHoldsIsNeitherTakenNorDeleted)
{
    CatalogWorld world;
    // A finished episode of one show, and a failed earlier job for the same title.
    MediaDownload finished = episodeRow("new", accountA, MediaDownloadState::downloaded, "Show", "Show - S01E02.mp4");
    finished.localFilePath = placeFile(destinationOf(finished, world.downloads()), 11).string();
    finished.expectedContentLength = 11;
    // Same show, episode and file name as the finished row, so both have the same destination
    // although this one records no path.
    MediaDownload failed = episodeRow("old", accountA, MediaDownloadState::failed, "Show", "Show - S01E02.mp4");
    // An episode of another show whose server file has the same name, still transferring.
    MediaDownload transferring = episodeRow("other", accountA, MediaDownloadState::downloading, "Other", "Show - S01E02.mp4");
    // Equals the size of the finished file, so name and length together would make that file look
    // like this transfer's result.
    transferring.expectedContentLength = 11;

    const auto catalog = world.catalog();
    world.run(catalog->upsert(finished));
    world.run(catalog->upsert(failed));
    world.run(catalog->upsert(transferring));
    EXPECT_EQ(world.run(catalog->download("other"))->state, MediaDownloadState::downloading);
    // The failed row's destination is the finished row's file, so deleting by destination alone
    // would take the file from the row that remains.
    world.run(catalog->deleteDownload("old"));
    EXPECT_TRUE(fs::exists(*finished.localFilePath));
    const std::optional<MediaDownload> kept = world.run(catalog->download("new"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->localFilePath, finished.localFilePath);
    // Three rows were stored and one deleted; the transfer and the finished episode remain.
    EXPECT_EQ(world.run(catalog->downloads()).size(), 2u);
}

} // namespace
} // namespace Vantrel
