/*
 * Pins down the download value types: which JSON texts they accept, what they write, and when two
 * values count as equal or share an identity. Many tests pair inputs that must fail with a round
 * trip that must give back an equal value. Encoded text is compared character by character, so key
 * order and the leaving out of absent optionals are held fixed too. The tests share only constants
 * and helpers from the fixtures and can run in any order.
 */
#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "client/domain/entities/downloads/DownloadStates.h"
#include "client/domain/entities/downloads/MediaDownloadAsset.h"
#include "client/downloads/download_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace DownloadTesting;
using Strings = std::vector<std::string>;

// Puts the text in quotes to form a JSON string but escapes nothing, so it suits only texts
// without quotes or backslashes.
template <class E>
bool readsAs(const std::string& text, E expected)
{
    return decoded<E>("\"" + text + "\"") == expected;
}

TEST(DownloadEnumerations, ReadOnlyTheirExactRawValues)
{
    for (const auto state : {MediaDownloadState::notDownloaded, MediaDownloadState::readyToDownload,
                             MediaDownloadState::deleting}) {
        EXPECT_TRUE(readsAs(std::string(rawValue(state)), state));
        EXPECT_EQ(encoded(state), "\"" + std::string(rawValue(state)) + "\"");
    }
    // Literal texts are used here because a comparison with rawValue alone would follow a changed
    // raw value without failing.
    EXPECT_TRUE(readsAs("selectingStreams", DownloadJobStage::selectingStreams));
    EXPECT_TRUE(readsAs("ready", DownloadJobStatus::ready));
    EXPECT_TRUE(readsAs("season", MediaDownloadAssetType::season));

    // Letter case, snake case, synonyms and other JSON kinds all fail: there is no fallback.
    EXPECT_TRUE(failsToDecode<MediaDownloadState>(R"("Downloaded")"));
    EXPECT_TRUE(failsToDecode<MediaDownloadState>(R"("ready_to_download")"));
    EXPECT_TRUE(failsToDecode<DownloadJobStage>(R"("selecting_streams")"));
    EXPECT_TRUE(failsToDecode<DownloadJobStatus>(R"("completed")"));
    EXPECT_TRUE(failsToDecode<DownloadJobStatus>(R"(3)"));
    EXPECT_TRUE(failsToDecode<MediaDownloadAssetType>(R"("Movie")"));
    // The trailing space is the point: the lookup does not trim, and an unknown text gives an
    // empty optional where decoding fails.
    EXPECT_FALSE(downloadCase<MediaDownloadState>("downloaded ").has_value());
}

TEST(MediaDownloadState, PredicatesOfEveryState)
{
    struct Row {
        MediaDownloadState state;
        bool remoteRefresh, preventsNewJob, transferResume, coordinator;
        int priority;
    };
    using enum MediaDownloadState;
    // The flags stand in the order of the fields above. For example, queued needs a remote
    // refresh, prevents a new job, has no transfer to resume, needs the coordinator and has
    // priority 3. The states that need no coordinator share priority 4.
    const Row rows[] = {
        {notDownloaded, false, false, false, false, 4}, {selecting, false, false, false, false, 4},
        {queued, true, true, false, true, 3},           {preparing, true, true, false, true, 2},
        {readyToDownload, false, true, true, true, 1},  {downloading, false, true, true, true, 0},
        {downloaded, false, true, false, false, 4},     {failed, false, false, false, false, 4},
        {cancelled, false, false, false, false, 4},     {expired, false, false, false, false, 4},
        {deleting, false, false, false, false, 4},
    };
    // A state that gains a raw text but no row here stops the test, so it cannot go unchecked
    // unnoticed.
    ASSERT_EQ(std::size(rows), DownloadRawValues<MediaDownloadState>::texts.size());
    for (const Row& row : rows) {
        // Adds the state's text to a failure message, since the rows share the same assertions.
        SCOPED_TRACE(rawValue(row.state));
        EXPECT_EQ(requiresRemoteRefresh(row.state), row.remoteRefresh);
        EXPECT_EQ(preventsNewDownloadJob(row.state), row.preventsNewJob);
        EXPECT_EQ(requiresLocalTransferResume(row.state), row.transferResume);
        EXPECT_EQ(requiresTransferCoordinator(row.state), row.coordinator);
        EXPECT_EQ(transferCoordinatorPriority(row.state), row.priority);
    }
    // Job statuses have their own overload, which holds for the two unfinished ones, queued and
    // preparing.
    for (const auto status : {DownloadJobStatus::queued, DownloadJobStatus::preparing, DownloadJobStatus::ready,
                              DownloadJobStatus::failed, DownloadJobStatus::cancelled, DownloadJobStatus::expired}) {
        EXPECT_EQ(requiresRemoteRefresh(status),
                  status == DownloadJobStatus::queued || status == DownloadJobStatus::preparing);
    }
}

TEST(MediaDownloadAsset, IdentityIsLowerCaseAndNamesMissingParts)
{
    const std::string show = "11111111-2222-4333-8444-55555555aaaa";
    // An identity is the type followed by its parts, joined by colons. A part that is absent or
    // null reads "unknown", whereas season 0 is a real number and gives ":0", so a test for zero
    // must not stand in for a test for absence.
    const struct {
        MediaDownloadAsset asset;
        std::string id;
    } cases[] = {
        {MediaDownloadAsset::movie(movieID), "movie:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
        {MediaDownloadAsset::episode(showID, episodeID), "episode:" + show + ":bbbbbbbb-cccc-4ddd-8eee-ffff00001111"},
        {MediaDownloadAsset::season(showID, 0), "season:" + show + ":0"},
        {decoded<MediaDownloadAsset>(R"({"type":"episode","showID":")" + show + R"("})"), "episode:" + show + ":unknown"},
        {decoded<MediaDownloadAsset>(R"({"type":"movie"})"), "movie:unknown"},
        {decoded<MediaDownloadAsset>(R"({"type":"season","movieID":null})"), "season:unknown:unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.asset.id(), c.id);
    }
}

TEST(MediaDownloadAsset, CodesOnlyWhatIsPresentAndReadsEitherCase)
{
    const MediaDownloadAsset movie = MediaDownloadAsset::movie(movieID);
    // Encoding writes the UUID in upper case, unlike id(), which uses lower case, so the two texts
    // cannot be compared directly.
    EXPECT_EQ(encoded(movie), R"({"movieID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","type":"movie"})");
    EXPECT_EQ(decoded<MediaDownloadAsset>(encoded(movie)), movie);
    EXPECT_EQ(decoded<MediaDownloadAsset>(R"({"type":"movie","movieID":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"})"),
              movie);
    const MediaDownloadAsset season = MediaDownloadAsset::season(showID, 3);
    EXPECT_EQ(decoded<MediaDownloadAsset>(encoded(season)), season);
    // Values that compare equal must hash alike, or a lookup in an unordered container would miss
    // a decoded asset.
    EXPECT_EQ(std::hash<MediaDownloadAsset>()(decoded<MediaDownloadAsset>(encoded(season))),
              std::hash<MediaDownloadAsset>()(season));

    // Same identity, different value.
    MediaDownloadAsset withShow = movie;
    // The identity of a movie ignores showID but equality does not, so matching by id() and
    // matching by value can give different answers for the same pair.
    withShow.showID = showID;
    EXPECT_EQ(withShow.id(), movie.id());
    EXPECT_NE(withShow, movie);

    // In turn: no type, a type in the wrong letter case, a malformed UUID, a fractional season
    // number and a season number given as text. A bad optional field fails the whole asset and is
    // not read as absent.
    for (const char* json : {R"({"movieID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})", R"({"type":"Season"})",
                             R"({"type":"movie","movieID":"not-a-uuid"})", R"({"type":"season","seasonNumber":2.5})",
                             R"({"type":"season","seasonNumber":"2"})"}) {
        EXPECT_TRUE(failsToDecode<MediaDownloadAsset>(json)) << json;
    }
}

TEST(DownloadOptions, RequiredListsHaveNoDefaultAndAbsentOptionalsWriteNoKey)
{
    // A list that is missing or null is an error, while the empty list further down is accepted,
    // so "none" has to be stated by the sender.
    EXPECT_TRUE(failsToDecode<DownloadVideoOption>(R"({"id":"v","label":"1080p"})"));
    EXPECT_TRUE(failsToDecode<DownloadVideoOption>(R"({"id":"v","label":"1080p","sourceTags":null})"));
    const auto video = decoded<DownloadVideoOption>(R"({"id":"v","label":"1080p","sourceTags":[],"height":1080})");
    EXPECT_TRUE(video.sourceTags.empty());
    EXPECT_EQ(video.height, 1080);
    EXPECT_EQ(encoded(video), R"({"height":1080,"id":"v","label":"1080p","sourceTags":[]})");

    // A null optional and an unknown key are both accepted on reading, and neither is written
    // back, so re-encoding does not reproduce the input text.
    const auto audio = decoded<DownloadAudioOption>(R"({"id":"a","label":"English","isAtmos":null,"extra":1})");
    EXPECT_FALSE(audio.isAtmos.has_value());
    EXPECT_EQ(encoded(audio), R"({"id":"a","label":"English"})");
    EXPECT_TRUE(failsToDecode<DownloadAudioOption>(R"({"id":"a","label":"English","isAtmos":"yes"})"));

    // Only subtitleOptionIDs is missing here, which shows that this list is required as well.
    EXPECT_TRUE(failsToDecode<DownloadSelection>(R"({"videoOptionID":"v","audioOptionIDs":["a"]})"));
    // The selection inside is complete, so the failure comes from the episodeID, which is not a
    // UUID.
    EXPECT_TRUE(failsToDecode<SeasonDownloadEpisodeSelection>(
        R"({"episodeID":"nope","selection":{"videoOptionID":"v","audioOptionIDs":[],"subtitleOptionIDs":[]}})"));

    // One audio option has just an id and a label and the other fills its remaining fields, so the
    // round trip covers both absent and present optionals.
    const DownloadOptionSet set{MediaDownloadAsset::episode(showID, episodeID),
                                {video},
                                {audio, DownloadAudioOption{"b", "fr", "French", "eac3", "5.1", true}},
                                {DownloadSubtitleOption{"s", "en", "English", "srt"}},
                                DownloadSelection{"v", {"a"}, {}}};
    EXPECT_EQ(decoded<DownloadOptionSet>(encoded(set)), set);
    DownloadOptionSet reordered = set;
    // The order of the options is part of the value: the same two options swapped make an unequal
    // set.
    std::swap(reordered.audioOptions[0], reordered.audioOptions[1]);
    EXPECT_NE(reordered, set);
}

TEST(DownloadSelectionLimits, RequestSafeSelectionDropsRepeatsAndCapsAudio)
{
    // In the first row a, b, a, c, d loses the second a and becomes a, b, c, d, and the limit of
    // three then cuts d. Limiting first would leave only a and b. The first occurrence fixes the
    // position, as y, x, y gives y, x, and ids that differ in letter case are different ids.
    const struct {
        Strings audio, subtitles, safeAudio, safeSubtitles;
    } cases[] = {
        {{"a", "b", "a", "c", "d"}, {"x", "x"}, {"a", "b", "c"}, {"x"}},
        {{"a", "b", "c"}, {"y", "x", "y"}, {"a", "b", "c"}, {"y", "x"}},
        {{"a", "b", "c", "d"}, {}, {"a", "b", "c"}, {}},
        {{"a", "A"}, {"s", "S"}, {"a", "A"}, {"s", "S"}},
        {{}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // The blanks around the video id show that it passes through untrimmed.
        const DownloadSelection safe =
            DownloadSelectionLimits::requestSafeSelection(DownloadSelection{" v ", c.audio, c.subtitles});
        EXPECT_EQ(safe, (DownloadSelection{" v ", c.safeAudio, c.safeSubtitles}));
    }
}

TEST(DownloadChecksum, KeepsTheServersTextsAsTheyAre)
{
    const auto checksum = decoded<DownloadChecksum>(R"({"algorithm":"SHA-256","value":"ABCDEF"})");
    EXPECT_EQ(checksum, (DownloadChecksum{"SHA-256", "ABCDEF"}));
    // Equality goes by exact text, so code that compares digests has to settle differences of
    // spelling and letter case itself.
    EXPECT_NE(checksum, (DownloadChecksum{"sha256", "abcdef"}));
    EXPECT_TRUE(failsToDecode<DownloadChecksum>(R"({"algorithm":"sha256"})"));
    EXPECT_TRUE(failsToDecode<DownloadChecksum>(R"({"algorithm":"sha256","value":null})"));
}

TEST(OfflineMediaMetadata, MinimalFormAndStrictFields)
{
    // Has its keys in sorted order and no optional fields, so one text can serve as the input and
    // as the expected output.
    const char* minimal = R"({"audioLabels":[],"subtitleLabels":[],"title":"Harbor","type":"movie"})";
    const auto value = decoded<OfflineMediaMetadata>(minimal);
    EXPECT_EQ(value, metadata(MediaDownloadAssetType::movie, "Harbor"));
    EXPECT_EQ(encoded(value), minimal);

    EXPECT_TRUE(failsToDecode<OfflineMediaMetadata>(R"({"subtitleLabels":[],"title":"Harbor","type":"movie"})"));
    // Optional fields are still checked when present: a year given as text fails here, and so does
    // a poster URL with a space in it below.
    EXPECT_TRUE(failsToDecode<OfflineMediaMetadata>(
        R"({"audioLabels":[],"subtitleLabels":[],"title":"Harbor","type":"movie","year":"2001"})"));
    EXPECT_TRUE(failsToDecode<OfflineMediaMetadata>(
        R"({"audioLabels":[],"subtitleLabels":[],"title":"Harbor","type":"movie","posterURL":"ht tp://x"})"));
    // A null, unlike a value of the wrong kind, counts as an absent overview.
    EXPECT_FALSE(decoded<OfflineMediaMetadata>(
                     R"({"audioLabels":[],"subtitleLabels":[],"title":"H","type":"movie","overview":null})")
                     .overview.has_value());
}

TEST(OfflineMediaMetadata, WithLocalArtworkReplacesOnlyWhatIsGiven)
{
    OfflineMediaMetadata base = metadata(MediaDownloadAssetType::episode, "Pilot");
    base.localPosterPath = "/old/poster.jpg";
    base.localBackdropPath = "/old/backdrop.jpg";
    // An absent argument keeps the old path, while an empty string is a given value and replaces
    // it, as the last row shows for the poster.
    const struct {
        std::optional<std::string> poster, backdrop, expectedPoster, expectedBackdrop;
    } cases[] = {
        {std::nullopt, std::nullopt, "/old/poster.jpg", "/old/backdrop.jpg"},
        {"/new/poster.jpg", std::nullopt, "/new/poster.jpg", "/old/backdrop.jpg"},
        {"", "/new/backdrop.jpg", "", "/new/backdrop.jpg"},
    };
    for (const auto& c : cases) {
        const OfflineMediaMetadata result = base.withLocalArtwork(c.poster, c.backdrop);
        EXPECT_EQ(result.localPosterPath, c.expectedPoster);
        EXPECT_EQ(result.localBackdropPath, c.expectedBackdrop);
        // In the first row this also shows that the other fields are carried over unchanged. In
        // the other rows at least one new path differs from the old one.
        EXPECT_EQ(result == base, !c.poster && !c.backdrop);
    }
}

TEST(DownloadPreparationJob, MinimalFormFullRoundTripAndIdentity)
{
    const std::string asset = R"({"type":"movie","movieID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})";
    const std::string minimal = R"({"asset":)" + asset + R"(,"jobID":"j1","status":"queued"})";
    const auto minimalJob = decoded<DownloadPreparationJob>(minimal);
    EXPECT_EQ(minimalJob, job("j1", DownloadJobStatus::queued, MediaDownloadAsset::movie(movieID)));
    EXPECT_EQ(decoded<DownloadPreparationJob>(encoded(minimalJob)), minimalJob);
    // The asset was read with its type first and is written with movieID first, so nested objects
    // have sorted keys too.
    EXPECT_EQ(encoded(minimalJob), R"({"asset":{"movieID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","type":"movie"},)"
                                   R"("jobID":"j1","status":"queued"})");
    // A null checksum leaves the field empty, but a checksum object without its value, further
    // down, fails the whole job.
    EXPECT_FALSE(decoded<DownloadPreparationJob>(R"({"asset":)" + asset + R"(,"jobID":"j","status":"ready",)"
                                                 R"("checksum":null})")
                     .checksum.has_value());
    EXPECT_TRUE(failsToDecode<DownloadPreparationJob>(R"({"jobID":"j","status":"ready"})"));
    EXPECT_TRUE(failsToDecode<DownloadPreparationJob>(
        R"({"asset":)" + asset + R"(,"jobID":"j","status":"ready","checksum":{"algorithm":"sha256"}})"));

    OfflineMediaMetadata offline = metadata(MediaDownloadAssetType::movie, "Harbor");
    offline.posterURL = VantrelNetwork::URL("https://images.example/p.jpg");
    offline.audioLabels = {"English"};
    // A nanosecond stamp is held at the microsecond, so the trip as seconds loses nothing.
    const Date stamp = at(1'797'000'000) + std::chrono::nanoseconds(123'456'789);
    // Fills the optional fields that the minimal job leaves out, so that losing one of them in
    // either direction would break the round trip.
    const DownloadPreparationJob full("j2", DownloadJobStatus::ready, DownloadJobStage::uploading, 0.25, "Ready",
                                      MediaDownloadAsset::movie(movieID), "Harbor.mkv", 500,
                                      VantrelNetwork::URL("/api/downloads/jobs/j2/file"), 480,
                                      DownloadChecksum{"sha256", "ab"}, offline, stamp, stamp);
    // 123,456,789 nanoseconds are 123,456.789 microseconds. The stored 123,457 shows that the
    // constructor rounds and does not cut off the fraction, which would give 123,456.
    EXPECT_EQ(full.createdAt, at(1'797'000'000) + std::chrono::microseconds(123'457));
    EXPECT_EQ(decoded<DownloadPreparationJob>(encoded(full)), full);

    DownloadPreparationJob moved = full;
    moved.progress = 0.5;
    // The identity is the job id alone, so a job that has progressed keeps its id yet no longer
    // equals its earlier value.
    EXPECT_EQ(moved.id(), "j2");
    EXPECT_NE(moved, full);
}

TEST(DownloadBatch, FailsAsAWholeOnAnyBadJob)
{
    const std::string asset = R"({"type":"episode"})";
    EXPECT_EQ(decoded<DownloadBatch>(R"({"batchID":"b","jobs":[]})"), (DownloadBatch{"b", {}}));
    EXPECT_EQ(decoded<DownloadBatch>(R"({"batchID":"b","jobs":[]})").id(), "b");
    EXPECT_TRUE(failsToDecode<DownloadBatch>(R"({"batchID":"b"})"));
    // The first job is valid, as an episode asset may lack its ids, and the second has no status.
    // The batch fails rather than returning the first job alone, so a caller never mistakes a
    // partial list for a full one.
    EXPECT_TRUE(failsToDecode<DownloadBatch>(R"({"batchID":"b","jobs":[{"jobID":"1","status":"queued","asset":)" +
                                             asset + R"(},{"jobID":"2","asset":)" + asset + "}]}"));
    const DownloadBatch batch{"b", {job("1", DownloadJobStatus::queued, MediaDownloadAsset::episode(showID, episodeID))}};
    EXPECT_EQ(decoded<DownloadBatch>(encoded(batch)), batch);
}

} // namespace
} // namespace Vantrel
