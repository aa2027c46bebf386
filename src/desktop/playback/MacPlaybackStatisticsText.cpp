/*
 * Sorts the playback figures into the panel's sections and builds the text for copying. Both start
 * from allRows(), which fixes the row order, and both use sectionFor() to place a row. The panel
 * gets every row of a section, while the copied text also requires the row's id to be on the
 * shareable list, so a new row stays out of it until its id is added there.
 */
#include "desktop/playback/MacPlaybackStatisticsText.h"

#include "client/text/LocalizedText.h"

#include <algorithm>
#include <array>

namespace Vantrel::Desktop {

namespace {

using Section = MacPlaybackStatisticsSection;

bool isOneOf(std::string_view id, std::initializer_list<std::string_view> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// The ids a shared text may hold: figures of how playback went, nothing that names the title,
/// its tracks and codecs, or the output device.
constexpr std::array<std::string_view, 21> shareableRowIDs = {
    "position",         "duration",          "presentationSize",  "networkThroughput", "droppedFrames",
    "stalls",           "thermalState",      "lowPowerMode",      "playbackSource",    "deviceNetworkInterface",
    "mediaNetwork",     "segmentTiming",     "qualityLimits",     "qualityLimitsExpensive",
    "lastVariantSwitch", "waitingReason",    "startupReady",      "startupFirstFrame", "observedStallTime",
    "lastPlaybackError", "lastRecovery",
};

/// All rows in the panel's order, in the device's locale.
std::vector<StreamPlayerStatsRow> allRows(const MacPlaybackStatistics& statistics, bool isLocal)
{
    std::vector<StreamPlayerStatsRow> rows = statistics.timingRows();
    const StreamPlayerStatsSnapshot snapshot = statistics.snapshot(isLocal);
    for (auto& row : snapshot.primaryRows()) {
        rows.push_back(std::move(row));
    }
    for (auto& row : snapshot.contextRows()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

namespace MacPlaybackStatisticsSections {

std::string_view id(Section section)
{
    switch (section) {
    case Section::video:
        return "video";
    case Section::audio:
        return "audio";
    case Section::network:
        return "network";
    case Section::experience:
        break;
    }
    return "experience";
}

std::optional<Section> fromID(std::string_view text)
{
    // Compares with what id() returns, so the two directions cannot drift apart; "video" matches,
    // "Video" does not.
    for (const Section section : all) {
        if (id(section) == text) {
            return section;
        }
    }
    return std::nullopt;
}

std::string title(Section section)
{
    switch (section) {
    case Section::video:
        return LocalizedText::resolved("Video");
    case Section::audio:
        return LocalizedText::resolved("Audio");
    case Section::network:
        return LocalizedText::resolved("Network");
    case Section::experience:
        break;
    }
    return LocalizedText::resolved("Experience");
}

// The order of the tests does not matter, as no id is in two lists. An unlisted id such as
// "stalls" ends up in Experience.
Section sectionFor(std::string_view rowID)
{
    if (isOneOf(rowID, {"variant", "videoCodec", "streamRange", "presentationSize", "qualityLimits",
                        "qualityLimitsExpensive", "lastVariantSwitch"})) {
        return Section::video;
    }
    if (isOneOf(rowID, {"audioTrack", "audioCodec", "audioRendering", "outputRoute"})) {
        return Section::audio;
    }
    if (isOneOf(rowID, {"networkThroughput", "buffer", "deviceNetworkInterface", "mediaNetwork", "segmentTiming"})) {
        return Section::network;
    }
    return Section::experience;
}

std::vector<StreamPlayerStatsRow> rows(Section section, const MacPlaybackStatistics& statistics, bool isLocal)
{
    std::vector<StreamPlayerStatsRow> kept;
    for (auto& row : allRows(statistics, isLocal)) {
        if (sectionFor(row.id) == section) {
            kept.push_back(std::move(row));
        }
    }
    return kept;
}

} // namespace MacPlaybackStatisticsSections

namespace MacPlaybackDiagnosticsText {

std::string make(const MacPlaybackStatistics& statistics, bool isLocal)
{
    // Taken once for all sections, so the whole text comes from one set of rows.
    const std::vector<StreamPlayerStatsRow> rows = allRows(statistics, isLocal);
    std::string text;
    for (const Section section : MacPlaybackStatisticsSections::all) {
        std::string block;
        for (const auto& row : rows) {
            // "buffer" belongs to Network but is not shareable, so it is skipped even in its own
            // section.
            if (MacPlaybackStatisticsSections::sectionFor(row.id) != section ||
                std::find(shareableRowIDs.begin(), shareableRowIDs.end(), row.id) == shareableRowIDs.end()) {
                continue;
            }
            // The line feed goes before the row, which parts the first row from the title and
            // leaves none at the end: rows "A: 1" and "B: 2" under "Video" give "Video\nA: 1\nB:
            // 2".
            block += '\n';
            block += row.label + ": " + row.value;
        }
        // Keeps a title without rows out of the text. Audio ends here each time, since none of its
        // ids is on the shareable list.
        if (block.empty()) {
            continue;
        }
        // Only between blocks, so neither the first nor the last one gets a stray empty line.
        if (!text.empty()) {
            text += "\n\n";
        }
        text += MacPlaybackStatisticsSections::title(section) + block;
    }
    return text;
}

} // namespace MacPlaybackDiagnosticsText

} // namespace Vantrel::Desktop
