#pragma once

// The signed-in user's personal lists of library movies: history and watchlist.

#include "client/domain/entities/movie/MovieListItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>

namespace Vantrel {

/// A movie the user has played. Identified by the movie. `movie` may be missing; a present but
/// malformed one still fails the entry.
struct HistoryEntry {
    using Date = VantrelNetwork::Date;

    HistoryEntry(boost::uuids::uuid movieID, std::int64_t runtimeMinute, std::optional<Date> lastPlayedAt,
                 std::optional<std::int64_t> myRating, std::optional<MovieListItem> movie)
        : movieID(movieID), runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt), myRating(myRating),
          movie(std::move(movie))
    {
    }

    boost::uuids::uuid movieID;
    /// The position reached, in whole minutes; not checked.
    std::int64_t runtimeMinute;
    std::optional<Date> lastPlayedAt;
    /// The user's own rating; not checked.
    std::optional<std::int64_t> myRating;
    std::optional<MovieListItem> movie;

    const boost::uuids::uuid& id() const noexcept { return movieID; }

    static HistoryEntry decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

/// A movie on the user's watchlist. Identified by the movie; `movie` is required.
struct WatchlistItem {
    using Date = VantrelNetwork::Date;

    WatchlistItem(boost::uuids::uuid movieID, std::optional<Date> addedAt, std::optional<std::int64_t> myRating,
                  MovieListItem movie)
        : movieID(movieID), addedAt(addedAt), myRating(myRating), movie(std::move(movie))
    {
    }

    boost::uuids::uuid movieID;
    std::optional<Date> addedAt;
    std::optional<std::int64_t> myRating;
    MovieListItem movie;

    const boost::uuids::uuid& id() const noexcept { return movieID; }

    static WatchlistItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const WatchlistItem&, const WatchlistItem&) = default;
};

} // namespace Vantrel
