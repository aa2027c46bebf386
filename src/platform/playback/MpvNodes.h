#pragma once

// What the libmpv driver reads from mpv's nodes and reports, and what it sends mpv without
// waiting: a map's member, a reported property's value, the track list, the demuxer cache's
// state, the picture's parameters; the `loadfile` of a load with its file options (the one
// command built as a node), a seek, a command of texts and the properties it sets. Plain
// functions; `<mpv/client.h>` stays in the .cpp.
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

struct mpv_event_property;
struct mpv_handle;
struct mpv_node;

namespace Vantrel::MpvNodes {

/// The member `key` of a node map; null when it has none or is no map.
const mpv_node* memberOf(const mpv_node& map, std::string_view key);

/// A property's value as mpv reported it: false, none, 0 or null when it has none (or another
/// format).
bool flagOf(const mpv_event_property& value);
std::optional<double> numberOf(const mpv_event_property& value);
std::int64_t integerOf(const mpv_event_property& value);
std::optional<std::string> textOf(const mpv_event_property& value);
const mpv_node* nodeOf(const mpv_event_property& value);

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
/// `seek <seconds> <flags>` ("absolute+exact", "relative+exact"), sent without waiting and tagged
/// `tag`; mpv's result of sending it.
int seek(mpv_handle* handle, std::uint64_t tag, double seconds, const char* flags);
/// A command of texts, sent without waiting and tagged `tag`; mpv's result of sending it.
int command(mpv_handle* handle, std::uint64_t tag, const std::vector<std::string>& arguments);

/// Sets a property of mpv without waiting, its answer tagged `tag`. A track (`vid`, `aid`, `sid`)
/// of `id` 0 or less is none ("no").
void setTrack(mpv_handle* handle, std::uint64_t tag, const char* property, std::int64_t id);
void setNumber(mpv_handle* handle, std::uint64_t tag, const char* property, double value);
void setFlag(mpv_handle* handle, std::uint64_t tag, const char* property, bool value);
void setText(mpv_handle* handle, std::uint64_t tag, const char* property, const std::string& value);

} // namespace Vantrel::MpvNodes
