#pragma once

// The server's report of released episodes missing from the library, grouped by show.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One missing episode. Each field is read under several names, the first that gives a value
/// winning (for the season: "seasonNumber", "season_number", "season"); the identifier and the
/// season and episode numbers are required, and when no name gives one the episode fails with
/// a key-not-found error naming the first name ("Missing required value."). An optional value
/// that cannot be read is absent. The air date also reads text: a number of seconds (finite
/// and within the range of a date), an internet date-time with or without fractional seconds,
/// or a "yyyy-MM-dd" day at midnight UTC, each after trimming; any other text is absent.
struct AdminMissingReleasedEpisode {
    using Date = VantrelNetwork::Date;

    boost::uuids::uuid episodeID{};
    std::int64_t seasonNumber = 0;
    std::int64_t episodeNumber = 0;
    std::optional<std::string> title{};
    std::optional<Date> airDate{};
    std::optional<std::int64_t> tmdbEpisodeID{};
    std::optional<std::int64_t> videoVariantCount{};
    std::optional<std::int64_t> audioTrackCount{};

    const boost::uuids::uuid& id() const noexcept { return episodeID; }

    static constexpr std::string_view typeName = "AdminMissingReleasedEpisode";
    static AdminMissingReleasedEpisode decode(const VantrelNetwork::JsonReader& reader);
    /// Every field under its first name; absent ones are left out.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminMissingReleasedEpisode&, const AdminMissingReleasedEpisode&) = default;
};

/// One show of the report, read leniently as the episode is. An episode list that cannot be read
/// under one name (one bad episode spoils it) gives way to the next name, and to an empty list
/// when none reads.
struct AdminMissingReleasedEpisodesShow {
    boost::uuids::uuid showID{};
    std::optional<std::int64_t> tmdbID{};
    std::optional<std::string> title{};
    std::vector<AdminMissingReleasedEpisode> missingEpisodes{};

    const boost::uuids::uuid& id() const noexcept { return showID; }

    static constexpr std::string_view typeName = "AdminMissingReleasedEpisodesShow";
    static AdminMissingReleasedEpisodesShow decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminMissingReleasedEpisodesShow&, const AdminMissingReleasedEpisodesShow&) = default;
};

/// The report, strict at its top: "asOf" (by the decoder's date rule), "totalShows",
/// "totalEpisodes" and "items" are required, and a show that fails fails the report. The counts
/// are taken as sent.
struct AdminMissingReleasedEpisodesReport {
    using Date = VantrelNetwork::Date;

    Date asOf{};
    std::int64_t totalShows = 0;
    std::int64_t totalEpisodes = 0;
    std::vector<AdminMissingReleasedEpisodesShow> items{};

    static constexpr std::string_view typeName = "AdminMissingReleasedEpisodesReport";
    static AdminMissingReleasedEpisodesReport decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminMissingReleasedEpisodesReport&,
                           const AdminMissingReleasedEpisodesReport&) = default;
};

} // namespace Vantrel
