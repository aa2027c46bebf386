/*
 * Keeps the sent-once mark in a request property, written by `configure` and read back by
 * `allowsAutomaticReplay`.
 */
#include "network/client/ReplayRequestPolicy.h"

#include <string>

namespace VantrelNetwork {

void ReplayRequestPolicy::configure(URLRequest& request, bool allowsAutomaticReplay)
{
    if (!allowsAutomaticReplay) {
        request.setProperty(std::string(propertyKey), true);
    } else if (request.property(propertyKey)) {
        request.removeProperty(propertyKey);
    }
}

bool ReplayRequestPolicy::allowsAutomaticReplay(const URLRequest& request)
{
    const bool* sentOnce = request.property<bool>(propertyKey);
    // A missing mark and a mark holding false both count as replayable.
    return !(sentOnce && *sentOnce);
}

} // namespace VantrelNetwork
