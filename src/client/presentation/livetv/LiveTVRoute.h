#pragma once

// Where the live-TV page's screen model can send the window: a slot's player, or a slot's
// control panel (which this model never asks for).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace Vantrel {

struct LiveTVRoute {
    struct Player {
        std::int64_t slotNumber;
        bool leavesSlotOnDismiss;
        friend bool operator==(const Player&, const Player&) = default;
    };
    struct SlotControl {
        std::int64_t slotNumber;
        friend bool operator==(const SlotControl&, const SlotControl&) = default;
    };

    std::variant<Player, SlotControl> value;

    static LiveTVRoute player(std::int64_t slotNumber, bool leavesSlotOnDismiss)
    {
        return {Player{slotNumber, leavesSlotOnDismiss}};
    }
    static LiveTVRoute slotControl(std::int64_t slotNumber) { return {SlotControl{slotNumber}}; }

    friend bool operator==(const LiveTVRoute&, const LiveTVRoute&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::LiveTVRoute> {
    std::size_t operator()(const Vantrel::LiveTVRoute& route) const noexcept
    {
        if (const auto* player = std::get_if<Vantrel::LiveTVRoute::Player>(&route.value)) {
            return (std::hash<std::int64_t>()(player->slotNumber) * 31 + (player->leavesSlotOnDismiss ? 1 : 0)) * 31;
        }
        return std::hash<std::int64_t>()(std::get<Vantrel::LiveTVRoute::SlotControl>(route.value).slotNumber) * 31 + 1;
    }
};
