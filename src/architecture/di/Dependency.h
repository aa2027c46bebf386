#pragma once

#include "architecture/di/Dependencies.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyKey.h"

namespace Architecture {

/// Reads one dependency from the values in force each time it is read:
/// `Dependency<ClockKey> clock; … clock()->now()`.
template <DependencyKey K>
class Dependency {
public:
    using Value = typename K::Value;

    Dependency() = default;

    Value wrappedValue() const { return Dependencies::current().get<K>(); }
    Value operator()() const { return wrappedValue(); }
};

/// Reads one dependency once, when its owner is built, and keeps that value for the owner's
/// life: a screen model built inside a window's context scope keeps the window's services
/// even when it later runs outside the scope.
template <DependencyKey K>
class DependencySnapshot {
public:
    using Value = typename K::Value;

    /// Captures the value in force now.
    DependencySnapshot() : value_(Dependencies::current().get<K>()) {}
    /// Captures the context's value (or `K`'s default); the values in force are not read.
    explicit DependencySnapshot(const DependencyContext& context) : value_(context.resolve<K>()) {}

    const Value& wrappedValue() const noexcept { return value_; }
    const Value& operator()() const noexcept { return value_; }

private:
    Value value_;
};

} // namespace Architecture
