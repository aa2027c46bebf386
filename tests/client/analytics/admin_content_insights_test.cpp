/*
 * Checks how rows for films, shows, episodes and viewers, and the pages around them, are read from
 * JSON. Rows are lenient: aliases are tried in turn and a field of the wrong type becomes absent.
 * Pages are strict about the parts they hold. The tests splice quoted identifiers into JSON text,
 * decode it and compare the result with a value built directly, while failure covers text that
 * must not decode. A row without an identifier gets a made-up one, so such rows are tested by
 * decoding them twice and expecting a difference.
 */
#include "client/domain/entities/analytics/AdminContentInsights.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"

#include "analytics_test_support.h"

namespace AnalyticsTests::ContentTests {

using namespace Vantrel;

template <class T>
T decoded(std::string_view json, const JSONDecoder& decoder = admin())
{
    return decoder.decode<T>(json);
}

// The quotes are part of the result, so it can be spliced straight after a colon. The namespace of
// this file keeps such small helpers apart from those of the other test files.
std::string id(int n) { return "\"" + idText(n) + "\""; }

TEST(AdminContentInsights, ListItemsFindTheirIdentifierUnderEveryName)
{
    // An absent expected id means that the row must still decode, under a made-up identifier. In
    // the second row movieID wins over id, giving 1. In the third "nope" is no identifier, so the
    // search goes on to id and gives 2.
    const struct {
        std::string json;
        std::optional<int> id;
    } movies[] = {
        {R"({"movie_id":)" + id(1) + "}", 1},
        {R"({"movieID":)" + id(1) + R"(,"id":)" + id(2) + "}", 1},
        {R"({"movieID":"nope","id":)" + id(2) + "}", 2},
        {R"({"title":"X"})", std::nullopt},
    };
    for (const auto& c : movies) {
        const auto item = decoded<AdminContentMovieListItem>(c.json);
        if (c.id) {
            EXPECT_EQ(item.id, uuid(*c.id)) << c.json;
        } else {
            EXPECT_NE(item, decoded<AdminContentMovieListItem>(c.json)) << "a made-up identifier differs each time";
        }
    }
    // Both identifiers are readable here, so this pins the order: show_id gives 3 and the plain id
    // 4 is passed over.
    EXPECT_EQ(decoded<AdminContentShowListItem>(R"({"show_id":)" + id(3) + R"(,"id":)" + id(4) + "}").id, uuid(3));

    // Counts are not parsed from text, so "5" leaves the viewer count absent, while the empty
    // title is kept as an empty string. The date is one day after the epoch, hence 86400 seconds.
    const auto counted = decoded<AdminContentMovieListItem>(R"({"id":)" + id(1) +
                                                            R"(,"title":"","viewerCount":"5","lastPlayedAt":"1970-01-02T00:00:00Z","totalRuntimeMinutes":95})");
    EXPECT_EQ(counted, AdminContentMovieListItem(uuid(1), "", std::nullopt, seconds(86400), 95));
    // A fraction is not rounded to a count; the field is dropped and the row survives.
    EXPECT_EQ(decoded<AdminContentMovieListItem>(R"({"id":)" + id(1) + R"(,"viewerCount":5.5})").viewerCount,
              std::nullopt);
    (void)failure<AdminContentMovieListItem>("[]");
}

TEST(AdminContentInsights, StatisticsTakeTheirAliasesInOrder)
{
    // The expected values are viewers, plays, runtime in minutes and last play. An alias is passed
    // over when it is null or has the wrong type, not just when it is missing: totalPlays "7" is
    // text, so plays supplies 9. With progressCount 7 and plays 9 both readable, the earlier alias
    // gives 7.
    const struct {
        const char* json;
        AdminContentAggregateStats expected;
    } cases[] = {
        {R"({"viewers":3})", {3, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"viewerCount":null,"viewers":3})", {3, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"progressCount":7,"plays":9})", {std::nullopt, 7, std::nullopt, std::nullopt}},
        {R"({"plays":9,"runtime_minutes":120,"lastPlayed":86400})", {std::nullopt, 9, 120, seconds(86400)}},
        {R"({"totalPlays":"7","plays":9})", {std::nullopt, 9, std::nullopt, std::nullopt}},
        {"{}", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decoded<AdminContentAggregateStats>(c.json), c.expected) << c.json;
    }
}

TEST(AdminContentInsights, ListPagesFailWhole)
{
    const std::string metadata = R"("metadata":{"page":1,"per":20,"total":2})";
    const auto page =
        decoded<AdminContentMovieListPage>("{\"items\":[{\"id\":" + id(1) + "},{\"id\":" + id(2) + "}]," + metadata + "}");
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(roundTrip(page), page);
    // Equality of pages covers the order of their rows, so swapping two items must make the copy
    // differ.
    auto reordered = page;
    std::swap(reordered.items[0], reordered.items[1]);
    EXPECT_NE(reordered, page);
    // An empty list is valid even though the metadata claims a total of 2; the two are not checked
    // against each other.
    EXPECT_TRUE(decoded<AdminContentShowListPage>("{\"items\":[]," + metadata + "}").items.empty());
    // The three faults are missing metadata, one item that is a number, and a null list. A single
    // bad item rejects the page rather than being skipped. The first literal is wrapped in
    // std::string because all elements of the braced list must have one type.
    for (const std::string& json : {std::string(R"({"items":[]})"), "{\"items\":[{},3]," + metadata + "}",
                                   "{\"items\":null," + metadata + "}"}) {
        (void)failure<AdminContentShowListPage>(json);
    }
}

TEST(AdminContentViewerRows, FallBackOnTheNestedPersonAndTheEpisode)
{
    const std::string user = R"("user":{"id":)" + id(9) + R"(,"email":"ann@example.com","display_name":"Ann"})";
    // The row's own id comes first, then the person's: the third case keeps 2 as its id but takes
    // 9 as userID. Its userEmail is a number, so the nested address is used. In the last case the
    // nested user has no email and is dropped whole, so not even its id 9 reaches the row.
    const struct {
        std::string json;
        std::optional<int> id;
        std::optional<int> userID;
        std::optional<std::string> email;
        std::optional<std::string> name;
    } cases[] = {
        {R"({"userId":)" + id(1) + "}", 1, 1, std::nullopt, std::nullopt},
        {"{" + user + "}", 9, 9, "ann@example.com", "Ann"},
        {R"({"id":)" + id(2) + R"(,"userEmail":5,)" + user + "}", 2, 9, "ann@example.com", "Ann"},
        {R"({"userEmail":"bo@example.com","user":{"id":)" + id(9) + "}}", std::nullopt, std::nullopt,
         "bo@example.com", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto row = decoded<AdminContentViewerItem>(c.json);
        // Without an expected id the row's identifier is made up, and there is nothing fixed to
        // compare it with.
        if (c.id) {
            EXPECT_EQ(row.id, uuid(*c.id)) << c.json;
        }
        EXPECT_EQ(row.userID, c.userID ? std::optional(uuid(*c.userID)) : std::nullopt) << c.json;
        EXPECT_EQ(row.userEmail, c.email) << c.json;
        EXPECT_EQ(row.userDisplayName, c.name) << c.json;
    }
    // Only without key conversion do the snake-case aliases match.
    EXPECT_EQ(decoded<AdminContentViewerItem>(R"({"user_email":"a@b"})", plain()).userEmail, "a@b");
    // The text "12" is not read as a number, so the next alias supplies 40.
    EXPECT_EQ(decoded<AdminContentViewerItem>(R"({"runtimeMinute":"12","totalRuntimeMinutes":40})").runtimeMinute, 40);
    // A date alone makes a valid row, but with no identifier to share, two readings of the same
    // text are unequal.
    const std::string anonymous = R"({"lastPlayedAt":86400})";
    EXPECT_NE(decoded<AdminContentViewerItem>(anonymous), decoded<AdminContentViewerItem>(anonymous));

    // The one episode_id fills both the row identity and the episode reference. The season is text
    // and is dropped, while the numeric episode number stays.
    const auto episode = decoded<AdminContentEpisodeListItem>(R"({"episode_id":)" + id(5) +
                                                              R"(,"title":"Pilot","seasonNumber":"1","episode_number":2})");
    EXPECT_EQ(episode, AdminContentEpisodeListItem(uuid(5), uuid(5), "Pilot", std::nullopt, 2, std::nullopt,
                                                   std::nullopt, std::nullopt));
    EXPECT_EQ(roundTrip(episode), episode);
    (void)failure<AdminContentEpisodeListItem>("3");
}

TEST(AdminContentViewerPages, MoviePagesReadEveryShape)
{
    const std::string row = R"({"userId":)" + id(1) + "}";
    // Metadata is listed as page, per, total, page count and snapshot. A bare array of 3 rows
    // gives 1, 3, 3, 1; an empty one gives total 0 but per 1, so per never drops to zero. An
    // object without metadata reads page, per and total from its top level, fills gaps from the
    // row count and leaves the page count absent. An empty items list still wins over viewers,
    // whereas a null one gives way.
    const struct {
        std::string json;
        std::optional<int> movie;
        std::size_t rows;
        AdminAnalyticsPageMetadata metadata;
    } cases[] = {
        {"[]", std::nullopt, 0, {1, 1, 0, 1, std::nullopt}},
        {"[" + row + "," + row + "," + row + "]", std::nullopt, 3, {1, 3, 3, 1, std::nullopt}},
        {R"({"viewers":[)" + row + "," + row + R"(],"id":)" + id(7) + R"(,"title":"X","page":2})", 7, 2,
         {2, 2, 2, std::nullopt, std::nullopt}},
        {R"({"users":[)" + row + R"(],"title":"X","total":"9"})", std::nullopt, 1, {1, 1, 1, std::nullopt, std::nullopt}},
        {R"({"movie":null,"content":{"movie_id":)" + id(8) + R"(},"items":[],"viewers":[)" + row + "]}", 8, 0,
         {1, 1, 0, std::nullopt, std::nullopt}},
        {R"({"items":null,"viewers":[)" + row + R"(],"viewers_metadata":{"page":3,"per":10,"total":21},"page":9})",
         std::nullopt, 1, {3, 10, 21, std::nullopt, std::nullopt}},
        {R"({"metadata":null,"viewersMetadata":null,"page":"2","pageCount":"4","per":5,"total":6})", std::nullopt, 0,
         {1, 5, 6, std::nullopt, std::nullopt}},
        {R"({"metadata":{"page":2,"per":1,"total":1,"snapshot":5},"stats":{"viewers":1}})", std::nullopt, 0,
         {2, 1, 1, std::nullopt, 5.0}},
    };
    for (const auto& c : cases) {
        const auto page = decoded<AdminContentMovieViewerPage>(c.json);
        // Identifiers are compared rather than whole movies, and both sides become optional so
        // that a missing movie is compared too.
        EXPECT_EQ(page.movie ? std::optional(page.movie->id) : std::nullopt,
                  c.movie ? std::optional(uuid(*c.movie)) : std::nullopt)
            << c.json;
        EXPECT_EQ(page.items.size(), c.rows) << c.json;
        EXPECT_EQ(page.metadata, c.metadata) << c.json;
    }
    // With an identifier at the top level, the page object itself serves as the movie, including
    // its viewer count and runtime.
    const auto flat = decoded<AdminContentMovieViewerPage>(R"({"movieId":)" + id(7) +
                                                          R"(,"title":"X","viewerCount":4,"runtimeMinutes":95})");
    EXPECT_EQ(flat.movie, AdminContentMovieListItem(uuid(7), "X", 4, std::nullopt, 95));

    // A page from a bare array encodes to the object shape.
    const auto bare = decoded<AdminContentMovieViewerPage>("[" + row + "]");
    // Keys come out sorted and absent values are left out, so there is no movie member. The userId
    // of the input fills both identifiers of the row.
    EXPECT_EQ(encoded(bare), R"({"items":[{"id":")" + Vantrel::AccountCoding::uuidText(uuid(1)) + R"(","userID":")" +
                                 Vantrel::AccountCoding::uuidText(uuid(1)) +
                                 R"("}],"metadata":{"page":1,"pageCount":1,"per":1,"total":1}})");
    EXPECT_EQ(roundTrip(bare), bare);
}

TEST(AdminContentViewerPages, MoviePagesFailOnAPartThatDoesNotRead)
{
    // A present part of the wrong type is an error, while null falls through to the next name. So
    // movie "X" fails although content is readable, and the total beside an incomplete metadata
    // object does not complete it.
    const std::string failing[] = {
        R"({"movie":"X","content":{"id":")" + idText(1) + R"("}})",
        R"({"metadata":{"page":1,"per":1},"total":1})",
        R"({"stats":[]})",
        R"({"items":{}})",
        R"({"viewers":[1]})",
        R"("viewers")",
        "[1]",
    };
    for (const std::string& json : failing) {
        (void)failure<AdminContentMovieViewerPage>(json);
    }
    // An error body sent with a success status is no empty page.
    const DecodingError error = failure<AdminContentMovieViewerPage>(R"({"error":true,"reason":"Forbidden"})");
    // The kind and text are pinned because an object with none of the page's members would
    // otherwise look like a page without rows.
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.debugDescription(), "Not an analytics viewer page.");
    // A title is enough for the object to count as a page, but without an identifier it makes no
    // movie.
    EXPECT_EQ(decoded<AdminContentMovieViewerPage>(R"({"title":"X"})").movie, std::nullopt);
}

TEST(AdminContentViewerPages, ShowAndEpisodePages)
{
    const std::string episode = R"({"episodeId":)" + id(3) + "}";
    // Four episodes and no metadata give page 1 with per and total 4. The title and id beside them
    // would make a movie on a viewer page, but here they are not taken as the show.
    const auto fromEpisodes =
        decoded<AdminContentShowEpisodesPage>(R"({"episodes":[)" + episode + "," + episode + "," + episode + "," +
                                              episode + R"(],"title":"Show","id":)" + id(2) + "}");
    EXPECT_EQ(fromEpisodes.show, std::nullopt) << "no top-level show form";
    EXPECT_EQ(fromEpisodes.metadata, AdminAnalyticsPageMetadata(1, 4, 4, std::nullopt, std::nullopt));
    // Inside content the same pair of title and identifier does give a show.
    EXPECT_EQ(decoded<AdminContentShowEpisodesPage>(R"({"content":{"title":"Show","showId":)" + id(2) + "}}").show->id,
              uuid(2));
    // A bare array holds the complete result, so its page count is 1, unlike the object form
    // above, which leaves it absent.
    EXPECT_EQ(decoded<AdminContentShowEpisodesPage>("[" + episode + "]").metadata,
              AdminAnalyticsPageMetadata(1, 1, 1, 1, std::nullopt));
    const DecodingError error = failure<AdminContentShowEpisodesPage>(R"({"error":true,"reason":"Forbidden"})");
    EXPECT_EQ(error.debugDescription(), "Not an analytics episode page.");
    (void)failure<AdminContentShowEpisodesPage>(R"({"viewersMetadata":{"page":1,"per":1,"total":1},"show":3})");

    // The episode viewer page has no lenient shapes: the episode, the items and this metadata must
    // all be there, and a null episode counts as missing.
    const std::string metadata = R"("metadata":{"page":1,"per":10,"total":1})";
    const auto viewers = decoded<AdminContentEpisodeViewerPage>("{\"episode\":" + episode + R"(,"items":[{"userId":)" +
                                                                id(1) + "}]," + metadata + "}");
    EXPECT_EQ(viewers.episode.id, uuid(3));
    EXPECT_EQ(roundTrip(viewers), viewers);
    (void)failure<AdminContentEpisodeViewerPage>("{\"episode\":" + episode + R"(,"items":[]})");
    (void)failure<AdminContentEpisodeViewerPage>("{\"episode\":null,\"items\":[]," + metadata + "}");
}

} // namespace AnalyticsTests::ContentTests
