#pragma once

// Where the sound of this computer's playback goes: the output device's name, the kind of route
// and whether it leaves the machine. The reading and the change notices are injected (on Linux,
// the sound server's sink of our own stream); reads run off the main executor, never two at
// once, and their results are applied on the main executor unless a stop came between. Create,
// use and destroy the monitor on the main executor.

#include "client/playback/statistics/MainExecutorPoster.h"
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class MacPlaybackAudioOutputMonitor {
public:
    struct Snapshot {
        /// The output device's name, trimmed, at most 120 characters.
        std::optional<std::string> outputRoute;
        StreamPlayerStatsSnapshot::AudioRouteType routeType = StreamPlayerStatsSnapshot::AudioRouteType::unknown;
        /// True exactly when the route is a network receiver.
        bool isExternal = false;
        /// The sound server's identity of the device read.
        std::optional<std::uint32_t> deviceID;

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    /// Reads the current output; runs on a pool thread. A reader that cannot reach the sound
    /// server returns the empty snapshot.
    using Reader = std::function<Snapshot()>;
    /// Ends a subscription; called on the main executor.
    using Cancel = std::function<void()>;
    /// Calls the callback (from any thread) after each change of the output; returns its cancel.
    using Subscribe = std::function<Cancel(std::function<void()> onChange)>;

    MacPlaybackAudioOutputMonitor(Reader reader, Subscribe subscribe);
    ~MacPlaybackAudioOutputMonitor();
    MacPlaybackAudioOutputMonitor(const MacPlaybackAudioOutputMonitor&) = delete;
    MacPlaybackAudioOutputMonitor& operator=(const MacPlaybackAudioOutputMonitor&) = delete;

    const Snapshot& snapshot() const noexcept { return snapshot_; }

    /// Starts following the output and reads it once; does nothing while already following.
    void start();
    /// Stops following and clears the snapshot; a read in flight is dropped when it ends.
    void stop();

private:
    struct Anchor {
        MacPlaybackAudioOutputMonitor* monitor;
    };

    void refresh();
    void finish(Snapshot snapshot, std::uint64_t generation);

    Reader reader_;
    Subscribe subscribe_;
    Cancel cancelSubscription_;
    Snapshot snapshot_;
    bool following_ = false;
    bool reading_ = false;
    bool needsRead_ = false;
    std::uint64_t generation_ = 1;
    std::shared_ptr<Anchor> anchor_;
    /// Reads and notices reach the main executor through it, never after the monitor.
    MainExecutorPoster poster_;
};

} // namespace Vantrel
