/*
 * Checks how the catalog is wired, from the container's keys to the requests the server receives.
 * Both tests sign in first and then expect opposite things: catalog use cases resolved from the
 * container send no token, while the movies call of MacApplicationServices goes out with one.
 * Signing in is what gives the missing token its meaning, since a session is there to be used.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/AppDependencyKeys.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "shell/composition/composition_world.h"
#include "shell/services/MacApplicationServices.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

// A fixed reply that says 24 per page whatever was requested, so the first test can ask for 20 and
// still receive it.
constexpr const char* emptyPage = R"({"items":[],"metadata":{"page":1,"per":24,"total":0,"page_count":0}})";

// Registers the login reply, logs in and stores the session. It must return void because
// ASSERT_TRUE leaves the function with a plain return. The login stays in the server's record, so
// callers that list requests have to skip it.
void signIn(World& world, const AppEnvironment& environment)
{
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(
                        R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com"},)"
                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));
}

TEST(CatalogWiringTest, TheCatalogAndItsUseCasesResolveFromTheCompositionAndReachTheServerWithoutToken)
{
    World world;
    world.server.on("GET", "/api/movies", ScriptedReply::json(emptyPage));
    world.server.on("GET", "/api/shows", ScriptedReply::json(emptyPage));
    world.server.on("GET", "/api/people/tmdb/287", ScriptedReply::json(R"({"tmdbPersonID":287,"name":"Brad"})"));
    world.server.on("GET", "/api/search", ScriptedReply::json("{}"));
    world.server.on("GET", "/api/library/status",
                    ScriptedReply::json(R"({"movies":1,"shows":2,"seasons":0,"episodes":0,"moviesWithAtmos":0,)"
                                        R"("moviesWithDolbyVision":0,"moviesWithHDR":0,"moviesWith4K":0,)"
                                        R"("episodesWithAtmos":0,"episodesWithDolbyVision":0,"episodesWithHDR":0,)"
                                        R"("episodesWith4K":0})"));
    const AppEnvironment environment = world.bootstrap();
    signIn(world, environment);

    const auto catalog = environment.container.resolve<CatalogRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteCatalogRepository>(catalog), nullptr);
    const MoviesUseCase movies = environment.container.resolve<MoviesUseCaseKey>();
    const ShowsUseCase shows = environment.container.resolve<ShowsUseCaseKey>();
    const PeopleUseCase people = environment.container.resolve<PeopleUseCaseKey>();
    const SearchUseCase search = environment.container.resolve<SearchUseCaseKey>();
    const LibraryStatusUseCase status = environment.container.resolve<LibraryStatusUseCaseKey>();
    for (const auto& repository : {movies.repository(), shows.repository(), people.repository(), search.repository(),
                                   status.repository()}) {
        // Every use case must share the one registered catalog instead of building its own.
        EXPECT_EQ(repository, catalog);
    }

    // Each call is run to completion before the next starts, so the recorded order is the order of
    // the calls. Where a result is dropped, only the request matters.
    world.run(movies.fetchList(1, 20, std::nullopt));
    world.run(shows.fetchList(1, 20, std::nullopt));
    EXPECT_EQ(world.run(people.fetchDetail(287, std::nullopt)).name, "Brad");
    world.run(search.search("dune", std::nullopt, std::nullopt, {SearchMediaType::movie}));
    EXPECT_EQ(world.run(status.fetchLibraryStatus()).shows, 2);

    std::vector<std::string> paths;
    for (const auto& request : world.server.requests()) {
        if (request.path == "/api/users/login") {
            continue;
        }
        paths.push_back(request.path);
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
        EXPECT_TRUE(request.hasHeader("X-App-Version")) << request.path;
    }
    // The whole list is compared, so a missing, repeated or additional request fails as well as a
    // changed order.
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/movies", "/api/shows", "/api/people/tmdb/287", "/api/search",
                                               "/api/library/status"}));
}

TEST(CatalogWiringTest, TheLiveBundlesMoviesAreTheFirstPageOfTwentyFourThroughTheSignedInClient)
{
    World world;
    world.server.on("GET", "/api/movies", ScriptedReply::json(emptyPage));
    const AppEnvironment environment = world.bootstrap();
    signIn(world, environment);
    const MacApplicationServices services(environment);

    // The values mirror the metadata in emptyPage: page 1, 24 per page, a total of 0 and a page
    // count of 0.
    EXPECT_EQ(world.run(services.movies()).metadata, PageMetadata(1, 24, 0, 0));
    const auto movies = world.server.requests("GET", "/api/movies");
    ASSERT_EQ(movies.size(), 1u);
    const auto& request = movies[0];
    const std::string& locale = environment.configuration.defaultLocale();
    // The query is compared as raw text, so the order of its parameters counts. A default locale
    // of "en" gives "locale=en&page=1&per=24"; an empty one leaves the parameter out and gives
    // "page=1&per=24".
    EXPECT_EQ(request.rawQuery, (locale.empty() ? "" : "locale=" + locale + "&") + "page=1&per=24");
    EXPECT_EQ(request.header("Authorization"), "Bearer A");
}

} // namespace
} // namespace Vantrel
