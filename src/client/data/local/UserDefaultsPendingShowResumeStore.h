#pragma once

#include "client/data/local/DefaultsBackedList.h"
#include "client/domain/repositories/PendingShowResumeStoring.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Vantrel {

/// The resume markers kept in the defaults: one JSON array under `storageKey` (see
/// `progressStorageEncoder` for dates), with the rules of `UserDefaultsPlaybackProgressOutboxStore`
/// for damaged elements, refused writes and failed reads. The owner provider is always called before the
/// store's mutex is taken, never while it is held. Make one store per key.
class UserDefaultsPendingShowResumeStore final : public PendingShowResumeStoring {
public:
    using OwnerUserIDProvider = std::function<std::optional<boost::uuids::uuid>()>;
    using DateProvider = std::function<VantrelNetwork::Date()>;

    /// Without a date provider (it only stamps `save`), the system's current time.
    UserDefaultsPendingShowResumeStore(std::shared_ptr<UserDefaults> defaults, std::string storageKey,
                                       OwnerUserIDProvider ownerUserIDProvider, DateProvider dateProvider = {},
                                       std::shared_ptr<Architecture::Logger> logger = nullptr);

    std::optional<PendingShowResumeMarker> save(ShowContinueWatchingItem item,
                                                std::optional<boost::uuids::uuid> sourceEpisodeID,
                                                std::optional<boost::uuids::uuid> ownerUserID) override;
    /// For the signed-in user.
    std::optional<PendingShowResumeMarker> save(ShowContinueWatchingItem item,
                                                std::optional<boost::uuids::uuid> sourceEpisodeID);
    std::vector<PendingShowResumeMarker> markersForActiveUser() override;
    bool isOwnedByActiveUser(const PendingShowResumeMarker& marker) override;
    bool isPendingForActiveUser(const PendingShowResumeMarker& marker) override;
    void remove(const PendingShowResumeMarker& marker) override;
    void removeMarkersSuperseded(const PendingPlaybackProgressUpdate& update) override;

    const std::string& storageKey() const noexcept { return list_.key(); }

private:
    OwnerUserIDProvider ownerUserIDProvider_;
    DateProvider dateProvider_;
    std::mutex lock_;
    DefaultsBackedList<PendingShowResumeMarker> list_; // guarded by `lock_`
};

} // namespace Vantrel
