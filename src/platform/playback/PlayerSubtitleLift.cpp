#include "platform/playback/PlayerSubtitleLift.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

int PlayerSubtitleLift::hundredthsFor(double share)
{
    // mpv lifts a cue by its hundredths of the view's height less the cue's own (libass's line
    // position): asked for hundredths of the height less the share, a cue no taller than the
    // share rises by at least the share.
    const double lift = std::isfinite(share) ? std::clamp(share, 0.0, 0.5) : 0;
    return static_cast<int>(std::ceil(lift / (1 - lift) * 100 - 1e-9));
}

std::uint64_t PlayerSubtitleLift::send(std::function<void()> placed)
{
    const std::uint64_t serial = ++serial_;
    if (placed) {
        waiters_.emplace_back(serial, std::move(placed));
    }
    return serial;
}

void PlayerSubtitleLift::answered(std::uint64_t serial)
{
    while (!waiters_.empty() && waiters_.front().first <= serial) {
        const std::function<void()> placed = std::move(waiters_.front().second);
        waiters_.erase(waiters_.begin());
        placed(); // may lift again
    }
}

} // namespace Vantrel
