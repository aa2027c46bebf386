#include "platform/playback/StreamSubtitleTracks.h"

#include "platform/playback/PlayerLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantrel {

namespace {

/// What an answer is to: a rendition's add, or the removal of a track it replaced.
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

void StreamSubtitleTracks::reset(std::uint64_t loadGeneration)
{
    generation_ = loadGeneration;
    entries_.clear();
    chosen_.reset();
    clockZero_ = std::nan("");
    listed_.clear();
}

bool StreamSubtitleTracks::offer(const std::vector<Rendition>& named)
{
    if (!entries_.empty() || named.empty()) {
        return false;
    }
    for (const Rendition& rendition : named) {
        Entry entry;
        entry.named = rendition;
        entries_.push_back(std::move(entry));
    }
    return true;
}

std::vector<std::size_t> StreamSubtitleTracks::offered() const
{
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        if (!entries_[place].failed) {
            places.push_back(place);
        }
    }
    return places;
}

const StreamSubtitleTracks::Rendition& StreamSubtitleTracks::rendition(std::size_t place) const
{
    return entries_.at(place).named;
}

void StreamSubtitleTracks::choose(std::size_t place)
{
    if (place >= entries_.size() || entries_[place].failed) {
        return;
    }
    chosen_ = place;
    if (entries_[place].track > 0) {
        player_.show(entries_[place].track); // a file of its own: nothing of the stream is read again
    } else {
        sendAdd(place);
    }
}

bool StreamSubtitleTracks::chooseNone() { return std::exchange(chosen_, std::nullopt).has_value(); }

void StreamSubtitleTracks::clockZeroKnown(double seconds)
{
    clockZero_ = seconds;
    if (chosen_) {
        sendAdd(*chosen_);
    }
}

/// A rendition is added to mpv as a subtitle file of its own (`sub-add`), the proxy's one
/// WebVTT file of its cues timed on the player's clock, once that clock's zero is known.
/// FFmpeg 5.1's HLS reader drops WebVTT renditions; told to keep them it lists them, but a
/// subtitle chosen while playing ended the file within a second and every segment's header
/// showed in the cue text. An added file is read by a demuxer of its own: choosing it, another
/// or none never touches the stream, its picture or its sound.
void StreamSubtitleTracks::sendAdd(std::size_t place)
{
    Entry& entry = entries_[place];
    if (entry.failed || entry.add || entry.track > 0 || !std::isfinite(clockZero_) || !player_.canAdd()) {
        return;
    }
    entry.add = Add{entry.named.address(clockZero_)};
    std::vector<std::string> arguments{"sub-add", entry.add->address, "select", entry.named.name};
    if (entry.named.language && !entry.named.language->empty()) {
        arguments.push_back(*entry.named.language);
    }
    const std::uint64_t tag = subtitleTagOf(generation_, SubtitleCommand::add, place);
    if (player_.send(arguments, tag) < 0) {
        answered(tag, -1);
    }
}

/// mpv answered a rendition's `sub-add`: added (and selected by it), or it could not be loaded,
/// and its row goes. A rendition added after the member chose another or none gives way to that
/// choice.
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
    if (error < 0) {
        entry.add.reset();
        entry.failed = true;
        PlayerLog::deliver("[vantrel] a subtitle of the stream could not be loaded; it is no longer offered");
        if (chosen_ == place) {
            chosen_.reset();
        }
        player_.rowsChanged();
        return;
    }
    entry.add->answered = true;
    if (chosen_ != place) {
        giveWay();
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

void StreamSubtitleTracks::listed(std::vector<AddedTrack> tracks)
{
    listed_ = std::move(tracks);
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        resolve(place);
    }
}

/// An add answered is the newest track mpv lists from its address.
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
    entry.track = found;
    entry.add.reset();
}

} // namespace Vantrel
