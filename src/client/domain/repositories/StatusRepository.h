#pragma once

#include "architecture/runtime/Task.h"

namespace Vantrel {

/// Whether the server answers at all.
class StatusRepository {
public:
    virtual ~StatusRepository() = default;

    /// Succeeds when the server answered.
    virtual Architecture::Task<void> checkServerStatus() = 0;
};

} // namespace Vantrel
