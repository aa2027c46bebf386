/*
 * Runs one photo operation at a time as a task on the main executor and publishes whether one is
 * in progress. Each run carries a request ID, and replacing that ID is what makes an earlier run
 * stale. `run` goes through `cancel` first, and `perform` changes the shared state only while its
 * own ID is still current.
 */
#include "desktop/screens/ProfilePhotoPreparation.h"

#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/support/RandomUUID.h"

namespace Vantrel::Desktop {

ProfilePhotoPreparation::ProfilePhotoPreparation() : requestID_(randomUUID()) {}

ProfilePhotoPreparation::~ProfilePhotoPreparation()
{
    if (task_) {
        task_->cancel();
    }
}

void ProfilePhotoPreparation::run(Operation operation)
{
    Architecture::presentation::requireMainThread("ProfilePhotoPreparation", "run");
    // Must come before the ID is read: `cancel` replaces it, and a run holding the old one would
    // return at its first check with `isPreparing_` left true.
    cancel();
    const boost::uuids::uuid requestID = requestID_;
    isPreparing_.set(true);
    task_ = Architecture::spawn(perform(weak_from_this(), requestID, std::move(operation)),
                                &Architecture::mainExecutor());
}

std::optional<Architecture::TaskHandle<void>> ProfilePhotoPreparation::cancel()
{
    Architecture::presentation::requireMainThread("ProfilePhotoPreparation", "cancel");
    std::optional<Architecture::TaskHandle<void>> running = std::move(task_);
    // A moved-from optional still holds a value, so it is emptied explicitly.
    task_.reset();
    if (running) {
        running->cancel();
    }
    // If run A is replaced by run B, A's late ending no longer matches and cannot clear B's flag
    // or task.
    requestID_ = randomUUID();
    isPreparing_.set(false);
    return running;
}

Architecture::Task<void> ProfilePhotoPreparation::perform(std::weak_ptr<ProfilePhotoPreparation> weak,
                                                          boost::uuids::uuid requestID, Operation operation)
{
    {
        // The inner scope releases this strong reference before the wait, so a long operation
        // doesn't keep the object alive.
        const std::shared_ptr<ProfilePhotoPreparation> self = weak.lock();
        if (Architecture::isCurrentTaskCancelled() || !self || !self->isCurrent(requestID)) {
            co_return;
        }
    }
    try {
        co_await operation(requestID);
    } catch (...) {
        // A cancellation (the model retired under a waiting upload): the run just ends.
    }
    const std::shared_ptr<ProfilePhotoPreparation> self = weak.lock();
    if (self && self->isCurrent(requestID)) {
        self->isPreparing_.set(false);
        self->task_.reset();
    }
}

} // namespace Vantrel::Desktop
