#pragma once

#include "architecture/core/Clock.h"
#include "architecture/presentation/ProgrammingError.h"
#include "architecture/presentation/ViewModelEffectID.h"
#include "architecture/runtime/Task.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace Architecture {

namespace presentation {
/// Sleeps for `interval` on the calling task's current dependency clock.
Task<void> sleepOnCurrentClock(Duration interval);
} // namespace presentation

/// The follow-up work of a handled action: send a further action, await work that yields a
/// further effect, run a cancellable background operation that may produce an action,
/// throttle or debounce one, cancel background operations by identifier, sequence or combine
/// effects, or nothing. The screen model's interpreter is the only code that executes them.
///
/// Work and operations are function objects returning tasks. The interpreter keeps the
/// function object alive until the task it returned has finished, so a lambda coroutine may
/// use its captures.
template <class Action>
class ViewModelSideEffect {
public:
    /// Work on the main executor that cannot fail and yields the next effect.
    using Work = std::function<Task<ViewModelSideEffect>()>;
    /// A background operation on the main executor; may fail; may produce an action.
    using RunOperation = std::function<Task<std::optional<Action>>()>;
    /// Turns an operation's failure (never a cancellation) into an action, or none.
    using ErrorMapping = std::function<std::optional<Action>(std::exception_ptr)>;

    struct Send {
        Action action;
    };
    struct TaskWork {
        Work work;
    };
    struct Run {
        std::optional<ViewModelEffectID> id;
        bool cancelInFlight = false;
        RunOperation operation;
        ErrorMapping mapError{};
    };
    struct Throttle {
        ViewModelEffectID id;
        Duration interval;
        RunOperation operation;
        ErrorMapping mapError{};
    };
    struct Cancel {
        ViewModelEffectID id;
    };
    struct Concatenate {
        std::vector<ViewModelSideEffect> effects;
    };
    struct Merge {
        std::vector<ViewModelSideEffect> effects;
    };
    struct None {};
    using Operation = std::variant<Send, TaskWork, Run, Throttle, Cancel, Concatenate, Merge, None>;

    /// The optional parts of `run`.
    struct RunOptions {
        /// Registered under this identifier (an anonymous one when absent).
        std::optional<ViewModelEffectID> id;
        /// Cancel the identifier's running tasks first.
        bool cancelInFlight = false;
        ErrorMapping mapError{};
    };

    explicit ViewModelSideEffect(Operation operation) : operation_(std::move(operation)) {}

    const Operation& operation() const noexcept { return operation_; }

    static ViewModelSideEffect none() { return ViewModelSideEffect(None{}); }
    static ViewModelSideEffect send(Action action) { return ViewModelSideEffect(Send{std::move(action)}); }
    static ViewModelSideEffect task(Work work) { return ViewModelSideEffect(TaskWork{std::move(work)}); }
    static ViewModelSideEffect run(RunOperation operation, RunOptions options = {})
    {
        return ViewModelSideEffect(
            Run{std::move(options.id), options.cancelInFlight, std::move(operation), std::move(options.mapError)});
    }
    /// Runs `operation` at most once per `interval` under `id`; a start inside the window is
    /// dropped. Stops the program for a negative interval.
    static ViewModelSideEffect throttle(ViewModelEffectID id, Duration interval, RunOperation operation,
                                        ErrorMapping mapError = nullptr)
    {
        if (interval < Duration::zero()) {
            presentation::programmingError("ViewModelSideEffect.throttle: the interval must not be negative");
        }
        return ViewModelSideEffect(Throttle{std::move(id), interval, std::move(operation), std::move(mapError)});
    }
    static ViewModelSideEffect cancel(ViewModelEffectID id) { return ViewModelSideEffect(Cancel{std::move(id)}); }
    static ViewModelSideEffect concatenate(std::vector<ViewModelSideEffect> effects)
    {
        return ViewModelSideEffect(Concatenate{std::move(effects)});
    }
    static ViewModelSideEffect merge(std::vector<ViewModelSideEffect> effects)
    {
        return ViewModelSideEffect(Merge{std::move(effects)});
    }
    /// A `run` under `id` that cancels its predecessor and first sleeps for `interval` on the
    /// current dependency clock, so only the last of a burst runs `operation`.
    static ViewModelSideEffect debounce(ViewModelEffectID id, Duration interval, RunOperation operation,
                                        ErrorMapping mapError = nullptr)
    {
        RunOperation delayed = [operation = std::move(operation), interval]() {
            return debounced(operation, interval);
        };
        return ViewModelSideEffect(Run{std::move(id), true, std::move(delayed), std::move(mapError)});
    }

private:
    static Task<std::optional<Action>> debounced(RunOperation operation, Duration interval)
    {
        co_await presentation::sleepOnCurrentClock(interval);
        co_return co_await operation();
    }

    Operation operation_;
};

} // namespace Architecture
