#pragma once

// What the libmpv driver reads from mpv's nodes and the one command it builds as a node: a
// map's member, the track list, the demuxer cache's state, the picture's parameters, and the
// `loadfile` of a load with its file options. Plain functions; `<mpv/client.h>` stays in the .cpp.
//
// Threads: any.

#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"
#include "platform/playback/PlayerTimeControl.h"
#include "platform/playback/PlayerTrackRows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct mpv_handle;
struct mpv_node;

namespace Vantrel::MpvNodes {

/// The member `key` of a node map; null when it has none or is no map.
const mpv_node* memberOf(const mpv_node& map, std::string_view key);

/// mpv's `track-list`, in demuxer order (`ff-index`).
std::vector<MpvTrack> tracksOf(const mpv_node& list);

/// mpv's `demuxer-cache-state` (null: none): what the stall rule reads, and the seekable ranges
/// the statistics read.
struct CacheState {
    PlayerTimeControl::Cache cache;
    std::vector<StreamPlayerDiagnosticSnapshot::Range> ranges;
};
CacheState cacheStateOf(const mpv_node* state);

/// mpv's `video-params` (null: none): the decoded picture's size (0 when none) and its `gamma`.
struct VideoParams {
    double width = 0;
    double height = 0;
    std::string gamma;
};
VideoParams videoParamsOf(const mpv_node* params);

/// `loadfile <url> replace` with the file's own options as a map, sent without waiting and tagged
/// `tag`; mpv's result of sending it.
int loadFile(mpv_handle* handle, std::uint64_t tag, const std::string& url, const std::optional<std::string>& audioURL,
             std::optional<double> endSeconds);

} // namespace Vantrel::MpvNodes
