#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace Vantrel {

/// A three-way edit of one field: leave it, clear it (`set` with no value) or give it a value.
template <class Value>
class FieldUpdate {
public:
    /// Gives the field this value; an absent value clears it.
    static FieldUpdate set(std::optional<Value> value) { return FieldUpdate(Set{std::move(value)}); }
    /// Leaves the field untouched.
    static FieldUpdate unchanged() { return FieldUpdate(Unchanged{}); }

    bool isUnchanged() const noexcept { return std::holds_alternative<Unchanged>(case_); }
    /// The value to store (absent to clear) for `set`, null for `unchanged`.
    const std::optional<Value>* asSet() const noexcept
    {
        const Set* set = std::get_if<Set>(&case_);
        return set ? &set->value : nullptr;
    }

    friend bool operator==(const FieldUpdate&, const FieldUpdate&) = default;

private:
    struct Set {
        std::optional<Value> value;
        bool operator==(const Set&) const = default;
    };
    struct Unchanged {
        bool operator==(const Unchanged&) const = default;
    };

    explicit FieldUpdate(std::variant<Set, Unchanged> value) : case_(std::move(value)) {}

    std::variant<Set, Unchanged> case_;
};

} // namespace Vantrel
