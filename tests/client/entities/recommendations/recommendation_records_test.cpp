/*
 * Checks the recommendation records: the taste profile, the interpreted intent, query items with
 * their requests and responses, and the feedback exchange. Constant JSON texts and builders give
 * one good body for each larger record; tests decode it, compare fields, and then swap or remove
 * single members to see the decode fail. Encoded results are compared as exact text or read back
 * for equality. Two rules recur: an unknown value fails the whole record, while a misspelled key
 * for an optional identifier just leaves it unset.
 */
#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "client/domain/entities/recommendations/RecommendationQuery.h"
#include "client/domain/entities/recommendations/RecommendedTitles.h"
#include "client/text/TextPatterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace {

const std::string personJSON = R"({"tmdbPersonID":525,"name":"Ada","role":"director"})";

/// Every key present and non-empty; keys in both spellings the server may use.
std::string profileJSON()
{
    // Tests edit this text member by member, so a table that replaces or removes a key must name
    // it in the spelling used here. The repeated genre and the decade of -10 are there to show
    // that lists are neither deduplicated nor checked for range.
    return R"({"favoriteGenres":["Drama","Drama"],"avoid_genres":["Horror"],"favoriteTopics":["space"],)"
           R"("avoidTopics":[],"favoritePeople":[)" + personJSON + R"(],"avoidPeople":[{"name":"B","role":""}],)"
           R"("preferred_original_languages":["en"],"avoidOriginalLanguages":[],"preferredDecades":[1990,-10],)"
           R"("movieRuntimeBuckets":["under_90","90_120"],"showLengthPreference":["ongoing"],"allowAdult":true,)"
           R"("moodPreferences":["calm"],"freeformLikes":"slow films","freeform_dislikes":"",)"
           R"("likedExamples":[{"type":"movie","id":)" + quotedID(7) + R"(}],"dislikedExamples":[]})";
}

RecommendationPreferencesPayload profile() { return snakeCaseDecoder().decode<RecommendationPreferencesPayload>(profileJSON()); }

// Leaves out runtimePreference and groupContext, the two optional wishes, so tests can add them.
// The confidence is a whole number, which must still be read as a floating-point value.
const std::string intentJSON =
    R"({"summary":"Calm space films","media_preference":"movie","desiredGenres":["Drama"],"avoidedGenres":[],)"
    R"("desiredTopics":[],"avoidedTopics":[],"desiredTone":["calm"],"avoidedTone":[],"confidence":1})";

const std::string metadataJSON = R"({"generatedAt":1709287200,"cacheHit":false,"strategy":"s","profileVersion":1})";

// Entries are spliced in after reasonBullets and must start with a comma when there are any. The
// media type is inserted unchecked, so the tests can also build items with a type that must be
// refused.
std::string queryItemJSON(const std::string& mediaType, const std::string& entries, int rank = 4)
{
    return R"({"rank":)" + std::to_string(rank) + R"(,"score":0.5,"mediaType":")" + mediaType +
           R"(","reasonBullets":[])" + entries + "}";
}

RecommendationQueryItem queryItem(const std::string& mediaType, const std::string& entries, int rank = 4)
{
    return snakeCaseDecoder().decode<RecommendationQueryItem>(queryItemJSON(mediaType, entries, rank));
}

} // namespace

TEST(RecommendationPreferencesTest, AProfileNeedsEveryKeyAndKeepsItsListsAsGiven)
{
    const RecommendationPreferencesPayload decoded = profile();
    EXPECT_EQ(decoded.favoriteGenres, (std::vector<std::string>{"Drama", "Drama"}));
    EXPECT_EQ(decoded.avoidGenres, std::vector<std::string>{"Horror"});
    EXPECT_EQ(decoded.preferredDecades, (std::vector<std::int64_t>{1990, -10}));
    // The wire text and the C++ name differ: "90_120" maps to minutes90To120, since an identifier
    // cannot start with a digit.
    EXPECT_EQ(decoded.movieRuntimeBuckets, (std::vector<RecommendationMovieRuntimeBucket>{
                                               RecommendationMovieRuntimeBucket::under90,
                                               RecommendationMovieRuntimeBucket::minutes90To120}));
    EXPECT_EQ(decoded.favoritePeople[0], RecommendationPersonPreference(525, "Ada", "director"));
    // The second person has no id in the text; that reads as unset and does not fail the profile.
    EXPECT_EQ(decoded.avoidPeople[0].tmdbPersonID, std::nullopt);
    EXPECT_EQ(decoded.likedExamples[0], RecommendationExampleReference(RecommendationMediaType::movie, uuidOf(7)));
    // Written under the field names and read back equal.
    EXPECT_EQ(plainDecoder().decode<RecommendationPreferencesPayload>(encoded(decoded)), decoded);

    struct Failure {
        const char* key;
        std::string value; // "" removes the key
    };
    // One bad element fails the whole profile, even deep inside a list. The rows cover a removed
    // key, null, a number for a flag, a value in the wrong case, text where a list belongs, a
    // fraction for an integer, a person without a role and an id that is no UUID. Note "under_60":
    // it is a valid runtime wish in a query but not a runtime bucket here.
    const Failure failures[] = {
        {"moodPreferences", ""},
        {"allowAdult", "null"},
        {"freeformLikes", "null"},
        {"allowAdult", "1"},
        {"movieRuntimeBuckets", R"(["Under_90"])"},
        {"movieRuntimeBuckets", R"(["under_60"])"},
        {"showLengthPreference", R"("ongoing")"},
        {"preferredDecades", "[1990.5]"},
        {"favoriteGenres", "[1]"},
        {"favoritePeople", R"([{"tmdbPersonID":1,"name":"A"}])"},
        {"likedExamples", R"([{"type":"episode","id":)" + quotedID(1) + "}]"},
        {"likedExamples", R"([{"type":"movie","id":"7"}])"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(std::string(f.key) + " = " + f.value);
        // Each row edits a fresh copy of the good profile, so its failure comes from that one
        // member.
        decodingFailure<RecommendationPreferencesPayload>(snakeCaseDecoder(), withMember(profileJSON(), f.key, f.value));
    }
}

TEST(RecommendationPreferencesTest, PeopleIdentifiersAreReadOnlyAsSpelled)
{
    const auto person = [](const std::string& json) {
        return snakeCaseDecoder().decode<RecommendationPersonPreference>(json);
    };
    EXPECT_EQ(person(R"({"tmdbPersonID":5,"name":"A","role":""})").tmdbPersonID, 5);
    // The conversion gives tmdbPersonId, which does not match tmdbPersonID. As the id is optional,
    // the value 5 is dropped without an error, unlike a required key, which would fail.
    EXPECT_EQ(person(R"({"tmdb_person_id":5,"name":"A","role":""})").tmdbPersonID, std::nullopt);
    EXPECT_EQ(person(R"({"tmdbPersonID":null,"name":"A","role":""})").tmdbPersonID, std::nullopt);
    EXPECT_EQ(encoded(person(R"({"name":"A","role":""})")), R"({"name":"A","role":""})");
    // An absent id is another person than a present one.
    EXPECT_NE(RecommendationPersonPreference(std::nullopt, "A", "r"), RecommendationPersonPreference(1, "A", "r"));
    // Uses 0 instead of 1 on purpose: a hash that treated an unset id as zero would give both
    // people the same result.
    EXPECT_NE(std::hash<RecommendationPersonPreference>()(RecommendationPersonPreference(std::nullopt, "A", "r")),
              std::hash<RecommendationPersonPreference>()(RecommendationPersonPreference(0, "A", "r")));
}

TEST(RecommendationPreferencesTest, TheEmptyProfileWritesSeventeenKeysAndOrderMatters)
{
    // Empty lists and empty text are written out in full. Reading a profile needs its keys to be
    // present, so leaving out the empty ones would make this text unreadable.
    EXPECT_EQ(encoded(RecommendationPreferencesPayload::empty()),
              R"({"allowAdult":false,"avoidGenres":[],"avoidOriginalLanguages":[],"avoidPeople":[],"avoidTopics":[],)"
              R"("dislikedExamples":[],"favoriteGenres":[],"favoritePeople":[],"favoriteTopics":[],)"
              R"("freeformDislikes":"","freeformLikes":"","likedExamples":[],"moodPreferences":[],)"
              R"("movieRuntimeBuckets":[],"preferredDecades":[],"preferredOriginalLanguages":[],)"
              R"("showLengthPreference":[]})");
    // The two drafts end up with Comedy and Drama in opposite order and are otherwise copies of
    // one profile, so order alone makes them unequal.
    RecommendationPreferencesPayload draft = profile();
    draft.favoriteGenres = {"Drama"};
    RecommendationPreferencesPayload reordered = draft;
    reordered.favoriteGenres = {"Drama", "Comedy"};
    draft.favoriteGenres = {"Comedy", "Drama"};
    EXPECT_NE(draft, reordered);
    EXPECT_NE(profile(), RecommendationPreferencesPayload::empty());
}

TEST(RecommendationQueryRecordsTest, TheIntentIsStrictAndLeavesAbsentWishesOut)
{
    const auto intent = snakeCaseDecoder().decode<RecommendationInterpretedIntent>(intentJSON);
    EXPECT_EQ(intent.mediaPreference, RecommendationQueryMediaPreference::movie);
    EXPECT_EQ(intent.confidence, 1.0);
    EXPECT_FALSE(intent.runtimePreference);
    // The unset wishes do not appear at all, and a confidence of 1.0 is written as 1 without a
    // fraction.
    EXPECT_EQ(encoded(intent),
              R"({"avoidedGenres":[],"avoidedTone":[],"avoidedTopics":[],"confidence":1,"desiredGenres":["Drama"],)"
              R"("desiredTone":["calm"],"desiredTopics":[],"mediaPreference":"movie","summary":"Calm space films"})");
    // Adds both wishes to the intent, one key in snake case and one in the field's own spelling;
    // both must reach their fields.
    const auto withWishes = snakeCaseDecoder().decode<RecommendationInterpretedIntent>(
        withMember(withMember(intentJSON, "runtime_preference", R"("under_60")"), "groupContext", R"("kids")"));
    EXPECT_EQ(withWishes.runtimePreference, RecommendationQueryRuntimePreference::under60);
    EXPECT_EQ(withWishes.groupContext, RecommendationQueryGroupContext::kids);
    EXPECT_EQ(snakeCaseDecoder().decode<RecommendationInterpretedIntent>(encoded(withWishes)), withWishes);

    struct Failure {
        const char* key;
        const char* value;
    };
    // A wish may be absent, but a present one must be a known value: "under_90" is a runtime
    // bucket in a profile and is refused here. The media preference must be present and in the
    // right case, a quoted number is no confidence, and null is no list.
    for (const Failure f : {Failure{"groupContext", R"("family")"}, Failure{"runtimePreference", R"("under_90")"},
                            Failure{"media_preference", R"("Movie")"}, Failure{"media_preference", ""},
                            Failure{"confidence", R"("0.9")"}, Failure{"desiredTone", "null"}}) {
        SCOPED_TRACE(std::string(f.key) + " = " + f.value);
        decodingFailure<RecommendationInterpretedIntent>(snakeCaseDecoder(), withMember(intentJSON, f.key, f.value));
    }
}

TEST(RecommendationQueryRecordsTest, ItemsUseOnlyTheEntryTheirMediaTypeNames)
{
    // The movie has an id and the show does not, so choosing one or the other leads to the two
    // different forms of item id.
    const std::string movieWithID = R"(,"movie":{"id":)" + quotedID(7) + R"(,"title":"Dune"})";
    const std::string showWithTitle = R"(,"show":{"title":"Harbor","genres":[],"videos":[]})";
    struct Case {
        const char* name;
        RecommendationQueryItem item;
        std::optional<std::string> title;
        std::string id;
    };
    const std::string uuid = "00000000-0000-0000-0000-000000000007";
    // The media type picks the entry, and an entry of the other type is ignored. If the picked
    // entry has an id, the item id is the type and that UUID, which is why ranks 4 and 9 give the
    // same result. Otherwise it is the type, "fallback", the rank and a hash of the lower-cased
    // title, or 0 without a title: a show at rank 4 with just a movie gives "show-fallback-4-0".
    const std::vector<Case> cases{
        {"show with only a movie", queryItem("show", movieWithID), std::nullopt, "show-fallback-4-0"},
        {"movie with both", queryItem("movie", movieWithID + showWithTitle), "Dune", "movie-" + uuid},
        {"another rank, same movie", queryItem("movie", movieWithID, 9), "Dune", "movie-" + uuid},
        {"show without an id", queryItem("show", showWithTitle), "Harbor",
         "show-fallback-4-" + TextPatterns::lowercasedHashText("harbor")},
        {"neither", queryItem("movie", ""), std::nullopt, "movie-fallback-4-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.title(), c.title);
        EXPECT_EQ(c.item.id(), c.id);
        // Library actions need a real title id, so an item with a fallback id must not offer them.
        EXPECT_EQ(c.item.supportsLibraryActions(), c.id.find("fallback") == std::string::npos);
        EXPECT_EQ(snakeCaseDecoder().decode<RecommendationQueryItem>(encoded(c.item)), c.item);
    }
    // The title is lower-cased before hashing, so a server that changes its capitals does not
    // change the item's id.
    EXPECT_EQ(queryItem("show", R"(,"show":{"title":"HARBOR","genres":[],"videos":[]})").id(),
              queryItem("show", showWithTitle).id());

    // Half of all titles hash negative; the sign follows the rank's hyphen.
    std::string negative;
    // Searches up to 64 titles for one with a negative hash, so the test depends on no particular
    // hash value. If none turns up, the assertion below stops the test before an empty title is
    // used.
    for (int i = 0; negative.empty() && i < 64; ++i) {
        const std::string title = "Title " + std::to_string(i);
        if (TextPatterns::lowercasedHashText(title).starts_with("-")) {
            negative = title;
        }
    }
    ASSERT_FALSE(negative.empty());
    // The first hyphen ends the rank and the second is the minus sign: a hash of -12 would give
    // "movie-fallback-4--12". Code that splits an id at hyphens has to expect this.
    EXPECT_TRUE(queryItem("movie", R"(,"movie":{"title":")" + negative + "\"}").id().starts_with("movie-fallback-4--"));

    // The media type is required, and it must be a known value in the right case; there is no
    // fallback to another type.
    for (const std::string& bad : {queryItemJSON("episode", ""), queryItemJSON("Movie", ""),
                                   withMember(queryItemJSON("movie", ""), "mediaType", "")}) {
        decodingFailure<RecommendationQueryItem>(snakeCaseDecoder(), bad);
    }
}

TEST(RecommendationQueryRecordsTest, RequestsWriteOnlyPresentOptionsAndResponsesFailWhole)
{
    // The query and includeReasons are written even when empty or false, while the five unset
    // options leave no key behind.
    EXPECT_EQ(encoded(RecommendationQueryRequest("", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt,
                                                 std::nullopt)),
              R"({"includeReasons":false,"query":""})");
    // Here includeWatchlist is false and not unset, and it must be written: the server can then
    // tell an explicit no from no answer.
    const RecommendationQueryRequest full("q", 5, "en", RecommendationQueryMediaPreference::show, true, true, false);
    EXPECT_EQ(encoded(full), R"({"allowRewatch":true,"includeReasons":true,"includeWatchlist":false,"limit":5,)"
                             R"("locale":"en","mediaPreference":"show","query":"q"})");
    EXPECT_EQ(plainDecoder().decode<RecommendationQueryRequest>(encoded(full)), full);

    const std::string response = R"({"interpreted_intent":)" + intentJSON + R"(,"items":[)" +
                                 queryItemJSON("movie", "") + R"(],"metadata":)" + metadataJSON + "}";
    const auto decoded = snakeCaseDecoder().decode<RecommendationQueryResponse>(response);
    EXPECT_EQ(decoded.items.size(), 1u);
    EXPECT_EQ(snakeCaseDecoder().decode<RecommendationQueryResponse>(encoded(decoded)), decoded);
    decodingFailure<RecommendationQueryResponse>(snakeCaseDecoder(), withMember(response, "interpreted_intent", ""));
    // The second item has just a rank. The response fails as a whole instead of dropping that item
    // and keeping the good one before it.
    decodingFailure<RecommendationQueryResponse>(
        snakeCaseDecoder(), withMember(response, "items", "[" + queryItemJSON("movie", "") + R"(,{"rank":1}])"));
}

TEST(RecommendationFeedbackTest, TheRequestIsOneKeyAndTheResponseReadsIdsOnlyAsSpelled)
{
    EXPECT_EQ(encoded(RecommendationFeedbackRequest(RecommendationFeedbackValue::hideFranchise)),
              R"({"feedback":"hide_franchise"})");
    // The media type and the feedback are enough; both ids and the time may be missing and are
    // then left out when writing.
    const auto bare = snakeCaseDecoder().decode<RecommendationFeedbackResponse>(
        R"({"mediaType":"movie","feedback":"interested"})");
    EXPECT_EQ(bare, RecommendationFeedbackResponse(RecommendationMediaType::movie, std::nullopt, std::nullopt,
                                                   RecommendationFeedbackValue::interested, std::nullopt));
    EXPECT_EQ(encoded(bare), R"({"feedback":"interested","mediaType":"movie"})");

    // The keys media_type and recorded_at convert and are read, but show_id becomes showId and
    // movie_id becomes movieId, which match no field. Both ids are optional, so they stay unset
    // without an error. The time, 10:00 UTC on 1 March 2024, is 1709287200 in seconds.
    const auto snake = snakeCaseDecoder().decode<RecommendationFeedbackResponse>(
        R"({"media_type":"show","show_id":)" + quotedID(5) + R"(,"movie_id":)" + quotedID(6) +
        R"(,"recorded_at":"2024-03-01T10:00:00Z","feedback":"not_interested"})");
    EXPECT_EQ(snake, RecommendationFeedbackResponse(RecommendationMediaType::show, std::nullopt, std::nullopt,
                                                    RecommendationFeedbackValue::notInterested,
                                                    secondsAfter1970(1'709'287'200)));
    // A show response that carries a movie id is accepted and keeps it: the ids are not checked
    // against the media type, so a reader has to choose the right one.
    const auto crossed = snakeCaseDecoder().decode<RecommendationFeedbackResponse>(
        R"({"mediaType":"show","movieID":)" + quotedID(6) + R"(,"feedback":"already_seen"})");
    EXPECT_EQ(crossed.movieID, uuidOf(6));
    EXPECT_EQ(snakeCaseDecoder().decode<RecommendationFeedbackResponse>(encoded(crossed)), crossed);

    // In the last body the id is optional but malformed, which fails the response; being optional
    // covers absence, not bad content.
    for (const char* bad : {R"({"mediaType":"movie","feedback":"Interested"})",
                            R"({"mediaType":"movie","feedback":null})", R"({"feedback":"interested"})",
                            R"({"mediaType":"movie","feedback":"interested","movieID":"x"})"}) {
        SCOPED_TRACE(bad);
        decodingFailure<RecommendationFeedbackResponse>(snakeCaseDecoder(), bad);
    }
    // The lookup goes by the wire text, so "already_seen" finds the case while its C++ name does
    // not.
    EXPECT_EQ(RawValueCoding::caseNamed<RecommendationFeedbackValue>("already_seen"),
              RecommendationFeedbackValue::alreadySeen);
    EXPECT_EQ(RawValueCoding::caseNamed<RecommendationFeedbackValue>("alreadySeen"), std::nullopt);
    // Depends on the order of the case list: a new length preference placed after ongoing would
    // break this check.
    EXPECT_EQ(RawValueCoding::allCases<RecommendationShowLengthPreference>().back(),
              RecommendationShowLengthPreference::ongoing);
}
