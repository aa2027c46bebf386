#pragma once

// A server-sent event endpoint over `FakeServer`'s streamed replies. Every GET of the path opens
// a connection that stays open until the test closes it; the test writes raw bytes to the
// latest connection in chunks of its choosing, and reads how many connections opened and how
// many clients went away (a write that failed). Declare it after its server: its destructor
// closes every connection, so the server's threads can end.

#include "support/FakeServer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::Testing {

class EventStreamEndpoint {
public:
    EventStreamEndpoint(FakeServer& server, const std::string& path);
    ~EventStreamEndpoint();
    EventStreamEndpoint(const EventStreamEndpoint&) = delete;
    EventStreamEndpoint& operator=(const EventStreamEndpoint&) = delete;

    /// Queues bytes for the latest connection (or the next one to open).
    void write(std::string bytes);
    /// Ends the latest connection's body once what is queued has gone out.
    void close();

    std::size_t connections() const;
    std::size_t clientsGone() const;
    /// Blocks until the count is reached (or the timeout passes); returns whether it was.
    bool waitForConnections(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForClientsGone(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct Connection {
        std::deque<std::string> queued;
        bool closed = false;
        bool gone = false;
    };
    struct State {
        mutable std::mutex mutex;
        mutable std::condition_variable changed;
        std::vector<std::shared_ptr<Connection>> connections;
        std::shared_ptr<Connection> next = std::make_shared<Connection>();
        std::size_t clientsGone = 0;
        bool ended = false;
    };
    std::shared_ptr<Connection> latestLocked() const;

    std::shared_ptr<State> state_;
};

} // namespace Vantrel::Testing
