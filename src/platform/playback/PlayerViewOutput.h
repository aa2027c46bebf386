#pragma once

// When the libmpv driver may send a load whose picture goes to a view, and how it reads an end
// for want of a video output. mpv (`vo=libmpv`) opens its video output as soon as a file's first
// picture is decoded, and with no render context it ends the whole file (a local file gets there
// within a few milliseconds, before the view's first synchronization): so such a load waits for
// the view's render context, within the driver's `videoOutputTimeout`, and a load that still
// found none is sent once more when the view can draw. mpv logs why before it queues the end, but
// hands out every queued event before any message: an error end that no message has explained
// yet is held until the core's drain has read everything mpv has (`PlayerLoadEnd`). The core
// sends the load; this unit asks it to through `Player`.
//
// Threads: the main executor only, as the core that owns it.

#include <chrono>
#include <functional>
#include <string_view>
#include <utility>

namespace Vantrel {

class PlayerViewOutput {
public:
    /// How a load's entry ended, as mpv said it.
    struct End {
        /// mpv ended it for an error, with its code for no video output or no sound output.
        bool error = false;
        bool noVideoOutput = false;
        bool noSoundOutput = false;
    };

    /// What the driver's core does for the view's output.
    struct Player {
        /// Sends the current load to mpv now.
        std::function<void()> send;
        /// The view made no render context in time: the waiting load fails.
        std::function<void()> timedOut;
        /// The driver's timer for the current load: `fire` after `delay` unless the returned cancel
        /// came first; never once the load is gone.
        std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)> schedule;
    };

    explicit PlayerViewOutput(Player player) : player_(std::move(player)) {}
    PlayerViewOutput(const PlayerViewOutput&) = delete;
    PlayerViewOutput& operator=(const PlayerViewOutput&) = delete;
    ~PlayerViewOutput() { stopWaiting(); }

    /// The picture goes to a view of the application (the driver's `rendersIntoView`), and how
    /// long a load waits for its render context.
    void configure(bool drawsIntoView, std::chrono::nanoseconds timeout)
    {
        drawsIntoView_ = drawsIntoView;
        timeout_ = timeout;
    }

    /// A new load: nothing waits, nothing was sent again, no message was read.
    void startLoad();
    /// The load failed: it waits for the view no more.
    void loadFailed() { stopWaiting(); }
    /// The handle went, and the view's render context with it.
    void handleReleased() { attached_ = false; }

    /// A view has a render context for the handle.
    bool attached() const { return attached_; }
    /// The current load is to go to mpv: now, or once the view has its render context.
    void send();
    /// The view made its render context: a load waiting for it goes now.
    void viewAttached();
    /// The view let go of its render context: the next load waits for a new one.
    void viewDetached() { attached_ = false; }

    /// mpv logged this message.
    void logged(std::string_view prefix, std::string_view text);
    /// An error end whose cause no message has named yet: mpv's message that it found no video
    /// output may still wait behind it. An end for want of a sound output names its cause itself.
    bool causeMayBeUnread(const End& end) const;
    /// The end is for want of a video output and the load was not sent again yet: true, and it
    /// goes again once the view can draw; only a second such end is a failure.
    bool resendsFor(const End& end);

private:
    void stopWaiting();

    Player player_;
    std::chrono::nanoseconds timeout_{0};
    std::function<void()> cancelWait_;
    bool drawsIntoView_ = false;
    bool attached_ = false;
    /// The load waits for the view's render context before it goes to mpv.
    bool awaits_ = false;
    /// The load was sent again once after mpv found no video output for it.
    bool resent_ = false;
    /// mpv said it could not open its video output since the load was sent.
    bool outputFailed_ = false;
};

} // namespace Vantrel
