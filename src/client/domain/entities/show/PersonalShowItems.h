#pragma once

// The signed-in user's personal state of shows: history, continue watching and watchlist.

#include "client/domain/entities/show/ShowListItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// One episode of a show, as much as a personal list needs to show it. Identified by the
/// episode.
struct ShowEpisodeSummary {
    ShowEpisodeSummary(boost::uuids::uuid episodeID, std::int64_t seasonNumber, std::int64_t episodeNumber,
                       std::optional<std::string> title, std::optional<std::string> stillPath)
        : episodeID(episodeID), seasonNumber(seasonNumber), episodeNumber(episodeNumber), title(std::move(title)),
          stillPath(std::move(stillPath))
    {
    }

    boost::uuids::uuid episodeID;
    std::int64_t seasonNumber;
    std::int64_t episodeNumber;
    std::optional<std::string> title;
    std::optional<std::string> stillPath;

    const boost::uuids::uuid& id() const noexcept { return episodeID; }

    static ShowEpisodeSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowEpisodeSummary&, const ShowEpisodeSummary&) = default;
};

/// One watched episode in the user's show history. Identified by the episode, so an episode
/// watched twice gives two entries with one identity. `show` may be missing; a present but
/// malformed one still fails the entry.
struct ShowHistoryEntry {
    using Date = VantrelNetwork::Date;

    ShowHistoryEntry(boost::uuids::uuid showID, boost::uuids::uuid episodeID, std::int64_t runtimeMinute,
                     std::optional<Date> lastPlayedAt, std::optional<std::int64_t> myRating,
                     ShowEpisodeSummary episode, std::optional<ShowListItem> show)
        : showID(showID), episodeID(episodeID), runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt),
          myRating(myRating), episode(std::move(episode)), show(std::move(show))
    {
    }

    boost::uuids::uuid showID;
    boost::uuids::uuid episodeID;
    /// The position reached, in whole minutes; not checked.
    std::int64_t runtimeMinute;
    std::optional<Date> lastPlayedAt;
    /// The user's own rating; not checked.
    std::optional<std::int64_t> myRating;
    ShowEpisodeSummary episode;
    std::optional<ShowListItem> show;

    const boost::uuids::uuid& id() const noexcept { return episodeID; }

    static ShowHistoryEntry decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowHistoryEntry&, const ShowHistoryEntry&) = default;
};

/// A show the user can resume, at one episode: the fields of a history entry with `show`
/// required. Identified by the episode, not the show. Pending resume markers store it between
/// runs, so its encoded form must read back equal.
struct ShowContinueWatchingItem {
    using Date = VantrelNetwork::Date;

    ShowContinueWatchingItem(boost::uuids::uuid showID, boost::uuids::uuid episodeID, std::int64_t runtimeMinute,
                             std::optional<Date> lastPlayedAt, std::optional<std::int64_t> myRating,
                             ShowEpisodeSummary episode, ShowListItem show)
        : showID(showID), episodeID(episodeID), runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt),
          myRating(myRating), episode(std::move(episode)), show(std::move(show))
    {
    }

    boost::uuids::uuid showID;
    boost::uuids::uuid episodeID;
    std::int64_t runtimeMinute;
    std::optional<Date> lastPlayedAt;
    std::optional<std::int64_t> myRating;
    ShowEpisodeSummary episode;
    ShowListItem show;

    const boost::uuids::uuid& id() const noexcept { return episodeID; }

    static ShowContinueWatchingItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowContinueWatchingItem&, const ShowContinueWatchingItem&) = default;
};

/// A show on the user's watchlist. Identified by the show.
struct ShowWatchlistItem {
    using Date = VantrelNetwork::Date;

    ShowWatchlistItem(boost::uuids::uuid showID, std::optional<Date> addedAt, std::optional<std::int64_t> myRating,
                      ShowListItem show)
        : showID(showID), addedAt(addedAt), myRating(myRating), show(std::move(show))
    {
    }

    boost::uuids::uuid showID;
    std::optional<Date> addedAt;
    std::optional<std::int64_t> myRating;
    ShowListItem show;

    const boost::uuids::uuid& id() const noexcept { return showID; }

    static ShowWatchlistItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowWatchlistItem&, const ShowWatchlistItem&) = default;
};

} // namespace Vantrel
