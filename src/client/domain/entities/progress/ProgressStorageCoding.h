#pragma once

// The JSON coders of the progress outbox and the resume markers as stored in the defaults:
// dates as seconds (with fraction) since 2001-01-01T00:00:00Z, keys as written.

#include "network/coding/JSONCoder.h"

#include <chrono>

namespace Vantrel {

/// Seconds from 1970-01-01 to 2001-01-01, both UTC.
inline constexpr std::int64_t progressStorageReferenceOffset = 978'307'200;

/// Dates are written as a JSON number of seconds since 2001-01-01 and read from any JSON number
/// form to the nearest microsecond, so a stored date reads back as the same instant when it was
/// held at whole microseconds. A number whose instant lies outside what a date holds is
/// corrupted data.
VantrelNetwork::JSONEncoder progressStorageEncoder();
VantrelNetwork::JSONDecoder progressStorageDecoder();

/// `date` truncated to whole microseconds: what the stored form keeps.
inline VantrelNetwork::Date wholeMicroseconds(VantrelNetwork::Date date)
{
    return std::chrono::time_point_cast<VantrelNetwork::Date::duration>(
        std::chrono::floor<std::chrono::microseconds>(date));
}

} // namespace Vantrel
