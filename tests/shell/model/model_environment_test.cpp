#include "shell/model/model_test_support.h"

#include "shell/model/MacEnvironmentChoice.h"

namespace Vantrel::ModelTesting {
namespace {

using Option = EnvironmentOption;

TEST(MacEnvironmentChoiceTest, OptionsSelectionAndForegroundRule)
{
    EXPECT_EQ(MacEnvironmentChoice::availableOptions(true), Option::availableOptions());
    EXPECT_EQ(MacEnvironmentChoice::availableOptions(false),
              (std::vector<Option>{Option::production, Option::localProduction, Option::offlineDownloadsOnly}));

    const APIConfiguration local = Option::localProduction.configuration();
    // The list carries the windows' offline flags. Downloads-only is reported when the list is not
    // empty and every flag is true; an empty list or a single online window leaves the answer to
    // the configuration.
    EXPECT_EQ(MacEnvironmentChoice::selectedOption(local, {}), Option::localProduction);
    EXPECT_EQ(MacEnvironmentChoice::selectedOption(local, {true, false}), Option::localProduction);
    EXPECT_EQ(MacEnvironmentChoice::selectedOption(local, {true, true}), Option::offlineDownloadsOnly);

    using State = MacConnectionCheckState;
    const Architecture::Date away{};
    const auto after = [&](double seconds) { return away + Architecture::durationFromSeconds(seconds); };
    struct Case {
        std::optional<Architecture::Date> backgroundedAt;
        Architecture::Date now;
        State state;
        Option selected;
        bool revalidates;
    };
    // The limit is inclusive: 29.9 seconds away is too short, exactly 30 is enough. The 600-second
    // rows then show what else is needed: the state must be available, downloads-only must not be
    // selected, and a background time must exist, so std::nullopt gives false however late it is.
    const std::vector<Case> cases = {
        {away, after(29.9), State::available, Option::production, false},
        {away, after(30), State::available, Option::production, true},
        {away, after(600), State::available, Option::localDevelopment, true},
        {away, after(600), State::unavailable, Option::production, false},
        {away, after(600), State::idle, Option::production, false},
        {away, after(600), State::available, Option::offlineDownloadsOnly, false},
        {std::nullopt, after(600), State::available, Option::production, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(MacEnvironmentChoice::shouldRevalidateOnForeground(c.backgroundedAt, c.now, c.state, c.selected),
                  c.revalidates)
            << "case " << i;
    }
}

TEST(MacApplicationModelEnvironmentTest, OnlyAdministratorsAreOfferedTheDevelopmentServers)
{
    Harness h;
    h.startModel(session(1, true));
    EXPECT_EQ(h.model->environmentOptions().size(), 5u);
    // Signing out drops the session and with it the administrator flag, so the offer must shrink
    // from five options to three on the same running model.
    h.run(h.model->signOut());
    EXPECT_EQ(h.model->environmentOptions(),
              (std::vector<Option>{Option::production, Option::localProduction, Option::offlineDownloadsOnly}));
}

TEST(MacApplicationModelEnvironmentTest, SavedDownloadsOnlyTurnsTheWindowsOfflineAndIsReportedWhileAllAre)
{
    Harness h;
    h.startModel(session(1));
    auto first = h.attachWindow();
    auto second = h.attachWindow();
    const std::uint64_t generation = h.model->generation().get();

    h.run(h.model->selectEnvironment(Option::offlineDownloadsOnly));
    EXPECT_EQ(first->count("continueOffline"), 1);
    EXPECT_EQ(h.model->selectedEnvironment(), Option::offlineDownloadsOnly);
    EXPECT_EQ(h.model->generation().get(), generation);
    EXPECT_TRUE(h.model->isAuthenticated());

    second->offline = false;
    EXPECT_EQ(h.model->selectedEnvironment(), Option::production);
    // Closed windows do not count: with none open the configuration decides.
    first->close();
    second->close();
    EXPECT_EQ(h.model->selectedEnvironment(), Option::production);
}

TEST(MacApplicationModelEnvironmentTest, TheServerInUseBeginsNoTransitionButBringsWindowsBackOnline)
{
    Harness h;
    h.startModel(session(1));
    auto window = h.attachWindow();
    window->offline = true;
    const std::uint64_t generation = h.model->generation().get();

    h.run(h.model->selectEnvironment(Option::production));

    // startModel made the single entry; a second one would mean the services had been rebuilt for
    // the same server.
    EXPECT_EQ(h.made.size(), 1u);
    EXPECT_EQ(h.model->generation().get(), generation);
    EXPECT_EQ(h.model->session().get(), session(1));
    EXPECT_EQ(window->count("returnOnline"), 1);
    EXPECT_TRUE(h.configurationChanges.empty());
}

TEST(MacApplicationModelEnvironmentTest, WhileBusyEveryChoiceIsIgnored)
{
    Harness h;
    h.startModel();
    auto window = h.attachWindow();
    auto answer = std::make_shared<Latch>();
    // The coroutine reads its capture through the lambda stored in h.answerLogin, so that member
    // must stay in place while the login waits.
    h.answerLogin = [answer](LoginRequest) -> Task<UserSession> {
        co_await answer->wait();
        co_return session(1);
    };
    TaskHandle<void> login = h.begin(h.model->login("me@example.com", "pw"));
    ASSERT_TRUE(h.model->isBusy().get());

    h.run(h.model->selectEnvironment(Option::offlineDownloadsOnly));
    h.run(h.model->selectEnvironment(Option::localProduction));
    EXPECT_EQ(window->count("continueOffline"), 0);
    EXPECT_EQ(h.made.size(), 1u);
    EXPECT_EQ(h.model->configuration().get(), APIConfiguration::production());

    // The harness destructor opens just its own latches, so this one has to be opened here for the
    // login to end.
    answer->open();
    h.idle();
    EXPECT_TRUE(login.isFinished());
}

TEST(MacApplicationModelEnvironmentTest, AChangeOfServerRunsItsStepsInOrderAndRestoresTheNewServersSession)
{
    Harness h;
    h.startModel(session(1));
    auto window = h.attachWindow();
    window->offline = true;
    h.downloads->holdStops = true;
    int configurationNotices = 0;
    auto subscription = h.model->configuration().observe([&](const APIConfiguration&) { ++configurationNotices; });
    h.log->clear();

    TaskHandle<void> change = h.begin(h.model->selectEnvironment(Option::localProduction));
    // It waits for the scheduled download stop before it replaces anything.
    EXPECT_FALSE(change.isFinished());
    EXPECT_TRUE(h.model->isBusy().get());
    EXPECT_EQ(h.made.size(), 1u);
    // holdStops stays on, so the restore that follows schedules a second stop behind a closed
    // latch. The change finishes all the same: it waits for the first stop alone.
    h.downloads->stopLatches.back()->open();
    h.idle();
    ASSERT_TRUE(change.isFinished());

    // The restore of the new server makes the credentials readable again: one more invalidation.
    const std::vector<std::string> expected = {"downloads.stop", "window.didChange",     "makeServices",
                                               "cancelCheck",    "configurationChanged", "retire",
                                               "downloads.stop", "window.didChange",     "window.returnOnline"};
    // Other log entries are skipped, but repeats of a listed one are kept, so an extra stop or
    // retirement fails the comparison.
    std::vector<std::string> seen;
    for (const std::string& entry : *h.log) {
        if (std::find(expected.begin(), expected.end(), entry) != expected.end()) {
            seen.push_back(entry);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(h.model->configuration().get(), Option::localProduction.configuration());
    EXPECT_EQ(configurationNotices, 1);
    EXPECT_EQ(h.configurationChanges, std::vector<APIConfiguration>{Option::localProduction.configuration()});
    EXPECT_EQ(h.model->services().id, h.made[1].id);
    EXPECT_EQ(h.retired[h.made[0].id], 1);
    // The new server's storage holds nothing yet: restored, signed out, readable.
    EXPECT_FALSE(h.model->isBusy().get());
    EXPECT_FALSE(h.model->isRestoring().get());
    EXPECT_TRUE(h.model->credentialsAvailable().get());
    EXPECT_EQ(h.model->session().get(), std::nullopt);
    // The old server keeps its session.
    EXPECT_EQ(h.run(h.made[0].storage->currentSession()), session(1));
    EXPECT_EQ(h.model->playback().get(), nullptr);

    // The new storage is followed from now on.
    ASSERT_TRUE(h.run(h.made[1].storage->setSession(session(4))));
    h.idle();
    EXPECT_EQ(h.model->session().get(), session(4));
}

} // namespace
} // namespace Vantrel::ModelTesting
