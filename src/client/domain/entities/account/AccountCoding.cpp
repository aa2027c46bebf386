#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel::AccountCoding {

namespace {

int hexValue(char c) noexcept
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isHyphenPosition(std::size_t index) noexcept { return index == 8 || index == 13 || index == 18 || index == 23; }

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
    if (text.size() != 36) {
        return std::nullopt;
    }
    boost::uuids::uuid id{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        id.data[byte++] = static_cast<std::uint8_t>(high << 4 | low);
        i += 2;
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
