#pragma once

// When the libmpv driver keeps the screen awake: while its flag is on and a load plays or waits
// to play (not paused, not ended, not failed, its entry named by mpv on a handle the driver
// holds). It holds the inhibitor it was given, or makes the screen saver's at the first moment it
// needs one, so a driver that never plays never reaches the session's bus.
//
// Threads: the main executor only, as the core that owns it.

#include "platform/playback/DisplaySleepInhibiting.h"
#include "platform/playback/PlayerTimeControl.h"

#include <memory>

namespace Vantrel {

class PlayerDisplaySleep {
public:
    /// The load's facts the rule reads.
    struct Load {
        bool handle = false;
        bool entryKnown = false;
        bool failed = false;
        bool ended = false;
        PlayerTimeControl::State control = PlayerTimeControl::State::unknown;
        /// The member's pause, as the time control keeps it.
        bool paused = false;
    };

    /// Whether a load with these facts keeps the screen awake.
    static bool keepsAwake(const Load& load);

    /// `prevents`: the driver keeps the screen awake at all (its `preventsDisplaySleep`);
    /// `given`: the inhibitor to set, or none (the screen saver's, made when first needed).
    void configure(bool prevents, std::shared_ptr<DisplaySleepInhibiting> given);
    /// The load's facts changed: the inhibitor is set to what they say.
    void update(const Load& load);

private:
    bool prevents_ = false;
    std::shared_ptr<DisplaySleepInhibiting> inhibitor_;
};

} // namespace Vantrel
