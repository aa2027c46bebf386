#pragma once

#include "platform/streaming/PlaylistRewriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One track of a stream as the player lists it (mpv's `track-list`, the stream's own tracks, in
/// FFmpeg's stream order: `ff-index`).
struct StreamListedTrack {
    enum class Kind { audio, video, other };
    Kind kind = Kind::other;
    /// mpv's `lang`: none where FFmpeg gave the stream none, or "und".
    std::optional<std::string> language;

    friend bool operator==(const StreamListedTrack&, const StreamListedTrack&) = default;
};

/// For each listed track, the position in `media` (the master's `playlistMediaEntries`) of the
/// sound rendition it plays; none for a track of any other playlist (a stream entry's picture
/// and the sound muxed with it). mpv shows no rendition's NAME (FFmpeg keeps it as the stream's
/// "comment"), so the tracks are matched to the master by how FFmpeg's HLS reader lists them: it
/// opens the master's playlists one after another in its order, each adding its streams, and a
/// sound rendition's playlist adds one sound stream with the rendition's LANGUAGE. Where the list
/// does not line up with the master so (a rendition's playlist that could not be opened adds
/// nothing, and the tracks after it moved up), every track is none.
std::vector<std::optional<std::size_t>> soundRenditionsOfTracks(const std::vector<StreamListedTrack>& tracks,
                                                                const std::vector<PlaylistMediaEntry>& media);

} // namespace Vantrel
