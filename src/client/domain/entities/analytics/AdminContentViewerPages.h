#pragma once

// The drill-down pages of the catalog insights: who watched one movie, the episodes of one show
// with their audience, and who watched one episode.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/analytics/AdminContentInsights.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One viewer of a movie or an episode. Read leniently: the person's identifier from "userID",
/// "userId", else a nested "user" that reads completely as an account; the row's identifier
/// from "id", else the person's, else a new random one. E-mail address and display name fall
/// back on the nested account the same way; the runtime comes from "runtimeMinute", else
/// "totalRuntimeMinutes" (JSON whole numbers only). Fails only when the value is not an object.
struct AdminContentViewerItem {
    using Date = VantrelNetwork::Date;

    AdminContentViewerItem(boost::uuids::uuid id, std::optional<boost::uuids::uuid> userID,
                           std::optional<std::string> userEmail, std::optional<std::string> userDisplayName,
                           std::optional<std::int64_t> runtimeMinute, std::optional<Date> lastPlayedAt)
        : id(id), userID(userID), userEmail(std::move(userEmail)), userDisplayName(std::move(userDisplayName)),
          runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt)
    {
    }

    boost::uuids::uuid id;
    std::optional<boost::uuids::uuid> userID;
    std::optional<std::string> userEmail;
    std::optional<std::string> userDisplayName;
    /// Recorded runtime of this viewer's playback, in minutes.
    std::optional<std::int64_t> runtimeMinute;
    std::optional<Date> lastPlayedAt;

    static constexpr std::string_view typeName = "AdminContentViewerItem";
    static AdminContentViewerItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentViewerItem&, const AdminContentViewerItem&) = default;
};

/// One episode of a show with its audience. Read leniently: the episode's identifier from
/// "episodeID", "episodeId"; the row's from "id", else the episode's, else a new random one; the
/// title from "episodeTitle", else "title"; the runtime from "runtimeMinute", else
/// "totalRuntimeMinutes". Fails only when the value is not an object.
struct AdminContentEpisodeListItem {
    using Date = VantrelNetwork::Date;

    AdminContentEpisodeListItem(boost::uuids::uuid id, std::optional<boost::uuids::uuid> episodeID,
                                std::optional<std::string> episodeTitle, std::optional<std::int64_t> seasonNumber,
                                std::optional<std::int64_t> episodeNumber, std::optional<std::int64_t> viewerCount,
                                std::optional<Date> lastPlayedAt, std::optional<std::int64_t> runtimeMinute)
        : id(id), episodeID(episodeID), episodeTitle(std::move(episodeTitle)), seasonNumber(seasonNumber),
          episodeNumber(episodeNumber), viewerCount(viewerCount), lastPlayedAt(lastPlayedAt),
          runtimeMinute(runtimeMinute)
    {
    }

    boost::uuids::uuid id;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::string> episodeTitle;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::int64_t> viewerCount;
    std::optional<Date> lastPlayedAt;
    std::optional<std::int64_t> runtimeMinute;

    static constexpr std::string_view typeName = "AdminContentEpisodeListItem";
    static AdminContentEpisodeListItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentEpisodeListItem&, const AdminContentEpisodeListItem&) = default;
};

/// One page of a movie's viewers with the movie's summary and statistics. The server answers in
/// several shapes, all read here:
/// - a bare array of viewer rows (paging made up: page 1 of one page holding them all);
/// - an object with the movie under "movie", else "content", else its fields at the top level
///   (read only when "movieID", "movieId" or "id" holds an identifier); "stats"; the rows under
///   "items", else "viewers", else "users"; the paging under "metadata", else
///   "viewersMetadata", else made from the top-level "page", "per", "total" and "pageCount".
/// A part present with a value that does not read fails the page; null counts as missing. An
/// object holding none of the keys these shapes read (an error body, say) is no page and fails
/// as corrupted data.
struct AdminContentMovieViewerPage {
    AdminContentMovieViewerPage(std::optional<AdminContentMovieListItem> movie,
                                std::optional<AdminContentAggregateStats> stats,
                                std::vector<AdminContentViewerItem> items, AdminAnalyticsPageMetadata metadata)
        : movie(std::move(movie)), stats(std::move(stats)), items(std::move(items)), metadata(std::move(metadata))
    {
    }

    std::optional<AdminContentMovieListItem> movie;
    std::optional<AdminContentAggregateStats> stats;
    std::vector<AdminContentViewerItem> items;
    AdminAnalyticsPageMetadata metadata;

    static constexpr std::string_view typeName = "AdminContentMovieViewerPage";
    static AdminContentMovieViewerPage decode(const VantrelNetwork::JsonReader& reader);
    /// Always the object shape: "movie" and "stats" when present, "items", "metadata".
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentMovieViewerPage&, const AdminContentMovieViewerPage&) = default;
};

/// One page of a show's episodes with the show's summary and statistics: a bare array of
/// episode rows, or an object with the show under "show", else "content" (there is no top-level
/// form), "stats", the rows under "items", else "episodes", and the paging under "metadata",
/// else made from the top-level paging keys. Failures as for the movie's page.
struct AdminContentShowEpisodesPage {
    AdminContentShowEpisodesPage(std::optional<AdminContentShowListItem> show,
                                 std::optional<AdminContentAggregateStats> stats,
                                 std::vector<AdminContentEpisodeListItem> items, AdminAnalyticsPageMetadata metadata)
        : show(std::move(show)), stats(std::move(stats)), items(std::move(items)), metadata(std::move(metadata))
    {
    }

    std::optional<AdminContentShowListItem> show;
    std::optional<AdminContentAggregateStats> stats;
    std::vector<AdminContentEpisodeListItem> items;
    AdminAnalyticsPageMetadata metadata;

    static constexpr std::string_view typeName = "AdminContentShowEpisodesPage";
    static AdminContentShowEpisodesPage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentShowEpisodesPage&, const AdminContentShowEpisodesPage&) = default;
};

/// One page of an episode's viewers: "episode", "items" and "metadata", all required.
struct AdminContentEpisodeViewerPage {
    AdminContentEpisodeViewerPage(AdminContentEpisodeListItem episode, std::vector<AdminContentViewerItem> items,
                                  AdminAnalyticsPageMetadata metadata)
        : episode(std::move(episode)), items(std::move(items)), metadata(std::move(metadata))
    {
    }

    AdminContentEpisodeListItem episode;
    std::vector<AdminContentViewerItem> items;
    AdminAnalyticsPageMetadata metadata;

    static constexpr std::string_view typeName = "AdminContentEpisodeViewerPage";
    static AdminContentEpisodeViewerPage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminContentEpisodeViewerPage&, const AdminContentEpisodeViewerPage&) = default;
};

} // namespace Vantrel
