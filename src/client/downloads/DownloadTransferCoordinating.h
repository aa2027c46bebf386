#pragma once

#include "architecture/runtime/Task.h"

namespace Vantrel {

/// What the application asks of the file transfers of downloads: start and stop them, resume
/// transfers left pending, and hear that the downloads use case created new work. Shared by
/// many callers on any thread.
class DownloadTransferCoordinating {
public:
    virtual ~DownloadTransferCoordinating() = default;

    virtual Architecture::Task<void> start() = 0;
    virtual Architecture::Task<void> stop() = 0;
    virtual Architecture::Task<void> resumePendingDownloads() = 0;
    virtual Architecture::Task<void> workDidBecomeAvailable() = 0;
};

/// Does nothing: what stands in wherever no transfer coordinator was registered.
class NoopDownloadTransferCoordinator final : public DownloadTransferCoordinating {
public:
    Architecture::Task<void> start() override { co_return; }
    Architecture::Task<void> stop() override { co_return; }
    Architecture::Task<void> resumePendingDownloads() override { co_return; }
    Architecture::Task<void> workDidBecomeAvailable() override { co_return; }
};

} // namespace Vantrel
