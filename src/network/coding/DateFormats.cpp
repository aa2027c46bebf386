/*
 * Converts between `Date`, seconds since 1970, civil UTC fields and ISO 8601 text. Text is read by
 * `parseInternetDateTime`, which checks the layout and passes the fields to `dateFromUTC`, which
 * checks their ranges and applies the offset. Both that path and `dateFromSeconds` end in
 * `clampedDate`, which settles carries and holds the result within the limits of `Date`. Malformed
 * text and impossible fields give an absent result, not an exception.
 */
#include "network/coding/DateFormats.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace VantrelNetwork::detail {

namespace {

constexpr long long nanosPerSecond = 1'000'000'000;
// Whole seconds that `Date` (nanoseconds in a signed 64-bit count) can hold either side of 1970.
constexpr long long maximumSeconds = std::numeric_limits<Date::rep>::max() / nanosPerSecond;

Date clampedDate(long long seconds, long long nanoseconds) noexcept
{
    // Normalise so 0 <= nanoseconds < 1e9.
    seconds += nanoseconds / nanosPerSecond;
    nanoseconds %= nanosPerSecond;
    // The remainder keeps the sign of the dividend, so 5 s and -1 ns become 4 s and 999,999,999
    // ns.
    if (nanoseconds < 0) {
        nanoseconds += nanosPerSecond;
        seconds -= 1;
    }
    // The limit itself, 9223372036 s, is clamped too: with up to 999,999,999 ns added, the sum
    // below could overflow 64 bits.
    if (seconds >= maximumSeconds) {
        return Date::max();
    }
    if (seconds <= -maximumSeconds) {
        return Date::min();
    }
    return Date(Date::duration(seconds * nanosPerSecond + nanoseconds));
}

bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) noexcept
{
    // Callers may ask beyond the end of the text and get false. `out` is written only on success.
    if (at + count > text.size()) {
        return false;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

} // namespace

std::optional<Date> dateFromSeconds(double seconds) noexcept
{
    if (std::isnan(seconds)) {
        return std::nullopt;
    }
    // Both limits are tested before the cast to an integer, which is undefined for a double out of
    // range. Infinities end here as well.
    if (seconds >= static_cast<double>(maximumSeconds)) {
        return Date::max();
    }
    if (seconds <= -static_cast<double>(maximumSeconds)) {
        return Date::min();
    }
    // Stores keep dates to the microsecond, and a double near today's dates carries only a
    // little more than that: rounding there makes a date read from ".123Z" and written as
    // seconds read back equal (the double of 1700000000.123 lies 24 ns from it).
    const double whole = std::floor(seconds);
    // Because `whole` is rounded down, the fraction is never negative: -1.25 gives -2 and 750,000
    // microseconds. A fraction that rounds up to 1,000,000 is carried into the seconds by
    // `clampedDate`.
    const long long microseconds = std::llround((seconds - whole) * 1e6);
    return clampedDate(static_cast<long long>(whole), microseconds * 1000);
}

double secondsSince1970(Date date) noexcept
{
    const long long count = date.time_since_epoch().count();
    long long whole = count / nanosPerSecond;
    long long rest = count % nanosPerSecond;
    // Before 1970 the remainder is negative: a count of -1 becomes -1 s and 999,999,999 ns.
    if (rest < 0) {
        rest += nanosPerSecond;
        whole -= 1;
    }
    return static_cast<double>(whole) + static_cast<double>(rest) / 1e9;
}

std::optional<Date> dateFromUTC(int year, int month, int day, int hour, int minute, int second,
                                long long nanoseconds, long long offsetSeconds) noexcept
{
    using namespace std::chrono;
    const year_month_day civil{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                               std::chrono::day(static_cast<unsigned>(day))};
    // `ok()` rejects days the month lacks, such as 30 February.
    if (month < 1 || month > 12 || day < 1 || !civil.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return std::nullopt;
    }
    const long long days = sys_days(civil).time_since_epoch().count();
    // The offset is subtracted to reach UTC: 12:00 at +02:00 is 10:00.
    const long long seconds = days * 86400 + hour * 3600LL + minute * 60LL + second - offsetSeconds;
    return clampedDate(seconds, nanoseconds);
}

std::optional<Date> parseInternetDateTime(std::string_view text, bool fractionalSeconds) noexcept
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size test precedes the first direct index. Twenty characters is the shortest valid text,
    // ending in Z.
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) ||
        text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    long long nanoseconds = 0;
    if (fractionalSeconds) {
        if (at >= text.size() || text[at] != '.') {
            return std::nullopt;
        }
        ++at;
        const std::size_t start = at;
        // Kept to the nearest microsecond, like a date read from seconds: the seventh digit
        // rounds, later ones do not count.
        long long microseconds = 0;
        // The first digit is worth 100,000 microseconds, so ".5" gives 500,000 without padding.
        long long scale = 100'000;
        bool roundsUp = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            const std::size_t place = at - start;
            if (place < 6) {
                microseconds += (text[at] - '0') * scale;
                scale /= 10;
            } else if (place == 6) {
                roundsUp = text[at] >= '5';
            }
            ++at;
        }
        if (at == start) {
            return std::nullopt;
        }
        // ".1234567" gives 123,457 microseconds. ".9999999" gives a full second, which
        // `clampedDate` carries over.
        nanoseconds = (microseconds + (roundsUp ? 1 : 0)) * 1000;
    }
    long long offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        // `digits` checks its own bounds, but the colon is indexed directly and needs the size
        // test before it.
        if (!digits(text, at + 1, 2, offsetHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // "-05:30" gives -19,800 seconds.
        offset = sign * (offsetHours * 3600LL + offsetMinutes * 60LL);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the text invalid.
    if (at != text.size()) {
        return std::nullopt;
    }
    return dateFromUTC(year, month, day, hour, minute, second, nanoseconds, offset);
}

std::string formatInternetDateTime(Date date)
{
    using namespace std::chrono;
    // Rounding down, not toward zero, puts half a second before 1970 at 23:59:59 on 31 December
    // 1969.
    const auto seconds = floor<std::chrono::seconds>(date);
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day civil(days);
    const hh_mm_ss<std::chrono::seconds> time(seconds - days);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(civil.year()),
                  static_cast<unsigned>(civil.month()), static_cast<unsigned>(civil.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

} // namespace VantrelNetwork::detail
