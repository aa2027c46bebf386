/*
 * Builds home responses as JSON text and decodes them, so tests work on values that came through
 * the decoder instead of hand-filled structs. Each section's value is wrapped with a state and
 * freshness dates, the sections are joined into one object, and that object is set inside the
 * response's outer fields before decoding. The text is joined without escaping, so arguments must
 * already be valid at the place where they land.
 */
#pragma once

// Home responses for the personal-state tests: every section filled (a continue-watching movie
// and show entry, both watchlists, recommendations), dates in whole seconds.

#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/personal/HomeBootstrapResponse.h"

#include <string>

namespace Vantrel::PersonalTesting {

using namespace ShowTesting;

// The value goes in as raw JSON and the state as the inside of a string. The dates are the same
// whatever the state: freshUntil is 300 seconds after fetchedAt and staleUntil 3600 seconds after
// it, so "stale" is only a label here.
inline std::string homeSectionJSON(const std::string& value, const std::string& state = "fresh")
{
    return R"({"state":")" + state + R"(","value":)" + value +
           R"(,"freshness":{"fetchedAt":1709287200,"freshUntil":1709287500,"staleUntil":1709290800,"revision":"s"}})";
}

/// Every section present, with entries whose identifiers end in "ID".
inline std::string allHomeSectionsJSON()
{
    const std::string moviePage =
        R"({"items":[{"id":)" + quotedID(9) + R"(,"title":"Dune","genres":[]}],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})";
    // Identifier 2 appears both in the show item and in its episode, so the two name the same
    // episode.
    const std::string continueWatching =
        R"([{"kind":"movie","movieItem":{"movieID":)" + quotedID(3) +
        R"(,"runtimeMinute":12,"lastPlayedAt":1709287200,"movie":{"title":"Dune"}}},)"
        R"({"kind":"show","showItem":{"showID":)" + quotedID(1) + R"(,"episodeID":)" + quotedID(2) +
        R"(,"runtimeMinute":7,"lastPlayedAt":1709280000.5,"episode":{"episodeID":)" + quotedID(2) +
        R"(,"seasonNumber":1,"episodeNumber":2},"show":)" + minimalShowItemJSON() + "}}]";
    const std::string movieWatchlist = R"({"items":[{"movieID":)" + quotedID(4) +
                                       R"(,"addedAt":1709200000,"myRating":8,"movie":{"title":"Dune"}}],)"
                                       R"("hasMore":false,"revision":"w"})";
    // Pairs hasMore true with a cursor, where the movie watchlist has hasMore false and no cursor,
    // so both paging shapes get decoded.
    const std::string showWatchlist = R"({"items":[{"showID":)" + quotedID(5) + R"(,"show":)" + minimalShowItemJSON() +
                                      R"(}],"hasMore":true,"nextCursor":"c","revision":"sw"})";
    const std::string metadata = R"({"generatedAt":1709287200,"cacheHit":true,"strategy":"s","profileVersion":1})";
    const std::string recommendedMovies =
        R"({"items":[{"rank":1,"score":0.5,"reasonBullets":["x"],"movie":{"title":"Dune"}}],"metadata":)" + metadata +
        "}";
    const std::string recommendedShows = R"({"items":[],"metadata":)" + metadata + "}";
    // The same movie page serves a fresh and a stale section, and the "unavailable" section still
    // carries a value, one with an empty item list.
    return R"({"trendingMovies":)" + homeSectionJSON(moviePage) + R"(,"continueWatching":)" +
           homeSectionJSON(continueWatching) + R"(,"recentMovies":)" + homeSectionJSON(moviePage, "stale") +
           R"(,"movieWatchlist":)" + homeSectionJSON(movieWatchlist) + R"(,"showWatchlist":)" +
           homeSectionJSON(showWatchlist) + R"(,"recommendedMovies":)" + homeSectionJSON(recommendedMovies) +
           R"(,"recommendedShows":)" + homeSectionJSON(recommendedShows, "unavailable") + "}";
}

inline std::string homeJSON(const std::string& sections, const std::string& scope = "authenticated",
                            const std::string& locale = "en-us", int version = 1, const std::string& revision = "h1")
{
    return R"({"version":)" + std::to_string(version) + R"(,"generatedAt":1709287200,"locale":")" + locale +
           R"(","accountScope":")" + scope + R"(","revision":")" + revision + R"(","sections":)" + sections + "}";
}

inline HomeBootstrapResponse home(const std::string& sections, const std::string& scope = "authenticated",
                                  const std::string& locale = "en-us", int version = 1,
                                  const std::string& revision = "h1")
{
    return snakeCaseDecoder().decode<HomeBootstrapResponse>(homeJSON(sections, scope, locale, version, revision));
}

} // namespace Vantrel::PersonalTesting
