/*
 * Checks how server replies become download options, jobs and batches. `reply` decodes JSON text,
 * and the job and batch tests then convert the result with a fallback asset and an image base,
 * which fill in what the reply leaves out. Expected refusals go through `replyFailure`, which
 * turns a decoding error into text. The tables show which of several spellings or wrappers wins,
 * which values are derived, and where tolerance ends in an error.
 */
#include "client/account_test_support.h"
#include "client/downloads/DownloadJobResponse.h"
#include "client/downloads/DownloadOptionsResponse.h"
#include "client/downloads/DownloadReplyDecoding.h"
#include "client/downloads/download_fixtures.h"
#include "network/coding/CodingError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using DownloadTesting::uuid;
using VantrelNetwork::DecodingError;

// Passed to the conversions, which put it in front of image paths that are not full addresses.
const std::string imageBase = "https://images.example";

// Uses the snake case decoder, unlike the fixtures' `decoded`, so a key such as `movie_id` can be
// read. Callers must name the type because it cannot be deduced from the text.
template <class T>
T reply(std::string_view json)
{
    return AccountTesting::snakeCaseDecoder().decode<T>(json);
}

/// The description of the decoding error the reply fails with; empty when it reads.
template <class T>
std::string replyFailure(std::string_view json)
{
    try {
        reply<T>(json);
    } catch (const DecodingError& error) {
        // An error without a description becomes `failed`, so that an empty result can only mean
        // that the reply was read.
        return error.debugDescription().empty() ? "failed" : error.debugDescription();
    }
    return {};
}

// The fallback is the fixtures' movie, so a job whose reply names no asset comes back with that
// one.
DownloadPreparationJob jobOf(std::string_view json)
{
    return reply<DownloadJobResponse>(json).job(MediaDownloadAsset::movie(DownloadTesting::movieID), imageBase);
}

// Tolerant reading.

struct Probe {
    static constexpr std::string_view typeName = "Probe";
    std::optional<std::string> first;
    std::vector<std::int64_t> list;
    static Probe decode(const VantrelNetwork::JsonReader& reader)
    {
        Probe probe;
        // The order of this list is the priority, whatever the order in the JSON.
        probe.first = DownloadReplyDecoding::decodeFirstIfPresent<std::string>(reader, {"a", "b"});
        // The check makes `n` optional. A null still counts as contained and reaches the decoding,
        // which refuses it.
        if (reader.contains("n")) {
            probe.list = DownloadReplyDecoding::decodeArrayOrSingleValue<std::int64_t>(reader, "n");
        }
        return probe;
    }
};

TEST(DownloadReplyDecodingTest, FirstPresentKeysAndListsOrSingleValues)
{
    // A null under the first key is passed over as if the key were absent.
    EXPECT_EQ(reply<Probe>(R"({"a":null,"b":"x"})").first, "x");
    EXPECT_EQ(reply<Probe>(R"({"b":"y","a":"x"})").first, "x");
    EXPECT_FALSE(reply<Probe>(R"({})").first);
    // A first key with a value of the wrong type is an error; the usable `b` does not rescue it.
    EXPECT_NE(replyFailure<Probe>(R"({"a":1,"b":"x"})"), "");
    EXPECT_EQ(reply<Probe>(R"({"n":[1,2]})").list, (std::vector<std::int64_t>{1, 2}));
    // A single value becomes a list of one, but it must still have the element type, as the next
    // case shows.
    EXPECT_EQ(reply<Probe>(R"({"n":7})").list, (std::vector<std::int64_t>{7}));
    EXPECT_NE(replyFailure<Probe>(R"({"n":"seven"})"), "");
    EXPECT_NE(replyFailure<Probe>(R"({"n":null})"), "");
}

// Options.

TEST(DownloadOptionsResponseTest, WrappersAndShapes)
{
    // Each list may also be a single object, read here as one video option.
    const DownloadOptionsResponse wrapped = reply<DownloadOptionsResponse>(
        R"({"data":{"video":{"id":"main","label":"1080p"},"audio":[],"subtitles":[]}})");
    ASSERT_EQ(wrapped.videoOptions.size(), 1u);
    EXPECT_EQ(wrapped.videoOptions[0].id, "main");
    // The height is taken from the label `1080p`, since the option has no height of its own.
    EXPECT_EQ(wrapped.videoOptions[0].height, 1080);
    // Without defaults in the reply the first video option is chosen, and an empty audio list
    // gives no audio choice.
    EXPECT_EQ(wrapped.defaults, (DownloadSelection{"main", {}, {}}));
    EXPECT_FALSE(wrapped.asset);

    // The fragment has no braces, so that each case can put it in a wrapper or add keys beside it.
    const std::string canonical =
        R"("videoOptions":[{"id":"v","label":"V","sourceTags":[]}],"audioOptions":[{"id":"a","label":"A"}],"subtitleOptions":[])";
    // "data" wins over everything beside it; a null wrapper counts as absent.
    EXPECT_EQ(reply<DownloadOptionsResponse>(R"({"data":{"video":[],"audio":[],"subtitles":[]},)" + canonical + "}")
                  .videoOptions.size(),
              0u);
    // With `data` null the reader goes on to `options`. The defaults are then the first video and
    // the first audio option.
    EXPECT_EQ(reply<DownloadOptionsResponse>(R"({"data":null,"options":{)" + canonical + "}}").defaults,
              (DownloadSelection{"v", {"a"}, {}}));
    // The reply's defaults also read in snake case; the domain's own coding stays strict.
    EXPECT_EQ(reply<DownloadOptionsResponse>(
                  "{" + canonical + R"(,"defaults":{"video_option_id":"v","audio_option_ids":["a","x"],"subtitle_option_ids":[]}})")
                  .defaults,
              (DownloadSelection{"v", {"a"}, {}}));
    // A defaults object that lacks the two lists is an error and is not completed from the
    // options.
    EXPECT_NE(replyFailure<DownloadOptionsResponse>("{" + canonical + R"(,"defaults":{"videoOptionID":"v"}})"), "");
    // Options of this shape must be complete: a video option with only an ID fails, whereas the
    // other shape derives what is missing.
    EXPECT_NE(replyFailure<DownloadOptionsResponse>(R"({"videoOptions":[{"id":"v"}],"audioOptions":[],"subtitleOptions":[]})"),
              "");
}

TEST(DownloadOptionsResponseTest, ARepliesOfNeitherShapeNamesWhatIsMissing)
{
    // The message names the missing keys of both shapes, since the reader cannot tell which was
    // meant. With two of the three `Options` keys present, only `subtitleOptions` is listed from
    // that shape. The root keys are sorted, so `audioOptions` comes first although the reply has
    // it second.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"videoOptions":[],"audioOptions":[]})",
         "Invalid download options response: missing subtitleOptions, video, audio, subtitles. Root keys: audioOptions, videoOptions."},
        {"{}",
         "Invalid download options response: missing videoOptions, audioOptions, subtitleOptions, video, audio, subtitles. Root keys: <none>."},
    };
    for (const auto& [json, description] : cases) {
        EXPECT_EQ(replyFailure<DownloadOptionsResponse>(json), description);
    }
    // A list at the root is refused as well; its text is left open.
    EXPECT_NE(replyFailure<DownloadOptionsResponse>("[]"), "");
}

TEST(DownloadOptionsResponseTest, BackendOptionsAreDerived)
{
    // The entries are deliberately incomplete, so that IDs, labels, heights, ranges and tags have
    // to be worked out from whatever each one has.
    const DownloadOptionsResponse response = reply<DownloadOptionsResponse>(R"({
        "video":[{"id":" a ","label":"Ultra 2160p"},{"name":"1920x1080"},{},{"label":"4K"},
                 {"id":"dv","has_dolby_vision":true,"has_hdr":true,"is_imax":true,"source_tags":["imax"]},
                 {"id":"tags","is_imax":true,"source_tags":[" Atmos ",""]}],
        "audio":[{"id":"x","has_atmos":true,"is_atmos":false},{"identifier":"y","has_atmos":true,"language":"en"}],
        "subtitles":[{"filename":"Movie.EN.SRT"},{"id":"s","filename":"subs"}],
        "defaults":{"videoOptionID":"missing","audioOptionIDs":["x","y","x","y"],"subtitleOptionIDs":["none"]}})");
    ASSERT_EQ(response.videoOptions.size(), 6u);
    EXPECT_EQ(response.videoOptions[0].id, "a");
    // Only the number before the `p` in `Ultra 2160p` counts.
    EXPECT_EQ(response.videoOptions[0].height, 2160);
    // The name stands in for the missing ID, and its second number, 1080, gives the height.
    EXPECT_EQ(response.videoOptions[1].id, "1920x1080");
    EXPECT_EQ(response.videoOptions[1].height, 1080);
    // With neither ID nor name the position is used, counted from zero, so the third entry is
    // `video-2`.
    EXPECT_EQ(response.videoOptions[2].id, "video-2");
    EXPECT_EQ(response.videoOptions[2].label, "Video");
    // `4K` holds no number of lines, so the height stays unset rather than being guessed.
    EXPECT_FALSE(response.videoOptions[3].height);
    // Both flags are set, and their names are joined in this order.
    EXPECT_EQ(response.videoOptions[4].dynamicRange, "Dolby Vision HDR");
    // The reply's own `imax` tag already covers the flag, compared without case, so no second tag
    // is added.
    EXPECT_EQ(response.videoOptions[4].sourceTags, std::vector<std::string>{"imax"});
    // Tags are trimmed and blank ones dropped; the flag then adds `IMAX` at the end.
    EXPECT_EQ(response.videoOptions[5].sourceTags, (std::vector<std::string>{"Atmos", "IMAX"}));
    // An explicit `is_atmos` wins even when it is false. `has_atmos` decides only where the former
    // is absent, as in the second option.
    EXPECT_EQ(response.audioOptions[0].isAtmos, false);
    EXPECT_EQ(response.audioOptions[1].isAtmos, true);
    EXPECT_EQ(response.audioOptions[1].id, "y");
    // With no label or name, the ID found under `identifier` serves as the label too.
    EXPECT_EQ(response.audioOptions[1].label, "y");
    EXPECT_EQ(response.audioOptions[1].languageCode, "en");
    // A file name does not serve as an ID, so the position is used again. The format is the
    // extension in lower case, and `subs` has none.
    EXPECT_EQ(response.subtitleOptions[0].id, "subtitle-0");
    EXPECT_EQ(response.subtitleOptions[0].format, "srt");
    EXPECT_FALSE(response.subtitleOptions[1].format);
    // The unknown video ID gives way to the first video option, and the unknown subtitle ID to the
    // two offered subtitles. Of the four audio entries the first three come back, the repeated `x`
    // included.
    EXPECT_EQ(response.defaults, (DownloadSelection{"a", {"x", "y", "x"}, {"subtitle-0", "s"}}));
    // An audio option without any name is an error, although an empty video option is filled in.
    EXPECT_NE(replyFailure<DownloadOptionsResponse>(R"({"video":[],"audio":[{"channels":6}],"subtitles":[]})"), "");
}

TEST(DownloadOptionsResponseTest, TheAssetComesFromTheReplyWhenItSaysOne)
{
    // The three lists must be present for the reply to be read at all; they are empty because only
    // the asset matters here.
    const std::string lists = R"("video":[],"audio":[],"subtitles":[])";
    // `movieID` wins over `movie_id`, and the case of the hex digits does not matter. A season
    // needs its number, and 0 is a valid one. An ID that cannot be parsed leaves the asset unset
    // and does not fail the reply.
    const std::pair<std::string, std::optional<MediaDownloadAsset>> cases[] = {
        {R"("type":"movie","movieID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","movie_id":"11111111-2222-4333-8444-55555555AAAA")",
         MediaDownloadAsset::movie(DownloadTesting::movieID)},
        {R"("type":"movie","movie_id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")", MediaDownloadAsset::movie(DownloadTesting::movieID)},
        {R"("type":"season","showID":"11111111-2222-4333-8444-55555555AAAA")", std::nullopt},
        {R"("type":"season","show_id":"11111111-2222-4333-8444-55555555AAAA","season_number":0)",
         MediaDownloadAsset::season(DownloadTesting::showID, 0)},
        {R"("asset":"movie","type":"movie","movieId":"bad")", std::nullopt},
    };
    for (const auto& [keys, asset] : cases) {
        EXPECT_EQ(reply<DownloadOptionsResponse>("{" + keys + "," + lists + "}").asset, asset) << keys;
    }
}

// Jobs.

TEST(DownloadJobResponseTest, StatusAndStageFollowTheirRules)
{
    using enum DownloadJobStatus;
    using Stage = DownloadJobStage;
    // `fields` starts with a comma because it follows the job ID, and an empty string still gives
    // valid JSON.
    struct Case {
        const char* fields;
        DownloadJobStatus status;
        std::optional<DownloadJobStage> stage;
    };
    // Status words are trimmed and compared without case, with a hyphen or a space between them. A
    // failure wins over everything else: `queued` with a failed `hls_status` fails, and so does
    // `failed` with a download address. Otherwise an address or a completion time makes a job that
    // is being prepared ready. A stated stage is kept even for a queued job; without one,
    // preparing implies remuxing and ready implies ready, while the other states have none.
    const Case cases[] = {
        {"", preparing, Stage::remuxing},
        {R"(,"status":" In-Progress ")", preparing, Stage::remuxing},
        {R"(,"status":"Succeeded")", ready, Stage::ready},
        {R"(,"status":"canceled")", cancelled, std::nullopt},
        {R"(,"status":"in progress")", preparing, Stage::remuxing},
        {R"(,"status":"queued","hls_status":"failed")", failed, std::nullopt},
        {R"(,"status":"failed","download_url":"/f.mp4")", failed, std::nullopt},
        {R"(,"status":"processing","downloadURL":"/f.mp4")", ready, Stage::ready},
        {R"(,"status":"preparing","completed_at":1700000000)", ready, Stage::ready},
        {R"(,"status":"queued","stage":"remuxing")", queued, Stage::remuxing},
        {R"(,"status":"queued")", queued, std::nullopt},
        {R"(,"stage":"finished")", ready, Stage::ready},
        {R"(,"stage":"uploading")", preparing, Stage::uploading},
        {R"(,"hls_progress":{"stage":"tagging","status":"running"})", preparing, Stage::tagging},
    };
    for (const Case& item : cases) {
        const DownloadPreparationJob job = jobOf(std::string(R"({"jobID":"j")") + item.fields + "}");
        EXPECT_EQ(job.status, item.status) << item.fields;
        EXPECT_EQ(job.stage, item.stage) << item.fields;
    }
}

TEST(DownloadJobResponseTest, IdsWrappersAndProgress)
{
    // Wrappers may be nested, and the reader goes through both before it looks for the ID.
    EXPECT_EQ(jobOf(R"({"data":{"job":{"id":"inner","status":"done"}}})").jobID, "inner");
    // With both present, `jobID` is preferred to `id`.
    EXPECT_EQ(jobOf(R"({"jobID":"a","id":"b"})").jobID, "a");
    EXPECT_EQ(jobOf(R"({"job_id":"snake"})").jobID, "snake");
    EXPECT_EQ(replyFailure<DownloadJobResponse>(R"({"status":"queued"})"), "No value associated with key jobID.");
    // A numeric ID is refused and not turned into text.
    EXPECT_NE(replyFailure<DownloadJobResponse>(R"({"id":12})"), "");
    // Once a wrapper is found only its content is read, so the ID outside it does not help.
    EXPECT_NE(replyFailure<DownloadJobResponse>(R"({"jobID":"outer","download":{"status":"ready"}})"), "");

    // The first result is the mean of 3/4 and 10/10, 0.875. A total of 0 gives no progress instead
    // of a division by zero, and 5 of 4 is capped at 1. A direct `progress` is passed on unscaled,
    // so 45 stays 45, and a null one falls back to the counts.
    const std::pair<const char*, std::optional<double>> progress[] = {
        {R"("hls_progress":{"processed_items":3,"total_items":4,"video":{"total":10,"completed":10}})", 0.875},
        {R"("hls_progress":{"total_items":0})", std::nullopt},
        {R"("hls_progress":{"processed_items":5,"total_items":4})", 1.0},
        {R"("progress":45)", 45.0},
        {R"("progress":null,"hls_progress":{"processed_items":1,"total_items":2})", 0.5},
    };
    for (const auto& [fields, expected] : progress) {
        EXPECT_EQ(jobOf(std::string(R"({"jobID":"j",)") + fields + "}").progress, expected) << fields;
    }
    // An ID alone is enough for a job: the asset comes from the caller, and no metadata is made
    // up.
    const DownloadPreparationJob bare = jobOf(R"({"jobID":"j"})");
    EXPECT_EQ(bare.asset, MediaDownloadAsset::movie(DownloadTesting::movieID));
    EXPECT_FALSE(bare.offlineMetadata);
}

TEST(DownloadJobResponseTest, TypesAndAssets)
{
    // All the IDs are present at once, so the type alone decides which of them are used.
    const std::string ids = R"("movie_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","show_id":"11111111-2222-4333-8444-55555555AAAA",)"
                            R"("episode_id":"BBBBBBBB-CCCC-4DDD-8EEE-FFFF00001111")";
    // Season 9 occurs in no reply, which makes the fallback easy to tell from a decoded asset.
    const MediaDownloadAsset fallback = MediaDownloadAsset::season(DownloadTesting::showID, 9);
    const auto assetOf = [&](const std::string& fields) {
        return reply<DownloadJobResponse>(R"({"jobID":"j",)" + fields + "}").job(fallback, imageBase).asset;
    };
    EXPECT_EQ(assetOf(R"("type":"Episode",)" + ids), MediaDownloadAsset::episode(DownloadTesting::showID, DownloadTesting::episodeID));
    // `type` is read before `media_kind`, and an unknown type counts as a movie instead of passing
    // the choice on.
    EXPECT_EQ(assetOf(R"("type":"clip","media_kind":"episode",)" + ids), MediaDownloadAsset::movie(DownloadTesting::movieID));
    // An asset object is taken as it stands: the IDs beside it are not merged in, so only its type
    // is set.
    EXPECT_EQ(assetOf(R"("asset":{"type":"episode"},)" + ids), MediaDownloadAsset(MediaDownloadAssetType::episode, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    // Text under `asset` is ignored, and the fields beside it are used.
    EXPECT_EQ(assetOf(R"("asset":"text","type":"season","season_number":2,)" + ids), MediaDownloadAsset::season(DownloadTesting::showID, 2));
    // A type without its ID cannot name an asset, so the fallback is returned whole.
    EXPECT_EQ(assetOf(R"("type":"movie")"), fallback);
}

TEST(DownloadJobResponseTest, OfflineMetadataComesInThreeForms)
{
    // The client's own form: local paths and non-web addresses never come from a reply.
    const DownloadPreparationJob own = jobOf(
        R"({"jobID":"j","offlineMetadata":{"type":"movie","title":"Heat","posterURL":"file:///home/u/.ssh/id_ed25519","audioLabels":[],"subtitleLabels":[],)"
        R"("backdropURL":"https://img.example/b.jpg","localPosterPath":"/home/u/.ssh/id_ed25519","localBackdropPath":"/etc/passwd"}})");
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(own.offlineMetadata);
    EXPECT_EQ(own.offlineMetadata->title, "Heat");
    // Only the address is dropped; the rest of the metadata is kept.
    EXPECT_FALSE(own.offlineMetadata->posterURL);
    EXPECT_EQ(own.offlineMetadata->backdropURL, VantrelNetwork::URL("https://img.example/b.jpg"));
    EXPECT_FALSE(own.offlineMetadata->localPosterPath);
    EXPECT_FALSE(own.offlineMetadata->localBackdropPath);

    // The server's form.
    const DownloadPreparationJob server = jobOf(
        R"({"jobID":"j","type":"episode","title":"fallback","offline_metadata":{"media_kind":" Episode ","title":"Show",)"
        R"("episode_title":" Pilot ","release_date":"2019-05-01","poster_path":"abc.jpg","backdrop_path":"  ",)"
        R"("tmdb_id":7,"selected_audio_labels":[" English ","","French"],"selected_video_label":" 4K "}})");
    ASSERT_TRUE(server.offlineMetadata);
    const OfflineMediaMetadata& metadata = *server.offlineMetadata;
    EXPECT_EQ(metadata.type, MediaDownloadAssetType::episode);
    // For an episode the server's `title` is the show and `episode_title` the episode, so `Pilot`
    // fills both title fields and `Show` the show title. The job's own title, `fallback`, is not
    // used.
    EXPECT_EQ(metadata.title, "Pilot");
    EXPECT_EQ(metadata.episodeTitle, "Pilot");
    EXPECT_EQ(metadata.showTitle, "Show");
    // The year is the first four characters of the release date.
    EXPECT_EQ(metadata.year, 2019);
    EXPECT_EQ(metadata.tmdbID, 7);
    // The bare file name gets the image base and the path for width `w500` in front.
    EXPECT_EQ(metadata.posterURL, VantrelNetwork::URL("https://images.example/t/p/w500/abc.jpg"));
    // A blank path counts as no image, not as the address of the base.
    EXPECT_FALSE(metadata.backdropURL);
    // Labels are trimmed and empty ones left out, so the list can be shorter than in the reply.
    EXPECT_EQ(metadata.audioLabels, (std::vector<std::string>{"English", "French"}));
    EXPECT_EQ(metadata.videoLabel, "4K");

    // An empty server object gives none; without it the job's own fields give it.
    EXPECT_FALSE(jobOf(R"({"jobID":"j","type":"episode","show_title":"Show","offlineMetadata":{}})").offlineMetadata);
    const DownloadPreparationJob derived = jobOf(R"({"jobID":"j","type":"episode","show_title":" Show ","tmdb_id":3})");
    ASSERT_TRUE(derived.offlineMetadata);
    // There is no episode title here, so the trimmed show title serves as the title as well.
    EXPECT_EQ(derived.offlineMetadata->title, "Show");
    EXPECT_EQ(derived.offlineMetadata->showTitle, "Show");
    EXPECT_EQ(derived.offlineMetadata->tmdbID, 3);

    // The text is trimmed first, and a year alone is enough. Fewer than four characters, or a
    // letter among the four, gives none.
    const std::pair<const char*, std::optional<std::int64_t>> years[] = {
        {"2019-05-01", 2019}, {"201", std::nullopt}, {"19xx-01-01", std::nullopt}, {" 2020 ", 2020}};
    for (const auto& [date, year] : years) {
        EXPECT_EQ(BackendOfflineMetadata::yearOfReleaseDate(std::string(date)), year) << date;
    }
    // A leading slash is not doubled, and a full web address is returned unchanged without the
    // base. Other schemes give no address.
    const std::pair<const char*, std::optional<std::string>> images[] = {
        {"/p.jpg", "https://images.example/t/p/w500/p.jpg"},
        {"https://cdn.example/p.jpg", "https://cdn.example/p.jpg"},
        {"file:///etc/passwd", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const auto& [path, address] : images) {
        const std::optional<VantrelNetwork::URL> url = BackendOfflineMetadata::imageURL(std::string(path), "w500", imageBase);
        // Comparing as text lets one line check both the addresses and the rows that expect none.
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, address) << path;
    }
}

TEST(DownloadBatchResponseTest, BatchesComeInFourShapes)
{
    const MediaDownloadAsset fallback = MediaDownloadAsset::season(DownloadTesting::showID, 1);
    const auto batchOf = [&](std::string_view json) { return reply<DownloadBatchResponse>(json).batch(fallback, imageBase); };
    // A bare list has no batch ID, so the first job's ID is used.
    EXPECT_EQ(batchOf(R"([{"id":"a"},{"id":"b"}])").batchID, "a");
    const DownloadBatch empty = batchOf("[]");
    EXPECT_TRUE(empty.jobs.empty());
    // With no job to borrow from, an ID is generated: a UUID of 36 characters with its hyphens, in
    // upper case, so no lower-case hex letter occurs in it.
    EXPECT_EQ(empty.batchID.size(), 36u);
    EXPECT_EQ(empty.batchID.find_first_of("abcdef"), std::string::npos);
    // `data` may hold the list itself as well as an object.
    EXPECT_EQ(batchOf(R"({"data":[{"id":"x"}]})").jobs.size(), 1u);
    // Here the wrapper carries its own ID, which is used although the job has one too.
    const DownloadBatch wrapped = batchOf(R"({"batch":{"batch_id":"B","items":[{"id":"x"}]}})");
    EXPECT_EQ(wrapped.batchID, "B");
    // The fallback given to the batch is passed on to each job that names no asset.
    EXPECT_EQ(wrapped.jobs.at(0).asset, fallback);
    // Unlike the lists of options, `jobs` does not accept a single object.
    EXPECT_NE(replyFailure<DownloadBatchResponse>(R"({"jobs":{"id":"x"}})"), "");
    // One job without an ID fails the whole batch and is not skipped.
    EXPECT_NE(replyFailure<DownloadBatchResponse>(R"([{"status":"queued"}])"), "");
    // An error body sent with a success status is no empty batch.
    EXPECT_EQ(replyFailure<DownloadBatchResponse>(R"({"error":"quota exceeded"})"),
              "Invalid download batch response: none of the batch keys is present.");
    // An ID alone does count as a batch key, so this is a batch without jobs and not an error.
    EXPECT_EQ(batchOf(R"({"id":"only"})").jobs.size(), 0u);
}

} // namespace
} // namespace Vantrel
