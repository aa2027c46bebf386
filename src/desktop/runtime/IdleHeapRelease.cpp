#include "IdleHeapRelease.h"

#include "architecture/runtime/Executor.h"
#include "desktop/views/ArtworkImages.h"
#include "platform/system/HeapRelease.h"

#include <algorithm>

namespace Vantrel::Desktop {

bool IdleHeapReleaseSchedule::noteFreed(Clock::time_point now)
{
    const bool wasPending = lastFreed_.has_value();
    lastFreed_ = now;
    return !wasPending;
}

std::optional<IdleHeapReleaseSchedule::Clock::time_point> IdleHeapReleaseSchedule::dueAt() const
{
    if (!lastFreed_) {
        return std::nullopt;
    }
    return *lastFreed_ + quiet_;
}

bool IdleHeapReleaseSchedule::takeDue(Clock::time_point now)
{
    if (!lastFreed_ || now < *lastFreed_ + quiet_) {
        return false;
    }
    lastFreed_.reset();
    return true;
}

IdleHeapRelease::IdleHeapRelease(std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent), schedule_(quiet), self_(std::make_shared<IdleHeapRelease*>(this))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleHeapRelease::check);
    // The handler runs on the pipeline's executor; the note is taken on the GUI thread, where
    // this object is destroyed, so the weak pointer is only read there.
    setSharedArtworkEvictionHandler([weak = std::weak_ptr<IdleHeapRelease*>(self_)] {
        Architecture::mainExecutor().enqueue([weak] {
            if (const std::shared_ptr<IdleHeapRelease*> self = weak.lock()) {
                (*self)->noteFreed();
            }
        });
    });
}

IdleHeapRelease::~IdleHeapRelease()
{
    setSharedArtworkEvictionHandler(nullptr);
}

void IdleHeapRelease::noteFreed()
{
    if (schedule_.noteFreed(IdleHeapReleaseSchedule::Clock::now())) {
        timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(*schedule_.dueAt() - IdleHeapReleaseSchedule::Clock::now()));
    }
}

void IdleHeapRelease::check()
{
    const auto now = IdleHeapReleaseSchedule::Clock::now();
    if (schedule_.takeDue(now)) {
        // A walk of the whole heap (about 10 ms at 200 MB): on a pool thread, so no frame waits.
        Architecture::globalExecutor().enqueue([] { releaseFreedHeap(); });
        ++releaseCount_;
    } else if (const auto due = schedule_.dueAt()) {
        timer_.start(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*due - now)));
    }
}

} // namespace Vantrel::Desktop
