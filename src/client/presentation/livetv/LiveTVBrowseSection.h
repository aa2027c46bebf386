#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace Vantrel {

/// The four ways the live-TV page browses: by country, all channels, events, favourites. The
/// type lists no cases of its own: the page names the ones it shows, in its own order.
enum class LiveTVBrowseSection { countries, channels, events, favorites };

/// "countries", "channels", "events", "favorites"; also the section's identity.
std::string_view rawValue(LiveTVBrowseSection section) noexcept;
inline std::string_view id(LiveTVBrowseSection section) noexcept { return rawValue(section); }
/// "Countries", "Channels", "Events", "Favorites": the key of the localized title, which is
/// also the English title.
std::string_view titleLocalizationKey(LiveTVBrowseSection section) noexcept;
/// The section whose raw value is exactly `raw` (same case, no trimming); none otherwise.
std::optional<LiveTVBrowseSection> liveTVBrowseSectionFromRawValue(std::string_view raw) noexcept;

} // namespace Vantrel
