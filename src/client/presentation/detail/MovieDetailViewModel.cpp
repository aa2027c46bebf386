/*
 * Runs the movie detail page: handleAction receives each user or lifecycle action and passes it to
 * the member that does the work, awaiting those that are tasks. Results reach the view through
 * observed values such as the trailer alert and the open-in-YouTube intent, which the view clears
 * again by sending actions back. The remaining members only read: they derive playback and rating
 * permissions, pick artwork, and forward to the presenter and trailer services with the page's
 * locale.
 */
#include "client/presentation/detail/MovieDetailViewModel.h"

#include "client/config/ProcessEnvironment.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/ShowDetailText.h"
#include "client/trailers/TrailerPlaybackSelectionService.h"

#include <boost/uuid/random_generator.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

bool moviePageUITestModeFromEnvironment()
{
    // Only the exact value "1" turns the mode on; an unset variable or any other text leaves it
    // off.
    return processEnvironment()("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

struct MovieTrailerFailureRow {
    MovieTrailerPlaybackFailure failure;
    std::string_view rawValue;
    std::string_view message;
};

// The rows must stand in the order of the enumerators, since the lookup below uses the enum value
// as the index. A new failure needs its row at the same position and a larger array size.
constexpr std::array<MovieTrailerFailureRow, 6> movieTrailerFailureRows{{
    {MovieTrailerPlaybackFailure::ageRestricted, "age_restricted",
     "This trailer is age-restricted and can only be played in YouTube."},
    {MovieTrailerPlaybackFailure::privateVideo, "private_video",
     "This trailer is private on YouTube. You may be able to watch it in YouTube if you have access."},
    {MovieTrailerPlaybackFailure::membersOnly, "members_only",
     "This trailer is available to channel members only on YouTube."},
    {MovieTrailerPlaybackFailure::regionBlocked, "region_blocked", "This trailer is region-restricted on YouTube."},
    {MovieTrailerPlaybackFailure::htmlParseError, "html_parse_error",
     "We couldn't read this trailer from YouTube right now. You can still try opening it in YouTube."},
    {MovieTrailerPlaybackFailure::unknown, "unknown", "This trailer couldn't be loaded right now. Please try again."},
}};

const MovieTrailerFailureRow& movieTrailerFailureRow(MovieTrailerPlaybackFailure failure) noexcept
{
    return movieTrailerFailureRows[static_cast<std::size_t>(failure)];
}

/// The language of a locale or an image's language tag: the first part before "-" or "_",
/// lower-cased; none when nothing is left.
std::optional<std::string> movieArtworkLanguageCode(const std::optional<std::string>& text)
{
    // Works in steps: trim, turn "_" into "-", skip leading dashes, cut at the next dash,
    // lower-case. "pt_BR" becomes "pt-BR" and gives "pt".
    const std::optional<std::string> trimmed = DetailPresentationFormatter::trimmedNonEmpty(text);
    if (!trimmed) {
        return std::nullopt;
    }
    std::string normalized = *trimmed;
    std::replace(normalized.begin(), normalized.end(), '_', '-');
    std::size_t start = normalized.find_first_not_of('-');
    // Text made up only of separators, such as "--", has no language.
    if (start == std::string::npos) {
        return std::nullopt;
    }
    // Without a further dash find returns npos, and the resulting huge count is cut by substr to
    // the rest of the text, so "en" stays "en".
    std::string code = normalized.substr(start, normalized.find('-', start) - start);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

std::string movieImageKindLowered(std::string_view kind)
{
    std::string lowered(kind);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

} // namespace

std::string_view rawValue(MovieTrailerPlaybackFailure failure) noexcept
{
    return movieTrailerFailureRow(failure).rawValue;
}

// Text that matches no row gives none rather than the unknown failure, which is returned only for
// the text "unknown".
std::optional<MovieTrailerPlaybackFailure> movieTrailerPlaybackFailure(std::string_view rawValue) noexcept
{
    for (const MovieTrailerFailureRow& row : movieTrailerFailureRows) {
        if (row.rawValue == rawValue) {
            return row.failure;
        }
    }
    return std::nullopt;
}

std::string_view message(MovieTrailerPlaybackFailure failure) noexcept
{
    return movieTrailerFailureRow(failure).message;
}

bool shouldOfferOpenInYouTube(MovieTrailerPlaybackFailure failure) noexcept
{
    return failure != MovieTrailerPlaybackFailure::unknown;
}

std::string_view detailRouteKind(const DetailNavigationRoute& route) noexcept
{
    // Indexed by the position of the route's alternative, so this list must follow the order of
    // the variant's types.
    static constexpr std::array<std::string_view, 5> kinds{"person", "movie", "show", "tmdb_movie", "tmdb_show"};
    return kinds[route.value.index()];
}

std::optional<Architecture::ActionTelemetryDescription> MovieDetailAction::telemetryDescription() const
{
    using Architecture::TelemetryMetadataValue;
    // The identifiers are indexed by the action's position in its variant. Inserting or moving an
    // alternative without the same change here would report actions under wrong names, with no
    // compile error as long as the size still fits.
    static constexpr std::array<std::string_view, 16> identifiers{
        "set_rating", "download_selection_submitted", "detail_route_selected", "trailer_playback_failed",
        "open_trailer_in_youtube_tapped", "load", "appear", "disappear", "add_to_watchlist", "remove_from_watchlist",
        "clear_rating", "share_tapped", "download_tapped", "download_selection_dismissed",
        "trailer_playback_alert_dismissed", "trailer_open_in_youtube_intent_consumed"};
    Architecture::ActionTelemetryDescription description{std::string(identifiers[value.index()]), std::nullopt, {}};
    // Three actions add a target. A route reports only its kind and a trailer failure only its
    // reason; the trailer key and the download submission stay out of the description.
    if (const auto* rating = std::get_if<SetRating>(&value)) {
        description.target = TelemetryMetadataValue::publicInteger(rating->value);
    } else if (const auto* selected = std::get_if<DetailRouteSelected>(&value)) {
        description.target = TelemetryMetadataValue::publicText(std::string(detailRouteKind(selected->route)));
    } else if (const auto* failed = std::get_if<TrailerPlaybackFailed>(&value)) {
        description.target = TelemetryMetadataValue::publicText(std::string(rawValue(failed->failure)));
    }
    return description;
}

// The presenter is built from the locale_ member because the parameter has already been moved
// from. Members are initialized in declaration order, so locale_ must be declared before
// infoPresenter_, and clock_ before downloadPoller_. The environment is read only when no test
// mode is passed in.
MovieDetailViewModel::MovieDetailViewModel(boost::uuids::uuid movieID, bool isInWatchlist,
                                           std::optional<std::string> locale, std::optional<bool> isUITestModeEnabled,
                                           JitterSource jitter)
    : isInWatchlist(isInWatchlist), movieID_(movieID), locale_(std::move(locale)),
      isUITestModeEnabled_(isUITestModeEnabled ? *isUITestModeEnabled : moviePageUITestModeFromEnvironment()),
      infoPresenter_(locale_), downloadPoller_(clock_(), std::move(jitter))
{
}

MovieDetailViewModel::~MovieDetailViewModel() = default;

// The action is taken by value, so it lives in the coroutine's frame and the pointers from get_if
// stay valid across each co_await.
Task<MovieDetailViewModel::SideEffect> MovieDetailViewModel::handleAction(MovieDetailAction action)
{
    using A = MovieDetailAction;
    if (const auto* rating = std::get_if<A::SetRating>(&action.value)) {
        co_await setRating(rating->value);
    } else if (auto* submitted = std::get_if<A::DownloadSelectionSubmitted>(&action.value)) {
        // The submission is moved out of the action, which is not used again afterwards.
        co_await createDownload(std::move(submitted->submission));
    } else if (const auto* selected = std::get_if<A::DetailRouteSelected>(&action.value)) {
        navigate(selected->route, Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    } else if (const auto* failed = std::get_if<A::TrailerPlaybackFailed>(&action.value)) {
        presentTrailerPlaybackAlert(failed->failure, failed->youtubeKey);
    } else if (const auto* tapped = std::get_if<A::OpenTrailerInYouTubeTapped>(&action.value)) {
        openTrailerInYouTube(tapped->key);
    } else if (std::holds_alternative<A::Load>(action.value)) {
        co_await loadDetail();
    } else if (std::holds_alternative<A::Appear>(action.value)) {
        // The flag is set before polling is updated, so code reached from there already finds the
        // page visible; Disappear likewise clears it before cancelling.
        isViewVisible_ = true;
        updateDownloadPolling();
    } else if (std::holds_alternative<A::Disappear>(action.value)) {
        isViewVisible_ = false;
        cancelDownloadPolling();
    } else if (std::holds_alternative<A::AddToWatchlist>(action.value)) {
        co_await addToWatchlist();
    } else if (std::holds_alternative<A::RemoveFromWatchlist>(action.value)) {
        co_await removeFromWatchlist();
    } else if (std::holds_alternative<A::ClearRating>(action.value)) {
        co_await clearRating();
    } else if (std::holds_alternative<A::ShareTapped>(action.value)) {
        co_await shareMovie();
    } else if (std::holds_alternative<A::DownloadTapped>(action.value)) {
        co_await presentDownloadSelection();
    } else if (std::holds_alternative<A::DownloadSelectionDismissed>(action.value)) {
        dismissDownloadSelection();
    } else if (std::holds_alternative<A::TrailerPlaybackAlertDismissed>(action.value)) {
        trailerPlaybackAlert.set(std::nullopt);
    } else if (std::holds_alternative<A::TrailerOpenInYouTubeIntentConsumed>(action.value)) {
        trailerOpenInYouTubeIntent.set(std::nullopt);
    }
    // Each branch ends here with no side effect, since outcomes are published through the observed
    // values.
    co_return SideEffect::none();
}

// The trailer failure alert.

void MovieDetailViewModel::presentTrailerPlaybackAlert(TrailerPlaybackFailure failure,
                                                       const std::optional<std::string>& youtubeKey)
{
    // An intent left from an earlier trailer is dropped first, so it cannot be acted on while the
    // new alert is up.
    trailerOpenInYouTubeIntent.set(std::nullopt);
    std::vector<Alert::Button> buttons;
    // The YouTube button needs both a failure that YouTube itself may get past and a non-blank
    // key; without either, the alert has only its OK button.
    if (shouldOfferOpenInYouTube(failure)) {
        if (std::optional<std::string> key = DetailPresentationFormatter::trimmedNonEmpty(youtubeKey)) {
            buttons.emplace_back("open-in-youtube", "Open in YouTube", std::nullopt,
                                 MovieDetailAction::openTrailerInYouTubeTapped(std::move(*key)));
        }
    }
    buttons.emplace_back("ok", "OK", Architecture::AlertButtonRole::cancel,
                         MovieDetailAction::trailerPlaybackAlertDismissed());
    // The alert carries the same dismissal action as the OK button, and handling that action
    // clears the value set here.
    trailerPlaybackAlert.set(Alert("trailer-playback-failed", "Unable to Play Trailer",
                                   Architecture::LocalizedStringResource(std::string(message(failure))),
                                   std::move(buttons), MovieDetailAction::trailerPlaybackAlertDismissed()));
}

void MovieDetailViewModel::openTrailerInYouTube(const std::string& key)
{
    // The alert goes away even when the key turns out to be blank; only the intent depends on the
    // key.
    trailerPlaybackAlert.set(std::nullopt);
    if (std::optional<std::string> trimmed = DetailPresentationFormatter::trimmedNonEmpty(std::string_view(key))) {
        // A fresh random ID makes each tap a distinct intent, even for the same trailer key.
        trailerOpenInYouTubeIntent.set(OpenYouTubeIntent{boost::uuids::random_generator()(), std::move(*trimmed)});
    }
}

// Rating and playback controls.

std::optional<std::int64_t> MovieDetailViewModel::currentRatingValue() const
{
    const std::optional<MovieRatingEntry>& entry = *currentRatingEntry;
    return entry ? std::optional<std::int64_t>(entry->value) : std::nullopt;
}

bool MovieDetailViewModel::hasPlayableContent(const Movie* movie,
                                              const std::optional<VantrelNetwork::URL>& downloadedFileURL)
{
    if (!movie) {
        return false;
    }
    // Only a URL with the "file" scheme counts as a download. It makes the movie playable even
    // without a video variant, though never without a loaded movie.
    if (downloadedFileURL && downloadedFileURL->scheme() == "file") {
        return true;
    }
    return !movie->videoVariants.empty();
}

bool MovieDetailViewModel::hasPlayableContent() const
{
    return hasPlayableContent(movie->get(), *downloadedFileURL);
}

bool MovieDetailViewModel::canStartPlayback() const
{
    // Both loads must have finished. Until then playbackRequest in the page rules returns none,
    // because it reads this result from the copied state.
    return hasPlayableContent() && !*isLoading && !*isPlaybackUserStateLoading;
}

bool MovieDetailViewModel::canEditRating() const
{
    // Unlike playback, rating needs no playable content and does not wait for the playback user
    // state.
    return *movie != nullptr && !*isLoading;
}

// Artwork and cast.

std::optional<std::string> MovieDetailViewModel::imagePath(std::string_view kind, const Movie& movie,
                                                           bool preferLocalized) const
{
    if (!movie.tmdb) {
        return std::nullopt;
    }
    const std::string wanted = movieImageKindLowered(kind);
    // The pointers refer into the movie's own image list and are used only within this call; the
    // chosen path is returned by value.
    std::vector<const MovieImage*> candidates;
    for (const MovieImage& image : movie.tmdb->images) {
        if (movieImageKindLowered(image.kind) == wanted) {
            candidates.push_back(&image);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    if (preferLocalized) {
        if (std::optional<std::string> language = movieArtworkLanguageCode(locale_)) {
            for (const MovieImage* image : candidates) {
                // Only the language part is compared, so a "pt_BR" page accepts an image tagged
                // "pt". The wanted language is set here, so images without a tag do not match.
                if (movieArtworkLanguageCode(image->iso639_1) == language) {
                    return image->filePath;
                }
            }
        }
    }
    // Only an image without a language tag is neutral; a blank tag is neither neutral nor of
    // any language.
    for (const MovieImage* image : candidates) {
        if (!image->iso639_1) {
            return image->filePath;
        }
    }
    // Every candidate has a tag in some other language; a foreign image is preferred to none.
    return candidates.front()->filePath;
}

std::optional<std::string> MovieDetailViewModel::backdropPath(const Movie& movie) const
{
    // The record's own backdrop wins, and the image list is searched only without one, ignoring
    // the page's language.
    if (movie.tmdb && movie.tmdb->core.backdropPath) {
        return movie.tmdb->core.backdropPath;
    }
    return imagePath("backdrop", movie, false);
}

std::optional<std::string> MovieDetailViewModel::logoPath(const Movie& movie) const
{
    return imagePath("logo", movie, true);
}

std::optional<ImageGroup> MovieDetailViewModel::imageGroup(const Movie& movie) const
{
    // The poster goes the other way round from backdropPath: an image from the list, localized if
    // possible, comes first and the record's poster path is the fallback.
    std::optional<std::string> poster = imagePath("poster", movie, true);
    if (!poster && movie.tmdb) {
        poster = movie.tmdb->core.posterPath;
    }
    std::optional<std::string> backdrop = movie.tmdb ? movie.tmdb->core.backdropPath : std::nullopt;
    std::optional<std::string> logo = imagePath("logo", movie, true);
    // A group needs at least one of the three paths; the others may stay empty.
    if (!poster && !backdrop && !logo) {
        return std::nullopt;
    }
    return ImageGroup(std::move(poster), std::move(backdrop), std::move(logo));
}

std::vector<MoviePublicCredit> MovieDetailViewModel::castMembers(const Movie& movie, std::int64_t maxCount) const
{
    if (!movie.tmdb) {
        return {};
    }
    return detailCastMembers(movie.tmdb->credits, maxCount);
}

// The presenters' texts.

std::vector<DetailMetadataItem> MovieDetailViewModel::metadataItems(const Movie& movie) const
{
    return infoPresenter_.metadataItems(movie);
}

std::optional<std::string> MovieDetailViewModel::taglineText(const Movie& movie) const
{
    return infoPresenter_.taglineText(movie);
}

std::vector<VideoItem> MovieDetailViewModel::trailerVideos(const Movie& movie) const
{
    if (!movie.tmdb) {
        // Without a record the service still runs, on empty lists, so the result has one source in
        // both cases.
        return TrailerPlaybackSelectionService::mergedTrailerVideos(std::vector<MovieVideo>{}, {}, locale_);
    }
    return TrailerPlaybackSelectionService::mergedTrailerVideos(movie.tmdb->videos, movie.tmdb->localTrailers, locale_);
}

std::vector<DetailInfoSection> MovieDetailViewModel::infoSections(const Movie& movie) const
{
    return infoPresenter_.infoSections(movie);
}

std::optional<std::string> MovieDetailViewModel::overviewText(const Movie& movie) const
{
    return DetailPresentationFormatter::movieOverview(movie, locale_);
}

} // namespace Vantrel

// Instantiates the base class template for this model and action here. It stands outside namespace
// Vantrel because an explicit instantiation must appear in a namespace that encloses the template.
template class Architecture::ViewModel<Vantrel::MovieDetailViewModel, Vantrel::MovieDetailAction>;
