#pragma once

// Language names for track and title facts: codes and names in any form ("eng", "English (SDH)",
// "pt-BR", "Español") mapped to one language code and shown in the page's language. Pure; any
// thread. The table of names is built once, on first use, and read-only afterwards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::PlaybackLanguageFormatter {

/// The text folded case- and diacritic-insensitively, lower-cased, letters and digits only.
std::string normalizedKey(std::string_view text);

/// The language code a code or name stands for ("ENG" and "English (SDH)" give "en"); none
/// when no part of it names a language this table knows.
std::optional<std::string> canonicalLanguageCode(const std::optional<std::string>& text);

/// The language's name in `locale`, capitalized; a text naming no known language as written,
/// unless it is a placeholder ("und", "SDH", "forced", …); none for a blank text.
std::optional<std::string> displayName(const std::optional<std::string>& text, std::string_view locale);

/// The display names in input order, each language once (its first occurrence), texts
/// without a name left out.
std::vector<std::string> compactDisplayNames(const std::vector<std::optional<std::string>>& texts,
                                             std::string_view locale);

/// How many keys the language table holds (builds it when needed).
std::size_t languageTableSize();

} // namespace Vantrel::PlaybackLanguageFormatter
