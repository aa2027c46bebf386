/*
 * Checks how the watchlist repository reads pages, caches them, and sends changes. Most tests
 * drive it over a loopback server with scripted replies, on a clock moved by hand, then compare
 * the recorded requests with the entries left in a cache the test shares with the repository. The
 * first test swaps in a mock client instead, since the header that names the owner is gone once a
 * request reaches the server. Reply bodies come from small JSON builders. The order of reads and
 * clock steps matters, because an entry's age decides whether a read sends a request. The last
 * test covers the in-memory stub.
 */
#include "client/account_test_support.h"
#include "client/personal/home_fixtures.h"
#include "client/personal/personal_test_support.h"
#include "support/ScratchFolder.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/data/remote/RemoteWatchlistRepository.h"
#include "client/data/stubs/StubWatchlistRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"
#include "network/mock/MockNetworkClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace RemoteWatchlistRepositoryTests {

using namespace PersonalTesting;
using namespace std::chrono_literals;
using Architecture::Task;
using Cache = PersonalizationResponseCache;
using Kind = Cache::CollectionKind;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;

const auto user1 = SessionTestSupport::userID(1);
const std::string user1Text = AccountCoding::uuidText(user1);

// The ID comes with its own quotes from quotedID. It is built from one byte, so values of n from 0
// to 255 stay distinct and 256 would repeat the ID of 0.
std::string movieItemJSON(int n)
{
    return R"({"movieID":)" + quotedID(static_cast<unsigned char>(n)) + R"(,"movie":{"title":"T)" +
           std::to_string(n) + R"("}})";
}

// The nested show is the same for every n, so two of these items differ only in showID.
std::string showItemJSONOf(int n)
{
    return R"({"showID":)" + quotedID(static_cast<unsigned char>(n)) + R"(,"show":)" + minimalShowItemJSON() + "}";
}

// Builds items numbered first to first + count - 1: listJSON(2, showItemJSONOf, 3) holds the shows
// 3 and 4, and a count of 0 gives "[]". A comma goes in front of an item once there is text before
// it.
std::string listJSON(int count, std::string (*item)(int) = movieItemJSON, int first = 1)
{
    std::string items;
    for (int n = first; n < first + count; ++n) {
        items += std::string(items.empty() ? "" : ",") + item(n);
    }
    return "[" + items + "]";
}

// The arguments are pasted in unescaped, so a caller can pass JSON escapes inside revision and
// have the decoder turn them into control characters. An empty nextCursor leaves the key out
// altogether instead of sending an empty string.
std::string pageJSON(const std::string& revision, const std::string& items = "[]", bool hasMore = false,
                     const std::string& nextCursor = "")
{
    return R"({"version":1,"items":)" + items + (nextCursor.empty() ? "" : R"(,"nextCursor":")" + nextCursor + "\"") +
           R"(,"hasMore":)" + (hasMore ? "true" : "false") + R"(,"revision":")" + revision + R"("})";
}

// Gives nullopt both for an exception of another type and for a network error that carries no
// status, so comparing the result with a number fails in either case. The pointer must not be
// null, since rethrowing a null exception_ptr is undefined.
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

// Decodes with the same kind of decoder the repository is given, so pages seeded straight into the
// cache have the form of pages it fetched itself.
template <class Page>
Page pageOf(const std::string& json)
{
    return AccountTesting::snakeCaseDecoder().decode<Page>(json);
}

// Member order is part of the setup: the folder and clock must exist before the cache, and the
// cache and owner before the repository. The lambdas capture this and read clock and owner when
// called, so a test can move time or sign out after construction. A copy of this struct would
// still read the original's clock and owner.
struct WatchlistWorld : LoopbackWorld {
    Testing::ScratchFolder caches;
    // The fraction of the current second is cut off, so time starts on a whole second and moves on
    // when a test advances it.
    Architecture::ManualClock clock{std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now())};
    std::optional<boost::uuids::uuid> owner = user1;
    std::shared_ptr<Cache> cache = std::make_shared<Cache>(caches.path() / "snapshots", 86'400,
                                                           [this] { return clock.currentDate(); });
    // The 15 is the number of seconds a stored page is served without asking the server. The cache
    // is the same object the tests hold, which lets them seed entries and look up what the
    // repository stored or dropped.
    std::shared_ptr<RemoteWatchlistRepository> repository = std::make_shared<RemoteWatchlistRepository>(
        factory->makeAuthenticatedClient(), AccountTesting::snakeCaseDecoder(), cache, [this] { return owner; }, 15,
        [this] { return clock.currentDate(); });

    // Filters a copy, so the server's own record stays whole and the order of arrival is kept. The
    // path must match exactly: asking for the complete list does not also return requests to its
    // "/page" endpoint.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const
    {
        auto all = server.requests();
        std::erase_if(all, [&](const RecordedRequest& r) { return r.path != path; });
        return all;
    }
    // Runs the fetch to its end and returns the page. A fetch expected to throw goes through
    // failure() instead.
    UserCollectionPage<WatchlistItem> moviePage(std::optional<std::string> locale = "en", std::int64_t limit = 20,
                                                std::optional<std::string> cursor = std::nullopt)
    {
        return run(repository->fetchWatchlistPage(std::move(locale), limit, std::move(cursor)));
    }
};

// MARK: Headers on the request values

TEST(RemoteWatchlistRepository, PageRequestsNameTheOwnerAndTheRevisionAndTheLegacyListNeither)
{
    // The loop is declared before the executor that refers to it, so it is destroyed after it.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Architecture::ManualClock clock;
    std::optional<boost::uuids::uuid> owner = user1;
    std::vector<VantrelNetwork::URLRequest> sent;
    // Captured by reference in the handler, so a later assignment changes the answer of the page
    // endpoint while the complete list goes on answering 200.
    int pageStatus = 200;
    auto client = std::make_shared<VantrelNetwork::MockNetworkClient>(
        VantrelNetwork::URL("http://127.0.0.1:9/"),
        [&](const VantrelNetwork::URLRequest& request) -> Task<VantrelNetwork::NetworkResponse> {
            // Requests are kept in the order they were sent, and the indices checked below rely on
            // that.
            sent.push_back(request);
            const std::string path = request.url()->percentEncodedPath();
            // The suffix separates the versioned page endpoint from the complete list, which
            // shares the rest of the path.
            const bool page = path.ends_with("/page");
            const int status = page ? pageStatus : 200;
            const std::string list = path.starts_with("/api/shows") ? listJSON(1, showItemJSONOf) : listJSON(1);
            co_return VantrelNetwork::NetworkResponse{
                VantrelNetwork::Data(page ? pageJSON("r7") : list),
                std::make_shared<const VantrelNetwork::HTTPURLResponse>(*request.url(), status)};
        });
    auto cache = std::make_shared<Cache>(std::nullopt, 86'400, [&] { return clock.currentDate(); });
    RemoteWatchlistRepository repository(client, AccountTesting::snakeCaseDecoder(), cache, [&] { return owner; }, 15,
                                         [&] { return clock.currentDate(); });
    const auto run = [&](auto task) { return Architecture::runUntilComplete(loop, std::move(task), 10s); };
    const auto header = [](const VantrelNetwork::URLRequest& request, const std::string& name) {
        return request.headerValue(name).value_or("<absent>");
    };

    run(repository.fetchWatchlistPage("en", 20, std::nullopt));
    // One second past the 15 s window, so the second fetch has to send a request instead of being
    // served from the cache.
    clock.advance(16s);
    run(repository.fetchWatchlistPage("en", 20, std::nullopt));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(header(sent[0], "If-None-Match"), "<absent>");
    // The validator is a weak entity tag made from the stored page's revision: r7 becomes W/"r7".
    EXPECT_EQ(header(sent[1], "If-None-Match"), "W/\"r7\"");
    EXPECT_EQ(header(sent[1], "X-Vantrel-Expected-User-ID"), user1Text);

    // The versioned endpoint is missing: the complete list goes out without the owner.
    pageStatus = 404;
    run(repository.fetchShowWatchlistPage("en", 20, std::nullopt));
    // One fetch added two requests: the page, answered with 404, and then the complete list.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(header(sent[2], "X-Vantrel-Expected-User-ID"), user1Text);
    EXPECT_EQ(sent[3].url()->percentEncodedPath(), "/api/shows/watchlist");
    EXPECT_EQ(header(sent[3], "X-Vantrel-Expected-User-ID"), "<absent>");

    // Signed out: no expected-user header anywhere.
    owner.reset();
    pageStatus = 200;
    // The clock has not moved since user1's page was stored, so that page is still fresh. A
    // request goes out all the same, because a signed-out read looks under a scope without an
    // account.
    run(repository.fetchWatchlistPage("en", 20, std::nullopt));
    run(repository.removeFromWatchlist(uuidOf(4)));
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(header(sent[4], "X-Vantrel-Expected-User-ID"), "<absent>");
    EXPECT_EQ(header(sent[5], "X-Vantrel-Expected-User-ID"), "<absent>");
    EXPECT_EQ(sent[5].httpMethod(), std::optional<std::string>("DELETE"));
}

// MARK: Freshness, keys and paging

TEST(RemoteWatchlistRepository, APageIsFreshForFifteenSecondsThenRevalidatedAndA304KeepsItStale)
{
    WatchlistWorld world;
    // One reply per request, in order. The seven reads below use up exactly five, as two of them
    // are served from the cache.
    world.server.onSequence("GET", "/api/movies/watchlist/page",
                            {ScriptedReply::json(pageJSON("r1", listJSON(2))), ScriptedReply::withStatus(304),
                             ScriptedReply::withStatus(304), ScriptedReply::json(pageJSON("r2")),
                             ScriptedReply::json(pageJSON("r3"))});
    const auto first = world.moviePage();
    EXPECT_EQ(first.items.size(), 2u);
    // The limit itself still counts as fresh: an age of 15.000 s sends nothing, while 15.001 s
    // does.
    world.clock.advance(15s);
    EXPECT_EQ(world.moviePage(), first); // 15.000 s: still fresh
    EXPECT_EQ(world.requestsTo("/api/movies/watchlist/page").size(), 1u);

    world.clock.advance(1ms);
    EXPECT_EQ(world.moviePage(), first); // 304: the cached page, still stamped at its first store
    EXPECT_EQ(world.moviePage(), first); // so the next read asks again
    // The clock still stands at 15.001 s. The two 304 answers did not renew the entry's stamp, so
    // this third read asks again and gets a full page, which replaces r1.
    EXPECT_EQ(world.moviePage().revision, "r2");
    // The clock set back a day: an entry stamped in the future is asked for once.
    world.clock.advance(-24h);
    // The r2 entry is now stamped 24 hours ahead of the clock. Its negative age does not count as
    // fresh, or it would be served for a day. The r3 page gets the present time as its stamp, so
    // the next read finds it fresh.
    EXPECT_EQ(world.moviePage().revision, "r3");
    EXPECT_EQ(world.moviePage().revision, "r3");

    const auto requests = world.requestsTo("/api/movies/watchlist/page");
    // The reads at exactly 15 s and the last one after r3 are the two that sent nothing.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_FALSE(requests[0].hasHeader("If-None-Match"));
    EXPECT_EQ(requests[1].header("If-None-Match"), "W/\"r1\"");
    EXPECT_EQ(requests[2].header("If-None-Match"), "W/\"r1\"");
    EXPECT_EQ(requests[4].header("If-None-Match"), "W/\"r2\"");
    for (const auto& request : requests) {
        // The bearer interceptor consumed the owner header: the server sees the owner's token.
        EXPECT_EQ(request.header("Authorization"), "Bearer a1");
        EXPECT_FALSE(request.hasHeader("X-Vantrel-Expected-User-ID"));
    }
}

// An entry is found by normalized values. A limit of 80 is cut to 50, and " EN-us\n", "en-US" and
// a missing locale lead to the same entry, so callers that spell these differently share one page.
// The cursor is part of the key as well, which keeps later pages from overwriting the first.
TEST(RemoteWatchlistRepository, LimitsAndLocalesMeetOneEntryAndEveryCursorHasItsOwn)
{
    WatchlistWorld world;
    world.server.onHandler("GET", "/api/shows/watchlist/page", [](const RecordedRequest& request) {
        std::string cursor;
        for (const auto& [name, value] : request.query) {
            // Stays empty when the query has no cursor, which the handler below takes as a request
            // for the first page.
            cursor = name == "cursor" ? value : cursor;
        }
        // The chain is p1 with shows 1 and 2, p2 with 3 and 4, and p3 with show 5 and no further
        // cursor.
        if (cursor.empty()) {
            return ScriptedReply::json(pageJSON("p1", listJSON(2, showItemJSONOf), true, "c2"));
        }
        if (cursor == "c2") {
            return ScriptedReply::json(pageJSON("p2", listJSON(2, showItemJSONOf, 3), true, "c3"));
        }
        return ScriptedReply::json(pageJSON("p3", listJSON(1, showItemJSONOf, 5), false));
    });
    const auto first = world.run(world.repository->fetchShowWatchlistPage(std::nullopt, 80, std::nullopt));
    EXPECT_EQ(world.run(world.repository->fetchShowWatchlistPage(" EN-us\n", 50, std::nullopt)), first);
    world.clock.advance(16s);
    // Past the window the page is asked for again. This handler ignores If-None-Match and sends p1
    // in full, so the result still equals the first page.
    EXPECT_EQ(world.run(world.repository->fetchShowWatchlistPage("en-US", 50, std::nullopt)), first);

    std::vector<std::string> revisions;
    std::optional<std::string> cursor = first.nextCursor;
    // The guard stops the loop after five turns, so a repository that kept handing out cursors
    // would fail the comparison below and not hang the test. The expected run takes two turns: c2
    // gives p2, then c3 gives p3.
    for (int guard = 0; cursor && guard < 5; ++guard) {
        const auto page = world.run(world.repository->fetchShowWatchlistPage("en-US", 2, cursor));
        revisions.push_back(page.revision);
        cursor = page.hasMore ? page.nextCursor : std::nullopt;
    }
    EXPECT_EQ(revisions, (std::vector<std::string>{"p2", "p3"}));
    // Read again, each page is its own fresh entry.
    EXPECT_EQ(world.run(world.repository->fetchShowWatchlistPage("en-us", 2, "c3")).revision, "p3");

    const auto requests = world.requestsTo("/api/shows/watchlist/page");
    // Six reads, four requests: the second read and the repeated read of c3 came from the cache.
    ASSERT_EQ(requests.size(), 4u);
    // The exact query text is compared, so parameter order counts too: cursor, limit, locale. With
    // no locale given the parameter is left out, even though the entry is shared with en-US.
    EXPECT_EQ(requests[0].rawQuery, "limit=50");
    EXPECT_EQ(requests[1].rawQuery, "limit=50&locale=en-US");
    EXPECT_EQ(requests[1].header("If-None-Match"), "W/\"p1\"");
    EXPECT_EQ(requests[2].rawQuery, "cursor=c2&limit=2&locale=en-US");
    EXPECT_EQ(requests[3].rawQuery, "cursor=c3&limit=2&locale=en-US");
}

// MARK: Answers that are no page

TEST(RemoteWatchlistRepository, NotModifiedWithoutAnEntryIsThrownAndAnUnsendableRevisionGoesUnconditional)
{
    WatchlistWorld world;
    // The doubled backslashes put the JSON escapes \r and \n into the body, so the decoded
    // revision contains a real carriage return and line feed.
    world.server.onSequence("GET", "/api/movies/watchlist/page",
                            {ScriptedReply::withStatus(304), ScriptedReply::json(pageJSON("r\\r\\n7")),
                             ScriptedReply::json(pageJSON("r8"))});
    // A 304 means "use what you have". With nothing cached there is no page to return, so the
    // status reaches the caller as an error.
    EXPECT_EQ(statusOf(world.failure(world.repository->fetchWatchlistPage("en", 20, std::nullopt))), 304);
    EXPECT_EQ(world.moviePage().revision, "r\r\n7");
    world.clock.advance(16s);
    EXPECT_EQ(world.moviePage().revision, "r8");
    const auto requests = world.requestsTo("/api/movies/watchlist/page");
    ASSERT_EQ(requests.size(), 3u);
    // A line break cannot be part of a header value, so this revision is not sent as a validator.
    // The stale page is fetched again in full.
    EXPECT_FALSE(requests[2].hasHeader("If-None-Match"));
}

// Both 404 and 405 on the page endpoint count as "no such endpoint" and lead to the complete list,
// from which the page is cut. The third case has the list fail as well.
TEST(RemoteWatchlistRepository, AMissingPageEndpointFallsBackToTheCompleteList)
{
    struct Case {
        int status;
        int listStatus;
    };
    for (const Case c : {Case{404, 200}, Case{405, 200}, Case{404, 500}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.listStatus));
        WatchlistWorld world;
        world.server.on("GET", "/api/movies/watchlist/page", ScriptedReply::withStatus(c.status));
        world.server.on("GET", "/api/movies/watchlist",
                        c.listStatus == 200 ? ScriptedReply::json(listJSON(100)) : ScriptedReply::withStatus(500));
        if (c.listStatus != 200) {
            // The complete list's own failure, not the 404.
            EXPECT_EQ(statusOf(world.failure(world.repository->fetchWatchlistPage("en", 80, std::nullopt))), 500);
            // Looked up with 50 although 80 was asked for, because the two limits share one entry.
            // Nothing may be stored when the fallback fails.
            EXPECT_FALSE(world.run(world.cache->movieWatchlistPage({Cache::Scope(user1, "en"), Kind::movieWatchlist, 50, std::nullopt})));
            continue;
        }
        const auto page = world.moviePage("en", 80);
        EXPECT_EQ(page.origin, UserCollectionPageOrigin::legacyFallback);
        EXPECT_EQ(page.items.size(), 80u);
        // The revision is built on the client from the cut: 100 items in the list, start 0, and 80
        // for the page. The fallback honours the full limit of 80, unlike the page endpoint, which
        // is asked for no more than 50.
        EXPECT_EQ(page.revision, "legacy-100-0-80");
        ASSERT_TRUE(page.nextCursor);
        // The cursor made by the fallback continues in the complete list: 100 - 80 leaves 20
        // items, and hasMore turns false.
        const auto next = world.moviePage("en", 80, page.nextCursor);
        EXPECT_EQ(next.items.size(), 20u);
        EXPECT_FALSE(next.hasMore);
        EXPECT_EQ(world.moviePage("en", 80), page); // stored, and fresh
        // One download for the first page and one for the cursor page. The repeated read in
        // between was served from the cache.
        EXPECT_EQ(world.requestsTo("/api/movies/watchlist").size(), 2u);
        EXPECT_FALSE(world.requestsTo("/api/movies/watchlist")[0].hasHeader("X-Vantrel-Expected-User-ID"));
        world.clock.advance(16s);
        world.moviePage("en", 80);
        // After the window the page endpoint is tried again before the list, with the client-made
        // revision as validator, just as with a revision sent by the server.
        EXPECT_EQ(world.requestsTo("/api/movies/watchlist/page").back().header("If-None-Match"),
                  "W/\"legacy-100-0-80\"");
    }
}

TEST(RemoteWatchlistRepository, FailedPagesPassOnUnchangedAndStoreNothing)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::function<bool(std::exception_ptr)> expected;
    };
    // The first reply is an HTTP error. The second is a successful answer whose movieID is no
    // UUID, so it fails in decoding.
    const std::vector<Case> cases{
        {"server error after the retries", ScriptedReply::withStatus(500),
         [](std::exception_ptr e) { return statusOf(e) == 500; }},
        {"malformed page", ScriptedReply::json(R"({"version":1,"items":[{"movieID":"x"}],"hasMore":false})"),
         [](std::exception_ptr e) {
             try {
                 std::rethrow_exception(e);
             } catch (const NetworkError& network) {
                 // Tells a decoding failure apart from a status or transport failure, which arrive
                 // as the same exception type.
                 return network.isDecoding();
             } catch (...) {
             }
             return false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchlistWorld world;
        world.server.on("GET", "/api/movies/watchlist/page", c.reply);
        EXPECT_TRUE(c.expected(world.failure(world.repository->fetchWatchlistPage("en", 20, std::nullopt))));
        // Measured and not written as a number, because the client repeats a request that got a
        // 500. The second fetch must cost just as many requests as the first.
        const auto afterFirst = world.requestsTo("/api/movies/watchlist/page").size();
        EXPECT_TRUE(c.expected(world.failure(world.repository->fetchWatchlistPage("en", 20, std::nullopt))));
        EXPECT_EQ(world.requestsTo("/api/movies/watchlist/page").size(), 2 * afterFirst); // nothing was stored
        // A server error or a malformed page does not lead to the complete list. That path is kept
        // for a missing endpoint.
        EXPECT_TRUE(world.requestsTo("/api/movies/watchlist").empty());
    }
}

// MARK: Changes

TEST(RemoteWatchlistRepository, ChangesDropTheOwnersPagesOfTheirKindAndItsHomeOnlyAfterSuccess)
{
    struct Case {
        const char* name;
        const char* method;
        std::string path;
        // Left empty for the removals, which are then answered with 204 and no body.
        std::string reply;
        // Takes the repository as an argument because each case builds its own world after this
        // table is made.
        std::function<Task<void>(RemoteWatchlistRepository&)> change;
        bool movie;
    };
    const auto movie = uuidOf(4);
    const auto show = uuidOf(5);
    const std::string moviePath = "/api/movies/" + AccountCoding::uuidText(movie) + "/watchlist";
    const std::string showPath = "/api/shows/" + AccountCoding::uuidText(show) + "/watchlist";
    // The add calls return the new item and the remove calls return nothing. This wrapper drops
    // the item so that the four fit one function type. The task is taken by value, so the
    // coroutine's frame owns it until it is done.
    const auto asVoid = [](auto task) -> Task<void> { co_await std::move(task); };
    const std::vector<Case> cases{
        {"add movie", "POST", moviePath, movieItemJSON(4),
         [=](RemoteWatchlistRepository& r) { return asVoid(r.addToWatchlist(movie, "en")); }, true},
        {"remove movie", "DELETE", moviePath, "", [=](RemoteWatchlistRepository& r) { return r.removeFromWatchlist(movie); },
         true},
        {"add show", "POST", showPath, showItemJSONOf(5),
         [=](RemoteWatchlistRepository& r) { return asVoid(r.addToShowWatchlist(show, std::nullopt)); }, false},
        {"remove show", "DELETE", showPath, "",
         [=](RemoteWatchlistRepository& r) { return r.removeFromShowWatchlist(show); }, false},
    };
    // No items are needed: the checks ask whether an entry exists, not what it holds.
    const auto emptyPage = [] { return pageOf<UserCollectionPage<WatchlistItem>>(pageJSON("w")); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchlistWorld world;
        const auto other = SessionTestSupport::userID(2);
        // The default locale is "de" while the movie is added with "en", so the test also shows
        // that a change drops pages stored under another locale.
        const auto key = [&](std::optional<boost::uuids::uuid> account, Kind kind, const char* locale = "de") {
            return Cache::CollectionKey{Cache::Scope(account, locale), kind, 20, std::nullopt};
        };
        // Stores four collection pages for both accounts, but a home for user1 alone, so the
        // number of snapshot files tells whether that one home is still there.
        const auto seed = [&] {
            for (const auto account : {std::optional(user1), std::optional(other)}) {
                world.run(world.cache->storeMovieWatchlistPage(emptyPage(), key(account, Kind::movieWatchlist)));
                world.run(world.cache->storeShowWatchlistPage(pageOf<UserCollectionPage<ShowWatchlistItem>>(pageJSON("s")),
                                                              key(account, Kind::showWatchlist)));
                world.run(world.cache->storeMovieHistoryPage(pageOf<UserCollectionPage<HistoryEntry>>(pageJSON("h")),
                                                             key(account, Kind::movieHistory, "en")));
                world.run(world.cache->storeShowHistoryPage(pageOf<UserCollectionPage<ShowHistoryEntry>>(pageJSON("h")),
                                                            key(account, Kind::showHistory)));
            }
            world.run(world.cache->storeHomeWave(home(allHomeSectionsJSON()), Cache::Scope(user1, "en-us"),
                                                 {HomeBootstrapSectionID::movieWatchlist}, 20));
        };
        // The order is movie watchlist, movie history, show watchlist, show history: the first two
        // flags belong to movies, the last two to shows.
        const auto present = [&](std::optional<boost::uuids::uuid> account) {
            return std::vector<bool>{
                world.run(world.cache->movieWatchlistPage(key(account, Kind::movieWatchlist))).has_value(),
                world.run(world.cache->movieHistoryPage(key(account, Kind::movieHistory, "en"))).has_value(),
                world.run(world.cache->showWatchlistPage(key(account, Kind::showWatchlist))).has_value(),
                world.run(world.cache->showHistoryPage(key(account, Kind::showHistory))).has_value()};
        };
        // Uses the error_code forms, so a folder that does not exist counts as 0 files and does
        // not throw.
        const auto snapshotFiles = [&] {
            std::size_t count = 0;
            std::error_code ignored;
            for (std::filesystem::directory_iterator it(world.caches.path() / "snapshots", ignored), end;
                 !ignored && it != end; it.increment(ignored)) {
                ++count;
            }
            return count;
        };
        seed();
        // Eight collection pages and one home were stored, yet there is one file: the home is
        // written to disk and the pages are not.
        ASSERT_EQ(snapshotFiles(), 1u);

        // A failed change (after the client's retries) drops nothing.
        world.server.on(c.method, c.path, ScriptedReply::withStatus(500));
        // Entries are dropped after the server has confirmed the change. Dropping them earlier
        // would lose good pages for a change that did not happen.
        EXPECT_EQ(statusOf(world.failure(c.change(*world.repository))), 500);
        EXPECT_EQ(present(user1), (std::vector<bool>{true, true, true, true}));
        EXPECT_EQ(snapshotFiles(), 1u);

        // Registering the same method and path again takes the place of the 500 reply.
        world.server.on(c.method, c.path, c.reply.empty() ? ScriptedReply::withStatus(204) : ScriptedReply::json(c.reply));
        world.run(c.change(*world.repository));
        // A movie change drops the movie watchlist together with the movie history and leaves both
        // show pages, and a show change does the reverse.
        const std::vector<bool> kept = c.movie ? std::vector<bool>{false, false, true, true}
                                               : std::vector<bool>{true, true, false, false};
        EXPECT_EQ(present(user1), kept);
        EXPECT_EQ(present(other), (std::vector<bool>{true, true, true, true}));
        // The home goes with either kind of change, from disk as well as from the lookup below.
        EXPECT_EQ(snapshotFiles(), 0u);
        EXPECT_FALSE(world.run(world.cache->homeSnapshot(Cache::Scope(user1, "en-us"))));
        const auto sent = world.requestsTo(c.path);
        EXPECT_EQ(sent.back().header("Authorization"), "Bearer a1");
        EXPECT_FALSE(sent.back().hasHeader("X-Vantrel-Expected-User-ID"));
        // Additions have no body either: the path carries the ID.
        EXPECT_EQ(sent.back().body, "");
    }
}

TEST(RemoteWatchlistRepository, SignedOutPagesAndChangesUseTheScopeWithoutAnAccount)
{
    WatchlistWorld world;
    world.owner.reset();
    world.server.on("GET", "/api/movies/watchlist/page", ScriptedReply::json(pageJSON("r1")));
    world.server.on("POST", "/api/movies/" + AccountCoding::uuidText(uuidOf(4)) + "/watchlist",
                    ScriptedReply::json(movieItemJSON(4)));
    world.moviePage("en", 20);
    // The two keys differ in the account alone, so the lookups show which scope the signed-out
    // fetch wrote to.
    const Cache::CollectionKey anonymous{Cache::Scope(std::nullopt, "en"), Kind::movieWatchlist, 20, std::nullopt};
    const Cache::CollectionKey account{Cache::Scope(user1, "en"), Kind::movieWatchlist, 20, std::nullopt};
    EXPECT_TRUE(world.run(world.cache->movieWatchlistPage(anonymous)));
    EXPECT_FALSE(world.run(world.cache->movieWatchlistPage(account)));
    // Puts a page under user1's key as well, so that the later check can show the signed-out
    // change leaves it alone.
    world.run(world.cache->storeMovieWatchlistPage(world.moviePage("en", 20), account));

    const WatchlistItem added = world.run(world.repository->addToWatchlist(uuidOf(4), "de"));
    EXPECT_EQ(added.movieID, uuidOf(4));
    // The item was added with "de" and the page was stored with "en", so dropping goes by account
    // and kind here too.
    EXPECT_FALSE(world.run(world.cache->movieWatchlistPage(anonymous)));
    EXPECT_TRUE(world.run(world.cache->movieWatchlistPage(account)));
    // Cache lookups send nothing, so the last recorded request is the POST.
    EXPECT_EQ(world.server.requests().back().rawQuery, "locale=de");
}

TEST(StubWatchlistRepository, ServesItsFieldsAndCutsPagesFromThem)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    const auto run = [&](auto task) { return Architecture::runUntilComplete(loop, std::move(task), 10s); };
    const auto decoder = AccountTesting::snakeCaseDecoder();
    // The four arguments are, in order, the movie list, the item an added movie returns, the show
    // list, and the item an added show returns. IDs 9 and 8 are in neither list, so a returned
    // item cannot be mistaken for a listed one.
    StubWatchlistRepository stub(decoder.decode<std::vector<WatchlistItem>>(listJSON(5)),
                                 decoder.decode<WatchlistItem>(movieItemJSON(9)),
                                 decoder.decode<std::vector<ShowWatchlistItem>>(listJSON(1, showItemJSONOf)),
                                 decoder.decode<ShowWatchlistItem>(showItemJSONOf(8)));
    const auto page = run(stub.fetchWatchlistPage("en", 2, std::nullopt));
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0], stub.watchlist[0]);
    EXPECT_EQ(page.items[1], stub.watchlist[1]);
    EXPECT_TRUE(page.hasMore);
    // The stub cuts its pages from a complete list, as the fallback does, and marks them the same
    // way.
    EXPECT_EQ(page.origin, UserCollectionPageOrigin::legacyFallback);
    // The ID passed in plays no part: the prepared item with ID 9 comes back for ID 1.
    EXPECT_EQ(run(stub.addToWatchlist(uuidOf(1), std::nullopt)), stub.addedItem);
    EXPECT_EQ(run(stub.addToShowWatchlist(uuidOf(1), std::nullopt)), stub.addedShowItem);
    run(stub.removeFromShowWatchlist(uuidOf(1)));
    // The removal just before named show 1, the one show in the list, and the list is still
    // complete: changes do not edit the stub's fields.
    EXPECT_EQ(run(stub.fetchShowWatchlistPage(std::nullopt, 2, std::nullopt)).items, stub.showWatchlist);
    EXPECT_EQ(stub.watchlist.size(), 5u);
}

} // namespace RemoteWatchlistRepositoryTests
} // namespace Vantrel
