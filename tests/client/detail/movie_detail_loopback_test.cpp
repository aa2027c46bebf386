// The movie page's screen model over the real repositories and use cases on the loopback
// server: the movie and the user's state with its fall-backs, and sharing with and without the
// server's share page.

#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/detail/detail_loopback_world.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace MovieDetailLoopbackTests {

using Testing::ScriptedReply;

// The byte 0xAB puts hex letters into the id's text. The sharing test needs them: an id of digits
// alone reads the same in upper and lower case, and its ASSERT_NE would stop the test.
const boost::uuids::uuid servedMovieID = AccountTesting::uuidOf(0xAB);
const std::string servedMovieText = AccountCoding::uuidText(servedMovieID);
const std::string moviePath = "/api/movies/" + servedMovieText;

/// A library movie as the server sends it; `tmdb` is the text of its "tmdb" record, if any.
std::string movieJSON(const std::string& title, const std::string& extra = "")
{
    // `extra` goes in raw just before the closing brace, so it must bring its own leading comma,
    // as in `,"tmdbID":949`. The title is not escaped either; a quote in it would break the JSON.
    return R"({"id":")" + servedMovieText + R"(","title":")" + title +
           R"(","year":1995,"hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[])" + extra + "}";
}

struct MovieDetailLoopbackWorld : DetailTesting::DetailLoopbackWorld<MovieDetailViewModel> {
    MovieDetailLoopbackWorld() : DetailLoopbackWorld(servedMovieID) {}
};

TEST(MovieDetailLoopbackTest, TheUserStateOrItsFallBacksFillThePageFromTheServer)
{
    // The numbers tell which source filled the page: rating 8 and minute 12 stand only in the user
    // state, 7 and 33 only in the two collection lists. The watchlist flag has no list to fall
    // back on here, so it stays false when the state fails.
    const struct {
        const char* name;
        int status;
        bool watchlist;
        std::int64_t rating;
        std::int64_t minute;
    } cases[] = {
        {"state served", 200, true, 8, 12},
        {"no state here", 404, false, 7, 33},
        {"state failing", 500, false, 7, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieDetailLoopbackWorld world;
        world.server.on("GET", moviePath, ScriptedReply::json(movieJSON("Heat")));
        world.server.on("GET", moviePath + "/user-state",
                        c.status == 200
                            ? ScriptedReply::json(R"({"version":1,"movieID":")" + servedMovieText +
                                                  R"(","fetchedAt":1700000000,"revision":"m1",)"
                                                  R"("watchlist":{"isInWatchlist":true},"rating":{"value":8},)"
                                                  R"("progress":{"runtimeMinute":12},"downloads":[],"partialErrors":[]})")
                            : ScriptedReply::withStatus(c.status));
        // Both lists are scripted even when the user state is served. The zero counts below then
        // show that the page did not ask, not that an answer was lacking.
        world.server.on("GET", "/api/movies/continue-watching",
                        ScriptedReply::json(R"([{"movieID":")" + servedMovieText + R"(","runtimeMinute":33,"movie":{}}])"));
        world.server.on("GET", "/api/movies/ratings",
                        ScriptedReply::json(R"([{"movieID":")" + servedMovieText + R"(","value":7,"movie":{}}])"));
        world.send(MovieDetailAction::load());

        // The observable holds an optional, so one `*` reads the current value and the `->` on the
        // next line reaches into it. The ASSERT must come first, because an empty optional must
        // not be dereferenced.
        ASSERT_TRUE(*world.model->movie);
        EXPECT_EQ((*world.model->movie)->title, "Heat");
        EXPECT_FALSE(*world.model->errorMessage);
        EXPECT_EQ(*world.model->isInWatchlist, c.watchlist);
        ASSERT_TRUE(*world.model->currentRatingEntry);
        EXPECT_EQ(world.model->currentRatingEntry->value().value, c.rating);
        ASSERT_TRUE(*world.model->continueWatchingEntry);
        EXPECT_EQ(world.model->continueWatchingEntry->value().runtimeMinute, c.minute);
        // A served state makes both lists needless. A 404 and a 500 are treated alike: each costs
        // one request per list.
        EXPECT_EQ(world.server.count("GET", "/api/movies/continue-watching"), c.status == 200 ? 0u : 1u);
        EXPECT_EQ(world.server.count("GET", "/api/movies/ratings"), c.status == 200 ? 0u : 1u);
        EXPECT_EQ(world.server.count("GET", moviePath), 1u);
    }
}

// The user state answers 404 as well, which in the test above led to the two lists. Here the
// failed movie must stop that path, so the list's count stays at zero.
TEST(MovieDetailLoopbackTest, AFailingMovieShowsTheServersErrorAndNoUserStateIsApplied)
{
    MovieDetailLoopbackWorld world;
    world.server.on("GET", moviePath, ScriptedReply::withStatus(404));
    world.server.on("GET", moviePath + "/user-state", ScriptedReply::withStatus(404));
    world.send(MovieDetailAction::load());
    EXPECT_FALSE(*world.model->movie);
    ASSERT_TRUE(*world.model->errorMessage);
    EXPECT_FALSE(*world.model->continueWatchingEntry);
    EXPECT_EQ(world.server.count("GET", "/api/movies/continue-watching"), 0u);
    EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "ERROR Failed fetching movie detail: ").size(), 2u)
        << "the use case's line and the page's";
}

TEST(MovieDetailLoopbackTest, SharingPreparesTheServersPageOnlyForATitleItCanName)
{
    const std::string contentID = AccountCoding::uuidText(servedMovieID);
    ASSERT_NE(contentID, boost::uuids::to_string(servedMovieID)) << "the log names the id in upper case";
    const std::string lowerID = boost::uuids::to_string(servedMovieID);
    // The link is chosen in steps. Without a movie-database id, or with 0, it is the app's own
    // link with the lower-case id; with id 949 but a blank title it is the public movie page; with
    // both, the server is asked and its url is used.
    const struct {
        const char* name;
        std::string movie;
        bool asksServer;
        std::string url;
    } cases[] = {
        {"no movie-database id", movieJSON("Heat"), false, "vantrel2://movie/" + lowerID},
        {"movie-database id 0", movieJSON("Heat", R"(,"tmdbID":0)"), false, "vantrel2://movie/" + lowerID},
        {"a blank title", movieJSON("  ", R"(,"tmdbID":949)"), false, "https://www.themoviedb.org/movie/949"},
        {"a page prepared", movieJSON("Heat", R"(,"tmdbID":949)"), true, "https://share.example/m/949"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieDetailLoopbackWorld world;
        world.server.on("GET", moviePath, ScriptedReply::json(c.movie));
        world.server.on("GET", moviePath + "/user-state", ScriptedReply::withStatus(404));
        world.server.on("GET", "/api/movies/continue-watching", ScriptedReply::json("[]"));
        world.server.on("GET", "/api/movies/ratings", ScriptedReply::json("[]"));
        // The reply is scripted for every case, so a count of zero comes from the page's decision
        // and not from a failed request.
        world.server.on("POST", "/api/share/prepare",
                        ScriptedReply::json(R"({"url":"https://share.example/m/949","media_type":"movie","tmdbID":949})"));
        world.send(MovieDetailAction::load());
        world.send(MovieDetailAction::shareTapped());

        EXPECT_EQ(world.server.count("POST", "/api/share/prepare"), c.asksServer ? 1u : 0u);
        // This is a copy. It is still needed after the page's intent is cleared, and it is what
        // the completed shares are reported with.
        const std::optional<ShareContentUseCase::ShareIntent> intent = *world.model->shareIntent;
        ASSERT_TRUE(intent);
        EXPECT_EQ(intent->contentID, servedMovieID);
        ASSERT_TRUE(intent->url);
        EXPECT_EQ(intent->url->absoluteString(), c.url);
        // The prepare request must be the last one the server saw for `back()` to find it. The
        // year 1995 travels as the text "1995".
        if (c.asksServer) {
            EXPECT_EQ(world.server.requests().back().body,
                      R"({"mediaType":"movie","releaseLabel":"1995","title":"Heat","tmdbID":949})");
        }

        // The channel is trimmed for the log, so " mail.service " becomes "mail.service". A
        // channel of blanks and a missing one both become "unknown".
        world.model->recordShareCompleted(*intent, std::string(" mail.service "));
        world.model->recordShareCompleted(*intent, std::string("  "));
        world.model->recordShareCompleted(*intent, std::nullopt);
        EXPECT_EQ(world.shareLines(),
                  (std::vector<std::string>{
                      "INFO event=share_clicked source=movie_detail movieID=" + contentID + " has_url=true",
                      "INFO event=share_completed source=movie_detail movieID=" + contentID + " channel=mail.service",
                      "INFO event=share_completed source=movie_detail movieID=" + contentID + " channel=unknown",
                      "INFO event=share_completed source=movie_detail movieID=" + contentID + " channel=unknown"}));
        EXPECT_EQ(*world.model->shareIntent, intent) << "reporting a completed share leaves the intent";
        // Clearing is a separate step that the caller takes after reporting. Until then the intent
        // stays readable, as the check above shows.
        world.model->clearShareIntent();
        EXPECT_FALSE(*world.model->shareIntent);
    }
}

} // namespace MovieDetailLoopbackTests
} // namespace Vantrel
