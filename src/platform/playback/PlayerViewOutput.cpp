/*
 * Holds a load back until the view can draw, and decides after an error end whether it goes again.
 * A load that must wait starts a timer, and either the view attaching or the timer firing ends the
 * wait. A logged output failure is kept as a flag, which the two checks on an end then read.
 */
#include "platform/playback/PlayerViewOutput.h"

#include "platform/playback/CancelIfSet.h"

#include <utility>

namespace Vantrel {

void PlayerViewOutput::startLoad()
{
    stopWaiting();
    resent_ = outputFailed_ = false;
}

void PlayerViewOutput::stopWaiting()
{
    awaits_ = false;
    cancelIfSet(cancelWait_);
}

void PlayerViewOutput::send()
{
    if (!drawsIntoView_ || attached_) {
        player_.send();
        return;
    }
    awaits_ = true;
    // A second send during the wait keeps the running timer, so the deadline does not move.
    if (!cancelWait_) {
        cancelWait_ = player_.schedule(timeout_, [this] {
            cancelWait_ = nullptr;
            if (std::exchange(awaits_, false)) {
                player_.timedOut();
            }
        });
    }
}

void PlayerViewOutput::viewAttached()
{
    attached_ = true;
    if (awaits_) {
        stopWaiting();
        player_.send();
    }
}

void PlayerViewOutput::logged(std::string_view prefix, std::string_view text)
{
    if (drawsIntoView_ && prefix == "cplayer" && text.starts_with("Error opening/initializing the selected video_out")) {
        outputFailed_ = true;
    }
}

bool PlayerViewOutput::causeMayBeUnread(const End& end) const
{
    return drawsIntoView_ && end.error && !end.noVideoOutput && !end.noSoundOutput && !outputFailed_ && !resent_;
}

bool PlayerViewOutput::resendsFor(const End& end)
{
    // mpv 0.35 ends such a file with the generic error (-20), not its code for no video output:
    // the message before the end tells the cause.
    const bool noVideoOutput = end.noVideoOutput || outputFailed_;
    if (!drawsIntoView_ || !end.error || !noVideoOutput || resent_) {
        return false;
    }
    resent_ = true;
    // Cleared so that the first attempt's message does not explain an end of the second.
    outputFailed_ = false;
    return true;
}

} // namespace Vantrel
