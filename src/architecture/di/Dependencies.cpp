#include "architecture/di/Dependencies.h"

#include "architecture/di/DependencyStorage.h"
#include "architecture/runtime/Executor.h"

#include <cstdio>
#include <cstdlib>

namespace Architecture {

namespace detail {

// The task-local holds a raw pointer to the store. A binding is an aliasing shared_ptr that
// owns the store and points at its `self` member, so one allocation serves both and readers
// keep the store alive for as long as they use it. The root store is never destroyed.
const TaskLocal<DependencyStorage*>& currentDependencyStorage()
{
    static const auto* const local = new TaskLocal<DependencyStorage*>(new DependencyStorage(DependencyValues()));
    return *local;
}

std::shared_ptr<DependencyStorage* const> makeDependencyStorage(DependencyValues values)
{
    auto storage = std::make_shared<DependencyStorage>(std::move(values));
    return std::shared_ptr<DependencyStorage* const>(storage, &storage->self);
}

void requireMainActor(const char* function)
{
    if (!mainExecutor().isCurrent()) {
        std::fprintf(stderr, "%s must be called on the main actor\n", function);
        std::abort();
    }
}

} // namespace detail

DependencyValues Dependencies::current()
{
    const auto binding = detail::currentDependencyStorage().getShared();
    return (*binding)->snapshot(currentTaskID());
}

void Dependencies::installMerged(const DependencyValues& values)
{
    const auto binding = detail::currentDependencyStorage().getShared();
    (*binding)->merge(values, currentTaskID());
}

std::shared_ptr<DependencyInstallation> Dependencies::installMergedScoped(const DependencyValues& values)
{
    const detail::TaskIdentity identity = currentTaskID();
    const auto binding = detail::currentDependencyStorage().getShared();
    // Owns the store: an undo must still find it after the scope that bound it has ended.
    std::shared_ptr<detail::DependencyStorage> storage(binding, *binding);
    const std::uint64_t installID = storage->pushInstall(values, identity);
    return std::make_shared<DependencyInstallation>(
        [storage, identity, installID] { storage->uninstallInstall(identity, installID); });
}

void Dependencies::replaceShared(DependencyValues values)
{
    const auto binding = detail::currentDependencyStorage().getShared();
    (*binding)->replaceShared(std::move(values), currentTaskID());
}

} // namespace Architecture
