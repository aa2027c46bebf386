#pragma once

// The bodies that change the user's progress and ratings, and the rating values the server
// answers with.

#include "client/domain/entities/movie/MovieListItem.h"
#include "client/domain/entities/show/ShowListItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>

namespace Vantrel {

/// How far the user got in a movie or an episode, or, with `isNextEpisodeResumeMarker` true and
/// `runtimeMinute` 0, the episode a show resumes at. Numbers are sent as given.
struct ProgressUpdateRequest {
    using Date = VantrelNetwork::Date;

    ProgressUpdateRequest(std::int64_t runtimeMinute, std::optional<bool> isNextEpisodeResumeMarker,
                          std::optional<Date> resumeMarkerCreatedAt)
        : runtimeMinute(runtimeMinute), isNextEpisodeResumeMarker(isNextEpisodeResumeMarker),
          resumeMarkerCreatedAt(resumeMarkerCreatedAt)
    {
    }

    std::int64_t runtimeMinute;
    /// A present false is written as false.
    std::optional<bool> isNextEpisodeResumeMarker;
    std::optional<Date> resumeMarkerCreatedAt;

    static ProgressUpdateRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ProgressUpdateRequest&, const ProgressUpdateRequest&) = default;
};

/// The rating to set; any integer, unchecked.
struct RatingUpdateRequest {
    explicit RatingUpdateRequest(std::int64_t value) : value(value) {}

    std::int64_t value;

    static RatingUpdateRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RatingUpdateRequest&, const RatingUpdateRequest&) = default;
};

/// The user's rating of a movie, as the server answers a rating change.
struct MovieRatingEntry {
    using Date = VantrelNetwork::Date;

    MovieRatingEntry(boost::uuids::uuid movieID, std::int64_t value, std::optional<Date> ratedAt)
        : movieID(movieID), value(value), ratedAt(ratedAt)
    {
    }

    boost::uuids::uuid movieID;
    std::int64_t value;
    std::optional<Date> ratedAt;

    static MovieRatingEntry decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieRatingEntry&, const MovieRatingEntry&) = default;
};

/// The user's rating of a show.
struct ShowRatingEntry {
    using Date = VantrelNetwork::Date;

    ShowRatingEntry(boost::uuids::uuid showID, std::int64_t value, std::optional<Date> ratedAt)
        : showID(showID), value(value), ratedAt(ratedAt)
    {
    }

    boost::uuids::uuid showID;
    std::int64_t value;
    std::optional<Date> ratedAt;

    static ShowRatingEntry decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowRatingEntry&, const ShowRatingEntry&) = default;
};

/// A row of the user's rated movies. Identified by the movie.
struct RatedMovieItem {
    using Date = VantrelNetwork::Date;

    RatedMovieItem(boost::uuids::uuid movieID, std::int64_t value, std::optional<Date> ratedAt, MovieListItem movie)
        : movieID(movieID), value(value), ratedAt(ratedAt), movie(std::move(movie))
    {
    }

    boost::uuids::uuid movieID;
    std::int64_t value;
    std::optional<Date> ratedAt;
    MovieListItem movie;

    const boost::uuids::uuid& id() const noexcept { return movieID; }

    static RatedMovieItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RatedMovieItem&, const RatedMovieItem&) = default;
};

/// A row of the user's rated shows. Identified by the show.
struct RatedShowItem {
    using Date = VantrelNetwork::Date;

    RatedShowItem(boost::uuids::uuid showID, std::int64_t value, std::optional<Date> ratedAt, ShowListItem show)
        : showID(showID), value(value), ratedAt(ratedAt), show(std::move(show))
    {
    }

    boost::uuids::uuid showID;
    std::int64_t value;
    std::optional<Date> ratedAt;
    ShowListItem show;

    const boost::uuids::uuid& id() const noexcept { return showID; }

    static RatedShowItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RatedShowItem&, const RatedShowItem&) = default;
};

} // namespace Vantrel
