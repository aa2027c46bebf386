// The movie page's load: the movie and the signed-in user's state of it, fetched side by side,
// with the older per-list reads where that state is missing or partial.

#include "client/presentation/detail/MovieDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/detail/DetailLoadAnswer.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

Task<void> MovieDetailViewModel::loadDetail()
{
    // Past this gate each return first sets isLoading to false, so a new early exit has to do the
    // same or the page stays in its loading state.
    if (!beginDetailLoad(*this)) {
        co_return;
    }

    // A fixture movie ends the load here, before a request is built, so rating, watchlist and
    // progress keep the values they already have.
    if (isUITestModeEnabled_ && DetailUITestFixtures::isMovieFixtureID(movieID_)) {
        movie.assign(std::make_shared<const Movie>(DetailUITestFixtures::movie(movieID_)));
        isLoading.set(false);
        co_return;
    }

    DetailLoadAnswer<Movie> movieAnswer;
    DetailLoadAnswer<MovieUserState> stateAnswer;
    co_await fetchDetailSideBySide(
        moviesUseCase_().fetchDetail(movieID_, locale_), playbackUseCase_().fetchMovieUserState(movieID_, locale_, false),
        movieAnswer, stateAnswer, [this] { isPlaybackUserStateLoading.set(true); },
        // Shown now, while the user's state may still be on its way.
        [this](Movie&& loaded) { movie.assign(std::make_shared<const Movie>(std::move(loaded))); });

    // Without the movie the load is over, and a user state that did arrive is dropped. The start
    // callback above may already have raised isPlaybackUserStateLoading, so it is lowered here
    // too.
    if (movieAnswer.failure) {
        isPlaybackUserStateLoading.set(false);
        const std::string description = AppError(movieAnswer.failure).description();
        logger_()->error([&] { return "Failed fetching movie detail: " + description; });
        errorMessage.set(description);
        isLoading.set(false);
        co_return;
    }

    if (stateAnswer.value) {
        co_await applyUserState(*stateAnswer.value);
        // applyUserState leaves continueWatchingEntry alone when progress is reported missing, so
        // the per-list read has to settle it. A missing rating is not read again on this path; the
        // earlier rating stands.
        if (userStateLacks(*stateAnswer.value, ItemUserStatePartialError::Component::progress)) {
            logger_()->info([] {
                return std::string("Movie item progress was partial; hydrating legacy continue-watching before enabling Play");
            });
            co_await loadContinueWatchingEntry();
        }
    } else {
        // With no user state at all, progress and rating come from their own lists, one after the
        // other. The watchlist flag is not touched here.
        const std::string text = thrownDetailErrorText(stateAnswer.failure);
        logger_()->info([&] { return "Movie item user-state unavailable; retaining legacy collection fallback: " + text; });
        co_await loadContinueWatchingEntry();
        co_await loadRatingEntry();
    }
    // Lowered only after the fallback reads above, so the flag covers them as well as the combined
    // request.
    isPlaybackUserStateLoading.set(false);
    co_await loadDownloadState();
    isLoading.set(false);
}

// Copies a user state into the observables by three cases for rating and progress: a value that is
// present is shown, one that is absent without being reported missing clears the old entry, and
// one reported missing leaves the old entry as it was. Needs the movie to be shown already, since
// the progress entry is built from it.
Task<void> MovieDetailViewModel::applyUserState(const MovieUserState& state)
{
    using Component = ItemUserStatePartialError::Component;
    // An absent watchlist part leaves the flag as it is, whether or not it was reported missing.
    if (state.watchlist) {
        isInWatchlist.set(state.watchlist->isInWatchlist);
    }
    if (state.rating) {
        currentRatingEntry.set(MovieRatingEntry(movieID_, state.rating->value, state.rating->ratedAt));
    } else if (!userStateLacks(state, Component::rating)) {
        currentRatingEntry.set(std::nullopt);
    }
    // Minute 0 counts as not started: progress at 0 with no partial error falls to the branch
    // below and clears the entry, while minute 1 builds one.
    if (state.progress && state.progress->runtimeMinute > 0) {
        continueWatchingEntry.set(co_await makeLocalContinueWatchingEntry(state.progress->runtimeMinute));
    } else if (!userStateLacks(state, Component::progress)) {
        continueWatchingEntry.set(std::nullopt);
    }
    if (!state.partialErrors.empty()) {
        logger_()->info([&] {
            return "Movie item user-state returned partial components movieID=" + AccountCoding::uuidText(movieID_) +
                   " count=" + std::to_string(state.partialErrors.size());
        });
    }
}

// Looks for this movie in the whole continue-watching list. A list without it clears the entry,
// but a failed read is only logged and leaves the entry unchanged, so the caller's load carries
// on.
Task<void> MovieDetailViewModel::loadContinueWatchingEntry()
{
    try {
        std::vector<ContinueWatchingItem> items = co_await playbackUseCase_().fetchContinueWatching(locale_);
        auto found = std::find_if(items.begin(), items.end(), [this](const ContinueWatchingItem& item) {
            return item.movieID == movieID_ && item.runtimeMinute > 0;
        });
        // The list is local and not used again, so the found item is moved out of it instead of
        // copied.
        continueWatchingEntry.set(found != items.end() ? std::optional<ContinueWatchingItem>(std::move(*found))
                                                       : std::nullopt);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed fetching movie continue watching entry: " + description; });
    }
}

// Takes the first row for this movie from the user's full list of ratings. No row clears the
// rating; a failed read keeps the current one and does not reach errorMessage.
Task<void> MovieDetailViewModel::loadRatingEntry()
{
    try {
        std::vector<RatedMovieItem> items = co_await ratingsUseCase_().fetchMovieRatings(locale_);
        auto found = std::find_if(items.begin(), items.end(),
                                  [this](const RatedMovieItem& item) { return item.movieID == movieID_; });
        currentRatingEntry.set(found != items.end()
                                   ? std::optional<MovieRatingEntry>(MovieRatingEntry(found->movieID, found->value,
                                                                                      found->ratedAt))
                                   : std::nullopt);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed fetching movie rating entry: " + description; });
    }
}

// The member pointer picks which text to read, so one search serves both overview and tagline.
// Rows are tried in their stored order and the first usable text wins: with taglines of nothing,
// then "Run", the result is "Run". Two fields of one movie can therefore come from different rows.
std::optional<std::string> MovieDetailViewModel::localizedValue(const Movie& movie,
                                                               std::optional<std::string> MovieLocale::*text)
{
    if (!movie.tmdb) {
        return std::nullopt;
    }
    for (const MovieLocale& row : movie.tmdb->locales) {
        if (std::optional<std::string> value = DetailPresentationFormatter::trimmedNonEmpty(row.*text)) {
            return value;
        }
    }
    return std::nullopt;
}

// Builds a continue-watching item from the movie on the page and a minute, without a request. With
// no movie shown it gives nothing, which makes applyUserState clear the entry.
Task<std::optional<ContinueWatchingItem>> MovieDetailViewModel::makeLocalContinueWatchingEntry(std::int64_t runtimeMinute)
{
    // This copy of the pointer keeps the movie alive across the wait for the clock, even if the
    // observable is given another movie meanwhile. The core pointer below points into the same
    // object.
    const std::shared_ptr<const Movie> shown = *movie;
    if (!shown) {
        co_return std::nullopt;
    }
    const Architecture::Date now = co_await clock_()->now();
    const boost::uuids::uuid entryID = shown->id.value_or(movieID_);
    const MovieTMDBCore* core = shown->tmdb ? &shown->tmdb->core : nullptr;
    MovieListItem item(entryID, shown->title, localizedValue(*shown, &MovieLocale::overview),
                       localizedValue(*shown, &MovieLocale::tagline),
                       core ? core->voteAverage : std::nullopt, core ? core->voteCount : std::nullopt, {}, shown->year,
                       core ? core->runtime : std::nullopt, std::nullopt, imageGroup(*shown), {});
    co_return ContinueWatchingItem(entryID, runtimeMinute, now, std::nullopt, std::move(item));
}

} // namespace Vantrel
