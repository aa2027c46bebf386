/*
 * Checks that the console's routes have stable text identifiers, that equality and hashing agree
 * with those identifiers, and that the sections map to fixed texts and routes. A single table of
 * routes and expected identifiers feeds two tests: one compares each entry exactly, the other adds
 * further routes and compares every pair. The section test has its own table, read side by side
 * with the list of all sections. The fixed uuids are shared by all the route tests and are parsed
 * once, before the tests run.
 */
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "client/presentation/admin/console/AdminSection.h"

#include <gtest/gtest.h>

#include <boost/uuid/random_generator.hpp>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vantrel {
namespace {

using Route = AdminNavigationRoute;

// The parse result is dereferenced directly, so the text has to be a well-formed uuid. It is also
// called while the constants below are initialised.
boost::uuids::uuid uuid(std::string_view text) { return *AccountCoding::parseUUID(text); }

// Given in lower case here, while identifiers are expected in upper case as in UText, so the table
// also checks how ids are written out.
const boost::uuids::uuid U = uuid("aaaaaaaa-0000-4000-8000-00000000000a");
const boost::uuids::uuid S = uuid("BBBBBBBB-0000-4000-8000-00000000000B");
const boost::uuids::uuid A = uuid("CCCCCCCC-0000-4000-8000-00000000000C");
constexpr std::string_view UText = "AAAAAAAA-0000-4000-8000-00000000000A";

struct IdentifierCase {
    Route route;
    std::string id;
};

// Every case once, in declaration order, plus the payload forms that matter.
std::vector<IdentifierCase> identifierCases()
{
    // A string is needed because a literal cannot be joined to a string_view with +.
    const std::string u(UText);
    // The position of the first Route::kindCount entries is compared with kind(), so a new case
    // belongs at its declared place and extra payload forms at the end. A missing playback part is
    // written as "all" to keep its place: the user alone gives the id followed by ":all:all", the
    // second part alone gives ":all:" on its left and ":all" on its right.
    return {
        {Route::library(), "library"},
        {Route::activity(), "activity"},
        {Route::system(), "system"},
        {Route::analyticsUserProgress(U), "analyticsUserProgress:" + u},
        {Route::analyticsUserWatchlist(U), "analyticsUserWatchlist:" + u},
        {Route::analyticsUserHistory(U), "analyticsUserHistory:" + u},
        {Route::analyticsPlaybacks(U, S, A),
         "analyticsPlaybacks:" + u + ":BBBBBBBB-0000-4000-8000-00000000000B:CCCCCCCC-0000-4000-8000-00000000000C"},
        {Route::requestDetail("movie-550"), "requestDetail:movie-550"},
        {Route::requesters("a:b::c"), "requesters:a:b::c"},
        {Route::requestTitle("show-1399"), "requestTitle:show-1399"},
        {Route::downloadHistory(), "downloadHistory"},
        {Route::downloadHistoryCategory("failed"), "downloadHistoryCategory:failed"},
        {Route::missingShow(U), "missingShow:" + u},
        {Route::missingEpisode(U), "missingEpisode:" + u},
        {Route::analyticsActivityDetail(U), "analyticsActivityDetail:" + u},
        {Route::analyticsSessionRunDetail(U), "analyticsSessionRunDetail:" + u},
        {Route::analyticsSessionEventDetail(U), "analyticsSessionEventDetail:" + u},
        {Route::analyticsEpisodeDetail(U), "analyticsEpisodeDetail:" + u},
        {Route::analyticsErrorDetail(U), "analyticsErrorDetail:" + u},
        {Route::analyticsErrorDiagnostics(U), "analyticsErrorDiagnostics:" + u},
        {Route::analytics(), "analytics"},
        {Route::analyticsActivity(), "analyticsActivity"},
        {Route::analyticsUserSessions(), "analyticsUserSessions"},
        {Route::analyticsUserSessionDetail(U), "analyticsUserSessionDetail:" + u},
        {Route::analyticsUsers(), "analyticsUsers"},
        {Route::analyticsUserDetail(U), "analyticsUserDetail:" + u},
        {Route::analyticsContent(), "analyticsContent"},
        {Route::analyticsMovieDetail(U), "analyticsMovieDetail:" + u},
        {Route::analyticsShowDetail(U), "analyticsShowDetail:" + u},
        {Route::analyticsErrors(), "analyticsErrors"},
        {Route::downloads(), "downloads"},
        {Route::downloaderDetail(U), "downloaderDetail:" + u},
        {Route::rorAravItems(), "rorAravItems"},
        {Route::rorAravItemDetail(U), "rorAravItemDetail:" + u},
        {Route::requests(), "requests"},
        {Route::autoDownloads(), "autoDownloads"},
        {Route::missingReleasedEpisodes(), "missingReleasedEpisodes"},
        // The playback parts absent one by one, an empty text.
        {Route::analyticsPlaybacks(std::nullopt), "analyticsPlaybacks:all:all:all"},
        {Route::analyticsPlaybacks(U), "analyticsPlaybacks:" + u + ":all:all"},
        {Route::analyticsPlaybacks(std::nullopt, S), "analyticsPlaybacks:all:BBBBBBBB-0000-4000-8000-00000000000B:all"},
        {Route::requestDetail(""), "requestDetail:"},
    };
}

TEST(ConsoleRoutes, IdentifiersFollowTheCaseAndPayload)
{
    const std::vector<IdentifierCase> cases = identifierCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(cases[i].route.id(), cases[i].id);
        // Entries past kindCount repeat earlier cases with other payloads, so their position says
        // nothing about their kind.
        if (i < Route::kindCount) {
            EXPECT_EQ(static_cast<std::size_t>(cases[i].route.kind()), i) << "declaration order";
        }
    }
    std::set<std::string> ids;
    for (const IdentifierCase& item : cases) {
        ids.insert(item.route.id());
    }
    // A set keeps one copy of equal texts, so two table entries sharing an identifier would make
    // it smaller than the table.
    EXPECT_EQ(ids.size(), cases.size()) << "distinct routes have distinct identifiers";
}

TEST(ConsoleRoutes, EqualityIsByCaseAndPayload)
{
    // The same payload under two cases, so comparing the payload alone would not be enough.
    EXPECT_NE(Route::analyticsErrorDetail(U), Route::analyticsErrorDiagnostics(U));
    EXPECT_NE(Route::analyticsPlaybacks(std::nullopt, S), Route::analyticsPlaybacks(U, S));
    EXPECT_EQ(Route::analyticsPlaybacks(U, std::nullopt, A), Route::analyticsPlaybacks(U, std::nullopt, A));
    EXPECT_NE(Route::requestDetail("movie-550"), Route::requesters("movie-550"));
    // Text payloads are compared exactly, including upper and lower case.
    EXPECT_NE(Route::requestDetail("movie-550"), Route::requestDetail("Movie-550"));
    // The uuid is parsed a second time, which shows that ids are compared by value.
    EXPECT_EQ(Route::missingShow(uuid("aaaaaaaa-0000-4000-8000-00000000000a")), Route::missingShow(U));
}

// Random routes: equal exactly when their identifiers are equal, and equal routes hash alike.
TEST(ConsoleRoutes, RandomRoutesAreEqualExactlyWhenTheirIdentifiersAre)
{
    boost::uuids::random_generator random;
    // The last id is new on each run; the failure message below prints both identifiers, so a
    // failing pair can still be recognised.
    const std::vector<boost::uuids::uuid> ids = {U, S, A, random()};
    // Empty text and text with colons are the payloads most likely to blur where an identifier's
    // parts begin and end.
    const std::vector<std::string> texts = {"", ":", "movie-550", "a:b"};
    std::vector<Route> routes;
    for (const IdentifierCase& item : identifierCases()) {
        routes.push_back(item.route);
    }
    for (const auto& id : ids) {
        // With U this repeats a route from the table, so the pairs include equal routes that are
        // separate objects, not just a route compared with itself.
        routes.push_back(Route::analyticsUserDetail(id));
        routes.push_back(Route::downloaderDetail(id));
        routes.push_back(Route::analyticsPlaybacks(std::nullopt, std::nullopt, id));
        routes.push_back(Route::analyticsPlaybacks(id, id, id));
    }
    for (const auto& text : texts) {
        routes.push_back(Route::requesters(text));
        routes.push_back(Route::downloadHistoryCategory(text));
    }
    const std::hash<Route> hash;
    for (const Route& left : routes) {
        for (const Route& right : routes) {
            // Compares in both directions at once: equal routes with different identifiers fail,
            // and so do different routes with the same one.
            ASSERT_EQ(left == right, left.id() == right.id()) << left.id() << " / " << right.id();
            if (left == right) {
                ASSERT_EQ(hash(left), hash(right));
            }
        }
    }
    // The unordered set removes repeats by hash and equality, the ordered one below by identifier
    // text. Equal sizes mean that both ways find the same number of distinct routes.
    const std::unordered_set<Route> set(routes.begin(), routes.end());
    std::set<std::string> distinctIDs;
    for (const Route& route : routes) {
        distinctIDs.insert(route.id());
    }
    EXPECT_EQ(set.size(), distinctIDs.size());
}

// Checks each section's texts, symbol and route, and that its raw value leads back to it.
TEST(ConsoleSections, RowsAndRawValues)
{
    struct Row {
        AdminSection section;
        std::string_view raw, title, summary, symbol;
        Route route;
    };
    // The order has to match allAdminSections, since both are read with the same index. People is
    // the one section whose route has another name: it opens analyticsUsers.
    const std::vector<Row> rows = {
        {AdminSection::library, "library", "Library", "Downloads, requests, shows and sources", "books.vertical",
         Route::library()},
        {AdminSection::activity, "activity", "Activity", "Issues, sessions and viewing activity", "waveform.path.ecg",
         Route::activity()},
        {AdminSection::people, "people", "People", "Accounts, profiles and login access", "person.2",
         Route::analyticsUsers()},
        {AdminSection::system, "system", "System", "Server status and maintenance", "server.rack", Route::system()},
    };
    // Stops the test on a different size, because the loop indexes both lists.
    ASSERT_EQ(allAdminSections.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(allAdminSections[i], row.section);
        EXPECT_EQ(rawValue(row.section), row.raw);
        EXPECT_EQ(adminSection(row.raw), row.section);
        EXPECT_EQ(title(row.section), row.title);
        EXPECT_EQ(summary(row.section), row.summary);
        EXPECT_EQ(systemImage(row.section), row.symbol);
        EXPECT_EQ(route(row.section), row.route);
    }
    // Parsing takes the raw value only as written: other capitals, a title, a route's name, empty
    // text and surrounding spaces all give no section.
    for (const std::string_view other : {"Library", "PEOPLE", "analyticsUsers", "", " system", "people "}) {
        EXPECT_EQ(adminSection(other), std::nullopt) << other;
    }
}

} // namespace
} // namespace Vantrel
