#pragma once

// Enumerations of session telemetry whose cases have fixed texts (the diagnostics fields, event
// kinds, lifecycle steps, screens, actions and targets). A type opts in by specialising
// `TelemetryRawValues` with the texts of its cases in declaration order, the enumerator with
// value i having text i; it then gets its raw value, construction from text, its cases in
// declaration order and its JSON form (the text) from here.

#include "network/coding/JsonCoding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Specialise with `static constexpr std::array<std::string_view, N> texts`.
template <class E>
struct TelemetryRawValues;

template <class E>
concept TelemetryRawValued = std::is_enum_v<E> && requires {
    { TelemetryRawValues<E>::texts.size() } -> std::convertible_to<std::size_t>;
};

namespace detail {

/// The case indexes of `texts` in ascending byte order of their texts.
template <std::size_t N>
constexpr std::array<std::size_t, N> rawValueOrder(const std::array<std::string_view, N>& texts)
{
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&texts](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
    return order;
}

template <class E>
inline constexpr auto telemetryRawValueOrder = rawValueOrder(TelemetryRawValues<E>::texts);

/// Each case's position in ascending byte order of the texts.
template <class E>
inline constexpr auto telemetryRawValueRanks = [] {
    constexpr auto& order = telemetryRawValueOrder<E>;
    std::array<std::size_t, order.size()> ranks{};
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        ranks[order[rank]] = rank;
    }
    return ranks;
}();

} // namespace detail

template <TelemetryRawValued E>
constexpr std::size_t caseCount() noexcept
{
    return TelemetryRawValues<E>::texts.size();
}

template <TelemetryRawValued E>
constexpr std::string_view rawValue(E value) noexcept
{
    return TelemetryRawValues<E>::texts[static_cast<std::size_t>(value)];
}

/// The case whose text is exactly `text` (letter case included), or nothing.
template <TelemetryRawValued E>
constexpr std::optional<E> fromRawValue(std::string_view text) noexcept
{
    constexpr auto& texts = TelemetryRawValues<E>::texts;
    constexpr auto& order = detail::telemetryRawValueOrder<E>;
    const auto found = std::lower_bound(order.begin(), order.end(), text,
                                        [](std::size_t index, std::string_view t) { return texts[index] < t; });
    if (found == order.end() || texts[*found] != text) {
        return std::nullopt;
    }
    return static_cast<E>(*found);
}

/// Every case in declaration order.
template <TelemetryRawValued E>
constexpr std::array<E, caseCount<E>()> allCases() noexcept
{
    std::array<E, caseCount<E>()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i] = static_cast<E>(i);
    }
    return cases;
}

/// The case's position when all cases are ordered by their texts in ascending byte order.
template <TelemetryRawValued E>
constexpr std::size_t rawValueRank(E value) noexcept
{
    return detail::telemetryRawValueRanks<E>[static_cast<std::size_t>(value)];
}

} // namespace Vantrel

namespace VantrelNetwork {

/// The case's text; reading any other text, or another kind of value, fails.
template <Vantrel::TelemetryRawValued E>
struct JsonCoding<E> {
    static E decode(const JsonReader& reader)
    {
        const std::string text = reader.readString();
        if (const std::optional<E> value = Vantrel::fromRawValue<E>(text)) {
            return *value;
        }
        reader.failDataCorrupted("Cannot initialize the value from invalid text \"" + text + "\"");
    }
    static void encode(JsonWriter& writer, E value) { writer.writeString(Vantrel::rawValue(value)); }
};

} // namespace VantrelNetwork
