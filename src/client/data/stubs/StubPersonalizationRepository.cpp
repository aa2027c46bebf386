/*
 * Answers personalization requests from seven stored values. The default constructor passes
 * fixtures to the memberwise one, and every operation defined here hands a single field to
 * copyOnMain. The fields are independent of one another: a progress update returns its prepared
 * entry and leaves the history and continue-watching lists as they were.
 */
#include "client/data/stubs/StubPersonalizationRepository.h"

#include "client/data/stubs/StubFixtures.h"

#include "client/data/stubs/StubCopies.h"

namespace Vantrel {

using Architecture::Task;

using StubCopies::copyOnMain;

// The ids are drawn once, at construction, so repeated updates on one object return the same
// entry. The trailer host ends in .invalid, a reserved domain that does not resolve, so the URL is
// well formed but cannot be played.
StubPersonalizationRepository::StubPersonalizationRepository()
    : StubPersonalizationRepository(
          {}, {}, HistoryEntry(StubFixtures::newID(), 0, std::nullopt, std::nullopt, std::nullopt), {}, {},
          ShowHistoryEntry(StubFixtures::newID(), StubFixtures::newID(), 0, std::nullopt, std::nullopt,
                           ShowEpisodeSummary(StubFixtures::newID(), 1, 1, "Pilot", std::nullopt), std::nullopt),
          TrailerStreamSession(VantrelNetwork::URL(std::string_view("https://trailers.vantrel.invalid/trailer.m3u8")),
                               StubFixtures::distantFuture(), std::nullopt))
{
}

// Parameters and fields share names: in the initializers the outer name is the field and the inner
// one the parameter. In the constructor body a bare name would mean the moved-from parameter.
StubPersonalizationRepository::StubPersonalizationRepository(
    std::vector<HistoryEntry> history, std::vector<ContinueWatchingItem> continueWatching,
    HistoryEntry updatedProgress, std::vector<ShowHistoryEntry> showHistory,
    std::vector<ShowContinueWatchingItem> showContinueWatching, ShowHistoryEntry updatedShowProgress,
    TrailerStreamSession trailerStreamSession)
    : history(std::move(history)), continueWatching(std::move(continueWatching)),
      updatedProgress(std::move(updatedProgress)), showHistory(std::move(showHistory)),
      showContinueWatching(std::move(showContinueWatching)), updatedShowProgress(std::move(updatedShowProgress)),
      trailerStreamSession(std::move(trailerStreamSession))
{
}

Task<std::vector<HistoryEntry>> StubPersonalizationRepository::fetchHistory() { return copyOnMain(history); }

Task<std::vector<ContinueWatchingItem>> StubPersonalizationRepository::fetchContinueWatching(Locale)
{
    return copyOnMain(continueWatching);
}

// One id selects this movie overload, two ids the episode overload further down. The entry
// returned keeps its own id and minute, not those of the request.
Task<HistoryEntry> StubPersonalizationRepository::updateProgress(boost::uuids::uuid, ProgressUpdateRequest)
{
    return copyOnMain(updatedProgress);
}

Task<std::vector<ShowHistoryEntry>> StubPersonalizationRepository::fetchShowHistory()
{
    return copyOnMain(showHistory);
}

Task<std::vector<ShowContinueWatchingItem>> StubPersonalizationRepository::fetchShowContinueWatching(Locale)
{
    return copyOnMain(showContinueWatching);
}

Task<ShowHistoryEntry> StubPersonalizationRepository::updateProgress(boost::uuids::uuid, boost::uuids::uuid,
                                                                     ProgressUpdateRequest)
{
    return copyOnMain(updatedShowProgress);
}

// Every call gets the same session with the same expiry; none is computed from the time of the
// call.
Task<TrailerStreamSession> StubPersonalizationRepository::createTrailerPlaybackSession(std::string,
                                                                                       std::optional<std::string>)
{
    return copyOnMain(trailerStreamSession);
}

} // namespace Vantrel
