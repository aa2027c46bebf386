/*
 * Supplies a shared paged list with sign-in sessions and leaves the paging to it. Actions go
 * straight to the common list handler, which works on `list`; the list then calls back here for a
 * page, either from the given loader or from the use case, or for the two fixtures in UI-test
 * mode. Unlike the session detail, no snapshot passes between pages, so this class keeps no state
 * about the running request.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionsViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/analytics/AdminAnalyticsModelSupport.h"
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"

#include <chrono>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// Expects a well-formed UUID text, as the parse result is dereferenced unchecked.
boost::uuids::uuid sessionsFixtureID(std::string_view text) { return *AccountCoding::parseUUID(text); }

} // namespace

// `list` is built before the members its callbacks use, so those callbacks may run only after
// construction. They hold `this`, which ties the list to this object.
AdminAnalyticsUserSessionsViewModel::AdminAnalyticsUserSessionsViewModel(std::optional<UUID> userID,
                                                                         PageLoader pageLoader,
                                                                         EnvironmentLookup environment)
    : list(
          AnalyticsPagedListRules{.failurePrefix = "Failed to load admin analytics user sessions: ",
                                  .resetClearing = AnalyticsPagedListRules::ResetClearing::nothing,
                                  .furtherPageClearsError = false},
          Architecture::DependencySnapshot<Architecture::LoggerKey>()(),
          [this, pageLoader = std::move(pageLoader)](std::int64_t page, std::int64_t per) {
              // The user id goes to the use case only. A custom loader receives just the page
              // numbers and has to do its own narrowing to one person.
              return pageLoader ? pageLoader(page, per) : adminUseCase_().fetchAnalyticsUserSessions(page, per, userID_);
          },
          AnalyticsPagedList<AdminUserSessionActivityPage>::Fixtures{
              .isEnabled = [this] { return AdminAnalyticsModelSupport::isUITestMode(environment_); },
              .items = [this]() -> Task<std::vector<AdminUserSessionActivity>> {
                  // The clock is read each time the fixtures are asked for, so a later refresh
                  // shifts both sessions along with the current time.
                  co_return uiTestSessions(co_await clock_()->now());
              }}),
      userID_(userID), environment_(environment ? std::move(environment) : processEnvironment())
{
}

Task<AdminAnalyticsUserSessionsViewModel::SideEffect>
AdminAnalyticsUserSessionsViewModel::handleAction(AdminAnalyticsUserSessionsAction action)
{
    // The handler is shared by the analytics lists; this model adds no action of its own and
    // reports no side effect.
    co_await runAdminAnalyticsListAction(action, list);
    co_return SideEffect::none();
}

std::string AdminAnalyticsUserSessionsViewModel::formattedDuration(std::int64_t seconds)
{
    return AdminSessionDurationText::formattedDuration(seconds);
}

std::vector<AdminUserSessionActivity> AdminAnalyticsUserSessionsViewModel::uiTestSessions(VantrelNetwork::Date now)
{
    using std::chrono::seconds;
    // The durations follow from the offsets and must change with them: 7200 - 300 = 6900 seconds
    // for the open session, 172800 - 86400 = 86400 for the ended one. The second also leaves out
    // the display name and the app version, so both optional fields are seen empty.
    return {
        AdminUserSessionActivity(sessionsFixtureID("00000000-0000-0000-0000-00000000C001"),
                                 sessionsFixtureID("00000000-0000-0000-0000-00000000A001"), "active.viewer@example.test",
                                 "Active Viewer", "UI Test iPhone", "2.4.0", now - seconds(7200), now - seconds(300),
                                 std::nullopt, 6900, true, std::nullopt),
        AdminUserSessionActivity(sessionsFixtureID("00000000-0000-0000-0000-00000000C002"),
                                 sessionsFixtureID("00000000-0000-0000-0000-00000000A002"), "past.viewer@example.test",
                                 std::nullopt, "UI Test Apple TV", std::nullopt, now - seconds(172800),
                                 now - seconds(86400), now - seconds(86400), 86400, false, "logout"),
    };
}

} // namespace Vantrel

// The header declares this instantiation `extern`, so the one definition that other translation
// units link against comes from here.
template class Architecture::ViewModel<Vantrel::AdminAnalyticsUserSessionsViewModel, Vantrel::AdminAnalyticsUserSessionsAction>;
