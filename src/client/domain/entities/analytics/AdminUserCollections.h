#pragma once

// A person's four collections as the admin console lists them: movies and episodes started,
// and the movie and show watchlists, each one page at a time.
//
// Rows are read leniently: each field from its flat keys in order (a flat key always wins),
// else from the row's nested "movie", "show", "episode" or "progress" object; a row without an
// "id" takes its movie's or show's identifier (so two episode rows of one show share one), else
// a new random one. A row fails only when it is not an object.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// A movie the person has started.
struct AdminUserMovieProgress {
    using Date = VantrelNetwork::Date;

    AdminUserMovieProgress(boost::uuids::uuid id, std::optional<boost::uuids::uuid> movieID,
                           std::optional<std::string> movieTitle, std::optional<std::int64_t> runtimeMinute,
                           std::optional<std::int64_t> progressSeconds, std::optional<Date> lastPlayedAt)
        : id(id), movieID(movieID), movieTitle(std::move(movieTitle)), runtimeMinute(runtimeMinute),
          progressSeconds(progressSeconds), lastPlayedAt(lastPlayedAt)
    {
    }

    boost::uuids::uuid id;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<std::string> movieTitle;
    std::optional<std::int64_t> runtimeMinute;
    /// Playback position reached, in seconds.
    std::optional<std::int64_t> progressSeconds;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminUserMovieProgress";
    static AdminUserMovieProgress decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserMovieProgress&, const AdminUserMovieProgress&) = default;
};

/// An episode the person has started.
struct AdminUserEpisodeProgress {
    using Date = VantrelNetwork::Date;

    AdminUserEpisodeProgress(boost::uuids::uuid id, std::optional<boost::uuids::uuid> showID,
                             std::optional<std::string> showTitle, std::optional<boost::uuids::uuid> episodeID,
                             std::optional<std::int64_t> seasonNumber, std::optional<std::int64_t> episodeNumber,
                             std::optional<std::string> episodeTitle, std::optional<std::int64_t> runtimeMinute,
                             std::optional<std::int64_t> progressSeconds, std::optional<Date> lastPlayedAt)
        : id(id), showID(showID), showTitle(std::move(showTitle)), episodeID(episodeID), seasonNumber(seasonNumber),
          episodeNumber(episodeNumber), episodeTitle(std::move(episodeTitle)), runtimeMinute(runtimeMinute),
          progressSeconds(progressSeconds), lastPlayedAt(lastPlayedAt)
    {
    }

    boost::uuids::uuid id;
    std::optional<boost::uuids::uuid> showID;
    std::optional<std::string> showTitle;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::string> episodeTitle;
    std::optional<std::int64_t> runtimeMinute;
    std::optional<std::int64_t> progressSeconds;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminUserEpisodeProgress";
    static AdminUserEpisodeProgress decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserEpisodeProgress&, const AdminUserEpisodeProgress&) = default;
};

/// A movie on the person's watchlist; `addedAt` from "addedAt", "createdAt", "updatedAt", never
/// from a nested object.
struct AdminUserWatchlistMovie {
    using Date = VantrelNetwork::Date;

    AdminUserWatchlistMovie(boost::uuids::uuid id, std::optional<boost::uuids::uuid> movieID,
                            std::optional<std::string> movieTitle, std::optional<Date> addedAt)
        : id(id), movieID(movieID), movieTitle(std::move(movieTitle)), addedAt(addedAt)
    {
    }

    boost::uuids::uuid id;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<std::string> movieTitle;
    std::optional<Date> addedAt;

    static constexpr std::string_view typeName = "AdminUserWatchlistMovie";
    static AdminUserWatchlistMovie decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserWatchlistMovie&, const AdminUserWatchlistMovie&) = default;
};

/// A show on the person's watchlist; read as the movie's row is.
struct AdminUserWatchlistShow {
    using Date = VantrelNetwork::Date;

    AdminUserWatchlistShow(boost::uuids::uuid id, std::optional<boost::uuids::uuid> showID,
                           std::optional<std::string> showTitle, std::optional<Date> addedAt)
        : id(id), showID(showID), showTitle(std::move(showTitle)), addedAt(addedAt)
    {
    }

    boost::uuids::uuid id;
    std::optional<boost::uuids::uuid> showID;
    std::optional<std::string> showTitle;
    std::optional<Date> addedAt;

    static constexpr std::string_view typeName = "AdminUserWatchlistShow";
    static AdminUserWatchlistShow decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserWatchlistShow&, const AdminUserWatchlistShow&) = default;
};

using AdminUserMovieProgressPage = AdminAnalyticsListPage<AdminUserMovieProgress>;
using AdminUserEpisodeProgressPage = AdminAnalyticsListPage<AdminUserEpisodeProgress>;
using AdminUserWatchlistMoviesPage = AdminAnalyticsListPage<AdminUserWatchlistMovie>;
using AdminUserWatchlistShowsPage = AdminAnalyticsListPage<AdminUserWatchlistShow>;

} // namespace Vantrel
