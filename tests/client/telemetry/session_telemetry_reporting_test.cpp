/*
 * Checks how telemetry input reaches the basic submit and record calls of a reporter. A recording
 * fake implements those calls and writes them down as lines of text, so the tests compare plain
 * strings. The first test passes view model observations through the observer. The second calls
 * the semantic, diagnostic and termination helpers, which the fake does not override and which end
 * in the calls it does. The last test checks the no-op reporter that is returned while none is
 * set, then puts the fake in its place.
 */
#include "client/telemetry/SessionTelemetryActionObserver.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "architecture/di/DependencyValues.h"
#include "architecture/runtime/BlockingWait.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::TelemetryActionOrigin;
using Architecture::ViewModelActionObservation;

// What a reporter was handed, one line per call: "<route> <name>|<screen>|<target>".
class RecordingReporter final : public SessionTelemetryReporting {
public:
    // Kept in order of arrival. The tests compare the whole list, so an extra, missing or swapped
    // call fails just like a wrong one.
    std::vector<std::string> calls;

    void submitLifecycle(ClientSessionLifecycleEvent event) override
    {
        calls.push_back("lifecycle " + std::string(rawValue(event)));
    }
    void submitScreen(std::string screen) override { calls.push_back("screen " + screen); }
    void submitAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target) override
    {
        calls.push_back("action " + line(name, screen, target));
    }
    void submitPendingIdentityScreen(std::string screen) override { calls.push_back("pending-screen " + screen); }
    void submitPendingIdentityAction(std::string name, std::optional<std::string> screen,
                                     std::optional<std::string> target) override
    {
        calls.push_back("pending-action " + line(name, screen, target));
    }
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        return std::nullopt;
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return std::nullopt; }
    Architecture::Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override
    {
        calls.push_back("record " + std::string(rawValue(event)));
        co_return;
    }
    Architecture::Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override
    {
        // Worded differently from recordLifecycle, so the expected list shows which of the two
        // recordProcessTermination ends in.
        calls.push_back("record locally " + std::string(rawValue(event)));
        co_return;
    }
    Architecture::Task<void> activeIdentityDidChange() override { co_return; }
    Architecture::Task<void> flush() override { co_return; }

private:
    static std::string line(const std::string& name, const std::optional<std::string>& screen,
                            const std::optional<std::string>& target)
    {
        // An absent part becomes "-": the name "selectMovie" with the screen "HomeViewModel" and
        // no target gives "selectMovie|HomeViewModel|-". A text that is itself "-" would look the
        // same.
        return name + "|" + screen.value_or("-") + "|" + target.value_or("-");
    }
};

// The default origin is `submitted`, so a row that leaves it out shows what the action and model
// names decide by themselves.
ViewModelActionObservation observation(std::string viewModel, std::string action, std::optional<std::string> target,
                                       TelemetryActionOrigin origin = TelemetryActionOrigin::submitted)
{
    return ViewModelActionObservation(std::move(viewModel), std::move(action), std::move(target), std::nullopt, {},
                                      origin);
}

TEST(SessionTelemetryActionObserverTest, ObservationsBecomeActionsOfTheScreenModel)
{
    struct Case {
        ViewModelActionObservation observation;
        std::optional<std::string> expected; // absent: nothing is submitted
    };
    // With the `submitted` origin the action name decides on the "system_" prefix: "load" and
    // "loadNextPage" get it but "loading" does not, so a bare match on the first letters would
    // fail here. With `sideEffect` or `system` even "selectMovie" and "refresh" get it. The rest
    // of the name keeps its spelling, as the capital in "DismissToast" shows. "AuthViewModelTwo"
    // shows that the sign-in rule needs the whole model name.
    const std::vector<Case> cases = {
        {observation("HomeViewModel", "load", std::nullopt), "action system_load|HomeViewModel|-"},
        {observation("HomeViewModel", "loadNextPage", std::nullopt), "action system_loadNextPage|HomeViewModel|-"},
        {observation("HomeViewModel", "posterAppeared", "42"), "action system_posterAppeared|HomeViewModel|42"},
        {observation("HomeViewModel", "DismissToast", std::nullopt), "action system_DismissToast|HomeViewModel|-"},
        {observation("HomeViewModel", "selectMovie", "7"), "action selectMovie|HomeViewModel|7"},
        {observation("HomeViewModel", "loading", std::nullopt), "action loading|HomeViewModel|-"},
        {observation("HomeViewModel", "selectMovie", std::nullopt, TelemetryActionOrigin::sideEffect),
         "action system_selectMovie|HomeViewModel|-"},
        {observation("HomeViewModel", "refresh", std::nullopt, TelemetryActionOrigin::system),
         "action system_refresh|HomeViewModel|-"},
        // The sign-in screen waits for the identity it produces, except when it goes away.
        {observation("AuthViewModel", "submit", std::nullopt), "pending-action submit|AuthViewModel|-"},
        {observation("AuthViewModel", "appear", std::nullopt), "pending-action system_appear|AuthViewModel|-"},
        {observation("AuthViewModel", "disappear", std::nullopt), "action system_disappear|AuthViewModel|-"},
        {observation("AuthViewModelTwo", "submit", std::nullopt), "action submit|AuthViewModelTwo|-"},
        // Live TV rows that name nothing are dropped; any other screen model keeps them.
        {observation("LiveTVViewModel", "countryAppeared", std::nullopt), std::nullopt},
        {observation("LiveTVViewModel", "countryCategoryAppeared", " \n "), std::nullopt},
        {observation("LiveTVViewModel", "countryCategoryChannelAppeared", std::nullopt), std::nullopt},
        {observation("LiveTVViewModel", "countryAppeared", "de"), "action system_countryAppeared|LiveTVViewModel|de"},
        {observation("LiveTVViewModel", "channelAppeared", std::nullopt),
         "action system_channelAppeared|LiveTVViewModel|-"},
        {observation("MoviesViewModel", "countryAppeared", std::nullopt),
         "action system_countryAppeared|MoviesViewModel|-"},
    };
    for (const Case& item : cases) {
        // A new reporter for each row, so that a line left by one row cannot satisfy or spoil the
        // next.
        const auto reporter = std::make_shared<RecordingReporter>();
        // The observer is a temporary that is gone after this statement, and the list is read
        // right away, so the call has to reach the reporter before submit returns.
        SessionTelemetryActionObserver(reporter).submit(item.observation);
        // An absent expectation becomes an empty list: a dropped observation must cause no call at
        // all, not a call with empty parts.
        const std::vector<std::string> expected =
            item.expected ? std::vector<std::string>{*item.expected} : std::vector<std::string>{};
        EXPECT_EQ(reporter->calls, expected) << item.observation.viewModelName() << " "
                                             << item.observation.actionName();
    }
}

TEST(SessionTelemetryReportingTest, SemanticSubmissionsAndDefaults)
{
    const auto reporter = std::make_shared<RecordingReporter>();
    // The attribution picks the route: `activeIdentity` ends in submitScreen,
    // `pendingAuthentication` in submitPendingIdentityScreen.
    reporter->submitSemanticScreen(SessionTelemetryScreen::movieDetail, SessionTelemetryAttribution::activeIdentity);
    reporter->submitSemanticScreen(SessionTelemetryScreen::auth, SessionTelemetryAttribution::pendingAuthentication);
    // The target is handed on as text, so the integer -5 arrives as "-5". The `user` origin leaves
    // the name "play_tapped" without a prefix.
    reporter->submitSemanticAction(SessionTelemetryAction::playTapped, SessionTelemetryScreen::movieDetail,
                                   SessionTelemetryTarget::integer(-5), SessionTelemetryActionOrigin::user,
                                   SessionTelemetryAttribution::activeIdentity);
    // The `system` origin turns "back_tapped" into "system_back_tapped", and the missing target
    // stays absent instead of becoming an empty text.
    reporter->submitSemanticAction(SessionTelemetryAction::backTapped, SessionTelemetryScreen::auth, std::nullopt,
                                   SessionTelemetryActionOrigin::system,
                                   SessionTelemetryAttribution::pendingAuthentication);
    // A conformer without its own diagnostic form records the plain action.
    SessionTelemetryDiagnostics diagnostics;
    reporter->submitDiagnosticAction("request_finished", "home", "x", diagnostics, std::nullopt);
    // Ends in recordLifecycleLocally with `sessionEnded`. Waiting for the task here puts its line
    // in the list before the comparison below.
    Architecture::blockingWait(reporter->recordProcessTermination());
    EXPECT_EQ(reporter->calls, (std::vector<std::string>{
                                   "screen movie_detail",
                                   "pending-screen auth",
                                   "action play_tapped|movie_detail|-5",
                                   "pending-action system_back_tapped|auth|-",
                                   "action request_finished|home|x",
                                   "record locally session_ended",
                               }));
}

TEST(SessionTelemetryReportingTest, NoopIsTheSharedDefaultAndRecordsNothing)
{
    Architecture::DependencyValues values;
    const std::shared_ptr<SessionTelemetryReporting> fallback = sessionTelemetryReporter(values);
    ASSERT_NE(std::dynamic_pointer_cast<NoopSessionTelemetryReporter>(fallback), nullptr);
    // Compares pointers, not contents: a second, unrelated set of values must give the very same
    // object.
    EXPECT_EQ(fallback, sessionTelemetryReporter(Architecture::DependencyValues()));
    fallback->submitScreen("home");
    fallback->submitLifecycle(ClientSessionLifecycleEvent::appForeground);
    // Read after the two submissions above, so these also show that a submission does not open a
    // session in the no-op reporter.
    EXPECT_EQ(fallback->activeCorrelationContextSnapshot(), std::nullopt);
    EXPECT_EQ(fallback->activeAppSessionIDSnapshot(), std::nullopt);
    // Returns without a driven main loop.
    Architecture::blockingWait(fallback->flush());
    Architecture::blockingWait(fallback->recordProcessTermination());

    const auto recording = std::make_shared<RecordingReporter>();
    // The default was already read from `values` above, so this also shows that an earlier read
    // does not pin it.
    setSessionTelemetryReporter(values, recording);
    EXPECT_EQ(sessionTelemetryReporter(values), recording);
}

} // namespace
} // namespace Vantrel
