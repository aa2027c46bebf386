/*
 * Decoding of the missing-episodes report is checked from the inside out: helpers wrap episode
 * members in a show and the show in a report, and the decoded records are compared whole. Many
 * cases run under two key rules, one that converts snake case and one that takes keys as sent. The
 * tests fix how far a bad value reaches. A bad optional field is dropped, a bad episode empties
 * its show's list, and a show without an ID or a bad top-level field fails the whole report.
 */
#include "client/admin/admin_test_support.h"
#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace Vantrel {
namespace {

using Report = AdminMissingReleasedEpisodesReport;
using ReportShow = AdminMissingReleasedEpisodesShow;
using ReportEpisode = AdminMissingReleasedEpisode;
using VantrelNetwork::Date;
using VantrelNetwork::DecodingError;
using AdminTesting::seconds;


// The last bytes match `uuidOf(0xA1)` and `uuidOf(0xB2)` in the expected records, so text and
// number must change together.
constexpr const char* showText = "00000000-0000-0000-0000-0000000000A1";
constexpr const char* episodeText = "00000000-0000-0000-0000-0000000000B2";

// Wraps exactly one show; the totals are fixed at 1 and are not derived from `show`.
std::string report(const std::string& show) { return R"({"asOf":1714521600,"totalShows":1,"totalEpisodes":1,"items":[)" + show + "]}"; }

// Adds quotes without escaping, so the text must not contain quotes or backslashes itself.
std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

/// A show holding one episode whose members are `episode`.
std::string showWith(const std::string& episode)
{
    return R"({"showID":)" + quoted(showText) + R"(,"missingEpisodes":[{)" + episode + "}]}";
}

// `more` is appended directly and so has to begin with its own comma.
std::string episodeMembers(const std::string& more = "")
{
    return R"("episodeID":)" + quoted(episodeText) + R"(,"seasonNumber":1,"episodeNumber":2)" + more;
}

ReportEpisode onlyEpisode(const std::string& json, const VantrelNetwork::JSONDecoder& decoder = AdminTesting::adminDecoder())
{
    const Report decoded = decoder.decode<Report>(json);
    EXPECT_EQ(decoded.items.size(), 1u);
    EXPECT_EQ(decoded.items.at(0).missingEpisodes.size(), 1u);
    // `at` throws on an empty list, so a lost show or episode fails the test instead of reading
    // past the end.
    return decoded.items.at(0).missingEpisodes.at(0);
}

TEST(AdminMissingEpisodesReport, EveryFieldReadsUnderEachOfItsNames)
{
    struct Case {
        std::string members;
        ReportEpisode expected;
    };
    const auto episodeID = AccountTesting::uuidOf(0xB2);
    const ReportEpisode base{.episodeID = episodeID, .seasonNumber = 1, .episodeNumber = 2};
    // Copies the base episode and applies one change, so each expected record differs from it only
    // in the fields the row names.
    const auto with = [&](auto change) {
        ReportEpisode e = base;
        change(e);
        return e;
    };
    const std::string id = R"("episodeID":)" + quoted(episodeText);
    // The rows also fix precedence. With both present "title" beats "name", but a null title lets
    // "name" through. A number sent as text, such as "8" for the episode's TMDB number, leaves the
    // field empty without failing the episode.
    const Case cases[] = {
        {R"("episodeId":)" + quoted(episodeText) + R"(,"season":1,"episode":2)", base},
        {R"("episode_id":)" + quoted(episodeText) + R"(,"season_number":1,"episode_number":2)", base},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"name":"Pilot")", with([](ReportEpisode& e) { e.title = "Pilot"; })},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"title":"A","name":"B")", with([](ReportEpisode& e) { e.title = "A"; })},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"title":null,"name":"B")", with([](ReportEpisode& e) { e.title = "B"; })},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"tmdbEpisodeId":7,"video_variant_count":3,"audio_track_count":4)",
         with([](ReportEpisode& e) {
             e.tmdbEpisodeID = 7;
             e.videoVariantCount = 3;
             e.audioTrackCount = 4;
         })},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"tmdb_episode_id":8)", with([](ReportEpisode& e) { e.tmdbEpisodeID = 8; })},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"tmdbEpisodeID":"8")", base},
        {id + R"(,"seasonNumber":1,"episodeNumber":2,"air_date":86400)", with([](ReportEpisode& e) { e.airDate = seconds(86400); })},
    };
    for (const Case& c : cases) {
        // Both under the repository's snake-case rule and with the keys as sent.
        EXPECT_EQ(onlyEpisode(report(showWith(c.members))), c.expected) << c.members;
        EXPECT_EQ(onlyEpisode(report(showWith(c.members)), AdminTesting::keysAsSent()), c.expected) << c.members;
    }

    // In the last row the first name holds an unreadable ID and the second a good one; the good
    // one is used. None of the rows has an episode list, which reads as an empty one.
    const std::string shows[] = {
        R"({"show_id":)" + quoted(showText) + R"(,"tmdb_id":1399,"name":"Winter"})",
        R"({"showId":)" + quoted(showText) + R"(,"tmdbId":1399,"title":"Winter"})",
        R"({"showID":"not-a-uuid","showId":)" + quoted(showText) + R"(,"tmdbID":1399,"title":"Winter"})",
    };
    for (const std::string& show : shows) {
        // Pointers are listed because a braced list cannot hold references; both functions return
        // references to decoders, so nothing is copied.
        for (const auto* decoder : {&AdminTesting::adminDecoder(), &AdminTesting::keysAsSent()}) {
            const ReportShow decoded = decoder->decode<Report>(report(show)).items.at(0);
            EXPECT_EQ(decoded, (ReportShow{AccountTesting::uuidOf(0xA1), 1399, "Winter", {}})) << show;
        }
    }
    // A TMDB number sent as text is dropped and the show still decodes.
    EXPECT_EQ(AdminTesting::adminDecoder().decode<Report>(report(R"({"showID":)" + quoted(showText) + R"(,"tmdbID":"1399"})")).items.at(0).tmdbID,
              std::nullopt);
}

TEST(AdminMissingEpisodesReport, AMissingRequiredFieldFailsTheReportNamingItsFirstName)
{
    const std::pair<std::string, std::string> cases[] = {
        {showWith(R"("episodeID":)" + quoted(episodeText) + R"(,"episodeNumber":2)"), "items[0].missingEpisodes"},
        {R"({"title":"no id"})", "items[0].showID"},
    };
    // The episode's failure empties its list (the show decodes); the show's fails the report.
    const Report lenient = AdminTesting::adminDecoder().decode<Report>(report(cases[0].first));
    EXPECT_TRUE(lenient.items.at(0).missingEpisodes.empty());
    try {
        AdminTesting::adminDecoder().decode<Report>(report(cases[1].first));
        // `FAIL` returns from the test, so a decode that wrongly succeeds is reported here and the
        // checks below do not run.
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        // The path uses the first of the accepted names, whichever other spellings were tried.
        EXPECT_EQ(error.codingPath(), cases[1].second);
        EXPECT_EQ(error.debugDescription(), "Missing required value.");
    }
    // Decoded on its own, the episode has no surrounding list to absorb the error, so the missing
    // season number surfaces with a path of just that field.
    try {
        AdminTesting::adminDecoder().decode<ReportEpisode>(R"({"episodeID":")" + std::string(episodeText) + R"(","episodeNumber":2})");
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.codingPath(), "seasonNumber");
        EXPECT_EQ(error.debugDescription(), "Missing required value.");
    }
}

// Under the snake-case rule both keys turn into "missingEpisodes" and the bad list is the one
// read, so the result is empty. With keys as sent they stay two names: the first fails, the second
// is tried and gives one episode.
TEST(AdminMissingEpisodesReport, OneBadEpisodeEmptiesItsListAndAnotherNameMayStillGiveOne)
{
    // Bad because the episode has no ID.
    const std::string bad = R"([{"seasonNumber":1,"episodeNumber":2}])";
    const std::string good = "[{" + episodeMembers() + "}]";
    const std::string show = R"({"showID":)" + quoted(showText) + R"(,"missingEpisodes":)" + bad +
                             R"(,"missing_episodes":)" + good + "}";
    EXPECT_TRUE(AdminTesting::adminDecoder().decode<Report>(report(show)).items.at(0).missingEpisodes.empty());
    EXPECT_EQ(AdminTesting::keysAsSent().decode<Report>(report(show)).items.at(0).missingEpisodes.size(), 1u);
    EXPECT_TRUE(AdminTesting::adminDecoder().decode<Report>(report(R"({"showID":)" + quoted(showText) + "}")).items.at(0).missingEpisodes.empty());
}

// Numbers, also as text with blanks around them, count seconds since 1970. A plain day means
// midnight UTC, and 10:00 on that day adds 36000 seconds to 1714521600. Text that names a
// non-finite number, and numbers too large such as 1e300, give no date.
TEST(AdminMissingEpisodesReport, AirDatesReadNumbersDaysAndInternetTimesAndNothingElse)
{
    const std::pair<const char*, std::optional<Date>> cases[] = {
        {"86400", seconds(86400)},
        {R"("2024-05-01")", seconds(1714521600)},
        {R"("2024-05-01T10:00:00Z")", seconds(1714557600)},
        {R"("2024-05-01T10:00:00.250Z")", seconds(1714557600) + std::chrono::milliseconds(250)},
        {R"("  86400  ")", seconds(86400)},
        {R"("nan")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("-inf")", std::nullopt},
        {R"("infinity")", std::nullopt},
        {R"("1e400")", std::nullopt},
        {R"("1e300")", std::nullopt},
        {"1e300", std::nullopt},
        {R"("")", std::nullopt},
        {R"("   ")", std::nullopt},
        {R"("May 1st")", std::nullopt},
        {"true", std::nullopt},
    };
    for (const auto& [airDate, expected] : cases) {
        // The case is inserted as raw JSON, which is why text cases carry their own quotes.
        // Getting an episode back at all shows that a bad date does not cost the episode.
        const ReportEpisode episode = onlyEpisode(report(showWith(episodeMembers(std::string(R"(,"airDate":)") + airDate))));
        EXPECT_EQ(episode.airDate, expected) << airDate;
    }
}

TEST(AdminMissingEpisodesReport, TheTopLevelIsStrict)
{
    // Here a plain day is refused for "asOf" although an episode's air date accepts it, and a
    // count sent as text fails instead of being dropped.
    const char* failing[] = {
        R"({"asOf":"2024-05-01","totalShows":0,"totalEpisodes":0,"items":[]})",
        R"({"totalShows":0,"totalEpisodes":0,"items":[]})",
        R"({"asOf":1,"totalShows":"0","totalEpisodes":0,"items":[]})",
        R"({"asOf":1,"totalShows":0,"totalEpisodes":0})",
    };
    for (const char* json : failing) {
        EXPECT_THROW(AdminTesting::adminDecoder().decode<Report>(json), DecodingError) << json;
    }
    const Report decoded = AdminTesting::adminDecoder().decode<Report>(R"({"as_of":"2024-05-01T00:00:00Z","total_shows":3,"total_episodes":9,"items":[]})");
    EXPECT_EQ(decoded, (Report{seconds(1714521600), 3, 9, {}}));

    // Written under the first names and read back equal.
    const Report full{seconds(1714521600), 1, 1,
                      {ReportShow{AccountTesting::uuidOf(0xA1), 1399, "Winter",
                            {ReportEpisode{AccountTesting::uuidOf(0xB2), 1, 2, "Pilot", seconds(86400), 8, 3, std::nullopt}}}}};
    const std::string json = AccountTesting::encoded(full);
    EXPECT_NE(json.find(R"("episodeID")"), std::string::npos);
    // An absent count is left out, not written as null.
    EXPECT_EQ(json.find("audioTrackCount"), std::string::npos);
    EXPECT_EQ(AdminTesting::adminDecoder().decode<Report>(json), full);
}

} // namespace
} // namespace Vantrel
