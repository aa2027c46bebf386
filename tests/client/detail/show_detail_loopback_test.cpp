// The show page's screen model over the real repositories and use cases on the loopback
// server: the show and the user's state with its fall-backs, and sharing with and without the
// server's share page.

#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/detail/detail_loopback_world.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace ShowDetailLoopbackTests {

using Testing::ScriptedReply;

// The byte 0xAC puts letters into the id, so its upper-case and lower-case spellings differ and
// the sharing test can tell which one was used. The text and the path below are built from it in
// turn, so the three have to keep this order: namespace-scope objects of one source file are
// initialised from top to bottom.
const boost::uuids::uuid servedShowID = AccountTesting::uuidOf(0xAC);
const std::string servedShowText = AccountCoding::uuidText(servedShowID);
const std::string showPath = "/api/shows/" + servedShowText;
const std::string firstEpisodeText = AccountCoding::uuidText(AccountTesting::uuidOf(0xE1));
const std::string secondEpisodeText = AccountCoding::uuidText(AccountTesting::uuidOf(0xE2));

// The id goes between the quotes unescaped, so it has to be plain uuid text. The result is a
// season 1 episode with an empty list of video variants, enough for the page to find it by id.
std::string episodeJSON(const std::string& id, int number)
{
    return R"({"id":")" + id + R"(","seasonNumber":1,"episodeNumber":)" + std::to_string(number) +
           R"(,"title":"Episode","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[]})";
}

/// A library show as the server sends it, with two episodes; `extra` adds keys (and "id" unless
/// `withID` is false).
std::string showJSON(const std::string& title, const std::string& extra = "", bool withID = true)
{
    // The extra keys land right behind the closing bracket of the episode list, so a non-empty
    // value has to bring its own leading comma, as in ,"tmdbID":0. Without it the object would not
    // parse.
    return std::string("{") + (withID ? R"("id":")" + servedShowText + R"(",)" : "") + R"("title":")" + title +
           R"(","seasons":[],"episodes":[)" + episodeJSON(firstEpisodeText, 1) + "," +
           episodeJSON(secondEpisodeText, 2) + "]" + extra + "}";
}

// The nested episode says season 1, episode 2 whatever id is passed, so a test has to recognise
// the entry by its episode id and minute, not by these numbers.
std::string continueWatchingJSON(const std::string& episodeText, int minute)
{
    return R"({"showID":")" + servedShowText + R"(","episodeID":")" + episodeText + R"(","runtimeMinute":)" +
           std::to_string(minute) + R"(,"episode":{"episodeID":")" + episodeText +
           R"(","seasonNumber":1,"episodeNumber":2},"show":{"genres":[],"videos":[]}})";
}

// The base world is built with servedShowID, the id that showPath is made from. A different id
// here would make the page ask for paths that have no scripted reply.
struct ShowDetailLoopbackWorld : DetailTesting::DetailLoopbackWorld<ShowDetailViewModel> {
    explicit ShowDetailLoopbackWorld(std::optional<std::string> locale = std::string("en-US"))
        : DetailLoopbackWorld(servedShowID, std::move(locale))
    {
    }

    /// Serves `show` with a missing user state and empty fall-back lists, and loads it.
    void loadWithoutUserState(const std::string& show)
    {
        // The replies are scripted before the load is sent, because the load triggers the
        // requests. The 404 sends the page on to the two lists, and their empty arrays hold no
        // entry and no rating for the show.
        server.on("GET", showPath, ScriptedReply::json(show));
        server.on("GET", showPath + "/user-state", ScriptedReply::withStatus(404));
        server.on("GET", "/api/shows/continue-watching", ScriptedReply::json("[]"));
        server.on("GET", "/api/shows/ratings", ScriptedReply::json("[]"));
        send(ShowDetailAction::load());
    }
};

TEST(ShowDetailLoopbackTest, TheUserStateOrItsFallBacksFillThePageFromTheServer)
{
    // The user state and the fall-back lists carry different values, so each result tells its
    // source: rating 8, minute 12 and the first episode come from the state; rating 7, minute 33
    // and the second episode come from the lists. The lists say nothing about the watchlist, so it
    // stays false in both fall-back cases, and a 500 is treated just like a 404.
    const struct {
        const char* name;
        int status;
        bool watchlist;
        std::int64_t rating;
        std::string episode;
        std::int64_t minute;
    } cases[] = {
        {"state served", 200, true, 8, firstEpisodeText, 12},
        {"no state here", 404, false, 7, secondEpisodeText, 33},
        {"state failing", 500, false, 7, secondEpisodeText, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailLoopbackWorld world;
        world.server.on("GET", showPath, ScriptedReply::json(showJSON("Lost")));
        world.server.on(
            "GET", showPath + "/user-state",
            c.status == 200
                ? ScriptedReply::json(R"({"version":1,"showID":")" + servedShowText +
                                      R"(","fetchedAt":1700000000,"revision":"s1",)"
                                      R"("watchlist":{"isInWatchlist":true},"rating":{"value":8},)"
                                      R"("progress":{"episodes":[{"episodeID":")" + firstEpisodeText +
                                      R"(","seasonNumber":1,"episodeNumber":1,"runtimeMinute":12,)"
                                      R"("isNextEpisodeResumeMarker":false}],"hasMore":false},)"
                                      R"("downloads":[],"partialErrors":[]})")
                : ScriptedReply::withStatus(c.status));
        // Both lists are served in the 200 case too. If the page asked for them although the state
        // had arrived, the request would succeed and show up in the counts below.
        world.server.on("GET", "/api/shows/continue-watching",
                        ScriptedReply::json("[" + continueWatchingJSON(secondEpisodeText, 33) + "]"));
        world.server.on("GET", "/api/shows/ratings",
                        ScriptedReply::json(R"([{"showID":")" + servedShowText +
                                            R"(","value":7,"show":{"genres":[],"videos":[]}}])"));
        world.send(ShowDetailAction::load());

        ASSERT_TRUE(*world.model->show);
        EXPECT_EQ((*world.model->show)->title, "Lost");
        EXPECT_FALSE(*world.model->errorMessage);
        EXPECT_EQ(*world.model->isInWatchlist, c.watchlist);
        EXPECT_EQ(world.model->currentRatingValue(), c.rating);
        ASSERT_TRUE(*world.model->continueWatchingEntry);
        EXPECT_EQ(AccountCoding::uuidText(world.model->continueWatchingEntry->value().episode.episodeID), c.episode);
        EXPECT_EQ(world.model->continueWatchingEntry->value().runtimeMinute, c.minute);
        // The entry names an episode by id, and the resume context has to find it among the
        // episodes of the loaded show. This fails if the entry is applied but cannot be joined to
        // the show.
        const auto context = world.model->resumeContext(**world.model->show);
        ASSERT_TRUE(context);
        EXPECT_EQ(AccountCoding::uuidText(*context->episode.id), c.episode);
        // A fall-back list is fetched once when the state is missing or failing, and not at all
        // when it was served.
        EXPECT_EQ(world.server.count("GET", "/api/shows/continue-watching"), c.status == 200 ? 0u : 1u);
        EXPECT_EQ(world.server.count("GET", "/api/shows/ratings"), c.status == 200 ? 0u : 1u);
        // This counts the exact path: the user state lives under the same prefix and was requested
        // as well, yet the count has to be 1.
        EXPECT_EQ(world.server.count("GET", showPath), 1u);
        EXPECT_FALSE(*world.model->isPlaybackUserStateLoading);
    }
}

TEST(ShowDetailLoopbackTest, AFailingShowShowsTheServersErrorAndNoUserStateIsApplied)
{
    ShowDetailLoopbackWorld world;
    world.server.on("GET", showPath, ScriptedReply::withStatus(404));
    // The user state is missing as well, which would normally lead to the fall-back lists. With no
    // show to apply them to, neither list may be requested.
    world.server.on("GET", showPath + "/user-state", ScriptedReply::withStatus(404));
    world.send(ShowDetailAction::load());
    EXPECT_FALSE(*world.model->show);
    ASSERT_TRUE(*world.model->errorMessage);
    EXPECT_FALSE(*world.model->continueWatchingEntry);
    EXPECT_EQ(world.server.count("GET", "/api/shows/continue-watching"), 0u);
    EXPECT_EQ(world.server.count("GET", "/api/shows/ratings"), 0u);
    // The message is logged at two levels, so dropping either line or logging a third time changes
    // the count.
    EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "ERROR Failed fetching show detail: ").size(), 2u)
        << "the use case's line and the page's";
    EXPECT_EQ(world.model->playbackUserStateLoadCount(), 0);
}

TEST(ShowDetailLoopbackTest, SharingPreparesTheServersPageOnlyForATitleItCanName)
{
    // The id has two spellings here: the log lines use the upper-case text, while the app link
    // uses the lower-case one that Boost writes. The assertion makes sure that the two really
    // differ, so mixing them up cannot pass unnoticed.
    const std::string contentID = AccountCoding::uuidText(servedShowID);
    ASSERT_NE(contentID, boost::uuids::to_string(servedShowID)) << "the log names the id in upper case";
    const std::string appLink = "vantrel2://show/" + boost::uuids::to_string(servedShowID);
    // The core's id and first air date feed the prepare request: 4607 is sent as tmdbID, and
    // 2019-05-01 is cut to the release label 2019.
    const std::string core = R"(,"tmdb":{"core":{"tmdbID":4607,"firstAirDate":"2019-05-01"}})";
    // The server is asked only with a positive id and a title that is not blank. A negative core
    // id is not replaced by the show's own 4607; the link falls back to the app's own. With a
    // usable id but a blank title the link is the public TMDB page, still without a request.
    const struct {
        const char* name;
        std::string show;
        bool asksServer;
        std::string url;
    } cases[] = {
        {"no movie-database id", showJSON("Lost"), false, appLink},
        {"the show's own id 0", showJSON("Lost", R"(,"tmdbID":0)"), false, appLink},
        {"a negative core id", showJSON("Lost", R"(,"tmdbID":4607,"tmdb":{"core":{"tmdbID":-3}})"), false, appLink},
        {"a blank title", showJSON("  ", core), false, "https://www.themoviedb.org/tv/4607"},
        {"a page prepared", showJSON("Lost", core), true, "https://share.example/s/4607"},
        {"a page prepared for a show without its own id", showJSON("Lost", core, false), true,
         "https://share.example/s/4607"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailLoopbackWorld world;
        // The reply is scripted in every case, so a count of 0 below means that the model chose
        // not to ask.
        world.server.on("POST", "/api/share/prepare",
                        ScriptedReply::json(R"({"url":"https://share.example/s/4607","media_type":"show","tmdbID":4607})"));
        world.loadWithoutUserState(c.show);
        world.send(ShowDetailAction::shareTapped());

        EXPECT_EQ(world.server.count("POST", "/api/share/prepare"), c.asksServer ? 1u : 0u);
        const std::optional<ShareContentUseCase::ShareIntent> intent = *world.model->shareIntent;
        ASSERT_TRUE(intent);
        // The intent names the id the page was opened with, which is why it is set even when the
        // served show has no id of its own.
        EXPECT_EQ(intent->contentID, servedShowID);
        ASSERT_TRUE(intent->url);
        EXPECT_EQ(intent->url->absoluteString(), c.url);
        EXPECT_FALSE(*world.model->errorMessage);
        if (c.asksServer) {
            // Preparing is the last request of the run, so it is at the back of the list. The body
            // is compared as text, which also pins the alphabetical order of its keys.
            EXPECT_EQ(world.server.requests().back().body,
                      R"({"mediaType":"show","releaseLabel":"2019","title":"Lost","tmdbID":4607})");
        }

        // The three reports cover how a channel is named: surrounding blanks are trimmed, while a
        // blank or absent name becomes "unknown".
        world.model->recordShareCompleted(*intent, std::string(" mail.service "));
        world.model->recordShareCompleted(*intent, std::string("  "));
        world.model->recordShareCompleted(*intent, std::nullopt);
        // The prefix catches both share events, so the comparison also pins their order and rules
        // out extra lines: one click and three completions, none merged.
        EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "INFO event=share_"),
                  (std::vector<std::string>{
                      "INFO event=share_clicked source=show_detail showID=" + contentID + " has_url=true",
                      "INFO event=share_completed source=show_detail showID=" + contentID + " channel=mail.service",
                      "INFO event=share_completed source=show_detail showID=" + contentID + " channel=unknown",
                      "INFO event=share_completed source=show_detail showID=" + contentID + " channel=unknown"}));
        EXPECT_EQ(*world.model->shareIntent, intent) << "reporting a completed share leaves the intent";
    }
}

TEST(ShowDetailLoopbackTest, TheSharedHomepageIsThePagesLocaleThenItsLanguageThenAnyThenTheCores)
{
    const auto locales = [](const std::string& rows) { return R"(,"tmdb":{"locales":[)" + rows + "]}"; };
    // In the first case de-AT wins although de-DE comes earlier, and its blanks are trimmed. For
    // de-CH no row matches exactly, so the shared language picks de-DE over the earlier fr-FR. For
    // ja-JP nothing matches, the blank French homepage is skipped and the Spanish one is used. The
    // core's homepage serves when there are no locale rows.
    const struct {
        const char* name;
        std::string pageLocale;
        std::string extra;
        std::string url;
    } cases[] = {
        {"exact locale", "de-AT",
         locales(R"({"locale":"de-DE","homepage":"https://de.example"},{"locale":"de-AT","homepage":" https://at.example "})"),
         "https://at.example"},
        {"same language", "de-CH",
         locales(R"({"locale":"fr-FR","homepage":"https://fr.example"},{"locale":"de-DE","homepage":"https://de.example"})"),
         "https://de.example"},
        {"first non-blank", "ja-JP",
         locales(R"({"locale":"fr-FR","homepage":"  "},{"locale":"es","homepage":"https://es.example"})"),
         "https://es.example"},
        {"the core's without locale rows", "ja-JP", R"(,"tmdb":{"core":{"tmdbID":0,"homepage":"https://core.example"}})",
         "https://core.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDetailLoopbackWorld world(c.pageLocale);
        world.loadWithoutUserState(showJSON("Lost", c.extra));
        world.send(ShowDetailAction::shareTapped());
        // None of these shows has a positive movie-database id, so no share page is prepared and
        // the homepage itself becomes the link.
        EXPECT_EQ(world.server.count("POST", "/api/share/prepare"), 0u);
        ASSERT_TRUE(*world.model->shareIntent);
        ASSERT_TRUE(world.model->shareIntent->value().url);
        EXPECT_EQ(world.model->shareIntent->value().url->absoluteString(), c.url);
    }
}

} // namespace ShowDetailLoopbackTests
} // namespace Vantrel
