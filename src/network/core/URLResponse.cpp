/*
 * Finds a header by scanning the fields in map order, ignoring ASCII letter case; the first match
 * wins.
 */
#include "network/core/URLResponse.h"

#include "network/support/Text.h"

namespace VantrelNetwork {

std::optional<std::string> HTTPURLResponse::headerValue(std::string_view name) const
{
    for (const auto& [key, value] : headerFields_) {
        if (Text::equalsIgnoringASCIICase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace VantrelNetwork
