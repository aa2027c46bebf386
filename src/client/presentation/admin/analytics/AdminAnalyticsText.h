#pragma once

// The texts the admin analytics screens format themselves: localizable formats with integer
// and text placeholders, word-by-word capitals, and language names.

#include "architecture/presentation/LocalizedStringResource.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel::AdminAnalyticsText {

/// One argument of `formatted`: an integer for "%d", a text for "%@".
using Argument = std::variant<std::int64_t, std::string_view>;

/// The format looked up by its key (`LocalizedText::resolved`), then filled in order:
/// "%d" with an integer in the locale's digits (no grouping), "%0Nd" padded with the locale's
/// zero to at least N digits, "%@" with a text, "%%" a percent sign. A placeholder without an
/// argument of its kind is left as it stands. `locale` empty means the device's locale.
std::string formatted(const Architecture::LocalizedStringResource& format, std::initializer_list<Argument> arguments,
                      std::string_view locale = {});

/// The same, with the format used as it stands (no lookup).
std::string filled(std::string_view format, std::initializer_list<Argument> arguments, std::string_view locale = {});

/// Each word's first letter upper case and its other letters lower case, by the root locale's
/// rules (ICU title-casing).
std::string capitalizedWords(std::string_view text);

/// The name of the language identifier in `locale` (empty: the device's locale), or the
/// identifier itself when the locale has no name for it.
std::string languageDisplayName(std::string_view identifier, std::string_view locale = {});

} // namespace Vantrel::AdminAnalyticsText
