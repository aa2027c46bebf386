// libFuzzer target over the progress outbox and the resume markers as the defaults keep them, and
// over the ratings replies. The first byte picks what the rest is.
// - 0 and 1: the stored outbox (0) or resume markers (1) under their key, read as the stores read
//   them: the elements that read, the others skipped, and a stored value that is not an array
//   deleted. What was read is stored again and must read back equal, and storing that must give
//   the very same bytes. Then the outbox store answers the first element's owner (their own
//   entries, oldest first) and queues and removes a checkpoint; the marker store answers its
//   owner.
// - 2 to 5: a ratings reply (movie entry, show entry, rated movies, rated shows) read with the
//   server's snake-case rule; 6 to 9 the same with keys as written. A decoded value is written
//   with its own keys and must read back with the plain decoder, and that reading must write the
//   very same bytes again.
// Only a decoding error may leave a decode; anything else escaping, or a value that does not
// read back stably, is a finding.

#include "client/data/local/DefaultsBackedList.h"
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"
#include "client/domain/entities/progress/ProgressStorageCoding.h"
#include "fuzz_coding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace Vantrel;

constexpr const char* storedKey = "stored";

/// Reads `bytes` stored under the key as a list of `Element`, stores what was read and checks
/// that it reads back equal and stores the very same bytes again. Answers what was read.
template <class Element>
std::vector<Element> readsAndStoresBack(const std::shared_ptr<InMemoryUserDefaults>& defaults, std::string_view bytes)
{
    (void)defaults->setData(storedKey, VantrelNetwork::Data::fromString(bytes));
    DefaultsBackedList<Element> list(defaults, storedKey, progressStorageEncoder(), progressStorageDecoder());
    const std::vector<Element> read = list.load();
    list.change([read](std::vector<Element>& elements) { elements = read; });
    const std::optional<VantrelNetwork::Data> stored = defaults->data(storedKey);
    if (read.empty() != !stored.has_value()) {
        std::abort();
    }
    const std::vector<Element> again = list.load();
    if (again != read) {
        std::abort();
    }
    list.change([again](std::vector<Element>& elements) { elements = again; });
    if (defaults->data(storedKey) != stored) {
        std::abort();
    }
    return read;
}

void checkOutbox(std::string_view bytes)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    const std::vector<PendingPlaybackProgressUpdate> read =
        readsAndStoresBack<PendingPlaybackProgressUpdate>(defaults, bytes);
    if (read.empty()) {
        return;
    }
    UserDefaultsPlaybackProgressOutboxStore store(defaults, storedKey, [] { return VantrelNetwork::Date{}; });
    const boost::uuids::uuid owner = read.front().ownerUserID;
    const std::vector<PendingPlaybackProgressUpdate> owned = store.pendingUpdates(owner);
    const bool ordered = std::is_sorted(owned.begin(), owned.end(), [](const auto& left, const auto& right) {
        return left.createdAt < right.createdAt;
    });
    if (owned.empty() || !ordered ||
        std::any_of(owned.begin(), owned.end(), [&](const auto& update) { return update.ownerUserID != owner; })) {
        std::abort();
    }
    const PendingPlaybackProgressUpdate queued = store.enqueue(read.front().media, 1, owner);
    if (!store.isCurrent(queued)) {
        std::abort();
    }
    store.remove(queued);
    if (store.isCurrent(queued)) {
        std::abort();
    }
}

void checkMarkers(std::string_view bytes)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    const std::vector<PendingShowResumeMarker> read = readsAndStoresBack<PendingShowResumeMarker>(defaults, bytes);
    if (read.empty()) {
        return;
    }
    const boost::uuids::uuid owner = read.front().ownerUserID;
    UserDefaultsPendingShowResumeStore store(defaults, storedKey, [owner] { return std::optional(owner); });
    const std::vector<PendingShowResumeMarker> owned = store.markersForActiveUser();
    if (owned.empty() || !store.isOwnedByActiveUser(owned.front())) {
        std::abort();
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
    const std::uint8_t selector = data[0] % 10;
    const auto keys = selector < 6 ? KeyDecodingStrategy::convertFromSnakeCase : KeyDecodingStrategy::useDefaultKeys;
    switch (selector) {
    case 0:
        checkOutbox(body);
        break;
    case 1:
        checkMarkers(body);
        break;
    case 2:
    case 6:
        FuzzCoding::decodesAndReadsBack<MovieRatingEntry>(body, keys);
        break;
    case 3:
    case 7:
        FuzzCoding::decodesAndReadsBack<ShowRatingEntry>(body, keys);
        break;
    case 4:
    case 8:
        FuzzCoding::decodesAndReadsBack<std::vector<RatedMovieItem>>(body, keys);
        break;
    default:
        FuzzCoding::decodesAndReadsBack<std::vector<RatedShowItem>>(body, keys);
        break;
    }
    return 0;
}
