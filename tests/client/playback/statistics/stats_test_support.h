#pragma once

#include "client/playback/statistics/StreamPlayerStatsVariant.h"
#include "client/text/NumberText.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::StatsTest {

/// A declared variant; the numbers first, as the playlist gives them.
inline StreamPlayerStatsVariant variant(std::optional<double> width, std::optional<double> height,
                                        std::optional<double> frameRate = {}, std::optional<double> peakBitrate = {},
                                        std::vector<std::string> codecs = {},
                                        StreamPlayerStatsVariant::VideoRange range = StreamPlayerStatsVariant::VideoRange::unknown)
{
    StreamPlayerStatsVariant result;
    result.width = width;
    result.height = height;
    result.frameRate = frameRate;
    result.peakBitrate = peakBitrate;
    result.videoCodecTypes = std::move(codecs);
    result.videoRange = range;
    return result;
}

/// Whether the number data of German is at hand (ICU built without it formats "1.5").
inline bool hasGermanNumbers() { return NumberText::decimalWithoutGrouping(1.5, 1, "de-DE") == "1,5"; }

/// Sets the locale variables of the process for the life of the guard.
class ScopedLocaleEnvironment {
public:
    explicit ScopedLocaleEnvironment(const char* lang)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }
    ~ScopedLocaleEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    ScopedLocaleEnvironment(const ScopedLocaleEnvironment&) = delete;
    ScopedLocaleEnvironment& operator=(const ScopedLocaleEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace Vantrel::StatsTest
