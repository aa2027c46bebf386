#pragma once

// The decisions of the library movie page and the plain movie detail, apart from any view:
// which playback request a control hands on, what the action row shows, when an overview is
// long enough to fold, and the plain detail's lines. Texts are English keys of the string
// table. Pure; any thread.

#include "client/playback/MacPlaybackRequest.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class MovieDetailViewModel;
struct MovieListItem;

namespace MovieDetailPageRules {

/// What playing the shown movie depends on.
struct PlaybackState {
    boost::uuids::uuid movieID{};
    std::string title;
    /// The minute the user's continue-watching entry stopped at; none without an entry.
    std::optional<std::int64_t> continueWatchingMinute;
    std::optional<VantrelNetwork::URL> downloadedFileURL;
    bool canStartPlayback = false;
    friend bool operator==(const PlaybackState&, const PlaybackState&) = default;
};

/// The model's state for its loaded movie; none while no movie is loaded.
std::optional<PlaybackState> playbackState(const MovieDetailViewModel& model);

/// The one request every control of the page plays with (the primary button, the hero, the
/// download control's offline play, Restart): the movie's default stream, resumed at the
/// continue-watching minute (none without an entry), or from minute 0 with `restart`; the
/// downloaded file when there is one. None while playback cannot start. It is handed on with
/// an empty up-next list.
std::optional<MacPlaybackRequest> playbackRequest(const PlaybackState& state, bool restart);

/// "Resume" with a continue-watching entry, else "Play".
std::string_view primaryTitle(const PlaybackState& state);
/// Restart is offered only beside "Resume".
bool showsRestart(const PlaybackState& state);
/// The download control may offer to play the downloaded file.
bool offersOfflinePlay(const PlaybackState& state);

/// Whether a text measured `fullHeight` high unfolded and `collapsedHeight` high cut to its
/// line limit needs the expand control: both finite, the cut one measured, and the full one
/// more than half a point taller.
bool hasOverflow(double fullHeight, double collapsedHeight);

/// The lines of the plain detail of one movie list entry. A missing title or overview shows its
/// fallback; an empty one shows as an empty line.
struct SimpleDetailLines {
    std::string title;
    /// The year in the locale's digits without grouping separators; none without one.
    std::optional<std::string> year;
    /// As stored; none when absent or empty (a blank one is shown as it is).
    std::optional<std::string> tagline;
    std::string overview;
    /// The genres joined with " · "; none without genres.
    std::optional<std::string> genres;
    friend bool operator==(const SimpleDetailLines&, const SimpleDetailLines&) = default;
};
inline constexpr std::string_view untitledMovieKey = "Untitled Movie";
inline constexpr std::string_view noOverviewKey = "No overview is available.";
/// `localize` turns the fallbacks' keys into the shown texts (the keys themselves by default).
SimpleDetailLines simpleDetailLines(const MovieListItem& movie, std::string_view localeIdentifier,
                                    std::string (*localize)(std::string_view key) = nullptr);

} // namespace MovieDetailPageRules

} // namespace Vantrel
