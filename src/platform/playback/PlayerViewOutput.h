#pragma once

// When the libmpv driver may send a load whose picture goes to a view, and how it reads an end
// for want of a video output. mpv (`vo=libmpv`) opens its video output as soon as a file's first
// picture is decoded, and with no render context it ends the whole file: so such a load waits
// for the view's render context, and a load that still found none is sent once more when the
// view can draw. mpv logs why before it queues the end, but hands out every queued event before
// any message: an error end that no message has explained yet is held until the core's drain has
// read everything mpv has. Pure rules; the core keeps the timer and the end it holds.
//
// Threads: the main executor only, as the core that owns it.

#include <string_view>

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

    /// The picture goes to a view of the application (the driver's `rendersIntoView`).
    void setDrawsIntoView(bool value) { drawsIntoView_ = value; }

    /// A new load: nothing waits, nothing was sent again, no message was read.
    void startLoad() { awaits_ = resent_ = outputFailed_ = false; }
    /// The load failed: it waits for the view no more.
    void loadFailed() { awaits_ = false; }
    /// The handle went, and the view's render context with it.
    void handleReleased() { attached_ = false; }

    /// A view has a render context for the handle.
    bool attached() const { return attached_; }
    /// The load is to be sent: true when it goes now; otherwise it waits for the view.
    bool sendsNow();
    /// The view made its render context: true when a load waiting for it goes now.
    bool viewAttached();
    /// The view let go of its render context: the next load waits for a new one.
    void viewDetached() { attached_ = false; }
    /// The wait for the view ran out: true when a load waited, which fails now.
    bool waitRanOut();

    /// mpv logged this message.
    void logged(std::string_view prefix, std::string_view text);
    /// An error end whose cause no message has named yet: mpv's message that it found no video
    /// output may still wait behind it. An end for want of a sound output names its cause itself.
    bool causeMayBeUnread(const End& end) const;
    /// The end is for want of a video output and the load was not sent again yet: true, and it
    /// goes again once the view can draw; only a second such end is a failure.
    bool resendsFor(const End& end);

private:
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
