#pragma once

#include "architecture/di/DependencyValues.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Architecture::detail {

/// Who is reading or installing: the runtime's never-reused task id, or `rootTaskID` (0)
/// for code outside any task.
using TaskIdentity = std::uint64_t;

/// One store of dependency values: the values every task sees, plus per-task overrides and
/// the stacks of undoable installations. One lock guards it all, held only for plain map
/// work, never while caller code runs.
///
/// The first identity to install into a store owns its shared values; installs by any other
/// identity become that identity's own override, which its child tasks (identities of their
/// own) do not see.
class DependencyStorage {
public:
    explicit DependencyStorage(DependencyValues values);
    DependencyStorage(const DependencyStorage&) = delete;
    DependencyStorage& operator=(const DependencyStorage&) = delete;

    /// The identity's override if it has one, else the shared values.
    DependencyValues snapshot(TaskIdentity identity) const;
    /// Merges over what the identity sees, as a shared write or an override write.
    void merge(const DependencyValues& values, TaskIdentity identity);
    /// The same merge, recorded as an undoable frame. Returns its install id (from 1).
    std::uint64_t pushInstall(const DependencyValues& values, TaskIdentity identity);
    /// Undoes the identity's installation `installID`. Undoing one with newer active frames
    /// above it only marks it; marked frames unwind once they are the newest. Unknown or
    /// already undone ids do nothing.
    void uninstallInstall(TaskIdentity identity, std::uint64_t installID);
    /// The shared values become `values` as given; every override and frame is dropped, so
    /// earlier installation handles become inert.
    void replaceShared(DependencyValues values, TaskIdentity identity);

    /// Points at this store; task-local bindings alias it (see Dependencies.cpp).
    DependencyStorage* const self = this;

private:
    struct InstallFrame {
        std::uint64_t installID;
        DependencyValues previousValues;
        bool wasSharedInstall;
        bool hadTaskOverrideBeforeInstall; // recorded for completeness; a shared frame never reads it
        std::optional<TaskIdentity> previousSharedOwnerTaskIdentity;
        bool pendingUninstall = false;
    };

    /// Applies the shared-or-override rule; returns whether it was a shared write.
    bool applyLocked(const DependencyValues& base, const DependencyValues& values, TaskIdentity identity);
    const DependencyValues& baseLocked(TaskIdentity identity) const;

    mutable std::mutex lock_;
    DependencyValues sharedValues_;
    std::unordered_map<TaskIdentity, DependencyValues> taskOverrides_;
    std::optional<TaskIdentity> sharedOwnerTaskIdentity_;
    std::uint64_t nextInstallID_ = 0;
    std::unordered_map<TaskIdentity, std::vector<InstallFrame>> installFrames_;
};

} // namespace Architecture::detail
