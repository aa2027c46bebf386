#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"
#include "client/domain/entities/personal/ItemUserState.h"
#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"
#include "client/domain/entities/playback/TrailerStreamSession.h"
#include "client/domain/entities/show/PersonalShowItems.h"
#include "client/domain/repositories/VersionedPersonalizationContractError.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// The contract through which the client reads and writes the signed-in user's personal state:
/// watch histories (whole and in pages), continue watching, progress updates, trailer playback
/// sessions, the versioned home bootstrap and the per-title state.
///
/// Every operation is entered on the main executor and suspends there while its work is in
/// flight. An implementation's failures reach the caller unchanged.
///
/// Nine operations have defaults, so that an implementation that knows only the older
/// unversioned operations is complete: history pages are cut from the full lists, the unified
/// continue-watching list is merged from the movie and the show list, the owner variants of the
/// progress updates forward to the plain ones (dropping the owner), there is no cached home
/// snapshot, and the three versioned reads fail with
/// `VersionedPersonalizationContractError::unsupported()`. (An implementation that overrides some
/// `updateProgress` overloads adds `using PersonalizationRepository::updateProgress;`.)
class PersonalizationRepository {
public:
    using Locale = std::optional<std::string>;

    virtual ~PersonalizationRepository() = default;

    virtual Architecture::Task<std::vector<HistoryEntry>> fetchHistory() = 0;
    /// By default the page of `fetchHistory()` that `cursor` points to; the locale is unused.
    virtual Architecture::Task<UserCollectionPage<HistoryEntry>> fetchMovieHistoryPage(Locale locale,
                                                                                       std::int64_t limit,
                                                                                       std::optional<std::string> cursor);
    virtual Architecture::Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) = 0;
    /// By default the movie and the show list, fetched side by side, merged and stable-sorted by
    /// `UnifiedContinueWatchingItem::isOrderedBefore`. The movie list is awaited first: its
    /// failure cancels the show list, waits for it and is thrown; the show list's failure is
    /// thrown only once the movies have arrived.
    virtual Architecture::Task<std::vector<UnifiedContinueWatchingItem>> fetchUnifiedContinueWatching(Locale locale);
    virtual Architecture::Task<HistoryEntry> updateProgress(boost::uuids::uuid movieID,
                                                            ProgressUpdateRequest request) = 0;
    /// By default `updateProgress(movieID, request)`.
    virtual Architecture::Task<HistoryEntry> updateProgress(boost::uuids::uuid movieID, ProgressUpdateRequest request,
                                                            std::optional<boost::uuids::uuid> ownerUserID);
    virtual Architecture::Task<std::vector<ShowHistoryEntry>> fetchShowHistory() = 0;
    /// By default the page of `fetchShowHistory()` that `cursor` points to.
    virtual Architecture::Task<UserCollectionPage<ShowHistoryEntry>> fetchShowHistoryPage(
        Locale locale, std::int64_t limit, std::optional<std::string> cursor);
    virtual Architecture::Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) = 0;
    virtual Architecture::Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                                ProgressUpdateRequest request) = 0;
    /// By default `updateProgress(showID, episodeID, request)`.
    virtual Architecture::Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                                ProgressUpdateRequest request,
                                                                std::optional<boost::uuids::uuid> ownerUserID);
    virtual Architecture::Task<TrailerStreamSession> createTrailerPlaybackSession(
        std::string streamIdentifier, std::optional<std::string> deviceFingerprint) = 0;
    /// The merged home snapshot kept for the locale, shared with its keeper (null for none);
    /// never fails. By default none.
    virtual Architecture::Task<SharedHomeBootstrapResponse> cachedHomeSnapshot(Locale locale);
    /// By default fails with `unsupported`, whatever is asked.
    virtual Architecture::Task<HomeBootstrapResponse> fetchHomeSections(std::set<HomeBootstrapSectionID> sections,
                                                                        Locale locale, std::int64_t limit,
                                                                        bool forceRevalidation);
    /// By default fails with `unsupported`.
    virtual Architecture::Task<MovieUserState> fetchMovieUserState(boost::uuids::uuid movieID, Locale locale,
                                                                   bool forceRevalidation);
    /// By default fails with `unsupported`.
    virtual Architecture::Task<ShowUserState> fetchShowUserState(boost::uuids::uuid showID,
                                                                 std::vector<boost::uuids::uuid> episodeIDs,
                                                                 Locale locale, bool forceRevalidation);
};

} // namespace Vantrel
