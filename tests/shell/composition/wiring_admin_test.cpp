/*
 * Runs the admin use case of a bootstrapped composition against a loopback admin API. A session is
 * stored with or without the administrator flag, and the API is told separately which token it
 * accepts, so the client's own check and the server's refusal can be tested apart. The tests cover
 * job retries, the shutdown calls and both kinds of refusal, along with the console lines they
 * leave.
 */
#include "shell/composition/AppEnvironment.h"

#include "architecture/core/AppError.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/session/SessionStore.h"
#include "shell/composition/composition_world.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel {
namespace {

using Architecture::AppError;
using CompositionTesting::World;

/// A bootstrapped composition over the loopback admin API, with one person signed in.
struct AdminComposition {
    // The members depend on each other in this order: the admin API is built on the world's
    // server, and the use case comes from the bootstrapped environment. Members are initialised in
    // order of declaration, so moving one up would use another before it exists.
    World world;
    Testing::AdminAPIServer admin{world.server};
    AppEnvironment environment = world.bootstrap();
    AdminUseCase useCase = environment.container.resolve<AdminUseCaseKey>();

    // The flag is the client's view of the user and says nothing to the admin API, which needs
    // allowAdministratorToken for the same token "A". A failed assertion in here leaves this
    // method, not the calling test.
    void signIn(bool isAdmin)
    {
        boost::uuids::uuid id{};
        id.data[0] = isAdmin ? 0xAD : 0xC0;
        ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
            UserSession(User(id, "ada@example.com", std::nullopt, isAdmin, std::nullopt, std::nullopt, std::nullopt),
                        TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt)))));
        // The session is written to the storage but read through the session store, so the loop
        // runs until the store shows it. Otherwise a test could call the use case while it still
        // looks signed out.
        ASSERT_TRUE(world.loop.runUntil([&] { return environment.sessionStore->session().get().has_value(); }));
    }

    template <class T>
    T run(Architecture::Task<T> task)
    {
        return world.run(std::move(task));
    }
};

// The parse result is dereferenced unchecked, so the text must be a valid UUID. The tests pass ids
// handed out by the admin API.
boost::uuids::uuid uuid(const std::string& text) { return *AccountCoding::parseUUID(text); }

TEST(AdminWiringTest, TheRepositoryAndUseCaseResolveAndAnAdministratorRetriesAJobTheServerRefuses)
{
    AdminComposition c;
    const auto repository = c.environment.container.resolve<AdminRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteAdminRepository>(repository), nullptr);
    EXPECT_EQ(c.useCase.repository(), repository);

    c.admin.allowAdministratorToken("A");
    c.signIn(true);
    const std::string failed = c.admin.addJob("failed", "Tracker unreachable");
    const std::string refused = c.admin.addJob("failed");
    c.admin.refuseRetry(refused);

    const TorrentDownloadsPage page = c.run(c.useCase.fetchTorrentDownloads(
        1, 20, std::optional<TorrentDownload::Status>(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
    ASSERT_EQ(page.items.size(), 2u);
    const TorrentDownload job = c.run(c.useCase.fetchTorrentDownload(uuid(failed)));
    EXPECT_EQ(job.effectiveStatusSeverity(), TorrentDownload::StatusSeverity::error);
    const TorrentDownload replacement = c.run(c.useCase.retryTorrentDownload(uuid(failed)));
    // A retry answers with a new job. Its id must be the one the server recorded as the
    // replacement for the failed job.
    EXPECT_EQ(AccountCoding::uuidText(replacement.id), c.admin.replacementOf(failed));
    // The refusal set up for this job arrives as the retry's own error type, and the console line
    // names the job by its id.
    EXPECT_THROW(c.run(c.useCase.retryTorrentDownload(uuid(refused))), TorrentDownloadRetryError);
    EXPECT_EQ(c.world.console->waitForLinesContaining("Retry unavailable for torrent download id=" + refused, 1u), 1u);
    EXPECT_EQ(c.world.server.requests().back().header("Authorization"), "Bearer A");
}

TEST(AdminWiringTest, APrepareTheServerAnswers503IsSentOnceAndTheStatusIsThenFetchedAndResumed)
{
    AdminComposition c;
    c.admin.allowAdministratorToken("A");
    c.signIn(true);
    c.admin.failWith("POST", "/api/admin/shutdown/prepare", 503);
    try {
        c.run(c.useCase.prepareShutdown());
        ADD_FAILURE() << "prepared";
    } catch (const AppError& error) {
        EXPECT_EQ(error.description(), "Network error: HTTP 503");
    }
    // The 503 is not met with a second attempt: the prepare request was sent exactly once.
    EXPECT_EQ(c.world.server.count("POST", "/api/admin/shutdown/prepare"), 1u);
    EXPECT_EQ(c.world.console->waitForLinesContaining("Shutdown prepare failed: Network error: HTTP 503", 1u), 1u);
    // The fault is tied to the prepare path, so the status can still be fetched. It still accepts
    // jobs, as the failed prepare changed nothing.
    EXPECT_TRUE(c.run(c.useCase.fetchShutdownStatus()).acceptingJobs);
    c.admin.clearFaults();
    EXPECT_FALSE(c.run(c.useCase.prepareShutdown()).acceptingJobs);
    EXPECT_TRUE(c.run(c.useCase.resumeShutdown()).acceptingJobs);
    EXPECT_TRUE(c.admin.acceptingJobs());
}

TEST(AdminWiringTest, ANonAdministratorSendsNothingAndWithdrawnRightsReadAsTheServersRefusal)
{
    AdminComposition c;
    // No token is allowed at the server, yet the refusal comes from the client: its text lacks the
    // "Network error" prefix and no admin request is recorded.
    c.signIn(false);
    try {
        c.run(c.useCase.fetchShutdownStatus());
        ADD_FAILURE() << "fetched";
    } catch (const AppError& error) {
        EXPECT_EQ(error.description(), "Admin access required");
    }
    EXPECT_TRUE(c.admin.adminRequests().empty());
    EXPECT_EQ(c.world.console->waitForLinesContaining("Shutdown status fetch failed: Admin access required", 1u), 1u);

    AdminComposition withdrawn;
    withdrawn.signIn(true); // the server no longer counts the token as an administrator's
    try {
        withdrawn.run(withdrawn.useCase.fetchAutoDownloadShows());
        ADD_FAILURE() << "fetched";
    } catch (const AppError& error) {
        // The flag lets the call past the client's check, so this refusal is the server's. The
        // prefix and the single recorded request tell it from the local one above.
        EXPECT_EQ(error.description(), "Network error: Admin access required");
    }
    EXPECT_EQ(withdrawn.admin.adminRequests().size(), 1u);
}

} // namespace
} // namespace Vantrel
