#pragma once

#include "architecture/runtime/Task.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Architecture {

namespace detail {
/// Binds one value on top of the bindings in force and restores them on destruction.
class LocalBindingScope {
public:
    LocalBindingScope(const void* key, std::shared_ptr<const void> value);
    ~LocalBindingScope();
    LocalBindingScope(const LocalBindingScope&) = delete;
    LocalBindingScope& operator=(const LocalBindingScope&) = delete;

private:
    LocalChain saved_;
};
const std::shared_ptr<const void>* findLocal(const void* key) noexcept;
} // namespace detail

/// A value bound for the extent of an operation, inherited by the tasks it spawns (but not by
/// detached tasks), readable from asynchronous and synchronous code alike.
/// A `TaskLocal` is meant to be a long-lived (usually static) object: its address is its key.
template <class T>
class TaskLocal {
public:
    explicit TaskLocal(T defaultValue) : default_(std::make_shared<const T>(std::move(defaultValue))) {}
    TaskLocal(const TaskLocal&) = delete;
    TaskLocal& operator=(const TaskLocal&) = delete;

    /// The innermost bound value, or the default.
    std::shared_ptr<const T> getShared() const noexcept
    {
        if (const auto* bound = detail::findLocal(this)) {
            return std::static_pointer_cast<const T>(*bound);
        }
        return default_;
    }
    T get() const { return *getShared(); }

    /// Runs `operation` with `value` bound; the binding ends when it returns or throws.
    template <class R>
    Task<R> withValue(T value, Task<R> operation) const
    {
        return withShared(std::make_shared<const T>(std::move(value)), std::move(operation));
    }
    template <class R>
    Task<R> withShared(std::shared_ptr<const T> value, Task<R> operation) const
    {
        detail::LocalBindingScope scope(this, std::move(value));
        co_return co_await std::move(operation);
    }

    /// Runs a synchronous function with `value` bound.
    template <class F>
    decltype(auto) withValueSync(T value, F&& function) const
    {
        detail::LocalBindingScope scope(this, std::make_shared<const T>(std::move(value)));
        return std::forward<F>(function)();
    }
    template <class F>
    decltype(auto) withSharedSync(std::shared_ptr<const T> value, F&& function) const
    {
        detail::LocalBindingScope scope(this, std::move(value));
        return std::forward<F>(function)();
    }

private:
    std::shared_ptr<const T> default_;
};

} // namespace Architecture
