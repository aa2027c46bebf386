#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/RatingsRepository.h"

namespace Vantrel {

/// A ratings repository that serves fixed data, for code that runs without a server: the
/// default of `RatingsRepositoryKey`. The lists return copies of `movieRatings` and
/// `showRatings`, the ratings return `ratedMovieEntry` and `ratedShowEntry` whatever the id and
/// value, and the removals do nothing: a rating is never seen in a later fetch. Each operation
/// hops to the main executor; nothing is recorded and nothing fails. The fields may be changed
/// between calls, on the main executor.
class StubRatingsRepository final : public RatingsRepository, public CannedRepository {
public:
    /// The default fixtures: empty lists; both ratings answered with value 8, no date and a new id.
    StubRatingsRepository();
    StubRatingsRepository(std::vector<RatedMovieItem> movieRatings, MovieRatingEntry ratedMovieEntry,
                          std::vector<RatedShowItem> showRatings, ShowRatingEntry ratedShowEntry);

    Architecture::Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale locale) override;
    Architecture::Task<MovieRatingEntry> rateMovie(boost::uuids::uuid movieID, RatingUpdateRequest request) override;
    Architecture::Task<void> removeMovieRating(boost::uuids::uuid movieID) override;
    Architecture::Task<std::vector<RatedShowItem>> fetchShowRatings(Locale locale) override;
    Architecture::Task<ShowRatingEntry> rateShow(boost::uuids::uuid showID, RatingUpdateRequest request) override;
    Architecture::Task<void> removeShowRating(boost::uuids::uuid showID) override;

    std::vector<RatedMovieItem> movieRatings;
    MovieRatingEntry ratedMovieEntry;
    std::vector<RatedShowItem> showRatings;
    ShowRatingEntry ratedShowEntry;
};

} // namespace Vantrel
