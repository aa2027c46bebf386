#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <vector>

namespace Architecture {

/// A value that names one place in a navigation stack: copyable, compared by value and
/// hashable through `std::hash`. Every navigation facility is generic over a route type.
template <class R>
concept Route = std::copy_constructible<R> && std::equality_comparable<R> && requires(const R& route) {
    { std::hash<R>{}(route) } -> std::convertible_to<std::size_t>;
};

/// A copy of `routes` without its last element; an empty list stays empty.
template <Route R>
std::vector<R> droppingLast(std::vector<R> routes)
{
    if (!routes.empty()) {
        routes.pop_back();
    }
    return routes;
}

} // namespace Architecture
