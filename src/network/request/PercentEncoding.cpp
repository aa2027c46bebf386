/*
 * Percent-encodes text byte by byte against one of three lookup tables, built at compile time and
 * picked by the character set. Letters, digits and "-._~" stay in each table; the tables differ
 * only in the further punctuation they keep.
 */
#include "network/request/PercentEncoding.h"

#include <array>

namespace VantrelNetwork {

namespace {

struct CharacterTable {
    std::array<bool, 256> stays{};

    constexpr CharacterTable(std::string_view punctuation)
    {
        for (int c = 'A'; c <= 'Z'; ++c) {
            stays[static_cast<std::size_t>(c)] = true;
        }
        for (int c = 'a'; c <= 'z'; ++c) {
            stays[static_cast<std::size_t>(c)] = true;
        }
        for (int c = '0'; c <= '9'; ++c) {
            stays[static_cast<std::size_t>(c)] = true;
        }
        for (const char c : std::string_view("-._~")) {
            stays[static_cast<unsigned char>(c)] = true;
        }
        for (const char c : punctuation) {
            stays[static_cast<unsigned char>(c)] = true;
        }
    }
};

// Keeping "%" in paths spares escapes already present: "a%20b" is unchanged as a path but becomes
// "a%2520b" as a path segment.
constexpr CharacterTable pathCharacters("!$&'()*+,;=:@/%");
constexpr CharacterTable pathSegmentCharacters("!$'()*+,:=@");
constexpr CharacterTable queryComponentCharacters("!$'()*,:@/?");

constexpr const CharacterTable& tableFor(URLCharacterSet allowed) noexcept
{
    switch (allowed) {
    case URLCharacterSet::path:
        return pathCharacters;
    case URLCharacterSet::pathSegment:
        return pathSegmentCharacters;
    case URLCharacterSet::queryComponent:
        break;
    }
    return queryComponentCharacters;
}

} // namespace

void appendPercentEncoded(std::string& out, std::string_view text, URLCharacterSet allowed)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const CharacterTable& table = tableFor(allowed);
    out.reserve(out.size() + text.size());
    for (const char ch : text) {
        // A plain `char` may be signed, so without this cast a byte above 0x7F could give a
        // negative value and index outside the table.
        const auto c = static_cast<unsigned char>(ch);
        if (table.stays[c]) {
            out += ch;
        } else {
            out += '%';
            // The high four bits come first: byte 0xE9 becomes "%E9".
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
}

std::string percentEncoded(std::string_view text, URLCharacterSet allowed)
{
    std::string encoded;
    appendPercentEncoded(encoded, text, allowed);
    return encoded;
}

} // namespace VantrelNetwork
