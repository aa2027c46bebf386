#pragma once

// The calls of a dependency key's default that sends nothing: each fails with a network
// `AppError` saying what is unavailable, before anything leaves the process.

#include "architecture/core/AppError.h"
#include "architecture/runtime/Task.h"

#include <stdexcept>

namespace Vantrel {

/// Fails with `AppError::network(message)` when awaited; `message` is a literal.
inline Architecture::Task<void> refuseUnavailable(const char* message)
{
    throw Architecture::AppError::network(message);
    co_return;
}

/// The same for a call with a result.
template <class T>
Architecture::Task<T> refuseUnavailable(const char* message)
{
    co_await refuseUnavailable(message);
    throw std::logic_error("unreachable");
}

} // namespace Vantrel
