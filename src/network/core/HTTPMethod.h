#pragma once

#include <optional>
#include <string_view>

namespace VantrelNetwork {

enum class HTTPMethod { get, post, put, delete_, patch, head, options, trace, connect };

/// "GET", "POST", "PUT", "DELETE", "PATCH", "HEAD", "OPTIONS", "TRACE" or "CONNECT".
std::string_view rawValue(HTTPMethod method) noexcept;

/// The method whose raw value is exactly this text (letter case included), or absent.
std::optional<HTTPMethod> httpMethodFromRawValue(std::string_view rawValue) noexcept;

} // namespace VantrelNetwork
