#pragma once

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace Vantrel {

/// Names one registered path prefix of one stream authorization: the lower-cased host of the
/// registered base URL, one normalised path prefix and the registration's identifier. Made by
/// `StreamingAuthorizationURLProtocol::configure`; handed back to `clear` when playback ends.
class StreamingAuthorizationContext {
public:
    StreamingAuthorizationContext(std::string host, std::string pathPrefix, boost::uuids::uuid registrationID)
        : host(std::move(host)), pathPrefix(std::move(pathPrefix)), registrationID(registrationID)
    {
    }

    std::string host;
    std::string pathPrefix;
    boost::uuids::uuid registrationID;

    friend bool operator==(const StreamingAuthorizationContext&, const StreamingAuthorizationContext&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::StreamingAuthorizationContext> {
    std::size_t operator()(const Vantrel::StreamingAuthorizationContext& context) const noexcept;
};
