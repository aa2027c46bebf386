#include "platform/playback/PlayerViewOutput.h"

namespace Vantrel {

bool PlayerViewOutput::sendsNow()
{
    if (!drawsIntoView_ || attached_) {
        return true;
    }
    awaits_ = true;
    return false;
}

bool PlayerViewOutput::viewAttached()
{
    attached_ = true;
    const bool waited = awaits_;
    awaits_ = false;
    return waited;
}

bool PlayerViewOutput::waitRanOut()
{
    const bool waited = awaits_;
    awaits_ = false;
    return waited;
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
    outputFailed_ = false;
    return true;
}

} // namespace Vantrel
