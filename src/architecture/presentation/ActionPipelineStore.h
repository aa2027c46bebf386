#pragma once

#include "architecture/runtime/Task.h"
#include "architecture/runtime/TaskLocal.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Architecture {

/// Marks one running pipeline step of one screen model. Shared by every copy of the task-local
/// list that holds it, so deactivating it at the end of the step is seen by tasks created
/// during the step too.
class ActionPipelineOwnerLease {
public:
    explicit ActionPipelineOwnerLease(const void* ownerIdentifier) noexcept : ownerIdentifier_(ownerIdentifier) {}

    void deactivate() noexcept { isActive_.store(false, std::memory_order_release); }
    bool matchesActiveOwner(const void* owner) const noexcept
    {
        return isActive_.load(std::memory_order_acquire) && owner == ownerIdentifier_;
    }

private:
    const void* ownerIdentifier_;
    std::atomic<bool> isActive_{true};
};

/// The owner leases of the steps that the calling task runs in (or was created by). They let
/// a screen model's nested submission run inline instead of waiting in the queue behind the
/// very step that waits for it.
struct ActionPipelineStore {
    using Leases = std::vector<std::shared_ptr<ActionPipelineOwnerLease>>;

    static const TaskLocal<Leases>& activeOwners();

    /// Runs `operation` with an active lease for `owner` added; the lease ends with it.
    static Task<void> withActiveOwner(const void* owner, Task<void> operation);
    /// Runs `operation` with no leases, so a submission from it goes through the queue.
    static Task<void> withInactiveOwner(Task<void> operation);
    /// Whether a lease of the calling task matches `owner` and is still active.
    static bool isActive(const void* owner);
};

} // namespace Architecture
