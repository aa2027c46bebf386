#pragma once

#include "architecture/di/Dependencies.h"
#include "architecture/di/DependencyValues.h"

#include <concepts>
#include <utility>

namespace Architecture {

/// A frozen set of dependency values to hand around, adjust and bind while objects are
/// built (a window makes one and creates its screen models inside `scopeOnMainActor`).
class DependencyContext {
public:
    /// Captures the values in force now.
    DependencyContext() : values_(Dependencies::current()) {}
    explicit DependencyContext(DependencyValues values) : values_(std::move(values)) {}

    const DependencyValues& dependencyValues() const noexcept { return values_; }

    /// A new context over a copy of the values as edited by `change(DependencyValues&)`;
    /// this one is unchanged.
    template <class Change>
    DependencyContext overriding(Change&& change) const
    {
        DependencyValues values = values_;
        std::forward<Change>(change)(values);
        return DependencyContext(std::move(values));
    }

    /// The context's value of `K`, or `K`'s default.
    template <DependencyKey K>
    typename K::Value resolve() const
    {
        return values_.get<K>();
    }

    /// Runs the operation with exactly these values bound.
    template <class R>
    Task<R> scope(Task<R> operation) const
    {
        return Dependencies::withContext(*this, std::move(operation));
    }
    template <class F>
        requires std::invocable<F&>
    decltype(auto) scope(F&& operation) const
    {
        return Dependencies::withContext(*this, std::forward<F>(operation));
    }
    /// The same on the main executor (and only there).
    template <class F>
        requires std::invocable<F&>
    decltype(auto) scopeOnMainActor(F&& operation) const
    {
        return Dependencies::withMainActorContext(*this, std::forward<F>(operation));
    }

private:
    DependencyValues values_;
};

template <class R>
Task<R> Dependencies::withContext(const DependencyContext& context, Task<R> operation)
{
    return bind(context.dependencyValues(), std::move(operation));
}

template <class F>
    requires std::invocable<F&>
decltype(auto) Dependencies::withContext(const DependencyContext& context, F&& operation)
{
    return bindSync(context.dependencyValues(), std::forward<F>(operation));
}

template <class F>
    requires std::invocable<F&>
decltype(auto) Dependencies::withMainActorContext(const DependencyContext& context, F&& operation)
{
    detail::requireMainActor("Dependencies::withMainActorContext");
    return bindSync(context.dependencyValues(), std::forward<F>(operation));
}

} // namespace Architecture
