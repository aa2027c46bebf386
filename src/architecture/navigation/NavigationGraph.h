#pragma once

#include "architecture/navigation/Route.h"
#include "architecture/presentation/SettingsNavigator.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Architecture {

/// The authoritative store of one navigation stack, root first. An actor: every operation
/// runs on the graph's own serial executor, so changes from different tasks never interleave.
/// Owned by a `std::shared_ptr`; callers keep it alive while they await it.
template <Route R>
class NavigationGraph {
public:
    /// `target` is where the graph's serial executor runs its jobs: the global pool unless
    /// given (tests pass their drivable main executor to keep the order deterministic).
    explicit NavigationGraph(std::vector<R> initial, Executor* target = nullptr)
        : executor_(target), path_(initial), initialPath_(std::move(initial))
    {
    }
    NavigationGraph(const NavigationGraph&) = delete;
    NavigationGraph& operator=(const NavigationGraph&) = delete;

    /// The path given at creation; it never changes, so it is read without the actor.
    const std::vector<R>& initialRoutePath() const noexcept { return initialPath_; }

    Task<std::vector<R>> currentPath()
    {
        co_await hopTo(executor_);
        co_return path_;
    }

    Task<void> setPath(std::vector<R> path)
    {
        co_await hopTo(executor_);
        path_ = std::move(path);
    }

    /// Appends `route`, also when it equals the top.
    Task<void> push(R route)
    {
        co_await hopTo(executor_);
        path_.push_back(std::move(route));
    }

    /// Appends `route` unless it equals the top; answers whether it did.
    Task<bool> pushIfNotTop(R route)
    {
        co_await hopTo(executor_);
        if (!path_.empty() && path_.back() == route) {
            co_return false;
        }
        path_.push_back(std::move(route));
        co_return true;
    }

    Task<std::optional<R>> popLast()
    {
        co_await hopTo(executor_);
        if (path_.empty()) {
            co_return std::nullopt;
        }
        std::optional<R> top = std::move(path_.back());
        path_.pop_back();
        co_return top;
    }

    /// Keeps only the first route; an empty path stays empty.
    Task<void> popToRoot()
    {
        co_await hopTo(executor_);
        if (path_.size() > 1) {
            path_.erase(path_.begin() + 1, path_.end());
        }
    }

    Task<void> replaceStack(std::vector<R> path) { return setPath(std::move(path)); }

    Task<bool> contains(R route)
    {
        co_await hopTo(executor_);
        co_return std::find(path_.begin(), path_.end(), route) != path_.end();
    }

    Task<void> reset(R route)
    {
        co_await hopTo(executor_);
        path_ = std::vector<R>{std::move(route)};
    }

private:
    SerialExecutor executor_;
    std::vector<R> path_;
    const std::vector<R> initialPath_;
};

/// Shows the settings by pushing the settings route onto a graph (every time it is asked).
template <Route R>
class NavigationGraphSettingsNavigator final : public SettingsNavigator {
public:
    NavigationGraphSettingsNavigator(std::shared_ptr<NavigationGraph<R>> graph, R destination)
        : graph_(std::move(graph)), destination_(std::move(destination))
    {
    }

    Task<void> goToSettings() override
    {
        std::shared_ptr<NavigationGraph<R>> graph = graph_;
        co_await graph->push(destination_);
    }

private:
    std::shared_ptr<NavigationGraph<R>> graph_;
    R destination_;
};

} // namespace Architecture
