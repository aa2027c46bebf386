#pragma once

#include "architecture/navigation/NavigationEvent.h"

#include <boost/uuid/uuid_hash.hpp>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Architecture {

/// The ordered queue of pending navigation events of one runtime. Appending, removal by id,
/// the route tests and the oldest-event lookup take constant time: a removed id stays in the
/// order as a tombstone, a head index replaces removal from the front, and per-route counts
/// answer whether a route is pending. The dead prefix is cut and the tombstones squeezed
/// out once they make up at least half of the order and number at least 64, so memory stays
/// proportional to the live events. Confined to the main executor with its runtime.
template <Route R>
class NavigationEventQueue {
public:
    using Event = NavigationEvent<R>;
    static constexpr std::size_t trimThreshold = 64;

    std::size_t count() const noexcept { return eventsByID_.size(); }

    /// The oldest live event.
    std::optional<Event> first()
    {
        advanceHeadToLiveEvent();
        if (headIndex_ >= orderedIDs_.size()) {
            return std::nullopt;
        }
        return eventsByID_.at(orderedIDs_[headIndex_]);
    }

    /// The live events, oldest first.
    std::vector<Event> allEvents()
    {
        advanceHeadToLiveEvent();
        std::vector<Event> events;
        events.reserve(eventsByID_.size());
        for (std::size_t index = headIndex_; index < orderedIDs_.size(); ++index) {
            if (auto found = eventsByID_.find(orderedIDs_[index]); found != eventsByID_.end()) {
                events.push_back(found->second);
            }
        }
        return events;
    }

    /// The route of the newest live event. Scans back over tombstones; does not move the head.
    std::optional<R> lastRoute() const
    {
        for (std::size_t index = orderedIDs_.size(); index > headIndex_; --index) {
            if (auto found = eventsByID_.find(orderedIDs_[index - 1]); found != eventsByID_.end()) {
                return found->second.route();
            }
        }
        return std::nullopt;
    }

    bool containsRoute(const R& route) const
    {
        auto found = routeCounts_.find(route);
        return found != routeCounts_.end() && found->second > 0;
    }

    bool containsEvent(const boost::uuids::uuid& id) const { return eventsByID_.contains(id); }

    /// Appends at the tail; an event whose id is already live is removed first, so the id ends
    /// up once, at the tail, with the later event's contents.
    void append(const Event& event)
    {
        if (eventsByID_.contains(event.id())) {
            remove(event.id());
        }
        orderedIDs_.push_back(event.id());
        eventsByID_.insert_or_assign(event.id(), event);
        ++routeCounts_[event.route()];
    }

    std::optional<Event> remove(const boost::uuids::uuid& id)
    {
        auto found = eventsByID_.find(id);
        if (found == eventsByID_.end()) {
            return std::nullopt;
        }
        Event removed = std::move(found->second);
        eventsByID_.erase(found);
        decrementRouteCount(removed.route());
        advanceHeadToLiveEvent();
        compactTombstonesIfNeeded();
        return removed;
    }

    /// Removes the oldest live event other than `excluded`.
    std::optional<Event> dropOldest(const std::optional<boost::uuids::uuid>& excluded)
    {
        advanceHeadToLiveEvent();
        if (headIndex_ >= orderedIDs_.size()) {
            return std::nullopt;
        }
        const std::size_t start = headIndex_;
        for (std::size_t index = start; index < orderedIDs_.size(); ++index) {
            const boost::uuids::uuid& id = orderedIDs_[index];
            if (excluded && id == *excluded) {
                continue;
            }
            auto found = eventsByID_.find(id);
            if (found == eventsByID_.end()) {
                continue;
            }
            Event removed = std::move(found->second);
            eventsByID_.erase(found);
            if (index == start) {
                headIndex_ = index + 1;
            }
            decrementRouteCount(removed.route());
            advanceHeadToLiveEvent();
            return removed;
        }
        return std::nullopt;
    }

    /// Replaces the contents; duplicate ids collapse to their last occurrence, at its position.
    void replace(const std::vector<Event>& events)
    {
        removeAll();
        for (const Event& event : events) {
            append(event);
        }
    }

    void removeAll()
    {
        orderedIDs_.clear();
        eventsByID_.clear();
        routeCounts_.clear();
        headIndex_ = 0;
    }

    // Layout, for tests of the trimming rules.
    std::size_t headIndex() const noexcept { return headIndex_; }
    std::size_t orderedIDCount() const noexcept { return orderedIDs_.size(); }

private:
    void advanceHeadToLiveEvent()
    {
        while (headIndex_ < orderedIDs_.size() && !eventsByID_.contains(orderedIDs_[headIndex_])) {
            ++headIndex_;
        }
        if (headIndex_ >= trimThreshold && orderedIDs_.size() <= 2 * headIndex_) {
            orderedIDs_.erase(orderedIDs_.begin(), orderedIDs_.begin() + static_cast<std::ptrdiff_t>(headIndex_));
            headIndex_ = 0;
        }
    }

    void decrementRouteCount(const R& route)
    {
        auto found = routeCounts_.find(route);
        if (found == routeCounts_.end()) {
            return;
        }
        if (found->second > 1) {
            --found->second;
        } else {
            routeCounts_.erase(found);
        }
    }

    void compactTombstonesIfNeeded()
    {
        const std::size_t retained = orderedIDs_.size() - headIndex_;
        const std::size_t tombstones = retained - eventsByID_.size();
        if (tombstones < trimThreshold || retained > 2 * tombstones) {
            return;
        }
        std::vector<boost::uuids::uuid> live;
        live.reserve(eventsByID_.size());
        for (std::size_t index = headIndex_; index < orderedIDs_.size(); ++index) {
            if (eventsByID_.contains(orderedIDs_[index])) {
                live.push_back(orderedIDs_[index]);
            }
        }
        orderedIDs_ = std::move(live);
        headIndex_ = 0;
    }

    std::vector<boost::uuids::uuid> orderedIDs_;
    std::unordered_map<boost::uuids::uuid, Event> eventsByID_;
    std::unordered_map<R, std::size_t> routeCounts_;
    std::size_t headIndex_ = 0;
};

} // namespace Architecture
