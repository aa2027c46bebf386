/*
 * Drives the application model's sign-in, sign-out and server change through a Harness that
 * records login and logout requests. An operation is either driven to its end with run, or started
 * with begin and held at a latch, which fixes the point where a second operation overlaps it.
 * Afterwards the model's session, error and busy flag are compared with the session in storage,
 * since the two can come apart when a late result lands.
 */
#include "shell/model/model_test_support.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/AppVersion.h"
#include "network/core/URLError.h"

namespace Vantrel::ModelTesting {
namespace {

TEST(MacApplicationModelTransitionTest, SignInSendsTheTrimmedAddressAndStoresTheSessionItGetsBack)
{
    Harness h;
    h.startModel();
    auto window = h.attachWindow();
    // Read after the start and the window's attachment, so that the checks below count only the
    // steps the sign-in adds.
    const std::uint64_t generation = h.model->generation().get();

    h.run(h.model->login(" \t me@example.com \n", "  pass word "));

    ASSERT_EQ(h.logins.size(), 1u);
    EXPECT_EQ(h.logins[0].email(), "me@example.com");
    EXPECT_EQ(h.logins[0].password(), "  pass word ");
    EXPECT_EQ(h.logins[0].deviceLabel(), std::optional<std::string>("PC"));
    EXPECT_EQ(h.logins[0].appVersion(), AppVersion::telemetryValue());
    EXPECT_EQ(h.run(h.storage()->currentSession()), session(1));
    EXPECT_EQ(h.model->session().get(), session(1));
    EXPECT_TRUE(h.model->isAuthenticated());
    EXPECT_FALSE(h.model->isBusy().get());
    EXPECT_EQ(h.model->error().get(), std::nullopt);
    // The transition cleared the windows, and so did the new identity.
    EXPECT_EQ(h.model->generation().get(), generation + 2);
    // One notification for each of the two generation steps.
    EXPECT_EQ(window->count("didChange"), 2);
}

TEST(MacApplicationModelTransitionTest, InvalidInputSetsTheIssueWithoutBeginningATransition)
{
    // The first two addresses are nothing but whitespace, so trimming leaves them empty; the third
    // pair has a good address and an empty password.
    for (const auto& [email, password] :
         {std::pair<std::string, std::string>{"   ", "pw"}, {"\n", "pw"}, {"me@example.com", ""}}) {
        Harness h;
        h.startModel();
        auto window = h.attachWindow();
        const std::uint64_t generation = h.model->generation().get();

        h.run(h.model->login(email, password));

        EXPECT_EQ(h.model->error().get(), MacApplicationIssue::invalidLogin);
        EXPECT_FALSE(h.model->isBusy().get());
        // An unmoved generation and a window without calls show that the input was refused before
        // anything was cleared.
        EXPECT_EQ(h.model->generation().get(), generation);
        EXPECT_TRUE(window->calls.empty());
        EXPECT_TRUE(h.logins.empty());
    }
}

TEST(MacApplicationModelTransitionTest, EachSignInFailureGivesItsIssueAndStoresNothing)
{
    struct Case {
        const char* name;
        std::function<Task<UserSession>(LoginRequest)> answer;
        // No value means that the failure ends the sign-in without showing an issue.
        std::optional<MacApplicationIssue> issue;
    };
    const std::vector<Case> cases = {
        {"URL loading error",
         [](LoginRequest) -> Task<UserSession> {
             // The co_return after the throw is never reached, but it makes the lambda a
             // coroutine; without it the exception would leave the call itself instead of passing
             // through the task.
             throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cannotConnectToHost);
             co_return session(1);
         },
         MacApplicationIssue::connectionFailed},
        {"any other error",
         [](LoginRequest) -> Task<UserSession> {
             throw std::runtime_error("refused");
             co_return session(1);
         },
         MacApplicationIssue::loginFailed},
        {"cancellation",
         [](LoginRequest) -> Task<UserSession> {
             // A cancelled sign-in is no error to show, yet it must still clear the busy flag and
             // store nothing.
             throw Architecture::CancellationError();
             co_return session(1);
         },
         std::nullopt},
        {"blank refresh token", [](LoginRequest) -> Task<UserSession> { co_return session(1, false, "a", "  "); },
         MacApplicationIssue::loginFailed},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps an issue or a session from one failure out of the next
        // one's checks.
        Harness h;
        h.startModel();
        h.answerLogin = c.answer;
        h.run(h.model->login("me@example.com", "pw"));
        EXPECT_EQ(h.model->error().get(), c.issue) << c.name;
        EXPECT_FALSE(h.model->isBusy().get()) << c.name;
        EXPECT_EQ(h.run(h.storage()->currentSession()), std::nullopt) << c.name;
        EXPECT_EQ(h.model->session().get(), std::nullopt) << c.name;
    }
}

TEST(MacApplicationModelTransitionTest, SignOutWaitsForTheSignInsStorageWrite)
{
    Harness h;
    h.startModel();
    // Closed before the sign-in starts, so that its write to storage stops at the latch.
    h.storageWriteLatch->close();
    TaskHandle<void> login = h.begin(h.model->login("me@example.com", "pw"));
    // Sign-out may begin only once the sign-in has its answer and stands in the write; begun
    // earlier, it would overtake the sign-in instead of waiting for it.
    h.until([&] { return h.storageWriteLatch->waiting() == 1; });
    TaskHandle<void> signOut = h.begin(h.model->signOut());
    EXPECT_FALSE(login.isFinished());
    EXPECT_FALSE(signOut.isFinished());

    h.storageWriteLatch->open();
    h.idle();

    ASSERT_TRUE(signOut.isFinished());
    // Sign-out read the session the sign-in had just stored, and closed it on the server.
    ASSERT_EQ(h.logouts.size(), 1u);
    EXPECT_EQ(h.logouts[0], session(1));
    // Empty although the held write went through: sign-out cleared the storage after it, not
    // before.
    EXPECT_EQ(h.run(h.storage()->currentSession()), std::nullopt);
    EXPECT_EQ(h.model->session().get(), std::nullopt);
    EXPECT_FALSE(h.model->isBusy().get());
    EXPECT_EQ(h.model->error().get(), std::nullopt);
}

TEST(MacApplicationModelTransitionTest, SignOutWithoutASessionClosesNothingOnTheServer)
{
    Harness h;
    h.startModel();
    h.run(h.model->signOut());
    EXPECT_TRUE(h.logouts.empty());
    EXPECT_EQ(h.model->error().get(), std::nullopt);
    EXPECT_FALSE(h.model->isBusy().get());
}

TEST(MacApplicationModelTransitionTest, ARefusedServerSignOutIsShownAfterTheLocalOneUnlessANewSignInBegan)
{
    for (const bool signInMeanwhile : {false, true}) {
        Harness h;
        h.startModel(session(7));
        h.refuseLogout = true;
        h.logoutLatch = std::make_shared<Latch>();
        // Started with begin, because run would wait for a server answer that is held until the
        // latch opens below.
        TaskHandle<void> signOut = h.begin(h.model->signOut());

        // Signed out locally while the server has not answered.
        EXPECT_FALSE(signOut.isFinished());
        EXPECT_EQ(h.model->session().get(), std::nullopt);
        // The model is already free while the server call is pending, which is what lets the new
        // sign-in below go ahead.
        EXPECT_FALSE(h.model->isBusy().get());
        if (signInMeanwhile) {
            h.run(h.model->login("next@example.com", "pw"));
            EXPECT_TRUE(h.model->isAuthenticated());
        }

        h.logoutLatch->open();
        h.idle();
        ASSERT_TRUE(signOut.isFinished());
        EXPECT_EQ(h.model->error().get(),
                  signInMeanwhile ? std::nullopt : std::optional(MacApplicationIssue::signOutFailed));
        EXPECT_FALSE(h.model->isBusy().get());
    }
}

TEST(MacApplicationModelTransitionTest, ASignInOvertakenByAChangeOfServerDropsItsResult)
{
    Harness h;
    h.startModel();
    auto answer = std::make_shared<Latch>();
    // The answer is held back until the server has changed. A coroutine lambda reads its captures
    // from the lambda object, not from its own frame, so h.answerLogin is left in place until the
    // task ends.
    h.answerLogin = [answer](LoginRequest) -> Task<UserSession> {
        co_await answer->wait();
        co_return session(3);
    };
    TaskHandle<void> login = h.begin(h.model->login("me@example.com", "pw"));
    // Sign-out supersedes the sign-in; once it is done, the server can change.
    h.run(h.model->signOut());
    h.run(h.model->selectEnvironment(EnvironmentOption::localProduction));
    // The change of server made a second set of services: made[0] is the old one, made[1] the new.
    ASSERT_EQ(h.made.size(), 2u);

    answer->open();
    h.idle();
    ASSERT_TRUE(login.isFinished());
    // Session 3 must reach neither storage: the old server is no longer selected, and the new one
    // never issued it.
    EXPECT_EQ(h.run(h.made[0].storage->currentSession()), std::nullopt);
    EXPECT_EQ(h.run(h.made[1].storage->currentSession()), std::nullopt);
    EXPECT_EQ(h.model->session().get(), std::nullopt);
    EXPECT_EQ(h.model->error().get(), std::nullopt);
    EXPECT_FALSE(h.model->isBusy().get());
}

} // namespace
} // namespace Vantrel::ModelTesting
