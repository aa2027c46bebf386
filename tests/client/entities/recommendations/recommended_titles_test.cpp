/*
 * Checks how recommendation responses are read from JSON, written back and identified. Most
 * fixtures come in pairs, a JSON text and the value it must decode to, so a change to one half has
 * to be repeated in the other. The tests start with the metadata and the signals, go on to whole
 * responses for movies and shows, and end with the identity strings. Failure cases are made by
 * altering one member of a good record, so the altered member is what makes decoding fail.
 */
#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/recommendations/RecommendedTitles.h"
#include "client/text/TextPatterns.h"

#include <functional>

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace RecommendedTitlesTests {

namespace {

// Holds one date as text and the other as a number, so a single decode covers both forms. Other
// tests alter copies of this text by key.
const std::string metadataJSON =
    R"({"generatedAt":"2024-03-01T10:00:00Z","expiresAt":1709290800,"cacheHit":false,"strategy":"hybrid",)"
    R"("promptVersion":"p7","model":"m-2","profileVersion":12})";

// The value metadataJSON must decode to. 1709287200 is 2024-03-01T10:00:00Z, and the expiry lies
// 3600 seconds later, at 11:00:00Z.
RecommendationResponseMetadata metadata()
{
    return RecommendationResponseMetadata(secondsAfter1970(1'709'287'200), secondsAfter1970(1'709'290'800), false,
                                          "hybrid", "p7", "m-2", 12);
}

// One list is left empty on purpose: an empty list is valid data, while a missing one is an error.
const std::string signalsJSON =
    R"({"seedTitles":["Arrival"],"matchedGenres":["Drama"],"matchedTopics":[],"matchedPeople":["Amy Adams"]})";

// The lists are passed by position, in the order seeds, genres, topics, people. They are written
// alike, so two swapped lists would show up only as a failed comparison.
RecommendationSourceSignals signals() { return RecommendationSourceSignals({"Arrival"}, {"Drama"}, {}, {"Amy Adams"}); }

// Varies only the identifier and the title. The remaining arguments stay absent or empty, which is
// what a movie object holding just those two keys must decode to.
MovieListItem movie(std::optional<boost::uuids::uuid> id, std::optional<std::string> title)
{
    return MovieListItem(id, std::move(title), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
}

// Only the rank varies. The score 0.875 is exactly 7/8 in binary, so it compares equal after
// decoding without a tolerance; its literal text is also searched for and replaced in one of the
// failure cases.
std::string movieItemJSON(int rank)
{
    return R"({"rank":)" + std::to_string(rank) +
           R"(,"score":0.875,"reasonHeadline":"Because you watched Arrival","reasonBullets":["Quiet"],)"
           R"("sourceSignals":)" + signalsJSON + R"(,"movie":{"id":)" + quotedID(7) + R"(,"title":"Dune"}})";
}

// The counterpart of movieItemJSON. Items of any rank share movie 7, which the identity test
// relies on.
MovieRecommendationItem movieItem(std::int64_t rank)
{
    return MovieRecommendationItem(rank, 0.875, "Because you watched Arrival", {"Quiet"}, signals(),
                                   movie(uuidOf(7), "Dune"));
}

// Builds an item whose movie has no identifier, which forces id() to fall back on the rank and the
// title.
MovieRecommendationItem untitled(std::int64_t rank, std::optional<std::string> title)
{
    return MovieRecommendationItem(rank, 1, std::nullopt, {}, std::nullopt, movie(std::nullopt, std::move(title)));
}

// Repeats the hash step of the fallback identity: lowercase first, then std::hash, then a cast to
// a signed number. Hash values differ between standard libraries, so the expected identities are
// computed here and not written out.
std::int64_t titleHash(const std::string& title)
{
    return static_cast<std::int64_t>(std::hash<std::string_view>()(TextPatterns::lowercased(title)));
}

} // namespace

TEST(RecommendationMetadataTest, DecodesRequiredAndOptionalFields)
{
    EXPECT_EQ(snakeCaseDecoder().decode<RecommendationResponseMetadata>(metadataJSON), metadata());
    // The same record with snake-case keys and both dates as numbers must give an equal value.
    EXPECT_EQ(snakeCaseDecoder().decode<RecommendationResponseMetadata>(
                  R"({"generated_at":1709287200,"expires_at":1709290800,"cache_hit":false,"strategy":"hybrid",)"
                  R"("prompt_version":"p7","model":"m-2","profile_version":12})"),
              metadata());

    // An empty strategy and a profile version of -1 are accepted as they stand; only presence and
    // type matter for them.
    const RecommendationResponseMetadata bare(secondsAfter1970(1'709'287'200), std::nullopt, true, "", std::nullopt,
                                              std::nullopt, -1);
    // A key left out and a key set to null both mean absent, and the unknown member "extra" is
    // ignored.
    for (const std::string& json :
         {std::string(R"({"generatedAt":1709287200,"cacheHit":true,"strategy":"","profileVersion":-1})"),
          std::string(R"({"generatedAt":1709287200,"expiresAt":null,"cacheHit":true,"strategy":"",)"
                      R"("promptVersion":null,"model":null,"profileVersion":-1,"extra":[1]})")}) {
        SCOPED_TRACE(json);
        const auto decoded = snakeCaseDecoder().decode<RecommendationResponseMetadata>(json);
        EXPECT_EQ(decoded, bare);
        // Written keys are in camel case and sorted, the date becomes a number of seconds, and
        // absent values are left out, not written as null.
        EXPECT_EQ(encoded(decoded), R"({"cacheHit":true,"generatedAt":1709287200,"profileVersion":-1,"strategy":""})");
    }

    // Every date form of the shared rule.
    for (const char* generatedAt :
         {"1709287200", R"("1709287200")", R"("2024-03-01T10:00:00Z")", R"("2024-03-01T10:00:00.000Z")"}) {
        SCOPED_TRACE(generatedAt);
        // The replacement is raw JSON, so the text forms of the date bring their own quotes.
        const auto decoded = snakeCaseDecoder().decode<RecommendationResponseMetadata>(
            withMember(metadataJSON, "generatedAt", generatedAt));
        EXPECT_EQ(decoded.generatedAt, secondsAfter1970(1'709'287'200));
    }
    const DecodingError unreadable = decodingFailure<RecommendationResponseMetadata>(
        snakeCaseDecoder(), withMember(metadataJSON, "generatedAt", R"("1 March 2024")"));
    EXPECT_EQ(unreadable.debugDescription(), "Unsupported date format");

    struct Failure {
        const char* key;
        const char* value; // "" removes the key
    };
    // Numbers and text do not pass as booleans, and 1.5 does not pass as a whole number. The empty
    // value for "strategy" removes the key; an empty strategy text would be valid. The last two
    // rows show that optional members are still checked once they are present.
    const Failure failures[] = {
        {"cacheHit", "0"},       {"cacheHit", "1"},          {"cacheHit", R"("true")"}, {"cacheHit", ""},
        {"cacheHit", "null"},    {"profileVersion", "1.5"},  {"profileVersion", R"("12")"},
        {"profileVersion", ""},  {"strategy", ""},           {"strategy", "null"},      {"generatedAt", ""},
        {"model", "3"},          {"expiresAt", R"("soon")"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(std::string(f.key) + " = " + f.value);
        decodingFailure<RecommendationResponseMetadata>(snakeCaseDecoder(), withMember(metadataJSON, f.key, f.value));
    }

    // An empty model name is a value of its own and must not compare equal to an absent one.
    RecommendationResponseMetadata emptyModel = bare;
    emptyModel.model = "";
    EXPECT_NE(emptyModel, bare);
    EXPECT_EQ(roundTripped(metadata()), metadata());
}

TEST(RecommendationMetadataTest, SignalsNeedAllFourLists)
{
    EXPECT_EQ(snakeCaseDecoder().decode<RecommendationSourceSignals>(signalsJSON), signals());
    const std::string empty = R"({"seed_titles":[],"matched_genres":[],"matched_topics":[],"matched_people":[]})";
    const auto none = snakeCaseDecoder().decode<RecommendationSourceSignals>(empty);
    EXPECT_EQ(none, RecommendationSourceSignals({}, {}, {}, {}));
    EXPECT_EQ(encoded(none), R"({"matchedGenres":[],"matchedPeople":[],"matchedTopics":[],"seedTitles":[]})");

    // One wrong element fails its whole list: the null after "Amy Adams" is not skipped.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"matchedTopics", ""}, {"seedTitles", "null"}, {"matchedGenres", R"("Drama")"}, {"matchedPeople", "[3]"},
             {"matchedPeople", R"(["Amy Adams",null])"}}) {
        SCOPED_TRACE(key + " = " + value);
        decodingFailure<RecommendationSourceSignals>(snakeCaseDecoder(), withMember(signalsJSON, key, value));
    }
}

TEST(RecommendedTitlesTest, ItemsAndResponsesDecodeWholeOrNotAtAll)
{
    const std::string response = R"({"items":[)" + movieItemJSON(1) + "," + movieItemJSON(2) +
                                 R"(],"metadata":)" + metadataJSON + "}";
    const MovieRecommendationResponse expected({movieItem(1), movieItem(2)}, metadata());
    EXPECT_EQ(snakeCaseDecoder().decode<MovieRecommendationResponse>(response), expected);
    EXPECT_EQ(roundTripped(expected), expected);
    // An empty list of items is a valid response as long as the metadata is there.
    EXPECT_EQ(snakeCaseDecoder().decode<MovieRecommendationResponse>(R"({"items":[],"metadata":)" + metadataJSON + "}"),
              MovieRecommendationResponse({}, metadata()));

    // A null headline and missing signals are left out again when the item is written.
    const std::string sparse = withMember(withMember(movieItemJSON(1), "reasonHeadline", "null"), "sourceSignals", "");
    const auto sparseItem = snakeCaseDecoder().decode<MovieRecommendationItem>(sparse);
    EXPECT_EQ(sparseItem, MovieRecommendationItem(1, 0.875, std::nullopt, {"Quiet"}, std::nullopt,
                                                  movie(uuidOf(7), "Dune")));
    const std::string written = encoded(sparseItem);
    EXPECT_EQ(written.find("reasonHeadline"), std::string::npos) << written;
    EXPECT_EQ(written.find("sourceSignals"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("reasonBullets":["Quiet"])"), std::string::npos) << written;
    EXPECT_EQ(roundTripped(sparseItem), sparseItem);

    struct Failure {
        const char* label;
        std::string json;
    };
    const std::string item = movieItemJSON(1);
    // Wraps items in a response with good metadata, so a failure can only come from the items.
    const auto within = [](const std::string& items) { return R"({"items":[)" + items + R"(],"metadata":)" + metadataJSON + "}"; };
    // 1e400 is valid JSON but lies beyond the largest double, about 1.8e308, and must fail instead
    // of becoming infinity. The case with a bad item between two good ones shows that an item is
    // not dropped to save the rest.
    const Failure failures[] = {
        {"missing reason bullets", within(withMember(item, "reasonBullets", ""))},
        {"null reason bullets", within(withMember(item, "reasonBullets", "null"))},
        {"missing rank", within(withMember(item, "rank", ""))},
        {"fractional rank", within(withMember(item, "rank", "1.5"))},
        {"score as text", within(withMember(item, "score", R"("0.9")"))},
        {"score beyond a double", within(std::string(item).replace(item.find("0.875"), 5, "1e400"))},
        {"missing movie", within(withMember(item, "movie", ""))},
        {"movie of the wrong type", within(withMember(item, "movie", R"({"title":7})"))},
        {"signals with a number", within(withMember(item, "sourceSignals", withMember(signalsJSON, "matchedPeople", "[1]")))},
        {"one bad item among good ones", within(item + "," + withMember(item, "score", "null") + "," + item)},
        {"missing metadata", R"({"items":[)" + item + "]}"},
        {"missing items", R"({"metadata":)" + metadataJSON + "}"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.label);
        decodingFailure<MovieRecommendationResponse>(snakeCaseDecoder(), f.json);
    }

    // The score may be negative and written without a fraction; the headline and the signals are
    // simply left out.
    const std::string showItem = R"({"rank":2,"score":-3,"reasonBullets":[],"show":)" + minimalShowItemJSON() + "}";
    const ShowRecommendationResponse shows({ShowRecommendationItem(2, -3, std::nullopt, {}, std::nullopt,
                                                                   minimalShowItem())},
                                           metadata());
    EXPECT_EQ(snakeCaseDecoder().decode<ShowRecommendationResponse>(R"({"items":[)" + showItem + R"(],"metadata":)" +
                                                                    metadataJSON + "}"),
              shows);
    EXPECT_EQ(roundTripped(shows), shows);
    // A show's list entry needs its lists.
    decodingFailure<ShowRecommendationResponse>(
        snakeCaseDecoder(), R"({"items":[{"rank":2,"score":1,"reasonBullets":[],"show":{}}],"metadata":)" + metadataJSON + "}");
}

TEST(RecommendedTitlesTest, IdentityIsTheTitleIdentifierOrRankAndTitleHash)
{
    EXPECT_EQ(movieItem(3).id(), "00000000-0000-0000-0000-000000000007");
    // Once the title has an identifier the rank plays no part, so ranks 9 and 3 give the same
    // identity.
    EXPECT_EQ(movieItem(9).id(), movieItem(3).id());
    // Without a title, the hash part is a plain 0.
    EXPECT_EQ(untitled(3, std::nullopt).id(), "movie-3-0");
    EXPECT_EQ(ShowRecommendationItem(3, 1, std::nullopt, {}, std::nullopt, minimalShowItem()).id(), "show-3-0");

    // Case does not matter because the title is lowercased before hashing, but the same title at
    // another rank is another item.
    EXPECT_EQ(untitled(4, "Night Train").id(), untitled(4, "NIGHT TRAIN").id());
    EXPECT_NE(untitled(4, "Night Train").id(), untitled(5, "Night Train").id());
    EXPECT_EQ(untitled(4, "Night Train").id(), "movie-4-" + std::to_string(titleHash("night train")));

    // Half of all titles hash to a negative number, which keeps its sign after the rank's hyphen.
    std::string negative;
    // Looks for a title with a negative hash, since which ones qualify depends on the standard
    // library. With even odds for each title, 64 tries all but rule out finding none.
    for (int i = 0; negative.empty() && i < 64; ++i) {
        const std::string title = "Title " + std::to_string(i);
        if (titleHash(title) < 0) {
            negative = title;
        }
    }
    ASSERT_FALSE(negative.empty());
    const std::string id = untitled(3, negative).id();
    // The first of the two hyphens is the separator and the second the minus sign: a hash of -5
    // would give "movie-3--5".
    EXPECT_EQ(id.rfind("movie-3--", 0), 0U) << id;
    EXPECT_EQ(id, "movie-3-" + std::to_string(titleHash(negative)));
}

} // namespace RecommendedTitlesTests
