#pragma once

#include "architecture/navigation/Route.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Architecture {

/// The back and forward stacks of one navigation history: `path` bottom first (its last route
/// is the page on screen) and `forwardPath` (its last route is the one `forward` reopens
/// first). A plain value; its owner applies every change on one thread.
///
/// History rule: a new page (`push`, `reset`) clears the forward stack; `back` feeds it;
/// `forward` consumes it. Pushing the route already on top changes nothing.
template <Route R>
class NavigationHistory {
public:
    using Path = std::vector<R>;

    NavigationHistory() = default;
    explicit NavigationHistory(Path path) : path_(std::move(path)) {}

    const Path& path() const noexcept { return path_; }
    const Path& forwardPath() const noexcept { return forward_; }
    bool canGoBack() const noexcept { return !path_.empty(); }
    bool canGoForward() const noexcept { return !forward_.empty(); }

    /// Pushes `route` and clears the forward stack, unless `route` is already on top (then
    /// nothing changes). Whether it was pushed.
    bool push(R route)
    {
        if (!path_.empty() && path_.back() == route) {
            return false;
        }
        path_.push_back(std::move(route));
        forward_.clear();
        return true;
    }

    /// Moves the top route onto the forward stack; whether there was one.
    bool back()
    {
        if (path_.empty()) {
            return false;
        }
        forward_.push_back(std::move(path_.back()));
        path_.pop_back();
        return true;
    }

    /// Takes the next forward route and pushes it when `accepts(route)` holds (a refused route
    /// is dropped). Whether a route was pushed.
    template <class Accepts>
    bool forward(Accepts&& accepts)
    {
        if (forward_.empty()) {
            return false;
        }
        R route = std::move(forward_.back());
        forward_.pop_back();
        if (!accepts(std::as_const(route))) {
            return false;
        }
        path_.push_back(std::move(route));
        return true;
    }
    bool forward()
    {
        return forward([](const R&) { return true; });
    }

    /// Makes `path` the back stack and clears the forward stack.
    void reset(Path path = {})
    {
        path_ = std::move(path);
        forward_.clear();
    }

    void discardForward() noexcept { forward_.clear(); }

    /// Drops every page from the first one `matches` on, in the order the history reaches them
    /// (the back stack bottom first, then the forward stack in the order `forward` reopens it).
    /// A match on the back stack cuts it there and clears the forward stack; otherwise the
    /// forward stack keeps only the pages `forward` reaches before its first match. Whether
    /// anything was dropped.
    template <class Matches>
    bool cutBefore(Matches&& matches)
    {
        const auto onPath = std::ranges::find_if(path_, matches);
        if (onPath != path_.end()) {
            path_.erase(onPath, path_.end());
            forward_.clear();
            return true;
        }
        // The forward stack is reached from its end: the first match reached is its last match.
        const auto lastMatch = std::ranges::find_if(forward_.rbegin(), forward_.rend(), matches);
        if (lastMatch == forward_.rend()) {
            return false;
        }
        forward_.erase(forward_.begin(), lastMatch.base());
        return true;
    }

    friend bool operator==(const NavigationHistory&, const NavigationHistory&) = default;

private:
    Path path_;
    Path forward_;
};

} // namespace Architecture
