#pragma once

// The fixed rules of the title cards, without Qt: which size of movie-database picture an
// artwork asks for and at how many pixels, and the short texts of a playback card's capsule.

#include <string>
#include <string_view>

namespace Vantrel::MacCardRules {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// "w342" for a portrait ratio (width ÷ height below 1), "w780" from 1 (a square counts as
/// landscape) and for a ratio that is not a number.
std::string_view remoteImageSize(double aspectRatio);

/// 360 × 540 pixels for a portrait ratio, 1200 × 675 otherwise: every portrait artwork shares
/// one cached size, every landscape one another, whatever size it is drawn at.
PixelSize targetPixelSize(double aspectRatio);

/// A runtime: "45m", "1h", "1h 1m"; a negative count is 0 ("0m").
std::string runtime(int minutes);

/// "S01 · E05": season and episode of at least two digits, negatives as 0.
std::string episode(int season, int episode);

/// The video site's watch page for a key: "https://www.youtube.com/watch?v=<key>", the key
/// unchanged but percent-encoded as a query value.
std::string videoSiteWatchAddress(std::string_view key);

} // namespace Vantrel::MacCardRules
