#pragma once

#include "architecture/runtime/Error.h"

namespace Architecture {

/// Thrown by cancelled operations. Never wrapped, never retried, never logged as a failure.
class CancellationError final : public Error {
public:
    std::string domain() const override { return "Swift.CancellationError"; }
    std::int64_t code() const override { return 1; }
    std::string description() const override { return "CancellationError()"; }
};

/// True when the calling task has been cancelled (false outside any task).
bool isCurrentTaskCancelled() noexcept;

/// Throws `CancellationError` when the calling task has been cancelled.
void checkCancellation();

/// True when the exception is a `CancellationError`.
bool isCancellation(const std::exception_ptr& error) noexcept;

} // namespace Architecture
