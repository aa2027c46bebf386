#pragma once

#include "network/core/URL.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Rewrites the URIs of an HLS playlist for the player: every URI line and every URI="…"
/// attribute of a tag is resolved against the playlist's own (final) URL, then replaced by
/// what `proxyForm` makes of it, or by the resolved absolute URL when `proxyForm` gives
/// nothing. Everything else, line endings included, stays as it was; a URI that cannot be
/// resolved is left untouched.
std::string rewritePlaylist(std::string_view playlist, const VantrelNetwork::URL& playlistURL,
                            const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm);

/// Whether a response is an HLS playlist, by its content type or else its path.
bool isPlaylistResponse(std::string_view contentType, std::string_view path);

/// One stream entry of a master playlist (#EXT-X-STREAM-INF), as declared: what the player may
/// be told about the variant it plays. Holds no URI.
struct PlaylistVariantEntry {
    std::optional<double> bandwidth;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> frameRate;
    /// The CODECS attribute's entries ("avc1.64001f", "mp4a.40.2").
    std::vector<std::string> codecs;
    /// "SDR", "PQ", "HLG" or empty.
    std::string videoRange;

    friend bool operator==(const PlaylistVariantEntry&, const PlaylistVariantEntry&) = default;
};

/// The stream entries of a master playlist in their order; empty for a media playlist.
std::vector<PlaylistVariantEntry> playlistVariants(std::string_view playlist);

/// What a playlist says one of the URIs it names is.
struct PlaylistReference {
    enum class Kind { segment, initialization, variantPlaylist, audioPlaylist };
    Kind kind = Kind::segment;
    /// The URI resolved against the playlist's URL.
    VantrelNetwork::URL url;
    /// A segment's EXTINF duration in seconds; 0 when it has none.
    double duration = 0;
    /// A variant playlist whose segments carry its audio too: its CODECS name an audio codec and
    /// no AUDIO group brings the sound separately.
    bool carriesAudio = false;
};

/// The segments, initialization segments, variant and audio playlists a playlist names, in
/// order; references that do not resolve are left out.
std::vector<PlaylistReference> playlistReferences(std::string_view playlist, const VantrelNetwork::URL& playlistURL);

/// One subtitle rendition a master playlist names (#EXT-X-MEDIA TYPE=SUBTITLES with a URI).
struct PlaylistSubtitleRendition {
    std::string name;                    // NAME
    std::optional<std::string> language; // LANGUAGE, when given
    std::string groupID;                 // GROUP-ID
    bool isDefault = false;              // DEFAULT=YES
    bool isForced = false;               // FORCED=YES
    VantrelNetwork::URL url;             // URI resolved against the playlist's URL
};

/// The subtitle renditions of a master playlist in their order: those of the first group a stream
/// entry names in its SUBTITLES attribute, or all of them when no entry names one; empty for a
/// media playlist. Renditions whose URI does not resolve are left out.
std::vector<PlaylistSubtitleRendition> playlistSubtitleRenditions(std::string_view playlist,
                                                                  const VantrelNetwork::URL& playlistURL);

/// A media playlist a master names, without its URI: a sound or picture rendition of its own
/// (#EXT-X-MEDIA TYPE=AUDIO or VIDEO with a URI) or a stream entry's playlist (#EXT-X-STREAM-INF and
/// the URI line after it). These are the playlists FFmpeg's HLS reader opens, one after another in
/// the master's order, each adding its streams to the file's list.
struct PlaylistMediaEntry {
    enum class Kind { audioRendition, videoRendition, variant };
    Kind kind = Kind::variant;
    /// A rendition's NAME, LANGUAGE, ASSOC-LANGUAGE, GROUP-ID and DEFAULT=YES.
    std::string name;
    std::optional<std::string> language;
    std::optional<std::string> associatedLanguage;
    std::string groupID;
    bool isDefault = false;
    /// A stream entry's AUDIO group, when it names one.
    std::optional<std::string> audioGroup;

    friend bool operator==(const PlaylistMediaEntry&, const PlaylistMediaEntry&) = default;
};

/// The media playlists a master names, in its order; empty for a media playlist. A rendition
/// without a URI (its media is inside a stream entry's) is none, nor is a subtitle rendition.
std::vector<PlaylistMediaEntry> playlistMediaEntries(std::string_view playlist);

} // namespace Vantrel
