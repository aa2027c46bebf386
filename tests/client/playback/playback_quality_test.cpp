/*
 * Checks how the presentation sizes of a stream become a sorted list of quality caps without
 * duplicates, and how a cap's title is written.
 */
#include "client/playback/MacPlaybackQuality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vantrel {
namespace {

using Size = MacPlaybackQuality::Size;

std::vector<std::string> ids(const std::vector<MacPlaybackQuality>& caps)
{
    std::vector<std::string> result;
    for (const auto& cap : caps) {
        result.push_back(cap.id());
    }
    return result;
}

// Sides are rounded before anything is compared, so 1920.4 x 1079.6 merges with 1920 x 1080, and
// 0.5 becomes a usable 1. The order is by height and then width. A rounded side must lie between 1
// and 16384: 16384.6 rounds to 16385 and is skipped, as are infinite and NaN sides.
TEST(MacPlaybackQuality, OptionsFromPresentationSizes)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        std::vector<Size> sizes;
        std::vector<std::string> ids;
    } const cases[] = {
        {"rounded pairs appear once", {{1920, 1080}, {1920.4, 1079.6}, {1280, 720}}, {"1280x720", "1920x1080"}},
        {"halves away from zero", {{1279.5, 719.5}, {0.5, 0.5}}, {"1x1", "1280x720"}},
        {"same height by width", {{1920, 1080}, {1440, 1080}}, {"1440x1080", "1920x1080"}},
        {"largest side kept", {{16384, 16384}}, {"16384x16384"}},
        {"unusable sizes skipped",
         {{0, 720}, {-1, 720}, {16385, 2160}, {3840, 16384.6}, {infinity, 720}, {1280, nan}, {-infinity, -1}},
         {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ids(MacPlaybackQuality::options(c.sizes)), c.ids);
    }
    EXPECT_EQ(MacPlaybackQuality::options({{1920.4, 1079.6}}), (std::vector<MacPlaybackQuality>{{1920, 1080}}));
}

// Digit grouping would give "16,384p" in English. An unusable locale name must still yield the
// normal title.
TEST(MacPlaybackQuality, TitleNeverGroupsTheHeight)
{
    EXPECT_EQ((MacPlaybackQuality{3840, 2160}).title("de-DE"), "Up to 2160p");
    EXPECT_EQ((MacPlaybackQuality{16384, 16384}).title("en-US"), "Up to 16384p");
    EXPECT_EQ((MacPlaybackQuality{1920, 1080}).title("not a locale"), "Up to 1080p");
    EXPECT_EQ((MacPlaybackQuality{1920, 1080}).title(), "Up to 1080p");
}

} // namespace
} // namespace Vantrel
