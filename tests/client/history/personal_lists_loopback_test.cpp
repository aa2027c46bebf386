// The history and watchlist models over the real repositories and the loopback server: what
// their page requests carry.

#include "client/account_test_support.h"
#include "client/personal/home_fixtures.h"
#include "client/personal/personal_test_support.h"
#include "support/ScratchFolder.h"

#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/data/remote/RemoteWatchlistRepository.h"
#include "client/presentation/history/HistoryViewModel.h"
#include "client/presentation/watchlist/WatchlistViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace PersonalListsLoopbackTests {

using Testing::ScriptedReply;

// Puts the real repositories behind the view models and lets them talk to the loopback server, so
// a test can check the query strings that are really sent rather than the arguments handed to a
// fake.
struct ListsLoopbackWorld : PersonalTesting::LoopbackWorld {
    Testing::ScratchFolder caches;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();

    // Each call builds a new cache object and client, so models meant to share them must come from
    // one returned context. Both repositories get the same client, cache and owner, and both use
    // cases log to `logger`.
    Architecture::DependencyContext context()
    {
        auto cache = std::make_shared<PersonalizationResponseCache>(caches.path() / "snapshots", 86'400);
        auto client = factory->makeAuthenticatedClient();
        // The owner is fixed to user 1, so both repositories act for the same account throughout a
        // test.
        auto owner = [] { return std::optional(SessionTestSupport::userID(1)); };
        const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                                VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<RemotePersonalizationRepository>(
                                                           client, encoder, AccountTesting::snakeCaseDecoder(), cache,
                                                           owner, 15),
                                                       logger));
            setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<RemoteWatchlistRepository>(
                                                             client, AccountTesting::snakeCaseDecoder(), cache, owner, 15),
                                                         logger));
            values.set<Architecture::LoggerKey>(logger);
        });
    }
    // Keeps the order of `server.requests()` and matches the path exactly. Repeated requests stay
    // as separate entries, so comparing the whole vector also checks how many were made; a path
    // never requested gives an empty vector.
    std::vector<std::string> queries(const std::string& path) const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests()) {
            if (request.path == path) {
                result.push_back(request.rawQuery);
            }
        }
        return result;
    }
};

// An empty `cursor` makes a last page: `hasMore` is false and `nextCursor` is left out entirely.
// With "c2" the page has `"hasMore":true,"nextCursor":"c2"`. `items` is pasted in unescaped, so it
// must already be valid JSON array content, or empty for no entries.
std::string listsPageJSON(const std::string& items, const std::string& cursor)
{
    // The parentheses around each conditional are needed, because `+` binds tighter than `?:`.
    return R"({"version":1,"items":[)" + items + R"(],"hasMore":)" + (cursor.empty() ? "false" : "true") +
           (cursor.empty() ? "" : R"(,"nextCursor":")" + cursor + R"(")") + R"(,"revision":"r"})";
}

TEST(PersonalListsLoopback, PagesAskForTheirCursorAndAtLeastOneEntry)
{
    ListsLoopbackWorld world;
    const std::string movie = R"({"movieID":)" + PersonalTesting::quotedID(4) + R"(,"runtimeMinute":3,"movie":{"title":"Dune"}})";
    // The episode's ID appears both on the entry and inside the nested `episode`; the two are kept
    // equal.
    const std::string episode = R"({"showID":)" + PersonalTesting::quotedID(5) + R"(,"episodeID":)" +
                                PersonalTesting::quotedID(6) + R"(,"runtimeMinute":7,"episode":{"episodeID":)" +
                                PersonalTesting::quotedID(6) + R"(,"seasonNumber":1,"episodeNumber":2},"show":)" +
                                ShowTesting::minimalShowItemJSON() + "}";
    const std::string watchlisted = R"({"movieID":)" + PersonalTesting::quotedID(4) + R"(,"movie":{"title":"Dune"}})";
    // The first reply hands out cursor "c2" and the second, empty and without a cursor, ends the
    // list.
    world.server.onSequence("GET", "/api/movies/history/page",
                            {ScriptedReply::json(listsPageJSON(movie, "c2")), ScriptedReply::json(listsPageJSON("", ""))});
    world.server.on("GET", "/api/shows/history/page", ScriptedReply::json(listsPageJSON(episode, "")));
    world.server.onSequence("GET", "/api/movies/watchlist/page",
                            {ScriptedReply::json(listsPageJSON(watchlisted, "w2")), ScriptedReply::json(listsPageJSON("", ""))});
    world.server.on("GET", "/api/shows/watchlist/page", ScriptedReply::json(listsPageJSON("", "")));

    const auto context = world.context();
    // The models are created inside the context's scope so that they pick up the use cases
    // registered there. Page sizes 0 and -5 are both out of range on purpose: each must reach the
    // server as `limit=1`.
    auto history = context.scope([] { return std::make_shared<HistoryViewModel>(std::string("en"), 0); });
    auto watchlist = context.scope([] { return std::make_shared<WatchlistViewModel>(std::string("en"), -5); });
    // The full load has to finish first, since the next page is asked for with the cursor it
    // brings back.
    world.run(history->submitActionAndWait(HistoryAction::load()));
    world.run(history->submitActionAndWait(HistoryAction::loadNextMoviesPage()));
    world.run(watchlist->submitActionAndWait(WatchlistAction::load()));
    world.run(watchlist->submitActionAndWait(WatchlistAction::loadNextMoviesPage()));
    world.loop.runUntilIdle();

    EXPECT_EQ(history->movieEntries().size(), 1u);
    EXPECT_EQ(history->showEntries().size(), 1u);
    EXPECT_EQ(watchlist->watchlist->size(), 1u);
    EXPECT_EQ(*history->errorMessage, std::nullopt);
    // Raw query strings are compared, so parameter order counts. The first request carries no
    // `cursor` parameter at all, not an empty one.
    EXPECT_EQ(world.queries("/api/movies/history/page"),
              (std::vector<std::string>{"limit=1&locale=en", "cursor=c2&limit=1&locale=en"}));
    // The single entry shows that loading the next movies page does not ask for shows again.
    EXPECT_EQ(world.queries("/api/shows/history/page"), std::vector<std::string>{"limit=1&locale=en"});
    EXPECT_EQ(world.queries("/api/movies/watchlist/page"),
              (std::vector<std::string>{"limit=1&locale=en", "cursor=w2&limit=1&locale=en"}));
}

} // namespace PersonalListsLoopbackTests
} // namespace Vantrel
