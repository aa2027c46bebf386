/*
 * Resolves a format text and fills its placeholders in one pass from left to right. Each filled
 * placeholder uses up one argument, and numbers are written digit by digit through
 * `appendWholeNumber`, without the C locale. Text arguments are views, so their storage must live
 * until `filled` returns.
 */
#include "client/presentation/downloads/DownloadsTextFormat.h"

#include "client/text/LocalizedText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace Vantrel::DownloadsTextFormat {

namespace {

void appendWholeNumber(std::string& text, std::int64_t value, std::size_t minimumDigits)
{
    char digits[24];
    // Negating in unsigned arithmetic keeps the smallest 64-bit value from overflowing. The
    // magnitude has at most 20 digits, so the buffer of 24 is enough.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const std::size_t count = static_cast<std::size_t>(end - digits);
    if (value < 0) {
        text += '-';
    }
    // The sign is not counted as a digit: with a minimum of 2, 7 gives "07" and -7 gives "-07".
    if (count < minimumDigits) {
        text.append(minimumDigits - count, '0');
    }
    text.append(digits, count);
}

} // namespace

std::string filled(const Architecture::LocalizedStringResource& format, std::initializer_list<Argument> arguments)
{
    const std::string pattern = LocalizedText::resolved(format);
    const std::vector<Argument> values(arguments);
    std::size_t next = 0;
    std::string text;
    text.reserve(pattern.size() + 16);
    // The branches advance `at` past the placeholder's letters and the loop step past the "%"
    // itself. "%@ %.0f%%" with "Remuxing" and 42.0 becomes "Remuxing 42%".
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] != '%') {
            text += pattern[at];
            continue;
        }
        const std::string_view rest = std::string_view(pattern).substr(at + 1);
        // Null once the arguments run out, which sends later placeholders to the last branch.
        const Argument* argument = next < values.size() ? &values[next] : nullptr;
        if (rest.starts_with('%')) {
            text += '%';
            at += 1;
        } else if ((rest.starts_with('d') || rest.starts_with("02d")) && argument &&
                   std::holds_alternative<std::int64_t>(*argument)) {
            const bool padded = rest.starts_with("02d");
            appendWholeNumber(text, std::get<std::int64_t>(*argument), padded ? 2 : 1);
            at += padded ? 3 : 1;
            ++next;
        } else if (rest.starts_with(".0f") && argument && std::holds_alternative<double>(*argument) &&
                   std::fabs(std::get<double>(*argument)) < 1e15) {
            // The default rounding mode rounds ties to even, as printf does.
            const double rounded = std::nearbyint(std::get<double>(*argument));
            // The bound of 1e15 above keeps this cast in range; NaN and infinity fail that
            // comparison too.
            appendWholeNumber(text, static_cast<std::int64_t>(rounded), 1);
            at += 3;
            ++next;
        } else if (rest.starts_with('@') && argument && std::holds_alternative<std::string_view>(*argument)) {
            text += std::get<std::string_view>(*argument);
            at += 1;
            ++next;
        } else {
            // Only the "%" is written here and the following passes copy the rest. The argument is
            // not used up, so the next placeholder may still take it.
            text += '%';
        }
    }
    return text;
}

} // namespace Vantrel::DownloadsTextFormat
