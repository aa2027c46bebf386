/*
 * Drives the remote personalization repository against a loopback server with a response cache in
 * a scratch folder. Cache and repository share one hand-moved clock, so a test decides to the
 * millisecond when an entry turns stale. Most tests follow the same path: script the replies, read
 * through the repository, then look at the recorded requests to see whether the cache answered,
 * whether the request was conditional and which query it carried. Others cover the fallback to the
 * older history list, the account scope of home answers and which entries a progress write drops.
 */
#include "client/account_test_support.h"
#include "client/personal/home_fixtures.h"
#include "client/personal/personal_test_support.h"
#include "support/ScratchFolder.h"

#include "client/data/remote/PersonalizationProgressIdempotencyKey.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace RemotePersonalizationRepositoryTests {

using namespace PersonalTesting;
using namespace std::chrono_literals;
using Section = HomeBootstrapSectionID;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;
using Date = VantrelNetwork::Date;
using AccountScope = HomeBootstrapResponse::AccountScope;

const auto user1 = SessionTestSupport::userID(1);
const std::string user1Text = AccountCoding::uuidText(user1);

// The revision is what later comes back in `If-None-Match`: "r1" is sent as `W/"r1"`.
std::string pageJSON(const std::string& revision, const std::string& items = "[]")
{
    return R"({"version":1,"items":)" + items + R"(,"hasMore":false,"revision":")" + revision + R"("})";
}

// A bare array, as the older history endpoint answers it; `pageJSON` can also wrap it. Entry n has
// id n and minute n, so with ids made from one byte `count` must not exceed 255.
std::string historyJSON(int count)
{
    std::string items;
    for (int n = 1; n <= count; ++n) {
        items += std::string(items.empty() ? "" : ",") + R"({"movieID":)" + quotedID(static_cast<unsigned char>(n)) +
                 R"(,"runtimeMinute":)" + std::to_string(n) + "}";
    }
    return "[" + items + "]";
}

// The id is fixed to 9, so it only suits tests that ask for the movie `uuidOf(9)`.
std::string movieStateJSON(const std::string& revision)
{
    return R"({"version":1,"movieID":)" + quotedID(9) + R"(,"fetchedAt":1700000000,"revision":")" + revision +
           R"(","downloads":[],"partialErrors":[]})";
}

// A signed-in user, a clock and an empty cache around one repository. Tests change `current` and
// `owner` directly; the callbacks below read them at each call.
struct RepositoryWorld : LoopbackWorld {
    Testing::ScratchFolder caches;
    // Starts at the present, cut to whole seconds, and then moves only when a test adds to it.
    Date current = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    std::optional<boost::uuids::uuid> owner = user1;
    std::atomic<int> ownerReads = 0;
    // Built from `caches`, so it must be declared after it; the same holds for the repository and
    // `cache`.
    std::shared_ptr<PersonalizationResponseCache> cache = std::make_shared<PersonalizationResponseCache>(
        caches.path() / "snapshots", 86'400, [this] { return current; });
    // The 15 near the end is the number of seconds for which a stored answer is served without
    // asking the server.
    std::shared_ptr<RemotePersonalizationRepository> repository = std::make_shared<RemotePersonalizationRepository>(
        factory->makeAuthenticatedClient(),
        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                           VantrelNetwork::KeyEncodingStrategy::useDefaultKeys),
        AccountTesting::snakeCaseDecoder(), cache,
        [this] {
            ++ownerReads;
            return owner;
        },
        15, [this] { return current; });

    // Compares the whole path without its query, so "/api/movies/history" does not also count
    // requests to "/api/movies/history/page". The order of arrival is kept.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const
    {
        auto all = server.requests();
        std::erase_if(all, [&](const RecordedRequest& r) { return r.path != path; });
        return all;
    }
    template <class T>
    std::exception_ptr failureOf(Architecture::Task<T> task)
    {
        return failure(std::move(task));
    }
};

// Gives nothing both for an error that is no `NetworkError` and for one without a status. `error`
// must hold an exception, as `std::rethrow_exception` requires.
std::optional<int> statusOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& network) {
        return network.statusCode();
    } catch (...) {
    }
    return std::nullopt;
}

// Follows one page through fresh, stale, confirmed by a 304 and replaced. Four reads after the
// first need only two more requests if the fresh one is left to the cache.
TEST(RemotePersonalizationRepository, AFreshPageIsServedFromTheCacheThenRevalidated)
{
    RepositoryWorld world;
    // The replies are used up in this order. A read answered by the cache takes none, so an
    // unexpected request would shift every later reply.
    world.server.onSequence("GET", "/api/movies/history/page",
                            {ScriptedReply::json(pageJSON("r1", historyJSON(2))), ScriptedReply::withStatus(304),
                             ScriptedReply::json(pageJSON("r2"))});
    const auto first = world.run(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt));
    EXPECT_EQ(first.revision, "r1");
    EXPECT_EQ(first.items.size(), 2u);
    // Limit 50 meets the entry that limit 80 stored; at exactly 15.0 s it is still fresh.
    world.current += 15s;
    EXPECT_EQ(world.run(world.repository->fetchMovieHistoryPage("en", 50, std::nullopt)), first);
    ASSERT_EQ(world.requestsTo("/api/movies/history/page").size(), 1u);

    // Stale: a conditional request; the 304 serves the stale page as it was.
    world.current += 1ms;
    EXPECT_EQ(world.run(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt)), first);
    // A 304 renews nothing: the next read asks again, and stores the new page.
    EXPECT_EQ(world.run(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt)).revision, "r2");
    // The first request has nothing to compare with. The second and third both name r1, since the
    // 304 brought no new revision.
    const auto requests = world.requestsTo("/api/movies/history/page");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rawQuery, "limit=50&locale=en");
    EXPECT_FALSE(requests[0].hasHeader("If-None-Match"));
    EXPECT_EQ(requests[1].header("If-None-Match"), "W/\"r1\"");
    EXPECT_EQ(requests[2].header("If-None-Match"), "W/\"r1\"");
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Authorization"), "Bearer a1");
        EXPECT_FALSE(request.hasHeader("X-Vantrel-Expected-User-ID"));
    }
}

// A 404 or 405 means the server does not know the paged endpoint, so the older list is tried.
// Other failures must reach the caller, or a server in trouble would be hidden behind a second
// request.
TEST(RemotePersonalizationRepository, HistoryPagesFallBackToTheLegacyListOnlyWhenTheContractIsMissing)
{
    struct Case {
        int status;
        bool fallsBack;
    };
    for (const Case c : {Case{404, true}, Case{405, true}, Case{500, false}, Case{400, false}}) {
        SCOPED_TRACE(c.status);
        RepositoryWorld world;
        world.server.on("GET", "/api/movies/history/page", ScriptedReply::withStatus(c.status));
        // Registered for every case, so that an empty request log below means the list was not
        // asked for, not that it was unavailable.
        world.server.on("GET", "/api/movies/history", ScriptedReply::json(historyJSON(100)));
        if (!c.fallsBack) {
            EXPECT_EQ(statusOf(world.failure(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt))),
                      c.status);
            EXPECT_TRUE(world.requestsTo("/api/movies/history").empty());
            continue;
        }
        // The older endpoint sends its full list of 100 and the page is cut on this side: 80
        // entries are kept and 20 left over, which is why `hasMore` is true.
        const auto page = world.run(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt));
        EXPECT_EQ(page.origin, UserCollectionPageOrigin::legacyFallback);
        EXPECT_EQ(page.items.size(), 80u); // the caller's limit, not the clamped one
        EXPECT_EQ(page.revision, "legacy-100-0-80");
        EXPECT_TRUE(page.hasMore);
        // Stored: served fresh without asking again.
        EXPECT_EQ(world.run(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt)), page);
        EXPECT_EQ(world.requestsTo("/api/movies/history").size(), 1u);
        // Once stale, the versioned endpoint is asked again with the legacy revision.
        world.current += 16s;
        // At 16 s the stored page is past its 15 s. The paged endpoint still answers 404, so this
        // read falls back again; the test looks only at the header of the new attempt.
        world.run(world.repository->fetchMovieHistoryPage("en", 80, std::nullopt));
        const auto versioned = world.requestsTo("/api/movies/history/page");
        ASSERT_GE(versioned.size(), 2u);
        EXPECT_EQ(versioned.back().header("If-None-Match"), "W/\"legacy-100-0-80\"");
    }
}

// An answer meant for a signed-out visitor must not be shown or stored for a signed-in user, so
// the scope in the answer is compared with the one expected.
TEST(RemotePersonalizationRepository, HomeSectionsCheckTheAccountScopeOfTheAnswer)
{
    RepositoryWorld world;
    const std::set<Section> sections{Section::showWatchlist, Section::continueWatching};
    // First an answer with the wrong scope, then a proper one, then a 304 for the forced read.
    world.server.onSequence("GET", "/api/home",
                            {ScriptedReply::json(homeJSON("{}", "anonymous")),
                             ScriptedReply::json(homeJSON(allHomeSectionsJSON(), "authenticated")),
                             ScriptedReply::withStatus(304)});
    try {
        world.run(world.repository->fetchHomeSections(sections, "en-US", 100, false));
        // Reached only if no error was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "accepted";
    } catch (const VersionedPersonalizationContractError& error) {
        EXPECT_EQ(error, VersionedPersonalizationContractError::accountScopeMismatch(AccountScope::authenticated,
                                                                                     AccountScope::anonymous));
    }
    // The rejected answer must leave no trace in the cache.
    EXPECT_FALSE(world.run(world.repository->cachedHomeSnapshot("en-us")));

    const auto home = world.run(world.repository->fetchHomeSections(sections, "en-US", 100, false));
    // `movieWatchlist` was not among the sections asked for, yet it is kept because the answer
    // contained it.
    EXPECT_EQ(home.sections.movieWatchlist->value->items.size(), 1u);
    // Forced: still conditional, and a 304 serves the stored wave.
    EXPECT_EQ(world.run(world.repository->fetchHomeSections(sections, "en-US", 50, true)), home);
    // The snapshot is found under another spelling of the locale: it was stored for "en-US" and is
    // looked up as "EN-us".
    const auto stored = world.run(world.repository->cachedHomeSnapshot("EN-us"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, home);

    const auto requests = world.requestsTo("/api/home");
    ASSERT_EQ(requests.size(), 3u);
    // Limit 100 is cut to 50, which is also why the later read with limit 50 meets the same entry.
    EXPECT_EQ(requests[1].rawQuery, "include=continueWatching,showWatchlist&limit=50&locale=en-US&version=1");
    // No condition is sent, because the wrong-scope answer before it was not stored.
    EXPECT_FALSE(requests[1].hasHeader("If-None-Match"));
    EXPECT_EQ(requests[2].header("If-None-Match"), "W/\"h1\"");

    // Signed out: the anonymous scope is expected, and nothing of the account's is seen.
    world.owner.reset();
    EXPECT_FALSE(world.run(world.repository->cachedHomeSnapshot("en-us")));
    // Checks only that the read fails, not with which error.
    EXPECT_NE(world.failure(world.repository->fetchHomeSections(sections, "en-us", 20, false)), nullptr);
}

// Walks through the ways a versioned read can find no contract: nothing to ask for, a 404 and a
// 405. A lone 304 is kept apart, as it says nothing about the contract.
TEST(RemotePersonalizationRepository, VersionedReadsWithoutTheContractFailAsUnsupported)
{
    RepositoryWorld world;
    // True only for a contract error of the unsupported kind, so a plain network error does not
    // count.
    const auto unsupported = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const VersionedPersonalizationContractError& contract) {
            return contract.isUnsupported();
        } catch (...) {
        }
        return false;
    };
    // An empty section set asks nobody.
    EXPECT_TRUE(unsupported(world.failure(world.repository->fetchHomeSections({}, "en", 20, false))));
    // The empty set is turned away before the owner is read and before any request is made.
    EXPECT_EQ(world.ownerReads, 0);
    EXPECT_TRUE(world.server.requests().empty());

    world.server.on("GET", "/api/home", ScriptedReply::withStatus(404));
    world.server.on("GET", "/api/movies/" + AccountCoding::uuidText(uuidOf(9)) + "/user-state",
                    ScriptedReply::withStatus(405));
    world.server.on("GET", "/api/shows/" + AccountCoding::uuidText(uuidOf(8)) + "/user-state",
                    ScriptedReply::withStatus(304));
    EXPECT_TRUE(unsupported(world.failure(world.repository->fetchHomeSections({Section::recentMovies}, "en", 20, false))));
    EXPECT_TRUE(unsupported(world.failure(world.repository->fetchMovieUserState(uuidOf(9), "en", false))));
    // A 304 with nothing cached is passed on as it came.
    EXPECT_EQ(statusOf(world.failure(world.repository->fetchShowUserState(uuidOf(8), {}, "en", false))), 304);
}

// Episode ids are put in order and repeats removed before they form the cache key and the query,
// so {b, a, b} and {a, b} are one entry.
TEST(RemotePersonalizationRepository, ShowStatesShareOneEntryForTheSameEpisodes)
{
    RepositoryWorld world;
    const std::string path = "/api/shows/" + AccountCoding::uuidText(uuidOf(8)) + "/user-state";
    world.server.on("GET", path,
                    ScriptedReply::json(R"({"version":1,"showID":)" + quotedID(8) +
                                        R"(,"fetchedAt":1700000000,"revision":"s1","downloads":[],"partialErrors":[]})"));
    const auto a = uuidOf(0xA);
    const auto b = uuidOf(0xB);
    const auto first = world.run(world.repository->fetchShowUserState(uuidOf(8), {b, a, b}, std::nullopt, false));
    EXPECT_EQ(world.run(world.repository->fetchShowUserState(uuidOf(8), {a, b}, std::nullopt, false)), first);
    const auto requests = world.requestsTo(path);
    ASSERT_EQ(requests.size(), 1u);
    // The missing locale adds no parameter, and 0xA comes before 0xB although the caller gave b
    // first.
    EXPECT_EQ(requests[0].rawQuery, "episodeIDs=" + AccountCoding::uuidText(a) + "," + AccountCoding::uuidText(b));
}

// Compares running request counts around three writes: one that fails, one for another account and
// one by the owner. The clock does not move here, so a count rises only when a write has dropped
// the entry.
TEST(RemotePersonalizationRepository, ProgressWritesDropTheOwnersEntriesOnlyAfterSuccess)
{
    RepositoryWorld world;
    const auto movie = uuidOf(9);
    const std::string progressPath = "/api/movies/" + AccountCoding::uuidText(movie) + "/progress";
    world.server.on("GET", "/api/movies/history/page", ScriptedReply::json(pageJSON("r1")));
    world.server.on("GET", "/api/shows/history/page", ScriptedReply::json(pageJSON("s1")));
    world.server.on("GET", "/api/movies/" + AccountCoding::uuidText(movie) + "/user-state",
                    ScriptedReply::json(movieStateJSON("m1")));
    // The call below ends with status 500, so it gave up before it got to the fourth, successful
    // reply.
    world.server.onSequence("POST", progressPath,
                            {ScriptedReply::withStatus(500), ScriptedReply::withStatus(500),
                             ScriptedReply::withStatus(500),
                             ScriptedReply::json(R"({"movieID":)" + quotedID(9) + R"(,"runtimeMinute":5})")});
    // The movie's state is read in "de" and the pages in "en". A progress write names no locale,
    // so the drop has to reach entries in both.
    const auto readAll = [&] {
        world.run(world.repository->fetchMovieHistoryPage("en", 20, std::nullopt));
        world.run(world.repository->fetchShowHistoryPage("en", 20, std::nullopt));
        world.run(world.repository->fetchMovieUserState(movie, "de", false));
    };
    readAll();
    // Totals since the start of the test, in the order movie pages, show pages, movie state.
    const auto counts = [&] {
        return std::vector<std::size_t>{world.requestsTo("/api/movies/history/page").size(),
                                        world.requestsTo("/api/shows/history/page").size(),
                                        world.requestsTo("/api/movies/" + AccountCoding::uuidText(movie) + "/user-state").size()};
    };
    // A failed write (retried with its key, then given up) drops nothing.
    EXPECT_EQ(statusOf(world.failure(world.repository->updateProgress(movie, ProgressUpdateRequest(5, std::nullopt, std::nullopt)))), 500);
    readAll();
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1, 1}));

    // A write for another account than the signed-in one leaves the signed-in account's entries.
    world.server.on("POST", progressPath, ScriptedReply::json(R"({"movieID":)" + quotedID(9) + R"(,"runtimeMinute":5})"));
    // The account is passed explicitly as user 2 while `owner` is still `user1`; the drop must
    // follow the passed account.
    world.run(world.repository->updateProgress(movie, ProgressUpdateRequest(5, std::nullopt, std::nullopt),
                                               SessionTestSupport::userID(2)));
    readAll();
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1, 1}));

    // The owner's own write: its movie pages and the movie's state are asked for again; show
    // pages stay.
    const HistoryEntry written =
        world.run(world.repository->updateProgress(movie, ProgressUpdateRequest(5, std::nullopt, std::nullopt)));
    EXPECT_EQ(written.runtimeMinute, 5);
    readAll();
    // From {1, 1, 1} to {2, 1, 2}: the movie page and the movie's state were fetched again, the
    // show page came from the cache.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{2, 1, 2}));
    const auto posts = world.requestsTo(progressPath);
    // The key can be worked out again from the movie, the request and the user, so a repeated send
    // of the same write carries the same key.
    EXPECT_EQ(posts.back().header("Idempotency-Key"),
              PersonalizationProgressIdempotencyKey::movie(movie, ProgressUpdateRequest(5, std::nullopt, std::nullopt), user1));
    // The two fields without a value are left out of the body rather than sent as null.
    EXPECT_EQ(posts.back().body, R"({"runtimeMinute":5})");
}

// Neither call is cached. The stream id "a/b&c" must travel as one escaped path segment; an
// unescaped slash would make two segments and an address the server does not know.
TEST(RemotePersonalizationRepository, TrailerSessionsAndPlainReadsGoStraightToTheServer)
{
    RepositoryWorld world;
    // The server sees the segment decoded.
    world.server.on("POST", "/api/streams/a/b&c/playback-sessions",
                    ScriptedReply::json(R"({"playbackURL":"https://cdn.example/p.m3u8","expiresAt":1700000000})"));
    world.server.on("GET", "/api/continue-watching", ScriptedReply::json("[]"));
    const auto session = world.run(world.repository->createTrailerPlaybackSession("a/b&c", std::nullopt));
    EXPECT_EQ(session.playbackURL.absoluteString(), "https://cdn.example/p.m3u8");
    EXPECT_TRUE(world.run(world.repository->fetchUnifiedContinueWatching("")).empty());
    // ".." would change the path instead of naming a stream, so it is refused before anything is
    // sent: the log below holds only the two earlier requests.
    EXPECT_NE(world.failure(world.repository->createTrailerPlaybackSession("..", "fp")), nullptr);
    const auto requests = world.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "{}");
    // The two owner reads belong to the accepted session and to the refused one, so the owner is
    // read before the id is checked.
    EXPECT_EQ(requests[1].rawQuery, "");
    // One owner read per trailer session; the plain read reads none.
    EXPECT_EQ(world.ownerReads, 2);
}

} // namespace RemotePersonalizationRepositoryTests
} // namespace Vantrel
