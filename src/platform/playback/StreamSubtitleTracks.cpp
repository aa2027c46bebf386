#include "platform/playback/StreamSubtitleTracks.h"

#include "platform/playback/PlayerLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantrel {

namespace {

/// What an answer is to: a rendition's add, or the removal of a track an add replaced.
enum class SubtitleCommand : std::uint64_t { add = 0, remove = 1 };

/// An answer's tag: the unit's bit, the command, the load's generation (low 32 bits) and the
/// rendition's place.
constexpr std::uint64_t subtitleTagOf(std::uint64_t generation, SubtitleCommand command, std::size_t place)
{
    return StreamSubtitleTracks::replyTag | (static_cast<std::uint64_t>(command) << 48) |
           ((generation & 0xffffffffu) << 16) | (place & 0xffffu);
}

} // namespace

StreamSubtitleTracks::StreamSubtitleTracks(Player player) : player_(std::move(player)), clockZero_(std::nan("")) {}

StreamSubtitleTracks::~StreamSubtitleTracks()
{
    cancelTimer();
    if (const auto cancel = std::exchange(cancelQuietWait_, nullptr)) {
        cancel();
    }
}

void StreamSubtitleTracks::reset(std::uint64_t loadGeneration)
{
    cancelTimer();
    if (const auto cancel = std::exchange(cancelQuietWait_, nullptr)) {
        cancel();
    }
    generation_ = loadGeneration;
    entries_.clear();
    chosen_.reset();
    clockZero_ = std::nan("");
    listed_.clear();
    due_ = Due::none;
    lastAdd_ = {};
}

bool StreamSubtitleTracks::offer(const std::vector<Rendition>& named)
{
    if (!entries_.empty() || named.empty()) {
        return false;
    }
    for (const Rendition& rendition : named) {
        Entry entry;
        entry.named = rendition;
        entry.key = rendition.resourceKey();
        entries_.push_back(std::move(entry));
    }
    return true;
}

std::vector<OfferedSubtitle> StreamSubtitleTracks::offered() const
{
    std::vector<OfferedSubtitle> offered;
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        if (const Entry& entry = entries_[place]; !entry.failed) {
            offered.push_back({place, entry.named.name, entry.named.language});
        }
    }
    return offered;
}

/// Chosen again, a rendition mpv has is shown at once (its cues are in mpv), then added again
/// at once so that what the relay read since it was last added shows too.
void StreamSubtitleTracks::choose(std::size_t place)
{
    if (place >= entries_.size() || entries_[place].failed) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.add) {
            entry.add->choiceChanged = true;
        }
    }
    chosen_ = place;
    due_ = Due::none;
    cancelTimer();
    takeOver(place); // a track added again and waiting: the member's choice changes what shows anyway
    if (entries_[place].track > 0) {
        player_.show(entries_[place].track); // a file of its own: nothing of the stream is read again
        require(Due::atOnce);
    } else if (!entries_[place].add) {
        sendAdd(place);
    }
}

bool StreamSubtitleTracks::chooseNone()
{
    for (Entry& entry : entries_) {
        if (entry.add) {
            entry.add->choiceChanged = true;
        }
    }
    due_ = Due::none;
    cancelTimer();
    const bool shown = std::exchange(chosen_, std::nullopt).has_value();
    quiet(); // nothing of the renditions shows: tracks added again take over now
    return shown;
}

void StreamSubtitleTracks::clockZeroKnown(double seconds)
{
    clockZero_ = seconds;
    if (chosen_ && entries_[*chosen_].track == 0 && !entries_[*chosen_].add) {
        sendAdd(*chosen_);
    }
}

void StreamSubtitleTracks::cuesAdded(std::uint64_t resourceKey)
{
    if (chosen_ && entries_[*chosen_].key == resourceKey) {
        require(Due::spaced);
    } // news of a rendition not shown: its next add reads them
}

void StreamSubtitleTracks::moved() { require(Due::atOnce); }

/// A rendition is added to mpv as a subtitle file of its own (`sub-add`), the proxy's WebVTT
/// file of the cues it has read, timed on the player's clock, once that clock's zero is known;
/// the address says where playback stands, and the relay reads the cues around there first.
/// FFmpeg 5.1's HLS reader drops WebVTT renditions; told to keep them it lists them, but a
/// subtitle chosen while playing ended the file within a second and every segment's header
/// showed in the cue text. An added file is read by a demuxer of its own: choosing it, another
/// or none, and adding it again, never touch the stream, its picture or its sound.
void StreamSubtitleTracks::sendAdd(std::size_t place)
{
    Entry& entry = entries_[place];
    if (entry.failed || entry.add || !std::isfinite(clockZero_) || !player_.canAdd()) {
        return;
    }
    entry.add = Add{entry.named.address(clockZero_, std::max(0.0, player_.position()))};
    lastAdd_ = std::chrono::steady_clock::now();
    // A first add shows the rendition at once; one made again waits for a moment between two
    // cues to take over (`takeOver`): mpv draws no cue for a frame or two as its shown track
    // changes, which a cue on screen would show as a blink.
    std::vector<std::string> arguments{"sub-add", entry.add->address, entry.track > 0 ? "auto" : "select",
                                       entry.named.name};
    if (entry.named.language && !entry.named.language->empty()) {
        arguments.push_back(*entry.named.language);
    }
    const std::uint64_t tag = subtitleTagOf(generation_, SubtitleCommand::add, place);
    if (player_.send(arguments, tag) < 0) {
        answered(tag, -1);
    }
}

/// mpv answered a rendition's `sub-add`: added (and selected by it), or it could not be loaded.
/// A first add that failed takes the rendition's row away; one made again keeps the track
/// before. A rendition added after the member chose another or none gives way to that choice.
void StreamSubtitleTracks::answered(std::uint64_t tag, int error)
{
    const std::size_t place = tag & 0xffffu;
    const auto command = static_cast<SubtitleCommand>((tag >> 48) & 0x7u);
    if (((tag >> 16) & 0xffffffffu) != (generation_ & 0xffffffffu) || place >= entries_.size() ||
        command != SubtitleCommand::add) {
        return; // an earlier load's, or a removal's
    }
    Entry& entry = entries_[place];
    if (!entry.add || entry.add->answered) {
        return;
    }
    if (error < 0 && entry.track > 0) {
        entry.add.reset();
        pump(); // what was asked for meanwhile
        return;
    }
    if (error < 0) {
        entry.add.reset();
        entry.failed = true;
        PlayerLog::deliver("[vantrel] a subtitle of the stream could not be loaded; it is no longer offered");
        if (chosen_ == place) {
            chosen_.reset();
            due_ = Due::none;
            cancelTimer();
        }
        player_.rowsChanged();
        pump();
        return;
    }
    entry.add->answered = true;
    if (chosen_ != place && entry.track == 0) {
        giveWay(); // a first add selected its track
    }
    resolve(place);
}

void StreamSubtitleTracks::giveWay()
{
    if (!chosen_) {
        player_.showFileChoice();
    } else if (entries_[*chosen_].track > 0) {
        player_.show(entries_[*chosen_].track);
    } // else its own add selects it
}

void StreamSubtitleTracks::listed(const std::vector<MpvTrack>& tracks)
{
    listed_.clear();
    for (const MpvTrack& track : tracks) {
        if (track.type == "sub" && track.external) {
            listed_.push_back({track.id, track.externalFilename});
        }
    }
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        resolve(place);
    }
}

/// An add answered is the newest track mpv lists from its address (mpv numbers a new track
/// above every track it holds). Once it is known, the track it replaces goes (`sub-remove`):
/// mpv's list holds one track of a rendition but for that moment. Should the member have chosen
/// a subtitle while the add was on its way, mpv may have taken that choice after the add
/// selected its track: the rendition, still chosen, is shown again.
void StreamSubtitleTracks::resolve(std::size_t place)
{
    Entry& entry = entries_[place];
    if (!entry.add || !entry.add->answered) {
        return;
    }
    std::int64_t found = 0;
    for (const AddedTrack& track : listed_) {
        if (track.address == entry.add->address && track.id > std::max(found, entry.track)) {
            found = track.id;
        }
    }
    if (found == 0) {
        return; // mpv's list shows it later
    }
    const bool again = entry.track > 0;
    const bool showAgain = entry.add->choiceChanged && chosen_ == place;
    entry.add.reset();
    if (again) {
        entry.waiting = found;
        if (chosen_ != place || player_.quiet()) {
            takeOver(place);
        } else if (!cancelQuietWait_) {
            cancelQuietWait_ = player_.schedule(quietWait, [this] {
                cancelQuietWait_ = nullptr;
                for (std::size_t waiting = 0; waiting < entries_.size(); ++waiting) {
                    takeOver(waiting);
                }
            });
        }
        return;
    }
    entry.track = found;
    if (showAgain) {
        player_.show(found);
    }
    pump();
}

void StreamSubtitleTracks::quiet()
{
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        takeOver(place);
    }
}

/// The track added again takes the place of the one before: shown when the rendition is, and
/// the one before goes (`sub-remove`), so that mpv's list holds one track of a rendition but for
/// that moment.
void StreamSubtitleTracks::takeOver(std::size_t place)
{
    Entry& entry = entries_[place];
    if (entry.waiting == 0) {
        return;
    }
    const std::int64_t replaced = std::exchange(entry.track, std::exchange(entry.waiting, 0));
    if (chosen_ == place) {
        player_.show(entry.track);
    }
    if (std::none_of(entries_.begin(), entries_.end(), [](const Entry& other) { return other.waiting > 0; })) {
        if (const auto cancel = std::exchange(cancelQuietWait_, nullptr)) {
            cancel();
        }
    }
    player_.send({"sub-remove", std::to_string(replaced)}, subtitleTagOf(generation_, SubtitleCommand::remove, place));
    pump();
}

void StreamSubtitleTracks::require(Due due)
{
    if (!chosen_) {
        return;
    }
    const Entry& shown = entries_[*chosen_];
    if (shown.track == 0 && !shown.add) {
        return; // not added yet: its first add reads what there is
    }
    due_ = std::max(due_, due);
    pump();
}

/// Sends the add of the shown rendition that is due, when it may go: one add made again at a
/// time (the next waits for the answer and the listing of the one before), and for the relay's
/// news at most one a `newsSpacing` (news that came sooner waits for it, and one add covers all
/// the news meanwhile). A seek's, a jump's or a choice's goes as soon as nothing is on its way.
void StreamSubtitleTracks::pump()
{
    if (!chosen_ || due_ == Due::none || reAdding()) {
        return; // asked again once the add on its way is done
    }
    const std::size_t place = *chosen_;
    if (entries_[place].track == 0) {
        return;
    }
    if (due_ == Due::spaced) {
        const auto now = std::chrono::steady_clock::now();
        if (now < lastAdd_ + newsSpacing) {
            if (!cancelTimer_) {
                cancelTimer_ = player_.schedule(lastAdd_ + newsSpacing - now, [this] {
                    cancelTimer_ = nullptr;
                    pump();
                });
            }
            return;
        }
    }
    due_ = Due::none;
    cancelTimer();
    sendAdd(place);
}

void StreamSubtitleTracks::cancelTimer()
{
    if (const auto cancel = std::exchange(cancelTimer_, nullptr)) {
        cancel();
    }
}

bool StreamSubtitleTracks::reAdding() const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& entry) { return entry.add.has_value() || entry.waiting > 0; });
}

} // namespace Vantrel
