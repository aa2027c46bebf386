/*
 * Checks what is read about a single account: its entry in the user list, its detail page, and its
 * progress and watchlist rows. The account and its statistics are strict, so one bad value fails
 * the entry and the page around it. Summaries and collection rows are lenient, trying flat keys
 * before nested objects and dropping what they cannot read. Collection rows take their identity
 * from the film or show they refer to when they have none of their own.
 */
#include "client/domain/entities/analytics/AdminUserAnalytics.h"
#include "client/domain/entities/analytics/AdminUserCollections.h"

#include "analytics_test_support.h"

namespace AnalyticsTests::PeopleTests {

using namespace Vantrel;

std::string quoted(int n) { return "\"" + idText(n) + "\""; }
// Identifier and email are the least an account needs; leaving out the email is one of the
// failures tested below.
std::string userJSON(int n) { return R"({"id":)" + quoted(n) + R"(,"email":"p)" + std::to_string(n) + R"(@example.com"})"; }
// Holds a bare member without braces, to be spliced in after a comma.
const std::string metadata = R"("metadata":{"page":1,"per":20,"total":1})";

// Passing another decoder lets a test check key matching without conversion.
template <class T>
T decoded(const std::string& json, const JSONDecoder& decoder = admin())
{
    return decoder.decode<T>(json);
}

TEST(AdminUserList, ItemsAreTheirAccountsAndStrict)
{
    // The statistics mix a snake-case and a camel-case key, and both must arrive under the
    // converting decoder.
    const auto page = decoded<AdminUserListPage>(R"({"items":[{"user":)" + userJSON(1) +
                                                 R"(,"stats":{"movie_progress_count":3,"lastSeenAt":86400}}],)" + metadata + "}");
    ASSERT_EQ(page.items.size(), 1u);
    // The entry has no identifier member in the JSON; its id is that of the account inside it.
    EXPECT_EQ(page.items[0].id(), uuid(1));
    EXPECT_EQ(page.items[0].stats.movieProgressCount, 3);
    EXPECT_EQ(roundTrip(page), page);
    EXPECT_TRUE(decoded<AdminUserListPage>(R"({"items":[],)" + metadata + "}").items.empty());

    // In turn: an account without an email, a count as text, a fractional count, an unreadable
    // date, and no statistics at all. The last shows that an empty statistics object is fine but a
    // missing one is not.
    const std::string failing[] = {
        R"({"items":[{"user":{"id":)" + quoted(1) + R"(},"stats":{}}],)" + metadata + "}",
        R"({"items":[{"user":)" + userJSON(1) + R"(,"stats":{"movieProgressCount":"3"}}],)" + metadata + "}",
        R"({"items":[{"user":)" + userJSON(1) + R"(,"stats":{"showWatchlistCount":1.5}}],)" + metadata + "}",
        R"({"items":[{"user":)" + userJSON(1) + R"(,"stats":{"lastSeenAt":"yesterday"}}],)" + metadata + "}",
        R"({"items":[{"user":)" + userJSON(1) + "}]," + metadata + "}",
    };
    for (const std::string& json : failing) {
        (void)failure<AdminUserListPage>(json);
    }
    // Null and missing mean the same for every statistic, and neither is written back.
    const auto allNull = decoded<AdminUserStats>(
        R"({"lastSeenAt":null,"lastMovieProgressAt":null,"lastShowProgressAt":null,"movieProgressCount":null,)"
        R"("showProgressCount":null,"movieWatchlistCount":null,"showWatchlistCount":null,)"
        R"("totalMovieRuntimeMinutes":null,"totalEpisodeRuntimeMinutes":null})");
    EXPECT_EQ(allNull, decoded<AdminUserStats>("{}"));
    EXPECT_EQ(encoded(allNull), "{}");
    // Negative numbers pass through unchanged; decoding does not limit the range.
    EXPECT_EQ(decoded<AdminUserStats>(R"({"totalMovieRuntimeMinutes":-5})").totalMovieRuntimeMinutes, -5);
}

TEST(AdminUserDetail, SummaryAliasesAreFallbacksOnly)
{
    // Left open on purpose: each tail adds its members and the closing brace.
    const std::string head = R"({"user":)" + userJSON(1) + R"(,"stats":{})";
    // Only a null or missing lastMovie opens the way to the alias. An empty object counts as
    // present, so the third case has a movie without a title instead of one called "Alias".
    const struct {
        std::string tail;
        std::optional<std::string> movieTitle; // of lastMovie, when present
        bool hasMovie;
    } cases[] = {
        {R"(,"lastMovie":null,"lastMovieProgress":{"title":"Alias"}})", "Alias", true},
        {R"(,"lastMovie":{"title":"Own"},"lastMovieProgress":{"title":"Alias"}})", "Own", true},
        {R"(,"lastMovie":{},"lastMovieProgress":{"title":"Alias"}})", std::nullopt, true},
        {"}", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto detail = decoded<AdminUserDetail>(head + c.tail);
        // An assertion ends the test here, because the next check dereferences the optional.
        ASSERT_EQ(detail.lastMovie.has_value(), c.hasMovie) << c.tail;
        if (c.hasMovie) {
            EXPECT_EQ(detail.lastMovie->movieTitle, c.movieTitle) << c.tail;
        }
        EXPECT_FALSE(detail.lastEpisode);
    }
    // The alias works for episodes too. After it come summaries of the wrong type, which fail the
    // detail instead of being ignored, and a detail without statistics.
    EXPECT_EQ(decoded<AdminUserDetail>(head + R"(,"last_episode_progress":{"show_title":"S"}})").lastEpisode->showTitle,
              "S");
    (void)failure<AdminUserDetail>(head + R"(,"lastEpisode":"S"})");
    (void)failure<AdminUserDetail>(head + R"(,"lastMovie":[]})");
    (void)failure<AdminUserDetail>(R"({"user":)" + userJSON(1) + "}");
}

TEST(AdminUserSummaries, ReadFlatKeysBeforeNestedObjects)
{
    const struct {
        std::string json;
        AdminUserMovieSummary expected;
    } movies[] = {
        {R"({"movie_id":)" + quoted(1) + "}", {uuid(1), std::nullopt, std::nullopt, std::nullopt}},
        {R"({"title":"Top","movie":{"id":)" + quoted(2) + R"(,"title":"Nested","runtime":90}})",
         {uuid(2), "Top", 90, std::nullopt}},
        {R"({"movieTitle":5})", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"movieTitle":"","title":"T","movie":{"title":"N"}})", {std::nullopt, "", std::nullopt, std::nullopt}},
        {R"({"runtime":"95"})", {std::nullopt, std::nullopt, 95, std::nullopt}},
        {R"({"runtime":47.9})", {std::nullopt, std::nullopt, 47, std::nullopt}},
        {R"({"movie":{"id":)" + quoted(2) + R"(,"title":"N","runtime":"95"}})",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"lastPlayedAt":"someday","createdAt":86400})", {std::nullopt, std::nullopt, std::nullopt, seconds(86400)}},
        {R"({"progress":{"played_at":60}})", {std::nullopt, std::nullopt, std::nullopt, seconds(60)}},
    };
    for (const auto& c : movies) {
        EXPECT_EQ(decoded<AdminUserMovieSummary>(c.json), c.expected) << c.json;
    }
    // Without key conversion the snake-case spelling must match as an alias of its own.
    EXPECT_EQ(decoded<AdminUserMovieSummary>(R"({"movie_id":)" + quoted(1) + "}", plain()).movieID, uuid(1));

    const struct {
        std::string json;
        AdminUserEpisodeSummary expected;
    } episodes[] = {
        {R"({"title":"T"})", {std::nullopt, "T", std::nullopt, std::nullopt, std::nullopt, "T", std::nullopt, std::nullopt}},
        {R"({"episode":3,"season":"2"})", {std::nullopt, std::nullopt, std::nullopt, 2, 3, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"episode":{"id":)" + quoted(4) + R"(,"number":5,"name":"E","runtimeMinutes":22},"show":{"show_name":"S"}})",
         {std::nullopt, "S", uuid(4), std::nullopt, 5, "E", 22, std::nullopt}},
    };
    for (const auto& c : episodes) {
        EXPECT_EQ(decoded<AdminUserEpisodeSummary>(c.json), c.expected) << c.json;
    }
    (void)failure<AdminUserMovieSummary>("[]");
    (void)failure<AdminUserEpisodeSummary>(R"("episode")");

    // Every field is filled with a different value, so a round trip would reveal two members
    // swapped or one left out.
    const AdminUserEpisodeSummary full(uuid(1), "S", uuid(2), 1, 2, "E", 30, seconds(100));
    EXPECT_EQ(roundTrip(full), full);
    EXPECT_EQ(encoded(AdminUserMovieSummary(std::nullopt, "T", std::nullopt, std::nullopt)), R"({"movieTitle":"T"})");
}

TEST(AdminUserCollections, RowsTakeTheirReferenceAsIdentity)
{
    const auto a = decoded<AdminUserEpisodeProgress>(R"({"show_id":)" + quoted(1) + R"(,"episodeId":)" + quoted(2) + "}");
    const auto b = decoded<AdminUserEpisodeProgress>(R"({"showID":)" + quoted(1) + R"(,"episodeId":)" + quoted(3) + "}");
    // The row has no identifier of its own and takes the show's, not the episode's. Code that keys
    // rows by id must expect repeats.
    EXPECT_EQ(a.id, uuid(1));
    EXPECT_EQ(a.id, b.id) << "two episodes of one show share an identity";
    // The reference may sit in a nested object, and a malformed id gives way to it. A readable id
    // wins over the reference, which is why the row with 7 and 6 keeps 7.
    EXPECT_EQ(decoded<AdminUserWatchlistShow>(R"({"show":{"id":)" + quoted(5) + "}}").id, uuid(5));
    EXPECT_EQ(decoded<AdminUserMovieProgress>(R"({"id":"nope","movieId":)" + quoted(6) + "}").id, uuid(6));
    EXPECT_EQ(decoded<AdminUserWatchlistMovie>(R"({"id":)" + quoted(7) + R"(,"movieID":)" + quoted(6) + "}").id, uuid(7));
    // With neither an id nor a reference the identity is made up, so equal text gives unequal
    // rows.
    EXPECT_NE(decoded<AdminUserMovieProgress>("{}"), decoded<AdminUserMovieProgress>("{}"));
    EXPECT_NE(decoded<AdminUserWatchlistShow>("{}"), decoded<AdminUserWatchlistShow>("{}"));
}

TEST(AdminUserCollections, FlatKeysWinAndNestedObjectsFillIn)
{
    // Each case checks just the fields it is about, since a row without a reference has a made-up
    // id and could not be compared whole.
    const struct {
        std::string json;
        std::function<bool(const AdminUserEpisodeProgress&)> check;
    } cases[] = {
        {R"({"showTitle":"Flat","show":{"title":"Nested"}})", [](auto& r) { return r.showTitle == "Flat"; }},
        {R"({"showTitle":"","title":"T","show":{"title":"Nested"}})", [](auto& r) { return r.showTitle == ""; }},
        {R"({"title":"T"})", [](auto& r) { return r.showTitle == "T" && r.episodeTitle == "T"; }},
        {R"({"name":"N"})", [](auto& r) { return r.showTitle == "N" && r.episodeTitle == "N"; }},
        {R"({"episode":3,"seasonNumber":"2"})",
         [](auto& r) { return r.episodeNumber == 3 && r.seasonNumber == 2 && !r.episodeID; }},
        {R"({"episode":{"episodeNumber":4,"id":)" + quoted(2) + "}}",
         [](auto& r) { return r.episodeNumber == 4 && r.episodeID == uuid(2); }},
        {R"({"episode":{"id":)" + quoted(2) + R"(,"runtime":"22"},"runtime":47.9})",
         [](auto& r) { return !r.episodeID && r.runtimeMinute == 47; }},
        {R"({"progress":95,"updatedAt":60})", [](auto& r) { return r.progressSeconds == 95 && r.lastPlayedAt == seconds(60); }},
        {R"({"progress":{"progressSeconds":95,"lastPlayedAt":120}})",
         [](auto& r) { return r.progressSeconds == 95 && r.lastPlayedAt == seconds(120); }},
        {R"({"showID":"bad","showId":)" + quoted(1) + "}", [](auto& r) { return r.showID == uuid(1); }},
        {R"({"showID":null,"show_id":)" + quoted(1) + "}", [](auto& r) { return r.showID == uuid(1); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.check(decoded<AdminUserEpisodeProgress>(c.json))) << c.json;
    }

    // The nested identifier fills both the row's id and its movie reference, and the seconds given
    // as the text "30" are read as 30.
    const auto movie = decoded<AdminUserMovieProgress>(R"({"movie":{"id":)" + quoted(3) +
                                                       R"(,"name":"M","runtimeMinute":100},"progress_sec":"30"})");
    EXPECT_EQ(movie, AdminUserMovieProgress(uuid(3), uuid(3), "M", 100, 30, std::nullopt));
    EXPECT_EQ(roundTrip(movie), movie);

    // The date tries addedAt, then createdAt, then updatedAt, so 10 wins over 20 in the first
    // case. The nested movie is not searched for it, as the last case shows.
    const struct {
        std::string json;
        std::optional<Date> addedAt;
    } watchlist[] = {
        {R"({"createdAt":10,"updatedAt":20})", seconds(10)},
        {R"({"updatedAt":20})", seconds(20)},
        {R"({"addedAt":"x","updatedAt":20})", seconds(20)},
        {R"({"movie":{"addedAt":5}})", std::nullopt},
    };
    for (const auto& c : watchlist) {
        EXPECT_EQ(decoded<AdminUserWatchlistMovie>(c.json).addedAt, c.addedAt) << c.json;
    }
}

TEST(AdminUserCollections, PagesFailWhole)
{
    EXPECT_TRUE(decoded<AdminUserWatchlistShowsPage>(R"({"items":[],)" + metadata + "}").items.empty());
    // Lenient rows still have to be objects: a text or null item fails the page, as does missing
    // metadata. The same three texts are run against all four page types.
    const std::string failing[] = {R"({"items":["x"],)" + metadata + "}", R"({"items":[null],)" + metadata + "}",
                                   R"({"items":[]})"};
    for (const std::string& json : failing) {
        (void)failure<AdminUserEpisodeProgressPage>(json);
        (void)failure<AdminUserMovieProgressPage>(json);
        (void)failure<AdminUserWatchlistMoviesPage>(json);
        (void)failure<AdminUserWatchlistShowsPage>(json);
    }
    // Built directly with the page count set, which the shared metadata text leaves out, so the
    // round trip covers that member too.
    const AdminUserWatchlistShowsPage page({AdminUserWatchlistShow(uuid(1), uuid(1), "S", seconds(5))},
                                           AdminAnalyticsPageMetadata(1, 20, 1, 1, std::nullopt));
    EXPECT_EQ(roundTrip(page), page);
}

} // namespace AnalyticsTests::PeopleTests
