/*
 * Turns what a playlist declares about a variant into short localized texts. Size, frame rate and
 * bitrate are range-checked, formatted by `number` and joined by `summary`; a value that fails its
 * check leaves its piece out. Codec entries pass through `codecTypes` before either codec-based
 * description looks at them, so those compare lower-case, unique, sorted codes. Nothing here
 * alters the variant, so calls may come in any order.
 */
#include "client/playback/statistics/StreamPlayerStatsVariant.h"

#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vantrel {

namespace StreamPlayerStatsText {

// A non-empty tag comes back unchanged, so a caller can resolve once and pass the result down
// through functions that resolve again.
std::string locale(std::string_view given) { return given.empty() ? deviceLocaleIdentifier() : std::string(given); }

std::string notReported() { return LocalizedText::resolved("Not reported"); }

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += parts[i];
    }
    return text;
}

} // namespace StreamPlayerStatsText

namespace {

// Compared with the output of `codecTypes`, so a code added here must be lower case.
constexpr std::array dolbyVisionCodes = {std::string_view("dav1"), std::string_view("dva1"), std::string_view("dvav"),
                                         std::string_view("dvh1"), std::string_view("dvhe")};

bool isDolbyVisionCode(std::string_view code)
{
    return std::find(dolbyVisionCodes.begin(), dolbyVisionCodes.end(), code) != dolbyVisionCodes.end();
}

// Upper-case letters are left out because the text is lower-cased before this test.
bool isCodecByte(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '.'; }

std::string lowercased(std::string_view text)
{
    // Plain ASCII is handled here; a byte from 0x80 up sends the whole text to `TextPatterns`.
    // Without the cast, such a byte would be negative where char is signed and would pass as
    // ASCII.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return lower;
    }
    return TextPatterns::lowercased(text);
}

} // namespace

std::vector<std::string> StreamPlayerStatsVariant::codecTypes(const std::vector<std::string>& entries)
{
    std::vector<std::string> codes;
    for (const std::string& entry : entries) {
        std::string text = lowercased(TextPatterns::trimmingWhitespace(entry));
        // This exact match has to come before the filter below, because "+" is not a codec byte
        // and would get the entry dropped.
        if (text == "ec+3") {
            codes.push_back(std::move(text));
            continue;
        }
        if (text.empty() || text.front() == '.' || text.size() > 80 ||
            !std::all_of(text.begin(), text.end(), isCodecByte)) {
            continue;
        }
        // The text does not start with a dot, so its first part is the text up to the first dot.
        const std::string first = text.substr(0, text.find('.'));
        // "mp4a.40.2" gives "mp4a" and "mp3" stays whole, while a longer first part such as
        // "theora" is dropped.
        if (first.size() == 3 || first.size() == 4) {
            codes.push_back(first);
        }
    }
    // `std::unique` removes only neighbouring duplicates, so sorting must come first: hvc1, dvh1,
    // hvc1 becomes dvh1, hvc1.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

std::string StreamPlayerStatsVariant::number(double value, int fractionDigits, std::string_view locale)
{
    return NumberText::decimalWithoutGrouping(value, fractionDigits, StreamPlayerStatsText::locale(locale));
}

std::optional<double> StreamPlayerStatsVariant::validNumber(std::optional<double> value, double maximum,
                                                            bool allowsZero)
{
    // The finite test is what stops NaN: each comparison with NaN is false, so it would otherwise
    // come back as valid.
    if (!value || !std::isfinite(*value) || *value > maximum || (allowsZero ? *value < 0 : *value <= 0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> StreamPlayerStatsVariant::resolution(std::optional<double> width,
                                                                std::optional<double> height, std::string_view locale)
{
    const auto w = validNumber(width, 131072, false);
    const auto h = validNumber(height, 131072, false);
    // `validNumber` lets fractions such as 0.4 through, so sides below one pixel are refused here.
    if (!w || !h || *w < 1 || *h < 1) {
        return std::nullopt;
    }
    const std::string tag = StreamPlayerStatsText::locale(locale);
    return number(*w, 0, tag) + " \u00D7 " + number(*h, 0, tag);
}

std::optional<std::string> StreamPlayerStatsVariant::bitrate(std::optional<double> value, std::string_view locale)
{
    const auto rate = validNumber(value, 1e12, false);
    if (!rate || *rate < 1) {
        return std::nullopt;
    }
    // The unit follows the unrounded rate: 999 stays in bps, 128000 becomes 128 kbps, and 1000000
    // is the first value shown in Mbps.
    if (*rate < 1000) {
        return LocalizedText::formatted("%@ bps", {number(*rate, 2, locale)});
    }
    if (*rate < 1000000) {
        return LocalizedText::formatted("%@ kbps", {number(*rate / 1000, 2, locale)});
    }
    return LocalizedText::formatted("%@ Mbps", {number(*rate / 1000000, 2, locale)});
}

std::string StreamPlayerStatsVariant::summary(std::string_view locale) const
{
    const std::string tag = StreamPlayerStatsText::locale(locale);
    std::vector<std::string> pieces;
    if (auto size = resolution(width, height, tag)) {
        pieces.push_back(std::move(*size));
    }
    // The lower limit is the smallest step that three fraction digits can show. 24000/1001 is
    // displayed as 23.976.
    if (frameRate && std::isfinite(*frameRate) && *frameRate > 0 && *frameRate <= 1000 && *frameRate >= 0.001) {
        pieces.push_back(LocalizedText::formatted("%@ fps", {number(*frameRate, 3, tag)}));
    }
    if (auto rate = bitrate(peakBitrate, tag)) {
        pieces.push_back(std::move(*rate));
    }
    return pieces.empty() ? StreamPlayerStatsText::notReported() : StreamPlayerStatsText::joined(pieces);
}

std::string StreamPlayerStatsVariant::videoCodecDescription() const
{
    const std::vector<std::string> codes = codecTypes(videoCodecTypes);
    if (codes.empty()) {
        return StreamPlayerStatsText::notReported();
    }
    std::string text;
    for (const std::string& code : codes) {
        // Stays in place for a code that no branch below names, so "vp08" reads "Unknown (vp08)".
        // The format is the text to localize and the code is its argument, so a code needs no
        // translation of its own.
        const char* format = "Unknown (%@)";
        if (isDolbyVisionCode(code)) {
            format = "Dolby Vision (%@)";
        } else if (code == "hvc1" || code == "hev1") {
            format = "HEVC (%@)";
        } else if (code == "avc1" || code == "avc3") {
            format = "H.264 (%@)";
        } else if (code == "av01") {
            format = "AV1 (%@)";
        } else if (code == "vp09") {
            format = "VP9 (%@)";
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += LocalizedText::formatted(format, {code});
    }
    return text;
}

std::string StreamPlayerStatsVariant::streamRangeDescription() const
{
    const std::vector<std::string> codes = codecTypes(videoCodecTypes);
    // With no usable codecs the count is zero, and the declared range alone decides the text.
    const auto dolbyVision = std::count_if(codes.begin(), codes.end(), isDolbyVisionCode);
    if (dolbyVision > 0) {
        // Dolby Vision is stated only when every code belongs to it and the range is not SDR; an
        // unknown range does not contradict it. dvh1 next to hvc1, or dvh1 with SDR, counts as
        // conflicting.
        if (static_cast<std::size_t>(dolbyVision) == codes.size() && videoRange != VideoRange::sdr) {
            return LocalizedText::resolved("Dolby Vision (declared)");
        }
        return LocalizedText::resolved("Unknown (conflicting metadata)");
    }
    switch (videoRange) {
    case VideoRange::sdr:
        return LocalizedText::resolved("SDR (reported)");
    case VideoRange::hlg:
        return LocalizedText::resolved("HDR (HLG; declared)");
    case VideoRange::pq:
        return LocalizedText::resolved("HDR (PQ; declared)");
    case VideoRange::unknown:
        break;
    }
    return StreamPlayerStatsText::notReported();
}

} // namespace Vantrel
