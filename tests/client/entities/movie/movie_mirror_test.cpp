// A library movie's whole movie-database mirror, read as the server sends it.
#include "movie_test_support.h"

#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/MoviePublicTMDB.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace MovieMirrorTests {

namespace {

// Converts snake_case keys before lookup, so one JSON text may mix "file_path" with "tmdbID"; a
// key without underscores passes through unchanged.
const JSONDecoder server = snakeCaseDecoder();

// Two images, the poster first, so index 1 is the backdrop with "/c2.jpg". The text is a bare
// object, without array brackets, so tests can splice it into lists of their own.
const char* collectionJSON = R"({"collection":{"tmdbID":2344},"locales":[{"locale":"en-US","name":"The Matrix"}],)"
                             R"("images":[{"kind":"poster","file_path":"/c1.jpg"},{"kind":"backdrop","file_path":"/c2.jpg"}]})";

/// A mirror with one element in every list.
std::string fullMirror()
{
    // The std::string around the first literal is needed because collectionJSON is a plain
    // pointer, and two character pointers cannot be joined with +.
    return std::string(R"({"core":{"tmdbID":603,"runtime":136},"locales":[{"locale":"en-US","title":"The Matrix"}],)") +
           R"("images":[{"kind":"poster","file_path":"/p.jpg","iso_639_1":"en"}],"videos":[{"site":"YouTube","key":"k"}],)"
           R"("localTrailers":[{"site":"YouTube","key":"k","locale":"en-US","playback":{"kind":"trailer",)"
           R"("trailerAssetID":"00000000-0000-0000-0000-000000000001","stream_identifier":"s"}}],)"
           R"("credits":[{"credit":{"isCast":true,"creditID":"c1","character":"Neo"},"person":{"id":6384,"name":"Keanu"}}],)"
           R"("altTitles":[{"title":"Matrix"}],"releases":[{"iso_3166_1":"US","certification":"R","type":3}],)"
           R"("keywords":[{"tmdbKeywordID":1,"name":"simulation"}],)"
           R"("related":[{"relatedTmdbID":604,"relation":"sequel","locale":"en-US"}],"collections":[)" +
           collectionJSON + "]}";
}

/// The full mirror with one member replaced (or, with "", removed).
std::string mirrorWith(const std::string& key, const std::string& value)
{
    // The text is rebuilt by the decoder that keeps keys as written, so names such as "file_path"
    // reach the server decoder unconverted. An empty value erases the key, while the text "null"
    // stores an explicit null; the tests rely on that difference.
    return withMember(fullMirror(), key, value);
}

} // namespace

TEST(MoviePublicTMDBTest, DecodesEveryListAndEncodesAllElevenKeys)
{
    const MoviePublicTMDB mirror = server.decode<MoviePublicTMDB>(fullMirror());
    EXPECT_EQ(mirror.core.runtime, 136);
    // The wire key "iso_639_1" contains underscores itself, so this shows that it still finds its
    // member after key conversion.
    EXPECT_EQ(mirror.images.at(0).iso639_1, "en");
    EXPECT_EQ(mirror.localTrailers.at(0).locale, "en-US");
    // The person object has only a numeric "id", which Person takes as its tmdbPersonID.
    EXPECT_EQ(mirror.credits.at(0).person->tmdbPersonID, 6384);
    EXPECT_EQ(mirror.altTitles.at(0).title, "Matrix");
    EXPECT_EQ(mirror.releases.at(0).type, 3);
    EXPECT_EQ(mirror.related.at(0).relatedTmdbID, 604);
    ASSERT_EQ(mirror.collections.size(), 1u);
    EXPECT_EQ(mirror.collections[0].images.at(1).filePath, "/c2.jpg");
    // What it writes decodes to the same text again.
    const std::string written = encoded(mirror);
    // The encoder writes the members' own key names, so the decoder that keeps keys as written can
    // read them back. Comparing the two texts covers everything the encoder writes.
    EXPECT_EQ(encoded(plainDecoder().decode<MoviePublicTMDB>(written)), written);

    // Nine keys are present; "localTrailers" and "collections" are left out.
    const std::string emptyLists = R"({"core":{"tmdbID":603},"locales":[],"images":[],"videos":[],"credits":[],)"
                                   R"("altTitles":[],"releases":[],"keywords":[],"related":[]})";
    const MoviePublicTMDB bare = server.decode<MoviePublicTMDB>(emptyLists);
    EXPECT_TRUE(bare.localTrailers.empty());
    EXPECT_TRUE(bare.collections.empty());
    // Keys come out in alphabetical order. The two absent lists are written as [], whereas the
    // absent runtime inside "core" is not written at all.
    EXPECT_EQ(encoded(bare), R"({"altTitles":[],"collections":[],"core":{"tmdbID":603},"credits":[],"images":[],)"
                             R"("keywords":[],"localTrailers":[],"locales":[],"related":[],"releases":[],"videos":[]})");
}

TEST(MoviePublicTMDBTest, OnlyTrailersAndCollectionsMayBeLeftOut)
{
    // Removed, null and [] must all give an empty list. fullMirror puts one element in each of
    // these lists, so an emptied one proves the replacement took effect.
    for (const char* key : {"localTrailers", "collections"}) {
        for (const char* value : {"", "null", "[]"}) {
            SCOPED_TRACE(std::string(key) + " " + value);
            const MoviePublicTMDB mirror = server.decode<MoviePublicTMDB>(mirrorWith(key, value));
            EXPECT_TRUE(std::string(key) == "collections" ? mirror.collections.empty() : mirror.localTrailers.empty());
        }
    }
    for (const char* key : {"core", "locales", "images", "videos", "credits", "altTitles", "releases", "keywords",
                            "related"}) {
        for (const char* value : {"", "null"}) {
            SCOPED_TRACE(std::string(key) + " " + value);
            const DecodingError error = decodingFailure<MoviePublicTMDB>(server, mirrorWith(key, value));
            // The test looks at the first character: "" starts with the terminator and so expects
            // keyNotFound, while "null" starts with 'n' and expects valueNotFound.
            EXPECT_EQ(error.kind(), *value ? DecodingError::Kind::valueNotFound : DecodingError::Kind::keyNotFound);
        }
    }
    // A list that is not an array, and a bad element in any list, fail the whole mirror.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"core", "[]"},
             {"keywords", "{}"},
             {"localTrailers", R"([{"site":"YouTube","key":"k","locale":"en-US"}])"},
             {"videos", R"([{"official":"yes"}])"},
             {"credits", R"([{"credit":{"isCast":true,"credit_id":"c1"}}])"},
             {"collections", R"([{"collection":{"tmdbID":1},"locales":[]}])"},
             {"collections", R"([null,{"collection":{"tmdbID":"1"},"locales":[],"images":[]}])"},
         }) {
        // Some keys occur twice in the table, so the value is needed to tell the cases apart.
        SCOPED_TRACE(key + " " + value);
        // The returned error is ignored because the cases fail for different reasons;
        // decodingFailure itself reports a test failure if the decode succeeds.
        decodingFailure<MoviePublicTMDB>(server, mirrorWith(key, value));
    }
}

TEST(MoviePublicTMDBTest, NullCollectionEntriesAreDropped)
{
    // Nulls stand on both sides of the real entry, so dropping them must neither stop the list
    // early nor lose its neighbour.
    const MoviePublicTMDB mirror =
        server.decode<MoviePublicTMDB>(mirrorWith("collections", std::string("[null,") + collectionJSON + ",null]"));
    ASSERT_EQ(mirror.collections.size(), 1u);
    EXPECT_EQ(mirror.collections[0].collection.tmdbID, 2344);
    const std::string written = encoded(mirror);
    EXPECT_NE(written.find(R"("collections":[{"collection":{"tmdbID":2344})"), std::string::npos);
    // The whole text is searched, so absent optional members must be omitted too, not written as
    // null.
    EXPECT_EQ(written.find("null"), std::string::npos);
}

TEST(MoviePublicTMDBTest, FailuresNameTheirCodingPathFromTheMovie)
{
    // The first image is complete and the second lacks its file path, so the reported index has to
    // be 1, not 0.
    const std::string badCollection =
        R"([{"collection":{"tmdbID":2344},"locales":[],"images":[{"kind":"poster","file_path":"/a"},{"kind":"backdrop"}]}])";
    const DecodingError inMirror = decodingFailure<MoviePublicTMDB>(server, mirrorWith("collections", badCollection));
    EXPECT_EQ(inMirror.kind(), DecodingError::Kind::keyNotFound);
    // The path uses the converted name filePath, not the "file_path" of the JSON.
    EXPECT_EQ(inMirror.codingPath(), "collections[0].images[1].filePath");

    const std::string movie = R"({"title":"The Matrix","hls_root":"/hls/m","video_variants":[],"audio_tracks":[],)"
                              R"("subtitles":[],"tmdb":)" +
                              mirrorWith("collections", badCollection) + "}";
    // The same broken mirror sits one level deeper here, so the path only gains the "tmdb" prefix.
    const DecodingError inMovie = decodingFailure<Movie>(server, movie);
    EXPECT_EQ(inMovie.codingPath(), "tmdb.collections[0].images[1].filePath");
    // "core" is present but has no "tmdbID", so the path ends at the missing key itself.
    EXPECT_EQ(decodingFailure<Movie>(server, R"({"title":"T","hls_root":"/h","video_variants":[],"audio_tracks":[],)"
                                             R"("subtitles":[],"tmdb":{"core":{"runtime":136}}})")
                  .codingPath(),
              "tmdb.core.tmdbID");
}

} // namespace MovieMirrorTests
