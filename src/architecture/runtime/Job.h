#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Architecture {

/// A unit of work for an executor: a callable that runs once, moved (never copied) from the code
/// that queues it to the thread that runs it. Any callable taking no arguments converts to one
/// implicitly, including lambdas that capture move-only values.
///
/// A callable of up to `inlineSize` bytes whose move cannot throw lives inside the job; the
/// runtime's own jobs (a task's resumption, an actor's drain, a continuation resumed by a job) are
/// one or two pointers. A larger one lives on the heap, allocated once when the job is made.
/// Moving a job never allocates and never throws.
class Job {
public:
    static constexpr std::size_t inlineSize = 3 * sizeof(void*);

    Job() noexcept = default;
    Job(std::nullptr_t) noexcept {}

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Job> && !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
                 std::is_invocable_v<std::decay_t<F>&>)
    Job(F&& callable) // NOLINT(google-explicit-constructor): lambdas convert at every `enqueue`
    {
        using Callable = std::decay_t<F>;
        if constexpr (storedInline<Callable>) {
            ::new (static_cast<void*>(storage_)) Callable(std::forward<F>(callable));
            ops_ = &inlineOps<Callable>;
        } else {
            Callable* onHeap = new Callable(std::forward<F>(callable));
            std::memcpy(storage_, &onHeap, sizeof onHeap);
            ops_ = &heapOps<Callable>;
        }
    }

    Job(Job&& other) noexcept { take(other); }
    Job& operator=(Job&& other) noexcept
    {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Job& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    /// Runs the callable. The job must not be empty; it stays intact (the callable is destroyed
    /// with the job), so a job may run more than once if its callable allows it.
    void operator()()
    {
        assert(ops_ != nullptr && "running an empty job");
        ops_->invoke(storage_);
    }

private:
    // `relocate` moves the callable from one buffer to another and ends it in the first; null
    // when copying the buffer's bytes does that (a trivially copyable callable, or the pointer to
    // one on the heap). `destroy` is null when there is nothing to do.
    struct Ops {
        void (*invoke)(void* storage);
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class C>
    static constexpr bool storedInline = sizeof(C) <= inlineSize && alignof(C) <= alignof(void*) &&
                                         std::is_nothrow_move_constructible_v<C>;

    template <class C>
    static C& inlineCallable(void* storage) noexcept
    {
        return *std::launder(static_cast<C*>(storage));
    }
    template <class C>
    static C* heapCallable(void* storage) noexcept
    {
        C* callable;
        std::memcpy(&callable, storage, sizeof callable);
        return callable;
    }

    template <class C>
    static constexpr Ops inlineOps{
        [](void* storage) { inlineCallable<C>(storage)(); },
        std::is_trivially_copyable_v<C> ? nullptr
                                        : +[](void* from, void* to) noexcept {
                                              C& source = inlineCallable<C>(from);
                                              ::new (to) C(std::move(source));
                                              source.~C();
                                          },
        std::is_trivially_destructible_v<C> ? nullptr : +[](void* storage) noexcept { inlineCallable<C>(storage).~C(); },
    };
    template <class C>
    static constexpr Ops heapOps{
        [](void* storage) { (*heapCallable<C>(storage))(); },
        nullptr,
        [](void* storage) noexcept { delete heapCallable<C>(storage); },
    };

    void take(Job& other) noexcept
    {
        if (other.ops_ == nullptr) {
            return;
        }
        if (other.ops_->relocate) {
            other.ops_->relocate(other.storage_, storage_);
        } else {
            std::memcpy(storage_, other.storage_, inlineSize);
        }
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void reset() noexcept
    {
        if (const Ops* ops = std::exchange(ops_, nullptr); ops && ops->destroy) {
            ops->destroy(storage_);
        }
    }

    alignas(void*) unsigned char storage_[inlineSize];
    const Ops* ops_ = nullptr;
};

} // namespace Architecture
