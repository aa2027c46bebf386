/*
 * Decides, per task identity, whether a write lands in the shared values or in a private override,
 * and keeps what is needed to undo it. Reads and writes both start from `baseLocked`, and both
 * kinds of merge go through `applyLocked`; `pushInstall` also saves the state from before, which
 * `uninstallInstall` puts back. Functions ending in `Locked` need the caller to hold `lock_`
 * already.
 */
#include "architecture/di/DependencyStorage.h"

#include <algorithm>

namespace Architecture::detail {

DependencyStorage::DependencyStorage(DependencyValues values) : sharedValues_(std::move(values)) {}

DependencyValues DependencyStorage::snapshot(TaskIdentity identity) const
{
    std::lock_guard guard(lock_);
    // The copy is made before the guard releases, so the reference into the map never leaves the
    // lock.
    return baseLocked(identity);
}

const DependencyValues& DependencyStorage::baseLocked(TaskIdentity identity) const
{
    if (!taskOverrides_.empty()) {
        if (auto found = taskOverrides_.find(identity); found != taskOverrides_.end()) {
            return found->second;
        }
    }
    return sharedValues_;
}

bool DependencyStorage::applyLocked(const DependencyValues& base, const DependencyValues& values,
                                    TaskIdentity identity)
{
    DependencyValues merged = base;
    merged.merge(values);
    // In a fresh store, if task 7 installs first it writes the shared values and becomes owner;
    // task 9 then gets an override that starts from those values, while further installs by 7 stay
    // shared.
    if (!sharedOwnerTaskIdentity_ || *sharedOwnerTaskIdentity_ == identity) {
        sharedValues_ = std::move(merged);
        sharedOwnerTaskIdentity_ = identity;
        // A leftover override would hide the new shared values from this identity. Nothing is
        // lost, since callers pass that override as `base`.
        taskOverrides_.erase(identity);
        return true;
    }
    taskOverrides_[identity] = std::move(merged);
    return false;
}

void DependencyStorage::merge(const DependencyValues& values, TaskIdentity identity)
{
    std::lock_guard guard(lock_);
    const DependencyValues base = baseLocked(identity);
    applyLocked(base, values, identity);
}

std::uint64_t DependencyStorage::pushInstall(const DependencyValues& values, TaskIdentity identity)
{
    std::lock_guard guard(lock_);
    const std::uint64_t installID = ++nextInstallID_;
    const bool hadOverride = taskOverrides_.contains(identity);
    // This must be a copy, taken before `applyLocked` replaces the values it came from.
    const DependencyValues previous = baseLocked(identity);
    const std::optional<TaskIdentity> previousOwner = sharedOwnerTaskIdentity_;
    const bool shared = applyLocked(previous, values, identity);
    installFrames_[identity].push_back(InstallFrame{
        .installID = installID,
        .previousValues = previous,
        .wasSharedInstall = shared,
        .hadTaskOverrideBeforeInstall = hadOverride,
        .previousSharedOwnerTaskIdentity = previousOwner,
    });
    return installID;
}

void DependencyStorage::uninstallInstall(TaskIdentity identity, std::uint64_t installID)
{
    std::lock_guard guard(lock_);
    auto list = installFrames_.find(identity);
    if (list == installFrames_.end()) {
        return;
    }
    std::vector<InstallFrame>& frames = list->second;
    auto frame = std::find_if(frames.rbegin(), frames.rend(),
                              [&](const InstallFrame& f) { return f.installID == installID; });
    if (frame == frames.rend()) {
        return;
    }
    // With frames 1, 2 and 3, undoing 2 only marks it; undoing 3 then pops 3 and 2, and leaves 1.
    frame->pendingUninstall = true;
    // Strictly last-in-first-out per identity: each restore puts back exactly what its frame
    // saw when it was pushed.
    while (!frames.empty() && frames.back().pendingUninstall) {
        InstallFrame top = std::move(frames.back());
        frames.pop_back();
        if (top.wasSharedInstall) {
            sharedValues_ = std::move(top.previousValues);
            sharedOwnerTaskIdentity_ = top.previousSharedOwnerTaskIdentity;
        } else if (top.hadTaskOverrideBeforeInstall) {
            taskOverrides_[identity] = std::move(top.previousValues);
        } else {
            // This install created the override, so the identity goes back to reading the shared
            // values as they are now, not as saved in the frame.
            taskOverrides_.erase(identity);
        }
    }
    if (frames.empty()) {
        installFrames_.erase(list);
    }
}

void DependencyStorage::replaceShared(DependencyValues values, TaskIdentity identity)
{
    std::lock_guard guard(lock_);
    sharedValues_ = std::move(values);
    sharedOwnerTaskIdentity_ = identity;
    // `nextInstallID_` is not reset, so an id from before this call cannot match a later frame.
    taskOverrides_.clear();
    installFrames_.clear();
}

} // namespace Architecture::detail
