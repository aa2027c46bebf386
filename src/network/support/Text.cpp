/*
 * Trims, validates, case-maps and compares text and parses doubles, unaffected by the process
 * locale. One strict decoder of a single UTF-8 sequence serves both validation and trimming;
 * trimming also steps backwards from the end to find where the last character starts. The trimmed
 * result is a view into the caller's text, which must outlive it.
 */
#include "network/support/Text.h"

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace VantrelNetwork::Text {

namespace {

bool isWhiteSpace(char32_t c) noexcept
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

/// Decodes one UTF-8 sequence at `bytes[i]`; returns its length, or 0 when it is malformed.
std::size_t decodeOne(std::string_view bytes, std::size_t i, char32_t& out) noexcept
{
    // The index must be below the size, because this first byte is read unchecked.
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; checking first keeps the loop below
    // within bounds.
    if (i + length > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 80 83 gives 0x2, then 0x80, then 0x2003.
        value = (value << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values beyond Unicode: C0 AF decodes to 0x2F, below
    // the two-byte minimum of 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    out = value;
    return length;
}

/// Start of the last UTF-8 sequence that ends right before `end`, or npos.
std::size_t previousStart(std::string_view bytes, std::size_t end) noexcept
{
    std::size_t start = end;
    while (start > 0) {
        --start;
        if ((static_cast<unsigned char>(bytes[start]) & 0xC0) != 0x80) {
            return start;
        }
        // No valid sequence has four continuation bytes, so the backward scan can stop here.
        if (end - start >= 4) {
            break;
        }
    }
    return std::string_view::npos;
}

// Initialisation of a local static is thread-safe, so concurrent first calls share one locale.
locale_t cLocale()
{
    // Created once and kept for the life of the process.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string_view trimmingWhitespaceAndNewlines(std::string_view text) noexcept
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t c = 0;
        const std::size_t length = decodeOne(text, begin, c);
        if (length == 0 || !isWhiteSpace(c)) {
            break;
        }
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previousStart(text, end);
        // The backward scan can pass the trimmed front: in a space followed by a lone 0x80, it
        // finds the space already removed.
        if (start == std::string_view::npos || start < begin) {
            break;
        }
        char32_t c = 0;
        // The sequence must reach exactly to the end. In "a", space, 0x80, the space decodes to
        // one byte but two remain, so nothing is trimmed.
        if (decodeOne(text, start, c) != end - start || !isWhiteSpace(c)) {
            break;
        }
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool isValidUTF8(std::string_view bytes) noexcept
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const std::size_t length = decodeOne(bytes, i, c);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string asciiLowercased(std::string_view text)
{
    std::string result(text);
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they never match the letter
    // range.
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::string asciiUppercased(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

bool equalsIgnoringASCIICase(std::string_view lhs, std::string_view rhs) noexcept
{
    // ASCII case folding keeps the length, so different sizes already mean different texts.
    if (lhs.size() != rhs.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        char a = lhs[i];
        char b = rhs[i];
        if (a >= 'A' && a <= 'Z') {
            a = static_cast<char>(a - 'A' + 'a');
        }
        if (b >= 'A' && b <= 'Z') {
            b = static_cast<char>(b - 'A' + 'a');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

std::optional<double> parseDouble(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    // strtod would skip leading white space itself, and the end check below would not notice.
    const char first = text.front();
    if (first == ' ' || (first >= '\t' && first <= '\r')) {
        return std::nullopt;
    }
    const std::string terminated(text); // strtod needs a terminated string
    char* end = nullptr;
    const double value = strtod_l(terminated.c_str(), &end, cLocale());
    // Catches text with no number and leftovers such as the "x" in "1.5x"; an embedded null byte
    // also stops the parse early. Overflow is not an error: "1e999" yields infinity.
    if (end == terminated.c_str() || end != terminated.c_str() + terminated.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace VantrelNetwork::Text
