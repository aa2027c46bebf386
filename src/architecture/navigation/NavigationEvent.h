#pragma once

#include "architecture/navigation/Route.h"
#include "architecture/presentation/Identifiers.h"

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace Architecture {

/// One navigation request of a screen model. Two events are the same event exactly when
/// their ids are equal, whatever their routes and receipts.
template <Route R>
class NavigationEvent {
public:
    explicit NavigationEvent(R route, boost::uuids::uuid id = presentation::newUUID())
        : id_(id), route_(std::move(route))
    {
    }

    const boost::uuids::uuid& id() const noexcept { return id_; }
    const R& route() const noexcept { return route_; }
    /// Absent on an emitted event; present only on the copy handed to a consumer, where it
    /// names that one delivery.
    const std::optional<boost::uuids::uuid>& deliveryReceiptID() const noexcept { return deliveryReceiptID_; }

    /// A copy with the same id and route that carries `receipt`.
    NavigationEvent attachingDeliveryReceipt(const boost::uuids::uuid& receipt) const
    {
        NavigationEvent copy = *this;
        copy.deliveryReceiptID_ = receipt;
        return copy;
    }

    /// Clears `event` when it holds the event with `id`.
    static void consume(std::optional<NavigationEvent>& event, const boost::uuids::uuid& id)
    {
        if (event && event->id_ == id) {
            event.reset();
        }
    }

    friend bool operator==(const NavigationEvent& lhs, const NavigationEvent& rhs) noexcept
    {
        return lhs.id_ == rhs.id_;
    }

private:
    boost::uuids::uuid id_;
    R route_;
    std::optional<boost::uuids::uuid> deliveryReceiptID_;
};

/// What happens to a newly emitted event, given the events already pending (the one being
/// delivered included).
enum class NavigationEventQueuePolicy {
    /// Always let through.
    enqueue,
    /// Discarded when the newest pending event has an equal route.
    dropIfRouteMatchesTail,
    /// Discarded when any pending event has an equal route.
    dropIfRouteAlreadyPending,
    /// Every pending event is removed first, then the event is let through.
    keepLatest,
};

/// The counters a navigation event runtime reports.
struct NavigationEventRuntimeSnapshot {
    /// Pending events, the one being delivered included.
    std::ptrdiff_t pendingEventCount = 0;
    /// Events given up to the queue bound since creation (policy discards are not counted).
    std::uint64_t droppedEventCount = 0;
    bool hasActiveConsumer = false;

    bool operator==(const NavigationEventRuntimeSnapshot&) const = default;
};

} // namespace Architecture

template <Architecture::Route R>
struct std::hash<Architecture::NavigationEvent<R>> {
    std::size_t operator()(const Architecture::NavigationEvent<R>& event) const noexcept
    {
        return std::hash<boost::uuids::uuid>{}(event.id());
    }
};
