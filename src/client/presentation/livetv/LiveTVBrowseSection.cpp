/*
 * Maps live-TV sections to raw values and title keys through two tables indexed by the enum's
 * value, and finds a section from its raw value by searching the first table.
 */
#include "client/presentation/livetv/LiveTVBrowseSection.h"

#include <array>

namespace Vantrel {

namespace {
// Both tables must keep the enum's declaration order: events has the value 2, so index 2 must hold
// its texts.
constexpr std::array<std::string_view, 4> liveTVSectionRawValues{"countries", "channels", "events", "favorites"};
constexpr std::array<std::string_view, 4> liveTVSectionTitleKeys{"Countries", "Channels", "Events", "Favorites"};
} // namespace

std::string_view rawValue(LiveTVBrowseSection section) noexcept
{
    return liveTVSectionRawValues[static_cast<std::size_t>(section)];
}

std::string_view titleLocalizationKey(LiveTVBrowseSection section) noexcept
{
    return liveTVSectionTitleKeys[static_cast<std::size_t>(section)];
}

std::optional<LiveTVBrowseSection> liveTVBrowseSectionFromRawValue(std::string_view raw) noexcept
{
    for (std::size_t index = 0; index < liveTVSectionRawValues.size(); ++index) {
        if (liveTVSectionRawValues[index] == raw) {
            return static_cast<LiveTVBrowseSection>(index);
        }
    }
    return std::nullopt;
}

} // namespace Vantrel
