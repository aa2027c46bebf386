#pragma once

namespace VantrelNetwork {

class JsonReader;

/// An answer that carries nothing the caller needs: any JSON document, or an empty body,
/// decodes to it.
struct EmptyResponse {
    static EmptyResponse decode(const JsonReader&) noexcept { return {}; }
    friend bool operator==(const EmptyResponse&, const EmptyResponse&) = default;
};

} // namespace VantrelNetwork
