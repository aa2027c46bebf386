/*
 * Keeps a per-task list of leases that shows whether a task runs inside a given owner's step. The
 * two wrappers bind a changed copy of that list around an operation, and the lookup scans the list
 * the calling task sees.
 */
#include "architecture/presentation/ActionPipelineStore.h"

namespace Architecture {

const TaskLocal<ActionPipelineStore::Leases>& ActionPipelineStore::activeOwners()
{
    static const auto* local = new TaskLocal<Leases>(Leases{}); // never destroyed: tasks may outlive exit
    return *local;
}

Task<void> ActionPipelineStore::withActiveOwner(const void* owner, Task<void> operation)
{
    auto lease = std::make_shared<ActionPipelineOwnerLease>(owner);
    Leases leases = *activeOwners().getShared();
    leases.push_back(lease);
    // Its destructor also runs when the operation throws, so tasks that inherited the list stop
    // matching this owner either way.
    struct Deactivate {
        std::shared_ptr<ActionPipelineOwnerLease> lease;
        ~Deactivate() { lease->deactivate(); }
    } deactivate{lease};
    co_await activeOwners().withValue(std::move(leases), std::move(operation));
}

Task<void> ActionPipelineStore::withInactiveOwner(Task<void> operation)
{
    co_await activeOwners().withValue(Leases{}, std::move(operation));
}

bool ActionPipelineStore::isActive(const void* owner)
{
    const auto leases = activeOwners().getShared();
    for (const auto& lease : *leases) {
        if (lease->matchesActiveOwner(owner)) {
            return true;
        }
    }
    return false;
}

} // namespace Architecture
