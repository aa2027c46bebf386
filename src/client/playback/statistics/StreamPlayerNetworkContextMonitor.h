#pragma once

// Keeps the network context of the device current while a stream plays. The watch itself is
// injected: it reports contexts from any thread, and each report crosses to the main executor,
// where reports of a stopped or restarted watch are dropped. Create, use and destroy the monitor
// on the main executor.

#include "client/playback/statistics/MainExecutorPoster.h"
#include "client/playback/statistics/StreamPlayerNetworkContext.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Vantrel {

class StreamPlayerNetworkContextMonitor {
public:
    /// Called from any thread with each context the watch computes.
    using UpdateHandler = std::function<void(StreamPlayerNetworkContext)>;
    /// Ends a watch; called on the main executor.
    using Cancel = std::function<void()>;
    /// Starts a watch that reports to the handler until cancelled.
    using StartMonitoring = std::function<Cancel(UpdateHandler)>;

    explicit StreamPlayerNetworkContextMonitor(StartMonitoring startMonitoring);
    ~StreamPlayerNetworkContextMonitor();
    StreamPlayerNetworkContextMonitor(const StreamPlayerNetworkContextMonitor&) = delete;
    StreamPlayerNetworkContextMonitor& operator=(const StreamPlayerNetworkContextMonitor&) = delete;

    /// `unknown` when stopped.
    StreamPlayerNetworkContext context() const noexcept { return context_; }
    /// Called on the main executor after a report changed the context; set it before `start()`.
    std::function<void(StreamPlayerNetworkContext)> onChange;

    /// Stops any watch, then starts a new one.
    void start();
    /// Ends the watch and sets the context to `unknown` without telling `onChange`.
    void stop();

private:
    struct Anchor {
        StreamPlayerNetworkContextMonitor* monitor;
    };

    void receive(StreamPlayerNetworkContext context, std::uint64_t generation);

    StartMonitoring startMonitoring_;
    Cancel cancelMonitoring_;
    StreamPlayerNetworkContext context_ = StreamPlayerNetworkContext::unknown;
    /// 0 while stopped; every start takes the next number.
    std::uint64_t generation_ = 0;
    std::uint64_t lastGeneration_ = 0;
    /// Reports hold it weakly: a report queued for a destroyed monitor finds nothing.
    std::shared_ptr<Anchor> anchor_;
    /// Reports reach the main executor through it, never after the monitor.
    MainExecutorPoster poster_;
};

} // namespace Vantrel
