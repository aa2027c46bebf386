#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace VantrelNetwork {
class JsonReader;
class JsonWriter;
} // namespace VantrelNetwork

namespace Vantrel {

/// What a live player is to do after a playback problem; travels as "retry_same_slot_stream",
/// "poll_slot_state", "wait_for_availability", "wait_for_controller", "rejoin_slot",
/// "do_not_retry" (exactly; no other text reads).
enum class LiveTVPlaybackRetryAction { retrySameSlotStream, pollSlotState, waitForAvailability, waitForController, rejoinSlot, doNotRetry };

/// What the server advises when a live slot cannot play: what to do next, after how long, and
/// the message shown to the user as it comes. Every channel, slot, availability report and
/// slot-action error carries one.
struct LiveTVPlaybackRetryAdvice {
    using Action = LiveTVPlaybackRetryAction;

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
    /// Required; "" is a valid message.
    std::string message;

    static LiveTVPlaybackRetryAdvice decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// Every field; the message by canonical equivalence.
    friend bool operator==(const LiveTVPlaybackRetryAdvice&, const LiveTVPlaybackRetryAdvice&);
};

} // namespace Vantrel
