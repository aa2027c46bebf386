#pragma once

// Enumerations coded as their raw texts: a table of texts in case order, the case a text names,
// and the JSON reading that refuses every other text.

#include "network/coding/JsonCoding.h"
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

/// The raw values of an enumeration whose cases are numbered 0, 1, … in declaration order:
/// specialise with `static constexpr std::array<std::string_view, N> texts` (in case order) and
/// `static constexpr std::string_view name` (for error messages). Such an enumeration is coded
/// as its raw value with no further code, and has the three functions below.
template <class E>
struct Texts;

template <class E>
concept Tabled = requires {
    Texts<E>::texts;
    Texts<E>::name;
};

template <Tabled E>
std::string_view rawValue(E value) noexcept
{
    return rawValue(Texts<E>::texts, value);
}

/// The case whose raw value is exactly `text`, or none.
template <Tabled E>
std::optional<E> caseNamed(std::string_view text) noexcept
{
    return caseNamed<E>(Texts<E>::texts, text);
}

/// Every case in declaration order.
template <Tabled E>
constexpr auto allCases() noexcept
{
    std::array<E, Texts<E>::texts.size()> cases{};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        cases[index] = static_cast<E>(index);
    }
    return cases;
}

} // namespace Vantrel::RawValueCoding

template <Vantrel::RawValueCoding::Tabled E>
struct VantrelNetwork::JsonCoding<E> {
    static E decode(const JsonReader& reader)
    {
        return Vantrel::RawValueCoding::decodeCase<E>(reader, Vantrel::RawValueCoding::Texts<E>::texts,
                                                      Vantrel::RawValueCoding::Texts<E>::name);
    }
    static void encode(JsonWriter& writer, E value) { writer.writeString(Vantrel::RawValueCoding::rawValue(value)); }
};
