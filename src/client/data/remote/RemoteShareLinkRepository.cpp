/*
 * Asks the server to prepare a share page for a title, or to resolve a shared title from its media
 * type and ID. Both calls first hop to the main executor, then build a request value, send it
 * through the one client and decode the reply. Preparation carries its data in a JSON body, while
 * resolution carries it in the query string.
 */
#include "client/data/remote/RemoteShareLinkRepository.h"

#include "architecture/runtime/Executor.h"

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::QueryParameters;

void RemoteShareLinkRepository::PrepareBody::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("mediaType", mediaType);
    writer.encode("tmdbID", tmdbID);
    writer.encode("title", title);
    // The optional texts go through encodeIfPresent, so an absent tagline adds no "tagline" key at
    // all, while the three fields above are written every time.
    writer.encodeIfPresent("tagline", tagline);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("releaseLabel", releaseLabel);
}

// Default keys matter here: snake-case conversion would send "mediaType" as "media_type".
RemoteShareLinkRepository::PrepareRequest::PrepareRequest(PrepareBody body)
    : StoredBodyRequest("/api/share/prepare", HTTPHeaders::defaultJSON(), std::move(body),
                        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                           VantrelNetwork::KeyEncodingStrategy::useDefaultKeys))
{
}

std::optional<HTTPHeaders> RemoteShareLinkRepository::ResolveRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<QueryParameters> RemoteShareLinkRepository::ResolveRequest::queryParameters() const
{
    return QueryParameters{{"mediaType", std::string(rawValue(mediaType))}, {"tmdbID", std::to_string(tmdbID)}};
}

RemoteShareLinkRepository::RemoteShareLinkRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                                     VantrelNetwork::JSONDecoder decoder)
    : client_(std::move(client)), decoder_(std::move(decoder))
{
}

Task<SharePagePreparation> RemoteShareLinkRepository::prepare(ShareMediaType mediaType, std::int64_t tmdbID,
                                                              std::string title, Text tagline, Text overview,
                                                              Text posterPath, Text backdropPath, Text releaseLabel)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The values are matched to PrepareBody's fields by position. The last five share one type, so
    // swapping two of them would still compile and send a text under the wrong key.
    PrepareBody body{mediaType,           tmdbID,
                     std::move(title),    std::move(tagline),
                     std::move(overview), std::move(posterPath),
                     std::move(backdropPath), std::move(releaseLabel)};
    co_return co_await client_->send<SharePagePreparation>(PrepareRequest(std::move(body)), decoder_);
}

Task<ShareResolution> RemoteShareLinkRepository::resolve(ShareMediaType mediaType, std::int64_t tmdbID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<ShareResolution>(ResolveRequest(mediaType, tmdbID), decoder_);
}

} // namespace Vantrel
