#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork::Text {

/// The text without Unicode white space and line breaks at either end (the characters of
/// the White_Space property: tab, line feed, vertical tab, form feed, carriage return,
/// space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F,
/// U+3000). Invalid UTF-8 is never trimmed.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text) noexcept;

/// True when the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view bytes) noexcept;

/// ASCII-only case mapping: other bytes are left as they are.
std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);
bool equalsIgnoringASCIICase(std::string_view lhs, std::string_view rhs) noexcept;

/// The whole text read as a double the way the C library's `strtod` reads it in the C locale
/// (decimal, exponent, hexadecimal, infinity and not-a-number forms), independent of the
/// process locale. Absent when the text is empty, begins with white space or is not consumed
/// to its end.
std::optional<double> parseDouble(std::string_view text);

} // namespace VantrelNetwork::Text
