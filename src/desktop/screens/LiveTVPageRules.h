#pragma once

// What the live-TV page decides without Qt: texts and colours of slot and availability states,
// the logo a channel loads, its title without a country prefix, a slot's branding title,
// country flags, programme time ranges, who may play a channel in the selected slot, and the
// one-step favourite moves. Table-tested.

#include "client/domain/entities/livetv/LiveTVCatalog.h"
#include "client/domain/entities/livetv/LiveTVSlot.h"

#include <boost/uuid/uuid.hpp>

#include <array>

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

/// The four numbers of a dotted IPv4 address ("10.0.0.1"); none unless there are exactly four
/// parts, each a decimal number from 0 to 255.
std::optional<std::array<int, 4>> ipv4Octets(std::string_view host);
/// A host of the user's own network: loopback ("localhost", "127.0.0.1", "::1", in brackets or
/// not), a ".local" name, or an address in 10/8, 127/8, 169.254/16, 172.16/12 or 192.168/16.
bool isPrivateLANHost(std::string_view host);
/// The logo address a channel loads: the first of its resolved, override, guide and stream logo
/// texts that, trimmed, is an http or https address with a host; https of a private-network
/// host becomes http (home servers rarely hold a trusted certificate). None when no text
/// qualifies. An address of another scheme is passed over, as the artwork pipeline could not
/// load it and it would hide a usable address behind it.
std::optional<std::string> preferredLogoURL(const LiveTVChannel& channel);
/// The channel's trimmed display name without a leading country prefix ("US: News 24",
/// "USA | News 24" → "News 24"): the part before the first ":", "-" or "|", folded, must name
/// the channel's country (its name, code, initials, first three letters of a one-word name, and
/// "USA"/"ARG" for those two countries), and something must follow it. A blank display name
/// gives the channel's name.
std::string displayTitle(const LiveTVChannel& channel);
/// What a slot card shows as its title: the current programme's trimmed title, else the
/// channel's display title; none for a slot that shows nothing.
std::optional<std::string> slotBrandingTitle(const LiveTVSlot& slot);

/// The regional-indicator flag of a two-letter code (trimmed, upper-cased); none for a missing
/// code, or one that is not exactly two upper-case letters.
std::optional<std::string> emojiFlag(const std::optional<std::string>& code);

/// The programme line of a channel row: the current programme's title, else the event's title,
/// the first that is not blank once trimmed of white space and line breaks, trimmed; none when
/// neither is.
std::optional<std::string> programTitle(const LiveTVChannel& channel);

/// "9:00 PM - 10:30 PM": start and end in the short time style of `locale`, in `timeZone`
/// (an ICU zone id; empty: the process's default zone).
std::string formattedProgramRange(const LiveTVProgram& program, const std::string& locale,
                                  const std::string& timeZone = std::string());

/// "12/30/2026, 9:00 PM": a numeric date with the short time, as `locale` writes them, in
/// `timeZone` (empty: the process's default zone).
std::string formattedEventDate(const LiveTVDate& date, const std::string& locale, const std::string& timeZone = std::string());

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
