/*
 * Turns loosely formed JSON values into dates and UUIDs, and writes dates back as whole seconds. A
 * date read looks at the JSON kind first: a number is converted directly, while a text is
 * optionally trimmed and then tried as decimal seconds, as an internet date-time and as a plain
 * day. Input that fits no form gives an empty optional, so one odd value does not fail the
 * surrounding record. The functions share no state and can be called in any order.
 */
#include "client/domain/entities/requests/RequestCoding.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/DateFormats.h"
#include "network/support/Text.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace Vantrel::RequestCoding {

namespace {

namespace detail = VantrelNetwork::detail;

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

/// Optional sign, digits with an optional point and fraction, optional exponent, nothing else.
bool isDecimalNumber(std::string_view text) noexcept
{
    // The cursor is shared with the lambda below, which moves it past a run of digits and returns
    // the run's length. The text matches only if the cursor ends exactly at its end.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+"
    // fail.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        // An exponent mark needs at least one digit after it: "1e5" passes, "1e" and "1e+" do not.
        if (digits() == 0) {
            return false;
        }
    }
    return i == text.size();
}

/// The decimal text as seconds, read in the C locale whatever the process locale.
std::optional<Date> dateFromDecimalSeconds(std::string_view text)
{
    // std::from_chars accepts a leading minus but no plus, so the plus has to go first, or "+5"
    // would be refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // A value too large for a double, such as "1e999", is reported in the error code and ends as
    // absent.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds)) {
        return std::nullopt;
    }
    return detail::dateFromSeconds(seconds);
}

} // namespace

std::optional<Date> dateFromDay(std::string_view text)
{
    // The length test comes first because the fixed positions 4 and 7 are read right after it.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int fields[3] = {};
    // Start and length of year, month and day: "2024-03-09" gives 2024, 3 and 9. Only digits are
    // checked here; whether the day exists is left to the conversion at the end.
    const std::pair<std::size_t, std::size_t> spans[] = {{0, 4}, {5, 2}, {8, 2}};
    for (std::size_t n = 0; n < 3; ++n) {
        const auto [start, length] = spans[n];
        for (std::size_t i = start; i < start + length; ++i) {
            if (!isDigit(text[i])) {
                return std::nullopt;
            }
            fields[n] = fields[n] * 10 + (text[i] - '0');
        }
    }
    return detail::dateFromUTC(fields[0], fields[1], fields[2], 0, 0, 0);
}

std::optional<Date> dateFromText(std::string_view text)
{
    // Numbers are tried first and the answer is final: "2024" is 2024 seconds after 1970, not a
    // year, and a number out of range is not retried as a date. A day such as "2024-03-09" fails
    // the number test at its first hyphen and goes on to the later forms.
    if (isDecimalNumber(text)) {
        return dateFromDecimalSeconds(text);
    }
    if (auto date = detail::parseInternetDateTime(text, true)) {
        return date;
    }
    if (auto date = detail::parseInternetDateTime(text, false)) {
        return date;
    }
    return dateFromDay(text);
}

std::optional<Date> decodeDateText(std::string_view text)
{
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return dateFromText(trimmed);
}

std::optional<Date> readLenientDate(const JsonReader& container, std::string_view key, DateText form)
{
    if (!container.contains(key)) {
        return std::nullopt;
    }
    const JsonReader value = container.nested(key);
    // The kind is settled before any read, so each read meets the JSON type it expects; null,
    // booleans, arrays and objects take the default branch.
    switch (value.kind()) {
    case JsonReader::Kind::number:
        try {
            return detail::dateFromSeconds(value.readDouble());
        } catch (const VantrelNetwork::DecodingError&) {
            return std::nullopt; // beyond a double
        }
    case JsonReader::Kind::string:
        return form == DateText::trimmed ? decodeDateText(value.readStringView()) : dateFromText(value.readStringView());
    default:
        return std::nullopt;
    }
}

std::optional<boost::uuids::uuid> readLenientUUID(const JsonReader& container, std::string_view key)
{
    if (!container.contains(key)) {
        return std::nullopt;
    }
    const JsonReader value = container.nested(key);
    if (value.kind() != JsonReader::Kind::string) {
        return std::nullopt;
    }
    return AccountCoding::parseUUID(value.readStringView());
}

std::int64_t wholeSeconds(Date date) noexcept
{
    // `Date` spans about the years 1678 to 2262, so every date has whole seconds in range.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
    // Integer division truncates toward zero and the remainder keeps the sign of the dividend, so
    // dates before 1970 need their own branch. For -1.5 s the quotient is -1 and the rest
    // -500,000,000, which gives -2; for -1.4 s the result stays -1.
    const std::int64_t seconds = nanoseconds / 1'000'000'000;
    const std::int64_t rest = nanoseconds % 1'000'000'000;
    if (rest >= 500'000'000) {
        return seconds + 1;
    }
    if (rest <= -500'000'000) {
        return seconds - 1;
    }
    return seconds;
}

void encodeWholeSeconds(JsonWriter& writer, std::string_view key, const std::optional<Date>& date)
{
    // The key is opened only when there is a date, so an absent one leaves no empty entry behind.
    if (date) {
        writer.nested(key).writeInteger(wholeSeconds(*date));
    }
}

} // namespace Vantrel::RequestCoding
