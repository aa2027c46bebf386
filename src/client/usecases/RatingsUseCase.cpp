/*
 * Reads, sets and removes the user's movie and show ratings through the repository, leaving a log
 * trail for each operation. The methods only prepare pieces (a function label, closures for the
 * log lines and one closure that makes the repository call) and hand them to
 * `CatalogUseCaseShape::run`, whose task they return. They are plain functions rather than
 * coroutines, so their parameters and locals are gone once the task is returned; that is why the
 * closures capture by copy. The repository pointer and the log are the sole state, and no rating
 * is kept here.
 */
#include "client/usecases/RatingsUseCase.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"

namespace Vantrel {

using Architecture::Task;

namespace {
namespace ratingsusecase {

/// The failure line's prefix, as `CatalogUseCaseShape::run` takes it.
auto failurePrefix(const char* prefix)
{
    // Captures the pointer and not the characters, so `prefix` has to outlive the closure; the
    // callers pass string literals, which last for the whole program.
    return [prefix] { return std::string(prefix); };
}

std::string titleText(const char* key, const boost::uuids::uuid& id)
{
    // With the key "movieID" this gives "movieID=" followed by the id's text. The start, success
    // and cancellation lines of one operation reuse the result, so they can be matched in the log.
    return std::string(key) + "=" + AccountCoding::uuidText(id);
}

} // namespace ratingsusecase
} // namespace

RatingsUseCase::RatingsUseCase(std::shared_ptr<RatingsRepository> repository,
                               std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<std::vector<RatedMovieItem>> RatingsUseCase::callAsFunction(FetchInput input)
{
    return fetchMovieRatings(std::move(input.locale));
}

Task<std::vector<RatedMovieItem>> RatingsUseCase::fetchMovieRatings(Locale locale) const
{
    // Serves the start line alone; the repository receives the locale itself, as the caller gave
    // it.
    const std::string shown = CatalogUseCaseShape::localeText(locale);
    // `repository = repository_` copies the shared pointer into the closure, so the call does not
    // go through `this` and the repository lives at least as long as the closure.
    return CatalogUseCaseShape::run(
        log_, "fetchMovieRatings(locale:)", [=] { return "Fetching movie ratings locale=" + shown; },
        [=, repository = repository_] { return repository->fetchMovieRatings(locale); },
        [](const std::vector<RatedMovieItem>& items) {
            return "Fetched " + std::to_string(items.size()) + " movie ratings";
        },
        "Fetching movie ratings cancelled", ratingsusecase::failurePrefix("Failed fetching movie ratings: "));
}

Task<std::vector<RatedShowItem>> RatingsUseCase::fetchShowRatings(Locale locale) const
{
    const std::string shown = CatalogUseCaseShape::localeText(locale);
    return CatalogUseCaseShape::run(
        log_, "fetchShowRatings(locale:)", [=] { return "Fetching show ratings locale=" + shown; },
        [=, repository = repository_] { return repository->fetchShowRatings(locale); },
        [](const std::vector<RatedShowItem>& items) {
            return "Fetched " + std::to_string(items.size()) + " show ratings";
        },
        "Fetching show ratings cancelled", ratingsusecase::failurePrefix("Failed fetching show ratings: "));
}

Task<MovieRatingEntry> RatingsUseCase::rateMovie(UUID movieID, std::int64_t value) const
{
    const std::string title = ratingsusecase::titleText("movieID", movieID);
    // The start line shows the value asked for, the success line the `value` of the entry that
    // came back. If 8 is sent and the entry holds 7, the log reads value=8 and then value=7.
    return CatalogUseCaseShape::run(
        log_, "rate(movieID:value:)", [=] { return "Rating movie " + title + " value=" + std::to_string(value); },
        [=, repository = repository_] { return repository->rateMovie(movieID, RatingUpdateRequest(value)); },
        [=](const MovieRatingEntry& entry) { return "Rated movie " + title + " value=" + std::to_string(entry.value); },
        [=] { return "Rating movie " + title + " cancelled"; }, ratingsusecase::failurePrefix("Failed rating movie: "));
}

Task<ShowRatingEntry> RatingsUseCase::rateShow(UUID showID, std::int64_t value) const
{
    const std::string title = ratingsusecase::titleText("showID", showID);
    return CatalogUseCaseShape::run(
        log_, "rate(showID:value:)", [=] { return "Rating show " + title + " value=" + std::to_string(value); },
        [=, repository = repository_] { return repository->rateShow(showID, RatingUpdateRequest(value)); },
        [=](const ShowRatingEntry& entry) { return "Rated show " + title + " value=" + std::to_string(entry.value); },
        [=] { return "Rating show " + title + " cancelled"; }, ratingsusecase::failurePrefix("Failed rating show: "));
}

Task<void> RatingsUseCase::removeMovieRating(UUID movieID) const
{
    const std::string title = ratingsusecase::titleText("movieID", movieID);
    // A `Task<void>` yields no result, so the success closure takes no argument and its line is
    // built from the title alone.
    return CatalogUseCaseShape::run(
        log_, "remove(movieID:)", [=] { return "Removing movie rating " + title; },
        [=, repository = repository_] { return repository->removeMovieRating(movieID); },
        [=] { return "Removed movie rating " + title; }, [=] { return "Removing movie rating " + title + " cancelled"; },
        ratingsusecase::failurePrefix("Failed removing movie rating: "));
}

Task<void> RatingsUseCase::removeShowRating(UUID showID) const
{
    const std::string title = ratingsusecase::titleText("showID", showID);
    return CatalogUseCaseShape::run(
        log_, "remove(showID:)", [=] { return "Removing show rating " + title; },
        [=, repository = repository_] { return repository->removeShowRating(showID); },
        [=] { return "Removed show rating " + title; }, [=] { return "Removing show rating " + title + " cancelled"; },
        ratingsusecase::failurePrefix("Failed removing show rating: "));
}

} // namespace Vantrel
