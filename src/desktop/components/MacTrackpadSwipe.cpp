/*
 * Sums the horizontal deltas of a gesture and returns one step when the sum reaches the threshold,
 * then stays silent until the gesture is reset. A begin phase, a pause longer than the gap, an end
 * phase or momentum clears the sum.
 */
#include "desktop/components/MacTrackpadSwipe.h"

#include <cmath>

namespace Vantrel {

void MacTrackpadSwipe::resetGesture()
{
    accumulated_ = 0;
    triggered_ = false;
}

void MacTrackpadSwipe::reset()
{
    resetGesture();
    lastEvent_.reset();
}

std::optional<int> MacTrackpadSwipe::process(double h, double v, Phase phase, bool momentum, Clock::time_point now)
{
    if (momentum) {
        reset();
        return std::nullopt;
    }
    if (phase == Phase::mayBegin || phase == Phase::began || !lastEvent_ || now - *lastEvent_ > gestureGap) {
        resetGesture();
    }
    lastEvent_ = now;

    const bool ending = phase == Phase::ended || phase == Phase::cancelled;
    // An ending event is still counted, and may itself make the step, before the state is cleared.
    const auto finish = [&](std::optional<int> step) {
        if (ending) {
            reset();
        }
        return step;
    };
    if (std::abs(h) <= 0.5) {
        return finish(std::nullopt);
    }
    if (std::abs(h) < 0.8 * std::abs(v)) {
        return finish(std::nullopt);
    }
    accumulated_ += h;
    if (!triggered_ && std::abs(accumulated_) >= threshold) {
        triggered_ = true;
        // The delta that crosses the threshold has the sign of the sum: 30 + 10 reaches 40 and
        // gives -1.
        return finish(h > 0 ? -1 : 1);
    }
    return finish(std::nullopt);
}

} // namespace Vantrel
