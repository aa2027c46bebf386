#include "platform/streaming/WebVTTJoin.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <set>
#include <string_view>
#include <tuple>

namespace Vantrel {

namespace {

/// The lines of a text without their endings (CRLF, LF or CR).
std::vector<std::string_view> vttLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

/// Whether the line is `keyword` alone or followed by a space or a tab.
bool vttLineStartsWord(std::string_view line, std::string_view keyword)
{
    return line.starts_with(keyword) &&
           (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '\t');
}

bool vttIsTimingLine(std::string_view line) { return line.find("-->") != std::string_view::npos; }

/// Reads the digits at the front of `text` (consuming them); their count goes to `digits`.
std::uint64_t vttTakeDigits(std::string_view& text, std::size_t& digits)
{
    std::uint64_t value = 0;
    digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 18) {
        value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
        ++digits;
    }
    text.remove_prefix(digits);
    return value;
}

/// A WebVTT timestamp at the front of `text` ("mm:ss.ttt" or "h…h:mm:ss.ttt", consumed), in
/// milliseconds.
std::optional<std::int64_t> vttTakeTimestamp(std::string_view& text)
{
    std::size_t digits = 0;
    const auto first = vttTakeDigits(text, digits);
    if (digits == 0 || !text.starts_with(':')) {
        return std::nullopt;
    }
    const bool firstIsHours = digits != 2 || first > 59;
    text.remove_prefix(1);
    auto second = vttTakeDigits(text, digits);
    if (digits != 2) {
        return std::nullopt;
    }
    std::uint64_t hours = 0;
    std::uint64_t minutes = first;
    std::uint64_t seconds = second;
    if (firstIsHours || text.starts_with(':')) {
        if (!text.starts_with(':')) {
            return std::nullopt;
        }
        text.remove_prefix(1);
        seconds = vttTakeDigits(text, digits);
        if (digits != 2) {
            return std::nullopt;
        }
        hours = first;
        minutes = second;
    }
    if (!text.starts_with('.')) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    const auto milliseconds = vttTakeDigits(text, digits);
    if (digits != 3 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds);
}

void vttSkipBlank(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
}

struct VTTTiming {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string_view settings;
};

/// "<start> --> <end>[ <settings>]"; none when the line does not read so.
std::optional<VTTTiming> vttTiming(std::string_view line)
{
    VTTTiming timing;
    const auto start = vttTakeTimestamp(line);
    vttSkipBlank(line);
    if (!start || !line.starts_with("-->")) {
        return std::nullopt;
    }
    line.remove_prefix(3);
    vttSkipBlank(line);
    const auto end = vttTakeTimestamp(line);
    if (!end || (!line.empty() && line.front() != ' ' && line.front() != '\t')) {
        return std::nullopt;
    }
    vttSkipBlank(line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    timing.start = *start;
    timing.end = *end;
    timing.settings = line;
    return timing;
}

/// Where a segment's cue times lie on the player clock: the seconds to add to each, from its
/// X-TIMESTAMP-MAP header line ("MPEGTS:<m>,LOCAL:<l>" in either order). A map that does not
/// read counts as none.
double vttMapOffset(std::string_view value)
{
    std::optional<std::uint64_t> mpegts;
    std::optional<std::int64_t> local;
    while (!value.empty()) {
        const auto comma = std::min(value.find(','), value.size());
        auto item = value.substr(0, comma);
        value.remove_prefix(std::min(comma + 1, value.size()));
        vttSkipBlank(item);
        if (item.starts_with("MPEGTS:")) {
            std::uint64_t ticks = 0;
            const auto digits = item.substr(7);
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
            if (error != std::errc() || digits.empty() || end != digits.data() + digits.size()) {
                return 0;
            }
            mpegts = ticks;
        } else if (item.starts_with("LOCAL:")) {
            item.remove_prefix(6);
            local = vttTakeTimestamp(item);
            if (!local) {
                return 0;
            }
        }
    }
    return static_cast<double>(mpegts.value_or(0)) / 90000.0 - static_cast<double>(local.value_or(0)) / 1000.0;
}

void vttAppendTimestamp(std::string& out, std::int64_t milliseconds)
{
    const auto hours = milliseconds / 3'600'000;
    const auto minutes = milliseconds / 60'000 % 60;
    const auto seconds = milliseconds / 1000 % 60;
    const auto fraction = milliseconds % 1000;
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(hours),
                                     static_cast<long long>(minutes), static_cast<long long>(seconds),
                                     static_cast<long long>(fraction));
    out.append(text, static_cast<std::size_t>(length));
}

/// Appends the cues of one segment after another to `out`; a cue with the times and text of one
/// already written is left out.
class VTTJoiner {
public:
    VTTJoiner(std::string& out, double clockZero) : out_(out), clockZero_(clockZero) {}

    void add(std::string_view segment)
    {
        if (segment.starts_with("\xEF\xBB\xBF")) {
            segment.remove_prefix(3);
        }
        const auto lines = vttLines(segment);
        if (lines.empty() || !vttLineStartsWord(lines[0], "WEBVTT")) {
            return; // not WebVTT
        }
        // The header: up to the first blank line (or a cue that follows it at once).
        std::size_t at = 1;
        double offset = -clockZero_;
        for (; at < lines.size() && !lines[at].empty() && !vttIsTimingLine(lines[at]); ++at) {
            if (lines[at].starts_with("X-TIMESTAMP-MAP=")) {
                offset = vttMapOffset(lines[at].substr(16)) - clockZero_;
            }
        }
        while (at < lines.size()) {
            if (lines[at].empty()) {
                ++at;
                continue;
            }
            at = block(lines, at, offset);
        }
    }

private:
    /// Writes the block that starts at `at` when it is a cue that belongs in the output; returns
    /// where the next block starts.
    std::size_t block(const std::vector<std::string_view>& lines, std::size_t at, double offset)
    {
        const auto skipBlock = [&lines](std::size_t from) {
            while (from < lines.size() && !lines[from].empty()) {
                ++from;
            }
            return from;
        };
        const std::string_view first = lines[at];
        if (!vttIsTimingLine(first) &&
            (vttLineStartsWord(first, "NOTE") || vttLineStartsWord(first, "STYLE") || vttLineStartsWord(first, "REGION"))) {
            return skipBlock(at);
        }
        std::optional<std::string_view> identifier;
        if (!vttIsTimingLine(first)) {
            identifier = first;
            ++at;
            if (at == lines.size() || !vttIsTimingLine(lines[at])) {
                return skipBlock(at); // no cue timing: not a cue
            }
        }
        const auto timing = vttTiming(lines[at]);
        if (!timing) {
            return skipBlock(at);
        }
        ++at;
        // The text ends at a blank line, or at a line with a timing, which starts the next cue.
        std::string text;
        for (; at < lines.size() && !lines[at].empty() && !vttIsTimingLine(lines[at]); ++at) {
            text.append(lines[at]);
            text.push_back('\n');
        }
        const auto start = std::max<std::int64_t>(0, std::llround(static_cast<double>(timing->start) + offset * 1000));
        const auto end = std::llround(static_cast<double>(timing->end) + offset * 1000);
        if (end <= 0 || !written_.emplace(start, end, text).second) {
            return at; // before the player's clock begins, or written already
        }
        if (identifier) {
            out_.append(*identifier);
            out_.push_back('\n');
        }
        vttAppendTimestamp(out_, start);
        out_.append(" --> ");
        vttAppendTimestamp(out_, end);
        if (!timing->settings.empty()) {
            out_.push_back(' ');
            out_.append(timing->settings);
        }
        out_.push_back('\n');
        out_.append(text);
        out_.push_back('\n');
        return at;
    }

    std::string& out_;
    const double clockZero_;
    std::set<std::tuple<std::int64_t, std::int64_t, std::string>> written_;
};

} // namespace

std::string joinWebVTTSegments(const std::vector<std::optional<std::string>>& segments, double clockZero)
{
    std::string out = "WEBVTT\n\n";
    VTTJoiner joiner(out, std::isfinite(clockZero) ? clockZero : 0);
    for (const auto& segment : segments) {
        if (segment) {
            joiner.add(*segment);
        }
    }
    return out;
}

} // namespace Vantrel
