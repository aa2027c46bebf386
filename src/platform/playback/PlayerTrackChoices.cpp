#include "platform/playback/PlayerTrackChoices.h"

#include <algorithm>

namespace Vantrel {

namespace {

/// mpv's `track-list` type of each kind.
constexpr std::string_view trackTypes[PlayerTrackChoices::kinds] = {"audio", "sub", "video"};

/// The kind of a track of mpv's `track-list` type.
PlayerTrackChoices::Kind kindOfType(std::string_view type)
{
    return type == "audio" ? PlayerTrackChoices::audio
           : type == "sub" ? PlayerTrackChoices::subtitle
                           : PlayerTrackChoices::video;
}

} // namespace

PlayerTrackChoices::Kind PlayerTrackChoices::kindOf(std::string_view property)
{
    return property == "aid" ? audio : property == "sid" ? subtitle : video;
}

PlayerTrackChoices::PlayerTrackChoices(Player player) : player_(std::move(player)) {}

void PlayerTrackChoices::startLoad(bool isPlaylist, bool joinsAudio)
{
    isPlaylist_ = isPlaylist;
    awaitsJoinedAudio_ = joinsAudio;
}

void PlayerTrackChoices::reset()
{
    deferred_.clear();
    masterMedia_.clear();
    tracks_.clear();
    seen_ = discovered_ = false;
    awaitsJoinedAudio_ = false;
    rows_ = {};
    qualities_.clear();
    audio_ = subtitle_ = video_ = 0;
}

void PlayerTrackChoices::answered(std::size_t kind)
{
    if (kind < kinds && pending_[kind] > 0) {
        --pending_[kind];
    }
}

void PlayerTrackChoices::listed(std::vector<MpvTrack> tracks)
{
    tracks_ = std::move(tracks);
    seen_ = !tracks_.empty();
    adoptPlayingTracks();
}

void PlayerTrackChoices::listedFurther(const std::optional<MacPlaybackSelectionPreferences>& before)
{
    const bool ready = player_.ready();
    if (ready && !discovered_) {
        discover();
    } else if (discovered_ && awaitsJoinedAudio_ && std::any_of(tracks_.begin(), tracks_.end(), [](const MpvTrack& track) {
                   return track.type == "audio";
               })) {
        discovered_ = false;
        discover();
    } else if (before && ready && selection() != *before) {
        // What mpv plays of its own accord (its first choice) is what the menus mark.
        player_.changed();
    }
}

void PlayerTrackChoices::listedBeforeTracksOpen(std::vector<MpvTrack> tracks)
{
    listed(std::move(tracks));
    choosingBeforeTracksOpen_ = true;
    discover();
    choosingBeforeTracksOpen_ = false;
}

void PlayerTrackChoices::discover()
{
    if (!seen_ || discovered_) {
        return;
    }
    discovered_ = true;
    buildRows();
    awaitsJoinedAudio_ = awaitsJoinedAudio_ && rows_.audio.empty();
    std::vector<MacPlaybackQuality::Size> sizes;
    for (const MpvTrack& track : tracks_) {
        if (track.type == "video" && isPlaylist_) {
            sizes.push_back({static_cast<double>(track.width), static_cast<double>(track.height)});
        }
    }
    qualities_ = MacPlaybackQuality::options(sizes);
    if (cap_ && std::find(qualities_.begin(), qualities_.end(), *cap_) == qualities_.end()) {
        cap_.reset();
    }
    applyCap();
    applyCarried();
    if (player_.ready()) {
        player_.changed(); // else at ready
    }
}

void PlayerTrackChoices::adoptPlayingTracks()
{
    for (const MpvTrack& track : tracks_) {
        if (!track.selected) {
            continue;
        }
        const Kind kind = kindOfType(track.type);
        const bool held = std::any_of(deferred_.begin(), deferred_.end(),
                                      [kind](const auto& entry) { return kindOf(entry.first) == kind; });
        if (pending_[kind] > 0 || held || (kind == subtitle && (track.external || player_.chosenRendition()))) {
            continue;
        }
        (kind == audio ? audio_ : kind == subtitle ? subtitle_ : video_) = track.id;
    }
    // Without a sound device mpv lets the sound track go as it chose it, often before the
    // driver read a list that showed it chosen: the track it chose is its default one.
    if (audio_ == 0 && pending_[audio] == 0) {
        const MpvTrack* chosen = nullptr;
        for (const MpvTrack& track : tracks_) {
            if (track.type == "audio" && (!chosen || (track.isDefault && !chosen->isDefault))) {
                chosen = &track;
            }
        }
        audio_ = chosen ? chosen->id : 0;
    }
}

void PlayerTrackChoices::buildRows() { rows_ = trackRowsOf(tracks_, masterMedia_, video_, player_.offeredSubtitles()); }

void PlayerTrackChoices::masterNamed(std::vector<PlaylistMediaEntry> media)
{
    masterMedia_ = std::move(media);
    if (!discovered_) {
        return; // named with the rest once mpv lists the file's tracks
    }
    buildRows();
    if (player_.ready()) {
        player_.changed();
    }
}

void PlayerTrackChoices::subtitlesOffered()
{
    if (!discovered_) {
        return; // offered with the rest once mpv lists the file's tracks
    }
    buildRows();
    applyCarriedSubtitle();
    if (player_.ready()) {
        player_.changed();
    }
}

void PlayerTrackChoices::set(const char* property, std::int64_t id)
{
    if (player_.send(property, id)) {
        ++pending_[kindOf(property)];
    }
}

/// Sends a choice of track `id` (0: none) for `property` only when it changes what mpv plays, by
/// mpv's latest `track-list`; otherwise the choice is only the driver's own.
///
/// Invariant (a choice that changes nothing sends nothing): a playback that follows another is
/// given the member's tracks of the one before, mostly those mpv chose itself. Asked for again
/// they are no change, but for a sound track mpv let go: with no audio output to open (no sound
/// device) mpv plays the picture alone and lists no sound track as playing. Selected again, the
/// sound track made mpv 0.35 try the output once more and read the stream again from where it
/// stood, which FFmpeg's HLS reader refuses: the file ended within a second, ran through its
/// buffer with no clock or stood still for good. So a sound track is never chosen again while
/// the file has some and mpv plays none. Until mpv answered the driver's last choice of a kind,
/// its list may be older than that choice, and every choice of that kind is sent.
///
/// A track of the stream itself that mpv takes while it plays makes it read the stream again
/// (`Player::seekWherePlaybackStands`).
void PlayerTrackChoices::sendChoice(const char* property, std::int64_t id)
{
    const Kind kind = kindOf(property);
    const std::string_view type = trackTypes[kind];
    if (pending_[kind] == 0) {
        bool listed = false;
        std::int64_t playing = 0;
        for (const MpvTrack& track : tracks_) {
            if (track.type == type) {
                listed = true;
                playing = track.selected ? track.id : playing;
            }
        }
        const bool soundLetGo = kind == audio && listed && playing == 0;
        if (id == playing || soundLetGo) {
            return;
        }
    }
    set(property, id);
    const bool ofTheStream = std::any_of(tracks_.begin(), tracks_.end(), [&](const MpvTrack& track) {
        return track.type == type && track.id == id && !track.external;
    });
    if (player_.restarted() && isPlaylist_ && id > 0 && ofTheStream) {
        player_.seekWherePlaybackStands();
    }
}

/// A track chosen for the load. Inside mpv's wait before it opens the tracks it goes to mpv at
/// once. On a stream with variants it otherwise waits for the load's first restart: a variant and
/// rendition switched while mpv was still starting the stream (paused, before its first picture)
/// left it never restarting, its position at 0 (the variant test hung in about 1 run of 50 on a
/// loaded machine, and in none of 120 with the choice held back). Files keep switching at once.
void PlayerTrackChoices::setChosen(const char* property, std::int64_t id)
{
    if (choosingBeforeTracksOpen_) {
        set(property, id);
        return;
    }
    if (!player_.restarted() && !qualities_.empty()) {
        const auto same = std::find_if(deferred_.begin(), deferred_.end(), [property](const auto& entry) {
            return std::string_view(entry.first) == property;
        });
        if (same != deferred_.end()) {
            same->second = id;
        } else {
            deferred_.emplace_back(property, id);
        }
        return;
    }
    sendChoice(property, id);
}

void PlayerTrackChoices::firstRestart()
{
    for (const auto& [property, id] : std::exchange(deferred_, {})) {
        sendChoice(property, id);
    }
}

void PlayerTrackChoices::chooseAudioAt(std::size_t position)
{
    audio_ = rows_.audioIDs[position];
    setChosen("aid", audio_);
}

void PlayerTrackChoices::chooseSubtitleAt(std::optional<std::size_t> position)
{
    if (position && rows_.subtitleRenditions[*position]) {
        subtitle_ = 0;
        player_.chooseRendition(*rows_.subtitleRenditions[*position]);
        return;
    }
    const bool renditionShown = player_.chooseNoRendition();
    subtitle_ = position ? rows_.subtitleIDs[*position] : 0;
    if (renditionShown && !position) {
        set("sid", 0);
        return;
    }
    setChosen("sid", subtitle_);
}

/// mpv plays one variant and never switches by itself: the cap picks the largest variant within
/// it, no cap the largest of all. Audio muxed into the variants follows to the same position in
/// the new variant.
void PlayerTrackChoices::applyCap()
{
    const MpvTrack* best = videoWithinCap(tracks_, cap_);
    if (!best || qualities_.empty() || best->id == playingVideoID(tracks_, video_)) {
        return;
    }
    const auto audioPosition = rows_.audioPosition(audio_);
    video_ = best->id;
    setChosen("vid", best->id);
    buildRows();
    if (audioPosition && *audioPosition < rows_.audioIDs.size()) {
        chooseAudioAt(*audioPosition);
    }
}

void PlayerTrackChoices::applyCarried()
{
    if (!carried_) {
        return;
    }
    if (carried_->audio) {
        if (const auto position = matchTrack(*carried_->audio, rows_.audio)) {
            chooseAudioAt(*position);
        }
    }
    applyCarriedSubtitle();
}

void PlayerTrackChoices::applyCarriedSubtitle()
{
    if (!carried_) {
        return;
    }
    if (carried_->subtitlesAreOff && !rows_.subtitles.empty()) {
        chooseSubtitleAt(std::nullopt);
    } else if (carried_->subtitle) {
        if (const auto position = matchTrack(*carried_->subtitle, rows_.subtitles)) {
            chooseSubtitleAt(*position);
        }
    }
}

bool PlayerTrackChoices::chooseAudio(const std::string& id)
{
    const auto& rows = rows_.audio;
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&id](const MacPlaybackTrack& track) { return track.id == id; });
    if (found == rows.end()) {
        return false;
    }
    chooseAudioAt(static_cast<std::size_t>(found - rows.begin()));
    carried_.reset();
    return true;
}

bool PlayerTrackChoices::chooseSubtitle(const std::optional<std::string>& id)
{
    const auto& rows = rows_.subtitles;
    if (rows.empty()) {
        return false;
    }
    std::optional<std::size_t> position;
    if (id) {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&id](const MacPlaybackTrack& track) { return track.id == *id; });
        if (found == rows.end()) {
            return false;
        }
        position = static_cast<std::size_t>(found - rows.begin());
    }
    chooseSubtitleAt(position);
    carried_.reset();
    return true;
}

bool PlayerTrackChoices::chooseQuality(const std::optional<MacPlaybackQuality>& quality)
{
    if (quality && std::find(qualities_.begin(), qualities_.end(), *quality) == qualities_.end()) {
        return false;
    }
    cap_ = quality;
    applyCap();
    return true;
}

void PlayerTrackChoices::carry(const MacPlaybackSelectionPreferences& preferences)
{
    carried_ = preferences;
    applyCarried();
}

MacPlaybackSelectionPreferences PlayerTrackChoices::selection() const
{
    return rows_.selection(audio_, subtitle_, player_.chosenRendition());
}

} // namespace Vantrel
