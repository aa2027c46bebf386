#pragma once

// What the server answers for a share link: the title's media type and movie-database
// identifier, and whether (and as which item) it is in the library; and the share page it
// prepares for a title.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The media type of the share endpoints: raw values "movie" and "show"; any other text fails
/// decoding as corrupted data.
enum class ShareMediaType { movie, show };

inline constexpr std::array<ShareMediaType, 2> allShareMediaTypes{ShareMediaType::movie, ShareMediaType::show};

std::string_view rawValue(ShareMediaType type) noexcept;
/// Exact, case-sensitive match of a raw value; absent for any other text.
std::optional<ShareMediaType> shareMediaType(std::string_view rawValue) noexcept;

/// The media type read from a share link.
enum class ShareContentType { movie, show };

/// The server's answer to resolving a shared title. All keys are required but
/// "libraryItemID" (a UUID text; missing or null is absent, and absent is left out).
struct ShareResolution {
    ShareMediaType mediaType = ShareMediaType::movie;
    std::int64_t tmdbID = 0;
    bool inLibrary = false;
    std::optional<boost::uuids::uuid> libraryItemID;
    std::string url;

    static ShareResolution decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShareResolution&, const ShareResolution&) = default;
};

/// The server's answer to preparing a title's share page; every key is required.
struct SharePagePreparation {
    std::string url;
    ShareMediaType mediaType = ShareMediaType::movie;
    std::int64_t tmdbID = 0;

    static SharePagePreparation decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const SharePagePreparation&, const SharePagePreparation&) = default;
};

} // namespace Vantrel

template <>
struct VantrelNetwork::JsonCoding<Vantrel::ShareMediaType> {
    static std::string_view typeName() { return "ShareMediaType"; }
    static Vantrel::ShareMediaType decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::ShareMediaType value);
};
