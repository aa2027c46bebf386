/*
 * Formats a byte count by choosing a decimal unit from its magnitude, dividing by that unit and
 * letting ICU write the result in the locale's digits. Both public overloads end in fileSizeIn and
 * differ only in where the locale comes from. The number reaches ICU as a decimal string, so its
 * rounding is already settled by then.
 */
#include "client/text/ByteCountText.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <array>
#include <cstdio>
#include <string>

namespace Vantrel::ByteCountText {

namespace {

std::string formattedByteDecimal(const icu::Locale& locale, const std::string& decimal, int fractionDigits)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::number::NumberFormatter::withLocale(locale)
            .precision(icu::number::Precision::fixedFraction(fractionDigits))
            .formatDecimal(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status)
            .toString(status);
    // If ICU fails, the caller still gets the number, in the plain form it was passed in.
    if (U_FAILURE(status)) {
        return decimal;
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::string fileSizeIn(std::int64_t bytes, const icu::Locale& locale)
{
    static constexpr std::array<const char*, 7> units{"", "kB", "MB", "GB", "TB", "PB", "EB"};
    // The magnitude as unsigned, so the most negative count has one too.
    const std::uint64_t magnitude = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    std::size_t power = 0;
    double scale = 1;
    // Each integer division moves one unit up: 1,500,000 goes to 1,500 and then 1, leaving power 2
    // and scale 1,000,000, hence "1.5 MB". The unit is fixed before rounding, so 999,999 stays in
    // kB and reads "1,000.0 kB". The bound on power keeps the index inside the table.
    for (std::uint64_t rest = magnitude; rest >= 1000 && power + 1 < units.size(); rest /= 1000) {
        ++power;
        scale *= 1000;
    }
    // Nothing was divided, so the signed count is exact and is written without a fraction.
    if (power == 0) {
        const std::string word = std::string(locale.getLanguage()) == "de" ? "Bytes" : "bytes";
        return formattedByteDecimal(locale, std::to_string(bytes), 0) + " " + word;
    }
    // Rounded as printf rounds the binary quotient, then written in the locale's digits.
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.1f", static_cast<double>(bytes) / scale);
    return formattedByteDecimal(locale, rounded, 1) + " " + units[power];
}

icu::Locale byteCountLocale(std::string_view identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale =
        icu::Locale::forLanguageTag(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())), status);
    return U_FAILURE(status) ? icu::Locale::getRoot() : locale;
}

} // namespace

std::string fileSize(std::int64_t bytes, std::string_view localeIdentifier)
{
    return fileSizeIn(bytes, byteCountLocale(localeIdentifier));
}

std::string fileSize(std::int64_t bytes) { return fileSizeIn(bytes, icu::Locale::getDefault()); }

} // namespace Vantrel::ByteCountText
