#pragma once

// The locale data the detail pages format with, over ICU: number, money and date texts, region
// names, title-casing and folded comparison keys. Locale identifiers are language tags or ICU
// names ("de-DE", "pt_BR", "en_US_POSIX"); ICU stays in the .cpp.

#include "architecture/core/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DetailLocaleText {

/// The identifier of the process's current locale (ICU's default, from the environment).
std::string currentLocaleIdentifier();
/// `locale`, or the current locale's identifier when there is none.
std::string displayLocale(const std::optional<std::string>& locale);

/// The region's name in the locale; none when the locale has no name of its own for it.
std::optional<std::string> regionName(std::string_view regionCode, std::string_view locale);
/// The language's name in the locale, trimmed; none when the locale has no name for it.
std::optional<std::string> languageName(std::string_view languageCode, std::string_view locale);

/// The first letter of each word upper case, the rest lower case, by the locale's rules.
std::string titleCased(std::string_view text, std::string_view locale);
/// The text folded for comparison: case- and diacritic-insensitive (English rules), lower case,
/// every character that is not a letter or a digit removed. "Español" gives "espanol".
std::string foldedKey(std::string_view text);

/// The text in normalization form C (a letter and its combining accent become one character).
std::string composed(std::string_view text);

/// The number with exactly one fraction digit (halves to even) in the locale, grouped.
std::string oneFractionDigitText(double value, std::string_view locale);
/// The count in the locale's digits with its grouping separators.
std::string groupedCountText(std::int64_t value, std::string_view locale);
/// The amount as US dollars without fraction digits, in the current locale.
std::string usDollarText(std::int64_t amount);

/// The text read whole with the pattern ("yyyy-MM-dd") in the POSIX English locale and the
/// given time zone ("UTC"), else the process's; none when it does not read.
std::optional<Architecture::Date> parsedPOSIXDate(std::string_view text, std::string_view pattern,
                                                  const std::optional<std::string>& timeZone = std::nullopt);
/// An ISO 8601 internet date-time, with or without fractional seconds.
std::optional<Architecture::Date> parsedInternetDate(std::string_view text);
/// The date in the locale's own pattern for the template's fields ("MMMM d, yyyy"), in the
/// given time zone ("UTC") or the process's.
std::string templatedDate(Architecture::Date date, std::string_view skeleton, std::string_view locale,
                          const std::optional<std::string>& timeZone = std::nullopt);
/// The date written with the pattern ("yyyy-MM-dd") in the POSIX English locale and the given
/// time zone ("UTC"), else the process's.
std::string formattedPOSIXDate(Architecture::Date date, std::string_view pattern,
                               const std::optional<std::string>& timeZone = std::nullopt);
/// The date in the locale's long date style, in the given time zone ("UTC") or the process's.
std::string longStyleDate(Architecture::Date date, std::string_view locale,
                          const std::optional<std::string>& timeZone = std::nullopt);

/// The whole years from `start` to `end` on the Gregorian calendar of the process's time zone.
int wholeYearsBetween(Architecture::Date start, Architecture::Date end);

} // namespace Vantrel::DetailLocaleText
