#pragma once

#include "client/domain/repositories/LiveTVRepository.h"
#include "network/client/NetworkClient.h"
#include "network/client/URLSession.h"
#include "network/coding/JSONCoder.h"
#include "network/core/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace VantrelNetwork {
class NetworkError;
}

namespace Vantrel {

/// Live TV on the platform server, below "/api/live-tv/", through the client it is given (the
/// authenticated one in the application). Every operation moves to the main executor, sends one
/// request value with the repository's decoder and hands back what it read, after cleaning the
/// catalog's countries and categories (LiveTVCatalogCleaning.h): country pages and the category
/// list lose blank and language entries, channels and favourites get their country and category
/// cleaned, a country's category groups their category; a group's channels and the slots come
/// back as read. Nothing is cached, retried or mapped, except that a channel switch the server
/// refuses with a slot-action error body fails with `LiveTVRepositoryError::slotAction`.
///
/// The slot-event stream is opened outside the client, on the session `urlSessionProvider`
/// gives, under the base URL and bearer token of the two other providers.
class RemoteLiveTVRepository final : public LiveTVRepository {
public:
    using URLSessionProvider = std::function<std::shared_ptr<VantrelNetwork::URLSession>()>;
    using BaseURLProvider = std::function<Architecture::Task<VantrelNetwork::URL>()>;
    using AuthTokenProvider = std::function<Architecture::Task<std::string>()>;

    /// Without a session provider the event stream uses `urlSession`.
    RemoteLiveTVRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONDecoder decoder,
                           std::shared_ptr<VantrelNetwork::URLSession> urlSession,
                           URLSessionProvider urlSessionProvider = {}, BaseURLProvider baseURLProvider = {},
                           AuthTokenProvider authTokenProvider = {});

    VANTREL_LIVE_TV_OPERATIONS(, override);

    /// The slot-action error a refused request's body holds: only a bad status with a body that
    /// reads as one, whatever the status.
    static std::optional<LiveTVSlotActionError> decodeSlotActionError(const VantrelNetwork::NetworkError& error,
                                                                      const VantrelNetwork::JSONDecoder& decoder);

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONDecoder decoder_;
    URLSessionProvider urlSessionProvider_;
    BaseURLProvider baseURLProvider_;
    AuthTokenProvider authTokenProvider_;
};

} // namespace Vantrel
