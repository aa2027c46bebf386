/*
 * Maps the media kind to its text and back, and plugs that mapping into the JSON coder. Decoding
 * reads a string and looks it up, failing when nothing matches; encoding writes what rawValue
 * returns.
 */
#include "client/domain/entities/account/MediaRequestMediaType.h"

#include <string>

namespace Vantrel {

std::string_view rawValue(MediaRequestMediaType type) noexcept
{
    // Only movie is tested, so a further enumerator would come out as "show" until it gets its own
    // branch here and in the lookup below.
    return type == MediaRequestMediaType::movie ? "movie" : "show";
}

std::optional<MediaRequestMediaType> mediaRequestMediaType(std::string_view rawValue) noexcept
{
    if (rawValue == "movie") {
        return MediaRequestMediaType::movie;
    }
    if (rawValue == "show") {
        return MediaRequestMediaType::show;
    }
    return std::nullopt;
}

} // namespace Vantrel

Vantrel::MediaRequestMediaType
VantrelNetwork::JsonCoding<Vantrel::MediaRequestMediaType>::decode(const JsonReader& reader)
{
    const std::string text = reader.readString();
    if (const auto type = Vantrel::mediaRequestMediaType(text)) {
        return *type;
    }
    // No return follows, so this call must itself leave the function.
    reader.failDataCorrupted("Cannot initialize MediaRequestMediaType from invalid String value " + text);
}

void VantrelNetwork::JsonCoding<Vantrel::MediaRequestMediaType>::encode(JsonWriter& writer,
                                                                       Vantrel::MediaRequestMediaType value)
{
    writer.writeString(Vantrel::rawValue(value));
}
