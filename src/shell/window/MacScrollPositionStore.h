#pragma once

#include "shell/model/MacContentRoute.h"

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vantrel {

/// A window's memory of scroll offsets, keyed by the scrolling view's identifier and the route
/// of its page (none for a destination's root page). Least recently used keys go first once
/// more than `capacity` are kept; saving and reading both count as use. Nothing is persisted.
/// Main thread only.
class MacScrollPositionStore {
public:
    static constexpr std::size_t standardCapacity = 128;

    explicit MacScrollPositionStore(std::size_t capacity = standardCapacity) : capacity_(capacity) {}

    std::size_t capacity() const noexcept { return capacity_; }
    std::size_t count() const noexcept { return offsets_.size(); }

    /// Remembers `offset` (negative offsets as 0); a non-finite offset changes nothing, not
    /// even the recency.
    void save(double offset, std::string_view identifier, const std::optional<MacContentRoute>& route);
    /// The remembered offset, or 0 (a miss changes nothing).
    double offset(std::string_view identifier, const std::optional<MacContentRoute>& route);

private:
    struct Key {
        std::string identifier;
        std::optional<MacContentRoute> route;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        double offset;
        std::list<Key>::iterator recency;
    };

    void touch(Entry& entry);

    std::size_t capacity_;
    /// Least recently used first; holds exactly the keys of `offsets_`.
    std::list<Key> accessOrder_;
    std::unordered_map<Key, Entry, KeyHash> offsets_;
};

} // namespace Vantrel
