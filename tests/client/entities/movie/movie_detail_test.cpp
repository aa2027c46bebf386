/*
 * Decodes whole movies, their details, locales, credits and keywords, and checks which missing,
 * null or mistyped members make a record fail and how a record is written back. The movie cases
 * start from one complete fixture and change a single member, so a failing case points to that
 * member. Most records are read with the plain decoder, which takes keys as sent; the snake-case
 * one shows which fields the converted keys reach. Expected texts are compared whole, so they
 * depend on sorted keys and on absent optional fields being left out.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/Keyword.h"
#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/MovieLocale.h"
#include "client/domain/entities/movie/TMDBMovieDetail.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

// The counts disagree with the lists on purpose: three variants are announced and one is listed,
// and one audio track is listed with no count. That separates a count taken from the JSON from one
// worked out from a list.
const char* movieJSON = R"({"id":"00000000-0000-0000-0000-0000000000ab","title":"Heat","year":1995,"tmdbID":949,)"
                        R"("sourceBitrate":"40 Mbps","hlsRoot":"/hls/heat","segmentDuration":6,)"
                        R"("videoVariantCount":3,"createdAt":"1970-01-01T00:01:40Z",)"
                        R"("videoVariants":[{"name":"UHD","details":"2160p HDR","hasHDR":true}],)"
                        R"("audioTracks":[{"identifier":"eng","details":"lossless","channels":"5.1"}],)"
                        R"("subtitles":[{"identifier":"eng","label":"English SDH","filename":"eng.srt"}],)"
                        R"("tmdb":{"core":{"tmdbID":949},"locales":[],"images":[],"videos":[],"credits":[],)"
                        R"("altTitles":[],"releases":[],"keywords":[],"related":[]}})";

/// The movie fixture with one top-level member replaced (or, with "", removed).
std::string movieWith(const std::string& key, const std::string& value)
{
    // The value is JSON text, so 40 stands for a number and a string has to bring its own quotes.
    return withMember(movieJSON, key, value);
}

} // namespace

TEST(MovieTest, DecodesAndCarriesCountsAsSent)
{
    // The fixture's keys hold no underscores, so key conversion has nothing to change and both
    // decoders must give the same movie.
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        const Movie movie = decoder.decode<Movie>(movieJSON);
        EXPECT_EQ(movie.id, uuidOf(0xAB));
        EXPECT_EQ(movie.tmdbID, 949);
        EXPECT_EQ(movie.sourceBitrate, "40 Mbps");
        // The fixture sends the integer 6, which a floating-point field accepts.
        EXPECT_EQ(movie.segmentDuration, 6.0);
        // One variant is listed, yet the count stays at the 3 that was sent. In the same way, the
        // missing audio count below stays absent and is not filled in from the list.
        EXPECT_EQ(movie.videoVariantCount, 3);
        EXPECT_EQ(movie.audioTrackCount, std::nullopt);
        EXPECT_EQ(movie.createdAt, secondsAfter1970(100));
        EXPECT_EQ(movie.videoVariants,
                  std::vector<MovieVideoVariant>{MovieVideoVariant(std::nullopt, "UHD", "2160p HDR", std::nullopt,
                                                                   true, std::nullopt)});
        EXPECT_EQ(movie.audioTracks.at(0).channels, "5.1");
        EXPECT_EQ(movie.subtitles.at(0).filename, "eng.srt");
        ASSERT_TRUE(movie.tmdb.has_value());
        EXPECT_EQ(movie.tmdb->core.tmdbID, 949);
    }
    // "tmdb_id" converts to "tmdbId", which is not the field's key.
    const Movie converted = snakeCaseDecoder().decode<Movie>(
        R"({"title":"T","hls_root":"/h","tmdb_id":5,"video_variants":[],"audio_tracks":[],"subtitles":[]})");
    EXPECT_EQ(converted.tmdbID, std::nullopt);
    EXPECT_EQ(converted.hlsRoot, "/h");
}

TEST(MovieTest, StrictFieldsFailTheMovie)
{
    // The three lists, the title and the HLS root may not be missing. Optional fields such as the
    // year or "tmdb" may be, but once present they need the right type, and one bad list element
    // fails the whole movie.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"videoVariants", ""},        {"audioTracks", ""},        {"subtitles", ""},
        {"videoVariants", "null"},    {"title", ""},              {"title", "null"},
        {"hlsRoot", ""},              {"sourceBitrate", "40"},    {"year", R"("1995")"},
        {"id", R"("heat")"},          {"videoVariants", R"([{"name":"UHD"}])"},
        {"subtitles", R"([{"identifier":"eng","label":"E","filename":"e.srt","isForced":"no"}])"},
        {"tmdb", R"({"core":{"title":"Heat"}})"},  {"tmdb", "[]"},
    };
    for (const auto& [key, value] : failing) {
        SCOPED_TRACE(key + " " + value);
        // The returned error is dropped, as these cases ask only that decoding fails and not how.
        decodingFailure<Movie>(plainDecoder(), movieWith(key, value));
    }
    // For optional fields null means the same as a missing key, so the movie still decodes.
    const std::vector<std::pair<std::string, std::string>> absent = {
        {"id", "null"}, {"tmdb", "null"}, {"year", "null"}, {"year", ""}, {"createdAt", "null"}};
    for (const auto& [key, value] : absent) {
        SCOPED_TRACE(key + " " + value);
        EXPECT_TRUE(decodes<Movie>(plainDecoder(), movieWith(key, value)));
    }
    // An empty list satisfies the requirement that a missing or null one breaks, and the count of
    // 3 is again left as sent.
    const Movie empty = plainDecoder().decode<Movie>(movieWith("videoVariants", "[]"));
    EXPECT_TRUE(empty.videoVariants.empty());
    EXPECT_EQ(empty.videoVariantCount, 3);
}

TEST(MovieTest, EncodesPresentFieldsAndEmptyLists)
{
    const Movie movie(std::nullopt, "T", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/h",
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      {}, {}, {}, std::nullopt);
    // Empty lists are written out because decoding requires them; leaving them out would produce a
    // movie that could not be read again.
    EXPECT_EQ(encoded(movie), R"({"audioTracks":[],"hlsRoot":"/h","subtitles":[],"title":"T","videoVariants":[]})");
    const Movie full = plainDecoder().decode<Movie>(movieJSON);
    const std::string written = encoded(full);
    // Writing the movie that was read back must give the same text, so nothing is lost or changed
    // on the second pass.
    EXPECT_EQ(encoded(plainDecoder().decode<Movie>(written)), written);
    // The fixture's "tmdb" has no "collections", so a missing list is read there as an empty one
    // and then written.
    EXPECT_NE(written.find(R"("tmdb":{"altTitles":[],"collections":[],"core":{"tmdbID":949},)"), std::string::npos);
    // The identifier arrived in lower case and is written in upper case.
    EXPECT_NE(written.find(R"("id":"00000000-0000-0000-0000-0000000000AB")"), std::string::npos);

    const MovieSubtitle unforced(std::nullopt, "eng", "E", "e.srt", std::nullopt, std::nullopt);
    MovieSubtitle forcedFalse = unforced;
    // "Not stated" and "stated as false" are different values, and equality keeps them apart.
    forcedFalse.isForced = false;
    EXPECT_NE(unforced, forcedFalse);
}

TEST(TMDBMovieDetailTest, DecodesStrictlyAndComparesEveryField)
{
    const std::string json = R"({"tmdb_id":1,"tmdbID":949,"title":"Heat","imdb_id":"tt1","release_date":"1995-12-15",)"
                             R"("runtime":170,"vote_average":8,"genres":["Crime"],)"
                             R"("credits":[{"credit":{"isCast":true,"creditID":"c1","order":0},)"
                             R"("person":{"id":1,"name":"Al"}}],"videos":[{"site":"YouTube","key":"k"}]})";
    const TMDBMovieDetail detail = snakeCaseDecoder().decode<TMDBMovieDetail>(json);
    // "tmdb_id" converts to "tmdbId" and is ignored, so its 1 does not compete with the 949 under
    // "tmdbID".
    EXPECT_EQ(detail.id(), 949);
    EXPECT_EQ(detail.imdbID, std::nullopt); // "imdb_id" converts to "imdbId"
    EXPECT_EQ(detail.releaseDate, "1995-12-15");
    EXPECT_EQ(detail.voteAverage, 8.0);
    ASSERT_EQ(detail.credits.size(), 1u);
    // In the JSON the person's number is under "id", though the field is called tmdbPersonID.
    EXPECT_EQ(detail.credits[0].person->tmdbPersonID, 1);
    EXPECT_EQ(roundTripped(detail), detail);

    TMDBMovieDetail reordered = detail;
    // After these two lines the keys run "other", "k"; the swapped copy has "k", "other". The
    // contents match and only the order differs, which must be enough to make the details unequal.
    reordered.videos.push_back(reordered.videos[0]);
    reordered.videos[0].key = "other";
    TMDBMovieDetail swapped = reordered;
    std::swap(swapped.videos[0], swapped.videos[1]);
    EXPECT_NE(swapped, reordered);
    TMDBMovieDetail noVote = detail;
    // No vote and a vote of 0.0 must not compare equal.
    noVote.voteAverage = std::nullopt;
    TMDBMovieDetail zeroVote = detail;
    zeroVote.voteAverage = 0.0;
    EXPECT_NE(noVote, zeroVote);

    const std::string base = R"("tmdbID":1,"title":"T")";
    // The first three cases each leave out one required list. The rest put text where a number
    // belongs, a number where the text release date belongs, or a credit entry without its
    // "credit".
    for (const std::string& fields : {base + R"(,"credits":[],"videos":[])", base + R"(,"genres":[],"videos":[])",
                                     base + R"(,"genres":[],"credits":[])",
                                     std::string(R"("tmdbID":"1","title":"T","genres":[],"credits":[],"videos":[])"),
                                     base + R"(,"genres":[],"credits":[],"videos":[],"runtime":"170")",
                                     base + R"(,"genres":[],"credits":[],"videos":[],"releaseDate":1995)",
                                     base + R"(,"genres":[],"credits":[{"person":null}],"videos":[])"}) {
        SCOPED_TRACE(fields);
        decodingFailure<TMDBMovieDetail>(plainDecoder(), "{" + fields + "}");
    }
    const TMDBMovieDetail bare =
        plainDecoder().decode<TMDBMovieDetail>("{" + base + R"(,"genres":[],"credits":[],"videos":[]})");
    EXPECT_EQ(encoded(bare), R"({"credits":[],"genres":[],"title":"T","tmdbID":1,"videos":[]})");
}

TEST(MovieLocaleTest, KeepsRawJSONOfAnyKind)
{
    // Each kind of JSON value must come through unchanged, so it is compared with the same text
    // decoded on its own.
    for (const char* value : {R"({"a":1})", "[1]", "3", R"("x")", "false"}) {
        SCOPED_TRACE(value);
        const MovieLocale locale =
            plainDecoder().decode<MovieLocale>(std::string(R"({"locale":"en-US","translationJSON":)") + value + "}");
        EXPECT_EQ(locale.translationJSON, plainDecoder().decode<AnyCodable>(value));
    }
    const MovieLocale nullBlob =
        plainDecoder().decode<MovieLocale>(R"({"locale":"en-US","translationJSON":null,"title":"Heat"})");
    // Null becomes an absent field, not a stored null value, which is why the member is gone from
    // the written text.
    EXPECT_EQ(nullBlob.translationJSON, std::nullopt);
    EXPECT_EQ(encoded(nullBlob), R"({"locale":"en-US","title":"Heat"})");
    decodingFailure<MovieLocale>(plainDecoder(), R"({"title":"Heat"})");
    // A malformed identifier fails the locale, unlike in a list item, where it is just dropped.
    decodingFailure<MovieLocale>(plainDecoder(), R"({"locale":"en-US","id":"x"})");
}

TEST(MovieCreditTest, CreditsAndKeywords)
{
    const MoviePublicCredit withoutPerson =
        plainDecoder().decode<MoviePublicCredit>(R"({"credit":{"isCast":false,"creditID":"c","job":"Director"}})");
    EXPECT_EQ(withoutPerson.person, std::nullopt);
    EXPECT_EQ(withoutPerson,
              plainDecoder().decode<MoviePublicCredit>(
                  R"({"credit":{"isCast":false,"creditID":"c","job":"Director"},"person":null})"));
    EXPECT_EQ(encoded(withoutPerson), R"({"credit":{"creditID":"c","isCast":false,"job":"Director"}})");
    // The person may be missing, but one that is present must be complete: a name without an "id"
    // fails the whole credit.
    for (const char* json : {R"({"person":{"id":1,"name":"A"}})", R"({"credit":{"creditID":"c"}})",
                             R"({"credit":{"isCast":true,"creditID":1}})",
                             R"({"credit":{"isCast":true,"creditID":"c"},"person":{"name":"A"}})"}) {
        SCOPED_TRACE(json);
        decodingFailure<MoviePublicCredit>(plainDecoder(), json);
    }

    const Keyword keyword = plainDecoder().decode<Keyword>(R"({"tmdbKeywordID":9,"name":"heist"})");
    EXPECT_EQ(keyword, Keyword(std::nullopt, 9, "heist"));
    EXPECT_EQ(encoded(keyword), R"({"name":"heist","tmdbKeywordID":9})");
    EXPECT_EQ(encoded(Keyword(uuidOf(0xAB), 9, "heist")),
              R"({"id":"00000000-0000-0000-0000-0000000000AB","name":"heist","tmdbKeywordID":9})");
    for (const char* json : {R"({"tmdbKeywordID":9})", R"({"tmdbKeywordID":"9","name":"h"})",
                             R"({"id":"heist","tmdbKeywordID":9,"name":"h"})"}) {
        SCOPED_TRACE(json);
        decodingFailure<Keyword>(plainDecoder(), json);
    }
    // "tmdb_keyword_id" converts to "tmdbKeywordId", not the field's key.
    decodingFailure<Keyword>(snakeCaseDecoder(), R"({"tmdb_keyword_id":9,"name":"h"})");
}
