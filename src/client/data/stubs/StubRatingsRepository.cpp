/*
 * Serves ratings from four stored values, with removals that complete without touching them. The
 * lists and the single entries are not linked: rating a movie returns ratedMovieEntry while
 * movieRatings stays unchanged, so a caller that wants a rating to show up in a fetch must edit
 * the list itself.
 */
#include "client/data/stubs/StubRatingsRepository.h"

#include "client/data/stubs/StubCopies.h"
#include "client/data/stubs/StubFixtures.h"

namespace Vantrel {

using Architecture::Task;
using StubCopies::copyOnMain;
using StubCopies::nothingOnMain;

// The two entries get separate ids, fixed at construction, so rating twice returns the same id.
StubRatingsRepository::StubRatingsRepository()
    : StubRatingsRepository({}, MovieRatingEntry(StubFixtures::newID(), 8, std::nullopt), {},
                            ShowRatingEntry(StubFixtures::newID(), 8, std::nullopt))
{
}

StubRatingsRepository::StubRatingsRepository(std::vector<RatedMovieItem> movieRatings, MovieRatingEntry ratedMovieEntry,
                                             std::vector<RatedShowItem> showRatings, ShowRatingEntry ratedShowEntry)
    : movieRatings(std::move(movieRatings)), ratedMovieEntry(std::move(ratedMovieEntry)),
      showRatings(std::move(showRatings)), ratedShowEntry(std::move(ratedShowEntry))
{
}

Task<std::vector<RatedMovieItem>> StubRatingsRepository::fetchMovieRatings(Locale) { return copyOnMain(movieRatings); }
Task<MovieRatingEntry> StubRatingsRepository::rateMovie(boost::uuids::uuid, RatingUpdateRequest)
{
    return copyOnMain(ratedMovieEntry);
}
// Completes the same way whether or not the id is in movieRatings.
Task<void> StubRatingsRepository::removeMovieRating(boost::uuids::uuid) { return nothingOnMain(); }
Task<std::vector<RatedShowItem>> StubRatingsRepository::fetchShowRatings(Locale) { return copyOnMain(showRatings); }
Task<ShowRatingEntry> StubRatingsRepository::rateShow(boost::uuids::uuid, RatingUpdateRequest)
{
    return copyOnMain(ratedShowEntry);
}
Task<void> StubRatingsRepository::removeShowRating(boost::uuids::uuid) { return nothingOnMain(); }

} // namespace Vantrel
