/*
 * Decides what the movie page's playback controls do and which lines the plain detail shows.
 * playbackState copies what matters out of the view model into a plain value, and the playback
 * functions read only that copy, so they can be called without a model. Later changes of the model
 * show only after playbackState is called again.
 */
#include "client/presentation/detail/MovieDetailPageRules.h"

#include "client/domain/entities/movie/MovieListItem.h"
#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/text/NumberText.h"

#include <cmath>
#include <utility>

namespace Vantrel::MovieDetailPageRules {

std::optional<PlaybackState> playbackState(const MovieDetailViewModel& model)
{
    const std::shared_ptr<const Movie>& movie = model.movie.get();
    if (!movie) {
        return std::nullopt;
    }
    const std::optional<ContinueWatchingItem>& entry = model.continueWatchingEntry.get();
    return PlaybackState{model.movieID(), movie->title,
                         entry ? std::optional<std::int64_t>(entry->runtimeMinute) : std::nullopt,
                         model.downloadedFileURL.get(), model.canStartPlayback()};
}

std::optional<MacPlaybackRequest> playbackRequest(const PlaybackState& state, bool restart)
{
    if (!state.canStartPlayback) {
        return std::nullopt;
    }
    // Restarting sends minute 0 together with the restart behaviour. Resuming passes the stored
    // minute, or none without an entry, in which case the request still carries the resume
    // behaviour.
    return MacPlaybackRequest::movie(state.movieID, state.title,
                                     restart ? std::optional<std::int64_t>(0) : state.continueWatchingMinute, {},
                                     state.downloadedFileURL,
                                     restart ? MacPlaybackRequest::StartBehavior::restart
                                             : MacPlaybackRequest::StartBehavior::resume);
}

std::string_view primaryTitle(const PlaybackState& state)
{
    // The presence of an entry decides, not its value: one at minute 0 still reads "Resume".
    return state.continueWatchingMinute ? "Resume" : "Play";
}

bool showsRestart(const PlaybackState& state)
{
    return state.continueWatchingMinute.has_value();
}

bool offersOfflinePlay(const PlaybackState& state)
{
    return state.downloadedFileURL.has_value() && state.canStartPlayback;
}

bool hasOverflow(double fullHeight, double collapsedHeight)
{
    // Unmeasured or infinite heights never count as overflow. The half point absorbs rounding:
    // 60.4 against 60 does not fold, 61 does.
    return std::isfinite(fullHeight) && std::isfinite(collapsedHeight) && collapsedHeight > 0
           && fullHeight > collapsedHeight + 0.5;
}

SimpleDetailLines simpleDetailLines(const MovieListItem& movie, std::string_view localeIdentifier,
                                    std::string (*localize)(std::string_view key))
{
    // A null function pointer is allowed and makes the key itself the shown text.
    const auto text = [localize](std::string_view key) { return localize ? localize(key) : std::string(key); };
    SimpleDetailLines lines;
    lines.title = movie.title ? *movie.title : text(untitledMovieKey);
    if (movie.year) {
        lines.year = NumberText::integerWithoutGrouping(*movie.year, localeIdentifier);
    }
    if (movie.tagline && !movie.tagline->empty()) {
        lines.tagline = *movie.tagline;
    }
    lines.overview = movie.overview ? *movie.overview : text(noOverviewKey);
    if (!movie.genres.empty()) {
        std::string joined;
        for (std::size_t index = 0; index < movie.genres.size(); ++index) {
            // The separator goes before each genre except the first, so none trails at the end.
            joined += index == 0 ? "" : " \u00B7 ";
            joined += movie.genres[index];
        }
        lines.genres = std::move(joined);
    }
    return lines;
}

} // namespace Vantrel::MovieDetailPageRules
