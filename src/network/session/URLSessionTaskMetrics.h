#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace VantrelNetwork {

/// Timing and size figures of one transfer, read from the transport when the transfer ends
/// (also when it fails or is cancelled). Durations count from the start of the transfer; a
/// phase that did not happen (a reused connection has no name lookup or connect) is zero.
struct URLSessionTaskMetrics {
    /// Wall-clock time at which the transfer started.
    std::chrono::system_clock::time_point fetchStartDate;
    std::chrono::nanoseconds domainLookupDuration{0};
    std::chrono::nanoseconds connectDuration{0};
    std::chrono::nanoseconds secureConnectionDuration{0};
    /// From the start until the first response byte.
    std::chrono::nanoseconds timeToFirstByte{0};
    std::chrono::nanoseconds totalDuration{0};
    std::int64_t redirectCount = 0;
    bool isReusedConnection = false;
    /// "http/1.0", "http/1.1", "h2" or "h3"; empty when no response arrived.
    std::string networkProtocolName;
    std::string remoteAddress;
    std::optional<std::uint16_t> remotePort;
    std::int64_t countOfRequestHeaderBytesSent = 0;
    std::int64_t countOfRequestBodyBytesSent = 0;
    std::int64_t countOfResponseHeaderBytesReceived = 0;
    /// Body bytes as they came over the wire (still content-encoded).
    std::int64_t countOfResponseBodyBytesReceived = 0;
    /// Body bytes after content decoding: what the caller receives.
    std::int64_t countOfResponseBodyBytesAfterDecoding = 0;
    /// The status of the final response, when one arrived.
    std::optional<int> statusCode;
};

} // namespace VantrelNetwork
