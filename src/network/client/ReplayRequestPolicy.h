#pragma once

#include "network/core/URLRequest.h"

#include <string_view>

namespace VantrelNetwork {

/// Carries a request value's `allowsAutomaticReplay()` answer to the transport. A request
/// marked as not replayable is sent at most once by every layer: the client neither retries nor
/// replays it, and the transport sends it on a connection of its own, so that no dead kept-alive
/// connection makes it go out twice. A request without the mark may be replayed. Adds or
/// removes no header.
class ReplayRequestPolicy {
public:
    ReplayRequestPolicy() = delete;

    /// The request property that holds the mark (`true`; absent on a replayable request); never sent.
    static constexpr std::string_view propertyKey = "VantrelNetwork.SentOnce";

    /// Marks the request as sent once when `allowsAutomaticReplay` is false; otherwise removes
    /// an earlier mark.
    static void configure(URLRequest& request, bool allowsAutomaticReplay);

    /// False when the request is marked as sent once.
    static bool allowsAutomaticReplay(const URLRequest& request);
};

} // namespace VantrelNetwork
