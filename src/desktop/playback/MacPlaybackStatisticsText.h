#pragma once

// The statistics panel's sections and the diagnostics text a user copies from it: which row
// goes where, and the reduced text that leaves out everything naming the content, the account
// or the device's media set-up. No Qt.

#include "client/playback/MacPlaybackStatistics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Desktop {

enum class MacPlaybackStatisticsSection { video, audio, network, experience };

namespace MacPlaybackStatisticsSections {

/// Every section, in the panel's order.
inline constexpr MacPlaybackStatisticsSection all[] = {
    MacPlaybackStatisticsSection::video, MacPlaybackStatisticsSection::audio, MacPlaybackStatisticsSection::network,
    MacPlaybackStatisticsSection::experience};

/// "video", "audio", "network", "experience".
std::string_view id(MacPlaybackStatisticsSection section);
/// A section from its id (exact); none for any other text.
std::optional<MacPlaybackStatisticsSection> fromID(std::string_view id);
/// "Video", "Audio", "Network", "Experience", localized.
std::string title(MacPlaybackStatisticsSection section);
/// The section a row id belongs to (exact comparison); Experience for every id no other
/// section claims.
MacPlaybackStatisticsSection sectionFor(std::string_view rowID);
/// The rows of one section in their order: the timing rows, then the snapshot's primary and
/// context rows, of those that belong there.
std::vector<StreamPlayerStatsRow> rows(MacPlaybackStatisticsSection section, const MacPlaybackStatistics& statistics,
                                       bool isLocal);

} // namespace MacPlaybackStatisticsSections

namespace MacPlaybackDiagnosticsText {

/// The text "Copy diagnostics" writes: per section with rows of the shareable ids, its title
/// and one "label: value" line per row; blocks joined by an empty line; no final line feed.
std::string make(const MacPlaybackStatistics& statistics, bool isLocal);

} // namespace MacPlaybackDiagnosticsText

} // namespace Vantrel::Desktop
