#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/PersonalizationRepository.h"

namespace Vantrel {

/// A personalization repository that serves fixed data: for code that runs without a server.
/// Each of its seven own operations hops to the main executor and returns a copy of its field,
/// ignoring its arguments; nothing is recorded and nothing fails. The other nine are the
/// contract's defaults: pages of the two histories, the merged continue-watching list, the owner
/// variants of the updates, no cached home snapshot and `unsupported` for the versioned reads.
/// The fields may be changed between calls, on the main executor.
class StubPersonalizationRepository final : public PersonalizationRepository, public CannedRepository {
public:
    /// The default fixtures: empty lists; progress updates answered with runtime minute 0 (a
    /// new movie id; a new show and episode id with season 1, episode 1, "Pilot", whose summary
    /// id is a third new id); the trailer session
    /// "https://trailers.vantrel.invalid/trailer.m3u8", due in the distant future.
    StubPersonalizationRepository();
    StubPersonalizationRepository(std::vector<HistoryEntry> history, std::vector<ContinueWatchingItem> continueWatching,
                                  HistoryEntry updatedProgress, std::vector<ShowHistoryEntry> showHistory,
                                  std::vector<ShowContinueWatchingItem> showContinueWatching,
                                  ShowHistoryEntry updatedShowProgress, TrailerStreamSession trailerStreamSession);

    Architecture::Task<std::vector<HistoryEntry>> fetchHistory() override;
    Architecture::Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) override;
    Architecture::Task<HistoryEntry> updateProgress(boost::uuids::uuid movieID, ProgressUpdateRequest request) override;
    Architecture::Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override;
    Architecture::Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) override;
    Architecture::Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                        ProgressUpdateRequest request) override;
    Architecture::Task<TrailerStreamSession> createTrailerPlaybackSession(
        std::string streamIdentifier, std::optional<std::string> deviceFingerprint) override;
    using PersonalizationRepository::updateProgress;

    /// Served by `fetchHistory()`, and in pages.
    std::vector<HistoryEntry> history;
    /// Served by `fetchContinueWatching`, and merged into the unified list.
    std::vector<ContinueWatchingItem> continueWatching;
    /// Returned by both movie progress updates.
    HistoryEntry updatedProgress;
    std::vector<ShowHistoryEntry> showHistory;
    std::vector<ShowContinueWatchingItem> showContinueWatching;
    /// Returned by both episode progress updates.
    ShowHistoryEntry updatedShowProgress;
    TrailerStreamSession trailerStreamSession;
};

} // namespace Vantrel
