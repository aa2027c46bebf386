/*
 * Writes integers, decimals and percentages as text through ICU number formatters. Each public
 * function formats into an ICU string and converts that to UTF-8, or falls back to the standard
 * library's conversion when ICU reports a failure. decimalWithoutGrouping takes its formatter from
 * a per-thread cache, while the other two build one on each call.
 */
#include "client/text/NumberText.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <map>
#include <utility>

namespace Vantrel::NumberText {

namespace {

icu::Locale localeFor(std::string_view identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale =
        icu::Locale::forLanguageTag(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())), status);
    return U_FAILURE(status) ? icu::Locale::getRoot() : locale;
}

/// Building a formatter costs far more than using one, and the statistics format a few dozen
/// numbers every second: each thread keeps the formatters it built, by locale and digits.
const icu::number::LocalizedNumberFormatter& decimalFormatter(std::string_view identifier, int digits)
{
    // Being thread_local, the map needs no lock. The key holds the identifier exactly as given, so
    // two spellings of one locale get separate entries.
    thread_local std::map<std::pair<std::string, int>, icu::number::LocalizedNumberFormatter, std::less<>> formatters;
    std::pair<std::string, int> key{std::string(identifier), digits};
    auto found = formatters.find(key);
    if (found == formatters.end()) {
        // Caps the cache by emptying it whole at 64 entries. This has to happen before the
        // emplace, or the entry about to be returned would be destroyed with the rest. A later
        // call on the same thread may clear the map too, so a returned reference should be used at
        // once and not kept.
        if (formatters.size() >= 64) {
            formatters.clear();
        }
        found = formatters
                    .emplace(std::move(key), icu::number::NumberFormatter::withLocale(localeFor(identifier))
                                                 .grouping(UNUM_GROUPING_OFF)
                                                 .precision(icu::number::Precision::minMaxFraction(0, digits)))
                    .first;
    }
    return found->second;
}

} // namespace

std::string integerWithoutGrouping(std::int64_t value, std::string_view localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(localeFor(localeIdentifier))
                                        .grouping(UNUM_GROUPING_OFF)
                                        .formatInt(value, status)
                                        .toString(status);
    if (U_FAILURE(status)) {
        // std::to_string adds no separators, so the result stays ungrouped even here, though
        // without the locale's own digits.
        return std::to_string(value);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace Vantrel::NumberText

namespace Vantrel::NumberText {

std::string decimalWithoutGrouping(double value, int maximumFractionDigits, std::string_view localeIdentifier)
{
    // Clamped before the lookup, so the digit count in the cache key is always from 0 to 15:
    // requests for -3 and 0 share one formatter, as do 15 and 40.
    const int digits = std::clamp(maximumFractionDigits, 0, 15);
    UErrorCode status = U_ZERO_ERROR;
    // The cached formatter is used within this one expression, before anything could clear the
    // map.
    const icu::UnicodeString text = decimalFormatter(localeIdentifier, digits).formatDouble(value, status).toString(status);
    if (U_FAILURE(status)) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits).ptr;
        return std::string(buffer, end);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::string wholePercent(double fraction)
{
    UErrorCode status = U_ZERO_ERROR;
    // The percent unit only adds the sign and does not multiply, so the scale of 10 to the power 2
    // is needed: 0.426 becomes 42.6, and integer precision rounds it to 43. Without the scale it
    // would read as 0%.
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                                        .unit(icu::NoUnit::percent())
                                        .scale(icu::number::Scale::powerOfTen(2))
                                        .precision(icu::number::Precision::integer())
                                        .formatDouble(fraction, status)
                                        .toString(status);
    if (U_FAILURE(status)) {
        // Multiplies by 100 itself, since ICU's scale is not involved here. llround takes halves
        // away from zero while ICU's default takes them to even, so 0.125 gives 13 here and 12
        // above. The sign follows the number directly, whatever the locale's spacing.
        return std::to_string(static_cast<long long>(std::llround(fraction * 100))) + "%";
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace Vantrel::NumberText
