#include "desktop/screens/LiveTVPageRules.h"

#include "client/presentation/detail/DetailLocaleText.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Desktop::LiveTVPage {

namespace {

std::string liveTVTrimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

void appendUTF8(std::string& out, char32_t scalar)
{
    out += static_cast<char>(0xF0 | (scalar >> 18));
    out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
}

} // namespace

std::string_view slotStateTitle(LiveTVSlotState state) noexcept
{
    switch (state) {
    case LiveTVSlotState::idle: return "Idle";
    case LiveTVSlotState::starting: return "Starting";
    case LiveTVSlotState::playing: return "Playing";
    case LiveTVSlotState::switching: return "Switching";
    case LiveTVSlotState::failed: return "Failed";
    }
    return "Idle";
}

std::string_view slotStateColor(LiveTVSlotState state) noexcept
{
    switch (state) {
    case LiveTVSlotState::idle: return "gray";
    case LiveTVSlotState::starting: return "orange";
    case LiveTVSlotState::playing: return "green";
    case LiveTVSlotState::switching: return "yellow";
    case LiveTVSlotState::failed: return "red";
    }
    return "gray";
}

std::string_view availabilityTitle(LiveTVAvailabilityState state) noexcept
{
    switch (state) {
    case LiveTVAvailabilityState::available: return "Available";
    case LiveTVAvailabilityState::startingSoon: return "Starting soon";
    case LiveTVAvailabilityState::temporarilyUnavailable: return "Currently unavailable";
    case LiveTVAvailabilityState::offline: return "Offline";
    case LiveTVAvailabilityState::ended: return "Ended";
    case LiveTVAvailabilityState::unknown: return "Unknown";
    }
    return "Unknown";
}

std::string_view availabilityColor(LiveTVAvailabilityState state) noexcept
{
    switch (state) {
    case LiveTVAvailabilityState::available: return "green";
    case LiveTVAvailabilityState::startingSoon: return "orange";
    case LiveTVAvailabilityState::temporarilyUnavailable: return "yellow";
    case LiveTVAvailabilityState::offline: return "gray";
    case LiveTVAvailabilityState::ended: return "red";
    case LiveTVAvailabilityState::unknown: return "blue";
    }
    return "blue";
}

std::optional<std::string> emojiFlag(const std::optional<std::string>& code)
{
    if (!code) {
        return std::nullopt;
    }
    const std::string trimmed = liveTVTrimmed(*code);
    if (trimmed.size() != 2) {
        return std::nullopt;
    }
    std::string flag;
    for (const char c : trimmed) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z') {
            return std::nullopt;
        }
        appendUTF8(flag, static_cast<char32_t>(upper) + 127397);
    }
    return flag;
}

std::string formattedProgramRange(const LiveTVProgram& program, const std::string& locale, const std::string& timeZone)
{
    const std::optional<std::string> zone = timeZone.empty() ? std::nullopt : std::optional(timeZone);
    return DetailLocaleText::templatedDate(program.startsAt, "jmm", locale, zone) + " - " +
           DetailLocaleText::templatedDate(program.endsAt, "jmm", locale, zone);
}

bool canControl(const LiveTVSlot& slot) noexcept { return slot.currentUserIsController || !slot.hasController; }

bool canPlay(const LiveTVSlot* selected, const LiveTVChannel& channel) noexcept
{
    if (!selected) {
        return false;
    }
    if (canControl(*selected)) {
        return true;
    }
    return selected->currentChannel && selected->currentChannel->id == channel.id;
}

std::optional<boost::uuids::uuid> channelToSwitch(const LiveTVSlot& selected, const LiveTVChannel& channel) noexcept
{
    if (selected.currentChannel && selected.currentChannel->id == channel.id) {
        return std::nullopt;
    }
    return channel.id;
}

std::string_view playDisabledReason(const LiveTVSlot* selected, const LiveTVChannel& channel) noexcept
{
    if (canPlay(selected, channel)) {
        return {};
    }
    return selected ? "Only the slot controller can switch channels." : "Choose a slot to watch this channel.";
}

std::optional<std::vector<boost::uuids::uuid>> reorderedFavorites(const std::vector<boost::uuids::uuid>& ids,
                                                                   std::int64_t index, std::int64_t delta)
{
    const auto count = static_cast<std::int64_t>(ids.size());
    if ((delta != -1 && delta != 1) || index < 0 || index >= count || index + delta < 0 || index + delta >= count) {
        return std::nullopt;
    }
    std::vector<boost::uuids::uuid> moved = ids;
    std::swap(moved[static_cast<std::size_t>(index)], moved[static_cast<std::size_t>(index + delta)]);
    return moved;
}

std::optional<std::size_t> favoritePosition(const std::vector<LiveTVFavoriteChannel>& favorites,
                                            const boost::uuids::uuid& channelID) noexcept
{
    const auto found = std::find_if(favorites.begin(), favorites.end(), [&](const LiveTVFavoriteChannel& favorite) {
        return favorite.channelID == channelID || favorite.channel.id == channelID;
    });
    if (found == favorites.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - favorites.begin());
}

const LiveTVSlot* selectedSlot(const std::vector<LiveTVSlot>& shownSlots, std::optional<std::int64_t> selected) noexcept
{
    if (!selected) {
        return nullptr;
    }
    const auto found = std::find_if(shownSlots.begin(), shownSlots.end(), [&](const LiveTVSlot& slot) { return slot.slotNumber == *selected; });
    return found == shownSlots.end() ? nullptr : &*found;
}

int slotColumns(double width, int count) noexcept
{
    const int fitting = std::max(1, static_cast<int>(std::floor((std::max(0.0, width) + 12) / 212)));
    if (count < 1) {
        return fitting;
    }
    const int rows = (count + fitting - 1) / fitting;
    return std::max(1, (count + rows - 1) / rows);
}

double slotCardWidth(double width, int columns) noexcept
{
    const int shown = std::max(1, columns);
    return std::max(0.0, std::min(360.0, (width - 12.0 * (shown - 1)) / shown));
}

} // namespace Vantrel::Desktop::LiveTVPage
