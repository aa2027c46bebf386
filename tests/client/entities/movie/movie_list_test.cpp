/*
 * Reads the movie list items and pages the client receives and checks that an item survives a bad
 * identifier but no other mistyped field, and that a page decodes whole or fails. Items built by
 * hand through the constructors serve as the expected values, so decoding is not checked against
 * itself. The server's snake_case keys need the converting decoder; the plain one treats them as
 * unknown members. Written items are compared as exact text.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/MovieListPage.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

constexpr const char* idLower = "00000000-0000-0000-0000-0000000000ab";
constexpr const char* idUpper = "00000000-0000-0000-0000-0000000000AB";

// Mixes both key styles on purpose: the poster path is in snake_case and the backdrop path in
// camelCase, so a plain decoder finds only the backdrop.
const char* completeItem = R"({"id":"00000000-0000-0000-0000-0000000000ab","title":"Heat","overview":"LA.",)"
                           R"("tagline":"A tale.","vote_average":7,"vote_count":12,"genres":["Crime","Drama"],)"
                           R"("year":1995,"runtime":170,"adult":false,"images":{"primary_poster_path":"/p.jpg",)"
                           R"("primaryBackdropPath":"/b.jpg"},"videos":[{"site":"YouTube","key":"k"}]})";

MovieListItem completeExpected()
{
    return MovieListItem(uuidOf(0xAB), "Heat", "LA.", "A tale.", 7.0, 12, {"Crime", "Drama"}, 1995, 170, false,
                         ImageGroup("/p.jpg", "/b.jpg", std::nullopt),
                         {VideoItem("YouTube", "k", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt)});
}

// An item with nothing but a title has absent fields and two empty lists.
MovieListItem titled(const char* title)
{
    return MovieListItem(std::nullopt, title, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
}

} // namespace

TEST(MovieListItemTest, DecodesServerKeysThroughTheConvertingDecoder)
{
    // "vote_average" holding the integer 7 gives 7.0.
    EXPECT_EQ(snakeCaseDecoder().decode<MovieListItem>(completeItem), completeExpected());
    // Without conversion the snake_case keys are unknown and ignored.
    const MovieListItem plain = plainDecoder().decode<MovieListItem>(completeItem);
    EXPECT_EQ(plain.voteAverage, std::nullopt);
    EXPECT_EQ(plain.images, ImageGroup(std::nullopt, "/b.jpg", std::nullopt));
    // Writing uses the camelCase keys, which must lead back to an equal item.
    EXPECT_EQ(roundTripped(completeExpected()), completeExpected());
}

// The identifier is the one lenient field: a bad "id" leaves the item without one.
TEST(MovieListItemTest, MalformedIdentifierLeavesTheItemWithoutOne)
{
    // The last case is a valid identifier apart from one leading space, and that is enough to
    // refuse it. The title and year after it must still be read.
    for (const char* id : {R"("heat")", "42", "true", R"({"id":1})", "null", R"(" 00000000-0000-0000-0000-0000000000ab")"}) {
        SCOPED_TRACE(id);
        for (const auto& [name, decoder] : bothDecoders()) {
            const MovieListItem item = decoder.decode<MovieListItem>(std::string(R"({"id":)") + id +
                                                                     R"(,"title":"Heat","year":1995})");
            EXPECT_EQ(item.id, std::nullopt) << name;
            EXPECT_EQ(item.title, "Heat") << name;
            EXPECT_EQ(item.year, 1995) << name;
        }
    }
}

TEST(MovieListItemTest, MistypedFieldsFailTheItem)
{
    // Nothing is converted: 170.5 is not cut to 170 and 0 is not taken as false. A wrong type deep
    // inside the images or videos fails the whole item too.
    for (const char* json : {R"({"year":"1995"})", R"({"runtime":170.5})", R"({"voteAverage":"7"})",
                             R"({"genres":["Crime",1]})", R"({"genres":"Crime"})", R"({"adult":0})",
                             R"({"images":{"primaryLogoPath":3}})", R"({"videos":[{"official":"yes"}]})",
                             R"({"title":5})"}) {
        SCOPED_TRACE(json);
        decodingFailure<MovieListItem>(plainDecoder(), json);
    }
}

TEST(MovieListItemTest, EncodesAbsentFieldsAsMissingAndListsAlways)
{
    // Null genres and missing videos both become empty lists, where a Movie would fail on a
    // missing or null list.
    const MovieListItem empty = plainDecoder().decode<MovieListItem>(R"({"genres":null})");
    EXPECT_EQ(encoded(empty), R"({"genres":[],"videos":[]})");
    EXPECT_EQ(encoded(ImageGroup(std::nullopt, std::nullopt, std::nullopt)), "{}");
    EXPECT_EQ(plainDecoder().decode<ImageGroup>("{}"), ImageGroup(std::nullopt, std::nullopt, std::nullopt));

    // The identifier is written in upper case whatever case it came in.
    const MovieListItem item = plainDecoder().decode<MovieListItem>(std::string(R"({"id":")") + idLower + "\"}");
    EXPECT_EQ(encoded(item), std::string(R"({"genres":[],"id":")") + idUpper + R"(","videos":[]})");
}

TEST(MovieListPageTest, DecodesWholeOrNotAtAll)
{
    // A bare member without braces, so that it can be joined to different "items".
    const std::string metadata = R"("metadata":{"page":2,"per":24,"total":30,"page_count":2})";
    const MovieListPage page = snakeCaseDecoder().decode<MovieListPage>(
        R"({"items":[{"title":"A","id":"bad"},{"title":"B"}],)" + metadata + "}");
    // The first item's "id" is malformed, so it equals an item without one and the page still
    // decodes.
    EXPECT_EQ(page, MovieListPage({titled("A"), titled("B")}, MovieListPageMetadata(2, 24, 30, 2)));
    EXPECT_NE(page, MovieListPage({titled("B"), titled("A")}, MovieListPageMetadata(2, 24, 30, 2)));
    EXPECT_EQ(snakeCaseDecoder().decode<MovieListPage>(R"({"items":[],)" + metadata + "}").items.size(), 0u);
    EXPECT_EQ(roundTripped(page), page);

    // In order: no metadata, no items, one bad item after a good one, metadata without its total,
    // and a page number sent as text. The good item does not save the page.
    for (const std::string& json : {std::string(R"({"items":[]})"), R"({)" + metadata + "}",
                                   R"({"items":[{"title":"A"},{"year":"1995"}],)" + metadata + "}",
                                   std::string(R"({"items":[],"metadata":{"page":1,"per":24,"pageCount":1}})"),
                                   std::string(R"({"items":[],"metadata":{"page":"2","per":24,"total":1,"pageCount":1}})")}) {
        SCOPED_TRACE(json);
        decodingFailure<MovieListPage>(snakeCaseDecoder(), json);
    }
    // Without conversion, "page_count" is not "pageCount".
    decodingFailure<MovieListPage>(plainDecoder(), R"({"items":[],)" + metadata + "}");
}
