#pragma once

#include "client/domain/entities/ListPage.h"
#include "client/domain/entities/show/ShowListItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A recently added episode of a library show. Identified by its episode.
struct RecentEpisode {
    using Date = VantrelNetwork::Date;

    RecentEpisode(boost::uuids::uuid episodeID, std::int64_t seasonNumber, std::int64_t episodeNumber,
                  std::string title, std::optional<std::string> overview, std::optional<std::string> airDate,
                  std::optional<std::int64_t> runtime, std::optional<std::string> stillPath,
                  std::optional<Date> createdAt, std::optional<Date> updatedAt)
        : episodeID(episodeID), seasonNumber(seasonNumber), episodeNumber(episodeNumber), title(std::move(title)),
          overview(std::move(overview)), airDate(std::move(airDate)), runtime(runtime), stillPath(std::move(stillPath)),
          createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    boost::uuids::uuid episodeID;
    std::int64_t seasonNumber;
    std::int64_t episodeNumber;
    std::string title;
    std::optional<std::string> overview;
    /// The text the server sent, never read as a date.
    std::optional<std::string> airDate;
    std::optional<std::int64_t> runtime;
    std::optional<std::string> stillPath;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    const boost::uuids::uuid& id() const noexcept { return episodeID; }

    static RecentEpisode decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecentEpisode&, const RecentEpisode&) = default;
};

/// A show of the recently-added listing with its newest episodes, in server order. Identified
/// by its show's optional `id`: shows without one share the one absent identity.
struct RecentEpisodesItem {
    RecentEpisodesItem(ShowListItem show, std::vector<RecentEpisode> episodes)
        : show(std::move(show)), episodes(std::move(episodes))
    {
    }

    ShowListItem show;
    std::vector<RecentEpisode> episodes;

    const std::optional<boost::uuids::uuid>& id() const noexcept { return show.id; }

    /// Both keys are required; "episodes" may be empty.
    static RecentEpisodesItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecentEpisodesItem&, const RecentEpisodesItem&) = default;
};

/// The paging block of a recently-added page.
using RecentEpisodesPageMetadata = PageMetadata;
/// One page of the recently-added listing; one bad episode fails the page.
using RecentEpisodesPage = ListPage<RecentEpisodesItem>;

} // namespace Vantrel
