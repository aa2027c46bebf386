#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VantrelNetwork {

class JsonReader;

/// The server's error body: {"error": true, "reason": "...", "metadata": {...}, "retryAfterSeconds": 5}.
struct APIErrorPayload {
    bool error = false;
    std::string reason;
    std::optional<std::map<std::string, std::vector<std::string>>> metadata;
    std::optional<double> retryAfterSeconds;

    /// Reads exactly the keys "error", "reason", "metadata" and "retryAfterSeconds"; others are ignored.
    static APIErrorPayload decode(const JsonReader& reader);

    friend bool operator==(const APIErrorPayload&, const APIErrorPayload&) = default;
};

} // namespace VantrelNetwork
