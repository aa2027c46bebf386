/*
 * Loads one session page by page and keeps its row, app runs, counters and timeline in step. An
 * action picks a page number and a reset flag, `load` notes the flag and hands over to the paged
 * list, and the list calls back into the page loader for the request and into `applyDetail` for
 * the answer. The flag travels through two members, so that both callbacks know whether the
 * running request is a first page. A first page replaces the app runs and the stored snapshot; a
 * further page merges its runs and leaves the snapshot as it was.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionDetailViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/analytics/AdminAnalyticsModelSupport.h"
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"

#include <chrono>
#include <limits>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// Takes well-formed UUID texts only, since the parse result is dereferenced without a check; the
// callers here pass literals.
boost::uuids::uuid sessionDetailFixtureID(std::string_view text) { return *AccountCoding::parseUUID(text); }

} // namespace

// `timeline` is declared before `sessionID_` and `environment_` and so is built before them. The
// failure prefix therefore reads the `sessionID` parameter, while the callbacks read the members
// through `this` and must not run until construction is over. They also tie the list to this
// object's address.
AdminAnalyticsUserSessionDetailViewModel::AdminAnalyticsUserSessionDetailViewModel(UUID sessionID, PageLoader pageLoader,
                                                                                   EnvironmentLookup environment)
    : timeline(
          AnalyticsPagedListRules{.failurePrefix = "Failed to load admin analytics user session detail id=" +
                                                   AccountCoding::uuidText(sessionID) + ": ",
                                  .resetClearing = AnalyticsPagedListRules::ResetClearing::nothing,
                                  .fixturesRaiseFlags = false,
                                  .resetKeepsMorePages = true},
          Architecture::DependencySnapshot<Architecture::LoggerKey>()(),
          [this, pageLoader = std::move(pageLoader)](std::int64_t page, std::int64_t per) {
              // Called only when the request really starts: the first page sends no snapshot.
              inFlightReset_ = enteringReset_;
              // A further page repeats the snapshot of the first page, while a first page asks
              // without one even if an older snapshot is still stored.
              const std::optional<double> snapshot = inFlightReset_ ? std::nullopt : timelineSnapshot_;
              return pageLoader ? pageLoader(sessionID_, page, per, snapshot)
                                : adminUseCase_().fetchAnalyticsUserSessionDetail(sessionID_, page, per, snapshot);
          },
          TimelineList::Fixtures{.isEnabled = [this] { return AdminAnalyticsModelSupport::isUITestMode(environment_); },
                                 .items = [this]() -> Task<std::vector<AdminUserSessionTimelineEvent>> {
                                     co_return uiTestDetail(sessionID_).timeline.items;
                                 }},
          {.pageApplied = [this](const AdminUserSessionDetail& detail) { applyDetail(detail); }}),
      sessionID_(sessionID), environment_(environment ? std::move(environment) : processEnvironment())
{
}

// The upper bound on the page number keeps `currentPage() + 1` in `handleAction` from overflowing.
bool AdminAnalyticsUserSessionDetailViewModel::canLoadMoreTimelineEvents() const
{
    return timeline.hasLoadedOnce() && timeline.hasMorePages() && !timeline.isRequestInFlight() &&
           !timeline.errorMessage->has_value() && timeline.currentPage() < std::numeric_limits<std::int64_t>::max();
}

// Appear and Disappear match no branch and change nothing.
Task<AdminAnalyticsUserSessionDetailViewModel::SideEffect>
AdminAnalyticsUserSessionDetailViewModel::handleAction(AdminAnalyticsUserSessionDetailAction action)
{
    using Action = AdminAnalyticsUserSessionDetailAction;
    if (std::holds_alternative<Action::Load>(action.value)) {
        // Repeated Load actions do nothing once a page has been loaded; Refresh is the way to
        // fetch again.
        if (!timeline.hasLoadedOnce()) {
            co_await load(1, true, false);
        }
    } else if (std::holds_alternative<Action::Refresh>(action.value)) {
        // The refresh indicator is asked for only when something has been loaded before, so a
        // Refresh that comes first counts as an ordinary load.
        co_await load(1, true, timeline.hasLoadedOnce());
    } else if (std::holds_alternative<Action::LoadNextPage>(action.value)) {
        if (canLoadMoreTimelineEvents()) {
            co_await load(timeline.currentPage() + 1, false, false);
        }
    } else if (std::holds_alternative<Action::RetryFailedPage>(action.value)) {
        // Repeats the failed request with its own page and reset flag: a failed page 3 is asked
        // for again as page 3 without a reset. It bypasses `canLoadMoreTimelineEvents`, which
        // refuses as long as an error is shown. With no failed request recorded, nothing happens.
        if (const auto failed = timeline.failedRequest()) {
            co_await load(failed->page, failed->reset, false);
        }
    }
    co_return SideEffect::none();
}

Task<void> AdminAnalyticsUserSessionDetailViewModel::load(std::int64_t page, bool reset, bool showRefreshIndicator)
{
    if (AdminAnalyticsModelSupport::isUITestMode(environment_)) {
        // Every load shows the one fixed session, whatever its page.
        const AdminUserSessionDetail fixture = uiTestDetail(sessionID_);
        // These three are set here, before the list is awaited, because the fixtures given to the
        // list supply timeline events only.
        session.set(fixture.session);
        appSessions.set(fixture.appSessions);
        summary.set(fixture.summary);
    }
    // Must be set before `timeline.load`, because the page loader copies it when the request
    // starts. Two flags are needed: if a refresh comes while page 2 is running and the list does
    // not start it, this one turns true, but `inFlightReset_` stays false and page 2 is still
    // applied as a further page.
    enteringReset_ = reset;
    co_await timeline.load(page, reset, showRefreshIndicator);
}

// Runs as the list's `pageApplied` callback and relies on `inFlightReset_` still describing the
// request that brought `detail`.
void AdminAnalyticsUserSessionDetailViewModel::applyDetail(const AdminUserSessionDetail& detail)
{
    session.set(detail.session);

    // A first page starts from an empty list, so runs missing from the new answer disappear; a
    // further page starts from the runs already shown.
    std::vector<AdminClientAppSessionSummary> runs = inFlightReset_ ? std::vector<AdminClientAppSessionSummary>{}
                                                                    : appSessions.get();
    for (const AdminClientAppSessionSummary& run : detail.appSessions) {
        bool replaced = false;
        for (AdminClientAppSessionSummary& listed : runs) {
            // Runs are matched by id, so none is listed twice: with A and B listed, a page
            // bringing a newer B and C gives A, the newer B and C before sorting.
            if (listed.id == run.id) {
                listed = run;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            runs.push_back(run);
        }
    }
    AdminSessionTimelineOrder::sortAppSessions(runs);
    // Built before `runs` is moved away below, and from the merged runs, so that events of earlier
    // pages find their run as well.
    const AdminSessionTimelineOrder::OpenedAtMap openedAt = AdminSessionTimelineOrder::openedAtMap(runs);
    appSessions.set(std::move(runs));

    // The merged events are ordered again as a whole: a later page may hold newer events.
    std::vector<AdminUserSessionTimelineEvent> events = timeline.items.get();
    AdminSessionTimelineOrder::sortEvents(events, openedAt);
    timeline.replaceItems(std::move(events));

    summary.set(detail.summary);
    // Only a first page sets the snapshot. A value arriving with page 2 is ignored, so page 3
    // sends the same one as page 2 did. A first page without a snapshot clears the old one.
    if (inFlightReset_) {
        timelineSnapshot_ = detail.timeline.metadata.snapshot;
    }
}

AdminUserSessionDetail AdminAnalyticsUserSessionDetailViewModel::uiTestDetail(UUID sessionID)
{
    using std::chrono::seconds;
    // A fixed instant rather than the clock, so each call gives the same times.
    const VantrelNetwork::Date t{seconds(1752854400)};
    const UUID run = sessionDetailFixtureID("00000000-0000-0000-0000-00000000D001");
    using Kind = AdminUserSessionTimelineEventKind;
    // Listed most recent first: the event at t + 10 seconds stands before the one at t. Both carry
    // the id of the single run below.
    std::vector<AdminUserSessionTimelineEvent> events{
        AdminUserSessionTimelineEvent(sessionDetailFixtureID("00000000-0000-0000-0000-00000000E002"), run, 2, 10000,
                                      Kind(AdminUserSessionTimelineEventKindCase::screen), "screen_viewed", "home",
                                      std::nullopt, std::nullopt, t + seconds(10), t + seconds(11), std::nullopt,
                                      std::nullopt),
        AdminUserSessionTimelineEvent(sessionDetailFixtureID("00000000-0000-0000-0000-00000000E001"), run, 1, 0,
                                      Kind(AdminUserSessionTimelineEventKindCase::lifecycle), "app_opened", std::nullopt,
                                      std::nullopt, std::nullopt, t, t, std::nullopt, std::nullopt),
    };
    // The parts must agree with each other: 600 seconds lie between t and t + 600, and the
    // metadata gives page 1, 20 per page, 2 events in total and 1 page, so no further page is
    // offered. The session takes the caller's id; all other ids are fixed.
    return AdminUserSessionDetail(
        AdminUserSessionActivity(sessionID, sessionDetailFixtureID("00000000-0000-0000-0000-00000000A001"),
                                 "ui.viewer@example.test", "UI Test Viewer", "UI Test iPhone", "2.4.0", t,
                                 t + seconds(600), std::nullopt, 600, true, std::nullopt),
        {AdminClientAppSessionSummary(run, 1, "2.4.0", "iOS", "UI Test iPhone", t, t + seconds(600), std::nullopt,
                                      std::nullopt, std::nullopt, true, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt)},
        AdminUserSessionTimelinePage(std::move(events), AdminAnalyticsPageMetadata(1, 20, 2, 1, std::nullopt)),
        AdminUserSessionSummary(2, 1, 1, 1, 0, 0, t, t + seconds(10)));
}

} // namespace Vantrel

// Pairs with the `extern template` declaration in the header, which stops other translation units
// from instantiating the base class themselves; without this line they would fail to link. It
// stands outside `Vantrel` because the template belongs to `Architecture`.
template class Architecture::ViewModel<Vantrel::AdminAnalyticsUserSessionDetailViewModel, Vantrel::AdminAnalyticsUserSessionDetailAction>;
