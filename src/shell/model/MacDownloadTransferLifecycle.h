#pragma once

#include "shell/model/MacDownloadTransferLifecycling.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {

/// Keeps at most one download transfer coordinator running, for the account the application
/// model wants: requests only change the wanted state, and one transition (a main-executor
/// task) applies the latest of it, in order. An old coordinator's `stop()` and the end of its
/// cancelled resume come before another's `start()`; a repeated activation starts and resumes
/// nothing; states superseded while a call is in flight are never applied. No timer, no retry,
/// no log lines.
///
/// Main executor only. The transition and resume tasks hold the lifecycle weakly; releasing it
/// cancels nothing.
class MacDownloadTransferLifecycle final : public MacDownloadTransferLifecycling,
                                           public std::enable_shared_from_this<MacDownloadTransferLifecycle> {
public:
    static std::shared_ptr<MacDownloadTransferLifecycle> make();

    Architecture::TaskHandle<void> scheduleActivation(UUID contextID, UUID ownerID,
                                                      std::shared_ptr<DownloadTransferCoordinating> coordinator) override;
    Architecture::TaskHandle<void> scheduleStop(UUID contextID, std::optional<UUID> ownerID) override;
    Architecture::Task<void> resumePendingDownloads(UUID contextID, UUID ownerID) override;
    Architecture::TaskHandle<void> shutdown() override;

private:
    struct Key {
        UUID contextID;
        UUID ownerID;
        bool operator==(const Key&) const = default;
    };
    struct Registration {
        Key key;
        std::shared_ptr<DownloadTransferCoordinating> coordinator;
    };
    struct Transition {
        std::uint64_t id = 0;
        Architecture::TaskHandle<void> task;
    };
    struct Resume {
        std::uint64_t id = 0;
        Key key;
        Architecture::TaskHandle<void> task;
    };

    MacDownloadTransferLifecycle() = default;

    static std::optional<Key> keyOf(const std::optional<Registration>& registration);
    Architecture::TaskHandle<void> enqueueTransitionIfNeeded();
    static Architecture::Task<void> drainTransitions(std::weak_ptr<MacDownloadTransferLifecycle> weak, std::uint64_t id);
    Architecture::Task<void> drain(std::uint64_t id);
    void scheduleRecovery(const Registration& registration);
    static Architecture::Task<void> recover(std::weak_ptr<MacDownloadTransferLifecycle> weak, std::uint64_t id,
                                            Registration registration);

    std::optional<Registration> desired_;
    std::optional<Registration> active_;
    std::optional<Transition> transition_;
    std::optional<Resume> resume_;
    std::optional<Key> resumeRequested_;
    bool isShutdown_ = false;
    std::uint64_t lastTaskID_ = 0;
};

} // namespace Vantrel
