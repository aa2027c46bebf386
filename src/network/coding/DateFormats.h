#pragma once

// Date conversions shared by the JSON coders and the "Retry-After" reader.

#include "network/coding/JsonReader.h"

#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork::detail {

/// Seconds since 1970 as a date, to the nearest microsecond. Instants beyond the range of
/// `Date` (about the years 1678 to 2262) are held at its limits; NaN gives absent.
std::optional<Date> dateFromSeconds(double seconds) noexcept;
double secondsSince1970(Date date) noexcept;

/// A UTC civil time as a date, held at the limits of `Date`; absent when a field is out of
/// range (month 1-12, a day that exists in that month, hour 0-23, minute 0-59, second 0-59).
std::optional<Date> dateFromUTC(int year, int month, int day, int hour, int minute, int second,
                                long long nanoseconds = 0, long long offsetSeconds = 0) noexcept;

/// An ISO 8601 internet date-time: YYYY-MM-DD "T" hh:mm:ss, then (only and always when
/// `fractionalSeconds`) "." and one or more digits, then "Z" or an offset ±hh:mm. The fraction
/// is kept to the nearest microsecond.
std::optional<Date> parseInternetDateTime(std::string_view text, bool fractionalSeconds) noexcept;

/// YYYY-MM-DDThh:mm:ssZ in UTC, whole seconds (the fraction is dropped).
std::string formatInternetDateTime(Date date);

} // namespace VantrelNetwork::detail
