#pragma once

// The decisions of the library show page, apart from any view: which seasons the picker lists
// and which one it shows, when an episode or the page's primary action can start, the request
// and up-next queue of an episode, the resume and progress lines, every input of an episode row
// and of the season's download control, and the episode row's two-part geometry. Texts are
// English keys of the string table. Pure; any thread.

#include "client/domain/entities/downloads/DownloadStates.h"
#include "client/domain/entities/show/ShowEpisodePublic.h"
#include "client/playback/MacPlaybackRequest.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class ShowDetailViewModel;
struct Show;
struct VideoItem;

namespace ShowDetailPageRules {

/// Where the user's continue-watching entry stopped.
struct ResumePoint {
    boost::uuids::uuid episodeID{};
    std::int64_t minute = 0;
    friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

/// What the page's decisions read of its screen model besides the show.
struct PageState {
    bool isLoading = false;
    bool isPlaybackUserStateLoading = false;
    bool isContinueWatchingLoading = false;
    std::optional<ResumePoint> continueWatching;
    /// The episode the continue-watching entry names, when it is an episode of the shown show.
    std::optional<ShowEpisodePublic> resumeEpisode;
    std::map<boost::uuids::uuid, MediaDownloadState> episodeDownloadStates;
    std::map<boost::uuids::uuid, VantrelNetwork::URL> episodeDownloadedFiles;
    std::map<std::int64_t, MediaDownloadState> seasonDownloadStates;
    /// A download request of the page is in flight.
    bool isDownloadRequestInFlight = false;
};

/// The model's state for the shown show.
PageState pageState(const ShowDetailViewModel& model, const Show& show);

// Seasons.

/// Every season number of the season list and of the episodes, once each, ascending.
std::vector<std::int64_t> seasonNumbers(const Show& show);
/// The season to show: the stored pick while it is listed, else the resume episode's season,
/// else the first listed season above 0 that has episodes, else the first that has episodes,
/// else the first listed one; none when nothing is listed. The stored pick is never cleared.
std::optional<std::int64_t> initialSeason(const Show& show, std::optional<std::int64_t> selected,
                                          std::optional<boost::uuids::uuid> resumeEpisodeID);
/// By season, then episode number; equal pairs keep their stored order.
std::vector<ShowEpisodePublic> orderedEpisodes(const std::vector<ShowEpisodePublic>& episodes);
/// The episodes of one season, in order.
std::vector<ShowEpisodePublic> seasonEpisodes(const std::vector<ShowEpisodePublic>& ordered, std::int64_t season);

// Playing.

/// An episode can start now: it has an id, nothing that decides the resume point is loading,
/// and it has a video or a downloaded file.
bool canPlay(const ShowEpisodePublic& episode, const PageState& state);
/// The episode the primary action starts: the resume episode, else the first one in order with
/// an id.
std::optional<ShowEpisodePublic> primaryEpisode(const Show& show, const PageState& state);
/// The primary action is available: the show has an id, nothing loads, and its episode exists
/// and can play.
bool canStart(const Show& show, const PageState& state);
/// "Resume" when the entry names an episode of this show, else "Play".
std::string_view primaryTitle(const PageState& state);

/// An episode's request with the episodes to play after it.
struct EpisodePlay {
    MacPlaybackRequest request;
    std::vector<MacPlaybackRequest> upNext;
};
/// The episode from the entry's minute when the entry is for it (else 0), or from 0 with
/// `restart`, with its downloaded file; then every later episode of the whole show in order
/// that has an id and can be played at all (a video or a downloaded file), each resumed
/// without a minute. None unless the show and the episode have ids and the episode can play.
std::optional<EpisodePlay> episodePlay(const Show& show, const ShowEpisodePublic& episode, bool restart,
                                       const PageState& state);

// Lines.

/// "Resume Season %d, Episode %d · %@": the resume episode's numbers and title.
struct ResumeLine {
    std::int64_t season = 0;
    std::int64_t episode = 0;
    std::string title;
    friend bool operator==(const ResumeLine&, const ResumeLine&) = default;
};
inline constexpr std::string_view resumeLineKey = "Resume Season %d, Episode %d \u00B7 %@";
std::optional<ResumeLine> resumeLine(const PageState& state);

/// "%d of %d episodes downloaded": the season's episodes with an id whose download is done, of
/// all its episodes; none while none is downloaded.
struct SeasonProgress {
    std::int64_t downloaded = 0;
    std::int64_t total = 0;
    friend bool operator==(const SeasonProgress&, const SeasonProgress&) = default;
};
inline constexpr std::string_view seasonProgressKey = "%d of %d episodes downloaded";
std::optional<SeasonProgress> seasonProgress(const std::vector<ShowEpisodePublic>& seasonEpisodes,
                                             const PageState& state);

/// The format with each "%d" and "%@" replaced by the next of `pieces`, in order ("%%" is a
/// percent sign); a placeholder without a piece stays as it is.
std::string filledFormat(std::string_view format, std::initializer_list<std::string_view> pieces);

// Rows and the season control.

/// Everything one episode row shows and allows.
struct EpisodeRow {
    /// The episode's id, or "#<position>" for an episode without one.
    std::string key;
    /// The show has an id and the episode can play: Play and Restart are enabled; "Unavailable"
    /// shows when they are not.
    bool canPlay = false;
    std::optional<std::int64_t> resumeMinute;
    /// Restart shows beside a resume minute of an episode with an id.
    bool showsRestart = false;
    std::optional<MediaDownloadState> downloadState;
    /// The row's download control is inert.
    bool isDownloadBusy = false;
    bool hasLocalPlayback = false;
    /// The download control may play the downloaded file.
    bool canPlayOffline = false;
    friend bool operator==(const EpisodeRow&, const EpisodeRow&) = default;
};
EpisodeRow episodeRow(const Show& show, const ShowEpisodePublic& episode, std::size_t position, const PageState& state);

/// The season's download control.
struct SeasonControl {
    std::optional<MediaDownloadState> downloadState;
    bool isBusy = false;
    std::optional<SeasonProgress> progress;
    friend bool operator==(const SeasonControl&, const SeasonControl&) = default;
};
SeasonControl seasonControl(const Show& show, std::int64_t season, const std::vector<ShowEpisodePublic>& seasonEpisodes,
                            const PageState& state);

// Trailers.

/// The show's merged trailer list (the hero's video and the trailer rail).
std::vector<VideoItem> showTrailerVideos(const Show& show, const std::optional<std::string>& locale);
/// The merged trailer list of a listed season (its first entry in the season list); empty for
/// a season known only from its episodes.
std::vector<VideoItem> seasonTrailerVideos(const Show& show, std::int64_t season, const std::optional<std::string>& locale);
/// The season has an entry in the show's season list (its trailer rail has a place).
bool hasSeasonEntry(const Show& show, std::int64_t season);

// The episode row's geometry: the still beside the information from 412 points on, above it
// below that.

struct RowRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const RowRect&, const RowRect&) = default;
};
struct EpisodeRowGeometry {
    bool isWide = false;
    double width = 0;
    double height = 0;
    RowRect still;
    RowRect information;
    friend bool operator==(const EpisodeRowGeometry&, const EpisodeRowGeometry&) = default;
};
inline constexpr double episodeRowWideBreakpoint = 412;
inline constexpr double episodeRowAssumedWidth = 760;
/// The row's width for a proposed one: 760 without one (none, infinite or not a number), never
/// below 0.
double episodeRowWidth(std::optional<double> proposedWidth);
/// The width the information is laid out in.
double episodeInformationWidth(double rowWidth);
/// The row for a proposed width and the information's height at `episodeInformationWidth` (a
/// negative or non-finite height counts as 0): the wide row is at least as high as its still.
EpisodeRowGeometry episodeRowGeometry(std::optional<double> proposedWidth, double informationHeight);

} // namespace ShowDetailPageRules

} // namespace Vantrel
