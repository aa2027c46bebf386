// libFuzzer target over what share links bring in from outside: links handed over by other
// processes, read as text by the share-link reader, and the two replies of the share endpoints.
// The first byte picks the input (0: link text, 1: a resolution, 2: a page preparation; the
// replies under snake-case keys when the byte is below 128, keys as written above). A link
// that reads must build both forms, and each must read back as the same title; a decoded reply
// must be written and read back stably. Anything else escaping is a finding.

#include "client/domain/entities/share/ShareLinkURL.h"
#include "fuzz_coding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

using namespace Vantrel;
using VantrelNetwork::KeyDecodingStrategy;

void link(std::string_view text)
{
    const std::optional<ShareLinkURL> read = ShareLinkURL::read(text);
    if (!read) {
        return;
    }
    const auto web = read->canonicalWebURL();
    const auto app = read->appDeepLinkURL();
    if (read->tmdbID < 1 || !web || !app || ShareLinkURL::read(*web) != read || ShareLinkURL::read(*app) != read) {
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
        data[0] < 128 ? KeyDecodingStrategy::convertFromSnakeCase : KeyDecodingStrategy::useDefaultKeys;
    switch (data[0] % 3) {
    case 0:
        link(body);
        break;
    case 1:
        FuzzCoding::decodesAndReadsBack<ShareResolution>(body, keys);
        break;
    default:
        FuzzCoding::decodesAndReadsBack<SharePagePreparation>(body, keys);
        break;
    }
    return 0;
}
