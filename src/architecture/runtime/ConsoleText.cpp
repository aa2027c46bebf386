/*
 * Rewrites control characters and malformed UTF-8 as visible escapes, in two passes. A first scan
 * stops at the first thing that needs escaping; text without any is copied or left untouched.
 * Otherwise a second walk builds a new string. Both walks step over whole UTF-8 sequences and must
 * agree on what needs escaping, or the early exit would let something through.
 */
#include "architecture/runtime/ConsoleText.h"

#include <cstdint>

namespace Architecture {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendUnicodeEscape(std::string& out, std::uint32_t codePoint)
{
    out += "\\u00";
    out += kHex[(codePoint >> 4) & 0xF];
    out += kHex[codePoint & 0xF];
}

void appendByteEscape(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

/// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when the byte there
/// does not start one.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t left = text.size() - at;
    // The bounds test comes before the read, so a sequence cut off by the end of the text counts
    // as malformed.
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at + i < text.size() && byte(at + i) >= low && byte(at + i) <= high;
    };
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 could only start overlong forms of ASCII, so they are not accepted as leads.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte's range is narrowed after E0 to refuse overlong forms, and after ED to
        // refuse the surrogates U+D800..U+DFFF.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

bool isPlain(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

bool needsEscaping(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isPlain(byte) || byte == '\t') {
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(text, i);
        // C1 controls are U+0080..U+009F, in UTF-8 C2 80..C2 9F.
        if (length <= 1 || (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            return true;
        }
        i += length;
    }
    return false;
}

} // namespace

std::string escapeConsoleControls(std::string_view text)
{
    if (!needsEscaping(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isPlain(byte) || byte == '\t') {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else {
                appendUnicodeEscape(out, byte);
            }
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            // Only one byte is consumed, so the next is judged afresh: E2 82 41 becomes
            // `\xE2\x82A`.
            appendByteEscape(out, byte);
            ++i;
            continue;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (length == 2 && byte == 0xC2 && second < 0xA0) {
            appendUnicodeEscape(out, second);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

void escapeConsoleControlsInPlace(std::string& text)
{
    if (needsEscaping(text)) {
        text = escapeConsoleControls(text);
    }
}

} // namespace Architecture
