#pragma once

// The live-TV requests below "/api/live-tv/" besides the five slot requests
// (LiveTVSlotRequests.h), and the query builders they share. Every request carries the default
// JSON headers; identifiers travel as upper-case UUID text, flags as "true" or "false", numbers
// in decimal, and absent values are left out.

#include "client/data/remote/RequestSupport.h"
#include "client/data/remote/LiveTVSlotRequests.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::LiveTVRequests {

/// The text without Unicode white space and line breaks at either end; absent when nothing is
/// left (or nothing was given).
std::optional<std::string> trimmed(const std::optional<std::string>& text);

/// "page" and "per" when given, unvalidated; absent when neither is.
std::optional<VantrelNetwork::QueryParameters> pageParameters(std::optional<std::int64_t> page,
                                                              std::optional<std::int64_t> per);
/// The page parameters and the trimmed "search" when something is left.
std::optional<VantrelNetwork::QueryParameters> pageParameters(std::optional<std::int64_t> page,
                                                              std::optional<std::int64_t> per,
                                                              const std::optional<std::string>& search);
/// The query's eleven fields under their names; absent when every field is.
std::optional<VantrelNetwork::QueryParameters> channelQueryParameters(const LiveTVChannelQuery& query);

/// A GET of a fixed path and query.
class LiveTVGetRequest : public VantrelNetwork::GetRequest {
public:
    LiveTVGetRequest(std::string path, std::optional<VantrelNetwork::QueryParameters> query)
        : path_(std::move(path)), query_(std::move(query))
    {
    }
    std::string path() const override { return path_; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    std::optional<VantrelNetwork::QueryParameters> queryParameters() const override { return query_; }

private:
    std::string path_;
    std::optional<VantrelNetwork::QueryParameters> query_;
};

/// GET "/api/live-tv/countries" with the page parameters.
struct GetCountriesRequest final : LiveTVGetRequest {
    GetCountriesRequest(std::optional<std::int64_t> page, std::optional<std::int64_t> per);
};

/// GET "/api/live-tv/categories".
struct GetCategoriesRequest final : LiveTVGetRequest {
    GetCategoriesRequest();
};

/// GET "/api/live-tv/channels" with the query's parameters.
struct GetChannelsRequest final : LiveTVGetRequest {
    explicit GetChannelsRequest(const LiveTVChannelQuery& query);
};

/// GET "/api/live-tv/events" with the query's parameters.
struct GetEventsRequest final : LiveTVGetRequest {
    explicit GetEventsRequest(const LiveTVChannelQuery& query);
};

/// GET "/api/live-tv/countries/<ID>/categories" with the page parameters and search.
struct GetCountryCategoriesRequest final : LiveTVGetRequest {
    GetCountryCategoriesRequest(boost::uuids::uuid countryID, std::optional<std::int64_t> page,
                                std::optional<std::int64_t> per, const std::optional<std::string>& search);
};

/// GET "/api/live-tv/countries/<ID>/categories/<key>/channels" with the page parameters and
/// search. The key goes out as one percent-encoded path segment; "", "." and ".." (which would
/// name the parent or its parent once the URL's dot segments are removed) fail with
/// `NetworkError::invalidURL()` before anything is sent.
struct GetCountryCategoryChannelsRequest final : LiveTVGetRequest {
    GetCountryCategoryChannelsRequest(boost::uuids::uuid countryID, std::string categoryKey,
                                      std::optional<std::int64_t> page, std::optional<std::int64_t> per,
                                      const std::optional<std::string>& search);
    VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;

    std::string categoryKey;
};

/// GET "/api/live-tv/channels/<ID>".
struct GetChannelRequest final : LiveTVGetRequest {
    explicit GetChannelRequest(boost::uuids::uuid channelID);
};

/// GET "/api/live-tv/channels/<ID>/availability".
struct GetChannelAvailabilityRequest final : LiveTVGetRequest {
    explicit GetChannelAvailabilityRequest(boost::uuids::uuid channelID);
};

/// GET "/api/live-tv/favorites".
struct GetFavoritesRequest final : LiveTVGetRequest {
    GetFavoritesRequest();
};

/// POST "/api/live-tv/channels/<ID>/favorite", no body.
struct AddFavoriteRequest final : StoredBodyRequest<VantrelNetwork::PostRequest, NoRequestBody> {
    explicit AddFavoriteRequest(boost::uuids::uuid channelID);
};

/// DELETE "/api/live-tv/channels/<ID>/favorite", no body.
struct RemoveFavoriteRequest final : StoredBodyRequest<VantrelNetwork::DeleteRequest, NoRequestBody> {
    explicit RemoveFavoriteRequest(boost::uuids::uuid channelID);
};

/// The body of a reorder: {"channelIDs": [...]} in the wanted order.
struct ReorderFavoritesPayload {
    std::vector<boost::uuids::uuid> channelIDs;
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// PUT "/api/live-tv/favorites/order" with the payload.
struct ReorderFavoritesRequest final : StoredBodyRequest<VantrelNetwork::PutRequest, ReorderFavoritesPayload> {
    explicit ReorderFavoritesRequest(std::optional<ReorderFavoritesPayload> payload);
};

/// GET "/api/live-tv/slots".
struct GetSlotsRequest final : LiveTVGetRequest {
    GetSlotsRequest();
};

/// GET "/api/live-tv/slots/<number>/events": the slot's event stream.
struct GetSlotEventsRequest final : LiveTVGetRequest {
    explicit GetSlotEventsRequest(std::int64_t slotNumber);
};

} // namespace Vantrel::LiveTVRequests
