#include "client/domain/entities/account/AccountCoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::AccountCoding {

namespace {

#if !defined(__SSE2__)
/// The value of each hexadecimal digit (either letter case) by its character; 0xFF for every
/// other character, so that OR-ing the values of a text's digits tells whether all were digits.
constexpr std::array<std::uint8_t, 256> uuidHexDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c) {
        values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    }
    for (int c = 'a'; c <= 'f'; ++c) {
        values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
        values[static_cast<std::size_t>(c - 'a' + 'A')] = static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return values;
}();

/// Where each byte's two digits start in the 8-4-4-4-12 form.
constexpr std::array<std::uint8_t, 16> uuidByteOffsets = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

#endif

} // namespace

std::string uuidText(const boost::uuids::uuid& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    std::size_t index = 0;
    for (const std::uint8_t byte : id) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text += '-';
        }
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
        ++index;
    }
    return text;
}

std::optional<boost::uuids::uuid> parseUUID(std::string_view text) noexcept
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return std::nullopt;
    }
    boost::uuids::uuid id;
#if defined(__SSE2__)
    // Identifiers are parsed in bulk (every row of a page has some): the 32 digits are read as
    // two vectors of 16 characters, without a branch per character, which random digits would
    // mispredict, and the 16 bytes are stored at once.
    const auto load = [&text]<class Word>(Word, std::size_t at) {
        Word word;
        std::memcpy(&word, text.data() + at, sizeof word);
        return static_cast<std::uint64_t>(word);
    };
    const auto characters = [](std::uint64_t low, std::uint64_t high) {
        return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    };
    // The digits without the dashes: 0-7, 9-12 and 14-17; then 19-22 and 24-35.
    const __m128i first = characters(load(std::uint64_t{}, 0),
                                     load(std::uint32_t{}, 9) | load(std::uint32_t{}, 14) << 32);
    const __m128i second = characters(load(std::uint32_t{}, 19) | load(std::uint32_t{}, 24) << 32,
                                      load(std::uint64_t{}, 28));
    bool allDigits = true;
    // Each character's value (0 to 15), and whether it is a digit of either letter case.
    const auto values = [&allDigits](__m128i c) {
        const __m128i decimal = _mm_sub_epi8(c, _mm_set1_epi8('0'));
        const __m128i isDecimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal);
        // Only 'A'-'F' and 'a'-'f' fall on 0-5 once lower-cased this way.
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        allDigits = allDigits && _mm_movemask_epi8(_mm_or_si128(isDecimal, isLetter)) == 0xFFFF;
        const __m128i value = _mm_or_si128(_mm_and_si128(isDecimal, decimal),
                                           _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
        // Each pair of digits (the high one first in the text, so in the lower byte of its
        // 16-bit lane) becomes one byte in the lane's lower half.
        return _mm_or_si128(_mm_and_si128(_mm_slli_epi16(value, 4), _mm_set1_epi16(0x00F0)), _mm_srli_epi16(value, 8));
    };
    const __m128i bytes = _mm_packus_epi16(values(first), values(second));
    if (!allDigits) {
        return std::nullopt;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(id.data), bytes);
#else
    // The digits are read without a branch per character, which random digits would
    // mispredict, and checked once.
    std::uint8_t notDigits = 0;
    for (std::size_t byte = 0; byte < uuidByteOffsets.size(); ++byte) {
        const std::uint8_t high = uuidHexDigitValues[static_cast<unsigned char>(text[uuidByteOffsets[byte]])];
        const std::uint8_t low = uuidHexDigitValues[static_cast<unsigned char>(text[uuidByteOffsets[byte] + 1])];
        notDigits |= high | low;
        id.data[byte] = static_cast<std::uint8_t>(high << 4 | (low & 0x0F));
    }
    if (notDigits > 0x0F) {
        return std::nullopt;
    }
#endif
    return id;
}

boost::uuids::uuid decodeUUID(const VantrelNetwork::JsonReader& reader)
{
    // The text is read in place: an identifier is parsed far more often than it is kept as text.
    const std::string_view text = VantrelNetwork::decodingAs("UUID", [&] { return reader.readStringView(); });
    if (const std::optional<boost::uuids::uuid> id = parseUUID(text)) {
        return *id;
    }
    reader.failDataCorrupted("Attempted to decode UUID from invalid UUID string.");
}

std::string readUUIDText(const VantrelNetwork::JsonReader& reader)
{
    return VantrelNetwork::decodingAs("UUID", [&] { return reader.readString(); });
}

void encodeUUID(VantrelNetwork::JsonWriter& writer, const boost::uuids::uuid& id) { writer.writeString(uuidText(id)); }

} // namespace Vantrel::AccountCoding
