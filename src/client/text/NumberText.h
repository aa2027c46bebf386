#pragma once

// Locale-aware number texts over ICU; ICU stays in the .cpp.

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel::NumberText {

/// The integer in the locale's digits and signs, with no grouping separators ("2160", never
/// "2.160"). `localeIdentifier` is a language tag ("de-DE"); an unknown one reads as the root
/// locale.
std::string integerWithoutGrouping(std::int64_t value, std::string_view localeIdentifier);

/// The number in the locale's digits and decimal separator, with no grouping separators and at
/// most `maximumFractionDigits` fraction digits, trailing zeros dropped ("23,976" in "de-DE",
/// "5.8" for 5.80). Rounds half to even. A non-finite value gives the locale's own text for it.
std::string decimalWithoutGrouping(double value, int maximumFractionDigits, std::string_view localeIdentifier);

/// The fraction as a whole percentage in the current locale's percent form ("43%" for 0.426
/// in English, "43 %" in German).
std::string wholePercent(double fraction);

} // namespace Vantrel::NumberText
