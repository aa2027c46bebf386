/*
 * Runs the composed personalization repository against a scripted server and checks that what it
 * caches on disk follows the stored sessions. One test signs in two accounts, fetches home under
 * the active one, switches between them and then clears the session, counting snapshot files along
 * the way. The other takes the fallback value of the dependency key and checks that its fetches
 * and writes fail before a request leaves. Tasks are driven to their end through `world.run`, so a
 * step has finished before the next assertion looks at its result.
 */
#include "shell/composition/AppEnvironment.h"

#include "architecture/core/AppError.h"
#include "client/app/PersonalDependencyKeys.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/domain/entities/account/UserSession.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

// The number fills the last byte of the id, so a different `n` is a different account. The token
// shows up in requests: "A" is sent as "Bearer A", with "rA" as its second envelope.
UserSession sessionOf(unsigned char n, std::string token)
{
    boost::uuids::uuid id{};
    id.data[0] = 0xC0;
    id.data[15] = n;
    return UserSession(User(id, "user" + std::to_string(n) + "@example.com", std::nullopt, false, std::nullopt,
                            std::nullopt, std::nullopt),
                       TokenEnvelope(token, std::nullopt), TokenEnvelope("r" + token, std::nullopt));
}

std::string homeReply(const std::string& locale)
{
    // The reply repeats the requested locale. Its empty `sections` object is enough, because the
    // test looks at whether a snapshot exists and not at its content.
    return R"({"version":1,"generated_at":1709287200,"locale":")" + locale +
           R"(","account_scope":"authenticated","revision":"h","sections":{}})";
}

/// The home snapshot files anywhere under the caches folder.
std::size_t snapshotFiles(const World& world)
{
    std::size_t count = 0;
    std::error_code ignored;
    // With the `error_code` overloads a missing folder does not throw: the iterator then equals
    // `end` and the count stays 0.
    for (std::filesystem::recursive_directory_iterator it(world.folder.path() / "caches" / "Vantrel2", ignored), end;
         !ignored && it != end; it.increment(ignored)) {
        count += it->is_regular_file() ? 1 : 0;
    }
    return count;
}

TEST(PersonalWiringTest, TheRepositoryReadsAsTheSignedInUserAndSigningOutDeletesItsSnapshots)
{
    World world;
    world.server.onHandler("GET", "/api/home", [](const Testing::RecordedRequest& request) {
        // A request without a locale falls through to the 400 below, so a fetch that drops its
        // locale gets no home to cache.
        for (const auto& [name, value] : request.query) {
            if (name == "locale") {
                return ScriptedReply::json(homeReply(value));
            }
        }
        return ScriptedReply::withStatus(400);
    });
    const AppEnvironment environment = world.bootstrap();
    const auto repository = environment.container.resolve<PersonalizationRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemotePersonalizationRepository>(repository), nullptr);

    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(sessionOf(2, "B"))));
    // Account A is stored last and is therefore the active one for the fetches; B stays stored
    // beside it.
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(sessionOf(1, "A"))));
    for (const char* locale : {"en-us", "de-de"}) {
        // Each locale gets a snapshot file of its own, hence the two files counted below.
        world.run(repository->fetchHomeSections({HomeBootstrapSectionID::recentMovies}, locale, 20, false));
    }
    EXPECT_EQ(world.server.requests("GET", "/api/home").back().header("Authorization"), "Bearer A");
    EXPECT_EQ(snapshotFiles(world), 2u);

    // Switching to the other stored account keeps the files; the first account finds them again.
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(sessionOf(2, "B"))));
    EXPECT_EQ(snapshotFiles(world), 2u);
    // A's "en-us" file is still on disk here, so an empty result shows that the lookup goes by
    // account as well as by locale.
    EXPECT_FALSE(world.run(repository->cachedHomeSnapshot("en-us")));
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(sessionOf(1, "A"))));
    // The snapshot was fetched as "de-de" and is found as "de-DE": letter case in the locale must
    // not matter.
    EXPECT_TRUE(world.run(repository->cachedHomeSnapshot("de-DE")));

    // Signing out deletes the account's files of every locale.
    ASSERT_TRUE(world.run(environment.sessionStorage->clear()));
    EXPECT_EQ(snapshotFiles(world), 0u);
}

TEST(PersonalWiringTest, TheKeysComposedFallbackRefusesEveryCallWithoutSending)
{
    // This world is not bootstrapped. It only runs the tasks and offers a server whose request
    // list must stay empty.
    World world;
    const auto repository = PersonalizationRepositoryKey::composedFallbackValue();
    // True only for an `AppError` with exactly this description. A task that completes gives
    // false, and another exception type escapes and fails the test.
    const auto refused = [&](auto task) {
        try {
            world.run(std::move(task));
        } catch (const Architecture::AppError& error) {
            return error.description() == "Network error: Personalization repository is unavailable.";
        }
        return false;
    };
    EXPECT_TRUE(refused(repository->fetchHistory()));
    EXPECT_TRUE(refused(repository->fetchMovieHistoryPage(std::nullopt, 20, std::nullopt)));
    EXPECT_TRUE(refused(repository->fetchUnifiedContinueWatching(std::nullopt)));
    EXPECT_TRUE(refused(repository->updateProgress(boost::uuids::uuid{}, ProgressUpdateRequest(1, std::nullopt, std::nullopt),
                                                   std::nullopt)));
    EXPECT_TRUE(refused(repository->fetchHomeSections({HomeBootstrapSectionID::recentMovies}, std::nullopt, 20, false)));
    EXPECT_TRUE(refused(repository->fetchShowUserState(boost::uuids::uuid{}, {}, std::nullopt, true)));
    EXPECT_TRUE(refused(repository->createTrailerPlaybackSession("t", std::nullopt)));
    // The cache read is the exception among these calls: it completes with an empty result instead
    // of throwing.
    EXPECT_FALSE(world.run(repository->cachedHomeSnapshot(std::nullopt)));
    EXPECT_TRUE(world.server.requests().empty());
}

} // namespace
} // namespace Vantrel
