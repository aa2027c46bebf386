/*
 * Covers the self-contained services that testing() builds over a folder instead of a live
 * composition. Each bundle gets its own suite in that folder and its own tokens, sign-in is
 * refused with a fixed issue, and retiring removes the bundle's suite. A TestHost provides the
 * main run loop and a scratch folder; the tests run tasks on the loop and then inspect the folder
 * to see what is really on disk.
 */
#include "shell/services/MacApplicationServices.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/session/SessionStorage.h"
#include "platform/FileUserDefaults.h"
#include "shell/services/MacApplicationIssue.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Task;

UserSession signedInSession(unsigned char n)
{
    boost::uuids::uuid id{};
    id.data[0] = 0xCD;
    id.data[15] = n;
    User user(id, "host" + std::to_string(n) + "@example.com", std::nullopt, false, std::nullopt, std::nullopt,
              std::nullopt);
    return UserSession(std::move(user), TokenEnvelope("access-" + std::to_string(n), std::nullopt),
                       TokenEnvelope("refresh-" + std::to_string(n), std::nullopt));
}

// The order of the members matters: the executor refers to the loop, so the loop is created first
// and destroyed after it.
struct TestHost {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::ScratchFolder root;

    // Runs the loop on the calling thread until the task is done, so work posted to the main
    // executor can proceed while the test waits.
    template <class T>
    T run(Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task));
    }

    std::vector<std::string> suites() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no specified order, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(TestingServicesTest, SignInFailsWithoutARequestWhileSignOutAndTheMovieListSucceed)
{
    TestHost host;
    MacApplicationServices services = MacApplicationServices::testing(APIConfiguration::production(), host.root.path());

    EXPECT_EQ(services.configuration, APIConfiguration::production());
    // No composition stands behind this bundle, unlike one built from an environment.
    EXPECT_EQ(services.environment, nullptr);
    try {
        host.run(services.login(LoginRequest("a@example.com", "secret", "PC", "1.0")));
        ADD_FAILURE() << "sign-in succeeded";
    } catch (const MacApplicationIssueError& error) {
        EXPECT_EQ(error.issue(), MacApplicationIssue::loginFailed);
        EXPECT_EQ(error.description(), "Sign-in failed. Check your details and try again.");
    }
    // The session was not stored beforehand, so signing out does not depend on finding it.
    EXPECT_NO_THROW(host.run(services.logout(signedInSession(1))));

    const MovieListPage page = host.run(services.movies());
    EXPECT_TRUE(page.items.empty());
    EXPECT_EQ(page.metadata, PageMetadata(1, 24, 0, 0));
}

TEST(TestingServicesTest, TwoBundlesKeepTheirOwnSuitesAndTokens)
{
    TestHost host;
    // Both bundles get the same server and the same folder, so any separation has to come from the
    // bundles themselves.
    MacApplicationServices first = MacApplicationServices::testing(APIConfiguration::production(), host.root.path());
    MacApplicationServices second = MacApplicationServices::testing(APIConfiguration::production(), host.root.path());
    EXPECT_NE(first.id, second.id);

    ASSERT_TRUE(host.run(first.storage->setSession(signedInSession(1))));
    ASSERT_TRUE(host.run(second.storage->setSession(signedInSession(2))));

    const std::vector<std::string> suites = host.suites();
    ASSERT_EQ(suites.size(), 2u);
    for (const std::string& suite : suites) {
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test. Exactly 36 characters must follow the prefix.
        EXPECT_EQ(suite.rfind("Vantrel2.MacQualificationTests.", 0), 0u) << suite;
        EXPECT_EQ(suite.size(), std::string("Vantrel2.MacQualificationTests.").size() + 36) << suite;
    }

    // Each storage, loaded again from its own suite and token store, finds only its own user.
    ASSERT_TRUE(host.run(first.storage->retryCredentialRestore()));
    ASSERT_TRUE(host.run(second.storage->retryCredentialRestore()));
    const std::vector<UserSession> firstSessions = host.run(first.storage->allSessions());
    const std::vector<UserSession> secondSessions = host.run(second.storage->allSessions());
    // One session per storage: a shared suite would show up here as two entries or as the wrong
    // user.
    ASSERT_EQ(firstSessions.size(), 1u);
    ASSERT_EQ(secondSessions.size(), 1u);
    EXPECT_EQ(firstSessions[0], signedInSession(1));
    EXPECT_EQ(secondSessions[0], signedInSession(2));
}

TEST(TestingServicesTest, RetireRemovesTheSuiteAndLeavesTheStandardSuite)
{
    TestHost host;
    // This suite lives in the same folder as the bundle's, so a retirement that cleared the whole
    // folder would be noticed.
    FileUserDefaults standard(host.root.path(), "standard");
    ASSERT_TRUE(standard.setString("Vantrel2.macOS.SelectedEnvironment.v1", "development"));

    MacApplicationServices services = MacApplicationServices::testing(APIConfiguration::production(), host.root.path());
    ASSERT_TRUE(host.run(services.storage->setSession(signedInSession(3))));
    // The standard suite and the bundle's own. Without this check, the later absence of the second
    // could mean that it had not been created at all.
    ASSERT_EQ(host.suites().size(), 2u);

    services.retire();

    // The folder is read straight after retire() without running the loop, so the removal has to
    // be finished when the call returns.
    EXPECT_EQ(host.suites(), std::vector<std::string>{"standard"});
    EXPECT_EQ(standard.string("Vantrel2.macOS.SelectedEnvironment.v1"), "development");
}

} // namespace
} // namespace Vantrel
