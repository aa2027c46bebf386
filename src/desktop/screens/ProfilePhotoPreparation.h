#pragma once

#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// The one running preparation of a profile photo (reading, processing and uploading a pick).
/// A new run supersedes the running one; every cancellation takes a fresh request identifier,
/// so the operation of a superseded run finds itself no longer current at its next check.
/// `isPreparing` is true from a run's start until its operation ends or it is cancelled.
/// Main thread only; hold it through `std::shared_ptr` (its tasks hold it weakly). Released,
/// it cancels its running task.
class ProfilePhotoPreparation : public std::enable_shared_from_this<ProfilePhotoPreparation> {
public:
    /// Receives its request identifier; runs on the main executor.
    using Operation = std::function<Architecture::Task<void>(boost::uuids::uuid requestID)>;

    ProfilePhotoPreparation();
    ~ProfilePhotoPreparation();
    ProfilePhotoPreparation(const ProfilePhotoPreparation&) = delete;
    ProfilePhotoPreparation& operator=(const ProfilePhotoPreparation&) = delete;

    const Architecture::Observable<bool>& isPreparing() const noexcept { return isPreparing_; }
    /// Cancels what runs, then starts `operation` in a main-executor task.
    void run(Operation operation);
    /// Cancels the running task (if any) and returns it; takes a fresh request identifier and
    /// ends `isPreparing`.
    std::optional<Architecture::TaskHandle<void>> cancel();
    bool isCurrent(const boost::uuids::uuid& requestID) const noexcept { return requestID == requestID_; }

private:
    static Architecture::Task<void> perform(std::weak_ptr<ProfilePhotoPreparation> weak, boost::uuids::uuid requestID,
                                            Operation operation);

    Architecture::Observable<bool> isPreparing_{false};
    boost::uuids::uuid requestID_;
    std::optional<Architecture::TaskHandle<void>> task_;
};

} // namespace Vantrel::Desktop
