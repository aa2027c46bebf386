// libFuzzer target over the downloads catalog file: the bytes read as the catalog reads them
// give rows (and kept elements) or a decoding error, nothing else; rows that were read are
// written and must read back equal, and that writing must read back to the very same bytes.
// The first byte is the seed selector of bench/run-fuzz and is skipped.

#include "client/downloads/DownloadsCatalogFile.h"
#include "network/coding/CodingError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vantrel;
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    DownloadsCatalogContents contents;
    try {
        contents = DownloadsCatalogFile::decode(bytes);
    } catch (const VantrelNetwork::DecodingError&) {
        return 0;
    }
    std::string written;
    try {
        written = DownloadsCatalogFile::encode(contents);
    } catch (const VantrelNetwork::EncodingError&) {
        // A row JSON cannot hold (a number that reads as infinity) is refused, not written.
        return 0;
    }
    try {
        const DownloadsCatalogContents again = DownloadsCatalogFile::decode(written);
        if (!(again == contents) || DownloadsCatalogFile::encode(again) != written) {
            std::abort();
        }
    } catch (const VantrelNetwork::DecodingError&) {
        std::abort();
    }
    return 0;
}
