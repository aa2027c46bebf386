#pragma once

// Bounds an asynchronous server check by a time-out: the check races a timer, the first to
// finish decides, and both are stopped as soon as the answer is known or the caller is
// cancelled.

#include "architecture/runtime/Error.h"
#include "architecture/runtime/Task.h"

#include <chrono>
#include <functional>

namespace Vantrel {

/// The timer of a startup status check fired before the check finished.
class StartupStatusCheckError final : public Architecture::Error {
public:
    enum class Code { timedOut };

    static StartupStatusCheckError timedOut() { return StartupStatusCheckError(Code::timedOut); }

    Code errorCode() const noexcept { return code_; }
    std::string domain() const override { return "Vantrel.StartupStatusCheckError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(code_); }
    std::string description() const override { return "timedOut"; }

    friend bool operator==(const StartupStatusCheckError& lhs, const StartupStatusCheckError& rhs) noexcept
    {
        return lhs.code_ == rhs.code_;
    }

private:
    explicit StartupStatusCheckError(Code code) : code_(code) {}
    Code code_;
};

struct StartupStatusCheck {
    /// Waits for the given time (the caller's clock); may end early by throwing.
    using Sleep = std::function<Architecture::Task<void>(std::chrono::nanoseconds)>;
    using Check = std::function<Architecture::Task<void>()>;

    /// Runs `check` and a `sleep(timeout)` timer as two tasks on the global pool (they inherit
    /// the caller's task-locals and priority, not its actor) and answers with whichever ends
    /// first: returns when the check succeeded; throws the check's own error, the sleep's
    /// error, `StartupStatusCheckError::timedOut()` when the timer ran out, or
    /// `CancellationError` when the caller was cancelled (before the call: nothing is started;
    /// while waiting: the wait ends at once). Both tasks are cancelled before this returns or
    /// throws; it does not wait for them to end. Both functions must be safe to call from any
    /// thread.
    static Architecture::Task<void> perform(std::chrono::nanoseconds timeout, Sleep sleep, Check check);
};

/// Whether a failed server check is tried once more.
struct StartupStatusRecoveryBehavior {
    /// Only an attempt that ran out of time, and only when the check is not an automatic
    /// recovery (which keeps what the windows show and is run again later anyway).
    static constexpr bool shouldRetry(bool timedOut, bool isAutomaticRecovery) noexcept
    {
        return timedOut && !isAutomaticRecovery;
    }
};

} // namespace Vantrel
