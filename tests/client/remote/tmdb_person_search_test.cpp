/*
 * Checks how a TMDB person search response becomes search results. One decoded page covers names
 * that need trimming or are blank, departments that are blank or absent, and known works of
 * varying completeness. The end of the test separates an empty result list, which is fine, from a
 * person without the known works list, which fails to decode.
 */
#include "client/entities/movie/movie_test_support.h"

#include "client/data/remote/TMDBPersonSearchResponse.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

TEST(TMDBPersonSearchTest, MapsUsableNamesToPersonHitsInOrder)
{
    // Builds twelve works, T1 to T12, with a comma before all but the first. The overview checked
    // below must name all twelve, so a limit on the list would show.
    std::string twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve += std::string(i == 1 ? "" : ",") + R"({"title":"T)" + std::to_string(i) + R"("})";
    }
    const auto response = plainDecoder().decode<TMDBPersonSearchResponse>(
        R"({"page":1,"results":[{"id":287,"name":" Brad\n","known_for_department":"Acting","profile_path":" /b.jpg",)"
        R"("known_for":[{"title":"A","name":"x"},{"name":"B"},{"title":" ","name":"C"},{"media_type":"tv"}]},)"
        R"({"id":2,"name":"  ","known_for":[]},)"
        R"({"id":3,"name":"Cate","known_for_department":"  ","known_for":[]},)"
        R"({"id":4,"name":"Dev","known_for":[)" +
        twelve + "]}]}");
    const auto hits = response.searchResults();
    // Four people go in and three come out: the one whose name is only white space is dropped.
    ASSERT_EQ(hits.size(), 3u);

    // For each work the title is preferred and the name steps in when the title is absent or
    // blank; a work with neither is left out, giving "A, B, C". The person's name is trimmed, but
    // the image path keeps its leading space.
    EXPECT_EQ(hits[0], SearchResult(std::nullopt, SearchMediaType::person, 287, "Brad", "Acting", "A, B, C", " /b.jpg",
                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, {}, {}, {}));
    EXPECT_EQ(hits[0].id(), "person-tmdb-287");
    EXPECT_EQ(hits[1].title, "Cate");
    // A blank department becomes an empty subtitle, while an absent one, as for the third hit,
    // stays absent.
    EXPECT_EQ(hits[1].subtitle, "");
    EXPECT_EQ(hits[1].overview, std::nullopt);
    EXPECT_EQ(hits[1].posterPath, std::nullopt);
    EXPECT_EQ(hits[2].subtitle, std::nullopt);
    EXPECT_EQ(hits[2].overview, "T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12");

    EXPECT_TRUE(plainDecoder().decode<TMDBPersonSearchResponse>(R"({"results":[]})").searchResults().empty());
    EXPECT_EQ(decodingFailure<TMDBPersonSearchResponse>(plainDecoder(), R"({"results":[{"id":1,"name":"A"}]})")
                  .codingPath(),
              "results[0].known_for");
}
