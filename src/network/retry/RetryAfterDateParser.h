#pragma once

#include "network/coding/JsonReader.h"
#include "network/support/Duration.h"

#include <optional>
#include <string_view>

namespace VantrelNetwork {

/// Reads the three HTTP-date forms of a "Retry-After" header, all in GMT:
///   IMF-fixdate   "Sun, 06 Nov 1994 08:49:37 GMT"
///   RFC 850       "Sunday, 06-Nov-94 08:49:37 GMT"  (two-digit years fall in the 100 years
///                                                    that begin 80 years before `now`)
///   asctime       "Sun Nov  6 08:49:37 1994"
/// Day and month names are English, in any letter case; runs of spaces count as one; the
/// zone is "GMT", "UTC" or "UT", optionally with an offset. Stateless and thread-safe.
class RetryAfterDateParser {
public:
    RetryAfterDateParser() = delete;

    /// The time from `now` to the date, zero for a date in the past; absent when no form reads
    /// the text.
    static std::optional<Duration> parseDateDelay(std::string_view text, Date now);
    /// The date the text names, if one of the three forms reads it.
    static std::optional<Date> parseDate(std::string_view text, Date now);
};

} // namespace VantrelNetwork
