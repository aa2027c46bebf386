/*
 * Routes each page action to the work behind it and answers the page's questions about the shown
 * show: where to resume, which artwork to use and how the show looks as a list item. Actions come
 * in through one coroutine, and their results reach the page through the observable fields, not
 * through a returned side effect. The query methods are const and derive their answers from the
 * show passed in or the one currently held, together with the continue-watching entry, the route's
 * id and the page's locale.
 */
#include "client/presentation/detail/ShowDetailViewModel.h"

#include "client/config/ProcessEnvironment.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/ShowDetailInfoPresenter.h"
#include "client/presentation/detail/ShowDetailPageRules.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

bool showPageUITestModeFromEnvironment()
{
    // An unset variable yields an empty optional, which never equals "1"; values such as "true" do
    // not count either.
    return processEnvironment()("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

std::string showImageKindLowered(std::string_view kind)
{
    std::string lowered(kind);
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

} // namespace

// An explicit false for the test mode is kept; the environment is read only when no value is
// given. The poller takes its clock from clock_, so clock_ must stay declared before
// downloadPoller_ in the class, since members are initialised in declaration order.
ShowDetailViewModel::ShowDetailViewModel(boost::uuids::uuid showID, bool isInWatchlist,
                                         std::optional<std::string> locale, std::optional<bool> isUITestModeEnabled,
                                         JitterSource jitter)
    : isInWatchlist(isInWatchlist), showID_(showID), locale_(std::move(locale)),
      isUITestModeEnabled_(isUITestModeEnabled ? *isUITestModeEnabled : showPageUITestModeFromEnvironment()),
      downloadPoller_(clock_(), std::move(jitter))
{
}

ShowDetailViewModel::~ShowDetailViewModel() = default;

// The action is taken by value so that it lives in the coroutine frame: the pointers from
// std::get_if stay valid while a branch is suspended. A reference parameter could dangle after the
// first suspension.
Task<ShowDetailViewModel::SideEffect> ShowDetailViewModel::handleAction(ShowDetailAction action)
{
    using A = ShowDetailAction;
    if (const auto* rating = std::get_if<A::SetRating>(&action.value)) {
        co_await setRating(rating->value);
    } else if (const auto* episode = std::get_if<A::DownloadEpisodeTapped>(&action.value)) {
        co_await presentEpisodeDownloadSelection(episode->episodeID);
    } else if (const auto* season = std::get_if<A::DownloadSeasonTapped>(&action.value)) {
        co_await presentSeasonDownloadSelection(season->seasonNumber);
    } else if (auto* submitted = std::get_if<A::DownloadSelectionSubmitted>(&action.value)) {
        co_await createDownload(std::move(submitted->submission));
    } else if (const auto* selected = std::get_if<A::DetailRouteSelected>(&action.value)) {
        // A second tap on the same route is dropped while that route is still the last one queued,
        // so a double tap does not open the page twice.
        navigate(selected->route, Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    } else if (std::holds_alternative<A::Load>(action.value)) {
        co_await loadDetail();
    } else if (std::holds_alternative<A::Appear>(action.value)) {
        // The flag changes before polling is updated, because polling is wanted only while the
        // page is visible.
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
        co_await shareShow();
    } else if (std::holds_alternative<A::DownloadSelectionDismissed>(action.value)) {
        dismissDownloadSelection();
    }
    co_return SideEffect::none();
}

// Play.

std::optional<ShowDetailViewModel::ResumeContext> ShowDetailViewModel::resumeContext(const Show& show) const
{
    const std::optional<ShowContinueWatchingItem>& entry = *continueWatchingEntry;
    // The entry is matched against the show's own id, and against the route's id only when the
    // loaded show has none.
    if (!entry || entry->showID != show.id.value_or(showID_)) {
        return std::nullopt;
    }
    // The summary's episode id decides, not the entry's own; stored order, not play order.
    for (const ShowEpisodePublic& episode : show.episodes) {
        if (episode.id && *episode.id == entry->episode.episodeID) {
            return ResumeContext{*entry, episode};
        }
    }
    return std::nullopt;
}

std::vector<ShowEpisodePublic> ShowDetailViewModel::orderedEpisodes(const Show& show) const
{
    return ShowDetailPageRules::orderedEpisodes(show.episodes);
}

std::optional<ShowEpisodePublic> ShowDetailViewModel::firstPlayableEpisode(const Show& show) const
{
    // The loop walks a sorted copy, so moving an episode out leaves the show untouched. Having an
    // id is the only test here; whether a video or a file exists is not checked.
    for (ShowEpisodePublic& episode : orderedEpisodes(show)) {
        if (episode.id) {
            return std::move(episode);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> ShowDetailViewModel::loadedSeasonNumber(const boost::uuids::uuid& episodeID) const
{
    // Copying the shared pointer keeps this show alive during the walk, whatever is written to the
    // field.
    const std::shared_ptr<const Show> shown = *show;
    if (!shown) {
        return std::nullopt;
    }
    for (const ShowEpisodePublic& episode : shown->episodes) {
        if (episode.id && *episode.id == episodeID) {
            return episode.seasonNumber;
        }
    }
    return std::nullopt;
}

// Rating controls.

std::optional<std::int64_t> ShowDetailViewModel::currentRatingValue() const
{
    const std::optional<ShowRatingEntry>& entry = *currentRatingEntry;
    return entry ? std::optional<std::int64_t>(entry->value) : std::nullopt;
}

bool ShowDetailViewModel::canEditRating() const
{
    // A reload leaves the previous show in place, so the loading flag has to be tested as well as
    // the pointer.
    return *show != nullptr && !*isLoading;
}

// Artwork and the list item.

std::optional<std::string> ShowDetailViewModel::preferredImagePath(const Show& show, std::string_view kind,
                                                                   bool preferLocalized) const
{
    // Only the image's kind is lowered, so callers must pass `kind` in small letters. The search
    // goes by page language, then untagged, then first of the kind. With a German page and logos
    // tagged "en", none and "de", the third wins; with only "en" and "fr", the "en" one does.
    // Without `preferLocalized` only an untagged image is returned, else none.
    if (!show.tmdb) {
        return std::nullopt;
    }
    std::vector<const ShowImage*> candidates;
    for (const ShowImage& image : show.tmdb->images) {
        if (showImageKindLowered(image.kind) == kind) {
            candidates.push_back(&image);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    if (preferLocalized) {
        if (const std::optional<std::string> language = DetailPresentationFormatter::normalizedLanguageCode(locale_)) {
            for (const ShowImage* image : candidates) {
                // The language is known to be set here, so an image whose tag gives no language
                // code cannot match.
                if (DetailPresentationFormatter::normalizedLanguageCode(image->iso639_1) == language) {
                    return image->filePath;
                }
            }
        }
    }
    // Only an image without a language tag is neutral; a blank tag is neither neutral nor of any
    // language.
    for (const ShowImage* image : candidates) {
        if (!image->iso639_1) {
            return image->filePath;
        }
    }
    return preferLocalized ? std::optional<std::string>(candidates.front()->filePath) : std::nullopt;
}

std::optional<std::string> ShowDetailViewModel::logoPath(const Show& show) const
{
    return preferredImagePath(show, "logo", true);
}

std::optional<ImageGroup> ShowDetailViewModel::showImageGroup(const Show& show) const
{
    const ShowTMDBCore* core = show.tmdb && show.tmdb->core ? &*show.tmdb->core : nullptr;
    std::optional<std::string> poster = preferredImagePath(show, "poster", true);
    // The core's poster is only a fallback for a show without any poster image, as the localized
    // search returns one whenever a candidate exists.
    if (!poster && core) {
        poster = core->posterPath;
    }
    // The backdrop of a list row is the core's alone.
    std::optional<std::string> backdrop = core ? core->backdropPath : std::nullopt;
    std::optional<std::string> logo = preferredImagePath(show, "logo", true);
    // No group at all is returned when there is no artwork, so callers need not look inside an
    // empty one.
    if (!poster && !backdrop && !logo) {
        return std::nullopt;
    }
    return ImageGroup(std::move(poster), std::move(backdrop), std::move(logo));
}

ShowListItem ShowDetailViewModel::showListItem(const Show& show) const
{
    const ShowTMDBCore* core = show.tmdb && show.tmdb->core ? &*show.tmdb->core : nullptr;
    // A core overview that is present but empty still counts as set and stops the search through
    // the locale rows. That search takes the first non-empty row in stored order, whatever the
    // page's locale.
    std::optional<std::string> overview = core ? core->overview : std::nullopt;
    if (!overview && show.tmdb) {
        // Not trimmed: a blank overview still counts as text here.
        for (const ShowLocale& row : show.tmdb->locales) {
            if (row.overview && !row.overview->empty()) {
                overview = row.overview;
                break;
            }
        }
    }
    // These counts stand in when the core gives none: a show listing 2 seasons and 16 episodes
    // then reports 2 and 16.
    const auto seasonCount = static_cast<std::int64_t>(show.seasons.size());
    const auto episodeCount = static_cast<std::int64_t>(show.episodes.size());
    return ShowListItem(show.id.value_or(showID_), show.title, std::move(overview),
                        core ? core->status : std::nullopt, core ? core->inProduction : std::nullopt,
                        core && core->numberOfSeasons ? core->numberOfSeasons : seasonCount,
                        core && core->numberOfEpisodes ? core->numberOfEpisodes : episodeCount,
                        core ? core->firstAirDate : std::nullopt, core ? core->lastAirDate : std::nullopt,
                        core ? core->voteAverage : std::nullopt, core ? core->voteCount : std::nullopt, {},
                        showImageGroup(show), {});
}

// The presenters' texts.

std::vector<DetailInfoSection> ShowDetailViewModel::infoSections(const Show& show) const
{
    return ShowDetailInfoPresenter(locale_).infoSections(show);
}

std::vector<DetailMetadataItem> ShowDetailViewModel::metadataItems(const Show& show) const
{
    return ShowDetailInfoPresenter(locale_).metadataItems(show);
}

} // namespace Vantrel

// Matches the extern template declaration in the header, which stops other sources from
// instantiating the base class themselves; without this line its members could be missing at link
// time.
template class Architecture::ViewModel<Vantrel::ShowDetailViewModel, Vantrel::ShowDetailAction>;
