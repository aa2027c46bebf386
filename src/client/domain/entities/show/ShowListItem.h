#pragma once

#include "client/domain/entities/ListPage.h"
#include "client/domain/entities/movie/ImageGroup.h"
#include "client/domain/entities/movie/VideoItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The compact form of a library show that every list of shows carries, and that history,
/// continue-watching and watchlist entries embed. Identified by its optional `id`: items without
/// one share the one absent identity.
///
/// Strict: "genres" and "videos" are required lists (empty is fine); every other key is
/// optional, and a present value of the wrong type fails the item. Air dates are text as sent.
struct ShowListItem {
    ShowListItem(std::optional<boost::uuids::uuid> id, std::optional<std::string> title,
                 std::optional<std::string> overview, std::optional<std::string> status,
                 std::optional<bool> inProduction, std::optional<std::int64_t> numberOfSeasons,
                 std::optional<std::int64_t> numberOfEpisodes, std::optional<std::string> firstAirDate,
                 std::optional<std::string> lastAirDate, std::optional<double> voteAverage,
                 std::optional<std::int64_t> voteCount, std::vector<std::string> genres,
                 std::optional<ImageGroup> images, std::vector<VideoItem> videos)
        : id(id), title(std::move(title)), overview(std::move(overview)), status(std::move(status)),
          inProduction(inProduction), numberOfSeasons(numberOfSeasons), numberOfEpisodes(numberOfEpisodes),
          firstAirDate(std::move(firstAirDate)), lastAirDate(std::move(lastAirDate)), voteAverage(voteAverage),
          voteCount(voteCount), genres(std::move(genres)), images(std::move(images)), videos(std::move(videos))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> title;
    std::optional<std::string> overview;
    std::optional<std::string> status;
    std::optional<bool> inProduction;
    std::optional<std::int64_t> numberOfSeasons;
    std::optional<std::int64_t> numberOfEpisodes;
    std::optional<std::string> firstAirDate;
    std::optional<std::string> lastAirDate;
    /// Any finite JSON number (8 reads as 8.0).
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::vector<std::string> genres;
    std::optional<ImageGroup> images;
    std::vector<VideoItem> videos;

    static ShowListItem decode(const VantrelNetwork::JsonReader& reader);
    /// Leaves absent optionals out; always writes "genres" and "videos".
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowListItem&, const ShowListItem&) = default;
};

/// The paging block of a show list page.
using ShowListPageMetadata = PageMetadata;
/// One page of a show list; one item that fails fails the page.
using ShowListPage = ListPage<ShowListItem>;

} // namespace Vantrel
