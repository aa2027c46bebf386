/*
 * Checks the download record: how it is filled from a server preparation job, when it gives a
 * playable file URL, which record wins when several describe the same asset, and how it survives a
 * trip through JSON. One further test covers the text shown for a failure and how a full disk is
 * recognised in it. Each test builds its own records from the fixture helpers and shares only
 * constants with the others, so the tests depend on no running order.
 */
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/downloads/download_fixtures.h"

#include <gtest/gtest.h>

#include <system_error>
#include <vector>

namespace Vantrel {
namespace {

using namespace DownloadTesting;
using enum MediaDownloadState;

const MediaDownloadAsset movie = MediaDownloadAsset::movie(movieID);
const MediaDownloadAsset episode = MediaDownloadAsset::episode(showID, episodeID);

TEST(MediaDownload, MirrorsAServerJob)
{
    // The three times differ on purpose: 10 and 20 sit in the job, while 99 is passed to the
    // constructor, so the check on updatedAt shows that the passed time is the one kept.
    DownloadPreparationJob server = job("j1", DownloadJobStatus::failed, movie);
    server.message = "Transcode failed";
    server.stage = DownloadJobStage::remuxing;
    server.estimatedBytes = 500;
    server.createdAt = at(10);
    server.updatedAt = at(20);

    const MediaDownload failed(server, at(99));
    EXPECT_EQ(failed.id, "j1");
    EXPECT_EQ(failed.jobID, "j1");
    // The local variable named failed hides the enumerator that using enum brings in, so the state
    // must be qualified here and in the table below.
    EXPECT_EQ(failed.state, MediaDownloadState::failed);
    EXPECT_EQ(failed.stage, DownloadJobStage::remuxing);
    EXPECT_EQ(failed.statusMessage, "Transcode failed");
    EXPECT_EQ(failed.lastErrorMessage, "Transcode failed");
    // With no contentLength on the job, the size falls back to the estimate of 500, and
    // expectedContentLength stays empty because an estimate is not an exact length.
    EXPECT_EQ(failed.fileSize, 500);
    EXPECT_FALSE(failed.expectedContentLength.has_value());
    EXPECT_FALSE(failed.ownerID || failed.legacyMigrationOwnerID || failed.batchID || failed.localFilePath);
    EXPECT_EQ(failed.updatedAt, at(99));

    // The same job is reused with its message still set, which shows that lastErrorMessage is
    // filled from the message for a failed job but not for a ready one. The exact length of 480
    // now takes the place of the estimate of 500.
    server.status = DownloadJobStatus::ready;
    server.contentLength = 480;
    const MediaDownload ready(server, at(99));
    EXPECT_EQ(ready.state, readyToDownload);
    EXPECT_FALSE(ready.lastErrorMessage.has_value());
    EXPECT_EQ(ready.fileSize, 480);
    EXPECT_EQ(ready.expectedContentLength, 480);

    const struct {
        DownloadJobStatus status;
        MediaDownloadState state;
    } mapping[] = {{DownloadJobStatus::queued, queued},   {DownloadJobStatus::preparing, preparing},
                   {DownloadJobStatus::ready, readyToDownload}, {DownloadJobStatus::failed, MediaDownloadState::failed},
                   {DownloadJobStatus::cancelled, cancelled}, {DownloadJobStatus::expired, expired}};
    for (const auto& row : mapping) {
        EXPECT_EQ(MediaDownload::stateFor(row.status), row.state);
    }
}

TEST(MediaDownload, PlayableLocalFileOnlyWhenDownloadedWithAPath)
{
    MediaDownload download = record("d", movie, downloaded, at(1));
    EXPECT_FALSE(download.playableLocalFileURL());
    // An empty path counts the same as no path, even in the downloaded state.
    download.localFilePath = "";
    EXPECT_FALSE(download.playableLocalFileURL());
    download.localFilePath = "/data/Harbor #1.mp4";
    ASSERT_TRUE(download.playableLocalFileURL());
    // The space becomes %20 and the # becomes %23; a bare # would start a URL fragment and cut the
    // path short at "Harbor ".
    EXPECT_EQ(download.playableLocalFileURL()->absoluteString(), "file:///data/Harbor%20%231.mp4");
    // The path is still set here, so the state alone is enough to withhold the URL.
    download.state = downloading;
    EXPECT_FALSE(download.playableLocalFileURL());
}

TEST(MediaDownload, PreferenceByRankThenLaterTimeThenFirstMet)
{
    const MediaDownload olderDownloaded = record("older-downloaded", movie, downloaded, at(1));
    const MediaDownload newerFailed = record("newer-failed", movie, MediaDownloadState::failed, at(9));
    const MediaDownload laterFailed = record("later-failed", movie, MediaDownloadState::failed, at(10));
    const MediaDownload firstTie = record("first-tie", movie, queued, at(5));
    const MediaDownload secondTie = record("second-tie", movie, preparing, at(5));
    // State rank comes before time: the download from time 1 beats the failure from time 9.
    // Between two failures the later one wins in either order. Queued and preparing share a rank,
    // so at equal times the record met first wins, and swapping the two swaps the result.
    const struct {
        std::vector<MediaDownload> records;
        std::string preferred;
    } cases[] = {
        {{newerFailed, olderDownloaded}, "older-downloaded"},
        {{newerFailed, laterFailed}, "later-failed"},
        {{laterFailed, newerFailed}, "later-failed"},
        {{firstTie, secondTie}, "first-tie"},
        {{secondTie, firstTie}, "second-tie"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(preferredDownload(c.records, movie));
        EXPECT_EQ(preferredDownload(c.records, movie)->id, c.preferred);
        // The grouped lookup must pick the same record as the single lookup, so both run on every
        // case. The size check stops the test before the index below could read past the end.
        const std::vector<MediaDownload> byAsset = preferredDownloadsByAsset(c.records);
        ASSERT_EQ(byAsset.size(), 1u);
        EXPECT_EQ(byAsset[0].id, c.preferred);
    }
    EXPECT_FALSE(preferredDownload({}, movie));
    // Records for another asset are no match, so the result is empty, just as for an empty list.
    EXPECT_FALSE(preferredDownload(std::vector{olderDownloaded}, episode));
}

TEST(MediaDownload, OneRecordPerAssetLatestFirstTiesInFirstMetOrder)
{
    // The episode has two records and collapses to the one from time 7. Movie and season tie at
    // time 5, so they keep their input order behind it.
    const MediaDownloadAsset season = MediaDownloadAsset::season(showID, 2);
    const std::vector<MediaDownload> records = {
        record("episode-old", episode, queued, at(3)),      record("movie", movie, downloaded, at(5)),
        record("episode-new", episode, downloading, at(7)), record("season", season, queued, at(5)),
    };
    std::vector<std::string> ids;
    for (const MediaDownload& download : preferredDownloadsByAsset(records)) {
        ids.push_back(download.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"episode-new", "movie", "season"}));
}

TEST(DownloadFailureMessage, DisplayTextAndFullDisk)
{
    const std::string full = DownloadFailureMessage::insufficientStorage();
    EXPECT_EQ(full, "Not enough storage is available to save this download. Free up space and try again.");
    // Takes the platform's own wording for ENOSPC rather than a fixed string, so the match is
    // tried against text that a real failed write would carry.
    const std::string linuxFull = std::system_error(ENOSPC, std::generic_category()).what();
    // Text is trimmed, and blank text counts as no message. Matching ignores case and accepts
    // either "=" or a space before the code. Code 28 counts only together with the POSIX domain
    // name: "code=28" alone and the domain with code 2 are both shown unchanged.
    const struct {
        std::optional<std::string> text;
        std::optional<std::string> shown;
        bool fullDisk;
    } cases[] = {
        {std::nullopt, std::nullopt, false},
        {"", std::nullopt, false},
        {"  \n ", std::nullopt, false},
        {"  Server went away \n", "Server went away", false},
        {"NO SPACE LEFT ON DEVICE", full, true},
        {"write failed: " + linuxFull, full, true},
        {"Error Domain=NSPOSIXErrorDomain Code=28", full, true},
        {"nsposixerrordomain code 28", full, true},
        {"NSPOSIXErrorDomain Code=2", "NSPOSIXErrorDomain Code=2", false},
        {"code=28", "code=28", false},
        {"NSCocoaErrorDomain FileWriteOutOfSpace", full, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        EXPECT_EQ(DownloadFailureMessage::displayMessage(c.text), c.shown);
        EXPECT_EQ(DownloadFailureMessage::indicatesInsufficientStorage(c.text.value_or("")), c.fullDisk);
    }
}

TEST(MediaDownload, StrictCodingAndExactRoundTrip)
{
    // The keys are in alphabetical order and unset fields are left out, so encoding the decoded
    // record must give back the very same text, including the half second in the date.
    const std::string minimal =
        R"({"asset":{"type":"movie"},"id":"d","state":"queued","updatedAt":1797000000.5})";
    const auto read = decoded<MediaDownload>(minimal);
    EXPECT_FALSE(read.ownerID.has_value());
    EXPECT_EQ(encoded(read), minimal);
    // A null owner reads the same as a missing one, and an unknown key is ignored.
    EXPECT_EQ(decoded<MediaDownload>(R"({"asset":{"type":"movie"},"id":"d","state":"queued","updatedAt":1,)"
                                     R"("ownerID":null,"note":"ignored"})")
                  .ownerID,
              std::nullopt);
    // Decoding fails for a missing state, a missing updatedAt, a size given as a string and an
    // owner that is not a valid id; no default is filled in for these.
    for (const char* json : {R"({"asset":{"type":"movie"},"id":"d","updatedAt":1})",
                             R"({"asset":{"type":"movie"},"id":"d","state":"queued"})",
                             R"({"asset":{"type":"movie"},"id":"d","state":"queued","updatedAt":1,"fileSize":"5"})",
                             R"({"asset":{"type":"movie"},"id":"d","state":"queued","updatedAt":1,"ownerID":"x"})"}) {
        EXPECT_TRUE(failsToDecode<MediaDownload>(json)) << json;
    }

    // Every member set, with a date that carries nanoseconds: what is written reads back equal
    // under both key rules.
    OfflineMediaMetadata offline = metadata(MediaDownloadAssetType::episode, "Pilot");
    offline.showTitle = "Night Shift";
    const MediaDownload full("d1", ownerID, ownerID, episode, downloading, "j1", "b1", DownloadJobStage::tagging,
                             "Pilot.mp4", 0.5, "Working", VantrelNetwork::URL("https://media.example/f?x=1"),
                             "/data/Pilot.mp4", 100, 100, DownloadChecksum{"sha256", "ab"}, offline, "Stalled",
                             at(1'797'000'000) + std::chrono::nanoseconds(123'456'789));
    // The constructor already rounds the time to whole microseconds: 123,456,789 ns becomes
    // 123,457 µs. Without this, the record in memory would hold digits that the decoded copy
    // lacks, and the equality check below would fail.
    EXPECT_EQ(full.updatedAt, at(1'797'000'000) + std::chrono::microseconds(123'457));
    EXPECT_EQ(encoded(full).find("\"checksum\"") != std::string::npos, true);
    EXPECT_EQ(decoded<MediaDownload>(encoded(full)), full);
    const std::string snake = AccountTesting::encoded(full, VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
    const auto fromSnake = AccountTesting::snakeCaseDecoder().decode<MediaDownload>(snake);
    EXPECT_EQ(fromSnake.updatedAt, full.updatedAt);
    // Equal records must have equal hashes, or hashed containers would treat a reloaded record as
    // a different one.
    EXPECT_EQ(std::hash<MediaDownload>()(decoded<MediaDownload>(encoded(full))), std::hash<MediaDownload>()(full));

    // An unset checksum drops its key altogether instead of being written as null.
    MediaDownload withoutChecksum = full;
    withoutChecksum.checksum.reset();
    EXPECT_EQ(encoded(withoutChecksum).find("checksum"), std::string::npos);
}

} // namespace
} // namespace Vantrel
