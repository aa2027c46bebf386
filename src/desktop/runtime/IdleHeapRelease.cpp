#include "IdleHeapRelease.h"

#include "architecture/runtime/Executor.h"
#include "platform/system/HeapRelease.h"

#include <algorithm>
#include <atomic>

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

/// Shared by the eviction handler (any thread) and its object (GUI thread).
struct IdleHeapRelease::Link {
    /// Read and cleared on the GUI thread only.
    IdleHeapRelease* owner;
    /// A note is queued for the GUI thread and not yet taken. It is cleared before the note reads
    /// the clock, so every call that found it set came before that reading, and every later one
    /// queues a note of its own: the release still waits `quiet` after the last call.
    std::atomic<bool> noteQueued{false};
};

IdleHeapRelease::IdleHeapRelease(std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent), schedule_(quiet), link_(std::make_shared<Link>(this))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleHeapRelease::check);
}

IdleHeapRelease::~IdleHeapRelease()
{
    link_->owner = nullptr;
}

std::function<void()> IdleHeapRelease::evictionHandler() const
{
    return [link = link_] {
        if (link->noteQueued.exchange(true)) {
            return;
        }
        Architecture::mainExecutor().enqueue([link] {
            link->noteQueued.store(false);
            if (IdleHeapRelease* const owner = link->owner) {
                ++owner->queuedNoteCount_;
                owner->noteFreed();
            }
        });
    };
}

void IdleHeapRelease::noteFreed()
{
    if (schedule_.noteFreed(IdleHeapReleaseSchedule::Clock::now())) {
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*schedule_.dueAt() - IdleHeapReleaseSchedule::Clock::now()));
    }
}

void IdleHeapRelease::check()
{
    const auto now = IdleHeapReleaseSchedule::Clock::now();
    if (schedule_.takeDue(now)) {
        // A walk of the whole heap (about 10 ms at 200 MB), on a pool thread: the GUI thread
        // goes on, though an allocation of its own waits while the walk holds that arena.
        Architecture::globalExecutor().enqueue([] { releaseFreedHeap(); });
        ++releaseCount_;
    } else if (const auto due = schedule_.dueAt()) {
        timer_.start(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*due - now)));
    }
}

} // namespace Vantrel::Desktop
