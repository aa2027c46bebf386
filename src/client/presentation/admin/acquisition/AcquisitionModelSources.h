#pragma once

// What the acquisition screen models draw from outside besides their dependencies: the jitter
// unit of each polling wait, the identity of each polling or discovery run, and the system's
// current date that their "last updated" stamps show. Tests pass fixed ones.

#include "architecture/core/Clock.h"

#include <boost/uuid/uuid.hpp>

#include <functional>

namespace Vantrel {

struct AcquisitionModelSources {
    /// Uniform in 0…1 when not given.
    std::function<double()> jitterUnit{};
    /// Boost's random UUIDs when not given.
    std::function<boost::uuids::uuid()> runID{};
    /// The system clock's date when not given.
    std::function<Architecture::Date()> now{};

    /// These sources with the standard one in place of each missing one.
    AcquisitionModelSources completed() &&;
};

} // namespace Vantrel
