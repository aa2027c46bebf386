#pragma once

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"

namespace Vantrel {

/// Starts an unstructured task on the global pool at utility priority, with the caller's
/// task-locals, and returns its handle (which callers may keep or drop).
inline Architecture::TaskHandle<void> startUtilityTask(Architecture::Task<void> operation)
{
    return Architecture::detail::spawnWith(std::move(operation), &Architecture::globalExecutor(),
                                           Architecture::detail::inheritedLocals(), Architecture::TaskPriority::utility);
}

} // namespace Vantrel
