// libFuzzer target over the server's download replies: options, one job, a batch. The first
// byte picks the reader (0 options, 1 job, 2 batch) and the key rule (the second bit: keys as
// written, else snake-case keys). A reply reads to a value or fails with a decoding error;
// anything else escaping is a finding. A job or batch that reads is converted as the repository
// converts it.

#include "client/downloads/DownloadJobResponse.h"
#include "client/downloads/DownloadOptionsResponse.h"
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
        data[0] / 3 % 2 ? KeyDecodingStrategy::useDefaultKeys : KeyDecodingStrategy::convertFromSnakeCase;
    const MediaDownloadAsset fallback;
    try {
        switch (data[0] % 3) {
        case 0:
            FuzzCoding::decoder(keys).decode<DownloadOptionsResponse>(body);
            break;
        case 1:
            FuzzCoding::decoder(keys).decode<DownloadJobResponse>(body).job(fallback, "https://images.example");
            break;
        default:
            FuzzCoding::decoder(keys).decode<DownloadBatchResponse>(body).batch(fallback, "https://images.example");
            break;
        }
    } catch (const VantrelNetwork::DecodingError&) {
    }
    return 0;
}
