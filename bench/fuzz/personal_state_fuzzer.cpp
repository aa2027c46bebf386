// libFuzzer target over personal state: the home snapshot file load and the server replies the
// personalization repository decodes. The first byte picks what the rest is.
// - 0: the bytes are a snapshot file. Loading it answers a response or nothing (the file is then
//   deleted); a response must fit the scope it was loaded for, and writing it and loading it
//   back must give a response that writes and loads back to itself.
// - 1 to 8: a reply read with the server's snake-case rule; a decoded value is written with its
//   own keys and must read back with the plain decoder, and that reading must write the very
//   same bytes again.
// - 9 to 14: the watchlist replies (pages, complete lists and single entries of both kinds),
//   as 1 to 8.
// - 15: a complete list cut into a page: 8 bytes of limit, one byte of list length, the rest a
//   cursor. The page must be the slice its cursor and limit name, and its next cursor must lead
//   on from where it ends.
// Only a decoding error may leave a decode; anything else escaping, or a value that does not
// read back stably, is a finding.

#include "client/data/remote/HomeSnapshotFiles.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"
#include "client/domain/entities/personal/ItemUserState.h"
#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/playback/TrailerStreamSession.h"
#include "client/domain/entities/show/PersonalShowItems.h"
#include "fuzz_coding.h"

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <optional>
#include <vector>

#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace Vantrel;

/// A folder of this process's own, made once.
const std::filesystem::path& snapshotFolder()
{
    static const auto* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        return new std::filesystem::path(pattern);
    }();
    return *folder;
}

void loadSnapshot(std::string_view bytes)
{
    boost::uuids::uuid account{};
    account.data[15] = 7;
    const PersonalStateScope scope(account, "en-us");
    const HomeSnapshotFiles files(snapshotFolder(), 86'400);
    const std::filesystem::path file = *files.fileURL(scope);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto now = std::chrono::system_clock::now();
    const auto loaded = files.load(scope, now);
    if (!loaded) {
        if (std::filesystem::exists(file)) {
            std::abort(); // refused but kept
        }
        return;
    }
    if (!isValidHomeSnapshot(loaded->response, scope)) {
        std::abort();
    }
    files.persist(loaded->response, scope);
    const auto again = files.load(scope, now);
    if (!again) {
        std::abort(); // what was written does not load
    }
    files.persist(again->response, scope);
    const auto third = files.load(scope, now);
    if (!third || !(third->response == again->response)) {
        std::abort();
    }
}

void cutLegacyPage(std::string_view bytes)
{
    if (bytes.size() < 9) {
        return;
    }
    std::int64_t limit = 0;
    std::memcpy(&limit, bytes.data(), sizeof limit);
    const auto count = static_cast<std::int64_t>(static_cast<unsigned char>(bytes[8]));
    std::optional<std::string> cursor;
    if (bytes.size() > 9) {
        cursor = std::string(bytes.substr(9));
    }
    std::vector<std::int64_t> all(static_cast<std::size_t>(count));
    for (std::int64_t n = 0; n < count; ++n) {
        all[static_cast<std::size_t>(n)] = n;
    }
    const auto page = UserCollectionPage<std::int64_t>::legacyPage(all, limit, cursor);
    const std::int64_t offset = LegacyCollectionCursor::offset(cursor);
    const std::int64_t size = static_cast<std::int64_t>(page.items.size());
    if (size > std::max<std::int64_t>(limit, 1) || page.hasMore != page.nextCursor.has_value() ||
        page.origin != UserCollectionPageOrigin::legacyFallback) {
        std::abort();
    }
    for (std::int64_t n = 0; n < size; ++n) {
        if (page.items[static_cast<std::size_t>(n)] != offset + n) {
            std::abort(); // not the slice the cursor names
        }
    }
    if (page.nextCursor && LegacyCollectionCursor::offset(page.nextCursor) != offset + size) {
        std::abort(); // the next page would skip or repeat entries
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VantrelNetwork::KeyDecodingStrategy;
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr auto snake = KeyDecodingStrategy::convertFromSnakeCase;
    switch (data[0] % 16) {
    case 0:
        loadSnapshot(body);
        break;
    case 1:
        FuzzCoding::decodesAndReadsBack<HomeBootstrapResponse>(body, snake);
        break;
    case 2:
        FuzzCoding::decodesAndReadsBack<UserCollectionPage<HistoryEntry>>(body, snake);
        break;
    case 3:
        FuzzCoding::decodesAndReadsBack<UserCollectionPage<ShowHistoryEntry>>(body, snake);
        break;
    case 4:
        FuzzCoding::decodesAndReadsBack<MovieUserState>(body, snake);
        break;
    case 5:
        FuzzCoding::decodesAndReadsBack<ShowUserState>(body, snake);
        break;
    case 6:
        FuzzCoding::decodesAndReadsBack<std::vector<UnifiedContinueWatchingItem>>(body, snake);
        break;
    case 7:
        FuzzCoding::decodesAndReadsBack<TrailerStreamSession>(body, snake);
        break;
    case 8:
        FuzzCoding::decodesAndReadsBack<std::vector<ShowContinueWatchingItem>>(body, snake);
        break;
    case 9:
        FuzzCoding::decodesAndReadsBack<UserCollectionPage<WatchlistItem>>(body, snake);
        break;
    case 10:
        FuzzCoding::decodesAndReadsBack<UserCollectionPage<ShowWatchlistItem>>(body, snake);
        break;
    case 11:
        FuzzCoding::decodesAndReadsBack<std::vector<WatchlistItem>>(body, snake);
        break;
    case 12:
        FuzzCoding::decodesAndReadsBack<std::vector<ShowWatchlistItem>>(body, snake);
        break;
    case 13:
        FuzzCoding::decodesAndReadsBack<WatchlistItem>(body, snake);
        break;
    case 14:
        FuzzCoding::decodesAndReadsBack<ShowWatchlistItem>(body, snake);
        break;
    default:
        cutLegacyPage(body);
        break;
    }
    return 0;
}
