/*
 * Turns a console route into the page that shows it, together with the source and key of that
 * page's model. resolveAdminRoute switches on the route's kind: some kinds map straight to a page,
 * while others first look for their item in the store's loaded lists or remembered maps and fall
 * back to the unavailable page. The answer is a snapshot of the store, so observeAdminRouteLookups
 * watches the same observables and tells the caller when to resolve again. A lookup added to one
 * of the two therefore belongs in the other as well.
 */
#include "shell/admin/MacAdminRouteResolution.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "shell/admin/MacAdminPresentationStore.h"

#include <algorithm>
#include <array>

namespace Vantrel {

namespace {

using Page = MacAdminPageKind;
using Source = MacAdminModelSource;

// Indexed by the enumerator's value, so the names must stand in the enum's order: downloads has
// value 2 and finds the third entry. The size comes from unavailable, which must stay the last
// enumerator. Too many names fail to compile, but too few leave empty names at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Page::unavailable) + 1> resolutionPageNames{
    "directory", "system", "downloads", "downloadDestination", "downloadHistory", "requests", "requestDetail",
    "releases", "releaseDetail", "managedShows", "missingEpisodes", "missingShow", "missingEpisode", "usageOverview",
    "catalogInsights", "movieInsights", "showInsights", "episodeInsights", "activity", "activityDetail", "errors",
    "errorDetail", "people", "person", "personCollection", "sessions", "sessionDetail", "sessionRun", "sessionEvent",
    "playbackHistory", "unavailable"};

MacAdminRouteResolution resolved(Page page, Source source = Source::none, std::string key = {})
{
    // The values are positional and follow the field order of MacAdminRouteResolution. The status
    // starts empty; the job list case sets it afterwards.
    return {page, source, std::move(key), std::nullopt};
}

MacAdminRouteResolution unavailablePage() { return resolved(Page::unavailable); }

// A template because the remembered maps differ in type. It tests for the key only, so the
// resolver copies no item.
template <class Map, class Key>
bool remembers(const Map& map, const Key& key)
{
    return map.contains(key);
}

// Reverse lookup over the table of statuses and their raw texts. Text that matches no entry gives
// nullopt, which the caller turns into the unavailable page.
std::optional<TorrentDownload::Status> resolutionStatus(const std::string& text)
{
    for (const auto& [status, raw] : RequestStateCases<TorrentDownload::Status>::values) {
        if (raw == text) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view pageKindName(MacAdminPageKind kind) noexcept
{
    // The index is not checked, so the kind must be a declared enumerator, not a number cast from
    // elsewhere.
    return resolutionPageNames[static_cast<std::size_t>(kind)];
}

std::string adminErrorKey(const boost::uuids::uuid& errorID) { return "error:" + AccountCoding::uuidText(errorID); }

// The prefix keeps this key apart from an error's key even when both are built from the same UUID.
std::string adminDownloadLoaderKey(const boost::uuids::uuid& downloadID)
{
    return "download-loader:" + AccountCoding::uuidText(downloadID);
}

std::vector<Architecture::Subscription> observeAdminRouteLookups(const MacAdminPresentationStore& store,
                                                                std::function<void()> changed)
{
    // The generic parameter lets one callback serve observables of different value types. The new
    // value is ignored, since the caller resolves again from the store. It is passed on as an
    // lvalue, so it stays usable for every registration below.
    auto notify = [changed = std::move(changed)](const auto&) { changed(); };
    std::vector<Architecture::Subscription> subscriptions;
    subscriptions.push_back(store.requestsByID.observe(notify));
    subscriptions.push_back(store.missingShows.observe(notify));
    subscriptions.push_back(store.missingEpisodePairs.observe(notify));
    subscriptions.push_back(store.releases.observe(notify));
    subscriptions.push_back(store.activities.observe(notify));
    subscriptions.push_back(store.runs.observe(notify));
    subscriptions.push_back(store.events.observe(notify));
    subscriptions.push_back(store.episodes.observe(notify));
    subscriptions.push_back(store.requests->requests.observe(notify));
    subscriptions.push_back(store.rorArav->items.observe(notify));
    subscriptions.push_back(store.missingEpisodes->report.observe(notify));
    return subscriptions;
}

std::optional<MediaRequestSummary> adminRequest(const MacAdminPresentationStore& store, const std::string& id)
{
    const std::vector<MediaRequestSummary>& loaded = *store.requests->requests;
    const auto found = std::ranges::find_if(loaded, [&](const MediaRequestSummary& request) { return request.id() == id; });
    // The loaded entry wins over the remembered copy when both exist. Either way the caller gets
    // its own copy, which later changes to the list do not touch.
    if (found != loaded.end()) {
        return *found;
    }
    const auto& remembered = *store.requestsByID;
    if (const auto copy = remembered.find(id); copy != remembered.end()) {
        return copy->second;
    }
    return std::nullopt;
}

MacAdminRouteResolution resolveAdminRoute(const AdminNavigationRoute& route, const MacAdminPresentationStore& store)
{
    using Kind = AdminNavigationRoute::Kind;
    const std::string routeKey = route.id();
    switch (route.kind()) {
    case Kind::library:
    case Kind::activity:
        return resolved(Page::directory);
    case Kind::system:
        return resolved(Page::system, Source::longLived, "system");
    case Kind::downloads:
        return resolved(Page::downloads, Source::longLived, "downloads");
    case Kind::downloaderDetail:
        // The loader's key is built from the job's UUID, not from the route's id. The UUID is
        // dereferenced unchecked, so a route of this kind must carry one.
        return resolved(Page::downloadDestination, Source::cached, adminDownloadLoaderKey(*route.uuid()));
    case Kind::downloadHistory:
        return resolved(Page::downloadHistory);
    case Kind::downloadHistoryCategory: {
        const std::optional<TorrentDownload::Status> status = resolutionStatus(*route.text());
        if (!status) {
            return unavailablePage();
        }
        // Shares its page with the plain downloads route. The history source and the status tell
        // them apart, as the key stays empty.
        MacAdminRouteResolution result = resolved(Page::downloads, Source::history);
        result.status = status;
        return result;
    }
    case Kind::requests:
        return resolved(Page::requests, Source::longLived, "requests");
    case Kind::requestDetail:
    case Kind::requestTitle:
    case Kind::requesters:
        // The request is looked up only to prove that it exists; the resolution names the
        // long-lived requests model and does not carry the id.
        return adminRequest(store, *route.text()) ? resolved(Page::requestDetail, Source::longLived, "requests")
                                                  : unavailablePage();
    case Kind::rorAravItems:
        return resolved(Page::releases, Source::longLived, "rorArav");
    case Kind::rorAravItemDetail: {
        const boost::uuids::uuid id = *route.uuid();
        const bool listed = std::ranges::any_of(*store.rorArav->items, [&](const RorAravItem& item) { return item.id == id; });
        return listed || remembers(*store.releases, id) ? resolved(Page::releaseDetail, Source::longLived, "rorArav")
                                                        : unavailablePage();
    }
    case Kind::autoDownloads:
        return resolved(Page::managedShows, Source::longLived, "managedShows");
    case Kind::missingReleasedEpisodes:
        return resolved(Page::missingEpisodes, Source::longLived, "missingEpisodes");
    case Kind::missingShow: {
        const boost::uuids::uuid id = *route.uuid();
        const auto& report = *store.missingEpisodes->report;
        // Without a report the search is skipped, and only a remembered show can keep the page
        // available.
        const bool reported = report && std::ranges::any_of(report->items, [&](const AdminMissingReleasedEpisodesShow& show) {
                                  return show.showID == id;
                              });
        return reported || remembers(*store.missingShows, id) ? resolved(Page::missingShow) : unavailablePage();
    }
    case Kind::missingEpisode:
        return remembers(*store.missingEpisodePairs, *route.uuid())
                   ? resolved(Page::missingEpisode, Source::longLived, "missingEpisodes")
                   : unavailablePage();
    case Kind::analytics:
        return resolved(Page::usageOverview, Source::cached, routeKey);
    case Kind::analyticsContent:
        return resolved(Page::catalogInsights, Source::cached, routeKey);
    case Kind::analyticsMovieDetail:
        return resolved(Page::movieInsights, Source::cached, routeKey);
    case Kind::analyticsShowDetail:
        return resolved(Page::showInsights, Source::cached, routeKey);
    case Kind::analyticsEpisodeDetail:
        // Unlike the movie and show cases above, an episode must be remembered before its cached
        // page is offered.
        return remembers(*store.episodes, *route.uuid()) ? resolved(Page::episodeInsights, Source::cached, routeKey)
                                                         : unavailablePage();
    case Kind::analyticsActivity:
        return resolved(Page::activity, Source::cached, routeKey);
    case Kind::analyticsActivityDetail:
        return remembers(*store.activities, *route.uuid()) ? resolved(Page::activityDetail) : unavailablePage();
    case Kind::analyticsErrors:
        return resolved(Page::errors, Source::cached, routeKey);
    case Kind::analyticsErrorDetail:
    case Kind::analyticsErrorDiagnostics:
        // Detail and diagnostics of one error get the same page and key, so they resolve to one
        // cached model.
        return resolved(Page::errorDetail, Source::cached, adminErrorKey(*route.uuid()));
    case Kind::analyticsUsers:
        return resolved(Page::people, Source::cached, routeKey);
    case Kind::analyticsUserDetail:
        return resolved(Page::person, Source::person, MacAdminPresentationStore::personKey(*route.uuid()));
    case Kind::analyticsUserProgress:
    case Kind::analyticsUserWatchlist:
        // The same person key as the detail page, so a person's page and these collections name
        // one model.
        return resolved(Page::personCollection, Source::person, MacAdminPresentationStore::personKey(*route.uuid()));
    case Kind::analyticsUserHistory:
    case Kind::analyticsUserSessions:
        // Both kinds share a page, but each is cached under its own route id.
        return resolved(Page::sessions, Source::cached, routeKey);
    case Kind::analyticsUserSessionDetail:
        return resolved(Page::sessionDetail, Source::cached, routeKey);
    case Kind::analyticsSessionRunDetail:
        return remembers(*store.runs, *route.uuid()) ? resolved(Page::sessionRun) : unavailablePage();
    case Kind::analyticsSessionEventDetail:
        return remembers(*store.events, *route.uuid()) ? resolved(Page::sessionEvent) : unavailablePage();
    case Kind::analyticsPlaybacks:
        return resolved(Page::playbackHistory, Source::cached, routeKey);
    }
    // Reached when no case matches. The switch has no default, so compilers that check enum
    // switches can warn about an unhandled kind.
    return unavailablePage();
}

} // namespace Vantrel
