/*
 * Checks how search hits are read from JSON, identified, written back and matched to a locale.
 * Most decoding cases go through a helper that wraps a few raw JSON members in an otherwise valid
 * person hit, so a case shows just the members it is about. The identity and artwork cases build
 * results straight from the constructor and then set public fields, which keeps the decoder out of
 * the outcome. Lenient fields and strict fields are tested apart, because a bad value in the first
 * kind is passed over while one in the second fails the decoding.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/SearchResult.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

// Takes raw JSON members without braces, such as "id":287, and splices them in after the two fixed
// ones. The comma is added only when there is something to follow it, so an empty argument still
// gives valid JSON.
SearchResult hit(const std::string& members)
{
    return plainDecoder().decode<SearchResult>(R"({"mediaType":"person","title":"T")" +
                                               (members.empty() ? "" : "," + members) + "}");
}

// The arguments are positional and nearly all absent, so a new constructor parameter must be added
// here at the matching place. The three empty lists at the end are the videos.
SearchResult bare(SearchMediaType type, std::string title, std::optional<std::string> subtitle = std::nullopt)
{
    return SearchResult(std::nullopt, type, std::nullopt, std::move(title), std::move(subtitle), std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

} // namespace

TEST(SearchResultTest, IdentifiersAreReadLenientlyInOrder)
{
    // A numeric id on a person is taken as the TMDB person number, not as the resource identifier,
    // and profilePath stands in for the missing poster.
    const auto person = hit(R"("id":287,"profilePath":"/p.jpg")");
    EXPECT_EQ(person.resourceID, std::nullopt);
    EXPECT_EQ(person.tmdbPersonID, 287);
    EXPECT_EQ(person.posterPath, "/p.jpg");
    EXPECT_TRUE(person.videos.empty() && person.videosEn.empty() && person.videosEs.empty());
    EXPECT_EQ(person.id(), "person-tmdb-287");

    // The same number on a movie must not become a person number. The rfind call with position 0
    // is a prefix test, since the rest of the fallback identity is not fixed here.
    const auto movie = plainDecoder().decode<SearchResult>(R"({"mediaType":"movie","title":"T","id":287})");
    EXPECT_EQ(movie.tmdbPersonID, std::nullopt);
    EXPECT_EQ(movie.id().rfind("movie-fallback-", 0), 0u);
    // The fallback identity ignores letter case in any script.
    const auto upper = plainDecoder().decode<SearchResult>(R"({"mediaType":"movie","title":"ÉCOLE"})");
    const auto lower = plainDecoder().decode<SearchResult>(R"({"mediaType":"movie","title":"école"})");
    EXPECT_EQ(upper.id(), lower.id());

    // An id that parses as a UUID wins, and its lower-case digits come out upper-case in the
    // identity.
    const auto library = hit(R"("id":"00000000-0000-0000-0000-0000000000ab")");
    EXPECT_EQ(library.id(), "person-00000000-0000-0000-0000-0000000000AB");
    EXPECT_EQ(hit(R"("id":"not-a-uuid")").resourceID, std::nullopt);

    // Text counts when the whole of it is a signed decimal integer that fits 64 bits: "+12" gives
    // 12, while 9223372036854775808 is one too large. An unusable value lets the next key try, so
    // " 12" yields to tmdbID 7 and true yields to id 9.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> integers = {
        {R"("tmdbPersonID":"+12")", 12},
        {R"("tmdbPersonID":-5)", -5},
        {R"("tmdbPersonID":" 12","tmdbID":7)", 7},
        {R"("tmdbPersonID":"12.0","tmdbID":"x")", std::nullopt},
        {R"("tmdbPersonID":"12abc")", std::nullopt},
        {R"("tmdbPersonID":"")", std::nullopt},
        {R"("tmdbPersonID":"9223372036854775808")", std::nullopt},
        {R"("tmdbPersonID":true,"id":9)", 9},
        {R"("tmdb_person_id":3)", std::nullopt}};
    for (const auto& [members, expected] : integers) {
        SCOPED_TRACE(members);
        EXPECT_EQ(hit(members).tmdbPersonID, expected);
    }

    // Null or a number falls through to profilePath, but an empty string is a value and ends the
    // search.
    const std::vector<std::pair<std::string, std::optional<std::string>>> posters = {
        {R"("posterPath":null,"profilePath":"/p")", "/p"},
        {R"("posterPath":4,"profilePath":"/p")", "/p"},
        {R"("posterPath":"","profilePath":"/p")", ""},
        {R"("profilePath":7)", std::nullopt}};
    for (const auto& [members, expected] : posters) {
        SCOPED_TRACE(members);
        EXPECT_EQ(hit(members).posterPath, expected);
    }
}

TEST(SearchResultTest, StrictFieldsFailTheHitAndTheResponse)
{
    for (const char* json : {R"({"title":"T"})", R"({"mediaType":"episode","title":"T"})",
                             R"({"mediaType":"movie"})", R"({"mediaType":"movie","title":"T","subtitle":3})",
                             R"({"mediaType":"movie","title":"T","videos":{}})"}) {
        SCOPED_TRACE(json);
        decodingFailure<SearchResult>(plainDecoder(), json);
    }
    // The first person is valid and only the second has a numeric subtitle, so this proves that a
    // bad hit is not dropped from the list but fails the response.
    decodingFailure<SearchResponse>(plainDecoder(),
                                    R"({"people":[{"mediaType":"person","title":"A"},{"mediaType":"person","title":"B",)"
                                    R"("subtitle":1}]})");

    const auto empty = plainDecoder().decode<SearchResponse>("{}");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(encoded(empty), R"({"movies":[],"people":[],"shows":[]})");
    // A null list reads like a missing one, both for the response and for the videos inside a hit.
    const auto withPerson = plainDecoder().decode<SearchResponse>(
        R"({"movies":null,"people":[{"mediaType":"person","title":"A","videos":null}]})");
    EXPECT_FALSE(withPerson.isEmpty());
    EXPECT_EQ(plainDecoder().decode<SearchResponse>(encoded(withPerson)), withPerson);
}

TEST(SearchResultTest, EncodesTheBestIdentifierUnderId)
{
    // With no identifier at hand the key is still written, as null, rather than left out.
    const auto anonymous = bare(SearchMediaType::show, "T");
    EXPECT_NE(encoded(anonymous).find(R"("id":null)"), std::string::npos);

    // The person number is written twice, under id and under its own key, and reading both back
    // must give an equal value.
    const auto person = hit(R"("tmdbPersonID":287)");
    const std::string written = encoded(person);
    EXPECT_NE(written.find(R"("id":287)"), std::string::npos);
    EXPECT_NE(written.find(R"("tmdbPersonID":287)"), std::string::npos);
    EXPECT_EQ(plainDecoder().decode<SearchResult>(written), person);

    const auto library = hit(R"("id":"00000000-0000-0000-0000-0000000000ab","tmdbID":5)");
    EXPECT_EQ(plainDecoder().decode<SearchResult>(encoded(library)), library);
}

TEST(SearchResultTest, FallbackIdentityIgnoresLetterCaseWithinARun)
{
    // The fallback identity depends on media type, title and subtitle. The identities are compared
    // with each other instead of with literals, as their exact text is not part of the contract.
    EXPECT_EQ(bare(SearchMediaType::movie, "Heat").id(), bare(SearchMediaType::movie, "HEAT").id());
    EXPECT_NE(bare(SearchMediaType::movie, "Heat").id(), bare(SearchMediaType::show, "Heat").id());
    EXPECT_NE(bare(SearchMediaType::movie, "Heat", "1995").id(), bare(SearchMediaType::movie, "Heat").id());
}

TEST(SearchResultTest, ArtworkFollowsTheLocaleLanguage)
{
    // Only the first language part decides, after trimming and ignoring case, with either - or _
    // as separator. "-es" still counts as Spanish, while "esp" shows that a mere prefix does not.
    const std::vector<std::pair<std::optional<std::string>, bool>> locales = {
        {"es", true},      {"ES", true},     {" es-MX ", true}, {"es_ES", true}, {"-es", true},
        {"en-US", false},  {"esp", false},   {"spa", false},    {"pt-BR", false}, {"", false},
        {std::nullopt, false}};
    SearchResult result = bare(SearchMediaType::movie, "T");
    result.posterPathEn = "/en";
    result.posterPath = "/neutral";
    result.posterPathEs = "/es";
    result.logoPath = "/logo";
    result.logoPathEn = "/logo-en";
    result.logoPathEs = "/logo-es";
    for (const auto& [locale, spanish] : locales) {
        SCOPED_TRACE(locale.value_or("(absent)"));
        EXPECT_EQ(result.preferredPosterPath(locale), spanish ? "/es" : "/en");
        EXPECT_EQ(result.preferredLogoPath(locale), spanish ? "/logo-es" : "/logo-en");
    }

    // A blank Spanish poster is skipped and the neutral path is returned trimmed. Backdrops follow
    // another order: the neutral one wins even for Spanish.
    SearchResult spaced = bare(SearchMediaType::movie, "T");
    spaced.posterPathEs = "   ";
    spaced.posterPath = " /p.jpg ";
    spaced.backdropPath = "/b";
    spaced.backdropPathEs = "/b-es";
    spaced.logoPath = "/l";
    EXPECT_EQ(spaced.preferredPosterPath("es-MX"), "/p.jpg");
    EXPECT_EQ(spaced.preferredBackdropPath("es"), "/b");
    EXPECT_EQ(spaced.preferredLogoPath("fr"), "/l");

    const VideoItem video("YouTube", "k", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt);
    // The lists differ in length, one against two, so the comparisons can tell which was chosen.
    spaced.videos = {video};
    spaced.videosEs = {video, video};
    EXPECT_EQ(spaced.preferredVideos(std::nullopt), spaced.videos);
    EXPECT_EQ(spaced.preferredVideos("es"), spaced.videosEs);
    EXPECT_TRUE(bare(SearchMediaType::movie, "T").preferredVideos("es").empty());
}
