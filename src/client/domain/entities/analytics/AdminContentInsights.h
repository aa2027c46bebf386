#pragma once

// Catalog insights: which movies and shows are watched, with their aggregate statistics.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// One movie of the insight list. Read leniently: the identifier from "movieID", "movieId" or
/// "id" (else a new random one, so such a row differs from one decoding to the next); the other
/// fields each under their own key, plainly (counts and runtimes JSON whole numbers only). Fails
/// only when the value is not an object.
struct AdminContentMovieListItem {
    using Date = VantrelNetwork::Date;

    AdminContentMovieListItem(boost::uuids::uuid id, std::optional<std::string> title,
                              std::optional<std::int64_t> viewerCount, std::optional<Date> lastPlayedAt,
                              std::optional<std::int64_t> totalRuntimeMinutes)
        : id(id), title(std::move(title)), viewerCount(viewerCount), lastPlayedAt(lastPlayedAt),
          totalRuntimeMinutes(totalRuntimeMinutes)
    {
    }

    /// The movie's catalog identifier; the row's identity.
    boost::uuids::uuid id;
    std::optional<std::string> title;
    std::optional<std::int64_t> viewerCount;
    std::optional<Date> lastPlayedAt;
    /// Recorded runtime, in minutes.
    std::optional<std::int64_t> totalRuntimeMinutes;

    static constexpr std::string_view typeName = "AdminContentMovieListItem";
    static AdminContentMovieListItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentMovieListItem&, const AdminContentMovieListItem&) = default;
};

/// One show of the insight list; read as a movie row is, the identifier from "showID", "showId"
/// or "id".
struct AdminContentShowListItem {
    using Date = VantrelNetwork::Date;

    AdminContentShowListItem(boost::uuids::uuid id, std::optional<std::string> title,
                             std::optional<std::int64_t> viewerCount, std::optional<Date> lastPlayedAt)
        : id(id), title(std::move(title)), viewerCount(viewerCount), lastPlayedAt(lastPlayedAt)
    {
    }

    boost::uuids::uuid id;
    std::optional<std::string> title;
    std::optional<std::int64_t> viewerCount;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminContentShowListItem";
    static AdminContentShowListItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentShowListItem&, const AdminContentShowListItem&) = default;
};

/// Totals of one movie or show. Each field takes the first of its keys that reads plainly:
/// viewers from "viewerCount", "viewers"; plays from "totalPlays", "progressCount", "plays";
/// runtime from "totalRuntimeMinutes", "runtimeMinutes"; the last play from "lastPlayedAt",
/// "lastPlayed". Fails only when the value is not an object.
struct AdminContentAggregateStats {
    using Date = VantrelNetwork::Date;

    AdminContentAggregateStats(std::optional<std::int64_t> viewerCount, std::optional<std::int64_t> totalPlays,
                               std::optional<std::int64_t> totalRuntimeMinutes, std::optional<Date> lastPlayedAt)
        : viewerCount(viewerCount), totalPlays(totalPlays), totalRuntimeMinutes(totalRuntimeMinutes),
          lastPlayedAt(lastPlayedAt)
    {
    }

    std::optional<std::int64_t> viewerCount;
    std::optional<std::int64_t> totalPlays;
    std::optional<std::int64_t> totalRuntimeMinutes;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminContentAggregateStats";
    static AdminContentAggregateStats decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentAggregateStats&, const AdminContentAggregateStats&) = default;
};

using AdminContentMovieListPage = AdminAnalyticsListPage<AdminContentMovieListItem>;
using AdminContentShowListPage = AdminAnalyticsListPage<AdminContentShowListItem>;

} // namespace Vantrel
