#pragma once

// What the canned repositories build their fixtures from.

#include "architecture/core/Clock.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <chrono>

namespace Vantrel::StubFixtures {

/// A new random id.
inline boost::uuids::uuid newID() { return boost::uuids::random_generator()(); }

/// A fixed date long before any real one: 1678-01-01 00:00 UTC, the first whole year the
/// nanosecond clock can hold.
inline Architecture::Date distantPast()
{
    using namespace std::chrono;
    return time_point_cast<Architecture::Date::duration>(sys_days(year(1678) / January / 1));
}

/// A fixed date long after any real one: 2262-01-01 00:00 UTC, the last whole year the
/// nanosecond clock can hold.
inline Architecture::Date distantFuture()
{
    using namespace std::chrono;
    return time_point_cast<Architecture::Date::duration>(sys_days(year(2262) / January / 1));
}

} // namespace Vantrel::StubFixtures
