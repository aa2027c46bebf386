#pragma once

#include "client/data/remote/PersonalStateRequests.h"
#include "client/data/remote/PersonalizationResponseCache.h"
#include "client/domain/repositories/PersonalizationRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {

/// The signed-in account's personal state as the server keeps it. Plain reads (full histories,
/// continue-watching lists) go straight to the server. Versioned reads (history pages, home
/// sections, per-title state) are served from the shared response cache while younger than
/// `responseFreshnessTTL`, else revalidated with the cached revision; a 304 serves the cached
/// value. History pages fall back to the legacy lists on 404 and 405; home sections and states
/// then fail with `VersionedPersonalizationContractError::unsupported()`. A successful progress
/// write drops the owner's cached state of the title, its history and watchlist pages of that
/// kind and its home data before it returns.
///
/// Every operation runs on the main executor; it keeps no state of its own and logs nothing.
/// The owner provider and the clock are read once per call and must be callable from any thread.
class RemotePersonalizationRepository final : public PersonalizationRepository,
                                              public RemotePersonalizationRepositoryRequests {
public:
    using UUID = boost::uuids::uuid;
    using OwnerUserIDProvider = std::function<std::optional<UUID>()>;
    using DateProvider = PersonalizationResponseCache::DateProvider;

    RemotePersonalizationRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                    VantrelNetwork::JSONEncoder encoder, VantrelNetwork::JSONDecoder decoder,
                                    std::shared_ptr<PersonalizationResponseCache> responseCache,
                                    OwnerUserIDProvider ownerUserIDProvider, double responseFreshnessTTL,
                                    DateProvider now = PersonalizationResponseCache::systemNow);

    using PersonalizationRepository::updateProgress;

    Architecture::Task<std::vector<HistoryEntry>> fetchHistory() override;
    Architecture::Task<UserCollectionPage<HistoryEntry>> fetchMovieHistoryPage(Locale locale, std::int64_t limit,
                                                                               std::optional<std::string> cursor) override;
    Architecture::Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) override;
    Architecture::Task<std::vector<UnifiedContinueWatchingItem>> fetchUnifiedContinueWatching(Locale locale) override;
    Architecture::Task<HistoryEntry> updateProgress(UUID movieID, ProgressUpdateRequest request) override;
    Architecture::Task<HistoryEntry> updateProgress(UUID movieID, ProgressUpdateRequest request,
                                                    std::optional<UUID> ownerUserID) override;
    Architecture::Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override;
    Architecture::Task<UserCollectionPage<ShowHistoryEntry>> fetchShowHistoryPage(
        Locale locale, std::int64_t limit, std::optional<std::string> cursor) override;
    Architecture::Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) override;
    Architecture::Task<ShowHistoryEntry> updateProgress(UUID showID, UUID episodeID,
                                                        ProgressUpdateRequest request) override;
    Architecture::Task<ShowHistoryEntry> updateProgress(UUID showID, UUID episodeID, ProgressUpdateRequest request,
                                                        std::optional<UUID> ownerUserID) override;
    Architecture::Task<TrailerStreamSession> createTrailerPlaybackSession(
        std::string streamIdentifier, std::optional<std::string> deviceFingerprint) override;
    Architecture::Task<SharedHomeBootstrapResponse> cachedHomeSnapshot(Locale locale) override;
    /// An empty section set fails with `unsupported` at once. An answer for the other account
    /// scope fails with `accountScopeMismatch` and is not stored.
    Architecture::Task<HomeBootstrapResponse> fetchHomeSections(std::set<HomeBootstrapSectionID> sections,
                                                                Locale locale, std::int64_t limit,
                                                                bool forceRevalidation) override;
    Architecture::Task<MovieUserState> fetchMovieUserState(UUID movieID, Locale locale,
                                                           bool forceRevalidation) override;
    /// The episodes are de-duplicated and sorted by their upper-case text, so any order and any
    /// repeats meet the same cache entry and send the same request.
    Architecture::Task<ShowUserState> fetchShowUserState(UUID showID, std::vector<UUID> episodeIDs, Locale locale,
                                                         bool forceRevalidation) override;

    /// A 304 answer (`badStatus` or `api`).
    static bool isNotModified(std::exception_ptr error) noexcept;
    /// `unsupported`, or a 404 or 405 answer.
    static bool isUnsupportedVersionedContract(std::exception_ptr error) noexcept;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONEncoder encoder_;
    VantrelNetwork::JSONDecoder decoder_;
    std::shared_ptr<PersonalizationResponseCache> responseCache_;
    OwnerUserIDProvider ownerUserIDProvider_;
    double responseFreshnessTTL_;
    DateProvider now_;
};

} // namespace Vantrel
