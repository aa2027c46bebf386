#pragma once

// The admin console's library operations: the result of a library scan, a movie-database
// import with its result, the shows the server downloads automatically, and one page of all
// members' media requests.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// What a library scan did. All four lists are required; one bad element fails the result.
struct LibraryScanResponse {
    std::vector<boost::uuids::uuid> created{};
    std::vector<boost::uuids::uuid> updated{};
    std::vector<boost::uuids::uuid> tmdbImports{};
    std::vector<std::string> errors{};

    static constexpr std::string_view typeName = "LibraryScanResponse";
    static LibraryScanResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LibraryScanResponse&, const LibraryScanResponse&) = default;
};

/// The movie to import, by its movie-database id (sent as "tmdb_id" through the snake-case
/// encoder).
struct TMDBImportRequest {
    std::int64_t tmdbID = 0;

    static constexpr std::string_view typeName = "TMDBImportRequest";
    static TMDBImportRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TMDBImportRequest&, const TMDBImportRequest&) = default;
};

/// The library movie an import produced or refreshed; every member is required ("movieID" only
/// as written so).
struct TMDBImportResponse {
    boost::uuids::uuid movieID{};
    bool createdMovie = false;
    bool createdCore = false;
    bool updatedCore = false;

    static constexpr std::string_view typeName = "TMDBImportResponse";
    static TMDBImportResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TMDBImportResponse&, const TMDBImportResponse&) = default;
};

/// A show the server downloads automatically; "id" and "tmdbID" are required.
struct AutoDownloadShow {
    using Date = VantrelNetwork::Date;

    boost::uuids::uuid id{};
    std::int64_t tmdbID = 0;
    std::optional<std::string> title{};
    std::optional<Date> createdAt{};
    std::optional<Date> updatedAt{};

    static constexpr std::string_view typeName = "AutoDownloadShow";
    static AutoDownloadShow decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AutoDownloadShow&, const AutoDownloadShow&) = default;
};

/// The show to follow: "tmdbID" and, when known, "title" (sent with the field names as keys).
struct AutoDownloadShowRequest {
    std::int64_t tmdbID = 0;
    std::optional<std::string> title{};

    static constexpr std::string_view typeName = "AutoDownloadShowRequest";
    static AutoDownloadShowRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AutoDownloadShowRequest&, const AutoDownloadShowRequest&) = default;
};

/// One page of all members' media requests. Its object is flat: "items" (required; one bad
/// request fails the page), "page" (absent or null: 1), "limit" (the page size; absent or null:
/// the number of items, at least 1) and "total" (absent or null: the number of items); a
/// present number that is no integer fails. The metadata has no page count or snapshot; they
/// are not written either.
struct AdminRequestsPage {
    std::vector<MediaRequestSummary> items{};
    AdminAnalyticsPageMetadata metadata{1, 1, 0, std::nullopt, std::nullopt};

    static constexpr std::string_view typeName = "AdminRequestsPage";
    static AdminRequestsPage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminRequestsPage&, const AdminRequestsPage&) = default;
};

} // namespace Vantrel
