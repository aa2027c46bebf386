#include "network/request/GetRequest.h"

namespace VantrelNetwork {

URLRequest GetRequest::asURLRequest(const URL& baseURL) const
{
    // Never used without a body; any encoder serves.
    static const JSONEncoder* unusedEncoder =
        new JSONEncoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::useDefaultKeys);
    return RequestFactory::makeRequest(baseURL, path(), HTTPMethod::get, headers(), queryParameters(), queryItems(),
                                       std::nullopt, *unusedEncoder);
}

} // namespace VantrelNetwork
