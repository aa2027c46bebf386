#pragma once

#include "architecture/di/DependencyInstallation.h"
#include "architecture/di/DependencyValues.h"
#include "architecture/runtime/Task.h"
#include "architecture/runtime/TaskLocal.h"

#include <concepts>
#include <memory>
#include <utility>

namespace Architecture {

class DependencyContext;

namespace detail {
class DependencyStorage;
/// The store bound to the running task (the process-wide root store when no scope is bound).
const TaskLocal<DependencyStorage*>& currentDependencyStorage();
/// A new store over `values`, as a binding that owns it.
std::shared_ptr<DependencyStorage* const> makeDependencyStorage(DependencyValues values);
/// Stops the program unless the caller runs on the main executor.
void requireMainActor(const char* function);
} // namespace detail

/// Which dependency values running code sees, and the two ways to change them:
///
/// - scopes (`withValues`, `withMainActorValues`, `withContext`, `withMainActorContext`) run
///   an operation with a new store bound for exactly its extent, visible to the tasks it
///   spawns, gone when it returns or throws;
/// - installations (`installMerged`, `installMergedScoped`, `replaceShared`) change the
///   store that is already bound.
///
/// Async forms take the operation as a `Task<R>` (lazy, so it runs inside the binding);
/// sync forms take a callable and bind on the calling thread for its extent.
class Dependencies {
public:
    Dependencies() = delete;

    /// The values the calling code sees now: its own override in the bound store if it has
    /// one, else the store's shared values.
    static DependencyValues current();

    /// Runs `operation` with a new store over the current values as edited by
    /// `change(DependencyValues&)`. The bound store itself is not changed.
    template <class Change, class R>
    static Task<R> withValues(Change change, Task<R> operation)
    {
        DependencyValues values = current();
        change(values);
        co_return co_await bind(std::move(values), std::move(operation));
    }

    template <class Change, class F>
        requires std::invocable<F&>
    static decltype(auto) withValues(Change&& change, F&& operation)
    {
        DependencyValues values = current();
        std::forward<Change>(change)(values);
        return bindSync(std::move(values), std::forward<F>(operation));
    }

    /// The same on the main actor: moves there first and runs the operation there.
    template <class Change, class R>
    static Task<R> withMainActorValues(Change change, Task<R> operation)
    {
        co_await hopTo(mainExecutor());
        DependencyValues values = current();
        change(values);
        co_return co_await bind(std::move(values), std::move(operation));
    }

    /// The same, synchronously; calling it off the main executor is a programming error that
    /// stops the program.
    template <class Change, class F>
        requires std::invocable<F&>
    static decltype(auto) withMainActorValues(Change&& change, F&& operation)
    {
        detail::requireMainActor("Dependencies::withMainActorValues");
        return withValues(std::forward<Change>(change), std::forward<F>(operation));
    }

    /// Runs `operation` with a new store over exactly the context's values: nothing of the
    /// caller's values (or its override) carries over. Defined in DependencyContext.h.
    template <class R>
    static Task<R> withContext(const DependencyContext& context, Task<R> operation);
    template <class F>
        requires std::invocable<F&>
    static decltype(auto) withContext(const DependencyContext& context, F&& operation);
    template <class F>
        requires std::invocable<F&>
    static decltype(auto) withMainActorContext(const DependencyContext& context, F&& operation);

    /// Merges `values` into the bound store for the calling task: a shared write when the
    /// store has no owner yet or the caller owns it, otherwise the caller's own override.
    static void installMerged(const DependencyValues& values);

    /// The same merge, undone by the returned handle (or when the handle is destroyed), from
    /// any thread, always for the installing task.
    [[nodiscard]] static std::shared_ptr<DependencyInstallation> installMergedScoped(const DependencyValues& values);

    /// The bound store's shared values become exactly `values`; every override and every
    /// earlier installation is dropped.
    static void replaceShared(DependencyValues values);

private:
    template <class R>
    static Task<R> bind(DependencyValues values, Task<R> operation)
    {
        return detail::currentDependencyStorage().withShared(detail::makeDependencyStorage(std::move(values)),
                                                             std::move(operation));
    }
    template <class F>
    static decltype(auto) bindSync(DependencyValues values, F&& operation)
    {
        return detail::currentDependencyStorage().withSharedSync(detail::makeDependencyStorage(std::move(values)),
                                                                 std::forward<F>(operation));
    }
};

} // namespace Architecture
