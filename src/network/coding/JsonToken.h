#pragma once

// One token of a parsed JSON document (see `JsonTape`). Internal to the coding layer; readers
// look at a token's kind without a call.

#include <cstdint>
#include <string_view>

namespace VantrelNetwork::detail {

/// One value of a document, or the key of an object member (always followed by its value).
struct JsonToken {
    enum class Kind : std::uint8_t { null, boolean, int64, uint64, double_, string, key, array, object };
    /// What a `double_` token's literal says as a whole number, worked out from its text when
    /// it is parsed: the double alone cannot tell "4503599627370497.5" from 4503599627370498.
    enum class Whole : std::uint8_t {
        /// The literal has a fraction that is not zero.
        no,
        /// The literal is a whole number in [-2^63, 2^64): `double_` truncated toward zero,
        /// plus `wholeOffset`.
        exact,
        /// The literal is a whole number outside that range.
        outOfRange,
    };

    Kind kind;
    bool boolean;
    Whole whole;
    union {
        /// A string's or key's length in bytes; a container's number of elements or members.
        std::uint32_t size;
        /// A `double_` whose `whole` is `exact`: its whole number minus `double_` truncated.
        std::int32_t wholeOffset;
    };
    union {
        /// A string or key: its text, in the input when it holds no escape, else in the tape's
        /// arena.
        const char* text;
        std::int64_t int64;
        std::uint64_t uint64;
        double double_;
        /// A container: where its entries start in `JsonTape::entries`.
        std::uint32_t entries;
    };

    std::string_view string() const noexcept { return {text, size}; }
};
static_assert(sizeof(JsonToken) == 16);

} // namespace VantrelNetwork::detail
