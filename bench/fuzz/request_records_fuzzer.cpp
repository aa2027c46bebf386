// libFuzzer target over the media request bodies: the request record, the discovery answer and
// the create body. The first byte picks the type and the key rule (even: snake-case keys, odd:
// keys as written). A decoded value is written with its own keys and must read back with the
// plain decoder, and that reading must write the very same bytes again (dates are whole seconds
// and blank titles empty after the first writing). Only a decoding error may leave a decode;
// anything else escaping, or a value that does not read back stably, is a finding.

#include "client/domain/entities/requests/CreateMediaRequest.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

using namespace Vantrel;
using VantrelNetwork::DecodingError;
using VantrelNetwork::JSONCoder;
using VantrelNetwork::KeyDecodingStrategy;

const VantrelNetwork::JSONDecoder& decoder(KeyDecodingStrategy keys)
{
    static const auto* snake =
        new VantrelNetwork::JSONDecoder(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase));
    static const auto* plain =
        new VantrelNetwork::JSONDecoder(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::useDefaultKeys));
    return keys == KeyDecodingStrategy::useDefaultKeys ? *plain : *snake;
}

const VantrelNetwork::JSONEncoder& encoder()
{
    static const auto* encoder = new VantrelNetwork::JSONEncoder(JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::useDefaultKeys));
    return *encoder;
}

template <class T>
void roundTrip(std::string_view body, KeyDecodingStrategy keys)
{
    std::optional<T> value;
    try {
        value.emplace(decoder(keys).decode<T>(body));
    } catch (const DecodingError&) {
        return;
    }
    const VantrelNetwork::Data written = encoder().encode(*value);
    try {
        const T again = decoder(KeyDecodingStrategy::useDefaultKeys).decode<T>(written);
        if (encoder().encode(again).bytes() != written.bytes()) {
            std::abort();
        }
    } catch (const DecodingError&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const KeyDecodingStrategy keys =
        data[0] % 2 ? KeyDecodingStrategy::useDefaultKeys : KeyDecodingStrategy::convertFromSnakeCase;
    switch (data[0] / 2 % 3) {
    case 0:
        roundTrip<MediaRequestSummary>(body, keys);
        break;
    case 1:
        roundTrip<MediaRequestDiscoveryResponse>(body, keys);
        break;
    default:
        roundTrip<CreateMediaRequest>(body, keys);
        break;
    }
    return 0;
}
