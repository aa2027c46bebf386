#pragma once

#include "architecture/navigation/NavigationEvent.h"

#include <boost/uuid/uuid_hash.hpp>

#include <cstddef>
#include <cstdint>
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
///
/// Invariant: every live event has exactly one live slot in the order. A slot records the
/// sequence number its event was stored under, so when an id is appended again while still
/// pending (its earlier slot becomes a tombstone and a new slot goes to the tail), the earlier
/// slot no longer counts as live although its id does.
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
        return eventsByID_.at(orderedIDs_[headIndex_].id).event;
    }

    /// The live events, oldest first.
    std::vector<Event> allEvents()
    {
        advanceHeadToLiveEvent();
        std::vector<Event> events;
        events.reserve(eventsByID_.size());
        for (std::size_t index = headIndex_; index < orderedIDs_.size(); ++index) {
            if (const Entry* entry = liveEntry(orderedIDs_[index])) {
                events.push_back(entry->event);
            }
        }
        return events;
    }

    /// The route of the newest live event. Scans back over tombstones; does not move the head.
    std::optional<R> lastRoute() const
    {
        for (std::size_t index = orderedIDs_.size(); index > headIndex_; --index) {
            if (const Entry* entry = liveEntry(orderedIDs_[index - 1])) {
                return entry->event.route();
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
        const std::uint64_t sequence = ++lastSequence_;
        orderedIDs_.push_back(Slot{event.id(), sequence});
        eventsByID_.insert_or_assign(event.id(), Entry{event, sequence});
        ++routeCounts_[event.route()];
    }

    std::optional<Event> remove(const boost::uuids::uuid& id)
    {
        auto found = eventsByID_.find(id);
        if (found == eventsByID_.end()) {
            return std::nullopt;
        }
        Event removed = std::move(found->second.event);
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
            const Slot& slot = orderedIDs_[index];
            if (excluded && slot.id == *excluded) {
                continue;
            }
            auto found = eventsByID_.find(slot.id);
            if (found == eventsByID_.end() || found->second.sequence != slot.sequence) {
                continue;
            }
            Event removed = std::move(found->second.event);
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
    /// One position in the arrival order: the id and the sequence number it was stored under.
    struct Slot {
        boost::uuids::uuid id;
        std::uint64_t sequence;
    };
    struct Entry {
        Event event;
        std::uint64_t sequence;
    };

    /// The event a slot holds, or none when the slot is a tombstone.
    const Entry* liveEntry(const Slot& slot) const
    {
        auto found = eventsByID_.find(slot.id);
        return found != eventsByID_.end() && found->second.sequence == slot.sequence ? &found->second : nullptr;
    }

    void advanceHeadToLiveEvent()
    {
        while (headIndex_ < orderedIDs_.size() && !liveEntry(orderedIDs_[headIndex_])) {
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
        std::vector<Slot> live;
        live.reserve(eventsByID_.size());
        for (std::size_t index = headIndex_; index < orderedIDs_.size(); ++index) {
            if (liveEntry(orderedIDs_[index])) {
                live.push_back(orderedIDs_[index]);
            }
        }
        orderedIDs_ = std::move(live);
        headIndex_ = 0;
    }

    std::vector<Slot> orderedIDs_;
    std::unordered_map<boost::uuids::uuid, Entry> eventsByID_;
    std::unordered_map<R, std::size_t> routeCounts_;
    std::size_t headIndex_ = 0;
    std::uint64_t lastSequence_ = 0;
};

} // namespace Architecture
