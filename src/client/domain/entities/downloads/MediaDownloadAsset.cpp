/*
 * Builds download assets, derives their text key and supplies their JSON coding and hash. The
 * coding and the hash are both generated from the single field list in assetFields, so a field
 * added there reaches both at once.
 */
#include "client/domain/entities/downloads/MediaDownloadAsset.h"

#include "client/domain/entities/downloads/DownloadCoding.h"

#include <boost/uuid/uuid_io.hpp>

namespace Vantrel {

using namespace DownloadCoding;

namespace {

// Asset is deduced, so the same list can take a const asset or one whose fields are assigned.
template <class Asset, class Visit>
void assetFields(Asset& asset, Visit&& visit)
{
    visit("type", asset.type);
    visit("movieID", asset.movieID);
    visit("showID", asset.showID);
    visit("episodeID", asset.episodeID);
    visit("seasonNumber", asset.seasonNumber);
}

std::string part(const std::optional<boost::uuids::uuid>& id)
{
    return id ? boost::uuids::to_string(*id) : "unknown";
}

} // namespace

MediaDownloadAsset MediaDownloadAsset::movie(const boost::uuids::uuid& movieID)
{
    return MediaDownloadAsset(Type::movie, movieID, std::nullopt, std::nullopt, std::nullopt);
}

MediaDownloadAsset MediaDownloadAsset::episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID)
{
    return MediaDownloadAsset(Type::episode, std::nullopt, showID, episodeID, std::nullopt);
}

MediaDownloadAsset MediaDownloadAsset::season(const boost::uuids::uuid& showID, std::int64_t seasonNumber)
{
    return MediaDownloadAsset(Type::season, std::nullopt, showID, std::nullopt, seasonNumber);
}

// Uses only the fields that belong to the type: season 2 of a show gives "season:<show>:2", and a
// stray movieID there is ignored.
std::string MediaDownloadAsset::id() const
{
    switch (type) {
    case Type::movie:
        return "movie:" + part(movieID);
    case Type::episode:
        return "episode:" + part(showID) + ":" + part(episodeID);
    case Type::season:
        return "season:" + part(showID) + ":" + (seasonNumber ? std::to_string(*seasonNumber) : "unknown");
    }
    // Reached only when type holds a value outside the three cases above.
    return "unknown";
}

VANTREL_DOWNLOAD_FIELD_CODING(MediaDownloadAsset, assetFields)

} // namespace Vantrel

VANTREL_DOWNLOAD_FIELD_HASH(MediaDownloadAsset, assetFields)
