/*
 * Checks the catalog's file format first and then the repository's operations on top of it. The
 * format tests pass text through DownloadsCatalogFile alone: key names, dates, what counts as a
 * catalog, and elements it cannot read. The operation tests run a CatalogWorld and look at the
 * results, the file's bytes and the number of writes, for a signed-in owner, for none and for a
 * catalog without an owner function. Where stored bytes have to be odd, a test writes them into
 * the file before the first operation reads it.
 */
#include "client/downloads/downloads_catalog_support.h"

#include "client/downloads/DownloadsCatalogFile.h"
#include "client/domain/entities/downloads/DownloadCoding.h"
#include "network/coding/CodingError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace Vantrel {
namespace {

using namespace DownloadTesting;

// Underscores split a key into words that are joined in camel case, with id and url written as ID
// and URL: download_url becomes downloadURL. Repeated or leading underscores add nothing, so
// __owner__id gives ownerID, but a key of underscores alone stays as it is.
TEST(DownloadsCatalogFileTest, KeysReadThroughTheCatalogRule)
{
    const std::pair<const char*, const char*> cases[] = {
        {"owner_id", "ownerID"},       {"ownerID", "ownerID"},         {"ownerId", "ownerID"},
        {"__owner__id", "ownerID"},    {"download_url", "downloadURL"}, {"tmdb_id", "tmdbID"},
        {"updatedAt", "updatedAt"},    {"audio_option_ids", "audioOptionIDs"}, {"poster_urls", "posterURLs"},
        {"local_file_path", "localFilePath"}, {"___", "___"},          {"state", "state"},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(DownloadsCatalogFile::normalizedKey(key), expected) << key;
    }
}

TEST(DownloadsCatalogFileTest, AFileTheCatalogWritesReadsBackEqualWithSortedSnakeCaseKeys)
{
    MediaDownload row = episodeRow("job-1", accountA, MediaDownloadState::downloaded, "Show", "Show - S01E02.mp4");
    row.legacyMigrationOwnerID = accountB;
    row.jobID = "job-1";
    row.downloadURL = VantrelNetwork::URL::make("https://media.example/file.mp4?x=1");
    row.localFilePath = "/downloads/Show - S01E02.mp4";
    row.fileSize = 12;
    row.expectedContentLength = 12;
    row.checksum = DownloadChecksum{"SHA-256", "abc"};
    row.metadata->tmdbID = 77;
    row.metadata->posterURL = VantrelNetwork::URL::make("https://img.example/p.jpg");
    row.metadata->audioLabels = {"English"};
    row.progress = 0.5;
    // Passed through heldDate before it is stored in the row, so that the equality check after
    // decoding compares a date the file format can give back. Its 123457 microseconds must appear
    // in full in the text checked below.
    row.updatedAt = DownloadCoding::heldDate(at(1'700'000'000) + std::chrono::microseconds(123'457));
    const DownloadsCatalogContents contents{{row}, {}};

    const std::string bytes = DownloadsCatalogFile::encode(contents);
    EXPECT_EQ(DownloadsCatalogFile::decode(bytes), contents);
    // The keys are searched with their quotes, so a longer key that merely contains one of these
    // does not count.
    for (const char* key : {"\"owner_id\"", "\"legacy_migration_owner_id\"", "\"download_url\"", "\"tmdb_id\"",
                            "\"expected_content_length\"", "\"updated_at\":1700000000.123457"}) {
        EXPECT_NE(bytes.find(key), std::string::npos) << key;
    }
    // Positions in the text show the sorting: asset before checksum, state before updated_at.
    EXPECT_LT(bytes.find("\"asset\""), bytes.find("\"checksum\""));
    EXPECT_LT(bytes.find("\"state\""), bytes.find("\"updated_at\""));
}

TEST(DownloadsCatalogFileTest, DatesReadAsNumbersNumericTextAndInternetTimes)
{
    // Dates before the first one a row can hold read as its first whole microsecond (once the
    // rounding of such a date overflowed).
    const double earliest = std::chrono::duration<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(VantrelNetwork::Date::min().time_since_epoch())).count();
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1700000000.5", 1'700'000'000.5},
        {"\"1700000000.25\"", 1'700'000'000.25},
        {"\"2023-11-14T22:13:20Z\"", 1'700'000'000.0},
        {"\"2023-11-14T22:13:20.750Z\"", 1'700'000'000.75},
        {"\"1011-11-14T22:13:20Z\"", earliest},
        {"-1e300", earliest},
        {"\"yesterday\"", std::nullopt},
        {"\"\"", std::nullopt},
    };
    for (const auto& [date, seconds] : cases) {
        // The case's text goes into the JSON unquoted; the cases that are strings bring their own
        // quotes.
        const std::string element =
            std::string(R"({"id":"x","asset":{"type":"movie"},"state":"downloaded","updated_at":)") + date + "}";
        const DownloadsCatalogContents contents = DownloadsCatalogFile::decode("[" + element + "]");
        if (seconds) {
            ASSERT_EQ(contents.rows.size(), 1u) << date;
            EXPECT_DOUBLE_EQ(std::chrono::duration<double>(contents.rows[0].updatedAt.time_since_epoch()).count(), *seconds);
            // Writing and reading once more must give the same rows, also for the dates that were
            // moved up to the earliest one.
            EXPECT_EQ(DownloadsCatalogFile::decode(DownloadsCatalogFile::encode(contents)).rows, contents.rows) << date;
        } else {
            // A row that does not read is kept as it stands, never shown.
            EXPECT_TRUE(contents.rows.empty()) << date;
            // The kept text is the element alone, without the brackets of the array around it.
            EXPECT_EQ(contents.keptElements, std::vector<std::string>{element}) << date;
        }
    }
}

// Zero bytes and an empty array both read as an empty catalog, while white space alone does not.
// Anything that is not one well-formed array throws, be it a trailing comma, a missing value or a
// second array after the first.
TEST(DownloadsCatalogFileTest, OnlyAJsonArrayIsACatalog)
{
    EXPECT_EQ(DownloadsCatalogFile::decode(""), DownloadsCatalogContents{});
    EXPECT_EQ(DownloadsCatalogFile::decode(" [ ] \n"), DownloadsCatalogContents{});
    for (const char* bytes : {" ", "\n\t", "[", "{}", "null", "[1,]", "[{\"id\":}]", "[] []"}) {
        EXPECT_THROW(DownloadsCatalogFile::decode(bytes), VantrelNetwork::DecodingError) << bytes;
    }
}

// An element that is valid JSON but no row, like an unknown state or a bare 7, does not spoil the
// rest: the good row is read and the others are carried along as text.
TEST(DownloadsCatalogFileTest, ElementsThatDoNotReadAreKeptVerbatimAndWrittenBack)
{
    // The odd spacing and the number 1.50 would be lost if the element were parsed and written
    // anew, so they show that its text is kept as it came.
    const std::string newer = R"({ "id" : "n", "asset":{"type":"movie"}, "state":"archived", "updated_at": 1.50 })";
    const std::string good = R"({"id":"g","asset":{"type":"movie"},"state":"failed","updated_at":2})";
    const DownloadsCatalogContents contents = DownloadsCatalogFile::decode("[" + newer + ",\n 7, " + good + "]");
    ASSERT_EQ(contents.rows.size(), 1u);
    EXPECT_EQ(contents.rows[0].id, "g");
    EXPECT_EQ(contents.keptElements, (std::vector<std::string>{newer, "7"}));
    const std::string written = DownloadsCatalogFile::encode(contents);
    // Kept elements follow the rows in their old order. The line break and space before the 7
    // belonged to the array and are gone.
    EXPECT_NE(written.find("," + newer + ",7]"), std::string::npos) << written;
    EXPECT_EQ(DownloadsCatalogFile::decode(written), contents);
}

// Operations and scopes.

TEST(DownloadsCatalogTest, AMissingFileReadsEmptyAndADeleteWritesAnEmptyArray)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    EXPECT_TRUE(world.run(catalog->downloads()).empty());
    EXPECT_FALSE(world.run(catalog->download("x")));
    // Reading creates neither the file nor its folder; the delete below is the first operation
    // that does.
    EXPECT_FALSE(fs::exists(world.file()));
    EXPECT_FALSE(fs::exists(world.support));
    // No row has this id, yet the delete succeeds and writes the file.
    world.run(catalog->deleteDownload("x"));
    EXPECT_EQ(fileBytes(world.file()), "[]");
    struct stat info {};
    ASSERT_EQ(::stat(world.file().c_str(), &info), 0);
    // The mode also carries the file type, so it is masked to the permission bits. The file is
    // open to its user alone, and so is its folder below.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(world.support.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DownloadsCatalogTest, ZeroBytesReadEmptyAndUnreadableBytesFailEveryOperationUntouched)
{
    CatalogWorld world;
    // The scratch folder's write is given the path relative to that folder.
    world.folder.write(world.file().lexically_relative(world.folder.path()), "");
    EXPECT_TRUE(world.run(world.catalog()->downloads()).empty());

    // White space only, an array cut short, and an object in place of an array. A fresh catalog is
    // made for each.
    for (const std::string bytes : {" \n", "[{\"id\":", "{\"id\":\"x\"}"}) {
        world.folder.write(world.file().lexically_relative(world.folder.path()), bytes);
        const auto catalog = world.catalog();
        const MediaDownload row = movieRow("m", accountA, MediaDownloadState::queued, 1);
        EXPECT_THROW(world.run(catalog->downloads()), VantrelNetwork::DecodingError);
        EXPECT_THROW(world.run(catalog->download("m")), VantrelNetwork::DecodingError);
        EXPECT_THROW(world.run(catalog->upsert(row)), VantrelNetwork::DecodingError);
        EXPECT_THROW(world.run(catalog->upsert(row, row)), VantrelNetwork::DecodingError);
        EXPECT_THROW(world.run(catalog->deleteDownload("m")), VantrelNetwork::DecodingError);
        // An operation that cannot read the file must not replace it, or the rows it may still
        // hold would be lost.
        EXPECT_EQ(fileBytes(world.file()), bytes);
    }
    // Counted over the whole test, so reading the empty file at the start wrote nothing either.
    EXPECT_EQ(world.writes, 0);
}

TEST(DownloadsCatalogTest, SignedOutNothingIsReadOrWrittenAndWritesAskToSignIn)
{
    CatalogWorld world;
    // Any attempt to decode this text would throw, so the empty results below show that the file
    // is not even read.
    world.folder.write(world.file().lexically_relative(world.folder.path()), "not json");
    world.owner.reset();
    const auto catalog = world.catalog();
    const MediaDownload row = movieRow("m", std::nullopt, MediaDownloadState::queued, 1);
    EXPECT_TRUE(world.run(catalog->downloads()).empty());
    EXPECT_FALSE(world.run(catalog->download("m")));
    EXPECT_EQ(world.failure(catalog->upsert(row)), "Sign in again to update downloads.");
    EXPECT_EQ(world.failure(catalog->upsert(row, row)), "Sign in again to update downloads.");
    // Unlike the two upserts, a delete without a signed-in owner ends without an error and changes
    // nothing.
    EXPECT_EQ(world.failure(catalog->deleteDownload("m")), "");
    EXPECT_EQ(fileBytes(world.file()), "not json");
}

// Three rows are seeded without a scope: one of each account and one without an owner. The first
// scoped load gives the unowned row to accountA and shows it beside that account's own, while the
// row of accountB is hidden and stays unchanged in the file.
TEST(DownloadsCatalogTest, TheFirstLoadClaimsUnownedRowsSavesTwiceAndLeavesOtherAccountsAlone)
{
    CatalogWorld world;
    world.scoped = false;
    const MediaDownload ofB = movieRow("b", accountB, MediaDownloadState::failed, 30);
    {
        const auto unscoped = world.catalog();
        world.run(unscoped->upsert(movieRow("a", accountA, MediaDownloadState::failed, 10)));
        world.run(unscoped->upsert(ofB));
        world.run(unscoped->upsert(movieRow("u", std::nullopt, MediaDownloadState::queued, 20)));
    }
    world.scoped = true;
    // The seeding writes were counted too, so the count starts again before the load that is
    // measured.
    world.writes = 0;
    const auto catalog = world.catalog();
    const std::vector<MediaDownload> visible = world.run(catalog->downloads());
    EXPECT_EQ(world.writes, 2);
    ASSERT_EQ(visible.size(), 2u);
    // Rows come in descending order of time: u at 20 is listed before a at 10.
    EXPECT_EQ(visible[0].id, "u");
    EXPECT_EQ(visible[0].ownerID, accountA);
    EXPECT_FALSE(visible[0].legacyMigrationOwnerID);
    EXPECT_EQ(visible[1].id, "a");
    world.scoped = false;
    const std::vector<MediaDownload> all = world.run(world.catalog()->downloads());
    ASSERT_EQ(all.size(), 3u);
    // Without a scope the row of accountB is visible again. Its time of 30 puts it first, and it
    // equals the row that was seeded.
    EXPECT_EQ(all[0], ofB);
}

// An id is unique only within an account. Both accounts store a row with the id x, and reading,
// replacing and deleting touch just the row of the account that is signed in at that moment.
TEST(DownloadsCatalogTest, RowsOfAnotherAccountAreRefusedAndEachAccountKeepsItsOwnRowWithAnId)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    EXPECT_EQ(world.failure(catalog->upsert(movieRow("x", accountB, MediaDownloadState::queued, 1))),
              "This download belongs to a different account.");
    // The refusal comes before any write, so not even an empty catalog is left behind.
    EXPECT_FALSE(fs::exists(world.file()));

    // A row without an owner is accepted and stored under the signed-in account, as the check of
    // ownerID further down shows.
    world.run(catalog->upsert(movieRow("x", std::nullopt, MediaDownloadState::queued, 1)));
    world.owner = accountB;
    world.run(catalog->upsert(movieRow("x", std::nullopt, MediaDownloadState::failed, 2)));
    // Replaces the row that accountB stored just before and not the queued one of accountA with
    // the same id.
    world.run(catalog->upsert(movieRow("x", accountB, MediaDownloadState::cancelled, 3)));
    world.owner = accountA;
    ASSERT_EQ(world.run(catalog->downloads()).size(), 1u);
    EXPECT_EQ(world.run(catalog->download("x"))->state, MediaDownloadState::queued);
    EXPECT_EQ(world.run(catalog->download("x"))->ownerID, accountA);
    world.run(catalog->deleteDownload("x"));
    EXPECT_FALSE(world.run(catalog->download("x")));
    world.owner = accountB;
    EXPECT_EQ(world.run(catalog->download("x"))->state, MediaDownloadState::cancelled);
}

// With no owner function there is no account to match, so the id alone decides. The second upsert
// replaces the row of accountB as a whole, and the list holds one failed row without an owner.
TEST(DownloadsCatalogTest, WithoutAnOwnerFunctionTheFirstRowWithTheIdIsReplacedWhateverItsOwner)
{
    CatalogWorld world;
    world.scoped = false;
    const auto catalog = world.catalog();
    world.run(catalog->upsert(movieRow("x", accountB, MediaDownloadState::queued, 1)));
    world.run(catalog->upsert(movieRow("x", std::nullopt, MediaDownloadState::failed, 2)));
    const std::vector<MediaDownload> rows = world.run(catalog->downloads());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].state, MediaDownloadState::failed);
    EXPECT_FALSE(rows[0].ownerID);
}

// The second argument is the row the caller believes is stored, and the first one is saved only if
// the two are equal. With 0.25 stored, an expected 0.2 is refused and an expected 0.25 goes
// through. A refusal of this kind returns false and does not throw.
TEST(DownloadsCatalogTest, CompareAndReplaceStoresOnlyOverAnEqualRow)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    MediaDownload stored = movieRow("x", accountA, MediaDownloadState::downloading, 1);
    stored.progress = 0.25;
    world.run(catalog->upsert(stored));
    MediaDownload next = stored;
    next.progress = 0.5;
    MediaDownload stale = stored;
    stale.progress = 0.2;
    EXPECT_FALSE(world.run(catalog->upsert(next, stale)));
    // No row with the expected id is stored, so there is nothing to compare with and the new row
    // is not added.
    EXPECT_FALSE(world.run(catalog->upsert(next, movieRow("other", accountA, MediaDownloadState::queued, 1))));
    EXPECT_EQ(world.run(catalog->download("x"))->progress, 0.25);
    EXPECT_TRUE(world.run(catalog->upsert(next, stored)));
    EXPECT_EQ(world.run(catalog->download("x"))->progress, 0.5);
    MediaDownload foreign = next;
    foreign.ownerID = accountB;
    // The expected row matches the stored one, so only the foreign owner can be the reason. That
    // is an error and not a plain false.
    EXPECT_EQ(world.failure(catalog->upsert(foreign, next)), "This download belongs to a different account.");
}

// Each pair is judged by itself, and the results stand in the order of the pairs. One stale or
// absent row does not hold back the others.
TEST(DownloadsCatalogTest, CompareAndReplaceOfManyRowsStoresEachOverItsEqualRowInOneWrite)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    const MediaDownload x = movieRow("x", accountA, MediaDownloadState::preparing, 1);
    const MediaDownload y = movieRow("y", accountA, MediaDownloadState::preparing, 2);
    world.run(catalog->upsert(x));
    world.run(catalog->upsert(y));
    MediaDownload nextX = x;
    nextX.progress = 0.5;
    MediaDownload nextY = y;
    nextY.progress = 0.7;
    MediaDownload staleY = y;
    staleY.progress = 0.1;
    const MediaDownload absent = movieRow("absent", accountA, MediaDownloadState::queued, 3);
    // The last pair expects a row that was never stored; it is refused and not inserted, even
    // though both of its halves are equal.
    const auto stored = world.run(catalog->upsertAll({{nextX, x}, {nextY, staleY}, {absent, absent}}));
    EXPECT_EQ(stored, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(world.run(catalog->download("x"))->progress, 0.5);
    EXPECT_EQ(*world.run(catalog->download("y")), y);
    EXPECT_FALSE(world.run(catalog->download("absent")));
    // Nothing to store: the file is not written.
    const auto written = fs::last_write_time(world.file());
    EXPECT_EQ(world.run(catalog->upsertAll({{nextY, staleY}})), std::vector<bool>{false});
    // An unchanged modification time stands for the file not having been written.
    EXPECT_EQ(fs::last_write_time(world.file()), written);
}

// An element that cannot be read as a row is never listed and cannot be deleted by its id, even
// when its owner is the signed-in account. It still has to come through the writes that other rows
// cause.
TEST(DownloadsCatalogTest, RowsThatDoNotReadStayInTheFileThroughWrites)
{
    CatalogWorld world;
    const std::string newer =
        R"({"id":"n","owner_id":"AAAAAAAA-0000-4000-8000-00000000000A","asset":{"type":"movie"},"state":"archived","updated_at":5})";
    world.folder.write(world.file().lexically_relative(world.folder.path()), "[" + newer + "]");
    const auto catalog = world.catalog();
    EXPECT_TRUE(world.run(catalog->downloads()).empty());
    world.run(catalog->upsert(movieRow("x", accountA, MediaDownloadState::queued, 1)));
    world.run(catalog->deleteDownload("n"));
    EXPECT_EQ(world.run(catalog->downloads()).size(), 1u);
    // The comma before the element shows that the new row was written ahead of it.
    EXPECT_NE(fileBytes(world.file()).find("," + newer + "]"), std::string::npos);
}

// When the writer refuses, both storing and deleting report the same error and the file keeps its
// former bytes.
TEST(DownloadsCatalogTest, AFailedWriteFailsTheOperationAndKeepsThePreviousBytes)
{
    CatalogWorld world;
    const auto catalog = world.catalog();
    world.run(catalog->upsert(movieRow("x", accountA, MediaDownloadState::queued, 1)));
    const std::string before = fileBytes(world.file());
    world.failWrites = true;
    EXPECT_EQ(world.failure(catalog->upsert(movieRow("y", accountA, MediaDownloadState::queued, 2))),
              "The downloads list could not be saved.");
    EXPECT_EQ(world.failure(catalog->deleteDownload("x")), "The downloads list could not be saved.");
    EXPECT_EQ(fileBytes(world.file()), before);
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(world.support)) {
        // Counts names that start with a dot, so a hidden helper file left beside the catalog by
        // the earlier successful write would show up here.
        leftovers += entry.path().filename().string().starts_with(".") ? 1 : 0;
    }
    EXPECT_EQ(leftovers, 0u);
}

// Four threads write 25 rows each, even-numbered ones through the first catalog and odd-numbered
// ones through the second. If two operations could load the same rows and each write its own
// result, the later write would lose the other's row.
TEST(DownloadsCatalogTest, CatalogsOfOneFileShareOneExecutorSoConcurrentWritesAreAllKept)
{
    CatalogWorld world;
    const auto first = world.catalog();
    // Names the same file with an extra dot step, so the two catalogs find each other only if the
    // path is normalized before it is compared.
    const auto second = world.catalog(world.support / "." / "downloads-catalog.json");
    constexpr int perWriter = 25;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            for (int i = 0; i < perWriter; ++i) {
                const auto& catalog = (writer % 2 == 0) ? first : second;
                // Writer and step make up the id, so no row replaces another and all 4 times 25
                // rows must be in the list at the end.
                world.run(catalog->upsert(
                    movieRow(std::to_string(writer) + "-" + std::to_string(i), accountA, MediaDownloadState::queued, i)));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(world.run(first->downloads()).size(), 4u * perWriter);
}

} // namespace
} // namespace Vantrel
