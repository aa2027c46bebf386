#pragma once

// The text of the console's technical-details viewer: a record as indented JSON with its keys
// sorted at every level and slashes as they are, dates in ISO 8601 (UTC, whole seconds).

#include "network/coding/JSONCoder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop::AdminDiagnosticsFormat {

/// The largest part of a record the viewer lays out; Copy still copies all of it.
inline constexpr std::size_t shownLimit = 1024 * 1024;

/// `json` (one JSON value) indented, keys sorted at every level; none when it does not parse.
std::optional<std::string> indentedSorted(std::string_view json);

/// A record's text: encoded with ISO 8601 dates and its own key names, then indented and sorted.
/// None when it cannot be encoded (a NaN or infinite number): the viewer says "Not recorded".
template <class T>
std::optional<std::string> formatted(const T& value)
{
    try {
        const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                                VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
        const auto bytes = encoder.encode(value);
        return indentedSorted(bytes.view());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// What the viewer lays out of `text`: all of it up to `limit` bytes, else the lines that fit
/// (a line longer than the limit is cut at a character boundary), and how many bytes were left.
struct Shown {
    std::string_view text;
    std::size_t omittedBytes = 0;
};
Shown shownPart(std::string_view text, std::size_t limit = shownLimit) noexcept;

} // namespace Vantrel::Desktop::AdminDiagnosticsFormat
