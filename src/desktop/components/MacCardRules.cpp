/*
 * Turns plain numbers and keys into the picture sizes and short texts of the cards, each function
 * working from its arguments alone. The two size functions split at the same ratio of 1, so the
 * picture fetched and the pixels it is decoded to agree on orientation. Negative counts become 0
 * rather than being refused.
 */
#include "desktop/components/MacCardRules.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::MacCardRules {

std::string_view remoteImageSize(double aspectRatio)
{
    return aspectRatio < 1 ? "w342" : "w780";
}

PixelSize targetPixelSize(double aspectRatio)
{
    return aspectRatio < 1 ? PixelSize{360, 540} : PixelSize{1200, 675};
}

std::string runtime(int minutes)
{
    const int total = std::max(minutes, 0);
    if (total < 60) {
        return std::to_string(total) + "m";
    }
    const int hours = total / 60;
    const int rest = total % 60;
    // 120 minutes gives "2h" and 125 gives "2h 5m".
    return rest == 0 ? std::to_string(hours) + "h" : std::to_string(hours) + "h " + std::to_string(rest) + "m";
}

std::string episode(int season, int episode)
{
    char text[64];
    std::snprintf(text, sizeof text, "S%02d \u00b7 E%02d", std::max(season, 0), std::max(episode, 0));
    return text;
}

std::string videoSiteWatchAddress(std::string_view key)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string address = "https://www.youtube.com/watch?v=";
    for (const char character : key) {
        // Made unsigned first, since a negative char would index outside the hex table; a space
        // (0x20) becomes "%20".
        const auto byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                                byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            address += character;
        } else {
            address += '%';
            address += hex[byte >> 4];
            address += hex[byte & 0x0F];
        }
    }
    return address;
}

} // namespace Vantrel::MacCardRules
