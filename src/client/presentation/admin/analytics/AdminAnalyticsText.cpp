/*
 * Builds display texts: it fills placeholders in formats, capitalizes words and names languages.
 * `formatted` looks its format up and hands it to `filled`, which scans it once from left to
 * right, taking arguments in order and passing integers to `paddedInteger`. An empty locale is
 * replaced by the device's before digits or language names are produced.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsText.h"

#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrel::AdminAnalyticsText {
namespace {

std::string resolvedLocaleForAnalyticsText(std::string_view locale)
{
    return locale.empty() ? deviceLocaleIdentifier() : std::string(locale);
}

std::string paddedInteger(std::int64_t value, std::size_t width, const std::string& locale)
{
    // As printf's "%0Nd": the width counts the sign; INT64_MIN has no positive twin, so it is
    // never padded (its 19 digits and sign outgrow any width a format here gives).
    if (value == INT64_MIN) {
        return NumberText::integerWithoutGrouping(value, locale);
    }
    const std::int64_t magnitude = value < 0 ? -value : value;
    // Counts the characters to be written: the sign, if any, and the first digit, then one for
    // each further digit. With -7 and width 3 the length is 2, so one zero goes in after the sign
    // and the result is "-07" in Latin digits.
    std::size_t length = value < 0 ? 2 : 1;
    for (std::int64_t rest = magnitude / 10; rest != 0; rest /= 10) {
        ++length;
    }
    if (length >= width) {
        return NumberText::integerWithoutGrouping(value, locale);
    }
    const std::string zero = NumberText::integerWithoutGrouping(0, locale);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t index = length; index < width; ++index) {
        text += zero;
    }
    return text + NumberText::integerWithoutGrouping(magnitude, locale);
}

} // namespace

std::string filled(std::string_view format, std::initializer_list<Argument> arguments, std::string_view locale)
{
    const std::vector<Argument> values(arguments);
    std::size_t next = 0;
    std::string localeText;
    std::string result;
    result.reserve(format.size() + 16);
    for (std::size_t index = 0; index < format.size(); ++index) {
        const char character = format[index];
        if (character != '%' || index + 1 >= format.size()) {
            result += character;
            continue;
        }
        if (format[index + 1] == '%') {
            result += '%';
            ++index;
            continue;
        }
        std::size_t cursor = index + 1;
        bool zeroPadded = false;
        if (format[cursor] == '0') {
            zeroPadded = true;
            ++cursor;
        }
        std::size_t width = 0;
        // Reading stops once the width reaches 64, so it cannot exceed 639 (63, then a 9) and
        // cannot overflow.
        while (cursor < format.size() && format[cursor] >= '0' && format[cursor] <= '9' && width < 64) {
            width = width * 10 + static_cast<std::size_t>(format[cursor] - '0');
            ++cursor;
        }
        // Not a known placeholder: only the percent sign is copied, and the scan resumes right
        // after it.
        if (cursor >= format.size() || (format[cursor] != 'd' && format[cursor] != '@')) {
            result += character;
            continue;
        }
        const bool wantsInteger = format[cursor] == 'd';
        // A mismatched placeholder does not use up the argument: "%@ %d" with the single integer 5
        // gives "%@ 5" in Latin digits.
        if (next >= values.size() || std::holds_alternative<std::int64_t>(values[next]) != wantsInteger) {
            result.append(format.substr(index, cursor - index + 1));
            index = cursor;
            continue;
        }
        if (wantsInteger) {
            // Resolved at the first integer, so a text-only format never asks for the device's
            // locale.
            if (localeText.empty()) {
                localeText = resolvedLocaleForAnalyticsText(locale);
            }
            // A width without the leading zero is read but has no effect: "%5d" fills like "%d".
            result += paddedInteger(std::get<std::int64_t>(values[next]), zeroPadded ? width : 0, localeText);
        } else {
            result += std::get<std::string_view>(values[next]);
        }
        ++next;
        index = cursor;
    }
    return result;
}

std::string formatted(const Architecture::LocalizedStringResource& format, std::initializer_list<Argument> arguments,
                      std::string_view locale)
{
    return filled(LocalizedText::resolved(format), arguments, locale);
}

std::string capitalizedWords(std::string_view text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The null iterator lets ICU open its own title-casing break iterator. The root locale keeps
    // the result independent of the device's language; Turkish rules, for one, would turn "i" into
    // a dotted capital.
    unicode.toTitle(nullptr, icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::string languageDisplayName(std::string_view identifier, std::string_view locale)
{
    const std::string code(identifier);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale language = icu::Locale::forLanguageTag(code, status);
    // A malformed tag comes back as it was given instead of raising an error.
    if (U_FAILURE(status) || language.isBogus()) {
        return code;
    }
    icu::UnicodeString name;
    language.getDisplayName(icu::Locale(resolvedLocaleForAnalyticsText(locale).c_str()), name);
    std::string result;
    name.toUTF8String(result);
    return result.empty() ? code : result;
}

} // namespace Vantrel::AdminAnalyticsText
