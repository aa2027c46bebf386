#pragma once

// The kind of a title that members can ask the server to acquire.

#include "network/coding/JsonCoding.h"

#include <array>
#include <optional>
#include <string_view>

namespace Vantrel {

/// Raw values "movie" and "show". Unlike the request states there is no fallback: any other
/// text fails decoding as corrupted data.
enum class MediaRequestMediaType { movie, show };

inline constexpr std::array<MediaRequestMediaType, 2> allMediaRequestMediaTypes{MediaRequestMediaType::movie,
                                                                               MediaRequestMediaType::show};

std::string_view rawValue(MediaRequestMediaType type) noexcept;
/// Exact, case-sensitive match of a raw value; absent for any other text.
std::optional<MediaRequestMediaType> mediaRequestMediaType(std::string_view rawValue) noexcept;

} // namespace Vantrel

template <>
struct VantrelNetwork::JsonCoding<Vantrel::MediaRequestMediaType> {
    static std::string_view typeName() { return "MediaRequestMediaType"; }
    static Vantrel::MediaRequestMediaType decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::MediaRequestMediaType value);
};
