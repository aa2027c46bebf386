#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The signed-in user's ratings of movies and shows: the rated lists, setting a rating and
/// removing it. Failures reach the caller unchanged.
class RatingsRepository {
public:
    using Locale = std::optional<std::string>;

    virtual ~RatingsRepository() = default;

    virtual Architecture::Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale locale) = 0;
    virtual Architecture::Task<MovieRatingEntry> rateMovie(boost::uuids::uuid movieID, RatingUpdateRequest request) = 0;
    virtual Architecture::Task<void> removeMovieRating(boost::uuids::uuid movieID) = 0;
    virtual Architecture::Task<std::vector<RatedShowItem>> fetchShowRatings(Locale locale) = 0;
    virtual Architecture::Task<ShowRatingEntry> rateShow(boost::uuids::uuid showID, RatingUpdateRequest request) = 0;
    virtual Architecture::Task<void> removeShowRating(boost::uuids::uuid showID) = 0;
};

} // namespace Vantrel
