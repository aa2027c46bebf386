#pragma once

// The stream's own subtitles as the libmpv driver shows them: the WebVTT renditions the load's
// master names (what the proxy said of them), each added to mpv as a subtitle file of its own
// (the proxy's relay address, `sub-add`), and the one shown added again whenever the relay has
// read cues mpv has not (its news), playback moved elsewhere, or it is chosen again: mpv reads an
// added file once and whole, so later cues reach it only through a new add. mpv stays with the
// driver: this unit asks the driver's core for what it needs (a command sent, a track shown, the
// position, the timer) through `Player`, on the main executor.

#include "platform/playback/PlayerTrackRows.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class StreamSubtitleTracks {
public:
    using Rendition = StreamRequestOutcome::SubtitleRendition;

    /// What the driver's core does for the stream's subtitles.
    struct Player {
        /// Sends mpv this command without waiting; mpv's answer is handed to `answered` with
        /// `tag`. A negative result: mpv refused it at once.
        std::function<int(const std::vector<std::string>& arguments, std::uint64_t tag)> send;
        /// A load is open in mpv that an added file can join.
        std::function<bool()> canAdd;
        /// mpv shows this subtitle track (its `sid`).
        std::function<void(std::int64_t track)> show;
        /// mpv shows what the member chose that is no rendition: a track of the file, or none.
        std::function<void()> showFileChoice;
        /// A rendition's row went: the subtitle rows are made again and told changed.
        std::function<void()> rowsChanged;
        /// Where playback stands on the player's clock, in seconds (a running seek's target).
        std::function<double()> position;
        /// mpv shows no subtitle text now (between two cues, or none chosen).
        std::function<bool()> quiet;
        /// The driver's timer for the current load: `fire` after `delay`, unless the returned
        /// cancel came first or the load ended.
        std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)> schedule;
    };

    /// The answers to this unit's commands carry this bit; no other command of the driver's does.
    static constexpr std::uint64_t replyTag = std::uint64_t{1} << 59;
    /// The least time between two adds made for the relay's news.
    static constexpr std::chrono::seconds newsSpacing{1};
    /// A rendition added again takes over between two cues; when no such moment comes in this
    /// long (cues without a gap, a pause in a cue), it takes over anyway.
    static constexpr std::chrono::seconds quietWait{3};

    explicit StreamSubtitleTracks(Player player);
    ~StreamSubtitleTracks();
    StreamSubtitleTracks(const StreamSubtitleTracks&) = delete;
    StreamSubtitleTracks& operator=(const StreamSubtitleTracks&) = delete;

    /// A new load (or none): nothing of the one before stays, nothing is pending, and answers
    /// tagged for an earlier load are ignored.
    void reset(std::uint64_t loadGeneration);

    /// The load's master named these renditions; false, and nothing changes, when the load
    /// offers some already (its first master's) or the master names none.
    bool offer(const std::vector<Rendition>& named);
    /// The renditions offered, by their place in the master, but those that could not be loaded.
    std::vector<OfferedSubtitle> offered() const;

    /// The rendition the member chose, while one is.
    std::optional<std::size_t> chosen() const { return chosen_; }
    /// The member chose this rendition: shown at once when mpv has it (and added again, so that
    /// what the relay read since shows), otherwise added once the clock's zero is known.
    void choose(std::size_t place);
    /// The member chose a track of the file or none; true when a rendition was shown until now.
    bool chooseNone();

    /// mpv's `demuxer-start-time` for the load: the relay times the cues from it.
    void clockZeroKnown(double seconds);
    /// The tracks mpv lists now (its `track-list`): the subtitle files added to it among them.
    void listed(const std::vector<MpvTrack>& tracks);
    /// mpv answered a command tagged with `replyTag`.
    void answered(std::uint64_t tag, int error);
    /// The relay read cues of the rendition with this `resourceKey` that it has not answered yet.
    void cuesAdded(std::uint64_t resourceKey);
    /// Playback restarted elsewhere (a seek's target, a jump): the shown rendition is added
    /// again at once, at the new position.
    void moved();
    /// mpv stopped showing subtitle text (`sub-text` went empty): a track added again takes over
    /// now, where the change cannot be seen.
    void quiet();

private:
    /// A subtitle file mpv lists as added: its track and the address it was added from.
    struct AddedTrack {
        std::int64_t id = 0;
        std::string address;
    };

    enum class Due { none, spaced, atOnce };
    struct Add {
        std::string address;
        bool answered = false;
        /// The member chose a subtitle while it was on its way.
        bool choiceChanged = false;
    };
    struct Entry {
        Rendition named;
        std::uint64_t key = 0;
        bool failed = false;
        /// mpv's track of the rendition's latest add; 0 until the first is answered and listed.
        std::int64_t track = 0;
        /// The add on its way, or answered and not listed yet.
        std::optional<Add> add;
        /// A track added again and listed, waiting to take over from `track` between two cues.
        std::int64_t waiting = 0;
    };

    void sendAdd(std::size_t place);
    void resolve(std::size_t place);
    void giveWay();
    void require(Due due);
    void pump();
    void cancelTimer();
    void takeOver(std::size_t place);
    bool reAdding() const;

    Player player_;
    std::uint64_t generation_ = 0;
    std::vector<Entry> entries_;
    std::optional<std::size_t> chosen_;
    /// NaN until the load's is known.
    double clockZero_;
    std::vector<AddedTrack> listed_;
    /// An add of the shown rendition asked for and not sent yet; when the last add went.
    Due due_ = Due::none;
    std::chrono::steady_clock::time_point lastAdd_{};
    std::function<void()> cancelTimer_;
    /// Ends the wait for a quiet moment (`quietWait`).
    std::function<void()> cancelQuietWait_;
};

} // namespace Vantrel
