/*
 * Keeps GET replies open and feeds them from queues that the test fills. The handler given to the
 * server and the endpoint share one State, so a reply still running can use it after the endpoint
 * is gone. Each GET takes over the connection prepared in `next`, then sleeps on `changed` until
 * there are bytes to send or a reason to end. One mutex guards all of it, and one condition
 * variable wakes both the replies and the waiting tests.
 */
#include "support/EventStreamEndpoint.h"

namespace Vantrel::Testing {

EventStreamEndpoint::EventStreamEndpoint(FakeServer& server, const std::string& path)
    : state_(std::make_shared<State>())
{
    server.onHandler("GET", path, [state = state_](const RecordedRequest&) {
        ScriptedReply reply;
        reply.contentType = "text/event-stream";
        reply.stream = [state](const std::function<bool(std::string_view)>& write) {
            std::unique_lock lock(state->mutex);
            // Bytes queued, or a close asked for, before any client came are already in `next`, so
            // this request inherits them; a fresh one takes its place.
            std::shared_ptr<Connection> connection = std::exchange(state->next, std::make_shared<Connection>());
            state->connections.push_back(connection);
            state->changed.notify_all();
            for (;;) {
                state->changed.wait(lock, [&] { return state->ended || connection->closed || !connection->queued.empty(); });
                while (!connection->queued.empty()) {
                    // The piece leaves the queue before the lock is released, since sending may
                    // block and the test must be able to queue more meanwhile.
                    const std::string bytes = std::move(connection->queued.front());
                    connection->queued.pop_front();
                    lock.unlock();
                    const bool written = write(bytes);
                    lock.lock();
                    if (!written) {
                        connection->gone = true;
                        ++state->clientsGone;
                        state->changed.notify_all();
                        return;
                    }
                }
                // Checked only once the queue is empty, so bytes written before a close or the
                // endpoint's end still go out first.
                if (state->ended || connection->closed) {
                    return;
                }
            }
        };
        return reply;
    });
}

EventStreamEndpoint::~EventStreamEndpoint()
{
    std::lock_guard lock(state_->mutex);
    state_->ended = true;
    state_->changed.notify_all();
}

// The caller holds the mutex. After write, close, write on an open connection, the second write
// lands in `next`.
std::shared_ptr<EventStreamEndpoint::Connection> EventStreamEndpoint::latestLocked() const
{
    // A connection closed or gone takes nothing more: what follows is for the next one.
    if (state_->connections.empty() || state_->connections.back()->closed || state_->connections.back()->gone) {
        return state_->next;
    }
    return state_->connections.back();
}

void EventStreamEndpoint::write(std::string bytes)
{
    std::lock_guard lock(state_->mutex);
    latestLocked()->queued.push_back(std::move(bytes));
    state_->changed.notify_all();
}

void EventStreamEndpoint::close()
{
    std::lock_guard lock(state_->mutex);
    latestLocked()->closed = true;
    state_->changed.notify_all();
}

std::size_t EventStreamEndpoint::connections() const
{
    std::lock_guard lock(state_->mutex);
    return state_->connections.size();
}

std::size_t EventStreamEndpoint::clientsGone() const
{
    std::lock_guard lock(state_->mutex);
    return state_->clientsGone;
}

bool EventStreamEndpoint::waitForConnections(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->connections.size() >= count; });
}

bool EventStreamEndpoint::waitForClientsGone(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->clientsGone >= count; });
}

} // namespace Vantrel::Testing
