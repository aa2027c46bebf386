/*
 * Checks which keys a show detail record must carry and how its values survive decoding and
 * encoding. The first test uses the smallest accepted object and a fuller one; the second breaks
 * the small object in several ways and expects each decode to fail.
 */
#include "show_test_support.h"

#include "client/domain/entities/show/TMDBShowDetail.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

TEST(TMDBShowDetailTest, MinimalDetailDecodesAndEncodesOnlyItsRequiredKeys)
{
    const std::string minimal = R"({"tmdbID":1,"title":"T","genres":[],"credits":[],"videos":[]})";
    const TMDBShowDetail bare = plainDecoder().decode<TMDBShowDetail>(minimal);
    EXPECT_EQ(bare.id(), 1);
    EXPECT_EQ(bare.nextEpisodeReleaseDate, std::nullopt);
    EXPECT_EQ(bare.certification, std::nullopt);
    // Absent optionals leave no key behind, not even a null, and the keys come out in alphabetical
    // order whatever order they were read in.
    EXPECT_EQ(encoded(bare), R"({"credits":[],"genres":[],"title":"T","tmdbID":1,"videos":[]})");

    const TMDBShowDetail full = plainDecoder().decode<TMDBShowDetail>(
        R"({"tmdbID":1399,"title":"Harbor","nextEpisodeReleaseDate":"2026-13-45 soon","voteAverage":8,)"
        R"("numberOfSeasons":8,"genres":["Drama"],"credits":[{"credit":{"isCast":true,"creditID":"c1"},)"
        R"("person":{"id":7,"name":"Al"}}],"videos":[{"site":"YouTube","key":"k"}]})");
    EXPECT_EQ(full.id(), 1399);
    EXPECT_EQ(full.nextEpisodeReleaseDate, "2026-13-45 soon"); // text as received, never parsed
    EXPECT_EQ(full.voteAverage, 8.0);
    ASSERT_EQ(full.credits.size(), 1u);
    EXPECT_EQ(full.credits[0].person->tmdbPersonID, 7);
    // Compares two encodings, not the input text, because the first encode already reorders the
    // keys.
    EXPECT_EQ(encoded(plainDecoder().decode<TMDBShowDetail>(encoded(full))), encoded(full));
}

TEST(TMDBShowDetailTest, MissingNullOrMistypedFieldsFailTheRecord)
{
    const std::string base = R"("tmdbID":1,"title":"T")";
    // In order: credits missing, videos null, a text tmdbID, a text season count, a number among
    // the genres, a credit holding only a null person.
    for (const std::string& fields : {base + R"(,"genres":[],"videos":[])",
                                     base + R"(,"genres":[],"credits":[],"videos":null)",
                                     std::string(R"("tmdbID":"1","title":"T","genres":[],"credits":[],"videos":[])"),
                                     base + R"(,"genres":[],"credits":[],"videos":[],"numberOfSeasons":"8")",
                                     base + R"(,"genres":[1],"credits":[],"videos":[])",
                                     base + R"(,"genres":[],"credits":[{"person":null}],"videos":[])"}) {
        SCOPED_TRACE(fields);
        decodingFailure<TMDBShowDetail>(plainDecoder(), "{" + fields + "}");
    }
}
