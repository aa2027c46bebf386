/*
 * Turns a stream's video sizes into quality menu entries. The sizes are filtered, rounded and
 * collected in an ordered map, which both sorts them and drops repeats. An entry's title shows the
 * height alone, so two entries of equal height and different width read the same and differ by id.
 */
#include "client/playback/MacPlaybackQuality.h"

#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Vantrel {

namespace {

constexpr double largestSide = 16384;

// The upper bound also keeps the later casts defined: converting NaN, infinity or a huge double to
// an integer is undefined behaviour.
bool isUsableSide(double side) noexcept { return std::isfinite(side) && side > 0 && side <= largestSide; }

} // namespace

std::string MacPlaybackQuality::id() const { return std::to_string(width) + "x" + std::to_string(height); }

std::string MacPlaybackQuality::title() const { return title(deviceLocaleIdentifier()); }

std::string MacPlaybackQuality::title(std::string_view localeIdentifier) const
{
    return LocalizedText::formatted("Up to %@p", {NumberText::integerWithoutGrouping(height, localeIdentifier)});
}

std::vector<MacPlaybackQuality> MacPlaybackQuality::options(const std::vector<Size>& sizes)
{
    // Keyed by (height, width): one entry per pair, already in menu order.
    std::map<std::pair<std::int64_t, std::int64_t>, MacPlaybackQuality> caps;
    for (const Size& size : sizes) {
        if (!isUsableSide(size.width) || !isUsableSide(size.height)) {
            continue;
        }
        const auto width = static_cast<std::int64_t>(std::round(size.width)); // halves away from zero
        const auto height = static_cast<std::int64_t>(std::round(size.height));
        // Sizes 1920x1080 and 1919.6x1080.2 both round to the key (1080, 1920) and leave one
        // entry; the overwrite is harmless because equal keys carry equal values.
        caps.insert_or_assign({height, width}, MacPlaybackQuality{width, height});
    }
    std::vector<MacPlaybackQuality> result;
    result.reserve(caps.size());
    for (const auto& [key, cap] : caps) {
        result.push_back(cap);
    }
    return result;
}

} // namespace Vantrel
