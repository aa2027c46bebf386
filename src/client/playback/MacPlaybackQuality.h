#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One entry of the player's quality menu: a cap on the video resolution, in pixels.
struct MacPlaybackQuality {
    /// A presentation size of one of the stream's video variants.
    struct Size {
        double width;
        double height;
    };

    std::int64_t width;
    std::int64_t height;

    /// "1920x1080"
    std::string id() const;
    /// "Up to 1080p", localized, the height without grouping separators in the user's locale.
    std::string title() const;
    /// The same in the locale of this identifier ("de-DE").
    std::string title(std::string_view localeIdentifier) const;

    /// The caps of these sizes: sizes with both sides finite, above 0 and at most 16384, rounded
    /// (halves away from zero), each pair once, by height and then width.
    static std::vector<MacPlaybackQuality> options(const std::vector<Size>& sizes);

    friend bool operator==(const MacPlaybackQuality&, const MacPlaybackQuality&) = default;
};

} // namespace Vantrel
