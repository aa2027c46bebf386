#pragma once

#include "client/data/remote/RequestSupport.h"
#include "client/domain/repositories/RequestsRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/request/BodyRequest.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The requests endpoints of the platform server, through the client it is given (the
/// authenticated one in the application). Every call sends one request value with the default
/// JSON headers and decodes the reply; it validates nothing, logs nothing, and every failure of
/// the client reaches the caller unchanged.
///
/// Locales are trimmed and sent only when something remains; without one, a request that has no
/// other parameter carries no query string.
class RemoteRequestsRepository final : public RequestsRepository {
public:
    /// GET "/api/requests/discover": the trimmed query (always, even when empty), the page raised
    /// to 1, the limit held to 1...50, the locale and "types" ("movie", "show" or "movie,show"
    /// whatever the order and repetition of the kinds; none for no kinds).
    struct DiscoverRequestsRequest final : VantrelNetwork::GetRequest {
        DiscoverRequestsRequest(std::string query, std::int64_t page, std::int64_t limit, Locale locale,
                                std::vector<MediaRequestMediaType> types)
            : query(std::move(query)), page(page), limit(limit), locale(std::move(locale)), types(std::move(types))
        {
        }
        std::string query;
        std::int64_t page;
        std::int64_t limit;
        Locale locale;
        std::vector<MediaRequestMediaType> types;
        std::string path() const override { return "/api/requests/discover"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// GET "/api/requests/lookup": "mediaType", "tmdbID" and the locale.
    struct LookupRequest final : VantrelNetwork::GetRequest {
        LookupRequest(MediaRequestMediaType mediaType, std::int64_t tmdbID, Locale locale)
            : mediaType(mediaType), tmdbID(tmdbID), locale(std::move(locale))
        {
        }
        MediaRequestMediaType mediaType;
        std::int64_t tmdbID;
        Locale locale;
        std::string path() const override { return "/api/requests/lookup"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// POST "/api/requests" with the request as body (keys as named, sorted), the locale alone.
    struct CreateRequest final : StoredBodyRequest<VantrelNetwork::PostRequest, CreateMediaRequest> {
        CreateRequest(CreateMediaRequest body, Locale locale);
        Locale locale;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// GET "/api/requests/mine", the locale alone.
    struct GetMineRequest final : VantrelNetwork::GetRequest {
        explicit GetMineRequest(Locale locale) : locale(std::move(locale)) {}
        Locale locale;
        std::string path() const override { return "/api/requests/mine"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// DELETE "/api/requests/<ID in upper case>", no body.
    struct DeleteRequestByID final : StoredBodyRequest<VantrelNetwork::DeleteRequest, NoRequestBody> {
        explicit DeleteRequestByID(boost::uuids::uuid requestID);
    };

    RemoteRequestsRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                             VantrelNetwork::JSONDecoder decoder);

    VANTREL_REQUESTS_OPERATIONS(, override);

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONDecoder decoder_;
};

} // namespace Vantrel
