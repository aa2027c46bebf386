#include "shell/model/MacApplicationCollaborators.h"

#include "shell/model/MacConnectionCheckModel.h"

namespace Vantrel {

using Architecture::Task;
using Architecture::TaskHandle;

namespace {

Task<void> nothing()
{
    co_return;
}

TaskHandle<void> finishedTask()
{
    return Architecture::spawnImmediately(nothing(), &Architecture::mainExecutor());
}

class SilentPlaybackCoordinator final : public MacPlaybackCoordinating {
public:
    void play(MacPlaybackRequest, std::vector<MacPlaybackRequest>) override {}
    void setOnCompletion(CompletionHandler) override {}
    void stop() override {}
    void shutdown() override {}
};

class IdleDownloadTransferLifecycle final : public MacDownloadTransferLifecycling {
public:
    TaskHandle<void> scheduleActivation(UUID, UUID, std::shared_ptr<DownloadTransferCoordinating>) override
    {
        return finishedTask();
    }
    TaskHandle<void> scheduleStop(UUID, std::optional<UUID>) override { return finishedTask(); }
    Task<void> resumePendingDownloads(UUID, UUID) override { co_return; }
    TaskHandle<void> shutdown() override { return finishedTask(); }
};

} // namespace

MacApplicationCollaborators MacApplicationCollaborators::standard()
{
    return MacApplicationCollaborators{
        [] { return MacConnectionCheckModel::make(); },
        [](const AppEnvironment&) { return std::make_shared<SilentPlaybackCoordinator>(); },
        [] { return std::make_shared<IdleDownloadTransferLifecycle>(); },
        std::make_shared<Architecture::SystemClock>(),
    };
}

} // namespace Vantrel
