// From a show card to its episodes playing one after another, and the picked season kept across
// a visit to a cast member: the library window, the shows page and the show page over the
// loopback server, with the real show model, application model, playback coordinator,
// preparation, stream proxy and libmpv (no outputs). The resumed episode is the 70-second
// stream; the later ones a 3-second stream each.

#include "PlayedApplication.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/detail/ShowDetailViewModel.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <string>

namespace ShowPlaybackEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
namespace fs = std::filesystem;

constexpr const char* showText = "6B2C3D4E-5F60-4B7C-9D8E-0F1A2B3C4D5E";
const std::string showPath = std::string("/api/shows/") + showText;

struct Episode {
    const char* id;
    int season;
    int number;
    const char* title;
};
// Listed out of order on purpose: the page orders them by season and number.
const Episode episodes[] = {
    {"7C3D4E5F-6071-4C8D-8E9F-1A2B3C4D5E01", 1, 1, "Pilot"},
    {"7C3D4E5F-6071-4C8D-8E9F-1A2B3C4D5E21", 2, 1, "Return"},
    {"7C3D4E5F-6071-4C8D-8E9F-1A2B3C4D5E02", 1, 2, "Long Night"},
    {"7C3D4E5F-6071-4C8D-8E9F-1A2B3C4D5E03", 1, 3, "Short One"},
};
const Episode& episode(int season, int number)
{
    for (const Episode& candidate : episodes) {
        if (candidate.season == season && candidate.number == number) {
            return candidate;
        }
    }
    throw std::out_of_range("no such episode");
}

std::string sessionPath(const Episode& played)
{
    return std::string("/api/streams/episode:") + showText + ":" + played.id + "/playback-sessions";
}

/// The one show's card on the shows page, the show with its four episodes, the user's state at
/// minute 1 of S1E2, and each episode's stream behind its own playback session.
void serveShow(PlayedApplication& app, const fs::path& longStream, const fs::path& shortStream)
{
    const std::string card = R"({"id":")" + std::string(showText) + R"(","title":"Two Seasons","genres":[],"videos":[]})";
    app.server.on("GET", "/api/shows/recent-episodes",
                  ScriptedReply::json(R"({"items":[{"show":)" + card +
                                      R"(,"episodes":[]}],"metadata":{"page":1,"per":10,"total":1,"page_count":1}})"));
    std::string listed;
    for (const Episode& each : episodes) {
        listed += (listed.empty() ? "" : ",") + std::string(R"({"id":")") + each.id + R"(","seasonNumber":)" +
                  std::to_string(each.season) + R"(,"episodeNumber":)" + std::to_string(each.number) + R"(,"title":")" +
                  each.title + R"(","hlsRoot":"r","videoVariants":[{"name":"HD","details":"1080p"}],"audioTracks":[],"subtitles":[]})";
    }
    app.server.on("GET", showPath,
                  ScriptedReply::json(R"({"id":")" + std::string(showText) + R"(","title":"Two Seasons","seasons":[],"episodes":[)" +
                                      listed + "]}"));
    const Episode& resumed = episode(1, 2);
    app.server.on("GET", showPath + "/user-state",
                  ScriptedReply::json(R"({"version":1,"showID":")" + std::string(showText) +
                                      R"(","fetchedAt":1700000000,"revision":"s1","watchlist":{"isInWatchlist":false},)"
                                      R"("progress":{"episodes":[{"episodeID":")" + resumed.id +
                                      R"(","seasonNumber":1,"episodeNumber":2,"runtimeMinute":1,)"
                                      R"("isNextEpisodeResumeMarker":false}],"hasMore":false},"downloads":[],"partialErrors":[]})"));
    const auto expiresAt = std::chrono::duration_cast<std::chrono::seconds>(
                               (std::chrono::system_clock::now() + std::chrono::minutes(10)).time_since_epoch())
                               .count();
    for (const Episode& each : episodes) {
        const std::string prefix = showPath + "/episodes/" + each.id + "/stream/";
        const fs::path& stream = &each == &resumed ? longStream : shortStream;
        for (const auto& entry : fs::directory_iterator(stream)) {
            const std::string name = entry.path().filename().string();
            ScriptedReply reply;
            reply.body = playedFileContents(entry.path());
            reply.contentType = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
            app.server.onHandler("GET", prefix + name, [reply](const Testing::RecordedRequest& request) {
                return request.header("Authorization") == "Bearer played-access-token" ? reply : ScriptedReply::withStatus(401);
            });
        }
        app.server.on("POST", sessionPath(each),
                      ScriptedReply::json(R"({"playbackURL":")" + app.server.baseURL() + prefix +
                                          R"(index.m3u8","expiresAt":)" + std::to_string(expiresAt) + "}"));
    }
}

/// Whether the coordinator plays `played` with `start` and the resume minute `minute` and has
/// advanced into [from, to).
bool playsEpisode(PlayedApplication& app, const Episode& played, MacPlaybackRequest::StartBehavior start,
                  std::optional<std::int64_t> minute, double from, double to)
{
    return QuickTest::waitFor(
        [&] {
            const auto& request = app.coordinator ? app.coordinator->request.get() : std::nullopt;
            if (!request || !request->media.asEpisode() ||
                AccountCoding::uuidText(request->media.asEpisode()->episodeID) != played.id ||
                request->startBehavior != start || request->resumeMinute != minute) {
                return false;
            }
            const double elapsed = app.coordinator->statistics.get().elapsed;
            return app.coordinator->state.get().kind == MacPlaybackCoordinator::State::Kind::playing && elapsed > from &&
                   elapsed < to;
        },
        std::chrono::seconds(40));
}

QQuickItem* inRow(PlayedApplication& app, const Episode& row, const char* name)
{
    const boost::uuids::uuid id = boost::uuids::string_generator()(row.id);
    return QuickTest::findInside(app.item(QStringLiteral("macShowDetail.episode.") + QString::fromStdString(boost::uuids::to_string(id))),
                                 QString::fromLatin1(name));
}

TEST(ShowPlaybackEndToEnd, AShowCardResumesItsEpisodeAndTheLaterOnesFollowEachWithItsOwnSession)
{
    const fs::path longStream = seventySecondStream();
    const fs::path shortStream = Testing::plainHLSFixture("hls-3s-1s", 3, 1);
    const fs::path copy = Testing::hlsFolder("file-3s", "episode.mp4", [](const fs::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=30:size=160x90:rate=10",
            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", (scratch / "episode.mp4").string()};
    });
    ASSERT_FALSE(longStream.empty() || shortStream.empty() || copy.empty()) << "ffmpeg could not make the fixtures";
    PlayedApplication app;
    serveShow(app, longStream, shortStream);
    ASSERT_TRUE(app.signIn());

    // The card on the shows page opens the show's page.
    app.click(app.item(QStringLiteral("mac.sidebar.shows")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.shows.titles.0")) != nullptr; }, std::chrono::seconds(20)));
    app.click(app.item(QStringLiteral("mac.shows.titles.0")));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] {
            QQuickItem* play = app.item(QStringLiteral("macShowDetail.play"));
            return play && play->isVisible() && play->isEnabled();
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(app.item(QStringLiteral("mac.show.detail"))->property("title").toString(), QStringLiteral("Two Seasons"));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return app.item(QStringLiteral("macShowDetail.play"))->property("text").toString() == QStringLiteral("Resume"); }));
    QuickTest::grab(*app.window(), QStringLiteral("show-detail-end-to-end"));

    // Resume: S1E2 from its minute, after one session request with the user's token.
    app.click(app.item(QStringLiteral("macShowDetail.play")));
    EXPECT_TRUE(playsEpisode(app, episode(1, 2), MacPlaybackRequest::StartBehavior::resume, 1, 59.5, 70));
    EXPECT_EQ(app.server.count("POST", sessionPath(episode(1, 2))), 1U);
    for (const auto& request : app.server.requests()) {
        if (request.method == "POST" && request.path == sessionPath(episode(1, 2))) {
            EXPECT_EQ(request.header("Authorization"), "Bearer played-access-token");
        }
    }

    // When it ends the rest of the season follows, then the next season, each with no resume
    // minute and its own session.
    EXPECT_TRUE(playsEpisode(app, episode(1, 3), MacPlaybackRequest::StartBehavior::resume, std::nullopt, 0, 3));
    EXPECT_EQ(app.server.count("POST", sessionPath(episode(1, 3))), 1U);
    EXPECT_TRUE(playsEpisode(app, episode(2, 1), MacPlaybackRequest::StartBehavior::resume, std::nullopt, 0, 3));
    EXPECT_EQ(app.server.count("POST", sessionPath(episode(2, 1))), 1U);
    EXPECT_EQ(app.server.count("POST", sessionPath(episode(1, 1))), 0U) << "the season's earlier episode is not queued";

    // A row's Restart: that episode from the beginning.
    app.coordinator->stop();
    app.clickOnPage(QStringLiteral("mac.show.detail"), inRow(app, episode(1, 2), "macEpisode.restart"));
    EXPECT_TRUE(playsEpisode(app, episode(1, 2), MacPlaybackRequest::StartBehavior::restart, 0, 0, 5));
    EXPECT_EQ(app.server.count("POST", sessionPath(episode(1, 2))), 2U);

    // A downloaded episode, recorded in the downloads catalog and read by the page when the
    // window refreshes: its row's Play opens the file and asks the server for no session.
    app.coordinator->stop();
    const fs::path file = copy / "episode.mp4";
    const boost::uuids::uuid pilotID = boost::uuids::string_generator()(episode(1, 1).id);
    ASSERT_TRUE(app.recordDownload(PlayedApplication::finishedDownload(
        "played-episode-download", MediaDownloadAsset::episode(boost::uuids::string_generator()(showText), pilotID), file)));
    app.state().window()->submitAction({MacWindowAction::Refresh{}});
    const MacContentRoute route = MacContentRoute::show(boost::uuids::string_generator()(showText));
    const std::shared_ptr<MacFeatureStore> store = app.state().window()->features().get();
    ASSERT_TRUE(store && store->holdsDetail(route));
    const auto show = store->detailModel<ShowDetailViewModel>(route, [] { return std::shared_ptr<ShowDetailViewModel>(); });
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return show->episodeDownloadedFileURLs->contains(pilotID); }, std::chrono::seconds(10)));
    app.clickOnPage(QStringLiteral("mac.show.detail"), inRow(app, episode(1, 1), "macEpisode.play"));
    EXPECT_TRUE(playsEpisode(app, episode(1, 1), MacPlaybackRequest::StartBehavior::resume, 0, 0, 30));
    EXPECT_TRUE(app.coordinator->isLocalPlayback.get());
    ASSERT_TRUE(app.coordinator->request.get().has_value());
    EXPECT_EQ(app.coordinator->request.get()->localFileURL, VantrelNetwork::URL::make("file://" + file.string()));
    EXPECT_EQ(app.server.count("POST", sessionPath(episode(1, 1))), 0U);
    app.coordinator->stop();

    // The picked season stays with the show's route: season 2, a cast member's page (as a cast
    // card opens it), Back, and season 2 is still shown.
    app.server.on("GET", "/api/people/tmdb/31", ScriptedReply::json(R"({"tmdbPersonID":31,"name":"Cast Member"})"));
    for (const char* kind : {"movies", "shows"}) {
        app.server.on("GET", std::string("/api/people/tmdb/31/") + kind,
                      ScriptedReply::json(R"({"items":[],"metadata":{"page":1,"per":20,"total":0,"pageCount":1}})"));
    }
    const auto picked = [&] {
        QQuickItem* picker = app.item(QStringLiteral("macShowDetail.seasonPicker"));
        return picker ? picker->property("displayText").toString() : QString();
    };
    QObject* screen = qvariant_cast<QObject*>(app.item(QStringLiteral("mac.show.detail"))->property("screen"));
    ASSERT_NE(screen, nullptr);
    QMetaObject::invokeMethod(screen, "pickSeason", Q_ARG(int, 1));
    ASSERT_TRUE(QuickTest::waitFor([&] { return picked() == QStringLiteral("Season 2"); })) << picked().toStdString();
    ASSERT_TRUE(QuickTest::waitFor([&] { return inRow(app, episode(2, 1), "macEpisode.play") != nullptr; }));
    QMetaObject::invokeMethod(screen, "openPerson", Q_ARG(qint64, 31));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return app.item(QStringLiteral("mac.person")) && app.item(QStringLiteral("mac.person"))->isVisible(); },
        std::chrono::seconds(20)));
    app.state().window()->submitAction({MacWindowAction::Back{}});
    ASSERT_TRUE(QuickTest::waitFor(
        [&] {
            QQuickItem* show = app.item(QStringLiteral("mac.show.detail"));
            return show && show->isVisible() && !app.item(QStringLiteral("mac.person"));
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(QuickTest::waitFor([&] { return picked() == QStringLiteral("Season 2"); })) << picked().toStdString();
    EXPECT_NE(inRow(app, episode(2, 1), "macEpisode.play"), nullptr);
    EXPECT_EQ(inRow(app, episode(1, 1), "macEpisode.play"), nullptr);
}

} // namespace ShowPlaybackEndToEndTests
