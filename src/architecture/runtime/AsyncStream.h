#pragma once

#include "architecture/runtime/Task.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Architecture {

namespace detail {

/// The elements a stream holds, first in first out, in one block of slots used round and round:
/// an element costs no allocation of its own (a deque gives every element of more than half a
/// kilobyte a block of its own, allocated as it comes and freed as it goes). The block doubles
/// when full; once the buffer is empty again, a block past `keptBytes` is given back.
template <class T>
class StreamBuffer {
public:
    bool empty() const noexcept { return size_ == 0; }
    std::size_t size() const noexcept { return size_; }
    T& front() noexcept { return *slots_[head_]; }

    void push_back(T&& value)
    {
        if (size_ == slots_.size()) {
            grow();
        }
        slots_[(head_ + size_) & (slots_.size() - 1)].emplace(std::move(value));
        ++size_;
    }
    void pop_front() noexcept
    {
        slots_[head_].reset();
        head_ = (head_ + 1) & (slots_.size() - 1);
        if (--size_ == 0) {
            head_ = 0;
            if (slots_.size() > keptSlots) {
                std::vector<std::optional<T>>().swap(slots_);
            }
        }
    }
    void clear() noexcept
    {
        std::vector<std::optional<T>>().swap(slots_);
        head_ = 0;
        size_ = 0;
    }

private:
    static constexpr std::size_t keptBytes = 16 * 1024;
    static constexpr std::size_t keptSlots = std::max<std::size_t>(8, keptBytes / sizeof(std::optional<T>));

    void grow()
    {
        // Sizes are powers of two, so that a slot's place wraps with a mask. Elements are copied
        // where moving them might throw, so that a failed growth leaves the buffer as it was.
        std::vector<std::optional<T>> grown(std::max<std::size_t>(8, 2 * slots_.size()));
        for (std::size_t index = 0; index < size_; ++index) {
            grown[index].emplace(std::move_if_noexcept(*slots_[(head_ + index) & (slots_.size() - 1)]));
        }
        slots_ = std::move(grown);
        head_ = 0;
    }

    std::vector<std::optional<T>> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

} // namespace detail

/// How an `AsyncStream` buffers elements that no consumer has taken yet.
struct BufferingPolicy {
    enum class Kind { unbounded, bufferingOldest, bufferingNewest };
    Kind kind = Kind::unbounded;
    std::size_t limit = 0;

    static BufferingPolicy unbounded() { return {}; }
    /// Keeps the oldest `limit` elements; a new element is refused when the buffer is full.
    static BufferingPolicy bufferingOldest(std::size_t limit) { return {Kind::bufferingOldest, limit}; }
    /// Keeps the newest `limit` elements; the oldest is dropped to make room.
    static BufferingPolicy bufferingNewest(std::size_t limit) { return {Kind::bufferingNewest, limit}; }
};

template <class T>
struct YieldResult {
    enum class Kind { enqueued, dropped, terminated };
    Kind kind;
    /// For `enqueued`: how many more elements the buffer takes.
    std::size_t remaining = 0;
    /// For `dropped`: the element that was dropped (the new one or the oldest).
    std::optional<T> droppedElement;

    bool isEnqueued() const noexcept { return kind == Kind::enqueued; }
    bool isDropped() const noexcept { return kind == Kind::dropped; }
    bool isTerminated() const noexcept { return kind == Kind::terminated; }
};

/// A first-in-first-out asynchronous sequence: many producers yield without blocking, one
/// consumer awaits `next()`. After `finish()` the consumer drains the buffer and then gets
/// `std::nullopt`; after `finish(error)` it drains the buffer, then `next()` throws the error
/// once and gives `std::nullopt` from then on. Cancelling the consumer while it waits ends the
/// stream.
///
/// Handles end the stream as they go: when the last copy of the `Continuation` is destroyed
/// without `finish()`, the stream finishes (the consumer still drains the buffer); when the last
/// copy of the `AsyncStream` is destroyed (an awaited `next()` holds one), the stream ends, the
/// buffer is freed and the termination callback runs on the thread that dropped it. A
/// termination callback that holds a `Continuation` keeps the producers alive until the stream
/// ends some other way.
template <class T>
class AsyncStream {
    struct State {
        std::mutex mutex;
        BufferingPolicy policy;
        detail::StreamBuffer<T> buffer;
        bool finished = false;
        // The error the stream ended with, until the consumer has been given it.
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        detail::TaskState* waiterTask = nullptr;
        Executor* waiterExecutor = nullptr;
        std::optional<T> handed;
        std::function<void()> onTermination;

        // Ends the stream and wakes a waiting consumer; returns the termination callback to
        // run outside the lock.
        std::function<void()> terminateLocked(bool dropBuffer)
        {
            finished = true;
            if (dropBuffer) {
                buffer.clear();
            }
            if (waiter) {
                auto handle = std::exchange(waiter, {});
                detail::enqueueResume(waiterExecutor, handle, waiterTask);
            }
            return std::exchange(onTermination, {});
        }

        // Ends the stream (see `terminateLocked`) and runs the termination callback. An error
        // is kept only by the first end of the stream, and never when the consumer has gone.
        void terminate(bool dropBuffer, std::exception_ptr failure = nullptr)
        {
            std::function<void()> callback;
            {
                std::lock_guard lock(mutex);
                if (finished && !dropBuffer) {
                    return;
                }
                if (dropBuffer) {
                    error = nullptr;
                } else {
                    error = std::move(failure);
                }
                callback = terminateLocked(dropBuffer);
            }
            if (callback) {
                callback();
            }
        }
    };

    // Shared by every copy of one side's handle; the last copy gone ends the stream.
    struct Producers {
        explicit Producers(std::shared_ptr<State> state) : state(std::move(state)) {}
        Producers(const Producers&) = delete;
        Producers& operator=(const Producers&) = delete;
        ~Producers() { state->terminate(false); }
        const std::shared_ptr<State> state;
    };
    struct Consumer {
        explicit Consumer(std::shared_ptr<State> state) : state(std::move(state)) {}
        Consumer(const Consumer&) = delete;
        Consumer& operator=(const Consumer&) = delete;
        ~Consumer() { state->terminate(true); }
        const std::shared_ptr<State> state;
    };

public:
    class Continuation {
    public:
        Continuation() = default;
        explicit Continuation(std::shared_ptr<State> state)
            : producers_(std::make_shared<Producers>(std::move(state)))
        {
        }

        YieldResult<T> yield(T value) const
        {
            using Kind = typename YieldResult<T>::Kind;
            State& s = *producers_->state;
            std::unique_lock lock(s.mutex);
            if (s.finished) {
                return {Kind::terminated, 0, std::nullopt};
            }
            const auto unlimited = std::numeric_limits<std::size_t>::max();
            const std::size_t limit = s.policy.kind == BufferingPolicy::Kind::unbounded ? unlimited : s.policy.limit;
            if (s.waiter) {
                // The consumer waits, so the buffer is empty: hand the element over directly.
                s.handed.emplace(std::move(value));
                auto handle = std::exchange(s.waiter, {});
                detail::TaskState* task = s.waiterTask;
                Executor* executor = s.waiterExecutor;
                lock.unlock();
                detail::enqueueResume(executor, handle, task);
                return {Kind::enqueued, limit, std::nullopt};
            }
            if (s.buffer.size() < limit) {
                s.buffer.push_back(std::move(value));
                return {Kind::enqueued, limit == unlimited ? unlimited : limit - s.buffer.size(), std::nullopt};
            }
            if (s.policy.kind == BufferingPolicy::Kind::bufferingNewest && limit > 0) {
                T oldest = std::move(s.buffer.front());
                s.buffer.pop_front();
                s.buffer.push_back(std::move(value));
                return {Kind::dropped, 0, std::move(oldest)};
            }
            return {Kind::dropped, 0, std::move(value)};
        }

        /// Ends the stream; the consumer still receives what is buffered.
        void finish() const { producers_->state->terminate(false); }
        /// Ends the stream with `error` (none: normally); the consumer receives what is buffered,
        /// then the error. Ignored once the stream has ended.
        void finish(std::exception_ptr error) const { producers_->state->terminate(false, std::move(error)); }

        /// Called once when the stream ends (finished, or its consumer cancelled).
        void setOnTermination(std::function<void()> callback) const
        {
            std::lock_guard lock(producers_->state->mutex);
            producers_->state->onTermination = std::move(callback);
        }

    private:
        std::shared_ptr<Producers> producers_;
    };

    static std::pair<AsyncStream, Continuation> make(BufferingPolicy policy = BufferingPolicy::unbounded())
    {
        auto state = std::make_shared<State>();
        state->policy = policy;
        return {AsyncStream(state), Continuation(state)};
    }

    AsyncStream() = default;

    /// The next element, or `std::nullopt` once the stream has ended and is drained; throws the
    /// error the stream ended with, once, after the last element.
    Task<std::optional<T>> next() const
    {
        const std::shared_ptr<Consumer> consumer = consumer_; // the consumer waits: it is not gone
        std::shared_ptr<State> state = consumer->state;
        // A buffered element is taken without waiting, so nothing is there for a cancellation to
        // end: a consumer draining a burst sets up no handler per element. A consumer already
        // cancelled takes the way below, which ends the stream.
        if (!isCurrentTaskCancelled()) {
            std::unique_lock lock(state->mutex);
            if (!state->buffer.empty()) {
                std::optional<T> value(std::move(state->buffer.front()));
                state->buffer.pop_front();
                lock.unlock();
                co_return value;
            }
        }
        CancellationHandlerScope onCancel([state] {
            std::function<void()> callback;
            {
                std::lock_guard lock(state->mutex);
                state->error = nullptr; // a cancelled consumer ends without the producers' error
                if (state->finished && !state->waiter) {
                    return;
                }
                callback = state->terminateLocked(true);
            }
            if (callback) {
                callback();
            }
        });
        co_return co_await WaitAwaiter{state.get(), std::nullopt};
    }

private:
    explicit AsyncStream(std::shared_ptr<State> state)
        : consumer_(std::make_shared<Consumer>(std::move(state)))
    {
    }

    struct WaitAwaiter {
        State* s;
        std::optional<T> ready;

        bool await_ready()
        {
            std::lock_guard lock(s->mutex);
            return takeLocked();
        }
        bool await_suspend(std::coroutine_handle<> handle)
        {
            std::lock_guard lock(s->mutex);
            if (takeLocked()) {
                return false;
            }
            s->waiter = handle;
            s->waiterTask = detail::currentTask();
            s->waiterExecutor = s->waiterTask ? s->waiterTask->executor : detail::defaultSpawnExecutor();
            return true;
        }
        std::optional<T> await_resume()
        {
            if (ready) {
                return std::move(ready);
            }
            std::lock_guard lock(s->mutex);
            if (s->handed) {
                return std::exchange(s->handed, std::nullopt);
            }
            if (!s->buffer.empty()) {
                T value = std::move(s->buffer.front());
                s->buffer.pop_front();
                return value;
            }
            if (s->error) {
                std::rethrow_exception(std::exchange(s->error, nullptr));
            }
            return std::nullopt;
        }
        // Takes an element (or the end) if one is there without waiting.
        bool takeLocked()
        {
            if (!s->buffer.empty()) {
                ready.emplace(std::move(s->buffer.front()));
                s->buffer.pop_front();
                return true;
            }
            return s->finished;
        }
    };

    std::shared_ptr<Consumer> consumer_;
};

} // namespace Architecture
