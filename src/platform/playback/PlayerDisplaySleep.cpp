/*
 * Reduces a load's facts to one yes or no and hands it to the inhibitor at each `update`, as long
 * as `configure` turned the feature on.
 */
#include "platform/playback/PlayerDisplaySleep.h"

#include "platform/playback/LinuxScreenSaverInhibitor.h"

#include <utility>

namespace Vantrel {

bool PlayerDisplaySleep::keepsAwake(const Load& load)
{
    using State = PlayerTimeControl::State;
    return load.handle && load.entryKnown && !load.failed && !load.ended &&
           (load.control == State::playing || load.control == State::waiting) && !load.paused;
}

void PlayerDisplaySleep::configure(bool prevents, std::shared_ptr<DisplaySleepInhibiting> given)
{
    prevents_ = prevents;
    inhibitor_ = std::move(given);
}

void PlayerDisplaySleep::update(const Load& load)
{
    if (!prevents_) {
        return;
    }
    const bool awake = keepsAwake(load);
    // Made just for a yes: a no before that finds no inhibitor and has nothing to undo.
    if (!inhibitor_ && awake) {
        inhibitor_ = std::make_shared<LinuxScreenSaverInhibitor>();
    }
    if (inhibitor_) {
        inhibitor_->setInhibited(awake);
    }
}

} // namespace Vantrel
