#include "client/domain/entities/account/AccountCoding.h"

#include <array>
#include <cstdint>

namespace Vantrel::AccountCoding {

namespace {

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
    // Identifiers are parsed in bulk (every row of a page has some): the digits are read
    // without a branch per character, which random digits would mispredict, and checked once.
    boost::uuids::uuid id{};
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
