#pragma once

#include <string>

namespace Vantrel {

/// The one value every screen hands to playback. The application model passes it to the
/// playback coordinator unchanged and gets it back when its playback completes; playback
/// preparation adds what it needs to know of the media.
struct MacPlaybackRequest {
    /// What the playback window shows as its title.
    std::string title;

    friend bool operator==(const MacPlaybackRequest&, const MacPlaybackRequest&) = default;
};

} // namespace Vantrel
