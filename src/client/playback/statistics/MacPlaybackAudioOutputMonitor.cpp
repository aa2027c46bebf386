/*
 * Keeps a snapshot of the audio output current: a start or a change notice asks for a read, the
 * injected reader runs on the global executor, and its result returns through the poster to
 * finish() on the main executor. Queued work holds only a weak anchor and the generation it was
 * made under, so it neither keeps the anchor alive nor acts for a following that has since
 * stopped.
 */
#include "client/playback/statistics/MacPlaybackAudioOutputMonitor.h"

#include "architecture/runtime/Executor.h"

#include <utility>

namespace Vantrel {

MacPlaybackAudioOutputMonitor::MacPlaybackAudioOutputMonitor(Reader reader, Subscribe subscribe)
    : reader_(std::move(reader)), subscribe_(std::move(subscribe)), anchor_(std::make_shared<Anchor>(Anchor{this}))
{
}

MacPlaybackAudioOutputMonitor::~MacPlaybackAudioOutputMonitor()
{
    // A read the pool finishes from now on, or a late notice, posts nothing: the main executor
    // may go with the monitor's owner (a test's loop), before the pool gets to it.
    poster_.close();
    if (cancelSubscription_) {
        std::exchange(cancelSubscription_, nullptr)();
    }
}

void MacPlaybackAudioOutputMonitor::start()
{
    if (following_) {
        return;
    }
    stop();
    following_ = true;
    if (subscribe_) {
        const std::weak_ptr<Anchor> anchor = anchor_;
        const std::uint64_t generation = generation_;
        cancelSubscription_ = subscribe_([anchor, generation, poster = poster_.handle()] {
            poster.post([anchor, generation] {
                if (const auto held = anchor.lock(); held && held->monitor->generation_ == generation) {
                    held->monitor->refresh();
                }
            });
        });
    }
    refresh();
}

void MacPlaybackAudioOutputMonitor::stop()
{
    // Outdates the read in flight and queued notices, which carry the old number. reading_ stays
    // set because that read still runs: a start() meanwhile only sets needsRead_, and finish()
    // then drops the old result and reads anew.
    ++generation_;
    following_ = false;
    if (cancelSubscription_) {
        std::exchange(cancelSubscription_, nullptr)();
    }
    needsRead_ = false;
    snapshot_ = Snapshot{};
}

void MacPlaybackAudioOutputMonitor::refresh()
{
    if (!following_ || !reader_) {
        return;
    }
    if (reading_) {
        // However many notices come during a read, they lead to one further read after it.
        needsRead_ = true;
        return;
    }
    reading_ = true;
    needsRead_ = false;
    const std::weak_ptr<Anchor> anchor = anchor_;
    Architecture::globalExecutor().enqueue([reader = reader_, anchor, generation = generation_, poster = poster_.handle()] {
        Snapshot read;
        try {
            read = reader();
        } catch (...) {
            read = Snapshot{};
        }
        poster.post([anchor, generation, read = std::move(read)]() mutable {
            if (const auto held = anchor.lock()) {
                held->monitor->finish(std::move(read), generation);
            }
        });
    });
}

void MacPlaybackAudioOutputMonitor::finish(Snapshot snapshot, std::uint64_t generation)
{
    // Cleared for an outdated result too; otherwise refresh() would only set needsRead_ from then
    // on.
    reading_ = false;
    if (generation == generation_) {
        snapshot_ = std::move(snapshot);
    }
    if (needsRead_) {
        refresh();
    }
}

} // namespace Vantrel
