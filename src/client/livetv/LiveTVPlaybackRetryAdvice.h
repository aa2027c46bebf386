#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// What the server advises when a live slot cannot play: what to do next, after how long, and
/// the message shown to the user as it comes.
struct LiveTVPlaybackRetryAdvice {
    enum class Action { retrySameSlotStream, pollSlotState, waitForAvailability, waitForController, rejoinSlot, doNotRetry };

    LiveTVPlaybackRetryAdvice(Action action, std::optional<std::int64_t> retryAfterSeconds, bool shouldRejoinSlot,
                              bool shouldPollSlotState, std::string message)
        : action(action), retryAfterSeconds(retryAfterSeconds), shouldRejoinSlot(shouldRejoinSlot),
          shouldPollSlotState(shouldPollSlotState), message(std::move(message))
    {
    }

    Action action;
    std::optional<std::int64_t> retryAfterSeconds;
    bool shouldRejoinSlot;
    bool shouldPollSlotState;
    std::string message;

    friend bool operator==(const LiveTVPlaybackRetryAdvice&, const LiveTVPlaybackRetryAdvice&) = default;
};

} // namespace Vantrel
