#pragma once

#include "architecture/core/Clock.h"
#include "architecture/navigation/NavigationGraph.h"
#include "architecture/navigation/NavigationPath.h"
#include "architecture/presentation/Binding.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Architecture {

/// Connects a navigation graph to a navigation stack view: keeps an observable copy of the
/// graph's path for the view, performs programmatic navigation on the graph, and carries the
/// view's own changes (the user going back, the view rewriting its path) into the graph.
///
/// Two rules keep the view from undoing programmatic navigation: a view write made before a
/// programmatic change is void (a generation counter), and for a short window after a
/// programmatic change a view write that would restore the path from before it is ignored
/// (a stale-reversion guard). Confined to the main thread (the binding stops the program when
/// used from another thread; the asynchronous operations move there first); create it with
/// `create`.
template <Route R>
class NavigationCoordinator : public std::enable_shared_from_this<NavigationCoordinator<R>> {
public:
    using Path = std::vector<R>;

    /// A coordinator over `graph`; it shows the graph's initial path until a start-up refresh
    /// (already scheduled) adopts the graph's current one.
    static std::shared_ptr<NavigationCoordinator> create(std::shared_ptr<NavigationGraph<R>> graph,
                                                         std::shared_ptr<Clock> clock, Duration staleReversionGuardDuration)
    {
        std::shared_ptr<NavigationCoordinator> coordinator(
            new NavigationCoordinator(std::move(graph), std::move(clock), staleReversionGuardDuration));
        spawn(startUp(coordinator), &mainExecutor());
        return coordinator;
    }

    /// The same over a new graph with `initial` as its path.
    static std::shared_ptr<NavigationCoordinator> create(Path initial, std::shared_ptr<Clock> clock,
                                                         Duration staleReversionGuardDuration)
    {
        return create(std::make_shared<NavigationGraph<R>>(std::move(initial)), std::move(clock), staleReversionGuardDuration);
    }

    ~NavigationCoordinator() { pendingBindingSyncTask_.cancel(); }

    NavigationCoordinator(const NavigationCoordinator&) = delete;
    NavigationCoordinator& operator=(const NavigationCoordinator&) = delete;

    /// The path the view shows, root first. Changes only through this coordinator.
    const Observable<Path>& path() const noexcept { return path_; }
    const std::shared_ptr<NavigationGraph<R>>& graph() const noexcept { return graph_; }

    /// The stack view's binding: reads `path`; a write is synchronised into the graph later,
    /// in the order the view made its writes.
    Binding<Path> navigationBinding()
    {
        std::weak_ptr<NavigationCoordinator> weak = this->weak_from_this();
        return Binding<Path>(
            [weak] {
                presentation::requireMainThread("NavigationCoordinator", "navigationBinding.get");
                auto self = weak.lock();
                return self ? self->path_.get() : Path{};
            },
            [weak](Path path) {
                presentation::requireMainThread("NavigationCoordinator", "navigationBinding.set");
                if (auto self = weak.lock()) {
                    self->scheduleBindingWrite(std::move(path));
                }
            });
    }

    /// Pushes `route` unless it is already the last element of `path`.
    Task<void> push(R route)
    {
        auto self = this->shared_from_this();
        co_await hopTo(mainExecutor());
        if (!path_.get().empty() && path_.get().back() == route) {
            co_return;
        }
        Path from = path_.get();
        invalidatePendingBindingWrites();
        const bool pushed = co_await graph_->pushIfNotTop(std::move(route));
        co_await refreshFromGraph();
        if (pushed) {
            co_await recordProgrammaticTransition(std::move(from));
        }
    }

    Task<std::optional<R>> pop()
    {
        auto self = this->shared_from_this();
        co_await hopTo(mainExecutor());
        Path from = path_.get();
        invalidatePendingBindingWrites();
        std::optional<R> popped = co_await graph_->popLast();
        co_await refreshFromGraph();
        co_await recordProgrammaticTransition(std::move(from));
        co_return popped;
    }

    Task<void> popToRoot()
    {
        auto self = this->shared_from_this();
        co_await hopTo(mainExecutor());
        Path from = path_.get();
        invalidatePendingBindingWrites();
        co_await graph_->popToRoot();
        co_await refreshFromGraph();
        co_await recordProgrammaticTransition(std::move(from));
    }

    Task<void> replacePath(Path path)
    {
        auto self = this->shared_from_this();
        co_await hopTo(mainExecutor());
        Path from = path_.get();
        invalidatePendingBindingWrites();
        co_await graph_->replaceStack(std::move(path));
        co_await refreshFromGraph();
        co_await recordProgrammaticTransition(std::move(from));
    }

    /// The path the view shows as a type-erased navigation path, root first: what the stack
    /// view of the navigation container is bound to.
    NavigationPath currentNavigationPath() const
    {
        presentation::requireMainThread("NavigationCoordinator", "currentNavigationPath");
        return NavigationPath(path_.get());
    }

    /// Adopts the graph's current path.
    Task<void> refresh()
    {
        auto self = this->shared_from_this();
        co_await hopTo(mainExecutor());
        co_await refreshFromGraph();
    }

    std::uint64_t bindingWriteGeneration() const noexcept { return bindingWriteGeneration_; }

private:
    struct ProgrammaticTransition {
        Path from;
        Path to;
        Date recordedAt;
    };

    NavigationCoordinator(std::shared_ptr<NavigationGraph<R>> graph, std::shared_ptr<Clock> clock, Duration guardDuration)
        : path_(graph->initialRoutePath()), graph_(std::move(graph)), clock_(std::move(clock)),
          staleReversionGuardDuration_(guardDuration)
    {
    }

    static Task<void> startUp(std::weak_ptr<NavigationCoordinator> weak)
    {
        if (auto self = weak.lock()) {
            co_await self->refreshFromGraph();
        }
    }

    /// The guard window in seconds; a negative or non-numeric duration counts as 0.
    double staleReversionGuardWindow() const
    {
        const double seconds = std::chrono::duration<double>(staleReversionGuardDuration_).count();
        return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    }

    static double secondsBetween(Date earlier, Date later) { return std::chrono::duration<double>(later - earlier).count(); }

    Task<void> refreshFromGraph()
    {
        Path current = co_await graph_->currentPath();
        path_.set(std::move(current));
    }

    void invalidatePendingBindingWrites()
    {
        ++bindingWriteGeneration_;
        pendingBindingSyncTask_.cancel();
        pendingBindingSyncTask_ = {};
    }

    Task<void> recordProgrammaticTransition(Path from)
    {
        if (from == path_.get()) {
            co_return;
        }
        Path to = path_.get();
        const Date now = co_await clock_->now();
        recentProgrammaticTransition_ = ProgrammaticTransition{std::move(from), std::move(to), now};
    }

    void scheduleBindingWrite(Path path)
    {
        TaskHandle<void> previous = pendingBindingSyncTask_;
        pendingBindingSyncTask_ = spawn(synchronizeWrite(this->weak_from_this(), std::move(previous),
                                                         bindingWriteGeneration_, std::move(path)),
                                        &mainExecutor());
    }

    static Task<void> synchronizeWrite(std::weak_ptr<NavigationCoordinator> weak, TaskHandle<void> previous,
                                       std::uint64_t generation, Path path)
    {
        if (previous.valid()) {
            co_await previous.value();
            previous = {};
        }
        auto self = weak.lock();
        if (!self || isCurrentTaskCancelled() || generation != self->bindingWriteGeneration_) {
            co_return;
        }
        co_await self->synchronizeGraph(std::move(path));
    }

    Task<void> synchronizeGraph(Path path)
    {
        if (isCurrentTaskCancelled()) {
            co_return;
        }
        // What counts is the time of the synchronisation, not of the write.
        const Date now = co_await clock_->now();
        if (recentProgrammaticTransition_
            && secondsBetween(recentProgrammaticTransition_->recordedAt, now) > staleReversionGuardWindow()) {
            recentProgrammaticTransition_.reset();
        }
        if (shouldIgnoreStaleReversionWrite(path, now)) {
            recentProgrammaticTransition_.reset();
            co_return;
        }
        if (recentProgrammaticTransition_ && path == recentProgrammaticTransition_->to) {
            recentProgrammaticTransition_.reset();
        }
        if (path == path_.get()) {
            co_return;
        }
        recentProgrammaticTransition_.reset();
        path_.set(path);
        co_await graph_->setPath(std::move(path));
        co_await refreshFromGraph();
    }

    bool shouldIgnoreStaleReversionWrite(const Path& path, Date now)
    {
        if (!recentProgrammaticTransition_) {
            return false;
        }
        const double elapsed = secondsBetween(recentProgrammaticTransition_->recordedAt, now);
        if (!(elapsed <= staleReversionGuardWindow())) {
            recentProgrammaticTransition_.reset();
            return false;
        }
        const ProgrammaticTransition& transition = *recentProgrammaticTransition_;
        if (path_.get() != transition.to) {
            return false;
        }
        if (path == transition.from) {
            return true;
        }
        return path.empty() && !transition.from.empty();
    }

    Observable<Path> path_;
    std::shared_ptr<NavigationGraph<R>> graph_;
    std::shared_ptr<Clock> clock_;
    Duration staleReversionGuardDuration_;
    TaskHandle<void> pendingBindingSyncTask_;
    std::uint64_t bindingWriteGeneration_ = 0; // wraps
    std::optional<ProgrammaticTransition> recentProgrammaticTransition_;
};

/// Keeps one navigation coordinator for a view for as long as the view keeps its identity:
/// made once with the system clock and a 350 ms stale-reversion guard.
template <Route R>
class StateNavigationCoordinator {
public:
    explicit StateNavigationCoordinator(std::vector<R> initial)
        : coordinator_(NavigationCoordinator<R>::create(std::move(initial), std::make_shared<SystemClock>(),
                                                        std::chrono::milliseconds(350)))
    {
    }

    const std::shared_ptr<NavigationCoordinator<R>>& wrappedValue() const noexcept { return coordinator_; }

private:
    std::shared_ptr<NavigationCoordinator<R>> coordinator_;
};

} // namespace Architecture
