#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace Architecture {

/// The case an enumeration-like action value holds: its name as declared and whether it
/// carries a payload.
struct ActionCase {
    std::string_view name;
    bool hasPayload = false;
};

/// The case of `value`, named from `names` (the action type's name table, one entry per
/// alternative in declaration order). An alternative that is an empty struct is a case
/// without payload.
template <class... Cases>
ActionCase caseOf(const std::variant<Cases...>& value, const std::array<std::string_view, sizeof...(Cases)>& names)
{
    static constexpr std::array<bool, sizeof...(Cases)> payloads{!std::is_empty_v<Cases>...};
    const std::size_t index = value.index();
    if (index == std::variant_npos) {
        return {};
    }
    return ActionCase{names[index], payloads[index]};
}

/// An action type that is an enumeration: it answers which case it holds. The usual form
/// keeps the cases in a variant with a name table beside it:
///
///     struct Action {
///         struct Load {};
///         struct Select { int id; };
///         std::variant<Load, Select> value;
///         static constexpr std::array<std::string_view, 2> caseNames{"load", "select"};
///         ActionCase actionCase() const { return caseOf(value, caseNames); }
///     };
///
/// Optional members that observation reads:
/// - `static constexpr std::string_view typeName`: the type's name as declared, without
///   qualification. Absent: "Action", the name of a screen model's nested action type.
/// - `static constexpr bool hasCustomDescription = true`: the type prints itself its own way,
///   so a case without payload is named by the type name instead of its case name.
/// - `std::optional<ActionTelemetryDescription> telemetryDescription() const`: the action
///   describes what may be reported about it (see `ActionTelemetryDescribing`).
template <class A>
concept EnumeratedAction = requires(const A& action) {
    { action.actionCase() } -> std::same_as<ActionCase>;
};

/// Whether `text` may be reported as an action name: 1 to 64 characters, an ASCII letter or
/// underscore first, then ASCII letters, digits and underscores only.
constexpr bool isSafeIdentifier(std::string_view text) noexcept
{
    // Every scalar outside ASCII fails the character test, so counting bytes suffices.
    if (text.empty() || text.size() > 64) {
        return false;
    }
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isLetter(text.front()) && text.front() != '_') {
        return false;
    }
    for (char c : text.substr(1)) {
        if (!isLetter(c) && !isDigit(c) && c != '_') {
            return false;
        }
    }
    return true;
}

/// The declared name of an action type (see `EnumeratedAction`).
template <class A>
constexpr std::string_view actionTypeName() noexcept
{
    if constexpr (requires { std::string_view(A::typeName); }) {
        return std::string_view(A::typeName);
    } else {
        return "Action";
    }
}

/// The name reported for an action that does not describe itself. Never any part of a
/// payload: a case with a payload is named by its case name when that is a safe identifier; a
/// case without payload by its case name unless the type prints itself its own way; every
/// other action by its type's name.
template <class A>
std::string privacySafeCompatibilityActionName(const A& action)
{
    const std::string_view fallback = actionTypeName<A>();
    if constexpr (!EnumeratedAction<A>) {
        return std::string(fallback);
    } else {
        const ActionCase actionCase = action.actionCase();
        if (actionCase.hasPayload) {
            // The printed form of a payload case holds parentheses, so only the bare case
            // name can pass.
            return std::string(isSafeIdentifier(actionCase.name) ? actionCase.name : fallback);
        }
        if constexpr (requires { requires bool(A::hasCustomDescription); }) {
            return std::string(fallback);
        } else {
            return std::string(isSafeIdentifier(actionCase.name) ? actionCase.name : fallback);
        }
    }
}

} // namespace Architecture
