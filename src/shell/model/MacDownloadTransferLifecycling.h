#pragma once

#include "architecture/runtime/Spawn.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>

namespace Vantrel {

class DownloadTransferCoordinating;

/// What the application model needs of the binding between the download transfer coordinator
/// and the signed-in account: a registration is a download context (renewed by the model at
/// every change of account or server) and an owner. Main thread only; the tasks it returns run
/// its serial transitions.
class MacDownloadTransferLifecycling {
public:
    using UUID = boost::uuids::uuid;

    virtual ~MacDownloadTransferLifecycling() = default;

    /// Wants the coordinator active for this context and owner (nothing new when it already
    /// wants exactly these); returns the transition that carries it out. After shutdown: a
    /// finished task.
    virtual Architecture::TaskHandle<void> scheduleActivation(UUID contextID, UUID ownerID,
                                                              std::shared_ptr<DownloadTransferCoordinating> coordinator) = 0;
    /// Drops the wanted registration of this context (and owner, when given) and stops the
    /// active coordinator; returns the transition that carries it out, or a finished task.
    virtual Architecture::TaskHandle<void> scheduleStop(UUID contextID, std::optional<UUID> ownerID) = 0;
    /// Asks the coordinator to resume pending downloads when this context and owner are still
    /// the wanted registration; returns when that is done.
    virtual Architecture::Task<void> resumePendingDownloads(UUID contextID, UUID ownerID) = 0;
    /// Refuses new work from now on and returns the task that carries out what remains
    /// (stopping the active coordinator).
    virtual Architecture::TaskHandle<void> shutdown() = 0;
};

} // namespace Vantrel
