// The movie-database and person pages in the real library window over the loopback server: a
// person's credits paged to their end, a credit card that leads to the library's movie and plays
// it, and a request reported available whose hero opens the library's copy.

#include "PlayedApplication.h"

#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <string>

namespace PersonPagesEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

// At 20 to a page this gives pages of 20, 20 and 5, so the last page is a partial one.
constexpr int creditCount = 45;
/// The credit that stands for the library's movie, on the first page.
constexpr int libraryCredit = 7;

/// Person 77's movie credits, `per` to a page: "Film <n>", the library's movie at `libraryCredit`.
ScriptedReply creditsPage(const Testing::RecordedRequest& request)
{
    const auto [page, per] = requestedPage(request, 20);
    std::string items;
    // Pages count from one and indexes from zero: page 3 at 20 to a page starts at 40, and the
    // minimum stops it after 44. A page past the end gives an empty list.
    for (int index = (page - 1) * per; index < std::min(page * per, creditCount); ++index) {
        const std::string number = std::to_string(index);
        // The comma goes in front of each item but the first. The raw strings break off in the
        // middle of the JSON, so the number completes both the id and the title, and `tmdbID` is
        // 1000 plus the index: credit 7 has 1007.
        items += (items.empty() ? "" : ",") + std::string(R"({"id":"credit-)") + number + R"(","mediaType":"movie","tmdbID":)" +
            std::to_string(1000 + index) + R"(,"role":"Lead",)" +
            (index == libraryCredit ? R"("title":"Seventy Seconds","isAvailableInLibrary":true,"resourceID":")" +
                                          std::string(playedMovieText) + "\"}"
                                    : R"("title":"Film )" + number + "\"}");
    }
    // Division rounded up: (45 + 20 - 1) / 20 = 64 / 20 = 3 pages. `per` must be above zero.
    const int pages = (creditCount + per - 1) / per;
    return ScriptedReply::json(R"({"items":[)" + items + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":)" +
                               std::to_string(per) + R"(,"total":)" + std::to_string(creditCount) + R"(,"pageCount":)" +
                               std::to_string(pages) + "}}");
}

TEST(PersonPagesEndToEnd, FortyFiveCreditsPageTwentyTwentyAndFiveAndTheLibrarysCardPlaysItsMovie)
{
    const fs::path stream = seventySecondStream();
    ASSERT_FALSE(stream.empty()) << "ffmpeg could not make the fixture";
    PlayedApplication app(stream);
    app.server.on("GET", "/api/people/tmdb/77", ScriptedReply::json(R"({"tmdbPersonID":77,"name":"Paged Person"})"));
    // A handler rather than a fixed reply, because the body depends on which page is asked for.
    app.server.onHandler("GET", "/api/people/tmdb/77/movies", creditsPage);
    app.server.on("GET", "/api/people/tmdb/77/shows",
                  ScriptedReply::json(R"({"items":[],"metadata":{"page":1,"per":20,"total":0,"pageCount":1}})"));
    ASSERT_TRUE(app.signIn());
    const QString page = QStringLiteral("mac.person");
    ASSERT_TRUE(app.open(MacContentRoute::person(77), page));
    EXPECT_TRUE(QuickTest::waitFor(
        [&] { return app.item(page)->property("title").toString() == QStringLiteral("Paged Person"); }));

    // Both helpers look their item up anew on each call, so a wait does not hold on to a pointer
    // to an item the page has since replaced or removed.
    const auto shownCards = [&] { return app.item(QStringLiteral("macPerson.movies"))->property("count").toInt(); };
    const auto loadMore = [&] { return app.item(QStringLiteral("mac.person.movies.loadMore")); };
    // The button is clicked next, so it has to be visible as well as the first 20 cards present.
    ASSERT_TRUE(QuickTest::waitFor([&] { return shownCards() == 20 && loadMore() && loadMore()->isVisible(); }));
    // Waiting for the new count after each click keeps the second click from landing while the
    // second page is still on its way.
    for (const int expected : {40, 45}) {
        app.clickOnPage(page, loadMore());
        ASSERT_TRUE(QuickTest::waitFor([&] { return shownCards() == expected; })) << shownCards();
    }
    // The button may be removed or merely hidden at the end; either one counts as gone.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !loadMore() || !loadMore()->isVisible(); }));
    // One request for each page. A fourth would mean the page asked beyond its last credit.
    EXPECT_EQ(app.server.count("GET", "/api/people/tmdb/77/movies"), 3U);
    // Indexes start at zero, so credit-44 is the forty-fifth card and the end of the list.
    EXPECT_TRUE(app.item(QStringLiteral("mac.person.credit.credit-44")) != nullptr);
    QuickTest::grab(*app.window(), QStringLiteral("person-end-to-end"));

    // The library's title: its card opens the library's movie page, whose Play plays it.
    app.clickOnPage(page, app.item(QStringLiteral("mac.person.credit.credit-") + QString::number(libraryCredit)));
    // The title is compared too, because the page's item can exist before its movie has arrived.
    const auto libraryPageShown = [&] {
        QQuickItem* shown = app.item(QStringLiteral("mac.movie.detail"));
        return shown && shown->property("title").toString() == QStringLiteral("Seventy Seconds");
    };
    ASSERT_TRUE(QuickTest::waitFor(libraryPageShown, std::chrono::seconds(20)));
    // A click on a button that is still hidden or disabled would be lost, so the test waits until
    // Play can take it.
    ASSERT_TRUE(QuickTest::waitFor(
        [&] {
            QQuickItem* play = app.item(QStringLiteral("macMovieDetail.play"));
            return play && play->isVisible() && play->isEnabled();
        },
        std::chrono::seconds(20)));
    app.clickOnPage(QStringLiteral("mac.movie.detail"), app.item(QStringLiteral("macMovieDetail.play")));
    EXPECT_TRUE(app.plays(MacPlaybackRequest::StartBehavior::resume, 59.5, 70))
        << "playback sessions asked for: " << app.server.count("POST", playbackSessionPath);
    // One click on Play must ask the server for one session.
    EXPECT_EQ(app.server.count("POST", playbackSessionPath), 1U);
}

TEST(PersonPagesEndToEnd, ARequestReportedAvailableOpensTheLibrarysCopyFromTheHero)
{
    // Built without a stream, as this test stops at the library's page and plays nothing.
    PlayedApplication app;
    app.server.on("GET", "/api/movies/tmdb/9101",
                  ScriptedReply::json(R"({"tmdbID":9101,"title":"Requested Film","genres":[],"credits":[],"videos":[]})"));
    // The lookup answers for the same movie number as the details above, 9101. Its `libraryItemID`
    // is what ties the request to the library's movie.
    app.server.on("GET", "/api/requests/lookup",
                  ScriptedReply::json(std::string(R"({"media_type":"movie","tmdbID":9101,"title":"Requested Film",)") +
                                      R"("status":"available","in_library":true,"requested_by_current_user":true,)" +
                                      R"("id":"0000000A-0000-0000-0000-000000000095","libraryItemID":")" + playedMovieText +
                                      "\"}"));
    ASSERT_TRUE(app.signIn());
    const QString page = QStringLiteral("mac.tmdb.movie");
    ASSERT_TRUE(app.open(MacContentRoute::tmdbMovie(9101), page));
    // Once the request is known to be available, the hero leads to the library's copy.
    const QString status = QStringLiteral("mac.media.request.status");
    // The click has to wait for this status, since where the hero leads depends on the lookup's
    // reply and not on the movie's details.
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return app.item(status) && app.item(status)->property("text").toString() == QStringLiteral("Available"); },
        std::chrono::seconds(20)));
    // The page still shows the movie-database title here. The library's copy has another one,
    // "Seventy Seconds", so the title tells the two pages apart after the click.
    EXPECT_EQ(app.item(page)->property("title").toString(), QStringLiteral("Requested Film"));
    const QString hero = QStringLiteral("macTMDBDetail.hero");
    ASSERT_TRUE(app.item(hero)->isEnabled());
    app.clickOnPage(page, app.item(hero));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] {
            QQuickItem* shown = app.item(QStringLiteral("mac.movie.detail"));
            return shown && shown->property("title").toString() == QStringLiteral("Seventy Seconds");
        },
        std::chrono::seconds(20)));
    // The library's movie is fetched once for the one click on the hero.
    EXPECT_EQ(app.server.count("GET", playedMoviePath), 1U);
}

} // namespace PersonPagesEndToEndTests
