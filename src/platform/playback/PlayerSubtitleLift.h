#pragma once

// How high the libmpv driver lifts the cues above their usual place (for what covers them, as
// the picture's controls), kept for every handle of the player, and who waits for mpv to draw
// them there. mpv lifts a cue by whole hundredths of the view's height (its `sub-pos`, 100 the
// usual place) less the cue's own height, so the lift asked for a share of the view is the
// hundredths of the height less that share, rounded up: a cue no taller than the share rises by
// at least the share. The core sends `position()` to mpv, tagged with a waiter's serial number;
// mpv answers in the order sent.
//
// Threads: the main executor only, as the core that owns it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

class PlayerSubtitleLift {
public:
    /// The hundredths of the view's height a cue is lifted for `share` of it (at most half; not a
    /// number: none).
    static int hundredthsFor(double share);

    /// The member asks for this share of the view's height.
    void set(double share) { hundredths_ = hundredthsFor(share); }
    bool lifted() const { return hundredths_ != 0; }
    /// mpv's `sub-pos` for the lift, as text (mpv reads it whether the option takes whole or
    /// fractional numbers).
    std::string position() const { return std::to_string(100 - hundredths_); }

    /// The serial number of the change about to be sent; `placed` (if any) runs once mpv
    /// answered it.
    std::uint64_t send(std::function<void()> placed);
    /// mpv answered the change of this serial number, refused or not: it draws the cues as they
    /// are now, so every waiter up to it runs, in order (a waiter may lift again).
    void answered(std::uint64_t serial);
    /// The handle went: nobody is told.
    void handleReleased() { waiters_.clear(); }

private:
    int hundredths_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> waiters_;
};

} // namespace Vantrel
