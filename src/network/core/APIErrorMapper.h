#pragma once

#include "network/core/Data.h"
#include "network/core/NetworkError.h"

#include <optional>

namespace VantrelNetwork {

/// Turns a non-success answer into a `NetworkError`.
class APIErrorMapper {
public:
    APIErrorMapper() = delete;

    /// `api` when the body decodes as the server's error body (keys taken literally, whatever
    /// the caller's decoder does); otherwise `badStatus` with the body unchanged (absent stays
    /// absent, empty stays empty). Never fails.
    static NetworkError map(int statusCode, const std::optional<Data>& data);
};

} // namespace VantrelNetwork
