#pragma once

// The libmpv driver's track rows, as pure functions of what mpv lists (its `track-list`, read
// into `MpvTrack`s in demuxer order), what the stream's master names (its media playlists: the
// sound renditions' names) and the stream's subtitle renditions on offer: the Audio and Subtitles
// menus' rows, the row a remembered choice matches, what a choice reads as, the variant a quality
// cap plays. Nothing here reaches mpv or holds state; the driver's core keeps the lists of the
// load and the choices, and makes the rows again whenever what they are made of changes.
//
// Threads: any (the core calls it on the main executor).

#include "client/playback/MacPlaybackQuality.h"
#include "client/playback/MacPlaybackStatistics.h"
#include "platform/streaming/PlaylistRewriter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One entry of mpv's `track-list`.
struct MpvTrack {
    std::int64_t id = 0;
    std::string type;
    std::optional<std::string> title;
    std::optional<std::string> language;
    bool selected = false;
    /// The media names it the one to play by default (an HLS rendition's DEFAULT=YES).
    bool isDefault = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t demuxerIndex = 0;
    std::string codec;
    double frameRate = 0;
    /// A track of a file of its own (a stream subtitle's `sub-add`), and that file's address.
    bool external = false;
    std::string externalFilename;
};

/// The playing video track (the chosen one, else the first mpv lists), its place among mpv's
/// video tracks (a stream lists one per stream entry, in the master's order) and how many there
/// are.
struct PlayingVideo {
    const MpvTrack* track = nullptr;
    std::size_t position = 0;
    std::size_t count = 0;
};
/// The id of the playing video track: `chosenVideoID` when one is chosen, else mpv's first video
/// track; 0 when there is none.
std::int64_t playingVideoID(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID);
PlayingVideo playingVideo(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID);
/// The playing video track's frame rate (its `demux-fps`); 0 when unknown.
double playingFrameRate(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID);
/// The video track to select again after mpv gave up the load's picture (its video output
/// started before the view had a render context): the playing one, when the load has video and
/// none of it is selected; none otherwise.
std::optional<std::int64_t> droppedVideoID(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID);

/// For each of mpv's tracks, the master's sound rendition it plays (`soundRenditionsOfTracks`
/// over the stream's own tracks, its position in `masterMedia`); none for every track of a file,
/// and of a stream whose list does not line up with its master.
std::vector<std::optional<std::size_t>> soundRenditions(const std::vector<MpvTrack>& tracks,
                                                        const std::vector<PlaylistMediaEntry>& masterMedia);

/// A subtitle rendition of the stream on offer: its place among the master's renditions, its
/// NAME and LANGUAGE.
struct OfferedSubtitle {
    std::size_t rendition = 0;
    std::string name;
    std::optional<std::string> language;
};

/// The menus' rows of a load and the mpv track each stands for.
struct PlayerTrackRows {
    std::vector<MacPlaybackTrack> audio;
    std::vector<std::int64_t> audioIDs;
    std::vector<MacPlaybackTrack> subtitles;
    /// The file's own subtitle track of each row; 0 for a rendition's row.
    std::vector<std::int64_t> subtitleIDs;
    /// For each subtitle row, the rendition it stands for; none for a track of the file itself.
    std::vector<std::optional<std::size_t>> subtitleRenditions;

    /// The row of this audio track.
    std::optional<std::size_t> audioPosition(std::int64_t audioID) const;
    /// What the rows chosen read as: the audio row of `audioID`; the subtitle row of the chosen
    /// rendition, else of the file's track `subtitleID` (0: none); subtitles off when there are
    /// rows and none is chosen.
    MacPlaybackSelectionPreferences selection(std::int64_t audioID, std::int64_t subtitleID,
                                              std::optional<std::size_t> chosenRendition) const;
};

/// The rows, in mpv's order. Audio: sound renditions of the master, named as the master names
/// them, of the playing stream entry's AUDIO group (all of them when it names none mpv lists);
/// other audio tracks mpv lists after a video track and before the next belong to that variant
/// (audio muxed into each variant) and are listed once, from the playing variant. Subtitles: the
/// file's own subtitle tracks, then the stream's renditions on offer in the master's order.
/// Ids are "audio:<n>" and "subtitle:<n>"; titles `playbackTrackTitle`.
PlayerTrackRows trackRowsOf(const std::vector<MpvTrack>& tracks, const std::vector<PlaylistMediaEntry>& masterMedia,
                            std::int64_t chosenVideoID, const std::vector<OfferedSubtitle>& streamSubtitles);

/// A remembered track's row: same title and language, else the first with its language.
std::optional<std::size_t> matchTrack(const MacPlaybackTrack& remembered, const std::vector<MacPlaybackTrack>& rows);

/// The video track a cap plays (mpv never switches variants by itself): the largest within the
/// cap, the largest of all without one; null without video tracks.
const MpvTrack* videoWithinCap(const std::vector<MpvTrack>& tracks, const std::optional<MacPlaybackQuality>& cap);

} // namespace Vantrel
