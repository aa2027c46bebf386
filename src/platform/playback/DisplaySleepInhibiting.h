#pragma once

namespace Vantrel {

/// Keeps the screen awake while set; the player driver sets it while it plays with its flag on.
class DisplaySleepInhibiting {
public:
    virtual ~DisplaySleepInhibiting() = default;
    /// Main executor; repeating a value changes nothing. Never waits for the system.
    virtual void setInhibited(bool inhibited) = 0;
};

} // namespace Vantrel
