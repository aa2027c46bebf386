#pragma once

// Everything the server knows about the signed-in user and one title, in one versioned
// payload: watchlist membership, rating, progress, media request, offline-download jobs, and
// the parts the server failed to assemble.
//
// Every type here decodes strictly: a required key missing or null, a value of the wrong type
// or an unknown component fails the whole state; nothing is defaulted and no list element is
// skipped. Encoding writes every field by its name, optionals only when present, lists always.
//
// A part named in `partialErrors` is unknown in this response: keep what was shown for it.
// Otherwise an absent `rating` means no rating, an absent `progress` no resume point (as does a
// movie's minute of 0 or less, or a show's empty episode list), and an absent `watchlist` says
// nothing about membership.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct ItemUserWatchlistState {
    using Date = VantrelNetwork::Date;

    ItemUserWatchlistState(bool isInWatchlist, std::optional<Date> addedAt)
        : isInWatchlist(isInWatchlist), addedAt(addedAt)
    {
    }

    bool isInWatchlist;
    std::optional<Date> addedAt;

    static ItemUserWatchlistState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ItemUserWatchlistState&, const ItemUserWatchlistState&) = default;
};

struct ItemUserRatingState {
    using Date = VantrelNetwork::Date;

    ItemUserRatingState(std::int64_t value, std::optional<Date> ratedAt) : value(value), ratedAt(ratedAt) {}

    /// On the server's rating scale; not checked.
    std::int64_t value;
    std::optional<Date> ratedAt;

    static ItemUserRatingState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ItemUserRatingState&, const ItemUserRatingState&) = default;
};

/// The user's acquisition request for the title.
struct ItemMediaRequestState {
    using Date = VantrelNetwork::Date;

    ItemMediaRequestState(boost::uuids::uuid requestID, std::string status, bool requestedByCurrentUser,
                          std::optional<Date> requestedAt, std::optional<Date> updatedAt)
        : requestID(requestID), status(std::move(status)), requestedByCurrentUser(requestedByCurrentUser),
          requestedAt(requestedAt), updatedAt(updatedAt)
    {
    }

    boost::uuids::uuid requestID;
    /// As the server spells it ("pending", "downloading", "partiallyAvailable", "available",
    /// "failed", "unknown"); any other text is kept as it is.
    std::string status;
    bool requestedByCurrentUser;
    std::optional<Date> requestedAt;
    std::optional<Date> updatedAt;

    static ItemMediaRequestState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ItemMediaRequestState&, const ItemMediaRequestState&) = default;
};

/// One server-side job preparing the title (for a show: one episode) for offline viewing.
struct ItemOfflineDownloadState {
    using Date = VantrelNetwork::Date;

    ItemOfflineDownloadState(boost::uuids::uuid jobID, std::string status, std::optional<std::string> stage,
                             std::optional<double> progress, std::optional<boost::uuids::uuid> episodeID,
                             std::optional<std::int64_t> seasonNumber, std::optional<std::int64_t> episodeNumber,
                             std::optional<Date> updatedAt)
        : jobID(jobID), status(std::move(status)), stage(std::move(stage)), progress(progress), episodeID(episodeID),
          seasonNumber(seasonNumber), episodeNumber(episodeNumber), updatedAt(updatedAt)
    {
    }

    boost::uuids::uuid jobID;
    /// As the server spells it ("queued", "preparing", "ready", "failed", "cancelled",
    /// "expired"); kept as text.
    std::string status;
    /// As the server spells it ("probing", "selectingStreams", "remuxing", "tagging",
    /// "uploading", "ready"); kept as text.
    std::optional<std::string> stage;
    std::optional<double> progress;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;
    std::optional<Date> updatedAt;

    static ItemOfflineDownloadState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ItemOfflineDownloadState&, const ItemOfflineDownloadState&) = default;
};

/// One part of the state the server failed to assemble.
struct ItemUserStatePartialError {
    /// Coded as its raw value: "watchlist", "rating", "progress", "media_request" (the one
    /// snake-case value) or "downloads", matched exactly.
    enum class Component { watchlist, rating, progress, mediaRequest, downloads };

    ItemUserStatePartialError(Component component, std::string code, bool retryable)
        : component(component), code(std::move(code)), retryable(retryable)
    {
    }

    Component component;
    /// The server's machine-readable code.
    std::string code;
    bool retryable;

    static ItemUserStatePartialError decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ItemUserStatePartialError&, const ItemUserStatePartialError&) = default;
};

std::string_view rawValue(ItemUserStatePartialError::Component component) noexcept;
/// The component whose raw value is exactly `text` (letter case included), or none.
std::optional<ItemUserStatePartialError::Component> itemUserStateComponentFromRawValue(std::string_view text) noexcept;

/// Where the user is in a movie.
struct MovieUserProgress {
    using Date = VantrelNetwork::Date;

    MovieUserProgress(std::int64_t runtimeMinute, std::optional<Date> lastPlayedAt)
        : runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt)
    {
    }

    std::int64_t runtimeMinute;
    std::optional<Date> lastPlayedAt;

    static MovieUserProgress decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieUserProgress&, const MovieUserProgress&) = default;
};

/// The progress of one episode; every field but `lastPlayedAt` is required.
struct ShowEpisodeUserProgress {
    using Date = VantrelNetwork::Date;

    ShowEpisodeUserProgress(boost::uuids::uuid episodeID, std::int64_t seasonNumber, std::int64_t episodeNumber,
                            std::int64_t runtimeMinute, bool isNextEpisodeResumeMarker, std::optional<Date> lastPlayedAt)
        : episodeID(episodeID), seasonNumber(seasonNumber), episodeNumber(episodeNumber), runtimeMinute(runtimeMinute),
          isNextEpisodeResumeMarker(isNextEpisodeResumeMarker), lastPlayedAt(lastPlayedAt)
    {
    }

    boost::uuids::uuid episodeID;
    std::int64_t seasonNumber;
    std::int64_t episodeNumber;
    std::int64_t runtimeMinute;
    /// The show resumes at this episode.
    bool isNextEpisodeResumeMarker;
    std::optional<Date> lastPlayedAt;

    static ShowEpisodeUserProgress decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowEpisodeUserProgress&, const ShowEpisodeUserProgress&) = default;
};

/// The progress the server returned for the requested episodes of a show, the episode to
/// resume first; `hasMore` says that more exists than was returned (nothing fetches it).
struct ShowUserProgress {
    ShowUserProgress(std::vector<ShowEpisodeUserProgress> episodes, bool hasMore)
        : episodes(std::move(episodes)), hasMore(hasMore)
    {
    }

    std::vector<ShowEpisodeUserProgress> episodes;
    bool hasMore;

    static ShowUserProgress decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowUserProgress&, const ShowUserProgress&) = default;
};

/// The identifier of the movie a state is about, under its wire name.
struct MovieUserStateTitle {
    boost::uuids::uuid movieID;
    friend bool operator==(const MovieUserStateTitle&, const MovieUserStateTitle&) = default;
};

/// The identifier of the show a state is about, under its wire name.
struct ShowUserStateTitle {
    boost::uuids::uuid showID;
    friend bool operator==(const ShowUserStateTitle&, const ShowUserStateTitle&) = default;
};

/// What the state of a movie and of a show share: every field, the title's identifier in the
/// base `TitleID` under its own name. Constructed in the order of the wire.
template <class TitleID, class ProgressValue>
struct TitleUserState : TitleID {
    using Date = VantrelNetwork::Date;
    using Progress = ProgressValue;

    TitleUserState(std::int64_t version, boost::uuids::uuid titleID, Date fetchedAt, std::string revision,
                   std::optional<ItemUserWatchlistState> watchlist, std::optional<ItemUserRatingState> rating,
                   std::optional<Progress> progress, std::optional<ItemMediaRequestState> mediaRequest,
                   std::vector<ItemOfflineDownloadState> downloads, std::vector<ItemUserStatePartialError> partialErrors)
        : TitleID{titleID}, version(version), fetchedAt(fetchedAt), revision(std::move(revision)),
          watchlist(std::move(watchlist)), rating(std::move(rating)), progress(std::move(progress)),
          mediaRequest(std::move(mediaRequest)), downloads(std::move(downloads)),
          partialErrors(std::move(partialErrors))
    {
    }

    /// Carried as received.
    std::int64_t version;
    /// When the server assembled this state.
    Date fetchedAt;
    /// Opaque; sent back as the validator of the next conditional request for the title.
    std::string revision;
    std::optional<ItemUserWatchlistState> watchlist;
    std::optional<ItemUserRatingState> rating;
    std::optional<Progress> progress;
    std::optional<ItemMediaRequestState> mediaRequest;
    /// In the server's order.
    std::vector<ItemOfflineDownloadState> downloads;
    /// In the server's order.
    std::vector<ItemUserStatePartialError> partialErrors;

    friend bool operator==(const TitleUserState&, const TitleUserState&) = default;
};

/// The state of one movie. "version", "movieID" (spelled so: "movie_id" does not match),
/// "fetchedAt", "revision", "downloads" and "partialErrors" are required; the four parts are
/// optional. Compared over every field, `fetchedAt` and `revision` included.
struct MovieUserState : TitleUserState<MovieUserStateTitle, MovieUserProgress> {
    using TitleUserState::TitleUserState;

    static MovieUserState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieUserState&, const MovieUserState&) = default;
};

/// The state of one show, with per-episode progress; "showID" in place of "movieID".
struct ShowUserState : TitleUserState<ShowUserStateTitle, ShowUserProgress> {
    using EpisodeProgress = ShowEpisodeUserProgress;
    using TitleUserState::TitleUserState;

    static ShowUserState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowUserState&, const ShowUserState&) = default;
};

} // namespace Vantrel

/// Any text other than the five raw values fails as corrupted data.
template <>
struct VantrelNetwork::JsonCoding<Vantrel::ItemUserStatePartialError::Component> {
    static Vantrel::ItemUserStatePartialError::Component decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::ItemUserStatePartialError::Component value);
};
