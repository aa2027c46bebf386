#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The title a player track is shown with: its own title when it has one, else the display
/// name of its language in the user's locale ("English" for "en"; `localeIdentifier` empty
/// means the device's locale), else "Track <position + 1>".
std::string playbackTrackTitle(const std::optional<std::string>& title, const std::optional<std::string>& language,
                               std::size_t position, std::string_view localeIdentifier = {});

} // namespace Vantrel
