#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Vantrel {

/// The whole text as a signed 64-bit decimal: an optional single "+" or "-", then ASCII digits
/// (leading zeros allowed) and nothing else; absent outside the range or for any other text.
/// Read the same way in every locale.
inline std::optional<std::int64_t> parseSignedDecimal(std::string_view text) noexcept
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace Vantrel
