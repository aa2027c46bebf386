#pragma once

// Turns a horizontal two-finger swipe (or a burst of a mouse's horizontal wheel) into one step
// per gesture: -1 for content moving towards its start, +1 towards its end. Plain C++; the Qt
// item that feeds it wheel events is `TrackpadSwipeCapture`.

#include <chrono>
#include <optional>

namespace Vantrel {

class MacTrackpadSwipe {
public:
    using Clock = std::chrono::steady_clock;

    /// The phase a wheel event carries; mouse wheels carry none.
    enum class Phase { none, mayBegin, began, changed, ended, cancelled };

    /// A gesture ends after this long without events.
    static constexpr std::chrono::milliseconds gestureGap{450};
    /// The horizontal distance that makes a step.
    static constexpr double threshold = 36;

    /// One wheel event of horizontal delta `h` and vertical delta `v` (positive: content moves
    /// right or down). Returns the step it produced, if any. Momentum events never step and end
    /// the gesture; mostly vertical events (|h| < 0.8 |v|) are not counted.
    std::optional<int> process(double h, double v, Phase phase, bool momentum, Clock::time_point now);

    /// Forgets the gesture in progress.
    void reset();

private:
    void resetGesture();

    double accumulated_ = 0;
    bool triggered_ = false;
    std::optional<Clock::time_point> lastEvent_;
};

} // namespace Vantrel
