// libFuzzer target over the media request bodies: the request record, the discovery answer and
// the create body. The first byte picks the type and the key rule (even: snake-case keys, odd:
// keys as written). A decoded value is written with its own keys and must read back with the
// plain decoder, and that reading must write the very same bytes again (dates are whole seconds
// and blank titles empty after the first writing). Only a decoding error may leave a decode;
// anything else escaping, or a value that does not read back stably, is a finding.

#include "client/domain/entities/requests/CreateMediaRequest.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "fuzz_coding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vantrel;
    using VantrelNetwork::KeyDecodingStrategy;
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const KeyDecodingStrategy keys =
        data[0] % 2 ? KeyDecodingStrategy::useDefaultKeys : KeyDecodingStrategy::convertFromSnakeCase;
    switch (data[0] / 2 % 3) {
    case 0:
        FuzzCoding::decodesAndReadsBack<MediaRequestSummary>(body, keys);
        break;
    case 1:
        FuzzCoding::decodesAndReadsBack<MediaRequestDiscoveryResponse>(body, keys);
        break;
    default:
        FuzzCoding::decodesAndReadsBack<CreateMediaRequest>(body, keys);
        break;
    }
    return 0;
}
