#pragma once

#include "network/core/URL.h"

#include <utility>

namespace VantrelNetwork {

/// The server environment a client talks to, with its base URL. The cases carry no other
/// meaning inside the library.
class NetworkEnvironment {
public:
    enum class Kind { production, development, custom };

    static NetworkEnvironment production(URL baseURL) { return NetworkEnvironment(Kind::production, std::move(baseURL)); }
    static NetworkEnvironment development(URL baseURL) { return NetworkEnvironment(Kind::development, std::move(baseURL)); }
    static NetworkEnvironment custom(URL baseURL) { return NetworkEnvironment(Kind::custom, std::move(baseURL)); }

    Kind kind() const noexcept { return kind_; }
    const URL& baseURL() const noexcept { return baseURL_; }

    friend bool operator==(const NetworkEnvironment&, const NetworkEnvironment&) = default;

private:
    NetworkEnvironment(Kind kind, URL baseURL) : kind_(kind), baseURL_(std::move(baseURL)) {}

    Kind kind_;
    URL baseURL_;
};

} // namespace VantrelNetwork
