/*
 * Translates between mpv's C data and the driver's own types, in both directions. The readers take
 * nodes and property events apart and check each format before touching the value; a missing or
 * differently typed value becomes a default, an empty optional or null. The senders build a
 * command or property value in local storage and pass it to mpv's asynchronous calls with a `tag`,
 * which mpv gives back in its reply event. Nothing is kept between calls.
 */
#include "platform/playback/MpvNodes.h"

#include "platform/playback/PlayerNetworkRoute.h"

#include <mpv/client.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace Vantrel::MpvNodes {

// Returns the first match in the map's own order. The pointer leads into `map` and lasts only as
// long as its contents. Null also covers a node that is no map, so callers may look into nodes of
// unknown shape.
const mpv_node* memberOf(const mpv_node& map, std::string_view key)
{
    if (map.format != MPV_FORMAT_NODE_MAP) {
        return nullptr;
    }
    for (int i = 0; i < map.u.list->num; ++i) {
        if (key == map.u.list->keys[i]) {
            return &map.u.list->values[i];
        }
    }
    return nullptr;
}

std::vector<MpvTrack> tracksOf(const mpv_node& list)
{
    std::vector<MpvTrack> tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY) {
        return tracks;
    }
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& entry = list.u.list->values[i];
        MpvTrack track;
        // 0 stands for a missing or non-integer member, which also applies to the index the tracks
        // are sorted by.
        const auto integer = [&entry](const char* key) {
            const mpv_node* value = memberOf(entry, key);
            return value && value->format == MPV_FORMAT_INT64 ? value->u.int64 : std::int64_t{0};
        };
        const auto text = [&entry](const char* key) -> std::optional<std::string> {
            const mpv_node* value = memberOf(entry, key);
            return value && value->format == MPV_FORMAT_STRING ? std::optional<std::string>(value->u.string)
                                                               : std::nullopt;
        };
        track.id = integer("id");
        track.type = text("type").value_or("");
        track.title = text("title");
        track.language = text("lang");
        const mpv_node* selected = memberOf(entry, "selected");
        track.selected = selected && selected->format == MPV_FORMAT_FLAG && selected->u.flag;
        const mpv_node* byDefault = memberOf(entry, "default");
        track.isDefault = byDefault && byDefault->format == MPV_FORMAT_FLAG && byDefault->u.flag;
        track.width = integer("demux-w");
        track.height = integer("demux-h");
        track.demuxerIndex = integer("ff-index");
        track.codec = text("codec").value_or("");
        if (const mpv_node* fps = memberOf(entry, "demux-fps"); fps && fps->format == MPV_FORMAT_DOUBLE) {
            track.frameRate = fps->u.double_;
        }
        const mpv_node* external = memberOf(entry, "external");
        track.external = external && external->format == MPV_FORMAT_FLAG && external->u.flag;
        track.externalFilename = text("external-filename").value_or("");
        tracks.push_back(std::move(track));
    }
    // Tracks with indexes 2, 0 and 1 come out as 0, 1, 2. Equal indexes keep mpv's order, which
    // matters because every track without an index counts as 0.
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const MpvTrack& a, const MpvTrack& b) { return a.demuxerIndex < b.demuxerIndex; });
    return tracks;
}

/// `loadfile <url> replace` with the file's own options as a map: each value reaches mpv whole.
/// (The joined "name=value,name=value" text form would cut an address at its first comma and
/// drop the options after it, while the command still reports success.) The file's route goes
/// with it: an address on this computer (the stream proxy) is reached without the session's
/// proxy, and the file's external audio comes from the same proxy.
int loadFile(mpv_handle* handle, std::uint64_t tag, const std::string& url, const std::optional<std::string>& audioURL,
             std::optional<double> endSeconds)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (auto& [name, value] : PlayerNetworkRoute::fileOptions(url)) {
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    }
    if (audioURL) {
        names.emplace_back("audio-files-append");
        values.push_back(*audioURL);
    }
    if (endSeconds) {
        // "%.3f" in the C locale: mpv reads a decimal point whatever the user's locale.
        char text[400];
        // The buffer holds any finite double in this form: the largest has 309 digits before the
        // point, and a sign, the point and three decimals make 314. An end of 12.5 is written as
        // "12.500".
        const auto written = std::to_chars(text, text + sizeof text, *endSeconds, std::chars_format::fixed, 3);
        if (written.ec == std::errc()) {
            names.emplace_back("end");
            // `to_chars` writes no terminating zero, so the string is built from both ends of the
            // written text.
            values.emplace_back(text, written.ptr);
        }
    }
    // Pointers into the strings are taken only now that both vectors have stopped growing, since a
    // later push could move the strings away. Names and values were added in pairs, so one index
    // serves both.
    std::vector<mpv_node> optionValues(values.size());
    std::vector<char*> optionKeys(names.size());
    for (std::size_t index = 0; index < values.size(); ++index) {
        optionValues[index].format = MPV_FORMAT_STRING;
        optionValues[index].u.string = values[index].data();
        optionKeys[index] = names[index].data();
    }
    mpv_node_list optionList{static_cast<int>(values.size()), optionValues.data(), optionKeys.data()};

    std::string argumentTexts[] = {"loadfile", url, "replace"};
    std::string keyTexts[] = {"name", "url", "flags", "options"};
    mpv_node argumentValues[4]{};
    char* argumentKeys[4]{};
    for (int index = 0; index < 3; ++index) {
        argumentValues[index].format = MPV_FORMAT_STRING;
        argumentValues[index].u.string = argumentTexts[index].data();
        argumentKeys[index] = keyTexts[index].data();
    }
    argumentValues[3].format = MPV_FORMAT_NODE_MAP;
    argumentValues[3].u.list = &optionList;
    argumentKeys[3] = keyTexts[3].data();
    // Without options the count is 3, and the options slot filled above is not sent.
    mpv_node_list argumentList{values.empty() ? 3 : 4, argumentValues, argumentKeys};
    mpv_node command{};
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &argumentList;
    // mpv copies the command before it returns, so the local nodes and strings may go. The result
    // tells only whether the command was accepted; the load itself is reported through events.
    return mpv_command_node_async(handle, tag, &command);
}

int seek(mpv_handle* handle, std::uint64_t tag, double seconds, const char* flags)
{
    char position[64];
    std::snprintf(position, sizeof position, "%.6f", seconds);
    const char* arguments[] = {"seek", position, flags, nullptr};
    return mpv_command_async(handle, tag, arguments);
}

int command(mpv_handle* handle, std::uint64_t tag, const std::vector<std::string>& arguments)
{
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    // mpv gets no count and reads the arguments up to this null pointer.
    pointers.push_back(nullptr);
    return mpv_command_async(handle, tag, pointers.data());
}

// mpv numbers its tracks from 1, so an id of 0 or less selects none, which mpv spells "no". The
// string format expects the address of a `char*`, hence `&off`.
void setTrack(mpv_handle* handle, std::uint64_t tag, const char* property, std::int64_t id)
{
    if (id > 0) {
        mpv_set_property_async(handle, tag, property, MPV_FORMAT_INT64, &id);
    } else {
        const char* off = "no";
        mpv_set_property_async(handle, tag, property, MPV_FORMAT_STRING, &off);
    }
}

void setNumber(mpv_handle* handle, std::uint64_t tag, const char* property, double value)
{
    mpv_set_property_async(handle, tag, property, MPV_FORMAT_DOUBLE, &value);
}

void setFlag(mpv_handle* handle, std::uint64_t tag, const char* property, bool value)
{
    // mpv reads a flag as an `int`, so the address of the `bool` itself would not do.
    int flag = value ? 1 : 0;
    mpv_set_property_async(handle, tag, property, MPV_FORMAT_FLAG, &flag);
}

void setText(mpv_handle* handle, std::uint64_t tag, const char* property, const std::string& value)
{
    const char* text = value.c_str();
    mpv_set_property_async(handle, tag, property, MPV_FORMAT_STRING, &text);
}

bool flagOf(const mpv_event_property& value)
{
    return value.format == MPV_FORMAT_FLAG && value.data && *static_cast<const int*>(value.data) != 0;
}

// Gives nothing when mpv has no value, so a real 0 stays distinct from an unknown number;
// `integerOf` returns 0 for both.
std::optional<double> numberOf(const mpv_event_property& value)
{
    return value.format == MPV_FORMAT_DOUBLE && value.data ? std::optional(*static_cast<const double*>(value.data))
                                                           : std::nullopt;
}

std::int64_t integerOf(const mpv_event_property& value)
{
    return value.format == MPV_FORMAT_INT64 && value.data ? *static_cast<const std::int64_t*>(value.data) : 0;
}

// The text is copied, because the event's data is valid only until the next `mpv_wait_event` on
// the handle.
std::optional<std::string> textOf(const mpv_event_property& value)
{
    return value.format == MPV_FORMAT_STRING && value.data
               ? std::optional<std::string>(*static_cast<const char* const*>(value.data))
               : std::nullopt;
}

// Nothing is copied here: the node belongs to the event and has to be read before the next
// `mpv_wait_event` on its handle.
const mpv_node* nodeOf(const mpv_event_property& value)
{
    return value.format == MPV_FORMAT_NODE && value.data ? static_cast<const mpv_node*>(value.data) : nullptr;
}

// `known` tells a report without details from no report: a null node leaves it false, while a node
// lacking every member sets it and keeps the other defaults.
CacheState cacheStateOf(const mpv_node* node)
{
    CacheState found;
    found.cache.known = node != nullptr;
    if (!node) {
        return found;
    }
    const mpv_node& state = *node;
    const auto flag = [&state](const char* key) {
        const mpv_node* member = memberOf(state, key);
        return member && member->format == MPV_FORMAT_FLAG && member->u.flag;
    };
    found.cache.atEnd = flag("eof");
    found.cache.underrun = flag("underrun");
    // An infinite or NaN duration is passed over, so `aheadSeconds` keeps its default.
    if (const mpv_node* ahead = memberOf(state, "cache-duration");
        ahead && ahead->format == MPV_FORMAT_DOUBLE && std::isfinite(ahead->u.double_)) {
        found.cache.aheadSeconds = ahead->u.double_;
    }
    const mpv_node* ranges = memberOf(state, "seekable-ranges");
    if (ranges && ranges->format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < ranges->u.list->num; ++i) {
            const mpv_node* start = memberOf(ranges->u.list->values[i], "start");
            const mpv_node* end = memberOf(ranges->u.list->values[i], "end");
            // Ranges are stored as start and length: one from 12.0 to 45.5 becomes 12.0 and 33.5.
            // A range lacking either end is left out.
            if (start && end && start->format == MPV_FORMAT_DOUBLE && end->format == MPV_FORMAT_DOUBLE) {
                found.ranges.push_back({start->u.double_, end->u.double_ - start->u.double_});
            }
        }
    }
    return found;
}

// Null is allowed and gives a size of 0 by 0 with an empty gamma; each missing member falls back
// in the same way on its own.
VideoParams videoParamsOf(const mpv_node* params)
{
    const auto number = [params](const char* key) {
        const mpv_node* found = params ? memberOf(*params, key) : nullptr;
        return found && found->format == MPV_FORMAT_INT64 ? static_cast<double>(found->u.int64) : 0.0;
    };
    const mpv_node* gamma = params ? memberOf(*params, "gamma") : nullptr;
    return {number("w"), number("h"), gamma && gamma->format == MPV_FORMAT_STRING ? gamma->u.string : ""};
}

} // namespace Vantrel::MpvNodes
