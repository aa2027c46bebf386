#pragma once

// The libmpv driver's tracks of a load and the member's choices among them: the tracks mpv lists,
// the rows made of them (`trackRowsOf`), the qualities of a stream with variants and the cap
// among them, the track of each kind chosen, the choices carried from the playback before
// (matched by title and language), and when each choice goes to mpv: inside mpv's wait before it
// opens the tracks at once, on a stream with variants otherwise not before the load's first
// restart, and only when it changes what mpv plays. mpv stays with the driver's core: this unit
// asks it through `Player` to set a track, to seek where playback stands (a track of the stream
// taken while it plays), for the stream's subtitle renditions and to tell the rows changed.
//
// Threads: the main executor only, as the core that owns it.

#include "client/playback/MacPlaybackQuality.h"
#include "client/playback/MacPlaybackStatistics.h"
#include "platform/playback/PlayerTrackRows.h"
#include "platform/streaming/PlaylistRewriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

class PlayerTrackChoices {
public:
    /// The kinds of track chosen, by mpv's property for each (`aid`, `sid`, `vid`).
    enum Kind : std::size_t { audio, subtitle, video, kinds };
    static Kind kindOf(std::string_view property);

    /// What the driver's core does for the choices.
    struct Player {
        /// Sets mpv's `property` to track `id` (0: none) without waiting; its answer comes to
        /// `answered`. False when there is no mpv to send it to (nothing is sent).
        std::function<bool(const char* property, std::int64_t id)> send;
        /// mpv took a track of the stream while it plays: it is read again from where playback
        /// stands.
        std::function<void()> seekWherePlaybackStands;
        /// The stream's subtitle renditions on offer; the one chosen; choose one; choose none
        /// (true when a rendition was shown until now).
        std::function<std::vector<OfferedSubtitle>()> offeredSubtitles;
        std::function<std::optional<std::size_t>()> chosenRendition;
        std::function<void(std::size_t rendition)> chooseRendition;
        std::function<bool()> chooseNoRendition;
        /// The load is ready (the menus are told only then), and mpv restarted its playback.
        std::function<bool()> ready;
        std::function<bool()> restarted;
        /// The rows or a choice changed: `tracksChanged`.
        std::function<void()> changed;
    };

    explicit PlayerTrackChoices(Player player);

    /// A new load (or none): nothing of the one before stays but the cap and the carried choices.
    /// `isPlaylist`: a stream with variants; `joinsAudio`: a separate audio stream whose track mpv
    /// may list only after the file is loaded.
    void startLoad(bool isPlaylist, bool joinsAudio);
    void reset();
    /// The handle went: no choice of it is unanswered.
    void handleReleased() { pending_ = {}; }
    /// mpv answered a choice of this kind.
    void answered(std::size_t kind);

    /// mpv's `track-list` of the load: the tracks mpv plays are the choice of each kind but for
    /// choices mpv has not taken yet (sent and unanswered, or held for the first restart) and the
    /// stream's subtitles, which are the driver's own.
    void listed(std::vector<MpvTrack> tracks);
    /// After `listed` (and after the added subtitle files were noted): the rows are made once the
    /// load is ready, made again when the joined audio shows, and told changed when what mpv
    /// plays of its own accord changed what the menus mark (`before`: what they marked).
    void listedFurther(const std::optional<MacPlaybackSelectionPreferences>& before);
    /// The track list read inside mpv's wait before it opens the tracks: every choice goes to mpv
    /// at once.
    void listedBeforeTracksOpen(std::vector<MpvTrack> tracks);
    /// The rows, the qualities and the choices known (the cap's variant, the carried ones), once
    /// mpv listed the tracks.
    void discover();
    /// The load's master named these media playlists: its sound renditions name the audio rows.
    void masterNamed(std::vector<PlaylistMediaEntry> media);
    /// The stream's subtitle renditions on offer changed: the rows are made again and a carried
    /// subtitle matched among them.
    void subtitlesOffered();
    /// Makes the rows again (a rendition's row went).
    void buildRows();
    /// The load's first restart: the choices held for it go.
    void firstRestart();

    /// The member's choices, by row id; none that the rows do not have.
    bool chooseAudio(const std::string& id);
    bool chooseSubtitle(const std::optional<std::string>& id);
    bool chooseQuality(const std::optional<MacPlaybackQuality>& quality);
    /// The choices carried from the playback before, matched now and in every later load until
    /// the member chooses.
    void carry(const MacPlaybackSelectionPreferences& preferences);

    /// Sends mpv this track (0: none) for `property`, counted until mpv answers.
    void set(const char* property, std::int64_t id);

    const std::vector<MpvTrack>& tracks() const { return tracks_; }
    const PlayerTrackRows& rows() const { return rows_; }
    const std::vector<MacPlaybackQuality>& qualities() const { return qualities_; }
    const std::optional<MacPlaybackQuality>& cap() const { return cap_; }
    bool discovered() const { return discovered_; }
    std::int64_t audioID() const { return audio_; }
    std::int64_t subtitleID() const { return subtitle_; }
    std::int64_t videoID() const { return video_; }
    MacPlaybackSelectionPreferences selection() const;

private:
    void adoptPlayingTracks();
    void sendChoice(const char* property, std::int64_t id);
    void setChosen(const char* property, std::int64_t id);
    void chooseAudioAt(std::size_t position);
    void chooseSubtitleAt(std::optional<std::size_t> position);
    void applyCap();
    void applyCarried();
    void applyCarriedSubtitle();

    Player player_;
    // Kept across loads.
    std::optional<MacPlaybackQuality> cap_;
    std::optional<MacPlaybackSelectionPreferences> carried_;
    /// Choices of each kind sent and not yet answered: until mpv answers, its `track-list` may be
    /// older than the choice.
    std::array<int, kinds> pending_{};

    // The current load.
    bool isPlaylist_ = false;
    /// The load brings a separate audio stream whose track mpv may list only after the file is
    /// loaded: the rows are made again once it shows.
    bool awaitsJoinedAudio_ = false;
    std::vector<MpvTrack> tracks_;
    std::vector<PlaylistMediaEntry> masterMedia_;
    bool seen_ = false;
    bool discovered_ = false;
    PlayerTrackRows rows_;
    std::vector<MacPlaybackQuality> qualities_;
    std::int64_t audio_ = 0;
    std::int64_t subtitle_ = 0;
    std::int64_t video_ = 0;
    /// Choices made before the load's first restart, sent at it (property, id).
    std::vector<std::pair<const char*, std::int64_t>> deferred_;
    /// The choices are made inside mpv's wait before it opens the tracks: each goes at once.
    bool choosingBeforeTracksOpen_ = false;
};

} // namespace Vantrel
