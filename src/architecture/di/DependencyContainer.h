#pragma once

#include "architecture/di/Dependencies.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyValues.h"

#include <concepts>
#include <memory>
#include <utility>

namespace Architecture {

/// The mutable set of values that the composition root fills by registration, from which
/// contexts are made and through which values are installed.
class DependencyContainer {
public:
    explicit DependencyContainer(DependencyValues values = DependencyValues()) : values_(std::move(values)) {}
    explicit DependencyContainer(const DependencyContext& context) : values_(context.dependencyValues()) {}

    const DependencyValues& values() const noexcept { return values_; }

    /// Stores `value` under `K` and returns the updated container, so registrations chain
    /// on a stored container (each applies to it) or on a fresh one (the chain yields it).
    template <DependencyKey K>
    DependencyContainer& register_(typename K::Value value) &
    {
        values_.set<K>(std::move(value));
        return *this;
    }
    template <DependencyKey K>
    DependencyContainer register_(typename K::Value value) &&
    {
        values_.set<K>(std::move(value));
        return std::move(*this);
    }

    /// Marks the registered values as a composed application's (`DependencyValues::markComposed`):
    /// a key with a composed fallback that was not registered then reads its fallback.
    DependencyContainer& markComposed() &
    {
        values_.markComposed();
        return *this;
    }

    template <DependencyKey K>
    typename K::Value resolve() const
    {
        return values_.get<K>();
    }

    /// A context over the values registered so far; later registrations do not reach it.
    DependencyContext context() const { return DependencyContext(values_); }

    void installIntoCurrentTask() const { Dependencies::installMerged(values_); }
    [[nodiscard]] std::shared_ptr<DependencyInstallation> installScopedIntoCurrentTask() const
    {
        return Dependencies::installMergedScoped(values_);
    }
    void replaceSharedValuesAtApplicationBoundary() const { Dependencies::replaceShared(values_); }

    /// Runs the operation with the container's values merged over the caller's current ones
    /// (the container wins on a shared key; other keys keep the caller's values).
    template <class R>
    Task<R> scope(Task<R> operation) const
    {
        return Dependencies::withValues(mergeInto(), std::move(operation));
    }
    template <class F>
        requires std::invocable<F&>
    decltype(auto) scope(F&& operation) const
    {
        return Dependencies::withValues(mergeInto(), std::forward<F>(operation));
    }
    template <class F>
        requires std::invocable<F&>
    decltype(auto) scopeOnMainActor(F&& operation) const
    {
        return Dependencies::withMainActorValues(mergeInto(), std::forward<F>(operation));
    }

private:
    /// The change of a container scope: the container's entries over the current values.
    struct MergeInto {
        DependencyValues values;
        void operator()(DependencyValues& current) const { current.merge(values); }
    };
    MergeInto mergeInto() const { return MergeInto{values_}; }

    DependencyValues values_;
};

} // namespace Architecture
