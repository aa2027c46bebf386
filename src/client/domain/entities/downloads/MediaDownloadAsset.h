#pragma once

#include "client/domain/entities/downloads/DownloadStates.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Vantrel {

/// What a download is of: a movie, an episode or a whole season. Nothing checks that the
/// optional ids fit `type`. Equal when all five fields are.
///
/// JSON: "type", "movieID", "showID", "episodeID", "seasonNumber"; "type" is required, the
/// others are written only when present.
struct MediaDownloadAsset {
    using Type = MediaDownloadAssetType;
    static constexpr std::string_view typeName = "MediaDownloadAsset";

    MediaDownloadAsset() = default;
    MediaDownloadAsset(Type type, std::optional<boost::uuids::uuid> movieID, std::optional<boost::uuids::uuid> showID,
                       std::optional<boost::uuids::uuid> episodeID, std::optional<std::int64_t> seasonNumber)
        : type(type), movieID(movieID), showID(showID), episodeID(episodeID), seasonNumber(seasonNumber)
    {
    }

    /// Type movie with the movie's id, nothing else.
    static MediaDownloadAsset movie(const boost::uuids::uuid& movieID);
    /// Type episode with the show and episode ids, no movie id and no season number.
    static MediaDownloadAsset episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID);
    /// Type season with the show id and the season number.
    static MediaDownloadAsset season(const boost::uuids::uuid& showID, std::int64_t seasonNumber);

    Type type = Type::movie;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<boost::uuids::uuid> showID;
    std::optional<boost::uuids::uuid> episodeID;
    std::optional<std::int64_t> seasonNumber;

    /// The identity wherever assets are listed or keyed: "movie:<movie>", "episode:<show>:<episode>"
    /// or "season:<show>:<number>", UUIDs in lower case and every missing part "unknown". Two
    /// unequal assets may share it (a movie that also carries a show id).
    std::string id() const;

    static MediaDownloadAsset decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const MediaDownloadAsset&, const MediaDownloadAsset&) = default;
};

} // namespace Vantrel

/// Declares the member-wise hash of a downloads value.
#define VANTREL_DOWNLOAD_VALUE_HASH(Type)                                                                              \
    template <>                                                                                                        \
    struct std::hash<Type> {                                                                                           \
        std::size_t operator()(const Type& value) const noexcept;                                                      \
    }

VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::MediaDownloadAsset);
