#pragma once

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>

namespace Vantrel {
class AdminNavigationRoute;
class MacAdminPresentationStore;
struct MediaRequestSummary;
struct RorAravItem;
struct AdminMissingReleasedEpisodesShow;
struct AdminMissingReleasedEpisode;
struct TorrentDownload;
struct AdminContentEpisodeListItem;
struct AdminActivityItem;
struct AdminClientAppSessionSummary;
struct AdminUserSessionTimelineEvent;
struct AdminShowInsightsKind;
template <class Kind>
class AdminAnalyticsTitleInsightsViewModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

class AdminConsoleScreen;

/// Where a list page's opened rows go: the console's presentation store, held weakly (a page
/// outliving its context writes nothing), and the console's navigator under the context the
/// pages were made for.
struct AdminConsoleSelection {
    std::weak_ptr<MacAdminPresentationStore> store;
    std::function<void(const AdminNavigationRoute&)> navigate;
};

/// The selection target of `console`'s current pages.
AdminConsoleSelection adminConsoleSelection(AdminConsoleScreen& console);

// Opening a row: each function remembers the row in the store's selection under the identity its
// detail route carries (replacing what was there: the last copy wins), then opens that route, so
// the detail page finds its row. While the store is gone or retired they do nothing.

/// Remembers a request in `requestsByID` under its identity ("movie-603") and opens `requestDetail`.
void selectRequest(const AdminConsoleSelection& selection, const MediaRequestSummary& request);
/// Remembers a release in `releases` and opens `rorAravItemDetail`.
void selectRelease(const AdminConsoleSelection& selection, const RorAravItem& release);
/// Remembers a missing show in `missingShows` under its show id and opens `missingShow`.
void selectMissingShow(const AdminConsoleSelection& selection, const AdminMissingReleasedEpisodesShow& show);
/// Remembers an episode with the show its page shows in `missingEpisodePairs` under the episode
/// id, and opens `missingEpisode` (the show itself is not remembered in `missingShows`).
void selectMissingEpisode(const AdminConsoleSelection& selection, const AdminMissingReleasedEpisodesShow& show,
                          const AdminMissingReleasedEpisode& episode);
/// Remembers a job in `selectedDownloads` and opens `downloaderDetail`.
void selectDownload(const AdminConsoleSelection& selection, const TorrentDownload& download);
/// Remembers an episode row of a show's insights in `episodes` under the row's id (not its
/// episode id) and, under the same id, its context in `episodeContexts`: the show's id and the
/// title `show` has loaded at this moment (none before it has); then opens `analyticsEpisodeDetail`.
void selectContentEpisode(const AdminConsoleSelection& selection,
                          const AdminAnalyticsTitleInsightsViewModel<AdminShowInsightsKind>& show,
                          const AdminContentEpisodeListItem& episode);
/// Remembers an activity row in `activities` and opens `analyticsActivityDetail`.
void selectActivity(const AdminConsoleSelection& selection, const AdminActivityItem& activity);
/// Remembers an application run in `runs` and opens `analyticsSessionRunDetail`.
void selectRun(const AdminConsoleSelection& selection, const AdminClientAppSessionSummary& run);
/// Remembers a timeline event in `events` and opens `analyticsSessionEventDetail`.
void selectEvent(const AdminConsoleSelection& selection, const AdminUserSessionTimelineEvent& event);
/// Opens `analyticsUserDetail` of the person; remembers nothing (the person page loads its own).
void selectPerson(const AdminConsoleSelection& selection, const boost::uuids::uuid& userID);
/// Opens `downloadHistory`; remembers nothing.
void showDownloadHistory(const AdminConsoleSelection& selection);

} // namespace Vantrel::Desktop
