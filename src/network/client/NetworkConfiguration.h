#pragma once

#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"

namespace VantrelNetwork {

/// Where a client sends its requests.
class NetworkConfiguration {
public:
    virtual ~NetworkConfiguration() = default;
    virtual URL baseURL() const = 0;
    /// Merged into every request; the request's own headers win.
    virtual HTTPHeaders defaultHeaders() const { return {}; }
};

} // namespace VantrelNetwork
