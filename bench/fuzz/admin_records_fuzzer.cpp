// libFuzzer target over the admin records: the acquisition job, the job page, the release-feed
// page, the requests page, the missing-episodes report, the shutdown status, the scan and import
// results and the followed-shows list. The first byte picks the record (its value modulo 9) and
// the key rule (its ninth modulo 2: even, snake-case keys as the admin decoder reads them; odd,
// keys as written). A decoded value is written with its own keys and must read back with the
// plain decoder, and that reading must write the very same bytes again. Only a decoding error
// may leave a decode; anything else escaping, or a value that does not read back stably, is a
// finding.

#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"
#include "client/domain/entities/admin/LibraryOperations.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownloadsPage.h"
#include "fuzz_coding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vantrel;
    using FuzzCoding::decodesAndReadsBack;
    using VantrelNetwork::KeyDecodingStrategy;
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const KeyDecodingStrategy keys =
        data[0] / 9 % 2 ? KeyDecodingStrategy::useDefaultKeys : KeyDecodingStrategy::convertFromSnakeCase;
    switch (data[0] % 9) {
    case 0:
        decodesAndReadsBack<TorrentDownload>(body, keys);
        break;
    case 1:
        decodesAndReadsBack<TorrentDownloadsPage>(body, keys);
        break;
    case 2:
        decodesAndReadsBack<RorAravItemsPage>(body, keys);
        break;
    case 3:
        decodesAndReadsBack<AdminRequestsPage>(body, keys);
        break;
    case 4:
        decodesAndReadsBack<AdminMissingReleasedEpisodesReport>(body, keys);
        break;
    case 5:
        decodesAndReadsBack<ShutdownStatus>(body, keys);
        break;
    case 6:
        decodesAndReadsBack<LibraryScanResponse>(body, keys);
        break;
    case 7:
        decodesAndReadsBack<TMDBImportResponse>(body, keys);
        break;
    default:
        decodesAndReadsBack<std::vector<AutoDownloadShow>>(body, keys);
        break;
    }
    return 0;
}
