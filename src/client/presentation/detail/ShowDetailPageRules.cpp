/*
 * Holds the decisions behind the show page: which season and episode come first, what may play,
 * what the rows and download controls show, and how a row is laid out. pageState copies what is
 * needed from the view model into plain values, and the playback and download rules work only on
 * that copy and the show. Seasons and episodes are put in order first, since later steps rely on
 * it. Layout is separate arithmetic on a width and a text height. Nothing is kept between calls,
 * so a changed model needs a new PageState.
 */
#include "client/presentation/detail/ShowDetailPageRules.h"

#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/show/Show.h"
#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/trailers/TrailerPlaybackSelectionService.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace Vantrel::ShowDetailPageRules {

namespace {

// A wide row puts the still beside the text and a narrow row puts it on top, so each form has its
// own still width and gap. The narrow width is an upper limit, the wide one is fixed.
constexpr double episodeRowWideStillWidth = 144;
constexpr double episodeRowNarrowStillMaximumWidth = 280;
constexpr double episodeRowWideGap = 18;
constexpr double episodeRowNarrowGap = 12;

std::optional<VantrelNetwork::URL> showEpisodeDownloadedFile(const ShowEpisodePublic& episode, const PageState& state)
{
    // An episode without an identifier cannot be looked up and so counts as having no file.
    if (!episode.id) {
        return std::nullopt;
    }
    const auto found = state.episodeDownloadedFiles.find(*episode.id);
    return found == state.episodeDownloadedFiles.end() ? std::nullopt : std::optional(found->second);
}

bool showPageAnythingLoading(const PageState& state)
{
    // Any one of the three loads blocks playback, because the start position or the episode could
    // still change when it ends.
    return state.isLoading || state.isPlaybackUserStateLoading || state.isContinueWatchingLoading;
}

std::string showEpisodeRequestTitle(const Show& show, const ShowEpisodePublic& episode)
{
    return show.title + " \u00B7 " + episode.title;
}

} // namespace

PageState pageState(const ShowDetailViewModel& model, const Show& show)
{
    PageState state;
    state.isLoading = model.isLoading.get();
    state.isPlaybackUserStateLoading = model.isPlaybackUserStateLoading.get();
    state.isContinueWatchingLoading = model.isContinueWatchingLoading.get();
    if (const std::optional<ShowContinueWatchingItem>& entry = model.continueWatchingEntry.get()) {
        // The resume minute and the resume episode come from different calls, so one can be set
        // without the other. Code below tests the one it needs.
        state.continueWatching = ResumePoint{entry->episodeID, entry->runtimeMinute};
    }
    if (std::optional<ShowDetailViewModel::ResumeContext> context = model.resumeContext(show)) {
        state.resumeEpisode = std::move(context->episode);
    }
    state.episodeDownloadStates = model.episodeDownloadStates.get();
    state.episodeDownloadedFiles = model.episodeDownloadedFileURLs.get();
    state.seasonDownloadStates = model.seasonDownloadStates.get();
    // Only the fact that a request runs is kept, not which one, so it makes the download controls
    // of all rows and seasons busy.
    state.isDownloadRequestInFlight = model.activeDownloadRequestID.get().has_value();
    return state;
}

// Joins the season entries with the seasons named by episodes, since either may lack some: entries
// 1 and 2 with episodes in 0 and 2 give 0, 1, 2. The set removes duplicates and sorts upwards,
// which initialSeason needs for its binary search and its scans.
std::vector<std::int64_t> seasonNumbers(const Show& show)
{
    std::set<std::int64_t> numbers;
    for (const ShowSeasonPublic& season : show.seasons) {
        numbers.insert(season.seasonNumber);
    }
    for (const ShowEpisodePublic& episode : show.episodes) {
        numbers.insert(episode.seasonNumber);
    }
    return {numbers.begin(), numbers.end()};
}

// Tries in turn the selected season if still listed, the resume episode's season, the lowest
// season above 0 with episodes, any season with episodes, and the first listed one. With seasons
// 0, 1, 2 and episodes only in 0 and 2, and nothing selected or resumed, the answer is 2.
std::optional<std::int64_t> initialSeason(const Show& show, std::optional<std::int64_t> selected,
                                          std::optional<boost::uuids::uuid> resumeEpisodeID)
{
    const std::vector<std::int64_t> listed = seasonNumbers(show);
    if (selected && std::binary_search(listed.begin(), listed.end(), *selected)) {
        return selected;
    }
    if (resumeEpisodeID) {
        for (const ShowEpisodePublic& episode : show.episodes) {
            // The wanted identifier is known to be set here, so an episode without one never
            // matches.
            if (episode.id == resumeEpisodeID) {
                return episode.seasonNumber;
            }
        }
    }
    const auto hasEpisodes = [&show](std::int64_t season) {
        return std::any_of(show.episodes.begin(), show.episodes.end(),
                           [season](const ShowEpisodePublic& episode) { return episode.seasonNumber == season; });
    };
    for (const std::int64_t season : listed) {
        if (season > 0 && hasEpisodes(season)) {
            return season;
        }
    }
    // Reached when no season above 0 has episodes, for example when only season 0 is filled.
    for (const std::int64_t season : listed) {
        if (hasEpisodes(season)) {
            return season;
        }
    }
    return listed.empty() ? std::nullopt : std::optional(listed.front());
}

std::vector<ShowEpisodePublic> orderedEpisodes(const std::vector<ShowEpisodePublic>& episodes)
{
    std::vector<ShowEpisodePublic> ordered = episodes;
    // The stable sort keeps the delivered order of episodes that share season and number. It works
    // on a copy, so the show's own list is untouched.
    std::stable_sort(ordered.begin(), ordered.end(), [](const ShowEpisodePublic& lhs, const ShowEpisodePublic& rhs) {
        return lhs.seasonNumber != rhs.seasonNumber ? lhs.seasonNumber < rhs.seasonNumber
                                                    : lhs.episodeNumber < rhs.episodeNumber;
    });
    return ordered;
}

// Keeps the order of its input, so pass the result of orderedEpisodes to get a sorted season.
std::vector<ShowEpisodePublic> seasonEpisodes(const std::vector<ShowEpisodePublic>& ordered, std::int64_t season)
{
    std::vector<ShowEpisodePublic> episodes;
    std::copy_if(ordered.begin(), ordered.end(), std::back_inserter(episodes),
                 [season](const ShowEpisodePublic& episode) { return episode.seasonNumber == season; });
    return episodes;
}

bool canPlay(const ShowEpisodePublic& episode, const PageState& state)
{
    if (!episode.id || showPageAnythingLoading(state)) {
        return false;
    }
    // Either a stream variant or a downloaded file will do, so an episode without variants still
    // plays from disk.
    return !episode.videoVariants.empty() || state.episodeDownloadedFiles.contains(*episode.id);
}

// The resume episode wins; otherwise one pass finds the lowest season and number among episodes
// with an identifier, so season 1 episode 9 beats season 2 episode 1. On a tie the earlier one
// stays. The result may be unplayable, which is why canStart checks it again.
std::optional<ShowEpisodePublic> primaryEpisode(const Show& show, const PageState& state)
{
    if (state.resumeEpisode) {
        return state.resumeEpisode;
    }
    std::optional<ShowEpisodePublic> first;
    for (const ShowEpisodePublic& episode : show.episodes) {
        if (episode.id && (!first || episode.seasonNumber < first->seasonNumber
                           || (episode.seasonNumber == first->seasonNumber && episode.episodeNumber < first->episodeNumber))) {
            first = episode;
        }
    }
    return first;
}

bool canStart(const Show& show, const PageState& state)
{
    if (!show.id || showPageAnythingLoading(state)) {
        return false;
    }
    const std::optional<ShowEpisodePublic> episode = primaryEpisode(show, state);
    return episode && canPlay(*episode, state);
}

std::string_view primaryTitle(const PageState& state)
{
    // Both texts are literals, so the returned view stays valid.
    return state.resumeEpisode ? "Resume" : "Play";
}

// Builds the request for the chosen episode and a queue of those after it. Nothing comes back when
// the show or episode has no identifier or canPlay refuses.
std::optional<EpisodePlay> episodePlay(const Show& show, const ShowEpisodePublic& episode, bool restart,
                                       const PageState& state)
{
    if (!show.id || !episode.id || !canPlay(episode, state)) {
        return std::nullopt;
    }
    std::int64_t minute = 0;
    // The stored minute applies only to its own episode; another episode, or a restart, begins at
    // 0.
    if (!restart && state.continueWatching && state.continueWatching->episodeID == *episode.id) {
        minute = state.continueWatching->minute;
    }
    EpisodePlay play{MacPlaybackRequest::episode(*show.id, *episode.id, showEpisodeRequestTitle(show, episode), minute,
                                                 showEpisodeDownloadedFile(episode, state),
                                                 restart ? MacPlaybackRequest::StartBehavior::restart
                                                         : MacPlaybackRequest::StartBehavior::resume),
                     {}};
    // Sorted over the whole show, so the queue runs on from the last episode of one season into
    // the next.
    const std::vector<ShowEpisodePublic> ordered = orderedEpisodes(show.episodes);
    const auto at = std::find_if(ordered.begin(), ordered.end(),
                                 [&episode](const ShowEpisodePublic& listed) { return listed.id == episode.id; });
    // An episode that is not in the show's list still plays, with an empty queue.
    if (at == ordered.end()) {
        return play;
    }
    for (auto next = std::next(at); next != ordered.end(); ++next) {
        // An episode with nothing to play would end the queue in a failure: it is left out.
        const std::optional<VantrelNetwork::URL> file = showEpisodeDownloadedFile(*next, state);
        if (!next->id || (next->videoVariants.empty() && !file)) {
            continue;
        }
        // Queued episodes carry no minute and use the resume behaviour even when the first one is
        // restarted.
        play.upNext.push_back(MacPlaybackRequest::episode(*show.id, *next->id, showEpisodeRequestTitle(show, *next),
                                                          std::nullopt, file,
                                                          MacPlaybackRequest::StartBehavior::resume));
    }
    return play;
}

std::optional<ResumeLine> resumeLine(const PageState& state)
{
    if (!state.resumeEpisode) {
        return std::nullopt;
    }
    return ResumeLine{state.resumeEpisode->seasonNumber, state.resumeEpisode->episodeNumber, state.resumeEpisode->title};
}

std::optional<SeasonProgress> seasonProgress(const std::vector<ShowEpisodePublic>& seasonEpisodes, const PageState& state)
{
    // The total counts all given episodes, including those without an identifier, which can never
    // count as downloaded. Three of ten downloaded gives 3 and 10; none downloaded gives no
    // progress at all.
    SeasonProgress progress{0, static_cast<std::int64_t>(seasonEpisodes.size())};
    for (const ShowEpisodePublic& episode : seasonEpisodes) {
        if (!episode.id) {
            continue;
        }
        const auto found = state.episodeDownloadStates.find(*episode.id);
        if (found != state.episodeDownloadStates.end() && found->second == MediaDownloadState::downloaded) {
            ++progress.downloaded;
        }
    }
    return progress.downloaded > 0 ? std::optional(progress) : std::nullopt;
}

// Fills "%d" and "%@" alike with the next piece: "S%d E%d" with "1" and "4" gives "S1 E4". Surplus
// pieces are ignored, and a placeholder without a piece left is copied as it stands. Inserted text
// is not scanned again.
std::string filledFormat(std::string_view format, std::initializer_list<std::string_view> pieces)
{
    std::string filled;
    auto piece = pieces.begin();
    for (std::size_t at = 0; at < format.size();) {
        const std::string_view rest = format.substr(at);
        // Tested before the placeholders so that "%%d" gives a literal "%d" and uses up no piece.
        if (rest.starts_with("%%")) {
            filled += '%';
            at += 2;
        } else if ((rest.starts_with("%d") || rest.starts_with("%@")) && piece != pieces.end()) {
            filled += *piece++;
            at += 2;
        } else {
            filled += format[at++];
        }
    }
    return filled;
}

EpisodeRow episodeRow(const Show& show, const ShowEpisodePublic& episode, std::size_t position, const PageState& state)
{
    EpisodeRow row;
    // Without an identifier the position stands in, as in "#3", so such a key changes when the
    // episode moves in the list.
    row.key = episode.id ? boost::uuids::to_string(*episode.id) : "#" + std::to_string(position);
    row.canPlay = show.id && canPlay(episode, state);
    if (episode.id) {
        if (state.continueWatching && state.continueWatching->episodeID == *episode.id) {
            row.resumeMinute = state.continueWatching->minute;
        }
        if (const auto found = state.episodeDownloadStates.find(*episode.id); found != state.episodeDownloadStates.end()) {
            row.downloadState = found->second;
        }
        row.hasLocalPlayback = state.episodeDownloadedFiles.contains(*episode.id);
    }
    row.showsRestart = row.resumeMinute && episode.id;
    // Busy also covers the case where no request could be made because an identifier is missing.
    row.isDownloadBusy = state.isDownloadRequestInFlight || !show.id || !episode.id;
    // Must follow the two fields it combines: a local file alone is not enough while the page is
    // loading.
    row.canPlayOffline = row.hasLocalPlayback && row.canPlay;
    return row;
}

SeasonControl seasonControl(const Show& show, std::int64_t season, const std::vector<ShowEpisodePublic>& seasonEpisodes,
                            const PageState& state)
{
    SeasonControl control;
    if (const auto found = state.seasonDownloadStates.find(season); found != state.seasonDownloadStates.end()) {
        control.downloadState = found->second;
    }
    // none_of is true for an empty list, so a season without episodes is busy as well.
    control.isBusy = state.isDownloadRequestInFlight || !show.id
                     || std::none_of(seasonEpisodes.begin(), seasonEpisodes.end(),
                                     [](const ShowEpisodePublic& episode) { return episode.id.has_value(); });
    control.progress = seasonProgress(seasonEpisodes, state);
    return control;
}

std::vector<VideoItem> showTrailerVideos(const Show& show, const std::optional<std::string>& locale)
{
    if (!show.tmdb) {
        // The element type is spelled out because the merge takes both show and season video
        // lists, and bare braces would not tell which is meant.
        return TrailerPlaybackSelectionService::mergedTrailerVideos(std::vector<ShowVideo>{}, {}, locale);
    }
    return TrailerPlaybackSelectionService::mergedTrailerVideos(show.tmdb->videos, show.tmdb->localTrailers, locale);
}

// Uses the first entry with this number and treats its absent lists as empty. A season known only
// from its episodes has no entry and gets no trailers.
std::vector<VideoItem> seasonTrailerVideos(const Show& show, std::int64_t season, const std::optional<std::string>& locale)
{
    for (const ShowSeasonPublic& entry : show.seasons) {
        if (entry.seasonNumber == season) {
            return TrailerPlaybackSelectionService::mergedTrailerVideos(
                entry.videos.value_or(std::vector<ShowSeasonVideo>{}),
                entry.localTrailers.value_or(std::vector<LocalTrailerPlayback>{}), locale);
        }
    }
    return {};
}

bool hasSeasonEntry(const Show& show, std::int64_t season)
{
    return std::any_of(show.seasons.begin(), show.seasons.end(),
                       [season](const ShowSeasonPublic& entry) { return entry.seasonNumber == season; });
}

double episodeRowWidth(std::optional<double> proposedWidth)
{
    // An absent, infinite or NaN width is replaced by the assumed one, which keeps such values out
    // of the arithmetic; a negative width becomes 0.
    if (!proposedWidth || !std::isfinite(*proposedWidth)) {
        return episodeRowAssumedWidth;
    }
    return std::max(*proposedWidth, 0.0);
}

// A wide row loses 144 for the still and 18 for the gap, so 700 leaves 538; a narrow row gives the
// text its full width. The text height passed to episodeRowGeometry should be measured at this
// width.
double episodeInformationWidth(double rowWidth)
{
    return rowWidth >= episodeRowWideBreakpoint ? std::max(rowWidth - episodeRowWideStillWidth - episodeRowWideGap, 0.0) : rowWidth;
}

// The still is always 16:9. A wide row with text 60 high has a still of 144 by 81, text starting
// at 162, and height 81, the larger of the two. A narrow row 300 wide has a still of 280 by 157.5,
// text starting at 169.5 and, with the same text, height 229.5.
EpisodeRowGeometry episodeRowGeometry(std::optional<double> proposedWidth, double informationHeight)
{
    const double width = episodeRowWidth(proposedWidth);
    const double information = std::isfinite(informationHeight) ? std::max(informationHeight, 0.0) : 0.0;
    EpisodeRowGeometry geometry;
    geometry.isWide = width >= episodeRowWideBreakpoint;
    geometry.width = width;
    const double stillWidth = geometry.isWide ? episodeRowWideStillWidth : std::min(width, episodeRowNarrowStillMaximumWidth);
    geometry.still = RowRect{0, 0, stillWidth, stillWidth * 9 / 16};
    if (geometry.isWide) {
        geometry.information = RowRect{stillWidth + episodeRowWideGap, 0, episodeInformationWidth(width), information};
        geometry.height = std::max(geometry.still.height, information);
    } else {
        geometry.information = RowRect{0, geometry.still.height + episodeRowNarrowGap, width, information};
        geometry.height = geometry.still.height + episodeRowNarrowGap + information;
    }
    return geometry;
}

} // namespace Vantrel::ShowDetailPageRules
