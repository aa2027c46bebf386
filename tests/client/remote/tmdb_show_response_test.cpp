/*
 * Checks how TMDB show JSON becomes the app's show detail. The certification test decodes just the
 * ratings block, and the others decode whole responses. Together they pin the choice of rating for
 * a locale, the mapping of fields, credits and videos, the result when optional data is absent,
 * and the path reported when a block is incomplete.
 */
#include "client/entities/movie/movie_test_support.h"

#include "client/data/remote/TMDBShowResponse.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace TmdbShowResponseTests {

namespace {

using Locale = std::optional<std::string>;

// Supplies the required id, name and empty genre list, so a test writes only the members it is
// about.
TMDBShowDetailResponse showResponse(const std::string& members)
{
    return plainDecoder().decode<TMDBShowDetailResponse>(R"({"id":1399,"name":"Harbor","genres":[])" +
                                                         (members.empty() ? "" : "," + members) + "}");
}

} // namespace

TEST(TMDBShowResponseTest, CertificationTriesEveryEntryOfEachRegionThenAnyEntry)
{
    // The first CA entry is blank and the second usable. "fr-CA" must reach "13+"; stopping at the
    // first CA entry would give the US rating instead.
    const std::string northAmerica = R"([{"iso_3166_1":"US","rating":"TV-14"},{"iso_3166_1":"CA","rating":" "},)"
                                     R"({"iso_3166_1":"CA","rating":"13+"}])";
    struct Case {
        std::string results;
        Locale locale;
        Locale expected;
    };
    // Without a locale US is still preferred. When no preferred region is present, the first
    // usable entry in list order answers, so "16" comes before "15". That last step also accepts
    // an entry without a region, and the rating is trimmed. Blank and absent ratings together give
    // no value.
    const std::vector<Case> cases = {
        {northAmerica, "fr-CA", "13+"},
        {northAmerica, "en-US", "TV-14"},
        {northAmerica, std::nullopt, "TV-14"},
        {R"([{"iso_3166_1":"us","rating":"TV-PG"}])", "en-US", "TV-PG"},
        {R"([{"iso_3166_1":"DE","rating":"16"},{"iso_3166_1":"GB","rating":"15"}])", "en-US", "16"},
        {R"([{"rating":" TV-MA\n"},{"iso_3166_1":"GB","rating":"15"}])", "en-US", "TV-MA"},
        {R"([{"iso_3166_1":"US","rating":""},{"iso_3166_1":"GB"}])", "en-US", std::nullopt}};
    for (const auto& [results, locale, expected] : cases) {
        SCOPED_TRACE(results);
        const auto block = plainDecoder().decode<TMDBShowContentRatingsBlock>(R"({"results":)" + results + "}");
        EXPECT_EQ(block.certification(locale), expected);
    }
}

TEST(TMDBShowResponseTest, MapsTheDocumentToTheShowDetail)
{
    // Crew again precedes cast in the input, while the expected credits start with the two cast
    // members.
    const TMDBShowDetail detail =
        showResponse(
            R"("original_name":"Hafen","first_air_date":"2021-03-04","next_episode_to_air":{"air_date":"2026-1-2","id":5},)"
            R"("number_of_seasons":3,"vote_average":7.5,"external_ids":{"imdb_id":"tt1","facebook_id":"f"},)"
            R"("content_ratings":{"results":[{"iso_3166_1":"DE","rating":"12"}]},)"
            R"("images":{"logos":[{"file_path":"/en.png","iso_639_1":"en"}]},)"
            R"("credits":{"crew":[{"id":3,"name":"C","department":"Writing","job":"Writer","credit_id":"w"}],)"
            R"("cast":[{"id":1,"name":"A","order":0,"character":"Ann","credit_id":"a"},)"
            R"({"id":2,"name":"B","order":1,"gender":1,"profile_path":"/b.jpg","credit_id":"b"}]},)"
            R"("videos":{"results":[{"site":"YouTube","key":"k","published_at":"2019-08-28T17:00:09Z"}]})")
            .detail("de-DE");
    EXPECT_EQ(detail.tmdbID, 1399);
    EXPECT_EQ(detail.title, "Harbor");
    EXPECT_EQ(detail.originalTitle, "Hafen");
    // The IMDb ID is lifted out of the nested external IDs; the other ID in that block is not
    // needed.
    EXPECT_EQ(detail.imdbID, "tt1");
    EXPECT_EQ(detail.firstAirDate, "2021-03-04");
    // The air date is passed on as received: no zeros are added to "2026-1-2".
    EXPECT_EQ(detail.nextEpisodeReleaseDate, "2026-1-2");
    EXPECT_EQ(detail.certification, "12");
    EXPECT_EQ(detail.logoPath, "/en.png");
    EXPECT_EQ(detail.numberOfSeasons, 3);
    ASSERT_EQ(detail.credits.size(), 3u);
    EXPECT_TRUE(detail.credits[0].credit.isCast);
    EXPECT_EQ(detail.credits[0].credit.character, "Ann");
    EXPECT_EQ(detail.credits[1].credit.order, 1);
    EXPECT_EQ(detail.credits[1].person,
              Person(std::nullopt, 2, "B", std::nullopt, 1, "/b.jpg", std::nullopt, std::nullopt));
    const ShowCredit& crew = detail.credits[2].credit;
    EXPECT_FALSE(crew.isCast);
    EXPECT_EQ(crew.department, "Writing");
    EXPECT_EQ(crew.job, "Writer");
    EXPECT_EQ(crew.creditID, "w");
    // Order belongs to cast credits, so a crew credit leaves it absent instead of using 0, which
    // is a real position.
    EXPECT_EQ(crew.order, std::nullopt);
    ASSERT_EQ(detail.videos.size(), 1u);
    EXPECT_EQ(detail.videos[0].publishedAt, secondsAfter1970(1567011609));

    const TMDBShowDetail bare = showResponse("").detail("en-US");
    // Comparing the whole encoded text also proves what is not there: absent values leave no key
    // behind, whereas empty lists are still written.
    EXPECT_EQ(encoded(bare), R"({"credits":[],"genres":[],"title":"Harbor","tmdbID":1399,"videos":[]})");
    // A null block, an episode without an air date and external IDs without an IMDb ID all decode,
    // and each just leaves the value absent.
    for (const char* members : {R"("next_episode_to_air":null)", R"("next_episode_to_air":{"id":5})",
                                R"("external_ids":{"facebook_id":"f"})"}) {
        SCOPED_TRACE(members);
        const TMDBShowDetail partial = showResponse(members).detail(std::nullopt);
        EXPECT_EQ(partial.nextEpisodeReleaseDate, std::nullopt);
        EXPECT_EQ(partial.imdbID, std::nullopt);
    }
}

TEST(TMDBShowResponseTest, IncompleteBlocksFailNamingTheirPath)
{
    // Ratings and credits may be absent as blocks, but a block that is present must have its
    // lists. An air date given as a number fails too, as it is not turned into text.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {R"({"id":1,"name":"N"})", "genres"},
        {R"({"id":1,"name":"N","genres":[],"content_ratings":{}})", "content_ratings.results"},
        {R"({"id":1,"name":"N","genres":[],"credits":{"cast":[]}})", "credits.crew"},
        {R"({"id":1,"name":"N","genres":[],"next_episode_to_air":{"air_date":20260102}})",
         "next_episode_to_air.air_date"}};
    for (const auto& [json, path] : failures) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<TMDBShowDetailResponse>(plainDecoder(), json).codingPath(), path);
    }
}

} // namespace TmdbShowResponseTests
