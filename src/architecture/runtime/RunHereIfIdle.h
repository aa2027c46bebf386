#pragma once

#include <functional>

namespace Architecture {

class SerialExecutor;

/// Runs `work` at once on the calling thread, any thread, as `executor` when nothing else holds
/// it (no job queued or running, no inline entry) and returns true; otherwise runs nothing and
/// returns false. For short synchronous work that needs the actor's exclusive access and would
/// otherwise wait for a pool thread to take a hop up: `work` must not suspend. Jobs queued
/// meanwhile run after it, as usual.
bool runHereIfIdle(SerialExecutor& executor, const std::function<void()>& work);

} // namespace Architecture
