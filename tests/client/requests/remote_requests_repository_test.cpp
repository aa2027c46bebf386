/*
 * Runs RemoteRequestsRepository against a scripted loopback server and checks both directions:
 * what goes out on the wire and how replies are read. A fixture test first registers a reply for a
 * method and path, then drives the repository's task to its end with main.run, and last compares
 * the result with the request the server recorded. The reply has to be registered before the task
 * runs. The parameter rules of discovery are also checked without a server, by building the
 * request object directly.
 */
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteRequestsRepository.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/DateFormats.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Testing::RecordedRequest;
using Testing::ScriptedReply;

// The keys here are written media_type and in_library, while showJSON uses mediaType and
// inLibrary. Tests that read both records therefore require one decoder to accept either spelling.
const std::string movieJSON =
    R"({"id":"0000000a-0000-0000-0000-000000000001","media_type":"movie","tmdbID":550,"title":"Fight Club",)"
    R"("status":"downloading","in_library":false,"requested_by_current_user":true})";
// This record has no id and holds its title under name. The lookup test expects the identity
// show-1399 for it, put together from media type and tmdbID.
const std::string showJSON = R"({"mediaType":"show","tmdbID":1399,"name":"Thrones","status":"available","inLibrary":true})";

class RemoteRequestsRepositoryTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so api must stay above repository, whose initialiser
    // asks it for a client.
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    RemoteRequestsRepository repository{api.authenticatedClient(), AccountTesting::snakeCaseDecoder()};

    RecordedRequest onlyRequest() const { return api.onlyRequest(); }
};

TEST_F(RemoteRequestsRepositoryTest, DiscoveryClampsAndOrdersItsQueryAndReadsBothLists)
{
    api.server.on("GET", "/api/requests/discover",
                  ScriptedReply::json(R"({"movies":[)" + movieJSON + R"(],"shows":[)" + showJSON + "]}"));
    // Every argument needs correcting: the query and locale lose their outer spaces, page 0 is
    // raised to 1, limit 100 is cut to 50, and show, movie goes out as movie,show.
    const MediaRequestDiscoveryResponse response = main.run(repository.discover(
        " q ", 0, 100, " en-US ", {MediaRequestMediaType::show, MediaRequestMediaType::movie}));
    // ASSERT stops the test here on a wrong count, since the indexing below would read past the
    // end of an empty list.
    ASSERT_EQ(response.movies.size(), 1u);
    ASSERT_EQ(response.shows.size(), 1u);
    EXPECT_EQ(response.movies[0].title, "Fight Club");
    EXPECT_TRUE(response.movies[0].allowsCurrentUserRemoval());
    EXPECT_EQ(response.shows[0].title, "Thrones");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    // The raw text pins what the parsed pairs below cannot show: the names are in alphabetical
    // order and the comma between types is not percent-encoded.
    EXPECT_EQ(request.rawQuery, "limit=50&locale=en-US&page=1&query=q&types=movie,show");
    EXPECT_EQ(request.query, (std::vector<std::pair<std::string, std::string>>{
                                 {"limit", "50"}, {"locale", "en-US"}, {"page", "1"}, {"query", "q"},
                                 {"types", "movie,show"}}));
    EXPECT_EQ(request.header("Accept"), "application/json");
    // The test passes no token itself; it has to come from the authenticated client the fixture
    // got from api.
    EXPECT_EQ(request.header("Authorization"), "Bearer stored-active");
}

TEST(RemoteRequestsRepositoryQueryTest, DiscoveryParametersFollowTheirRules)
{
    using enum MediaRequestMediaType;
    struct Case {
        std::string query;
        std::int64_t page;
        std::int64_t limit;
        std::optional<std::string> locale;
        std::vector<MediaRequestMediaType> types;
        VantrelNetwork::QueryParameters expected;
    };
    // Row one keeps page 3, raises limit -5 to 1 and omits both locale and types. Row two sits on
    // the upper limit of 50, drops a blank locale and merges the repeated movie. Row three raises
    // page -2 to 1 and cuts 51 to 50; its blank query is still sent, as an empty value, unlike a
    // blank locale.
    const Case cases[] = {
        {"dune", 3, -5, std::nullopt, {}, {{"query", "dune"}, {"page", "3"}, {"limit", "1"}}},
        {"dune", 1, 50, "  ", {movie, movie}, {{"query", "dune"}, {"page", "1"}, {"limit", "50"}, {"types", "movie"}}},
        {"  ", -2, 51, "es", {show}, {{"query", ""}, {"page", "1"}, {"limit", "50"}, {"locale", "es"}, {"types", "show"}}},
    };
    for (const auto& [query, page, limit, locale, types, expected] : cases) {
        EXPECT_EQ(RemoteRequestsRepository::DiscoverRequestsRequest(query, page, limit, locale, types).queryParameters(),
                  expected)
            << query << " " << page << " " << limit;
    }
}

TEST_F(RemoteRequestsRepositoryTest, LookupSendsTheTitleAndReadsTheRecordOrFailsWithTheStatus)
{
    // Both lookups use the same path, so the replies are told apart by order alone: the first call
    // gets the record, the second the 404.
    api.server.onSequence("GET", "/api/requests/lookup",
                          {ScriptedReply::json(showJSON), ScriptedReply::withStatus(404, R"({"error":true})")});
    EXPECT_EQ(main.run(repository.lookup(MediaRequestMediaType::show, 1399, std::nullopt)).stableIdentity(),
              "show-1399");
    EXPECT_EQ(api.server.requests().front().rawQuery, "mediaType=show&tmdbID=1399");
    try {
        main.run(repository.lookup(MediaRequestMediaType::movie, 550, "en"));
        // Reached only when nothing was thrown. Without it a lookup that ignored the status would
        // pass unnoticed.
        ADD_FAILURE() << "a 404 succeeded";
    } catch (const VantrelNetwork::NetworkError& error) {
        // The error body is no request record, yet the caller must see the status and not a
        // decoding failure.
        EXPECT_EQ(error.statusCode(), 404);
    }
    EXPECT_EQ(api.server.requests().back().rawQuery, "locale=en&mediaType=movie&tmdbID=550");
}

TEST_F(RemoteRequestsRepositoryTest, CreatePostsTheBodyWithFieldNamesSortedAndNoQueryWithoutLocale)
{
    // The reply has status 201, so creation must accept success codes other than 200.
    api.server.on("POST", "/api/requests", ScriptedReply::json(movieJSON, 201));
    CreateMediaRequest body;
    body.mediaType = MediaRequestMediaType::movie;
    body.tmdbID = 550;
    body.title = "Fight Club";
    body.posterPath = "/p.jpg";
    // Seconds since the Unix epoch: 1714521600 is 19844 whole days, which is midnight UTC on
    // 2024-05-01, the date expected in the body.
    body.releaseDate = VantrelNetwork::detail::dateFromSeconds(1714521600);
    const MediaRequestSummary created = main.run(repository.create(body, "  "));
    EXPECT_EQ(created.status, MediaRequestStatus::downloading);

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.rawQuery, "");
    // The body is compared as text, so a change in key order, slash escaping or date format fails
    // here even if the JSON means the same.
    EXPECT_EQ(request.body, R"({"mediaType":"movie","posterPath":"/p.jpg","releaseDate":"2024-05-01T00:00:00Z",)"
                            R"("title":"Fight Club","tmdbID":550})");
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(RemoteRequestsRepositoryTest, MineReadsAListAndSendsOnlyTheTrimmedLocale)
{
    // The empty array comes first and must be read as an empty list, not as an error.
    api.server.onSequence("GET", "/api/requests/mine",
                          {ScriptedReply::json("[]"), ScriptedReply::json("[" + movieJSON + "," + showJSON + "]")});
    EXPECT_TRUE(main.run(repository.fetchMine(std::nullopt)).empty());
    const std::vector<MediaRequestSummary> mine = main.run(repository.fetchMine(" es-MX "));
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[1].mediaType, MediaRequestMediaType::show);
    const auto requests = api.server.requests();
    EXPECT_EQ(requests[0].rawQuery, "");
    EXPECT_EQ(requests[1].rawQuery, "locale=es-MX");
}

TEST_F(RemoteRequestsRepositoryTest, DeleteAddressesTheUpperCaseIDAndSucceedsWithoutContent)
{
    // The id is parsed from lower-case text, while the path registered below spells it in upper
    // case.
    const auto id = *AccountCoding::parseUUID("0000000a-00bc-0000-0000-0000000000ef");
    api.server.on("DELETE", "/api/requests/0000000A-00BC-0000-0000-0000000000EF", ScriptedReply::withStatus(204));
    // A 204 carries no body, so this returns normally only if the repository does not try to
    // decode one.
    main.run(repository.deleteRequest(id));
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.rawQuery, "");
}

TEST_F(RemoteRequestsRepositoryTest, OneRecordWithoutInLibraryFailsTheWholeDiscovery)
{
    // The first movie is valid and the second lacks inLibrary. The bad record is not skipped: the
    // caller gets no partial list.
    api.server.on("GET", "/api/requests/discover",
                  ScriptedReply::json(R"({"movies":[)" + movieJSON +
                                      R"(,{"mediaType":"movie","tmdbID":2,"status":"pending"}],"shows":[]})"));
    try {
        main.run(repository.discover("q", 1, 20, std::nullopt, {}));
        ADD_FAILURE() << "the discovery succeeded";
    } catch (const VantrelNetwork::NetworkError& error) {
        // isDecoding separates a body that could not be read from a bad status, which the lookup
        // test covers.
        EXPECT_TRUE(error.isDecoding());
    }
}

} // namespace
} // namespace Vantrel
