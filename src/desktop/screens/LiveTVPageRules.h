#pragma once

// What the live-TV page decides without Qt: texts and colours of slot and availability states,
// country flags, programme time ranges, who may play a channel in the selected slot, and the
// one-step favourite moves. Table-tested.

#include "client/domain/entities/livetv/LiveTVCatalog.h"
#include "client/domain/entities/livetv/LiveTVSlot.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Desktop::LiveTVPage {

/// "Idle", "Starting", "Playing", "Switching", "Failed": string-table keys.
std::string_view slotStateTitle(LiveTVSlotState state) noexcept;
/// "gray", "orange", "green", "yellow", "red": names of `UtilityScreenStyle.systemColor`.
std::string_view slotStateColor(LiveTVSlotState state) noexcept;
std::string_view availabilityTitle(LiveTVAvailabilityState state) noexcept;
std::string_view availabilityColor(LiveTVAvailabilityState state) noexcept;

/// The regional-indicator flag of a two-letter code (trimmed, upper-cased); none for a missing
/// code, or one that is not exactly two upper-case letters.
std::optional<std::string> emojiFlag(const std::optional<std::string>& code);

/// "9:00 PM - 10:30 PM": start and end in the short time style of `locale`, in `timeZone`
/// (an ICU zone id; empty: the process's default zone).
std::string formattedProgramRange(const LiveTVProgram& program, const std::string& locale,
                                  const std::string& timeZone = std::string());

/// The user may switch the slot's channel: they control it, or nobody does.
bool canControl(const LiveTVSlot& slot) noexcept;
/// A channel may be played in `selected`: a slot is selected and the user controls it, or it
/// already shows that channel.
bool canPlay(const LiveTVSlot* selected, const LiveTVChannel& channel) noexcept;
/// What playing `channel` in `selected` asks to switch to: none when the slot already shows it.
std::optional<boost::uuids::uuid> channelToSwitch(const LiveTVSlot& selected, const LiveTVChannel& channel) noexcept;
/// Why a channel may not be played: the key of the reason, empty when it may.
std::string_view playDisabledReason(const LiveTVSlot* selected, const LiveTVChannel& channel) noexcept;

/// `ids` with the entries at `index` and `index + delta` swapped; none unless both lie in the
/// list and `delta` is −1 or +1.
std::optional<std::vector<boost::uuids::uuid>> reorderedFavorites(const std::vector<boost::uuids::uuid>& ids,
                                                                   std::int64_t index, std::int64_t delta);
/// The position of `channelID` in `favorites`: the first entry whose id or whose channel's id
/// it is.
std::optional<std::size_t> favoritePosition(const std::vector<LiveTVFavoriteChannel>& favorites,
                                            const boost::uuids::uuid& channelID) noexcept;

/// The slot selected on the page: the first of `shownSlots` numbered `selected`. (Not named
/// `slots`: Qt's keyword macro may be defined here.)
const LiveTVSlot* selectedSlot(const std::vector<LiveTVSlot>& shownSlots, std::optional<std::int64_t> selected) noexcept;

/// The slot strip's columns for `count` cards in `width`: as many cards of 200 as fit 12 apart,
/// spread evenly over the rows; at least one.
int slotColumns(double width, int count) noexcept;
/// A card's width: the width shared by `columns`, 12 apart, at most 360.
double slotCardWidth(double width, int columns) noexcept;

} // namespace Vantrel::Desktop::LiveTVPage
