#pragma once

// What the playlist declares for the variant the player plays, and the small formatting and
// normalising functions every statistics text shares. Texts are localized by their English key;
// numbers follow a locale given as a language tag ("de-DE"), an empty tag meaning the device's
// current locale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct StreamPlayerStatsVariant {
    enum class VideoRange { unknown, sdr, hlg, pq };

    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> frameRate;
    std::optional<double> peakBitrate;
    /// Four-character codes in declaration order ("hvc1").
    std::vector<std::string> videoCodecTypes;
    VideoRange videoRange = VideoRange::unknown;

    friend bool operator==(const StreamPlayerStatsVariant&, const StreamPlayerStatsVariant&) = default;

    /// "1920 × 1080 · 23.976 fps · 5.8 Mbps"; "Not reported" when nothing is known.
    std::string summary(std::string_view locale = {}) const;
    /// "Dolby Vision (dvh1), HEVC (hvc1)"; "Not reported" without codecs.
    std::string videoCodecDescription() const;
    /// "HDR (PQ; declared)", "Dolby Vision (declared)", "Unknown (conflicting metadata)", ...
    std::string streamRangeDescription() const;

    /// Codec entries trimmed and lower-cased, each cut to its first dot-separated part when that
    /// part has 3 or 4 characters ("avc1.640028" → "avc1"), "ec+3" kept as it is; entries that are
    /// empty, start with ".", are longer than 80 characters or hold anything but digits, a-z, "-"
    /// and "." are dropped. Unique and sorted.
    static std::vector<std::string> codecTypes(const std::vector<std::string>& entries);
    /// At most `fractionDigits` fraction digits, trailing zeros dropped, no grouping separators.
    static std::string number(double value, int fractionDigits, std::string_view locale = {});
    /// The value when present, finite, at most `maximum` and above 0 (at least 0 when
    /// `allowsZero`).
    static std::optional<double> validNumber(std::optional<double> value, double maximum, bool allowsZero);
    /// "3840 × 2160" when both sides are valid numbers of at least 1 and at most 131072.
    static std::optional<std::string> resolution(std::optional<double> width, std::optional<double> height,
                                                 std::string_view locale = {});
    /// "640 bps", "128 kbps", "5.8 Mbps" for a valid number of at least 1 and at most 1e12.
    static std::optional<std::string> bitrate(std::optional<double> value, std::string_view locale = {});
};

namespace StreamPlayerStatsText {

/// The joint of the parts of one value: space, middle dot, space.
inline constexpr std::string_view separator = " \u00B7 ";

/// The locale to format in: the given tag, or the device's current locale when it is empty.
std::string locale(std::string_view given);

/// The localized "Not reported".
std::string notReported();

/// The parts joined with `separator`.
std::string joined(const std::vector<std::string>& parts);

} // namespace StreamPlayerStatsText

} // namespace Vantrel
