/*
 * Turns an HTTP date in a header into a point in time or into a wait counted from `now`. Each of
 * the three form functions puts a new `Scanner` at the start of the text and runs it through one
 * `&&` chain, so the first mismatch ends that form and the next starts over from the beginning. A
 * form succeeds only when its chain reaches the end of the text, so trailing characters make it
 * fail. `now` has two uses: it places two-digit years in a century, and it is subtracted from the
 * date to give the delay.
 */
#include "network/retry/RetryAfterDateParser.h"

#include "network/coding/DateFormats.h"
#include "network/support/Text.h"

#include <array>
#include <chrono>

namespace VantrelNetwork {

namespace {

constexpr std::array<std::string_view, 7> shortDays = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
constexpr std::array<std::string_view, 7> longDays = {"sunday",   "monday", "tuesday", "wednesday",
                                                      "thursday", "friday", "saturday"};
constexpr std::array<std::string_view, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};

/// A cursor over the header text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ == text_.size(); }

    // Takes a whole run of blanks, so a padded day such as "Nov  6" reads like "Nov 6". Tabs do
    // not count.
    bool spaces() // one or more
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] == ' ') {
            ++at_;
        }
        return at_ > start;
    }

    bool literal(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    /// Between `minimum` and `maximum` digits.
    bool number(std::size_t minimum, std::size_t maximum, int& out)
    {
        // At most four digits are asked for by the callers here, so `value` stays below 10000 and
        // cannot overflow.
        std::size_t count = 0;
        int value = 0;
        while (at_ < text_.size() && count < maximum && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + (text_[at_] - '0');
            ++at_;
            ++count;
        }
        out = value;
        // A digit left over after `maximum` is a failure, not the start of the next field: "123"
        // read with a maximum of 2 fails. On failure the cursor has already moved and `out` is
        // written, so callers must give up the whole form.
        return count >= minimum && !(at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9');
    }

    // Takes the longest run of ASCII letters, possibly none; an empty word matches no name in the
    // tables and so fails in the caller.
    std::string_view word()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && ((text_[at_] >= 'A' && text_[at_] <= 'Z') || (text_[at_] >= 'a' && text_[at_] <= 'z'))) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    // Accepts short and long names alike in each form. The name is only recognised; it plays no
    // part in computing the date.
    bool dayName()
    {
        const std::string lower = Text::asciiLowercased(word());
        for (std::size_t i = 0; i < 7; ++i) {
            if (lower == shortDays[i] || lower == longDays[i]) {
                return true;
            }
        }
        return false;
    }

    bool monthName(int& month)
    {
        const std::string lower = Text::asciiLowercased(word());
        for (std::size_t i = 0; i < months.size(); ++i) {
            if (lower == months[i]) {
                month = static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    }

    bool time(int& hour, int& minute, int& second)
    {
        return number(1, 2, hour) && literal(':') && number(2, 2, minute) && literal(':') && number(2, 2, second);
    }

    /// "GMT", "UTC" or "UT", then optionally an offset: "+1", "+01", "+0100" or "+01:00".
    bool zone(long long& offsetSeconds)
    {
        const std::string name = Text::asciiLowercased(word());
        if (name != "gmt" && name != "utc" && name != "ut") {
            return false;
        }
        // A bare zone name means offset zero. The sign must follow the name directly, since a
        // space in between is left unread and then fails `atEnd`.
        offsetSeconds = 0;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            const int sign = text_[at_] == '-' ? -1 : 1;
            ++at_;
            int hours = 0;
            int minutes = 0;
            const std::size_t start = at_;
            if (!number(1, 4, hours)) {
                return false;
            }
            // Three or four digits hold hours and minutes together: "+0130" reads as 130, which
            // splits into 1 hour and 30 minutes, giving 5400 seconds. With one or two digits the
            // minutes are optional and need a colon, as in "+01:30".
            if (at_ - start > 2) { // "0100"
                minutes = hours % 100;
                hours /= 100;
            } else if (literal(':') && !number(2, 2, minutes)) {
                return false;
            }
            if (hours > 23 || minutes > 59) {
                return false;
            }
            offsetSeconds = sign * (hours * 3600LL + minutes * 60LL);
        }
        return true;
    }

private:
    // Only a view, so the header text must outlive the scanner and the words it returns.
    std::string_view text_;
    // Moves forward only; nothing steps back after a failed read.
    std::size_t at_ = 0;
};

int yearOf(Date date)
{
    // `floor` keeps times before 1970 on the right day: one second before the epoch belongs to
    // 1969, while truncation towards zero would give 1970.
    const auto days = std::chrono::floor<std::chrono::days>(date);
    return static_cast<int>(std::chrono::year_month_day(days).year());
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<Date> imfFixdate(std::string_view text)
{
    Scanner s(text);
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    long long offset = 0;
    if (s.dayName() && s.literal(',') && s.spaces() && s.number(1, 2, day) && s.spaces() && s.monthName(month) &&
        s.spaces() && s.number(4, 4, year) && s.spaces() && s.time(hour, minute, second) && s.spaces() &&
        s.zone(offset) && s.atEnd()) {
        return detail::dateFromUTC(year, month, day, hour, minute, second, 0, offset);
    }
    return std::nullopt;
}

// "Sunday, 06-Nov-94 08:49:37 GMT"
std::optional<Date> rfc850(std::string_view text, Date now)
{
    Scanner s(text);
    int day = 0, month = 0, twoDigitYear = 0, hour = 0, minute = 0, second = 0;
    long long offset = 0;
    if (s.dayName() && s.literal(',') && s.spaces() && s.number(1, 2, day) && s.literal('-') && s.monthName(month) &&
        s.literal('-') && s.number(2, 2, twoDigitYear) && s.spaces() && s.time(hour, minute, second) && s.spaces() &&
        s.zone(offset) && s.atEnd()) {
        // With `now` in 2024 the window starts at 1944. "94" becomes 1900 + 94 = 1994 and stays;
        // "30" becomes 1930, lies before the window and moves to 2030. The results run from 1944
        // to 2043.
        const int windowStart = yearOf(now) - 80;
        int year = windowStart - (windowStart % 100) + twoDigitYear;
        if (year < windowStart) {
            year += 100;
        }
        return detail::dateFromUTC(year, month, day, hour, minute, second, 0, offset);
    }
    return std::nullopt;
}

// "Sun Nov  6 08:49:37 1994"
std::optional<Date> asctime(std::string_view text)
{
    Scanner s(text);
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // This form has no comma and no zone, and the year comes last, so the fields are passed on
    // without an offset.
    if (s.dayName() && s.spaces() && s.monthName(month) && s.spaces() && s.number(1, 2, day) && s.spaces() &&
        s.time(hour, minute, second) && s.spaces() && s.number(4, 4, year) && s.atEnd()) {
        return detail::dateFromUTC(year, month, day, hour, minute, second);
    }
    return std::nullopt;
}

} // namespace

std::optional<Date> RetryAfterDateParser::parseDate(std::string_view text, Date now)
{
    // The separators exclude one another (comma with spaces, comma with hyphens, no comma), so at
    // most one form can match and the order does not change the result.
    if (auto date = imfFixdate(text)) {
        return date;
    }
    if (auto date = rfc850(text, now)) {
        return date;
    }
    return asctime(text);
}

std::optional<Duration> RetryAfterDateParser::parseDateDelay(std::string_view text, Date now)
{
    const std::optional<Date> date = parseDate(text, now);
    if (!date) {
        return std::nullopt;
    }
    // An unreadable text is absent, but a readable date in the past gives a zero delay, so callers
    // can tell the two apart.
    const double seconds = detail::secondsSince1970(*date) - detail::secondsSince1970(now);
    return durationFromSeconds(seconds > 0 ? seconds : 0.0);
}

} // namespace VantrelNetwork
