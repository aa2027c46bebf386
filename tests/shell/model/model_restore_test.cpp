#include "shell/model/model_test_support.h"

namespace Vantrel::ModelTesting {
namespace {

TEST(MacApplicationModelRestoreTest, StartRestoresTheStoredSessionOnceAndFollowsTheStorage)
{
    Harness h;
    h.makeModel();
    auto window = h.attachWindow();
    ASSERT_TRUE(h.run(h.storage()->setSession(session(1))));
    EXPECT_TRUE(h.model->isRestoring().get());
    EXPECT_FALSE(h.model->isAuthenticated());
    int sessionNotices = 0;
    int generationNotices = 0;
    auto sessions = h.model->session().observe([&](const auto&) { ++sessionNotices; });
    auto generations = h.model->generation().observe([&](const auto&) { ++generationNotices; });

    h.run(h.model->start());
    h.run(h.model->start());
    h.idle();

    EXPECT_FALSE(h.model->isRestoring().get());
    EXPECT_TRUE(h.model->credentialsAvailable().get());
    EXPECT_TRUE(h.model->isAuthenticated());
    EXPECT_EQ(h.model->session().get(), session(1));
    EXPECT_EQ(h.model->error().get(), std::nullopt);
    // One restore: one invalidation, and the observation's first value (the same revision)
    // re-applies without invalidating anything.
    EXPECT_EQ(h.model->generation().get(), 1u);
    EXPECT_EQ(window->count("didChange"), 1);
    EXPECT_EQ(h.downloads->stops.size(), 1u);
    // Applying an equal session again notified nobody.
    EXPECT_EQ(sessionNotices, 1);
    EXPECT_EQ(generationNotices, 1);

    // A change made by someone else reaches the model through the storage's stream.
    ASSERT_TRUE(h.run(h.storage()->setSession(session(2))));
    h.idle();
    EXPECT_EQ(h.model->session().get(), session(2));
    EXPECT_EQ(h.model->generation().get(), 2u);
    EXPECT_EQ(h.downloads->stops.size(), 2u);

    // The same user with another administrator flag: the windows change, downloads do not.
    User admin = session(2).user();
    admin.setIsAdmin(true);
    ASSERT_TRUE(h.run(h.storage()->updateUser(admin)));
    h.idle();
    EXPECT_TRUE(h.model->session().get()->user().isAdmin());
    EXPECT_EQ(h.model->generation().get(), 3u);
    EXPECT_EQ(h.downloads->stops.size(), 2u);
}

TEST(MacApplicationModelRestoreTest, SignedInNeedsUsableTokensReadableCredentialsAndNoShutdown)
{
    struct Case {
        std::optional<UserSession> session;
        bool credentialsAvailable;
        bool isShutdown;
        bool signedIn;
    };
    // The storage never hands out a session with blank tokens; the rule holds anyway.
    const std::vector<Case> cases = {
        {session(1), true, false, true},
        {std::nullopt, true, false, false},
        {session(1, false, " ", "refresh"), true, false, false},
        {session(1, false, "access", "\n\t "), true, false, false},
        {session(1), false, false, false},
        {session(1), true, true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(MacApplicationModel::isAuthenticated(c.session, c.credentialsAvailable, c.isShutdown), c.signedIn)
            << "case " << i;
    }
}

TEST(MacApplicationModelRestoreTest, UnreadableCredentialsReplaceTheIssueAndInvalidateAtEveryApplication)
{
    Harness h;
    h.makeModel();
    ASSERT_TRUE(h.run(h.storage()->setSession(session(1))));
    // A new storage over the same keychain, which now refuses to be read.
    h.keychain->readError = SessionCredentialStorageError::interactionNotAllowed();
    h.model = nullptr;
    h.makeModel();
    auto window = h.attachWindow();
    h.model->setError(MacApplicationIssue::loginFailed);
    h.run(h.model->start());
    h.idle();

    EXPECT_FALSE(h.model->isRestoring().get());
    EXPECT_FALSE(h.model->credentialsAvailable().get());
    EXPECT_EQ(h.model->error().get(), MacApplicationIssue::credentialsUnavailable);
    EXPECT_FALSE(h.model->isAuthenticated());
    const std::uint64_t generation = h.model->generation().get();
    const std::size_t stops = h.downloads->stops.size();

    // Sign-in is refused while the credentials cannot be read.
    h.run(h.model->login("a@example.com", "pw"));
    EXPECT_TRUE(h.logins.empty());

    // A failed retry applies an unchanged revision, and still invalidates everything again.
    h.run(h.model->retryCredentialRestore());
    EXPECT_EQ(h.model->generation().get(), generation + 1);
    EXPECT_EQ(h.downloads->stops.size(), stops + 1);
    EXPECT_FALSE(h.model->isRestoring().get());
    EXPECT_EQ(window->count("didChange"), static_cast<int>(h.model->generation().get()));

    // Readable again: only the credentials issue is cleared, and the stored session returns.
    h.keychain->readError.reset();
    h.run(h.model->retryCredentialRestore());
    EXPECT_TRUE(h.model->credentialsAvailable().get());
    EXPECT_EQ(h.model->error().get(), std::nullopt);
    EXPECT_EQ(h.model->session().get(), session(1));
    EXPECT_TRUE(h.model->isAuthenticated());
}

TEST(MacApplicationModelRestoreTest, AnOlderRevisionChangesNothingNotEvenTheIssue)
{
    Harness h;
    h.startModel(session(1));
    h.run(h.storage()->debugSetRevision(100));
    ASSERT_TRUE(h.run(h.storage()->retryCredentialRestore()));
    h.idle();
    const std::uint64_t generation = h.model->generation().get();

    // The storage now reports an older revision, with a credential failure.
    h.run(h.storage()->debugSetRevision(5));
    h.keychain->readError = SessionCredentialStorageError::interactionNotAllowed();
    h.run(h.model->retryCredentialRestore());

    EXPECT_TRUE(h.model->credentialsAvailable().get());
    EXPECT_EQ(h.model->error().get(), std::nullopt);
    EXPECT_EQ(h.model->generation().get(), generation);
    EXPECT_EQ(h.model->session().get(), session(1));
    EXPECT_FALSE(h.model->isRestoring().get());
}

TEST(MacApplicationModelRestoreTest, AfterShutdownNothingStartsAndAttachedWindowsAreClosed)
{
    Harness h;
    h.makeModel();
    auto open = h.attachWindow();
    auto closed = h.attachWindow();
    closed->close();
    h.model->shutdown();
    EXPECT_EQ(open->count("close"), 1);
    EXPECT_EQ(closed->count("close"), 1);

    h.run(h.model->start());
    EXPECT_TRUE(h.model->isRestoring().get());
    auto late = h.attachWindow();
    EXPECT_TRUE(late->closed);
    EXPECT_EQ(h.model->selectedEnvironment(), EnvironmentOption::production);
    EXPECT_EQ(h.retired[h.made.front().id], 1);
}

} // namespace
} // namespace Vantrel::ModelTesting
