#pragma once

// The coders the fuzz targets decode and write with, made once and never destroyed.

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace Vantrel::FuzzCoding {

/// The shared decoder under the given key rule, the library's date rule.
inline const VantrelNetwork::JSONDecoder& decoder(VantrelNetwork::KeyDecodingStrategy keys)
{
    using VantrelNetwork::JSONCoder;
    using VantrelNetwork::KeyDecodingStrategy;
    static const auto* snake =
        new VantrelNetwork::JSONDecoder(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase));
    static const auto* plain =
        new VantrelNetwork::JSONDecoder(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::useDefaultKeys));
    return keys == KeyDecodingStrategy::useDefaultKeys ? *plain : *snake;
}

/// Keys as named, dates as seconds since 1970.
inline const VantrelNetwork::JSONEncoder& encoder()
{
    static const auto* encoder = new VantrelNetwork::JSONEncoder(VantrelNetwork::JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::useDefaultKeys));
    return *encoder;
}

/// Decodes `body` as a `T` under `keys`; a value that decodes is written with its own keys and
/// must read back with the plain decoder, and that reading must write the very same bytes again.
/// Only a decoding error may leave the first decode; any other outcome aborts (a finding).
template <class T>
void decodesAndReadsBack(std::string_view body, VantrelNetwork::KeyDecodingStrategy keys)
{
    std::optional<T> value;
    try {
        value.emplace(decoder(keys).decode<T>(body));
    } catch (const VantrelNetwork::DecodingError&) {
        return;
    }
    const VantrelNetwork::Data written = encoder().encode(*value);
    try {
        const T again = decoder(VantrelNetwork::KeyDecodingStrategy::useDefaultKeys).decode<T>(written);
        if (encoder().encode(again).bytes() != written.bytes()) {
            std::abort();
        }
    } catch (const VantrelNetwork::DecodingError&) {
        std::abort();
    }
}

} // namespace Vantrel::FuzzCoding
