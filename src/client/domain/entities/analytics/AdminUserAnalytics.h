#pragma once

// People analytics: one page of the server's accounts with their usage statistics, and one
// person's detail with the movie and the episode they played last.

#include "client/domain/entities/account/User.h"
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// A person's usage statistics as the server computes them. Read strictly, every field optional
/// under its own name: a missing key or null is absent, any other value must be of the field's
/// type (a count in text or with a fraction, or a date the date rule rejects, fails the value).
struct AdminUserStats {
    using Date = VantrelNetwork::Date;
    using Count = std::optional<std::int64_t>;

    AdminUserStats(std::optional<Date> lastSeenAt, std::optional<Date> lastMovieProgressAt,
                   std::optional<Date> lastShowProgressAt, Count movieProgressCount, Count showProgressCount,
                   Count movieWatchlistCount, Count showWatchlistCount, Count totalMovieRuntimeMinutes,
                   Count totalEpisodeRuntimeMinutes)
        : lastSeenAt(lastSeenAt), lastMovieProgressAt(lastMovieProgressAt), lastShowProgressAt(lastShowProgressAt),
          movieProgressCount(movieProgressCount), showProgressCount(showProgressCount),
          movieWatchlistCount(movieWatchlistCount), showWatchlistCount(showWatchlistCount),
          totalMovieRuntimeMinutes(totalMovieRuntimeMinutes), totalEpisodeRuntimeMinutes(totalEpisodeRuntimeMinutes)
    {
    }

    std::optional<Date> lastSeenAt;
    std::optional<Date> lastMovieProgressAt;
    std::optional<Date> lastShowProgressAt;
    Count movieProgressCount;
    Count showProgressCount;
    Count movieWatchlistCount;
    Count showWatchlistCount;
    Count totalMovieRuntimeMinutes;
    Count totalEpisodeRuntimeMinutes;

    static constexpr std::string_view typeName = "AdminUserStats";
    static AdminUserStats decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserStats&, const AdminUserStats&) = default;
};

/// One row of the people list; its identity is its account's identifier. "user" and "stats"
/// are both required.
struct AdminUserListItem {
    AdminUserListItem(User user, AdminUserStats stats) : user(std::move(user)), stats(std::move(stats)) {}

    const boost::uuids::uuid& id() const noexcept { return user.id(); }

    User user;
    AdminUserStats stats;

    static constexpr std::string_view typeName = "AdminUserListItem";
    static AdminUserListItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserListItem&, const AdminUserListItem&) = default;
};

using AdminUserListPage = AdminAnalyticsListPage<AdminUserListItem>;

/// The movie a person played last. Read leniently from flat keys and the nested "movie" and
/// "progress" objects (a flat key always wins): the identifier from "movieID", "movieId",
/// "movie_id"; the title from "movieTitle", "title", "name"; the runtime (`decodeInt`) from
/// "runtimeMinute", "runtimeMinutes", "runtime", "durationMinutes"; the last play from
/// "lastPlayedAt", "lastPlayed", "playedAt", "updatedAt", "createdAt". Fails only when the
/// value is not an object. Encodes its own keys only.
struct AdminUserMovieSummary {
    using Date = VantrelNetwork::Date;

    AdminUserMovieSummary(std::optional<boost::uuids::uuid> movieID, std::optional<std::string> movieTitle,
                          std::optional<std::int64_t> runtimeMinute, std::optional<Date> lastPlayedAt)
        : movieID(movieID), movieTitle(std::move(movieTitle)), runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt)
    {
    }

    std::optional<boost::uuids::uuid> movieID;
    std::optional<std::string> movieTitle;
    std::optional<std::int64_t> runtimeMinute;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminUserMovieSummary";
    static AdminUserMovieSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserMovieSummary&, const AdminUserMovieSummary&) = default;
};

/// The episode a person played last; read as the movie summary is, from flat keys and the
/// nested "show", "episode" and "progress" objects. "episode" serves twice: a number (or
/// numeric text) there is the episode number, an object the nested episode; a top-level
/// "title" or "name" fills both titles.
struct AdminUserEpisodeSummary {
    using Date = VantrelNetwork::Date;

    AdminUserEpisodeSummary(std::optional<boost::uuids::uuid> showID, std::optional<std::string> showTitle,
                            std::optional<boost::uuids::uuid> episodeID, std::optional<std::int64_t> seasonNumber,
                            std::optional<std::int64_t> episodeNumber, std::optional<std::string> episodeTitle,
                            std::optional<std::int64_t> runtimeMinute, std::optional<Date> lastPlayedAt)
        : showID(showID), showTitle(std::move(showTitle)), episodeID(episodeID), seasonNumber(seasonNumber),
          episodeNumber(episodeNumber), episodeTitle(std::move(episodeTitle)), runtimeMinute(runtimeMinute),
          lastPlayedAt(lastPlayedAt)
    {
    }

    std::optional<boost::uuids::uuid> showID;
    std::optional<std::string> showTitle;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::string> episodeTitle;
    std::optional<std::int64_t> runtimeMinute;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminUserEpisodeSummary";
    static AdminUserEpisodeSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserEpisodeSummary&, const AdminUserEpisodeSummary&) = default;
};

/// One person's detail; read only. "user" and "stats" are required; the last movie comes from
/// "lastMovie", and only when that is missing or null from "lastMovieProgress" (the episode
/// likewise). A summary key holding anything but an object fails the detail.
struct AdminUserDetail {
    AdminUserDetail(User user, AdminUserStats stats, std::optional<AdminUserMovieSummary> lastMovie,
                    std::optional<AdminUserEpisodeSummary> lastEpisode)
        : user(std::move(user)), stats(std::move(stats)), lastMovie(std::move(lastMovie)),
          lastEpisode(std::move(lastEpisode))
    {
    }

    User user;
    AdminUserStats stats;
    std::optional<AdminUserMovieSummary> lastMovie;
    std::optional<AdminUserEpisodeSummary> lastEpisode;

    static constexpr std::string_view typeName = "AdminUserDetail";
    static AdminUserDetail decode(const VantrelNetwork::JsonReader& reader);
    friend bool operator==(const AdminUserDetail&, const AdminUserDetail&) = default;
};

} // namespace Vantrel
