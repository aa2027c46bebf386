#pragma once

#include "architecture/runtime/Task.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The token renewal a downloader uses after the server rejected a request's bearer token.
class SessionCredentialRefreshing {
public:
    virtual ~SessionCredentialRefreshing() = default;

    /// The access token to use instead of `rejectedAccessToken` for that user's requests to
    /// `baseURL`; none when there is none to give.
    virtual Architecture::Task<std::optional<std::string>>
    refreshAccessToken(VantrelNetwork::URL baseURL, boost::uuids::uuid userID, std::string rejectedAccessToken) const = 0;
};

/// Where no refresher exists: never a token, never a failure, never a request.
class UnavailableSessionCredentialRefresher final : public SessionCredentialRefreshing {
public:
    Architecture::Task<std::optional<std::string>> refreshAccessToken(VantrelNetwork::URL, boost::uuids::uuid,
                                                                      std::string) const override
    {
        co_return std::nullopt;
    }
};

} // namespace Vantrel
