#pragma once

#include "network/core/URLRequest.h"

#include <string_view>

namespace VantrelNetwork {

/// Marks a request with whether its caller handles a 304 answer itself, and tells from the
/// request alone whether a 304 on it is an expected outcome. Adds or removes no header.
class ConditionalResponsePolicy {
public:
    ConditionalResponsePolicy() = delete;

    /// The request property that holds the mark (a `bool`); never sent.
    static constexpr std::string_view propertyKey = "VantrelNetwork.HandlesNotModifiedResponse";

    /// Stores the mark, replacing an earlier one (false is stored too).
    static void configure(URLRequest& request, bool handlesNotModifiedResponse);

    /// True when the request is marked true, is a GET or HEAD (any letter case), and carries a
    /// non-blank "If-None-Match" or "If-Modified-Since" header.
    static bool handlesNotModifiedResponse(const URLRequest& request);
};

} // namespace VantrelNetwork
