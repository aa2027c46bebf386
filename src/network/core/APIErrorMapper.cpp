#include "network/core/APIErrorMapper.h"

#include "network/coding/JSONCoder.h"

namespace VantrelNetwork {

NetworkError APIErrorMapper::map(int statusCode, const std::optional<Data>& data)
{
    if (!data || data->empty()) {
        return NetworkError::badStatus(statusCode, data);
    }
    try {
        const JSONDecoder decoder(DateDecodingStrategy::secondsSince1970(), KeyDecodingStrategy::useDefaultKeys);
        return NetworkError::api(statusCode, decoder.decode<APIErrorPayload>(*data));
    } catch (const std::exception&) {
        return NetworkError::badStatus(statusCode, data);
    }
}

} // namespace VantrelNetwork
