// The show page's watchlist, rating and sharing.

#include "client/presentation/detail/ShowDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/detail/DetailLoadAnswer.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/ShowDetailText.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

// Watchlist. Nothing changes before the server answers.

Task<void> ShowDetailViewModel::addToWatchlist()
{
    // A show already on the list sends no request. The flag is set only past the await, so a
    // refused request leaves it false and reports through errorMessage, the same field the page
    // load uses.
    if (*isInWatchlist) {
        co_return;
    }
    try {
        co_await watchlistUseCase_().addShow(showID_, locale_);
        isInWatchlist.set(true);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed adding show to watchlist: " + description; });
        errorMessage.set(description);
    }
}

// Mirrors addToWatchlist: the flag drops only once the removal has gone through, so after a
// failure the show still counts as listed. Removal goes by id alone, while adding passes the
// locale too.
Task<void> ShowDetailViewModel::removeFromWatchlist()
{
    if (!*isInWatchlist) {
        co_return;
    }
    try {
        co_await watchlistUseCase_().removeShow(showID_);
        isInWatchlist.set(false);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed removing show from watchlist: " + description; });
        errorMessage.set(description);
    }
}

// Rating: shown at once, put back when the server refuses. A change asked for while one is in
// flight is dropped, not queued.

Task<void> ShowDetailViewModel::setRating(std::int64_t value)
{
    // Only 1 to 10 pass; 0 does not clear a rating, that is clearRating's part. Asking for the
    // value already shown sends nothing: with 8 on the page, 8 returns here and 9 goes on.
    if (value < 1 || value > 10 || !canEditRating() || *isRatingRequestInFlight ||
        (*currentRatingEntry && (*currentRatingEntry)->value == value)) {
        co_return;
    }
    // Copied before anything changes, because the catch puts this back. With 7 shown and 9 asked
    // for, a refusal brings back 7 with its old date, while a success replaces the provisional 9
    // with the entry the server returns.
    const std::optional<ShowRatingEntry> previous = *currentRatingEntry;
    ratingErrorMessage.set(std::nullopt);
    // Raised before the clock await below, so a second change that arrives during that suspension
    // already finds the flag up and is dropped.
    isRatingRequestInFlight.set(true);
    // A changed rating keeps its earlier date in the provisional entry. The clock is asked only
    // when there is no date to keep.
    std::optional<Architecture::Date> ratedAt = previous ? previous->ratedAt : std::nullopt;
    if (!ratedAt) {
        ratedAt = co_await clock_()->now();
    }
    currentRatingEntry.set(ShowRatingEntry(showID_, value, ratedAt));
    try {
        currentRatingEntry.set(co_await ratingsUseCase_().rateShow(showID_, value));
    } catch (...) {
        // Held as a pointer because the failure is worded twice: through AppError for the page and
        // through thrownDetailErrorText for the log.
        const std::exception_ptr failure = std::current_exception();
        currentRatingEntry.set(previous);
        ratingErrorMessage.set(AppError(failure).description());
        const std::string text = thrownDetailErrorText(failure);
        logger_()->error([&] { return "Failed setting show rating: " + text; });
    }
    isRatingRequestInFlight.set(false);
}

// Follows the same course as setRating and shares its in-flight flag, so neither starts while the
// other is running. The rating disappears at once, and a failed removal puts the kept copy back.
// With no rating on the page nothing is sent.
Task<void> ShowDetailViewModel::clearRating()
{
    if (!canEditRating() || *isRatingRequestInFlight || !*currentRatingEntry) {
        co_return;
    }
    const std::optional<ShowRatingEntry> kept = *currentRatingEntry;
    ratingErrorMessage.set(std::nullopt);
    isRatingRequestInFlight.set(true);
    currentRatingEntry.set(std::nullopt);
    try {
        co_await ratingsUseCase_().removeShowRating(showID_);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        currentRatingEntry.set(kept);
        ratingErrorMessage.set(AppError(failure).description());
        const std::string text = thrownDetailErrorText(failure);
        logger_()->error([&] { return "Failed clearing show rating: " + text; });
    }
    isRatingRequestInFlight.set(false);
}

// Sharing. Never shows an error: without the server's share page the intent carries the other
// kinds of link.

Task<void> ShowDetailViewModel::shareShow()
{
    // The show as it is now; a reload meanwhile does not change this share.
    const std::shared_ptr<const Show> shown = *show;
    if (!shown) {
        co_return;
    }
    // shareInput runs twice: first without a web link, to settle the id and image paths that the
    // share page is prepared with, then with the link that came back. Both calls read the same
    // held show, so the page and the intent describe the same data.
    const ShareContentUseCase::Input paths = shareInput(*shown, std::nullopt);
    const ShowTMDBCore* core = shown->tmdb && shown->tmdb->core ? &*shown->tmdb->core : nullptr;
    std::optional<std::string> releaseLabel;
    if (core && core->firstAirDate) {
        // Keeps the leading year, so "2019-04-14" becomes "2019". A shorter text is taken whole,
        // and an empty one gives an empty label rather than an exception.
        releaseLabel = core->firstAirDate->substr(0, 4);
    }
    std::optional<VantrelNetwork::URL> webShareURL =
        co_await preparedShareURL(paths.tmdbID, shown->title,
                                  showDetailTagline(*shown, locale_), showDetailOverview(*shown, locale_),
                                  paths.posterPath, paths.backdropPath, std::move(releaseLabel));
    ShareIntent intent = shareContentUseCase_()(shareInput(*shown, std::move(webShareURL)));
    // Both log values are read before the intent is moved into shareIntent; afterwards the local
    // one can no longer be relied on.
    const std::string contentID = AccountCoding::uuidText(intent.contentID);
    const bool hasURL = intent.url.has_value();
    shareIntent.assign(std::move(intent));
    logger_()->info([&] {
        return "event=share_clicked source=show_detail showID=" + contentID + " has_url=" + (hasURL ? "true" : "false");
    });
}

// Has a share page prepared and turns its address into a URL. A missing id, an id of 0 or less, or
// a thrown error gives nullopt, so shareShow carries on without handling failures itself. The
// texts are taken by value so that the coroutine's frame owns them across its suspension.
Task<std::optional<VantrelNetwork::URL>> ShowDetailViewModel::preparedShareURL(
    std::optional<std::int64_t> tmdbID, std::string title, std::optional<std::string> tagline,
    std::optional<std::string> overview, std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
    std::optional<std::string> releaseLabel)
{
    if (!tmdbID || *tmdbID <= 0) {
        co_return std::nullopt;
    }
    try {
        // The use case refuses a blank title and logs its own failures.
        SharePagePreparation prepared = co_await shareLinkUseCase_().prepare(
            ShareMediaType::show, *tmdbID, std::move(title), std::move(tagline), std::move(overview),
            std::move(posterPath), std::move(backdropPath), std::move(releaseLabel));
        co_return VantrelNetwork::URL::make(prepared.url);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Gathers what a share link can be built from, without suspending. The homepage and both images go
// from specific to general: the localized or preferred choice first, then the core record's. Each
// may still end up empty. A show without an id of its own is shared under the page's showID_.
ShareContentUseCase::Input ShowDetailViewModel::shareInput(const Show& show,
                                                           std::optional<VantrelNetwork::URL> webShareURL) const
{
    const ShowTMDBCore* core = show.tmdb && show.tmdb->core ? &*show.tmdb->core : nullptr;
    ShareContentUseCase::Input input;
    input.contentType = ShareContentUseCase::ContentType::show;
    input.contentID = show.id.value_or(showID_);
    input.title = show.title;
    // An id below 1 names no page of the movie database: the link falls to the next kind.
    const std::optional<std::int64_t> tmdbID = core ? std::optional<std::int64_t>(core->tmdbID) : show.tmdbID;
    // A core record's id takes precedence over the show's own. An id of 1234 passes through, while
    // 0 becomes nullopt.
    input.tmdbID = tmdbID && *tmdbID >= 1 ? tmdbID : std::nullopt;
    input.imdbID = show.tmdb && show.tmdb->externalIDs ? show.tmdb->externalIDs->imdbID : std::nullopt;
    input.homepage = localizedHomepage(show);
    if (!input.homepage && core) {
        input.homepage = core->homepage;
    }
    input.posterPath = preferredImagePath(show, "poster", true);
    if (!input.posterPath && core) {
        input.posterPath = core->posterPath;
    }
    input.backdropPath = preferredImagePath(show, "backdrop", true);
    if (!input.backdropPath && core) {
        input.backdropPath = core->backdropPath;
    }
    input.appDeepLinkHost = "show";
    input.webShareURL = std::move(webShareURL);
    return input;
}

// Chooses among the locale entries by the page's locale_. Without TMDB data it gives nullopt,
// which lets shareInput move on to the core homepage.
std::optional<std::string> ShowDetailViewModel::localizedHomepage(const Show& show) const
{
    if (!show.tmdb) {
        return std::nullopt;
    }
    return DetailPresentationFormatter::localizedString(locale_, show.tmdb->locales, &ShowLocale::locale,
                                                        &ShowLocale::homepage);
}

// A published intent stays in shareIntent until this call or the next completed shareShow replaces
// it.
void ShowDetailViewModel::clearShareIntent()
{
    shareIntent.assign(std::nullopt);
}

// Only writes a log line and changes no state. A missing or blank activity type is recorded as
// "unknown", so the channel is always filled. The id comes from the payload passed in, so this
// does not depend on shareIntent still being set.
void ShowDetailViewModel::recordShareCompleted(const ShareIntent& payload, const std::optional<std::string>& activityType)
{
    const std::string channel = DetailPresentationFormatter::trimmedNonEmpty(activityType).value_or("unknown");
    const std::string contentID = AccountCoding::uuidText(payload.contentID);
    logger_()->info(
        [&] { return "event=share_completed source=show_detail showID=" + contentID + " channel=" + channel; });
}

} // namespace Vantrel
