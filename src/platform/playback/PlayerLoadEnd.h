#pragma once

// How the libmpv driver takes the end of a load's entry: an error end whose cause mpv may not
// have told yet is held until the core's drain has read everything mpv has; an end for want of a
// video output goes to the core to send the load again (once, `PlayerViewOutput`); an end for
// want of a sound output is judged as an end of file, since mpv played the picture on; any other
// error fails the load; an end of file completes it or fails it by the stream's verdict
// (`StreamLoadVerdict`), which for a load through the loopback proxy waits 250 ms for the
// proxy's last answers. The core keeps mpv and the load's failure; this unit asks it through
// `Player`.
//
// Invariant (an end and its cause): mpv logs why it could not open the video output before it
// queues the file's end, both from its playback thread, but `mpv_wait_event` hands out every
// queued event before any log message. A drain that comes late (a busy main thread) and finds
// both waiting reads the end first; judged at once, that end was taken for a failure of the file,
// and the load failed at its first end for want of a video output, even when the view had said
// before the drain that it could not draw: a load that must wait for the view and go again. So an
// error end that no message has explained yet is held and judged only when mpv has nothing left
// (`drained`): by then every message logged before the end has been read. A new load drops a
// held end with the rest of the load.
//
// Threads: the main executor only, as the core that owns it.

#include "client/playback/MacPlaybackIssue.h"
#include "platform/playback/PlayerViewOutput.h"
#include "platform/playback/StreamLoadVerdict.h"

#include <chrono>
#include <functional>
#include <optional>

namespace Vantrel {

class PlayerLoadEnd {
public:
    /// How a load's entry ended, as mpv said it: at its end of file, for an error (`cause`, with
    /// mpv's error `code`), or neither (stopped, replaced).
    struct End {
        bool endOfFile = false;
        PlayerViewOutput::End cause;
        int code = 0;
    };

    /// What the driver's core does for the load's end.
    struct Player {
        /// The load failed already: its ends count no more.
        std::function<bool()> failed;
        /// `PlayerViewOutput::causeMayBeUnread`.
        std::function<bool(const PlayerViewOutput::End&)> causeMayBeUnread;
        /// The end is for want of a video output and the load is sent again once the view can
        /// draw: true; false when the end is no such one, or the load went again already.
        std::function<bool(const PlayerViewOutput::End&)> sendAgain;
        /// The load ended for mpv's error `code`: it fails.
        std::function<void(int code)> failedAt;
        /// The stream's verdict failed the load.
        std::function<void(MacPlaybackIssue issue)> fail;
        /// The load played to its end.
        std::function<void()> completed;
        /// The load ended at its end of file, before its verdict: what ran for it stops.
        std::function<void()> playedOut;
        /// Where the load stood at its end, for the verdict (the sound output's failure is this
        /// unit's).
        std::function<StreamLoadVerdict::Ending()> ending;
        /// The driver's timer for the current load: `fire` after `delay` unless the returned cancel
        /// came first; never once the load is gone.
        std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)> schedule;
    };

    explicit PlayerLoadEnd(Player player) : player_(std::move(player)) {}
    PlayerLoadEnd(const PlayerLoadEnd&) = delete;
    PlayerLoadEnd& operator=(const PlayerLoadEnd&) = delete;
    ~PlayerLoadEnd() { loadFailed(); }

    /// A new load (or none): nothing ended, nothing is held, and what the proxy answered the one
    /// before counts no more (`StreamLoadVerdict::startLoad`).
    void startLoad();
    /// The load goes through the loopback proxy: its verdict waits for the proxy's last answers.
    void loadsThroughProxy() { proxied_ = true; }
    /// The load failed: a verdict still to come is given up.
    void loadFailed();

    /// The load's entry ended. True when the end was judged (the core's state may have changed);
    /// false when it was ignored, held or sent again.
    bool entryEnded(const End& end);
    /// mpv has nothing left for the driver: a held end is judged now; true when one was.
    bool drained();

    /// The load ended, at its end or for an error; it plays no more.
    bool ended() const { return ended_; }
    /// The load's sound found no audio output: mpv played the picture on and told it at the end.
    bool audioOutputFailed() const { return audioOutputFailed_; }
    /// What the proxy answered the player, for the verdict.
    StreamLoadVerdict& verdict() { return verdict_; }

private:
    bool judge(const End& end);
    void decide();

    Player player_;
    StreamLoadVerdict verdict_;
    bool proxied_ = false;
    bool ended_ = false;
    bool audioOutputFailed_ = false;
    std::optional<End> held_;
    std::function<void()> cancelVerdict_;
};

} // namespace Vantrel
