/*
 * Checks the requests for personal state as the server would see them. Most tests turn a request
 * value into plain method, path, headers and body without any network, and compare those with
 * tables of expected text. The idempotency keys of progress updates are tested first as bare
 * functions, then as headers on built requests, and at last over a loopback server, where retries
 * must repeat the same key under the right user's token.
 */
#include "client/account_test_support.h"
#include "client/personal/personal_test_support.h"

#include "client/data/remote/PersonalStateRequests.h"
#include "client/data/remote/PersonalizationProgressIdempotencyKey.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/SHA256.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using AccountTesting::uuidOf;
using Personalization = RemotePersonalizationRepositoryRequests;
using Ratings = RemoteRatingsRepositoryRequests;
using Watchlist = RemoteWatchlistRepositoryRequests;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;
using VantrelNetwork::URLRequestConvertible;

// The expected paths start at "/api", not "/base/api": a request's path replaces the path of the
// base URL.
const URL base("http://127.0.0.1:8080/base");
// The letters in this identifier make case matter: its upper-case and lower-case texts give
// different paths and different hashes.
const boost::uuids::uuid movie = *AccountCoding::parseUUID("ABCDEF01-2345-4678-9ABC-DEF012345678");
const boost::uuids::uuid owner = uuidOf(7);

// Leaves keys as the fields are named, so bodies are expected with "runtimeMinute" and not
// "runtime_minute".
VantrelNetwork::JSONEncoder bodyEncoder()
{
    return AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

/// A marker date given in milliseconds since 1970.
ProgressUpdateRequest progress(std::int64_t minute, std::optional<bool> resume = std::nullopt,
                               std::optional<std::int64_t> createdAtMilliseconds = std::nullopt)
{
    std::optional<VantrelNetwork::Date> date;
    if (createdAtMilliseconds) {
        // Milliseconds allow fractions of a second, for example 1'500 for a marker at 1.5 s.
        date = VantrelNetwork::Date(std::chrono::milliseconds(*createdAtMilliseconds));
    }
    return ProgressUpdateRequest(minute, resume, date);
}

/// What the server would see of a request value.
struct Built {
    std::string method;
    // Still percent-encoded, so the tests can tell an encoded slash in an identifier from a path
    // separator.
    std::string pathAndQuery;
    // Names are matched by exact case here, unlike in HTTP itself, so lookups must spell a header
    // as the request does.
    std::map<std::string, std::string> headers;
    std::string body;
    bool handlesNotModified;
};

// Lets an exception from asURLRequest pass to the caller. A request that sets no method counts as
// GET.
Built build(const URLRequestConvertible& request)
{
    const URLRequest built = request.asURLRequest(base);
    Built result{built.httpMethod().value_or("GET"), built.url()->percentEncodedPath(), {}, "",
                 request.handlesNotModifiedResponse()};
    // The "?" is added whenever a query is present, even an empty one, so a request with no
    // parameters must leave its query out to match a bare path.
    if (auto query = built.url()->percentEncodedQuery()) {
        result.pathAndQuery += "?" + *query;
    }
    if (built.allHTTPHeaderFields()) {
        for (const auto& [name, value] : *built.allHTTPHeaderFields()) {
            result.headers[name] = value;
        }
    }
    if (built.httpBody()) {
        result.body = std::string(built.httpBody()->view());
    }
    return result;
}

// The marker text keeps a missing header apart from one that was sent with an empty value.
std::string header(const Built& built, const std::string& name)
{
    const auto found = built.headers.find(name);
    return found == built.headers.end() ? "<absent>" : found->second;
}

TEST(PersonalStateRequests, EveryRequestHasItsMethodPathQueryAndBody)
{
    const std::string ownerText = AccountCoding::uuidText(owner);
    const std::string movieText = AccountCoding::uuidText(movie);
    const std::string showText = AccountCoding::uuidText(uuidOf(2));
    const std::string episodeText = AccountCoding::uuidText(uuidOf(3));
    // Requests are held through their common base, so one table can cover unrelated types. The
    // owned flag says whether the expected-user header must be there, which depends on an owner
    // having been passed.
    struct Case {
        std::shared_ptr<URLRequestConvertible> request;
        std::string method;
        std::string pathAndQuery;
        std::string body;
        bool owned;
    };
    const std::set<HomeBootstrapSectionID> all(allHomeBootstrapSectionIDs.begin(), allHomeBootstrapSectionIDs.end());
    // The rows also pin edge cases. Page limits are held to 1 through 50: 0 and -5 become 1, while
    // 51 and 1000 become 50. An empty locale or cursor is left out, but a single space is sent as
    // "%20". Query items come in alphabetical order of name, as do the home sections. Episode
    // identifiers keep the order given, here 3 before 1, and an empty list gives no parameter.
    // Ratings are not clamped, so -2 reaches the body as it is.
    const std::vector<Case> cases{
        {std::make_shared<Personalization::GetMovieHistoryRequest>(), "GET", "/api/movies/history", "", false},
        {std::make_shared<Personalization::GetMovieHistoryPageRequest>("de", 0, "c1", owner, std::nullopt), "GET",
         "/api/movies/history/page?cursor=c1&limit=1&locale=de", "", true},
        {std::make_shared<Personalization::GetMovieContinueWatchingRequest>(""), "GET",
         "/api/movies/continue-watching", "", false},
        {std::make_shared<Personalization::GetUnifiedContinueWatchingRequest>(" "), "GET",
         "/api/continue-watching?locale=%20", "", false},
        {std::make_shared<Personalization::UpdateMovieProgressRequest>(movie, progress(12), bodyEncoder(), owner),
         "POST", "/api/movies/" + movieText + "/progress", R"({"runtimeMinute":12})", true},
        {std::make_shared<Personalization::CreateTrailerPlaybackSessionRequest>(
             "a/b&c", TrailerStreamSessionRequest(std::nullopt, std::nullopt), bodyEncoder(), std::nullopt),
         "POST", "/api/streams/a%2Fb%26c/playback-sessions", "{}", false},
        {std::make_shared<Personalization::GetHomeBootstrapRequest>(all, std::nullopt, 1000, owner, std::nullopt),
         "GET",
         "/api/home?include=continueWatching,movieWatchlist,recentMovies,recommendedMovies,recommendedShows,"
         "showWatchlist,trendingMovies&limit=50&version=1",
         "", true},
        {std::make_shared<Personalization::GetMovieUserStateRequest>(movie, "", std::nullopt, std::nullopt), "GET",
         "/api/movies/" + movieText + "/user-state", "", false},
        {std::make_shared<Personalization::GetShowHistoryRequest>(), "GET", "/api/shows/history", "", false},
        {std::make_shared<Personalization::GetShowHistoryPageRequest>(std::nullopt, 51, "", std::nullopt, ""), "GET",
         "/api/shows/history/page?limit=50", "", false},
        {std::make_shared<Personalization::GetShowContinueWatchingRequest>("fr"), "GET",
         "/api/shows/continue-watching?locale=fr", "", false},
        {std::make_shared<Personalization::UpdateShowProgressRequest>(uuidOf(2), uuidOf(3), std::nullopt,
                                                                      bodyEncoder(), owner),
         "POST", "/api/shows/" + showText + "/episodes/" + episodeText + "/progress", "", true},
        {std::make_shared<Personalization::GetShowUserStateRequest>(
             uuidOf(2), std::vector<boost::uuids::uuid>{uuidOf(3), uuidOf(1)}, std::nullopt, owner, std::nullopt),
         "GET", "/api/shows/" + showText + "/user-state?episodeIDs=" + episodeText + "," +
                    AccountCoding::uuidText(uuidOf(1)),
         "", true},
        {std::make_shared<Personalization::GetShowUserStateRequest>(uuidOf(2), std::vector<boost::uuids::uuid>{},
                                                                    std::nullopt, std::nullopt, std::nullopt),
         "GET", "/api/shows/" + showText + "/user-state", "", false},
        {std::make_shared<Ratings::GetMovieRatingsRequest>("en"), "GET", "/api/movies/ratings?locale=en", "", false},
        {std::make_shared<Ratings::RateMovieRequest>(movie, RatingUpdateRequest(-2), bodyEncoder(), owner), "POST",
         "/api/movies/" + movieText + "/rating", R"({"value":-2})", true},
        {std::make_shared<Ratings::RemoveMovieRatingRequest>(movie, owner), "DELETE",
         "/api/movies/" + movieText + "/rating", "", true},
        {std::make_shared<Ratings::GetShowRatingsRequest>(std::nullopt), "GET", "/api/shows/ratings", "", false},
        {std::make_shared<Ratings::RateShowRequest>(uuidOf(2), RatingUpdateRequest(8), bodyEncoder(), std::nullopt),
         "POST", "/api/shows/" + showText + "/rating", R"({"value":8})", false},
        {std::make_shared<Ratings::RemoveShowRatingRequest>(uuidOf(2), std::nullopt), "DELETE",
         "/api/shows/" + showText + "/rating", "", false},
        {std::make_shared<Watchlist::GetWatchlistRequest>("en"), "GET", "/api/movies/watchlist?locale=en", "", false},
        {std::make_shared<Watchlist::GetWatchlistPageRequest>("en", -5, std::nullopt, owner, std::nullopt), "GET",
         "/api/movies/watchlist/page?limit=1&locale=en", "", true},
        {std::make_shared<Watchlist::AddToWatchlistRequest>(movie, "en", owner), "POST",
         "/api/movies/" + movieText + "/watchlist?locale=en", "", true},
        {std::make_shared<Watchlist::RemoveFromWatchlistRequest>(movie, owner), "DELETE",
         "/api/movies/" + movieText + "/watchlist", "", true},
        {std::make_shared<Watchlist::GetShowWatchlistRequest>(std::nullopt), "GET", "/api/shows/watchlist", "", false},
        {std::make_shared<Watchlist::GetShowWatchlistPageRequest>(std::nullopt, 50, "n", std::nullopt, std::nullopt),
         "GET", "/api/shows/watchlist/page?cursor=n&limit=50", "", false},
        {std::make_shared<Watchlist::AddToShowWatchlistRequest>(uuidOf(2), std::nullopt, std::nullopt), "POST",
         "/api/shows/" + showText + "/watchlist", "", false},
        {std::make_shared<Watchlist::RemoveFromShowWatchlistRequest>(uuidOf(2), owner), "DELETE",
         "/api/shows/" + showText + "/watchlist", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathAndQuery);
        const Built built = build(*c.request);
        EXPECT_EQ(built.method, c.method);
        EXPECT_EQ(built.pathAndQuery, c.pathAndQuery);
        EXPECT_EQ(built.body, c.body);
        // Body-less POSTs and DELETEs still send the JSON headers.
        EXPECT_EQ(header(built, "Accept"), "application/json");
        EXPECT_EQ(header(built, "Content-Type"), "application/json; charset=utf-8");
        // The owner's upper-case identity, for the bearer interceptor to check and remove.
        EXPECT_EQ(header(built, personalExpectedUserHeader), c.owned ? ownerText : "<absent>");
        // Revisions in the table are absent or empty, so none of these reads may be conditional or
        // claim to handle a 304.
        EXPECT_EQ(header(built, "If-None-Match"), "<absent>");
        EXPECT_FALSE(built.handlesNotModified);
        // Compares two yes-or-no answers, so it fails both when a progress update lacks the key
        // and when any other request, such as a rating, carries one.
        EXPECT_EQ(header(built, "Idempotency-Key") != "<absent>", c.pathAndQuery.ends_with("/progress"));
    }
}

// Each revision goes through several request types, which must all decide alike whether it can be
// sent. A quote or a tab passes through unchanged inside the validator; carriage return, line feed
// and NUL each suppress the header.
TEST(PersonalStateRequests, ARevisionIsSentAsAWeakValidatorOnlyWhenItCanBeAHeaderValue)
{
    struct Case {
        std::optional<std::string> revision;
        std::string ifNoneMatch;
    };
    const std::vector<Case> cases{
        {std::nullopt, "<absent>"},
        {"", "<absent>"},
        {"abc", "W/\"abc\""},
        {"a\"b", "W/\"a\"b\""},
        {"tab\there", "W/\"tab\there\""},
        // A control character would make the request unbuildable: the read goes out
        // unconditional instead.
        {"evil\r\nX-Injected: 1", "<absent>"},
        {"lf\n", "<absent>"},
        {std::string("nul\0", 4), "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision.value_or("<none>"));
        // The revision is the last argument of each of these constructors, after the owner.
        const std::vector<std::shared_ptr<URLRequestConvertible>> requests{
            std::make_shared<Personalization::GetMovieHistoryPageRequest>(std::nullopt, 20, std::nullopt, owner,
                                                                          c.revision),
            std::make_shared<Personalization::GetHomeBootstrapRequest>(
                std::set<HomeBootstrapSectionID>{HomeBootstrapSectionID::showWatchlist,
                                                 HomeBootstrapSectionID::continueWatching},
                "en", 20, std::nullopt, c.revision),
            std::make_shared<Personalization::GetMovieUserStateRequest>(movie, std::nullopt, owner, c.revision),
            std::make_shared<Personalization::GetShowUserStateRequest>(uuidOf(2), std::vector<boost::uuids::uuid>{},
                                                                       std::nullopt, owner, c.revision),
            std::make_shared<Watchlist::GetShowWatchlistPageRequest>(std::nullopt, 20, std::nullopt, owner,
                                                                     c.revision),
        };
        for (const auto& request : requests) {
            const Built built = build(*request);
            EXPECT_EQ(header(built, "If-None-Match"), c.ifNoneMatch);
            // The flag has to follow the header: a 304 is an answer to a conditional request, so a
            // read that went out unconditional must not expect one.
            EXPECT_EQ(built.handlesNotModified, c.ifNoneMatch != "<absent>");
        }
    }
    // Names the sections in reverse, yet the query lists continueWatching first. The limit of 0 is
    // raised to 1.
    const Built home = build(Personalization::GetHomeBootstrapRequest(
        {HomeBootstrapSectionID::showWatchlist, HomeBootstrapSectionID::continueWatching}, std::nullopt, 0,
        std::nullopt, std::nullopt));
    EXPECT_EQ(home.pathAndQuery, "/api/home?include=continueWatching,showWatchlist&limit=1&version=1");
    // An empty section set still sends "include=" with no value, whereas the empty locale beside
    // it is dropped.
    EXPECT_EQ(build(Personalization::GetHomeBootstrapRequest({}, "", 7, std::nullopt, std::nullopt)).pathAndQuery,
              "/api/home?include=&limit=7&version=1");
}

TEST(PersonalStateRequests, TrailerSessionsRefuseIdentifiersThatNameNoStreamOfTheirOwn)
{
    // Standard URL resolution removes dot segments, so ".." would turn
    // "/api/streams/../playback-sessions" into "/api/playback-sessions". An empty identifier would
    // leave an empty segment.
    for (const char* identifier : {"", ".", ".."}) {
        SCOPED_TRACE(identifier);
        const Personalization::CreateTrailerPlaybackSessionRequest request(
            identifier, TrailerStreamSessionRequest(std::nullopt, "fp"), bodyEncoder(), owner);
        // Written out instead of using EXPECT_THROW, because the kind of error is checked as well.
        // An exception of another type leaves the block and fails the test.
        try {
            request.asURLRequest(base);
            ADD_FAILURE() << "built";
        } catch (const VantrelNetwork::NetworkError& error) {
            EXPECT_TRUE(error.isInvalidURL());
        }
    }
    // Three dots are an ordinary path segment, so this identifier is accepted unchanged.
    const Built dotted = build(Personalization::CreateTrailerPlaybackSessionRequest(
        "...", TrailerStreamSessionRequest(std::nullopt, "fp"), bodyEncoder(), owner));
    EXPECT_EQ(dotted.pathAndQuery, "/api/streams/.../playback-sessions");
    // The first field of the session request is absent and its key is left out, not written as
    // null.
    EXPECT_EQ(dotted.body, R"({"deviceFingerprint":"fp"})");
}

TEST(PersonalizationProgressIdempotencyKey, KeysDependOnlyOnAccountTitleMinuteAndMarker)
{
    using Key = PersonalizationProgressIdempotencyKey;
    // A literal hash fixes the whole recipe. Comparing keys only with each other would not notice
    // a change that alters all of them alike.
    EXPECT_EQ(Key::movie(movie, progress(42), std::nullopt),
              "progress-3e59c2e2e1adefdfb5de70ef5f41ad6e1c1dd5e0030b08bc5a8568c38a979332");
    // Negative minutes count as 0, so -3 and 0 share a key while 1 has its own.
    EXPECT_EQ(Key::movie(movie, progress(-3), std::nullopt), Key::movie(movie, progress(0), std::nullopt));
    EXPECT_NE(Key::movie(movie, progress(1), std::nullopt), Key::movie(movie, progress(0), std::nullopt));
    // The account is part of the key, and having none differs from having one.
    EXPECT_NE(Key::movie(movie, progress(1), uuidOf(1)), Key::movie(movie, progress(1), uuidOf(2)));
    EXPECT_NE(Key::movie(movie, progress(1), uuidOf(1)), Key::movie(movie, progress(1), std::nullopt));
    // A movie ignores marker fields.
    EXPECT_EQ(Key::movie(movie, progress(5, true, 1'500), owner), Key::movie(movie, progress(5), owner));

    const auto show = uuidOf(2);
    const auto episode = uuidOf(3);
    // The text that gets hashed, up to the minute: the kind, the owner (7), the show (2) and the
    // episode (3), each followed by a bar.
    const std::string prefix = "show|" + std::string("00000000-0000-0000-0000-000000000007|") +
                               "00000000-0000-0000-0000-000000000002|00000000-0000-0000-0000-000000000003|";
    // Pairs a request with the exact text whose SHA-256 must make up its key.
    struct Case {
        ProgressUpdateRequest request;
        std::string joined;
    };
    // The marker date counts only when resume is true; with false or no value it is ignored and
    // the text ends in "progress". Dates are written in seconds with at least one decimal: 1'500
    // ms gives "1.5", 1'000'000 ms gives "1000.0" and 1'700'000'000'250 ms gives "1700000000.25".
    const std::vector<Case> cases{
        {progress(-3), prefix + "0|progress"},
        {progress(9, false, 1'500), prefix + "9|progress"},
        {progress(9, std::nullopt, 1'500), prefix + "9|progress"},
        {progress(0, true), prefix + "0|resume"},
        {progress(0, true, 1'500), prefix + "0|resume|created:1.5"},
        {progress(0, true, 1'000'000), prefix + "0|resume|created:1000.0"},
        {progress(0, true, 1'700'000'000'250), prefix + "0|resume|created:1700000000.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        const std::string key = Key::show(show, episode, c.request, owner);
        EXPECT_EQ(key, "progress-" + sha256Hex(c.joined));
        // 9 characters for "progress-" and 64 for the digest. The length must hold before the next
        // check, since a search that starts at or past the end of a short key finds nothing and
        // would pass.
        ASSERT_EQ(key.size(), 73u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef", 9), std::string::npos);
    }
    // The shortest decimal that reads back as the same double, so 0.1 does not grow a tail of
    // digits, and whole numbers keep ".0".
    EXPECT_EQ(Key::shortestSecondsText(0.1), "0.1");
    EXPECT_EQ(Key::shortestSecondsText(-2.0), "-2.0");
}

// Builds the same movie update with two encoders that name body keys differently, the second also
// with resume and a marker. Equal keys show that the key comes from the account, title and minute
// and not from the encoded body.
TEST(PersonalizationProgressIdempotencyKey, ProgressRequestsCarryTheKeyOfTheirOwnFields)
{
    const auto plainEncoder = bodyEncoder();
    const auto snakeEncoder = AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
    const Built first =
        build(Personalization::UpdateMovieProgressRequest(movie, progress(42), plainEncoder, std::nullopt));
    const Built second =
        build(Personalization::UpdateMovieProgressRequest(movie, progress(42, true, 3'000), snakeEncoder, std::nullopt));
    // The same literal as in the test of the bare function, which also uses minute 42 and no
    // account.
    EXPECT_EQ(header(first, "Idempotency-Key"),
              "progress-3e59c2e2e1adefdfb5de70ef5f41ad6e1c1dd5e0030b08bc5a8568c38a979332");
    EXPECT_EQ(header(second, "Idempotency-Key"), header(first, "Idempotency-Key"));

    // An absent body counts as minute 0 without a marker.
    const Built bodiless = build(
        Personalization::UpdateShowProgressRequest(uuidOf(2), uuidOf(3), std::nullopt, plainEncoder, owner));
    // Only the key treats the missing body as minute 0; the request itself still goes out with an
    // empty body, as checked next.
    EXPECT_EQ(header(bodiless, "Idempotency-Key"),
              PersonalizationProgressIdempotencyKey::show(uuidOf(2), uuidOf(3), progress(0), owner));
    EXPECT_EQ(bodiless.body, "");
}

// Drives an authenticated client against a scripted loopback server that answers 503 twice and
// then succeeds, so one send has to produce three posts. What must stay the same from one attempt
// to the next is the key, the token and the body.
TEST(PersonalizationProgressIdempotencyKey, ARetriedProgressPostKeepsItsKeyAndGoesOutAsItsOwner)
{
    PersonalTesting::LoopbackWorld world;
    const std::string path = "/api/movies/" + AccountCoding::uuidText(movie) + "/progress";
    world.server.onSequence("POST", path,
                            {Testing::ScriptedReply::withStatus(503), Testing::ScriptedReply::withStatus(503),
                             Testing::ScriptedReply::json(R"({"movieID":"ABCDEF01-2345-4678-9ABC-DEF012345678",)"
                                                          R"("runtimeMinute":42})")});
    // User 1 is signed in; the update belongs to user 2.
    const auto owner2 = SessionTestSupport::userID(2);
    // The client and owner are passed as parameters by value, which places copies in the
    // coroutine's frame; they therefore live as long as the task and do not depend on the lambda
    // object.
    const HistoryEntry entry = world.run(
        [](std::shared_ptr<VantrelNetwork::NetworkClient> client, boost::uuids::uuid owner) -> Architecture::Task<HistoryEntry> {
            co_return co_await client->send<HistoryEntry>(
                Personalization::UpdateMovieProgressRequest(movie, progress(42), bodyEncoder(), owner),
                AccountTesting::snakeCaseDecoder());
        }(world.factory->makeAuthenticatedClient(), owner2));
    EXPECT_EQ(entry.runtimeMinute, 42);

    const auto requests = world.server.requests();
    // The exact count matters: it shows both retries took place and keeps the loop below from
    // passing on an empty list.
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        // A server can recognise a repeated update only if each attempt brings the same key, so
        // the key must not depend on the time or number of the attempt.
        EXPECT_EQ(request.header("Idempotency-Key"),
                  PersonalizationProgressIdempotencyKey::movie(movie, progress(42), owner2));
        // The token is user 2's although user 1 is signed in: the owner named by the request
        // decides which account it goes out as.
        EXPECT_EQ(request.header("Authorization"), "Bearer a2");
        // The header with the expected user serves inside the client only and must be gone by the
        // time the request reaches the server.
        EXPECT_FALSE(request.hasHeader(personalExpectedUserHeader));
        EXPECT_EQ(request.body, R"({"runtimeMinute":42})");
    }
}

} // namespace
} // namespace Vantrel
