// A library show with its seasons and episodes, read as the server sends it: through the
// snake-case converting decoder.
#include "show_test_support.h"

#include "client/domain/entities/show/Show.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace {

// Turns snake-case keys into camel case and leaves camel-case keys alone, which is why the records
// below can mix both spellings.
const JSONDecoder server = snakeCaseDecoder();
using Kind = DecodingError::Kind;

/// The seven keys an episode needs, with their values.
const std::vector<std::pair<std::string, std::string>> requiredMembers = {
    {"seasonNumber", "1"}, {"episodeNumber", "1"}, {"title", "\"Pilot\""}, {"hlsRoot", "\"/srv/hls/harbor\""},
    {"videoVariants", "[]"}, {"audioTracks", "[]"}, {"subtitles", "[]"},
};

/// An episode with the required keys but `skipped`, and `extra` members (each with a leading
/// comma), which replace the required ones of the same name.
std::string episodeJSON(const std::string& extra = "", const std::string& skipped = "")
{
    // The first member written opens the object, whichever it is, so skipping "seasonNumber" still
    // gives valid JSON. At least one required member has to be left for the brace to appear.
    std::string json;
    for (const auto& [key, value] : requiredMembers) {
        // Looks for the quoted key with its colon anywhere in the extra text, nested objects
        // included. With ,"videoVariants":{} as extra, the default empty list is left out and the
        // object takes its place, so no key appears twice.
        if (key != skipped && extra.find("\"" + key + "\":") == std::string::npos) {
            json += (json.empty() ? "{\"" : ",\"") + key + "\":" + value;
        }
    }
    return json + extra + "}";
}

// Leaves one required key out altogether, unlike a null, which is reported as a different kind of
// error.
std::string episodeWithout(const std::string& key) { return episodeJSON("", key); }

// Takes the episodes already joined by commas, or an empty string for none. Extra members go last
// and bring their own leading comma.
std::string showJSON(const std::string& episodes, const std::string& extra = "")
{
    return R"({"id":)" + quotedID(1) + R"(,"title":"Harbor Lights","seasons":[],"episodes":[)" + episodes + "]" +
           extra + "}";
}

// This record and the two after it leave some optional members out, so that decoding them also
// shows what absence turns into.
const std::string variantJSON = R"({"name":"1080p","details":"H.264 8 Mbps","hasHDR":true})";
const std::string audioJSON = R"({"identifier":"a1","details":"E-AC-3","channels":"5.1","hasAtmos":false})";
const std::string subtitleJSON = R"({"identifier":"s1","label":"English","filename":"en.vtt"})";

} // namespace

TEST(ShowEpisodeTest, DecodesRequiredKeysAndKeepsEverythingElseAbsent)
{
    const ShowEpisodePublic bare = server.decode<ShowEpisodePublic>(episodeJSON());
    EXPECT_EQ(bare.id, std::nullopt);
    EXPECT_EQ(bare.title, "Pilot");
    EXPECT_EQ(bare.hlsRoot, "/srv/hls/harbor");
    EXPECT_EQ(bare.runtime, std::nullopt);
    EXPECT_TRUE(bare.videoVariants.empty() && bare.audioTracks.empty() && bare.subtitles.empty());
    // Exactly the seven required keys come back, sorted by name; absent members leave no trace.
    EXPECT_EQ(encoded(bare), R"({"audioTracks":[],"episodeNumber":1,"hlsRoot":"/srv/hls/harbor","seasonNumber":1,)"
                             R"("subtitles":[],"title":"Pilot","videoVariants":[]})");

    // Fills the optional members using both key spellings. Keys ending in ID or JSON stay in camel
    // case, because their snake-case spelling would not convert back to those capitals.
    const ShowEpisodePublic full = server.decode<ShowEpisodePublic>(episodeJSON(
        R"(,"id":)" + quotedID(5) + R"(,"showID":)" + quotedID(1) + R"(,"seasonID":)" + quotedID(2) +
        R"(,"overview":null,"air_date":"around Easter","runtime":52,"tmdbEpisodeID":4001,"still_path":"/s.jpg",)"
        R"("source_bitrate":"18 Mbps","hls_relative_path":"s01/e01","segment_duration":6.006,)"
        R"("video_variant_count":3,"tmdbSnapshotJSON":{"crew":[],"vote_average":7.5},"created_at":1700000000)"));
    EXPECT_EQ(full.id, uuidOf(5));
    EXPECT_EQ(full.showID, uuidOf(1));
    EXPECT_EQ(full.seasonID, uuidOf(2));
    EXPECT_EQ(full.overview, std::nullopt);
    // The air date is kept as plain text, so a value that is no date at all passes through
    // unchanged.
    EXPECT_EQ(full.airDate, "around Easter");
    EXPECT_EQ(full.runtime, 52);
    EXPECT_EQ(full.tmdbEpisodeID, 4001);
    EXPECT_EQ(full.sourceBitrate, "18 Mbps");
    EXPECT_EQ(full.hlsRelativePath, "s01/e01");
    // An exact comparison is fine here: the same decimal literal gives the same double on both
    // sides.
    EXPECT_EQ(full.segmentDuration, 6.006);
    // The count is the server's: three variants announced beside an empty list, neither corrected.
    EXPECT_EQ(full.videoVariantCount, 3);
    EXPECT_TRUE(full.videoVariants.empty());
    // The expected value is read with the plain decoder, so the inner key vote_average must come
    // out the same through both decoders: key conversion may not reach into the snapshot.
    EXPECT_EQ(full.tmdbSnapshotJSON, plainDecoder().decode<AnyCodable>(R"({"crew":[],"vote_average":7.5})"));
    EXPECT_EQ(full.createdAt, secondsAfter1970(1'700'000'000));

    const ShowEpisodePublic again = roundTripped(full);
    // Compared through the written JSON, so a member lost on the way back in would show as a
    // missing key.
    EXPECT_EQ(encoded(again), encoded(full));
    EXPECT_EQ(encoded(full).find("overview"), std::string::npos);
}

TEST(ShowEpisodeTest, IdentifierKeysInSnakeCaseMatchNothing)
{
    // Conversion capitalises only the first letter after an underscore: show_id becomes showId,
    // which is not showID. Since these members are optional, the unmatched keys are ignored
    // without an error and the values stay absent.
    const ShowEpisodePublic episode = server.decode<ShowEpisodePublic>(
        episodeJSON(R"(,"show_id":)" + quotedID(1) + R"(,"season_id":)" + quotedID(2) +
                    R"(,"tmdb_episode_id":4001,"tmdb_snapshot_json":{"a":1})"));
    EXPECT_EQ(episode.showID, std::nullopt);
    EXPECT_EQ(episode.seasonID, std::nullopt);
    EXPECT_EQ(episode.tmdbEpisodeID, std::nullopt);
    EXPECT_EQ(episode.tmdbSnapshotJSON, std::nullopt);
}

TEST(ShowEpisodeTest, EachRequiredKeyAndEveryTypeIsStrict)
{
    for (const char* key : {"seasonNumber", "episodeNumber", "title", "hlsRoot", "videoVariants", "audioTracks",
                            "subtitles"}) {
        SCOPED_TRACE(key);
        // A missing key and a null are told apart by kind: keyNotFound for the first,
        // valueNotFound for the second.
        EXPECT_EQ(decodingFailure<ShowEpisodePublic>(server, episodeWithout(key)).kind(), Kind::keyNotFound);
        EXPECT_EQ(decodingFailure<ShowEpisodePublic>(server, episodeWithout(key)).codingPath(), key);
        // The key is skipped among the defaults and added again as null, so it occurs once in the
        // object.
        const std::string withNull = episodeJSON(",\"" + std::string(key) + "\":null", key);
        EXPECT_EQ(decodingFailure<ShowEpisodePublic>(server, withNull).kind(), Kind::valueNotFound);
    }
    // The wrong JSON type is a typeMismatch. The right type with an unusable value is
    // dataCorrupted: 52.5 is a number but not a whole one, and "episode-1" is text but not a UUID.
    const std::vector<std::pair<std::string, Kind>> failing = {
        {R"(,"runtime":"52")", Kind::typeMismatch},
        {R"(,"runtime":52.5)", Kind::dataCorrupted},
        {R"(,"id":"episode-1")", Kind::dataCorrupted},
        {R"(,"airDate":20110417)", Kind::typeMismatch},
        {R"(,"sourceBitrate":18000)", Kind::typeMismatch},
        {R"(,"segmentDuration":"6")", Kind::typeMismatch},
        {R"(,"createdAt":"Sunday")", Kind::dataCorrupted},
        {R"(,"videoVariants":{})", Kind::typeMismatch},
    };
    for (const auto& [extra, kind] : failing) {
        SCOPED_TRACE(extra);
        EXPECT_EQ(decodingFailure<ShowEpisodePublic>(server, episodeJSON(extra)).kind(), kind);
    }
    // Null is an accepted way to leave out an optional member, unlike a required one.
    EXPECT_EQ(server.decode<ShowEpisodePublic>(episodeJSON(R"(,"runtime":null)")).runtime, std::nullopt);
}

TEST(ShowEpisodeTest, TracksDecodeStrictlyAndCompareEveryField)
{
    const ShowEpisodePublic episode = server.decode<ShowEpisodePublic>(
        R"({"seasonNumber":1,"episodeNumber":1,"title":"Pilot","hlsRoot":"/h","videoVariants":[)" + variantJSON +
        R"(],"audioTracks":[)" + audioJSON + R"(],"subtitles":[)" + subtitleJSON + "]}");
    // The size checks stop the test before it indexes an empty vector.
    ASSERT_EQ(episode.videoVariants.size(), 1U);
    // The nullopt arguments stand for the members that variantJSON leaves out.
    EXPECT_EQ(episode.videoVariants[0], ShowEpisodeVideoVariant(std::nullopt, "1080p", "H.264 8 Mbps", std::nullopt,
                                                                true, std::nullopt));
    ASSERT_EQ(episode.audioTracks.size(), 1U);
    EXPECT_EQ(episode.audioTracks[0],
              ShowEpisodeAudioTrack(std::nullopt, "a1", "E-AC-3", std::nullopt, "5.1", false));
    ASSERT_EQ(episode.subtitles.size(), 1U);
    // A flag left out stays absent, not false, and is not written back.
    EXPECT_EQ(episode.subtitles[0].isForced, std::nullopt);
    EXPECT_EQ(encoded(episode.subtitles[0]), R"({"filename":"en.vtt","identifier":"s1","label":"English"})");
    EXPECT_EQ(roundTripped(episode.audioTracks[0]), episode.audioTracks[0]);

    // Each copy below changes one member that was absent. Setting a flag to false counts as a
    // change too, because absent and false are different values.
    ShowEpisodeAudioTrack withID = episode.audioTracks[0];
    withID.id = uuidOf(7);
    EXPECT_NE(withID, episode.audioTracks[0]);
    ShowEpisodeSubtitle forced = episode.subtitles[0];
    forced.isForced = false;
    EXPECT_NE(forced, episode.subtitles[0]);
    ShowEpisodeVideoVariant notIMAX = episode.videoVariants[0];
    notIMAX.isIMAX = false;
    EXPECT_NE(notIMAX, episode.videoVariants[0]);

    // One bad track fails the episode, naming where.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {R"(,"videoVariants":[{"name":"1080p"}])", "videoVariants[0].details"},
        {R"(,"videoVariants":[{"name":"1080p","details":"x","hasHDR":"yes"}])", "videoVariants[0].hasHDR"},
        {R"(,"audioTracks":[)" + audioJSON + R"(,{"details":"AAC"}])", "audioTracks[1].identifier"},
        {R"(,"audioTracks":[{"identifier":"a","details":"d","channels":6}])", "audioTracks[0].channels"},
        {R"(,"subtitles":[{"identifier":"s","label":"l"}])", "subtitles[0].filename"},
        {R"(,"subtitles":[{"identifier":"s","label":"l","filename":"f","is_forced":1}])", "subtitles[0].is_forced"},
        {R"(,"subtitles":[{"identifier":"s","label":"l","filename":"f","id":"s"}])", "subtitles[0].id"},
    };
    for (const auto& [extra, path] : failing) {
        SCOPED_TRACE(extra);
        // Positions count from zero, so audioTracks[1] is the track after the good one. The path
        // names a key as the JSON spells it: is_forced is reported that way, not as isForced.
        EXPECT_EQ(decodingFailure<ShowEpisodePublic>(server, episodeJSON(extra)).codingPath(), path);
    }
}

TEST(ShowSeasonTest, OnlyTheNumberIsRequiredAndListsMayBeAbsent)
{
    const ShowSeasonPublic bare = server.decode<ShowSeasonPublic>(R"({"seasonNumber":1})");
    EXPECT_EQ(bare.seasonNumber, 1);
    EXPECT_EQ(bare.videos, std::nullopt);
    EXPECT_EQ(encoded(bare), R"({"seasonNumber":1})");

    // Absent and empty lists differ, in comparison and in what is written.
    const ShowSeasonPublic nullVideos = server.decode<ShowSeasonPublic>(R"({"seasonNumber":1,"videos":null})");
    // Null reads as absent and so equals the bare season, while an empty list is a value and is
    // written back as [].
    const ShowSeasonPublic emptyVideos = server.decode<ShowSeasonPublic>(R"({"seasonNumber":1,"videos":[]})");
    EXPECT_EQ(nullVideos, bare);
    EXPECT_NE(emptyVideos, bare);
    EXPECT_EQ(encoded(emptyVideos), R"({"seasonNumber":1,"videos":[]})");

    // Mixes key spellings at every level. The identifiers keep their camel-case form, as snake
    // case would not match them.
    const ShowSeasonPublic season = server.decode<ShowSeasonPublic>(
        R"({"season_number":2,"tmdbSeasonID":3624,"air_date":"spring","episode_count":10,"videos":[)"
        R"({"locale":"en-US","iso_639_1":"en","iso3166_1":"US","published_at":"2012-03-01T10:00:00Z"}],)"
        R"("local_trailers":[{"site":"YouTube","key":"k","locale":"en-US","playback":{"kind":"hls",)"
        R"("trailerAssetID":)" +
        quotedID(9) + R"(,"streamIdentifier":"s"}}]})");
    EXPECT_EQ(season.seasonNumber, 2);
    EXPECT_EQ(season.tmdbSeasonID, 3624);
    EXPECT_EQ(season.airDate, "spring");
    // Both the optional and its length are checked first, because front() needs a list that exists
    // and is not empty.
    ASSERT_TRUE(season.videos && season.videos->size() == 1);
    const ShowSeasonVideo& video = season.videos->front();
    // Digits have no upper case, so conversion merely removes the underscores: iso_639_1 becomes
    // iso6391 and iso3166_1 becomes iso31661. Those are also the keys written out below.
    EXPECT_EQ(video.iso639_1, "en");
    EXPECT_EQ(video.iso3166_1, "US");
    // 2012-03-01T10:00:00Z in seconds since 1970; it is written back as this number, not as the
    // text it was read from.
    EXPECT_EQ(video.publishedAt, secondsAfter1970(1'330'596'000));
    EXPECT_EQ(encoded(video), R"({"iso31661":"US","iso6391":"en","locale":"en-US","publishedAt":1330596000})");
    ASSERT_TRUE(season.localTrailers && season.localTrailers->size() == 1);
    EXPECT_EQ(roundTripped(season), season);

    // Each copy differs from the original in one place, two of them inside a nested list, so
    // equality has to compare the elements and not just the list sizes. The decoded season had no
    // identifier, so giving it one is a change as well.
    ShowSeasonPublic otherTrailer = season;
    otherTrailer.localTrailers->front().locale = "de-DE";
    ShowSeasonPublic otherVideo = season;
    otherVideo.videos->front().publishedAt.reset();
    ShowSeasonPublic noID = season;
    noID.id = uuidOf(4);
    for (const ShowSeasonPublic& changed : {otherTrailer, otherVideo, noID}) {
        EXPECT_NE(changed, season);
    }

    const std::vector<std::pair<std::string, std::string>> failing = {
        {R"({})", "seasonNumber"},
        {R"({"seasonNumber":null})", "seasonNumber"},
        {R"({"seasonNumber":"1"})", "seasonNumber"},
        {R"({"seasonNumber":1,"videos":[{"site":"YouTube"}]})", "videos[0].locale"},
        {R"({"seasonNumber":1,"videos":[{"locale":"en","publishedAt":"last spring"}]})", "videos[0].publishedAt"},
        {R"({"seasonNumber":1,"localTrailers":[{"site":"YouTube"}]})", "localTrailers[0].key"},
        {R"({"seasonNumber":1,"airDate":2012})", "airDate"},
        {R"({"seasonNumber":1,"updatedAt":"now"})", "updatedAt"},
    };
    for (const auto& [json, path] : failing) {
        SCOPED_TRACE(json);
        // A missing key, a null and a wrong type all report the path of the member itself.
        // Optional lists are still strict about their elements: a video without a locale or a
        // trailer without a key fails the season.
        EXPECT_EQ(decodingFailure<ShowSeasonPublic>(server, json).codingPath(), path);
    }
}

TEST(ShowTest, DecodesTheShowWithItsSeasonsAndEpisodes)
{
    // The smallest show used here has an identifier, a title and two empty lists. The lists are
    // required, so they are written back even when empty.
    const Show bare = server.decode<Show>(showJSON(""));
    EXPECT_EQ(bare.id, uuidOf(1));
    EXPECT_EQ(bare.title, "Harbor Lights");
    EXPECT_EQ(bare.hlsRoot, std::nullopt);
    EXPECT_EQ(bare.tmdb, std::nullopt);
    EXPECT_TRUE(bare.seasons.empty() && bare.episodes.empty());
    EXPECT_EQ(encoded(bare), R"({"episodes":[],"id":"00000000-0000-0000-0000-000000000001","seasons":[],)"
                             R"("title":"Harbor Lights"})");

    // An episode may name a season the show does not list; nothing ties the two together.
    const Show show = server.decode<Show>(
        R"({"title":"Harbor Lights","tmdbID":1399,"hls_root":"/srv/hls","tmdb":{"core":{"tmdbID":1399}},)"
        R"("seasons":[{"seasonNumber":1}],"episodes":[)" +
        episodeJSON(R"(,"seasonNumber":7)") + "," + episodeJSON() + "]}");
    // This show has no identifier in its JSON and still decodes.
    EXPECT_EQ(show.tmdbID, 1399);
    EXPECT_EQ(show.hlsRoot, "/srv/hls");
    ASSERT_TRUE(show.tmdb && show.tmdb->core);
    EXPECT_EQ(show.tmdb->core->tmdbID, 1399);
    ASSERT_EQ(show.episodes.size(), 2U);
    // The extra member replaced the default season number 1 with 7, though season 1 is the only
    // one listed.
    EXPECT_EQ(show.episodes[0].seasonNumber, 7);
    EXPECT_EQ(encoded(roundTripped(show)), encoded(show));
    EXPECT_EQ(server.decode<Show>(showJSON("", R"(,"tmdb":null)")).tmdb, std::nullopt);
}

TEST(ShowTest, OneBadPartFailsTheWholeShow)
{
    // The lists have to be present even when empty, and null will not do for one. The optional
    // tmdb block may be missing or null, but once it is present its core needs a tmdbID.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {R"({"title":"H","seasons":[]})", "episodes"},
        {R"({"title":"H","seasons":[],"episodes":null})", "episodes"},
        {R"({"title":"H","episodes":[]})", "seasons"},
        {R"({"seasons":[],"episodes":[]})", "title"},
        {showJSON(episodeJSON() + "," + episodeWithout("hlsRoot")), "episodes[1].hlsRoot"},
        {showJSON("", R"(,"tmdbID":"1399")"), "tmdbID"},
        {showJSON("", R"(,"tmdb":{"core":{}})"), "tmdb.core.tmdbID"},
        {showJSON("", R"(,"tmdb":{"locales":{}})"), "tmdb.locales"},
        {R"({"title":"H","seasons":[{"seasonNumber":"1"}],"episodes":[]})", "seasons[0].seasonNumber"},
    };
    for (const auto& [json, path] : failing) {
        SCOPED_TRACE(json);
        // The path leads through the nested records to the member at fault: in episodes[1].hlsRoot
        // the first episode is good and the second lacks its root, yet no part of the show is
        // returned.
        EXPECT_EQ(decodingFailure<Show>(server, json).codingPath(), path);
    }
}
