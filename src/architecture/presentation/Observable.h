#pragma once

#include "architecture/presentation/MainThread.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Architecture {

namespace detail {
class ObserverListBase {
public:
    virtual ~ObserverListBase() = default;
    virtual void remove(std::uint64_t id) noexcept = 0;
};
} // namespace detail

/// Keeps one observation alive. Destroying or cancelling it ends the observation; it may
/// outlive the observed value (it then does nothing). Move-only.
class Subscription {
public:
    Subscription() noexcept = default;
    Subscription(std::weak_ptr<detail::ObserverListBase> list, std::uint64_t id) noexcept
        : list_(std::move(list)), id_(id)
    {
    }
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() noexcept
    {
        if (id_ == 0) {
            return;
        }
        if (auto list = list_.lock()) {
            list->remove(id_);
        }
        list_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<detail::ObserverListBase> list_;
    std::uint64_t id_ = 0;
};

/// One observable field of a screen model or coordinator. `set` stores the value and tells
/// the observers only when it differs from the stored one, so assigning an equal value wakes
/// nobody. Confined to the main thread, like its owner: `set` and `observe` stop the program
/// when called from another thread.
///
/// Observers run synchronously inside `set`, in subscription order, and receive the value
/// stored at the time they run. An observer may subscribe or cancel (itself or others)
/// while being notified: new observers hear only later changes, cancelled ones nothing more.
template <class T>
    requires std::equality_comparable<T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const noexcept { return value_; }
    const T& operator*() const noexcept { return value_; }
    const T* operator->() const noexcept { return &value_; }

    /// Stores `value`; returns true (after notifying) when it differed from the stored one.
    bool set(T value)
    {
        presentation::requireMainThread("Observable", "set");
        if (value == value_) {
            return false;
        }
        value_ = std::move(value);
        notify();
        return true;
    }

    /// Stores `value` and tells the observers even when it equals the stored one.
    void assign(T value)
    {
        value_ = std::move(value);
        notify();
    }

    /// Changes the stored value where it stands: `change` is given it and returns whether it
    /// changed anything, and the observers are told only when it did. Unlike `modify`, nothing is
    /// copied or compared, for a large value edited a little at a time. `change` must not read or set this
    /// observable in any other way; should it throw, what it changed before is not told.
    template <class Change>
        requires std::is_invocable_r_v<bool, Change&, T&>
    bool editInPlace(Change&& change)
    {
        presentation::requireMainThread("Observable", "editInPlace");
        if (!change(value_)) {
            return false;
        }
        notify();
        return true;
    }

    /// Appends `items` to a list value and tells the observers, even when `items` is empty. It
    /// costs in proportion to `items`, not to the list: nothing is copied or compared. While the
    /// observers of this change run, `appendedFrom()` is the position of the first appended
    /// element, so an observer that keeps its own copy of the list can take only the new tail.
    void append(T items)
        requires requires(T& list, T& more) { list.insert(list.end(), more.begin(), more.end()); }
    {
        presentation::requireMainThread("Observable", "append");
        const std::size_t start = value_.size();
        value_.insert(value_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        notify(start);
    }

    /// During the notification of an `append`, where the appended elements begin; none during
    /// any other notification and outside notifications. An observer that changes the value
    /// again ends it for the observers after it, which then see the whole value as new.
    std::optional<std::size_t> appendedFrom() const noexcept { return appendedFrom_; }

    /// Replaces elements of a list value where they differ, each `{position, element}` of
    /// `changes` in increasing position order (a position out of the list, or not after the one
    /// before it, is skipped), and tells the observers when at least one element changed;
    /// returns whether it did. Nothing else is copied or compared: the cost follows `changes`,
    /// not the list. While the observers of this change run, `replacedAt()` lists the positions
    /// whose element changed, increasing, so an observer that keeps its own copy of the list
    /// can take only those. An observer that changes the value again ends it for the observers
    /// after it, as for `append`.
    template <class Value = T>
        requires std::same_as<Value, T> && requires(Value& list, std::size_t position) { list[position] = list[position]; }
    bool replaceAt(std::vector<std::pair<std::size_t, typename Value::value_type>> changes)
    {
        presentation::requireMainThread("Observable", "replaceAt");
        std::vector<std::size_t> replaced;
        std::optional<std::size_t> previous;
        for (auto& [position, element] : changes) {
            if (position >= value_.size() || (previous && position <= *previous)) {
                continue;
            }
            previous = position;
            if (value_[position] == element) {
                continue;
            }
            value_[position] = std::move(element);
            replaced.push_back(position);
        }
        if (replaced.empty()) {
            return false;
        }
        notify(std::nullopt, &replaced);
        return true;
    }

    /// During the notification of a `replaceAt`, the positions it changed; null during any
    /// other notification and outside notifications.
    const std::vector<std::size_t>* replacedAt() const noexcept { return replacedAt_; }

    /// Applies `change` to a copy of the value and stores the result with `set`.
    template <class F>
    bool modify(F&& change)
    {
        T copy = value_;
        std::forward<F>(change)(copy);
        return set(std::move(copy));
    }

    /// Calls `observer` after every change from now on, until the subscription ends.
    [[nodiscard]] Subscription observe(Observer observer) const
    {
        presentation::requireMainThread("Observable", "observe");
        if (!list_) {
            list_ = std::make_shared<List>();
        }
        const std::uint64_t id = list_->add(std::move(observer));
        return Subscription(list_, id);
    }

    std::size_t observerCount() const noexcept { return list_ ? list_->count() : 0; }

private:
    class List final : public detail::ObserverListBase {
    public:
        std::uint64_t add(Observer observer)
        {
            const std::uint64_t id = ++lastID_;
            (depth_ > 0 ? added_ : entries_).push_back(Entry{id, std::move(observer)});
            return id;
        }

        void remove(std::uint64_t id) noexcept override
        {
            for (auto* entries : {&entries_, &added_}) {
                for (Entry& entry : *entries) {
                    if (entry.id == id) {
                        // The function may be running right now: destroy it only once no
                        // notification is in progress.
                        entry.id = 0;
                        hasRemoved_ = true;
                        compactIfIdle();
                        return;
                    }
                }
            }
        }

        void notify(const T& value)
        {
            ++depth_;
            const std::size_t count = entries_.size();
            for (std::size_t index = 0; index < count; ++index) {
                if (entries_[index].id != 0) {
                    entries_[index].function(value);
                }
            }
            --depth_;
            compactIfIdle();
        }

        std::size_t count() const noexcept
        {
            std::size_t total = 0;
            for (const auto* entries : {&entries_, &added_}) {
                for (const Entry& entry : *entries) {
                    total += entry.id != 0 ? 1 : 0;
                }
            }
            return total;
        }

    private:
        struct Entry {
            std::uint64_t id;
            Observer function;
        };

        void compactIfIdle() noexcept
        {
            if (depth_ > 0) {
                return;
            }
            if (!added_.empty()) {
                for (Entry& entry : added_) {
                    entries_.push_back(std::move(entry));
                }
                added_.clear();
            }
            if (hasRemoved_) {
                std::erase_if(entries_, [](const Entry& entry) { return entry.id == 0; });
                hasRemoved_ = false;
            }
        }

        std::vector<Entry> entries_;
        std::vector<Entry> added_;
        std::uint64_t lastID_ = 0;
        int depth_ = 0;
        bool hasRemoved_ = false;
    };

    void notify(std::optional<std::size_t> appendedFrom = std::nullopt,
                const std::vector<std::size_t>* replacedAt = nullptr)
    {
        if (!list_) {
            return;
        }
        std::shared_ptr<List> keepAlive = list_;
        appendedFrom_ = appendedFrom;
        replacedAt_ = replacedAt;
        keepAlive->notify(value_);
        appendedFrom_.reset();
        replacedAt_ = nullptr;
    }

    T value_{};
    std::optional<std::size_t> appendedFrom_;
    const std::vector<std::size_t>* replacedAt_ = nullptr;
    mutable std::shared_ptr<List> list_;
};

} // namespace Architecture
