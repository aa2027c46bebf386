/*
 * Reduces the interface kinds of a network path to one context. Each kind is mapped to a context
 * and compared with the one found before it, and the loop ends at the first disagreement.
 */
#include "client/playback/statistics/StreamPlayerNetworkContext.h"

#include <optional>

namespace Vantrel {

StreamPlayerNetworkContext StreamPlayerNetworkContexts::make(
    bool isSatisfied, const std::vector<StreamPlayerNetworkInterfaceType>& interfaceTypes)
{
    if (!isSatisfied) {
        return StreamPlayerNetworkContext::unknown;
    }
    std::optional<StreamPlayerNetworkContext> found;
    for (const StreamPlayerNetworkInterfaceType type : interfaceTypes) {
        StreamPlayerNetworkContext context = StreamPlayerNetworkContext::other;
        switch (type) {
        case StreamPlayerNetworkInterfaceType::wifi:
            context = StreamPlayerNetworkContext::wifi;
            break;
        case StreamPlayerNetworkInterfaceType::wiredEthernet:
            context = StreamPlayerNetworkContext::ethernet;
            break;
        case StreamPlayerNetworkInterfaceType::cellular:
            context = StreamPlayerNetworkContext::cellular;
            break;
        case StreamPlayerNetworkInterfaceType::loopback:
        case StreamPlayerNetworkInterfaceType::other:
            break;
        }
        // The comparison comes after the mapping, so loopback with other stays `other`, while wifi
        // with loopback gives `multiple`.
        if (found && *found != context) {
            return StreamPlayerNetworkContext::multiple;
        }
        found = context;
    }
    // Nothing was found only if the list was empty.
    return found.value_or(StreamPlayerNetworkContext::unknown);
}

} // namespace Vantrel
