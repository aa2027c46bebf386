#include "platform/playback/StreamSoundRenditions.h"

#include <algorithm>
#include <string>

namespace Vantrel {

namespace {

/// Whether the player's language for a track can be the one FFmpeg gives a rendition's stream:
/// its LANGUAGE, with ",<ASSOC-LANGUAGE>" after it when the master names one. A rendition without
/// one leaves the stream the language its own media says, whatever that is; so does one FFmpeg
/// would cut short (it keeps 63 bytes of each).
bool languageAgrees(const StreamListedTrack& track, const PlaylistMediaEntry& rendition)
{
    std::string expected = rendition.language.value_or("");
    if (rendition.associatedLanguage && !rendition.associatedLanguage->empty()) {
        expected += "," + *rendition.associatedLanguage;
    }
    if (expected.empty() || expected.size() >= 60) {
        return true;
    }
    if (expected == "und") {
        return !track.language; // mpv shows "und" as no language
    }
    return track.language == expected;
}

} // namespace

std::vector<std::optional<std::size_t>> soundRenditionsOfTracks(const std::vector<StreamListedTrack>& tracks,
                                                                const std::vector<PlaylistMediaEntry>& media)
{
    using Kind = PlaylistMediaEntry::Kind;
    const std::vector<std::optional<std::size_t>> none(tracks.size());
    std::vector<std::optional<std::size_t>> renditions(tracks.size());
    auto renditionsLeft = static_cast<std::size_t>(
        std::count_if(media.begin(), media.end(), [](const PlaylistMediaEntry& entry) { return entry.kind == Kind::audioRendition; }));
    auto soundLeft = static_cast<std::size_t>(std::count_if(
        tracks.begin(), tracks.end(), [](const StreamListedTrack& track) { return track.kind == StreamListedTrack::Kind::audio; }));
    std::size_t next = 0;
    for (std::size_t position = 0; position < media.size(); ++position) {
        if (media[position].kind == Kind::audioRendition) {
            --renditionsLeft;
            if (next == tracks.size() || tracks[next].kind != StreamListedTrack::Kind::audio ||
                !languageAgrees(tracks[next], media[position])) {
                return none;
            }
            renditions[next++] = position;
            --soundLeft;
            continue;
        }
        // Any other playlist's streams: its pictures and whatever else it carries, and the sound
        // muxed with them, but for the sound tracks the renditions after it need, one each. Which
        // of two such playlists a track came from is no matter here.
        while (next < tracks.size()) {
            if (tracks[next].kind == StreamListedTrack::Kind::audio) {
                if (soundLeft <= renditionsLeft) {
                    break;
                }
                --soundLeft;
            }
            ++next;
        }
    }
    return next == tracks.size() ? renditions : none;
}

} // namespace Vantrel
