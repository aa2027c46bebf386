#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// When to give freed heap back to the system: once `quiet` has passed since memory was last
/// freed in bulk, once per burst. Scrolling through new artwork evicts the memory cache at every
/// poster, so the release waits until that stops; nothing freed, nothing released.
class IdleHeapReleaseSchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit IdleHeapReleaseSchedule(Clock::duration quiet) : quiet_(quiet) {}

    /// Memory was freed at `now`. True when no release was pending before: the caller arms a
    /// check at `dueAt()`.
    bool noteFreed(Clock::time_point now);
    /// When the pending release is due; nothing when none is pending.
    std::optional<Clock::time_point> dueAt() const;
    /// At a check: true when the pending release is due at `now` (it is then done with); false
    /// when nothing is pending or more was freed since (check again at `dueAt()`).
    bool takeDue(Clock::time_point now);

private:
    Clock::duration quiet_;
    std::optional<Clock::time_point> lastFreed_;
};

/// Releases the heap (`releaseFreedHeap`, on a pool thread) once memory was freed in bulk and
/// then nothing more for `quiet`. Lives on the GUI thread; it hears of freeing through
/// `noteFreed` there or through `evictionHandler` from any thread (the application installs
/// that as the shared artwork pipeline's eviction handler).
class IdleHeapRelease final : public QObject {
public:
    explicit IdleHeapRelease(std::chrono::milliseconds quiet, QObject* parent = nullptr);
    ~IdleHeapRelease() override;

    /// Memory was freed now (GUI thread).
    void noteFreed();
    /// What notes freeing from any thread: it queues a note for the GUI thread unless one is
    /// queued already, so a burst of calls (an eviction per poster while scrolling) is one
    /// note. Harmless once this is destroyed.
    std::function<void()> evictionHandler() const;
    /// How many times a release was started.
    int releaseCount() const { return releaseCount_; }
    /// How many notes queued by the eviction handler the GUI thread took.
    int queuedNoteCount() const { return queuedNoteCount_; }

    static constexpr std::chrono::milliseconds defaultQuiet{3000};

private:
    struct Link;

    void check();

    IdleHeapReleaseSchedule schedule_;
    QTimer timer_;
    /// What the eviction handler holds.
    std::shared_ptr<Link> link_;
    int releaseCount_ = 0;
    int queuedNoteCount_ = 0;
};

} // namespace Vantrel::Desktop
