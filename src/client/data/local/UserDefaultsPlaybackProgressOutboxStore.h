#pragma once

#include "client/data/local/DefaultsBackedList.h"
#include "client/domain/repositories/PlaybackProgressOutboxStoring.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Vantrel {

/// The progress outbox kept in the defaults: one JSON array under `storageKey` in outbox order
/// (see `progressStorageEncoder` for dates). Each operation holds one mutex for its whole read,
/// change and write, and returns once its write is durable (or, when the defaults refuse the
/// write, with the outbox kept in memory and written again by the next operation; when they
/// cannot be read, with the change held and made to the stored outbox by the first operation that
/// reads it again). Elements that do not read are skipped; a stored value that does not read whole
/// is moved aside first and reported to `logger` (see `DefaultsBackedList`). Make one store per key.
class UserDefaultsPlaybackProgressOutboxStore final : public PlaybackProgressOutboxStoring {
public:
    using DateProvider = std::function<VantrelNetwork::Date()>;

    /// Without a date provider, the system's current time.
    UserDefaultsPlaybackProgressOutboxStore(std::shared_ptr<UserDefaults> defaults, std::string storageKey,
                                            DateProvider dateProvider = {},
                                            std::shared_ptr<Architecture::Logger> logger = nullptr);

    PendingPlaybackProgressUpdate enqueue(Media media, std::int64_t runtimeMinute,
                                          boost::uuids::uuid ownerUserID) override;
    std::vector<PendingPlaybackProgressUpdate> pendingUpdates(boost::uuids::uuid ownerUserID) override;
    bool isCurrent(const PendingPlaybackProgressUpdate& update) override;
    void remove(const PendingPlaybackProgressUpdate& update) override;

    const std::string& storageKey() const noexcept { return list_.key(); }

private:
    DateProvider dateProvider_;
    std::mutex lock_;
    DefaultsBackedList<PendingPlaybackProgressUpdate> list_; // guarded by `lock_`
};

} // namespace Vantrel
