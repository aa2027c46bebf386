#include "platform/streaming/WebVTTJoin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <tuple>

namespace Vantrel {

namespace {

/// The TS clock's period: its timestamps count 33 bits of 90 kHz ticks.
constexpr std::uint64_t vttTSClockWrap = std::uint64_t{1} << 33;

/// The latest time read or written, in milliseconds (a billion hours): a cue later than this is
/// none, and every time stays exact in a double and within what a reader's hours hold.
constexpr std::int64_t vttLatestTime = 1'000'000'000LL * 3'600'000;

/// How a UTF-8 decoder takes the bytes at `at`: `length` bytes that are one character (`valid`),
/// or `length` bytes that it replaces by one U+FFFD. Those are a byte that starts no character,
/// or a sequence that breaks off (an overlong form, a surrogate, a code point past U+10FFFF, or
/// the text's end) up to, not including, the byte that breaks it; a NUL is one too.
struct VTTUTF8Step {
    std::size_t length = 1;
    bool valid = true;
};

VTTUTF8Step vttUTF8Step(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {1, lead != 0};
    }
    std::size_t following = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        lower = lead == 0xE0 ? 0xA0 : 0x80; // below: overlong
        upper = lead == 0xED ? 0x9F : 0xBF; // above: a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        lower = lead == 0xF0 ? 0x90 : 0x80; // below: overlong
        upper = lead == 0xF4 ? 0x8F : 0xBF; // above: past U+10FFFF
    } else {
        return {1, false}; // a continuation byte, C0, C1, or F5 to FF
    }
    std::size_t length = 1;
    for (; length <= following; ++length) {
        if (at + length == text.size()) {
            return {length, false};
        }
        const auto byte = static_cast<unsigned char>(text[at + length]);
        if (byte < lower || byte > upper) {
            return {length, false};
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return {length, true};
}

/// `text` as a WebVTT reader decodes it: UTF-8 in which each invalid sequence and each NUL is one
/// U+FFFD. That is `text` itself when it has none, else `buffer`, which then holds it.
std::string_view vttWellFormed(std::string_view text, std::string& buffer)
{
    bool replaced = false;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto step = vttUTF8Step(text, at);
        if (!step.valid) {
            if (!replaced) {
                buffer.clear();
                replaced = true;
            }
            buffer.append(text.substr(copied, at - copied));
            buffer.append("\xEF\xBF\xBD");
            copied = at + step.length;
        }
        at += step.length;
    }
    if (!replaced) {
        return text;
    }
    buffer.append(text.substr(copied));
    return buffer;
}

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
    if (digits != 3 || minutes > 59 || seconds > 59 ||
        hours > static_cast<std::uint64_t>(vttLatestTime / 3'600'000)) {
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

/// A segment's X-TIMESTAMP-MAP: the TS time (90 kHz ticks) at which its cue time `local`
/// (milliseconds) lies. A segment without one, or with one that does not read, has MPEGTS 0 and
/// LOCAL 0.
struct VTTTimestampMap {
    std::uint64_t mpegts = 0;
    std::int64_t local = 0;
};

/// The map of an X-TIMESTAMP-MAP header line's value ("MPEGTS:<m>,LOCAL:<l>" in either order).
VTTTimestampMap vttTimestampMap(std::string_view value)
{
    VTTTimestampMap map;
    while (!value.empty()) {
        const auto comma = std::min(value.find(','), value.size());
        auto item = value.substr(0, comma);
        value.remove_prefix(std::min(comma + 1, value.size()));
        vttSkipBlank(item);
        if (item.starts_with("MPEGTS:")) {
            const auto digits = item.substr(7);
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), map.mpegts);
            if (error != std::errc() || digits.empty() || end != digits.data() + digits.size()) {
                return {};
            }
        } else if (item.starts_with("LOCAL:")) {
            item.remove_prefix(6);
            const auto local = vttTakeTimestamp(item);
            if (!local) {
                return {};
            }
            map.local = *local;
        }
    }
    return map;
}

/// The seconds to add to a segment's cue times to put them on the player clock that reads 0 at
/// `clockZero` seconds of TS time. MPEGTS is read as the TS's own timestamps are: modulo 2^33,
/// and of the times m + k * 2^33 it may stand for, the one nearest the clock zero, so that a
/// rendition whose TS clock wraps keeps its cues' times on either side of the wrap.
double vttMapOffset(VTTTimestampMap map, double clockZero)
{
    const auto wrap = static_cast<double>(vttTSClockWrap);
    const auto ticks = static_cast<double>(map.mpegts % vttTSClockWrap);
    const double nearest = ticks + wrap * std::round((clockZero * 90000.0 - ticks) / wrap);
    return nearest / 90000.0 - static_cast<double>(map.local) / 1000.0 - clockZero;
}

/// A cue time `milliseconds` moved by `offset` seconds, in milliseconds; none when it lies past
/// what is written.
std::optional<std::int64_t> vttOnPlayerClock(std::int64_t milliseconds, double offset)
{
    const double moved = std::round(static_cast<double>(milliseconds) + offset * 1000);
    if (!(std::fabs(moved) <= static_cast<double>(vttLatestTime))) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(moved);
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

/// Whether a reader would pass over the cue this identifier begins: FFmpeg's WebVTT reader skips
/// every block that begins "WEBVTT", "NOTE", "STYLE" or "REGION", whatever follows the word.
bool vttIdentifierHidesCue(std::string_view identifier)
{
    return identifier.starts_with("WEBVTT") || identifier.starts_with("NOTE") || identifier.starts_with("STYLE") ||
           identifier.starts_with("REGION");
}

/// Gathers the cues of one segment after another, and writes them as one file: in start order
/// (those that start together in the order read), a cue with the times and text of one read
/// before left out.
class VTTJoiner {
public:
    explicit VTTJoiner(double clockZero) : clockZero_(clockZero) {}

    void add(std::string_view segment)
    {
        segment = vttWellFormed(segment, decoded_);
        if (segment.starts_with("\xEF\xBB\xBF")) {
            segment.remove_prefix(3);
        }
        const auto lines = vttLines(segment);
        if (lines.empty() || !vttLineStartsWord(lines[0], "WEBVTT")) {
            return; // not WebVTT
        }
        // The header: up to the first blank line (or a cue that follows it at once).
        std::size_t at = 1;
        VTTTimestampMap map;
        for (; at < lines.size() && !lines[at].empty() && !vttIsTimingLine(lines[at]); ++at) {
            if (lines[at].starts_with("X-TIMESTAMP-MAP=")) {
                map = vttTimestampMap(lines[at].substr(16));
            }
        }
        const double offset = vttMapOffset(map, clockZero_);
        while (at < lines.size()) {
            if (lines[at].empty()) {
                ++at;
                continue;
            }
            at = block(lines, at, offset);
        }
    }

    void write(std::string& out) const
    {
        // The first of the cues with the same times and text is kept.
        std::vector<std::size_t> byContent(cues_.size());
        std::iota(byContent.begin(), byContent.end(), std::size_t{0});
        const auto content = [this](std::size_t cue) {
            return std::tuple(cues_[cue].start, cues_[cue].end, text(cues_[cue]), cue);
        };
        std::sort(byContent.begin(), byContent.end(),
                  [&content](std::size_t a, std::size_t b) { return content(a) < content(b); });
        std::vector<bool> repeated(cues_.size());
        for (std::size_t i = 1; i < byContent.size(); ++i) {
            const auto& earlier = cues_[byContent[i - 1]];
            const auto& cue = cues_[byContent[i]];
            repeated[byContent[i]] = cue.start == earlier.start && cue.end == earlier.end && text(cue) == text(earlier);
        }
        std::vector<std::size_t> order;
        order.reserve(cues_.size());
        for (std::size_t cue = 0; cue < cues_.size(); ++cue) {
            if (!repeated[cue]) {
                order.push_back(cue);
            }
        }
        // Those that start together in the order read.
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return std::pair(cues_[a].start, a) < std::pair(cues_[b].start, b);
        });

        out.reserve(out.size() + texts_.size() + order.size() * 32);
        const std::string_view texts = texts_;
        for (const std::size_t index : order) {
            const Cue& cue = cues_[index];
            if (cue.identifierLength != 0) {
                out.append(texts.substr(cue.at, cue.identifierLength));
                out.push_back('\n');
            }
            vttAppendTimestamp(out, cue.start);
            out.append(" --> ");
            vttAppendTimestamp(out, cue.end);
            if (cue.settingsLength != 0) {
                out.push_back(' ');
                out.append(texts.substr(cue.at + cue.identifierLength, cue.settingsLength));
            }
            out.push_back('\n');
            out.append(text(cue));
            out.push_back('\n');
        }
    }

private:
    /// A cue on the player clock; its identifier, settings and text (each text line ended by
    /// "\n") stand one after another in `texts_` from `at`.
    struct Cue {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::size_t at = 0;
        std::size_t identifierLength = 0;
        std::size_t settingsLength = 0;
        std::size_t textLength = 0;
    };

    std::string_view text(const Cue& cue) const
    {
        return std::string_view(texts_).substr(cue.at + cue.identifierLength + cue.settingsLength, cue.textLength);
    }

    /// Takes the block that starts at `at` when it is a cue that belongs in the output; returns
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
        std::string_view identifier;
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
        // The text ends at a blank line, or at a line with a timing, which starts the next cue: so
        // no text line written reads as a timing.
        std::size_t next = at;
        while (next < lines.size() && !lines[next].empty() && !vttIsTimingLine(lines[next])) {
            ++next;
        }
        const auto start = vttOnPlayerClock(timing->start, offset);
        const auto end = vttOnPlayerClock(timing->end, offset);
        if (!start || !end || *end <= std::max<std::int64_t>(0, *start)) {
            return next; // ends before the player's clock begins, or before it starts
        }
        if (vttIdentifierHidesCue(identifier)) {
            identifier = {}; // the cue without it, so that a reader keeps the cue
        }
        Cue& cue = cues_.emplace_back();
        cue.start = std::max<std::int64_t>(0, *start);
        cue.end = *end;
        cue.at = texts_.size();
        cue.identifierLength = identifier.size();
        cue.settingsLength = timing->settings.size();
        texts_.append(identifier);
        texts_.append(timing->settings);
        for (; at < next; ++at) {
            texts_.append(lines[at]);
            texts_.push_back('\n');
        }
        cue.textLength = texts_.size() - cue.at - cue.identifierLength - cue.settingsLength;
        return next;
    }

    const double clockZero_;
    std::string decoded_;
    std::string texts_;
    std::vector<Cue> cues_;
};

} // namespace

std::string joinWebVTTSegments(const std::vector<std::optional<std::string>>& segments, double clockZero)
{
    VTTJoiner joiner(std::isfinite(clockZero) ? clockZero : 0);
    for (const auto& segment : segments) {
        if (segment) {
            joiner.add(*segment);
        }
    }
    std::string out = "WEBVTT\n\n";
    joiner.write(out);
    return out;
}

} // namespace Vantrel
