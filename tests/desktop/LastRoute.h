#pragma once

#include <optional>

/// The last route of a navigation path, or nothing when the path is empty (the window at its
/// root, the console at its home). Tests compare it while the path may be changing, so they never
/// read `back()` of an empty path.
template <class Path>
std::optional<typename Path::value_type> lastRoute(const Path& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    return path.back();
}
