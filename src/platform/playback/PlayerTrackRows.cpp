/*
 * Turns mpv's flat track list into menu rows and answers questions about the video track that
 * plays. The row's index ties the result together: a row and its entry in each parallel vector are
 * pushed in the same step, and selection reads them back by that index. trackRowsOf takes its
 * audio from audioOfVariant, which first settles the playing video track, then matches tracks to
 * the master's entries and keeps what belongs to that variant. Pointers handed out here point into
 * the caller's track list and last only as long as it stays unchanged.
 */
#include "platform/playback/PlayerTrackRows.h"

#include "client/playback/MacPlaybackTrackTitle.h"
#include "platform/playback/StreamSoundRenditions.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantrel {

std::int64_t playingVideoID(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID)
{
    // A chosen id is returned without looking for it in the list. If no video track has it,
    // playingVideo leaves its track null and playingFrameRate gives 0.
    if (chosenVideoID) {
        return chosenVideoID;
    }
    const auto first =
        std::find_if(tracks.begin(), tracks.end(), [](const MpvTrack& track) { return track.type == "video"; });
    return first != tracks.end() ? first->id : 0;
}

std::optional<std::int64_t> droppedVideoID(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID)
{
    bool hasVideo = false;
    // One selected video track settles it, wherever it stands, so the whole list is read before an
    // id is given. With video tracks 1 and 2 both unselected and nothing chosen, the answer is 1.
    for (const MpvTrack& track : tracks) {
        if (track.type == "video") {
            if (track.selected) {
                return std::nullopt;
            }
            hasVideo = true;
        }
    }
    return hasVideo ? std::optional(playingVideoID(tracks, chosenVideoID)) : std::nullopt;
}

PlayingVideo playingVideo(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID)
{
    const std::int64_t videoID = playingVideoID(tracks, chosenVideoID);
    PlayingVideo playing;
    for (const MpvTrack& track : tracks) {
        if (track.type == "video") {
            if (track.id == videoID) {
                playing.track = &track;
                // The count before it is raised is the zero-based place among video tracks alone.
                // For video 1, audio 1, video 2 with video 2 playing, position is 1 and count ends
                // at 2.
                playing.position = playing.count;
            }
            ++playing.count;
        }
    }
    return playing;
}

double playingFrameRate(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID)
{
    const std::int64_t videoID = playingVideoID(tracks, chosenVideoID);
    for (const MpvTrack& track : tracks) {
        if (track.type == "video" && track.id == videoID && std::isfinite(track.frameRate) && track.frameRate > 0) {
            return track.frameRate;
        }
    }
    return 0;
}

std::vector<std::optional<std::size_t>> soundRenditions(const std::vector<MpvTrack>& tracks,
                                                        const std::vector<PlaylistMediaEntry>& masterMedia)
{
    // One slot for each track, also on the early return, so callers can index the result by the
    // track's place in the list.
    std::vector<std::optional<std::size_t>> found(tracks.size());
    if (masterMedia.empty()) {
        return found;
    }
    std::vector<StreamListedTrack> listed;
    // Skipped external tracks shift the positions, so each listed track's place in the full list
    // is kept. For video, external subtitle, audio this holds 0 and 2, and the second rendition
    // goes to slot 2.
    std::vector<std::size_t> listedAt;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const MpvTrack& track = tracks[index];
        if (track.external) {
            continue; // a file of its own: no playlist of the master
        }
        using Kind = StreamListedTrack::Kind;
        listed.push_back({track.type == "audio" ? Kind::audio : track.type == "video" ? Kind::video : Kind::other,
                          track.language});
        listedAt.push_back(index);
    }
    const auto renditions = soundRenditionsOfTracks(listed, masterMedia);
    for (std::size_t index = 0; index < listed.size(); ++index) {
        found[listedAt[index]] = renditions[index];
    }
    return found;
}

namespace {

/// The sound group of the stream entry playing: the entry at the playing video track's place
/// among the video tracks, when the master has as many entries as mpv lists video tracks.
std::optional<std::string> playingSoundGroup(const std::vector<MpvTrack>& tracks,
                                             const std::vector<PlaylistMediaEntry>& masterMedia,
                                             std::int64_t chosenVideoID)
{
    std::vector<const PlaylistMediaEntry*> entries;
    for (const PlaylistMediaEntry& entry : masterMedia) {
        if (entry.kind == PlaylistMediaEntry::Kind::variant) {
            entries.push_back(&entry);
        }
    }
    const PlayingVideo playing = playingVideo(tracks, chosenVideoID);
    // Position is the only link between a video track and its entry, so it counts only when both
    // lists are equally long. With three entries and two video tracks there is no group. Equal
    // lengths also keep the index below in range.
    if (!playing.track || playing.count != entries.size()) {
        return std::nullopt;
    }
    return entries[playing.position]->audioGroup;
}

/// An audio row's track and, for a sound rendition of the master, its place in `masterMedia`.
struct AudioRow {
    const MpvTrack* track;
    std::optional<std::size_t> rendition;
};

/// The audio rows, in mpv's order (`trackRowsOf`).
std::vector<AudioRow> audioOfVariant(const std::vector<MpvTrack>& tracks,
                                     const std::vector<PlaylistMediaEntry>& masterMedia, std::int64_t chosenVideoID)
{
    const std::int64_t videoID = playingVideoID(tracks, chosenVideoID);
    const auto renditions = soundRenditions(tracks, masterMedia);
    std::optional<std::string> group = playingSoundGroup(tracks, masterMedia, chosenVideoID);
    // True only when a group is known and a listed track plays one of its renditions. The loop
    // below reads the group only behind this flag; without it, every rendition is kept.
    const bool groupListed = group && std::any_of(renditions.begin(), renditions.end(), [&](const auto& rendition) {
        return rendition && masterMedia[*rendition].groupID == *group;
    });
    std::vector<std::size_t> ofRenditions;
    // Audio that is no rendition, by the id of the last video track before it. Key 0 holds audio
    // listed before the first video track, or in a list without video.
    std::map<std::int64_t, std::vector<std::size_t>> byOwner;
    std::int64_t owner = 0;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const MpvTrack& track = tracks[index];
        if (track.type == "video") {
            owner = track.id;
        } else if (track.type == "audio" && renditions[index]) {
            if (!groupListed || masterMedia[*renditions[index]].groupID == *group) {
                ofRenditions.push_back(index);
            }
        } else if (track.type == "audio") {
            byOwner[owner].push_back(index);
        }
    }
    std::vector<std::size_t> listed = ofRenditions;
    if (!byOwner.empty()) {
        // A single owner's audio is taken whatever video plays. With several, the playing track's
        // audio is taken, or the lowest key's when the playing one has none. For video 1, audio 1,
        // video 2, audio 2 with video 2 playing, only audio 2 is listed.
        const auto playing = byOwner.size() > 1 ? byOwner.find(videoID) : byOwner.end();
        const auto& muxed = playing != byOwner.end() ? playing->second : byOwner.begin()->second;
        listed.insert(listed.end(), muxed.begin(), muxed.end());
    }
    // Renditions and muxed audio were gathered apart; sorting the indices restores mpv's order.
    std::sort(listed.begin(), listed.end());
    std::vector<AudioRow> rows;
    for (const std::size_t index : listed) {
        rows.push_back({&tracks[index], renditions[index]});
    }
    return rows;
}

} // namespace

PlayerTrackRows trackRowsOf(const std::vector<MpvTrack>& tracks, const std::vector<PlaylistMediaEntry>& masterMedia,
                            std::int64_t chosenVideoID, const std::vector<OfferedSubtitle>& streamSubtitles)
{
    PlayerTrackRows rows;
    for (const auto& [track, rendition] : audioOfVariant(tracks, masterMedia, chosenVideoID)) {
        // A sound rendition of the master is named as the master names it.
        std::optional<std::string> title = track->title;
        std::optional<std::string> language = track->language;
        if (rendition) {
            const PlaylistMediaEntry& named = masterMedia[*rendition];
            // An empty name in the master clears the title mpv gave, so the row's title is then
            // made from the language and the row's number.
            title = named.name.empty() ? std::nullopt : std::optional(named.name);
            // A missing, empty or undetermined ("und") language in the master leaves the one mpv
            // read.
            if (named.language && !named.language->empty() && *named.language != "und") {
                language = named.language;
            }
        }
        rows.audio.push_back({"audio:" + std::to_string(rows.audio.size()),
                              playbackTrackTitle(title, language, rows.audio.size()), language});
        rows.audioIDs.push_back(track->id);
    }
    for (const MpvTrack& track : tracks) {
        // External subtitle tracks are left out because the stream's renditions get their rows
        // from streamSubtitles below.
        if (track.type == "sub" && !track.external) {
            rows.subtitles.push_back({"subtitle:" + std::to_string(rows.subtitles.size()),
                                      playbackTrackTitle(track.title, track.language, rows.subtitles.size()),
                                      track.language});
            rows.subtitleIDs.push_back(track.id);
            rows.subtitleRenditions.emplace_back();
        }
    }
    // Numbering runs on from the file's own tracks: after two of them the first rendition is
    // "subtitle:2".
    for (const OfferedSubtitle& named : streamSubtitles) {
        rows.subtitles.push_back({"subtitle:" + std::to_string(rows.subtitles.size()),
                                  playbackTrackTitle(named.name.empty() ? std::nullopt : std::optional(named.name),
                                                     named.language, rows.subtitles.size()),
                                  named.language});
        rows.subtitleIDs.push_back(0); // its mpv track, once added, is the stream subtitles' own
        rows.subtitleRenditions.emplace_back(named.rendition);
    }
    return rows;
}

std::optional<std::size_t> PlayerTrackRows::audioPosition(std::int64_t audioID) const
{
    const auto found = std::find(audioIDs.begin(), audioIDs.end(), audioID);
    return found != audioIDs.end() ? std::optional<std::size_t>(found - audioIDs.begin()) : std::nullopt;
}

MacPlaybackSelectionPreferences PlayerTrackRows::selection(std::int64_t audioID, std::int64_t subtitleID,
                                                           std::optional<std::size_t> chosenRendition) const
{
    MacPlaybackSelectionPreferences current;
    if (const auto position = audioPosition(audioID)) {
        current.audio = audio[*position];
    }
    for (std::size_t row = 0; row < subtitles.size(); ++row) {
        // A chosen rendition wins over subtitleID. Without one, rendition rows are passed over,
        // and a subtitleID of 0 matches nothing.
        const bool chosen = chosenRendition ? subtitleRenditions[row] == chosenRendition
                                            : !subtitleRenditions[row] && subtitleID > 0 &&
                                                  subtitleIDs[row] == subtitleID;
        if (chosen) {
            current.subtitle = subtitles[row];
            break;
        }
    }
    // Without subtitle rows this stays false, so a load that has none does not read as subtitles
    // turned off.
    current.subtitlesAreOff = !subtitles.empty() && !current.subtitle;
    return current;
}

std::optional<std::size_t> matchTrack(const MacPlaybackTrack& remembered, const std::vector<MacPlaybackTrack>& rows)
{
    // Exact matches are tried over all rows first, so a later one beats an earlier row of the same
    // language. Remembering "Commentary" in "en", the rows "English" and "Commentary", both "en",
    // give 1.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].title == remembered.title && rows[i].language == remembered.language) {
            return i;
        }
    }
    // Without a remembered language this pass is skipped; otherwise the first row lacking a
    // language would match.
    if (remembered.language) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].language == remembered.language) {
                return i;
            }
        }
    }
    return std::nullopt;
}

const MpvTrack* videoWithinCap(const std::vector<MpvTrack>& tracks, const std::optional<MacPlaybackQuality>& cap)
{
    const MpvTrack* best = nullptr;
    for (const MpvTrack& track : tracks) {
        if (track.type != "video") {
            continue;
        }
        // Width and height must both fit. A cap of 1280x720 over 640x360, 1280x720 and 1920x1080
        // picks the second; when no track fits, the result is null.
        const bool fits = !cap || (track.width <= cap->width && track.height <= cap->height);
        // The strict comparison keeps the first listed of equally large tracks.
        if (fits && (!best || track.width * track.height > best->width * best->height)) {
            best = &track;
        }
    }
    return best;
}

} // namespace Vantrel
