/*
 * Queues playback progress in the defaults, holding at most the latest update that `enqueue` was
 * given for an owner and media. A caller takes an owner's updates from `pendingUpdates`, oldest
 * first, can ask `isCurrent` whether one is still stored, and drops it with `remove`. The last two
 * go by generation ID, so they concern that exact update and not whatever is stored for the same
 * media. One mutex guards the list.
 */
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/progress/ProgressStorageCoding.h"

#include <algorithm>

namespace Vantrel {

using Update = PendingPlaybackProgressUpdate;

UserDefaultsPlaybackProgressOutboxStore::UserDefaultsPlaybackProgressOutboxStore(std::shared_ptr<UserDefaults> defaults,
                                                                                 std::string storageKey,
                                                                                 DateProvider dateProvider,
                                                                                 std::shared_ptr<Architecture::Logger> logger)
    : dateProvider_(dateProvider ? std::move(dateProvider)
                                 : DateProvider([] { return std::chrono::system_clock::now(); })),
      list_(std::move(defaults), std::move(storageKey), progressStorageEncoder(), progressStorageDecoder(),
            std::move(logger))
{
}

Update UserDefaultsPlaybackProgressOutboxStore::enqueue(Media media, std::int64_t runtimeMinute,
                                                        boost::uuids::uuid ownerUserID)
{
    // Identity and date are taken before the lock.
    Update update = makePendingProgressUpdate(media, runtimeMinute, ownerUserID, dateProvider_());
    std::lock_guard guard(lock_);
    // Replacing and appending form one change, so the stored list does not lose the old update
    // without gaining the new one. The lambda owns its copy of `update` because the change may be
    // made later.
    list_.change([update](std::vector<Update>& updates) {
        std::erase_if(updates, [&](const Update& stored) {
            return stored.ownerUserID == update.ownerUserID && stored.media == update.media;
        });
        updates.push_back(update);
    });
    return update;
}

std::vector<Update> UserDefaultsPlaybackProgressOutboxStore::pendingUpdates(boost::uuids::uuid ownerUserID)
{
    std::vector<Update> owned;
    {
        std::lock_guard guard(lock_);
        owned = list_.load();
    }
    // Filtering and sorting work on a private copy, so they need no lock.
    std::erase_if(owned, [&](const Update& update) { return update.ownerUserID != ownerUserID; });
    std::stable_sort(owned.begin(), owned.end(), [](const Update& left, const Update& right) {
        if (left.createdAt != right.createdAt) {
            return left.createdAt < right.createdAt;
        }
        // Equal dates are ordered by ID text, which keeps the order the same from call to call.
        return AccountCoding::uuidText(left.generationID) < AccountCoding::uuidText(right.generationID);
    });
    return owned;
}

bool UserDefaultsPlaybackProgressOutboxStore::isCurrent(const Update& update)
{
    std::lock_guard guard(lock_);
    const std::vector<Update> updates = list_.load();
    // An update replaced under another generation ID is no longer current, even though its media
    // is still queued.
    return std::any_of(updates.begin(), updates.end(),
                       [&](const Update& stored) { return stored.generationID == update.generationID; });
}

void UserDefaultsPlaybackProgressOutboxStore::remove(const Update& update)
{
    std::lock_guard guard(lock_);
    list_.change([generationID = update.generationID](std::vector<Update>& updates) {
        std::erase_if(updates, [&](const Update& stored) { return stored.generationID == generationID; });
    });
}

} // namespace Vantrel
