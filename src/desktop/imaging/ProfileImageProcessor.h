#pragma once

// The profile photo's upload payload from the bytes of a picked picture: checked against fixed
// limits, small upright PNG and JPEG files passed through unchanged, anything else re-encoded as
// an upright, downscaled JPEG within the upload budget. Pure functions over QtGui's image
// readers and writers; any thread, several calls at once. No Qt type in this header.

#include "network/core/Data.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// What a profile photo upload carries: the bytes, a file name ending in ".png" or ".jpg" and
/// "image/png" or "image/jpeg".
struct ProfileImagePayload {
    VantrelNetwork::Data data;
    std::string fileName;
    std::string mimeType;
    bool operator==(const ProfileImagePayload&) const = default;
};

namespace ProfileImageProcessor {

inline constexpr std::size_t maximumInputBytes = 20'971'520;
inline constexpr std::int64_t maximumPixelCount = 50'000'000;
inline constexpr int workingDimension = 1024;
inline constexpr std::size_t outputBudget = 1'500'000;
inline constexpr std::size_t fileNameStemCharacters = 120;

/// What the re-encoding may be told, for measurement and tests: the budget, and an observer of
/// every encoding tried (longest side in pixels, quality in percent, bytes; 0 bytes when the
/// encoding failed).
struct Options {
    std::size_t budget = outputBudget;
    std::function<void(int longestSide, int qualityPercent, std::size_t bytes)> attempt;
};

/// The payload of the picture in `data`, or none when it cannot be used: empty or more than
/// 20,971,520 bytes (refused before anything is decoded), not a picture this system reads, a
/// header without a usable size or above 50,000,000 pixels (refused before any pixel is
/// decoded), a picture that does not decode, or no JPEG encoding within the budget.
/// `suggestedName` is the picked file's name, or a fixed one such as "photo.jpg".
std::optional<ProfileImagePayload> makePayload(std::string_view data, const std::optional<std::string>& suggestedName,
                                               const Options& options = {});

/// The sanitized file name: the last path component of `suggestedName` ("/" or "\" as
/// separator), trimmed, without its extension and its control characters, cut to 120
/// user-perceived characters ("profile" when nothing is left), then "." and `extension`.
std::string fileName(const std::optional<std::string>& suggestedName, std::string_view extension);

} // namespace ProfileImageProcessor
} // namespace Vantrel
