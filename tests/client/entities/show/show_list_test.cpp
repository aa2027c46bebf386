/*
 * Checks how show list items, recent episodes and the pages that hold them are read from JSON,
 * compared and written back. Small builders splice item text into a page envelope, so a test
 * spells out just the part it is about. Decoded values are compared with objects built by
 * constructors or shared fixtures, so a fixture's text and object forms must change together.
 * Well-formed pages with items go through both decoders, while malformed input goes through the
 * snake-case one.
 */
#include "show_test_support.h"

#include "client/domain/entities/show/RecentEpisodes.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace {

// The numbers agree with each other: 41 entries at 20 per page fill 20 + 20 + 1, which makes 3
// pages. Expected pages below repeat them as (1, 20, 41, 3), so a change here has to be made there
// too.
const std::string metadataJSON = R"({"page":1,"per":20,"total":41,"pageCount":3})";

// `items` is the raw text between the array brackets: members joined by commas, or an empty string
// for an empty list. Passing other `metadata` text lets a test break the envelope while the items
// stay valid.
std::string pageJSON(const std::string& items, const std::string& metadata = metadataJSON)
{
    return R"({"items":[)" + items + R"(],"metadata":)" + metadata + "}";
}

// `extra` lands right before the closing brace, so it has to be empty or begin with a comma, as in
// `,"overview":null`.
std::string recentEpisodeJSON(const std::string& extra = "")
{
    return R"({"episodeID":)" + quotedID(2) + R"(,"seasonNumber":2,"episodeNumber":5,"title":"Low Tide")" + extra +
           "}";
}

// Object form of recentEpisodeJSON() without extra members: the four required values, then six
// absent optionals.
RecentEpisode recentEpisode()
{
    return RecentEpisode(uuidOf(2), 2, 5, "Low Tide", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt);
}

} // namespace

TEST(ShowListTest, DecodesItemsAndPages)
{
    // Both decoders must give the same result from the same text; the traced name tells which one
    // failed.
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<ShowListItem>(showItemJSON()), showItem());
        EXPECT_EQ(decoder.decode<ShowListPage>(pageJSON(showItemJSON() + "," + minimalShowItemJSON())),
                  ShowListPage({showItem(), minimalShowItem()}, ShowListPageMetadata(1, 20, 41, 3)));
    }
    // Unknown keys are ignored, nulls are absent, and a whole number is a rating like any other.
    const ShowListItem item = snakeCaseDecoder().decode<ShowListItem>(
        R"({"genres":[],"videos":[],"title":null,"images":null,"voteAverage":8,"cast":[1]})");
    // Stops the test before the next line would dereference an empty optional.
    ASSERT_TRUE(item.voteAverage.has_value());
    EXPECT_EQ(*item.voteAverage, 8.0);
    EXPECT_EQ(item.title, std::nullopt);
    EXPECT_EQ(item.images, std::nullopt);

    // A page without entries is valid: the empty string becomes `"items":[]`.
    EXPECT_EQ(snakeCaseDecoder().decode<ShowListPage>(pageJSON("")).items.size(), 0U);
}

// One wrong field fails the item, and the page that holds it.
TEST(ShowListTest, StrictFieldsFailTheItemAndItsPage)
{
    // The first four entries omit or null a required list, which is an error even though an empty
    // list is accepted. The others, up to the last, hold both lists but give one value the decoder
    // refuses, and the last is not an object at all.
    const std::vector<std::string> failing = {
        R"({"videos":[]})",
        R"({"genres":[]})",
        R"({"genres":null,"videos":[]})",
        R"({"genres":[],"videos":null})",
        R"({"genres":[1],"videos":[]})",
        R"({"genres":[],"videos":[{"site":5}]})",
        R"({"genres":[],"videos":[],"id":"show-1"})",
        R"({"genres":[],"videos":[],"numberOfSeasons":2.5})",
        R"({"genres":[],"videos":[],"numberOfEpisodes":"24"})",
        R"({"genres":[],"videos":[],"voteAverage":"8.1"})",
        // Beyond a double: it could never be written back into a stored snapshot.
        R"({"genres":[],"videos":[],"voteAverage":1e400})",
        R"({"genres":[],"videos":[],"inProduction":1})",
        R"({"genres":[],"videos":[],"images":[]})",
        R"({"genres":[],"videos":[],"firstAirDate":20210304})",
        "[]",
    };
    for (const auto& json : failing) {
        SCOPED_TRACE(json);
        decodingFailure<ShowListItem>(snakeCaseDecoder(), json);
        // The bad item follows a good one, so this fails if the page decoder skips bad elements
        // and keeps the rest.
        decodingFailure<ShowListPage>(snakeCaseDecoder(), pageJSON(minimalShowItemJSON() + "," + json));
    }

    // 1e400 is a well-formed JSON number but exceeds the largest double, about 1.8e308. It is
    // therefore reported as corrupted data at the field's own path, not as a wrong type.
    const DecodingError infinite =
        decodingFailure<ShowListItem>(snakeCaseDecoder(), R"({"genres":[],"videos":[],"voteAverage":1e400})");
    EXPECT_EQ(infinite.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(infinite.codingPath(), "voteAverage");

    // In turn: no metadata, no page count, a null page count, a fractional total, and no items
    // together with empty metadata.
    for (const std::string& json :
         {std::string(R"({"items":[]})"), pageJSON("", R"({"page":1,"per":20,"total":41})"),
          pageJSON("", R"({"page":1,"per":20,"total":41,"pageCount":null})"),
          pageJSON("", R"({"page":1,"per":20,"total":41.5,"pageCount":3})"), std::string(R"({"metadata":{}})")}) {
        SCOPED_TRACE(json);
        decodingFailure<ShowListPage>(snakeCaseDecoder(), json);
    }
}

TEST(ShowListTest, EncodesRequiredListsAlwaysAndOptionalsWhenPresent)
{
    // Absent optionals leave no key behind, while the two required lists are written even when
    // empty.
    EXPECT_EQ(encoded(minimalShowItem()), R"({"genres":[],"videos":[]})");
    EXPECT_EQ(encoded(ShowListPage({}, ShowListPageMetadata(1, 20, 0, 0))),
              R"({"items":[],"metadata":{"page":1,"pageCount":0,"per":20,"total":0}})");
    // Keys come out in alphabetical order, not in declaration order, so a new field belongs at its
    // sorted place in this text. The fractions .25 and .5 are exact in binary, which keeps the
    // expected digits plain.
    EXPECT_EQ(encoded(showItem()),
              R"({"firstAirDate":"2021-03-04","genres":["Drama","Mystery"],"id":"00000000-0000-0000-0000-000000000001",)"
              R"("images":{"primaryLogoPath":"/logo.png","primaryPosterPath":"/poster.jpg"},"inProduction":true,)"
              R"("lastAirDate":"2024-05-01","numberOfEpisodes":24,"numberOfSeasons":3,"overview":"A town by the sea.",)"
              R"("status":"Returning Series","title":"Harbor Lights",)"
              R"("videos":[{"key":"abc","publishedAt":1700000000.5,"site":"YouTube"}],"voteAverage":8.25,"voteCount":912})");
}

TEST(ShowListTest, EqualityCoversEveryFieldAndIdentityIsTheStoredID)
{
    const ShowListItem base = showItem();
    // One copy for each field, each changed in a single place, so a failing index names the field
    // that equality overlooks. A field added to the item needs another copy here.
    std::vector<ShowListItem> changed(14, base);
    changed[0].id = std::nullopt;
    changed[1].title = "Harbour Lights";
    changed[2].overview = std::nullopt;
    changed[3].status = "Ended";
    changed[4].inProduction = false;
    changed[5].numberOfSeasons = 4;
    changed[6].numberOfEpisodes = 25;
    changed[7].firstAirDate = "2021-03-05";
    changed[8].lastAirDate = std::nullopt;
    changed[9].voteAverage = 8.0;
    changed[10].voteCount = 913;
    // Same genres in another order: list order counts for equality.
    changed[11].genres = {"Mystery", "Drama"};
    // Keeps the poster and drops the logo, so a difference inside the nested group has to reach
    // the item's comparison.
    changed[12].images = ImageGroup("/poster.jpg", std::nullopt, std::nullopt);
    changed[13].videos.clear();
    for (std::size_t i = 0; i < changed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(changed[i], base);
    }
    // A separately built item is equal, so the inequalities above do not come from a comparison
    // that rejects everything.
    EXPECT_EQ(showItem(), base);

    // Items without an identifier share the one absent identity.
    ShowListItem other = minimalShowItem();
    other.title = "Other";
    EXPECT_EQ(other.id, minimalShowItem().id);

    // Two pages differ if just the total differs (41 and 42), and also if just the items do.
    const ShowListPage page({base}, ShowListPageMetadata(1, 20, 41, 3));
    EXPECT_NE(page, ShowListPage({base}, ShowListPageMetadata(1, 20, 42, 3)));
    EXPECT_NE(page, ShowListPage({base, base}, ShowListPageMetadata(1, 20, 41, 3)));
}

TEST(RecentEpisodesTest, DecodesPagesOfShowsWithTheirEpisodes)
{
    // The two timestamps use the two accepted forms, ISO 8601 text and seconds since 1970.
    // 2024-05-01T08:00:00Z is 1714550400, so the values lie half a second apart, which is the 500
    // milliseconds passed below.
    const std::string full = recentEpisodeJSON(
        R"(,"overview":"The water recedes.","airDate":"2024-05-01","runtime":52,"stillPath":"/s.jpg",)"
        R"("createdAt":"2024-05-01T08:00:00.5Z","updatedAt":1714550400)");
    const RecentEpisode fullEpisode(uuidOf(2), 2, 5, "Low Tide", "The water recedes.", "2024-05-01", 52, "/s.jpg",
                                    secondsAfter1970(1'714'550'400, 500), secondsAfter1970(1'714'550'400));
    const std::string json =
        pageJSON(R"({"show":)" + showItemJSON() + R"(,"episodes":[)" + full + "," + recentEpisodeJSON() +
                 R"(]},{"show":)" + minimalShowItemJSON() + R"(,"episodes":[]})");
    const RecentEpisodesPage expected({RecentEpisodesItem(showItem(), {fullEpisode, recentEpisode()}),
                                       RecentEpisodesItem(minimalShowItem(), {})},
                                      RecentEpisodesPageMetadata(1, 20, 41, 3));
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<RecentEpisodesPage>(json), expected);
    }
    // A null optional equals one that was never sent.
    EXPECT_EQ(snakeCaseDecoder().decode<RecentEpisode>(recentEpisodeJSON(R"(,"overview":null)")), recentEpisode());
    // An episode is identified by its `episodeID`, and a page item by the identifier of its show.
    EXPECT_EQ(fullEpisode.id(), uuidOf(2));
    EXPECT_EQ(expected.items[0].id(), uuidOf(1));

    // Items whose shows have no identifier share an identity and still differ by value.
    RecentEpisodesItem titled(minimalShowItem(), {});
    titled.show.title = "Other";
    EXPECT_EQ(titled.id(), expected.items[1].id());
    EXPECT_EQ(titled.id(), std::nullopt);
    EXPECT_NE(titled, expected.items[1]);

    // In turn: no episode list, no show, an episode without a title, a number as overview, a
    // creation time without a time of day, and a page without metadata. The date-only text is
    // refused for `createdAt`, although `airDate` takes the same text because it stays a string.
    for (const std::string& bad :
         {pageJSON(R"({"show":)" + minimalShowItemJSON() + "}"),
          pageJSON(R"({"episodes":[]})"),
          pageJSON(R"({"show":)" + minimalShowItemJSON() + R"(,"episodes":[{"episodeID":)" + quotedID(2) +
                   R"(,"seasonNumber":2,"episodeNumber":5}]})"),
          pageJSON(R"({"show":)" + minimalShowItemJSON() + R"(,"episodes":[)" +
                   recentEpisodeJSON(R"(,"overview":5)") + "]}"),
          pageJSON(R"({"show":)" + minimalShowItemJSON() + R"(,"episodes":[)" +
                   recentEpisodeJSON(R"(,"createdAt":"2024-05-01")") + "]}"),
          std::string(R"({"items":[]})")}) {
        SCOPED_TRACE(bad);
        decodingFailure<RecentEpisodesPage>(snakeCaseDecoder(), bad);
    }
}

TEST(RecentEpisodesTest, AnEpisodeWithOnlyItsRequiredFieldsWritesFourKeys)
{
    EXPECT_EQ(encoded(recentEpisode()),
              R"({"episodeID":"00000000-0000-0000-0000-000000000002","episodeNumber":5,"seasonNumber":2,)"
              R"("title":"Low Tide"})");
    // The episode list is required, so it is written even when empty.
    EXPECT_EQ(encoded(RecentEpisodesItem(minimalShowItem(), {})), R"({"episodes":[],"show":{"genres":[],"videos":[]}})");
}
