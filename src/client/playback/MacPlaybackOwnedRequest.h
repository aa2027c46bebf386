#pragma once

#include "client/domain/entities/account/AccountCoding.h"
#include "network/request/URLRequestConvertible.h"

#include <boost/uuid/uuid.hpp>

#include <concepts>

namespace Vantrel {

/// The header that names the account a request is made for. The authenticated client reads
/// it to pick that account's token, checks it against the signed-in user, and never sends it.
inline constexpr const char* playbackExpectedUserHeader = "X-Vantrel-Expected-User-ID";

/// Any request, bound to the user it is made for: the wrapped request's URL request with the
/// expected-user header set to that user (replacing any value the request set itself).
template <class Request>
    requires std::derived_from<Request, VantrelNetwork::URLRequestConvertible>
class MacPlaybackOwnedRequest final : public VantrelNetwork::URLRequestConvertible {
public:
    MacPlaybackOwnedRequest(Request request, const boost::uuids::uuid& ownerUserID)
        : request(std::move(request)), ownerUserID(ownerUserID)
    {
    }

    bool allowsAutomaticReplay() const override { return request.allowsAutomaticReplay(); }
    bool handlesNotModifiedResponse() const override { return request.handlesNotModifiedResponse(); }
    /// A failure of the wrapped request's builder passes unchanged.
    VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override
    {
        VantrelNetwork::URLRequest built = request.asURLRequest(baseURL);
        built.setHeaderValue(playbackExpectedUserHeader, AccountCoding::uuidText(ownerUserID));
        return built;
    }

    Request request;
    boost::uuids::uuid ownerUserID;
};

} // namespace Vantrel
