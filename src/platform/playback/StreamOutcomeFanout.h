#pragma once

// Hands the loopback proxy's request outcomes to the players that asked for them: a player
// subscribes for the registrations of the source it plays and hears about that source's
// requests only, on the main executor.

#include "platform/streaming/LoopbackStreamProxy.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Vantrel {

class StreamOutcomeFanout {
public:
    using Handler = std::function<void(const StreamRequestOutcome&)>;

    /// The process's fan-out, the one the application's proxy reports to.
    static StreamOutcomeFanout& shared();

    /// From any thread (the proxy's connection threads): queues the outcome on the main
    /// executor for every subscriber of its registration. Returns at once.
    void publish(const StreamRequestOutcome& outcome);

    /// Main executor. `handler` runs on the main executor for each outcome of these
    /// registrations published after this call, until the returned value is dropped (an outcome
    /// already queued then is dropped too).
    [[nodiscard]] std::shared_ptr<void> subscribe(const std::vector<boost::uuids::uuid>& registrationIDs,
                                                  Handler handler);

    /// The proxy observer that publishes here.
    std::function<void(const StreamRequestOutcome&)> observer();

private:
    struct Subscriber;
    std::mutex mutex_;
    std::unordered_multimap<boost::uuids::uuid, std::shared_ptr<Subscriber>, boost::hash<boost::uuids::uuid>>
        subscribers_;
};

} // namespace Vantrel
