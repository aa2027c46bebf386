#pragma once

// Enumerations coded as their raw texts: a table of texts in case order, the case a text names,
// and the JSON reading that refuses every other text.

#include "network/coding/JsonReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::RawValueCoding {

/// The case whose raw value is exactly `text` (letter case included), or none; `texts` holds
/// the raw values in case order.
template <class E, std::size_t N>
std::optional<E> caseNamed(const std::array<std::string_view, N>& texts, std::string_view text) noexcept
{
    const auto found = std::find(texts.begin(), texts.end(), text);
    if (found == texts.end()) {
        return std::nullopt;
    }
    return static_cast<E>(found - texts.begin());
}

template <class E, std::size_t N>
std::string_view rawValue(const std::array<std::string_view, N>& texts, E value) noexcept
{
    return texts[static_cast<std::size_t>(value)];
}

/// The case named by the reader's text; any other text fails as corrupted data, a value that
/// is not text as a type mismatch.
template <class E, std::size_t N>
E decodeCase(const VantrelNetwork::JsonReader& reader, const std::array<std::string_view, N>& texts,
             std::string_view typeName)
{
    const std::string_view text = reader.readStringView();
    if (const std::optional<E> value = caseNamed<E>(texts, text)) {
        return *value;
    }
    reader.failDataCorrupted("Cannot initialize " + std::string(typeName) + " from invalid String value " +
                             std::string(text));
}

} // namespace Vantrel::RawValueCoding
