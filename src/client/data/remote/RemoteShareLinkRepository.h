#pragma once

#include "client/data/remote/RequestSupport.h"
#include "client/domain/repositories/ShareLinkRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/request/BodyRequest.h"
#include "network/request/GetRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The share endpoints of the platform server, through the client it is given (the
/// authenticated one in the application). Every call sends one request value with the default
/// JSON headers and decodes the reply; nothing is checked or logged, and every failure reaches
/// the caller unchanged.
class RemoteShareLinkRepository final : public ShareLinkRepository {
public:
    /// The body of a preparation: the field names as keys, absent texts left out.
    struct PrepareBody {
        ShareMediaType mediaType = ShareMediaType::movie;
        std::int64_t tmdbID = 0;
        std::string title;
        Text tagline;
        Text overview;
        Text posterPath;
        Text backdropPath;
        Text releaseLabel;

        void encode(VantrelNetwork::JsonWriter& writer) const;
    };

    /// POST "/api/share/prepare" with the body (keys as named, sorted).
    struct PrepareRequest final : StoredBodyRequest<VantrelNetwork::PostRequest, PrepareBody> {
        explicit PrepareRequest(PrepareBody body);
    };

    /// GET "/api/share/resolve?mediaType=<raw value>&tmdbID=<id>".
    struct ResolveRequest final : VantrelNetwork::GetRequest {
        ResolveRequest(ShareMediaType mediaType, std::int64_t tmdbID) : mediaType(mediaType), tmdbID(tmdbID) {}
        ShareMediaType mediaType;
        std::int64_t tmdbID;
        std::string path() const override { return "/api/share/resolve"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    RemoteShareLinkRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                              VantrelNetwork::JSONDecoder decoder);

    Architecture::Task<SharePagePreparation> prepare(ShareMediaType mediaType, std::int64_t tmdbID, std::string title,
                                                     Text tagline, Text overview, Text posterPath, Text backdropPath,
                                                     Text releaseLabel) override;
    Architecture::Task<ShareResolution> resolve(ShareMediaType mediaType, std::int64_t tmdbID) override;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONDecoder decoder_;
};

} // namespace Vantrel
