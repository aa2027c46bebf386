/*
 * Keeps resume markers as a list in the defaults, each carrying an owner, a creation date and the
 * generation ID that identifies it. Saving appends a marker, queries load the list and test it,
 * and removal edits it through `change`. The mutex covers the ID check and the append in `save` as
 * one step, so no other thread can slip a marker in between. A marker goes either by its
 * generation ID or when a progress update at least as recent covers the same owner and episode.
 */
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"

#include "client/domain/entities/progress/ProgressStorageCoding.h"
#include "client/support/RandomUUID.h"

#include <algorithm>

namespace Vantrel {

using Marker = PendingShowResumeMarker;
using UUID = boost::uuids::uuid;

// An empty date provider is replaced here so that `save` can call it unchecked; the owner provider
// has no fallback and must be callable.
UserDefaultsPendingShowResumeStore::UserDefaultsPendingShowResumeStore(std::shared_ptr<UserDefaults> defaults,
                                                                       std::string storageKey,
                                                                       OwnerUserIDProvider ownerUserIDProvider,
                                                                       DateProvider dateProvider,
                                                                       std::shared_ptr<Architecture::Logger> logger)
    : ownerUserIDProvider_(std::move(ownerUserIDProvider)),
      dateProvider_(dateProvider ? std::move(dateProvider)
                                 : DateProvider([] { return std::chrono::system_clock::now(); })),
      list_(std::move(defaults), std::move(storageKey), progressStorageEncoder(), progressStorageDecoder(),
            std::move(logger))
{
}

std::optional<Marker> UserDefaultsPendingShowResumeStore::save(ShowContinueWatchingItem item,
                                                               std::optional<UUID> sourceEpisodeID,
                                                               std::optional<UUID> ownerUserID)
{
    // A given owner wins without asking the provider; with neither, nothing is stored.
    if (!ownerUserID) {
        ownerUserID = ownerUserIDProvider_();
        if (!ownerUserID) {
            return std::nullopt;
        }
    }
    const VantrelNetwork::Date createdAt = wholeMicroseconds(dateProvider_());
    std::lock_guard guard(lock_);
    const std::vector<Marker> markers = list_.load();
    UUID generationID = randomUUID();
    // Removal and the pending check match on the generation ID alone, so a duplicate would let one
    // removal delete two markers. The check spans the markers of all owners.
    while (std::any_of(markers.begin(), markers.end(),
                       [&](const Marker& stored) { return stored.generationID == generationID; })) {
        generationID = randomUUID();
    }
    Marker marker(generationID, *ownerUserID, sourceEpisodeID, createdAt, std::move(item));
    // Earlier markers for the same episode stay: two saves leave two markers with different IDs.
    list_.change([marker](std::vector<Marker>& stored) { stored.push_back(marker); });
    return marker;
}

std::optional<Marker> UserDefaultsPendingShowResumeStore::save(ShowContinueWatchingItem item,
                                                               std::optional<UUID> sourceEpisodeID)
{
    return save(std::move(item), sourceEpisodeID, std::nullopt);
}

std::vector<Marker> UserDefaultsPendingShowResumeStore::markersForActiveUser()
{
    const std::optional<UUID> owner = ownerUserIDProvider_();
    if (!owner) {
        return {};
    }
    std::vector<Marker> markers;
    {
        std::lock_guard guard(lock_);
        markers = list_.load();
    }
    std::erase_if(markers, [&](const Marker& marker) { return marker.ownerUserID != *owner; });
    return markers;
}

bool UserDefaultsPendingShowResumeStore::isOwnedByActiveUser(const Marker& marker)
{
    const std::optional<UUID> owner = ownerUserIDProvider_();
    return owner && *owner == marker.ownerUserID;
}

bool UserDefaultsPendingShowResumeStore::isPendingForActiveUser(const Marker& marker)
{
    // Another user's marker answers false even while it is still stored.
    if (!isOwnedByActiveUser(marker)) {
        return false;
    }
    std::lock_guard guard(lock_);
    const std::vector<Marker> markers = list_.load();
    return std::any_of(markers.begin(), markers.end(),
                       [&](const Marker& stored) { return stored.generationID == marker.generationID; });
}

void UserDefaultsPendingShowResumeStore::remove(const Marker& marker)
{
    std::lock_guard guard(lock_);
    // The ID is captured by value because the list may hold the change and make it in a later
    // operation, when `marker` may be gone.
    list_.change([generationID = marker.generationID](std::vector<Marker>& markers) {
        std::erase_if(markers, [&](const Marker& stored) { return stored.generationID == generationID; });
    });
}

void UserDefaultsPendingShowResumeStore::removeMarkersSuperseded(const PendingPlaybackProgressUpdate& update)
{
    const auto* episode = update.media.asEpisode();
    if (update.runtimeMinute <= 0 || !episode) {
        return;
    }
    std::lock_guard guard(lock_);
    list_.change([owner = update.ownerUserID, show = episode->showID, episodeID = episode->episodeID,
                  createdAt = update.createdAt](std::vector<Marker>& markers) {
        std::erase_if(markers, [&](const Marker& marker) {
            // The date test spares newer markers: an update created at 10:00 removes markers from
            // 09:59 and 10:00 but keeps one from 10:01.
            return marker.ownerUserID == owner && marker.item.showID == show && marker.item.episodeID == episodeID &&
                   marker.createdAt <= createdAt;
        });
    });
}

} // namespace Vantrel
