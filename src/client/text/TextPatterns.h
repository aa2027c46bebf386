#pragma once

// Text services over ICU: regular expressions in ICU syntax, Unicode lower-casing and counts in
// user-perceived characters (extended grapheme clusters). Texts are UTF-8; ICU stays in the .cpp.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::TextPatterns {

/// The groups of the first match of `pattern` (compiled without options) in `text`: element 0
/// is the whole match, element n group n, absent when that group took no part. Absent when the
/// pattern does not compile or nothing matches.
std::optional<std::vector<std::optional<std::string>>> firstMatch(std::string_view text, std::string_view pattern);

/// Every match of `pattern` replaced by `replacement`, where "$n" stands for group n. The text
/// is returned unchanged when the pattern does not compile.
std::string replacingMatches(std::string_view text, std::string_view pattern, std::string_view replacement);

/// Full Unicode lower-casing (root locale).
std::string lowercased(std::string_view text);

/// The text with case and diacritics folded away, the same for every locale: "É" and "é"
/// give "e", "Straße" gives "strasse". Marks that carry no base letter of their own go too.
std::string caseAndDiacriticFolded(std::string_view text);

/// This process's string hash of `lowercased(text)`, as a signed 64-bit decimal number (the
/// bits kept, so half of all hashes are negative): the fallback identity of a title without an
/// identifier. Stable within one run only; never stored or sent.
std::string lowercasedHashText(std::string_view text);

/// The number of user-perceived characters.
std::size_t characterCount(std::string_view text);

/// The first `maximum` user-perceived characters (the whole text when it is shorter).
std::string characterPrefix(std::string_view text, std::size_t maximum);

/// The text without the Unicode white space (spaces, tabs, line breaks, no-break spaces) at
/// either end. Bytes that are no valid UTF-8 end the trimming where they stand.
std::string_view trimmingWhitespace(std::string_view text);

/// Whether two texts are the same Unicode text: equal once both are in normalization form C
/// (so a precomposed "é" equals "e" and its combining accent).
bool canonicallyEquivalent(std::string_view lhs, std::string_view rhs);

} // namespace Vantrel::TextPatterns
