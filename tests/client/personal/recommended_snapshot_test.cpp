/*
 * Decodes a home answer in the server's JSON form, persists it as a snapshot file and checks that
 * loading it for the same scope gives back an equal response.
 */
#include "client/personal/home_fixtures.h"
#include "support/ScratchFolder.h"

#include "client/data/remote/HomeSnapshotFiles.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Vantrel {
namespace {

using namespace PersonalTesting;

// The two dates differ in form on purpose: `generated_at` is text with milliseconds, `expires_at`
// a plain number of seconds. Both have to survive the trip.
TEST(RecommendedSnapshotTest, ARecommendedMoviesSectionFromTheServerReadsBackEqualFromItsFile)
{
    // Server form: snake-case keys, a date with a decimal fraction, identifiers spelled "ID".
    const std::string recommended =
        R"({"items":[{"rank":1,"score":0.25,"reason_headline":"Because","reason_bullets":["x"],)"
        R"("source_signals":{"seed_titles":["A"],"matched_genres":[],"matched_topics":[],"matched_people":[]},)"
        R"("movie":{"id":)" + quotedID(9) + R"(,"title":"Dune","genres":[]}}],)"
        R"("metadata":{"generated_at":"2024-03-01T10:00:00.123Z","expires_at":1709290800,"cache_hit":true,)"
        R"("strategy":"s","prompt_version":"p","model":"m","profile_version":3}})";
    const HomeBootstrapResponse response = home(R"({"recommended_movies":)" + homeSectionJSON(recommended) + "}");
    // Without these two checks a section that failed to decode could be missing on both sides, and
    // the comparison at the end would still pass.
    ASSERT_TRUE(response.sections.recommendedMovies);
    ASSERT_TRUE(response.sections.recommendedMovies->value);

    Testing::ScratchFolder folder;
    const HomeSnapshotFiles files(folder.path(), 86'400);
    const PersonalStateScope scope(uuidOf(1), "en-US");
    files.persist(response, scope);
    const auto loaded = files.load(scope, std::chrono::time_point_cast<VantrelNetwork::Date::duration>(
                                              std::chrono::system_clock::now()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->response, response);
}

} // namespace
} // namespace Vantrel
