// The movie page's watchlist, rating and sharing.

#include "client/presentation/detail/MovieDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/detail/DetailLoadAnswer.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

// Watchlist. Nothing changes before the server answers.

Task<void> MovieDetailViewModel::addToWatchlist()
{
    // Already on the list: no request is sent.
    if (*isInWatchlist) {
        co_return;
    }
    try {
        co_await watchlistUseCase_().addMovie(movieID_, locale_);
        // Reached only when the request did not throw; after a failure the flag keeps its old
        // value and errorMessage carries the reason.
        isInWatchlist.set(true);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed adding to watchlist: " + description; });
        errorMessage.set(description);
    }
}

// The reverse of addToWatchlist: does nothing when the movie is not listed, and lowers the flag
// only after the removal has succeeded.
Task<void> MovieDetailViewModel::removeFromWatchlist()
{
    if (!*isInWatchlist) {
        co_return;
    }
    try {
        co_await watchlistUseCase_().removeMovie(movieID_);
        isInWatchlist.set(false);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed removing from watchlist: " + description; });
        errorMessage.set(description);
    }
}

// Rating: shown at once, put back when the server refuses.

Task<void> MovieDetailViewModel::setRating(std::int64_t value)
{
    // Accepts 1 to 10, so 0 and 11 are dropped without a message. Repeating the current value,
    // such as 7 over 7, sends nothing, and a second change is refused while one is still under
    // way.
    if (value < 1 || value > 10 || !canEditRating() || *isRatingRequestInFlight ||
        (*currentRatingEntry && (*currentRatingEntry)->value == value)) {
        co_return;
    }
    // Copied before the new value overwrites it; this is what a refusal puts back, including the
    // case of no rating.
    const std::optional<MovieRatingEntry> previous = *currentRatingEntry;
    ratingErrorMessage.set(std::nullopt);
    // Raised before the first wait below, so a call to setRating or clearRating that arrives
    // during the clock read or the request is turned away by its guard.
    isRatingRequestInFlight.set(true);
    std::optional<Architecture::Date> ratedAt;
    // Changing a rating keeps its existing date in the provisional entry; only a first rating
    // takes the current time.
    if (previous) {
        ratedAt = previous->ratedAt;
    } else {
        ratedAt = co_await clock_()->now();
    }
    currentRatingEntry.set(MovieRatingEntry(movieID_, value, ratedAt));
    try {
        // The entry the server returns replaces the provisional one, so its value and date are the
        // ones that stay.
        currentRatingEntry.set(co_await ratingsUseCase_().rateMovie(movieID_, value));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Rating failures go to ratingErrorMessage, not to the page's errorMessage.
        currentRatingEntry.set(previous);
        ratingErrorMessage.set(AppError(failure).description());
        const std::string text = thrownDetailErrorText(failure);
        logger_()->error([&] { return "Failed setting movie rating: " + text; });
    }
    // The catch above does not rethrow, so success and refusal both come through here and allow
    // the next change.
    isRatingRequestInFlight.set(false);
}

// Works like setRating, with an empty entry as the provisional state: the rating disappears at
// once and the kept copy returns if the removal fails. With no rating to remove, or a rating
// request under way, nothing is sent.
Task<void> MovieDetailViewModel::clearRating()
{
    if (!canEditRating() || *isRatingRequestInFlight || !*currentRatingEntry) {
        co_return;
    }
    const std::optional<MovieRatingEntry> kept = *currentRatingEntry;
    ratingErrorMessage.set(std::nullopt);
    isRatingRequestInFlight.set(true);
    currentRatingEntry.set(std::nullopt);
    try {
        co_await ratingsUseCase_().removeMovieRating(movieID_);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        currentRatingEntry.set(kept);
        ratingErrorMessage.set(AppError(failure).description());
        const std::string text = thrownDetailErrorText(failure);
        logger_()->error([&] { return "Failed clearing movie rating: " + text; });
    }
    isRatingRequestInFlight.set(false);
}

// Sharing.

Task<void> MovieDetailViewModel::shareMovie()
{
    // Holding the pointer keeps this movie alive while the link is prepared, so the title and year
    // sent belong to the same movie as the input, even if the page's movie is replaced.
    const std::shared_ptr<const Movie> shown = *movie;
    if (!shown) {
        co_return;
    }
    // Built first without a web link, because preparing that link needs the id and image paths
    // chosen here. The link is filled in afterwards.
    ShareContentUseCase::Input input = shareInput(*shown, std::nullopt);
    input.webShareURL = co_await preparedShareURL(
        input.tmdbID, shown->title, localizedValue(*shown, &MovieLocale::tagline), overviewText(*shown),
        input.posterPath, input.backdropPath,
        shown->year ? std::optional<std::string>(std::to_string(*shown->year)) : std::nullopt);
    ShareIntent intent = shareContentUseCase_()(input);
    // The id and the link flag are read before the intent is moved into the observable; afterwards
    // the local intent no longer holds dependable values.
    const std::string contentID = AccountCoding::uuidText(intent.contentID);
    const bool hasURL = intent.url.has_value();
    shareIntent.assign(std::move(intent));
    logger_()->info([&] {
        return "event=share_clicked source=movie_detail movieID=" + contentID + " has_url=" + (hasURL ? "true" : "false");
    });
}

// Gives the web link, or nothing when there is no usable id or the preparation throws, so a
// failure here costs the share only this one kind of link. The texts are taken by value because
// they are moved on into the use case.
Task<std::optional<VantrelNetwork::URL>> MovieDetailViewModel::preparedShareURL(
    std::optional<std::int64_t> tmdbID, std::string title, std::optional<std::string> tagline,
    std::optional<std::string> overview, std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
    std::optional<std::string> releaseLabel)
{
    if (!tmdbID || *tmdbID < 1) {
        co_return std::nullopt;
    }
    try {
        // The use case refuses a blank title and logs its own failures; the share goes on with
        // the other kinds of link.
        SharePagePreparation prepared = co_await shareLinkUseCase_().prepare(
            ShareMediaType::movie, *tmdbID, std::move(title), std::move(tagline), std::move(overview),
            std::move(posterPath), std::move(backdropPath), std::move(releaseLabel));
        co_return VantrelNetwork::URL::make(prepared.url);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Collects what a share needs from the movie, preferring the core record where there is one. A
// movie without its own id is shared under the page's movieID_.
ShareContentUseCase::Input MovieDetailViewModel::shareInput(const Movie& movie,
                                                            std::optional<VantrelNetwork::URL> webShareURL) const
{
    const MovieTMDBCore* core = movie.tmdb ? &movie.tmdb->core : nullptr;
    ShareContentUseCase::Input input;
    input.contentType = ShareContentUseCase::ContentType::movie;
    input.contentID = movie.id.value_or(movieID_);
    input.title = movie.title;
    // An id below 1 names no page of the movie database: the link falls to the next kind.
    const std::optional<std::int64_t> tmdbID = core ? std::optional<std::int64_t>(core->tmdbID) : movie.tmdbID;
    // When the core record exists, its id is the one tested: a core id of 0 gives no id even if
    // the movie itself carries 25. An id of 1 is the lowest that passes.
    input.tmdbID = tmdbID && *tmdbID >= 1 ? tmdbID : std::nullopt;
    input.imdbID = core ? core->imdbID : std::nullopt;
    input.homepage = core ? core->homepage : std::nullopt;
    // The movie's own images come first; the core record's path is used only when they give none.
    // The backdrop below follows the same order.
    input.posterPath = imagePath("poster", movie, true);
    if (!input.posterPath && core) {
        input.posterPath = core->posterPath;
    }
    input.backdropPath = imagePath("backdrop", movie, true);
    if (!input.backdropPath && core) {
        input.backdropPath = core->backdropPath;
    }
    input.appDeepLinkHost = "movie";
    input.webShareURL = std::move(webShareURL);
    return input;
}

void MovieDetailViewModel::clearShareIntent()
{
    shareIntent.assign(std::nullopt);
}

// Logs the finished share with the intent's content id, the same id shareMovie logs on the click,
// so the two events can be matched. An activity type that yields no text is logged as "unknown".
void MovieDetailViewModel::recordShareCompleted(const ShareIntent& payload, const std::optional<std::string>& activityType)
{
    const std::string channel = DetailPresentationFormatter::trimmedNonEmpty(activityType).value_or("unknown");
    const std::string contentID = AccountCoding::uuidText(payload.contentID);
    logger_()->info([&] {
        return "event=share_completed source=movie_detail movieID=" + contentID + " channel=" + channel;
    });
}

} // namespace Vantrel
