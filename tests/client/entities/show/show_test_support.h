#pragma once

// Small fixtures shared by the show and personal-list value tests: one full show list item and
// one episode summary, as JSON and as values.

#include "client/entities/movie/movie_test_support.h"

#include "client/domain/entities/show/PersonalShowItems.h"

#include <string>

namespace Vantrel::ShowTesting {

using namespace MovieTesting;

/// The lower-case text of `uuidOf(last)`.
inline std::string idText(unsigned char last)
{
    static constexpr char hex[] = "0123456789abcdef";
    return std::string("00000000-0000-0000-0000-0000000000") + hex[last >> 4] + hex[last & 0xF];
}

inline std::string quotedID(unsigned char last) { return "\"" + idText(last) + "\""; }

/// Every field present; "voteAverage" and the air dates as the server sends them.
inline std::string showItemJSON()
{
    return R"({"id":)" + quotedID(1) +
           R"(,"title":"Harbor Lights","overview":"A town by the sea.","status":"Returning Series",)"
           R"("inProduction":true,"numberOfSeasons":3,"numberOfEpisodes":24,"firstAirDate":"2021-03-04",)"
           R"("lastAirDate":"2024-05-01","voteAverage":8.25,"voteCount":912,"genres":["Drama","Mystery"],)"
           R"("images":{"primaryPosterPath":"/poster.jpg","primaryLogoPath":"/logo.png"},)"
           R"("videos":[{"site":"YouTube","key":"abc","publishedAt":1700000000.5}]})";
}

inline ShowListItem showItem()
{
    return ShowListItem(uuidOf(1), "Harbor Lights", "A town by the sea.", "Returning Series", true, 3, 24,
                        "2021-03-04", "2024-05-01", 8.25, 912, {"Drama", "Mystery"},
                        ImageGroup("/poster.jpg", std::nullopt, "/logo.png"),
                        {VideoItem("YouTube", "abc", std::nullopt, std::nullopt, std::nullopt,
                                   secondsAfter1970(1'700'000'000, 500), std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt)});
}

inline std::string minimalShowItemJSON() { return R"({"genres":[],"videos":[]})"; }

inline ShowListItem minimalShowItem()
{
    return ShowListItem(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, {});
}

inline std::string episodeSummaryJSON()
{
    return R"({"episodeID":)" + quotedID(2) +
           R"(,"seasonNumber":2,"episodeNumber":5,"title":"Low Tide","stillPath":"/still.jpg"})";
}

inline ShowEpisodeSummary episodeSummary() { return ShowEpisodeSummary(uuidOf(2), 2, 5, "Low Tide", "/still.jpg"); }

/// The members a history entry and a continue-watching item share, without braces; the date
/// carries a fraction.
inline std::string episodeProgressMembers()
{
    return R"("showID":)" + quotedID(1) + R"(,"episodeID":)" + quotedID(2) +
           R"(,"runtimeMinute":42,"lastPlayedAt":"2023-11-14T22:13:20.250Z","myRating":9,"episode":)" +
           episodeSummaryJSON();
}

} // namespace Vantrel::ShowTesting
