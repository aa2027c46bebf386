#include "network/core/APIErrorPayload.h"

#include "network/coding/JsonCoding.h"

namespace VantrelNetwork {

APIErrorPayload APIErrorPayload::decode(const JsonReader& reader)
{
    APIErrorPayload payload;
    payload.error = reader.decode<bool>("error");
    payload.reason = reader.decode<std::string>("reason");
    payload.metadata = reader.decodeIfPresent<std::map<std::string, std::vector<std::string>>>("metadata");
    payload.retryAfterSeconds = reader.decodeIfPresent<double>("retryAfterSeconds");
    return payload;
}

} // namespace VantrelNetwork
