#pragma once

// The cancel a timer or a subscription of the player's hands back, called once: cleared before
// it runs, so that what it cancels may set a new one.

#include <functional>
#include <utility>

namespace Vantrel {

inline void cancelIfSet(std::function<void()>& cancel)
{
    if (cancel) {
        std::exchange(cancel, nullptr)();
    }
}

} // namespace Vantrel
