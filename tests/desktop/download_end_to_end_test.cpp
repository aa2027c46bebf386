// From a movie page to a downloaded file played offline: the library window, the movie page's
// download control and track sheet, the downloads engine of the composition (use case, transfer
// coordinator, file downloader, catalog), the downloads page and the playback coordinator with
// libmpv (no outputs), over the loopback server, which prepares the job on the test's word and
// serves a five-second MP4. The application checks the server as it does for real (GET
// "/health"); once the file is played, the server goes away and the file plays again from the
// recovery screen's offline downloads.

#include "PlayedApplication.h"


#include "client/support/SHA256.h"
#include "desktop/window/SleepSignals.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <mutex>

namespace DownloadEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
namespace fs = std::filesystem;

const std::string optionsJSON =
    R"({"videoOptions":[{"id":"v1080","label":"1080p","height":1080,"sourceTags":[]},{"id":"v720","label":"720p","height":720,"sourceTags":[]}],)"
    R"("audioOptions":[{"id":"aDE","label":"Deutsch","languageCode":"de"},{"id":"aEN","label":"English","languageCode":"en"}],)"
    R"("subtitleOptions":[{"id":"sDE","label":"Deutsch","languageCode":"de"},{"id":"sEN","label":"English","languageCode":"en"}]})";

/// The job's reply in `status`; a ready one names the file, its length and digest.
std::string jobJSON(const std::string& status, const std::string& fileURL, const std::string& content)
{
    std::string body = R"({"job_id":"j-1","status":")" + status + R"(","type":"movie","movie_id":")" + playedMovieText +
                       R"(","filename":"Seventy Seconds.mp4","offline_metadata":{"type":"movie","title":"Seventy Seconds"})";
    if (status == "preparing") {
        body += R"(,"stage":"remuxing","progress":0.4)";
    }
    if (status == "ready") {
        body += R"(,"download_url":")" + fileURL + R"(","content_length":)" + std::to_string(content.size()) +
                R"(,"checksum":{"algorithm":"sha256","value":")" + sha256Hex(content) + R"("})";
    }
    return body + "}";
}

TEST(DownloadEndToEnd, AMovieDownloadedFromItsPageIsListedWithItsStagesAndPlaysFromItsFileOnlineAndWithTheServerGone)
{
    const fs::path made = testPatternMovie("file-5s", 5);
    ASSERT_FALSE(made.empty()) << "ffmpeg could not make the fixture";
    const std::string content = playedFileContents(made / "movie.mp4");
    Testing::ScratchFolder data;
    Testing::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().string()};
    PlayedApplication app({}, ServerCheck::health);
    Desktop::SleepSignals sleep;
    app.shell->observeWake(sleep);
    std::mutex mutex;
    std::string status = "queued";
    const std::string fileURL = app.server.baseURL() + "/media/movie.mp4";
    app.server.on("GET", "/api/downloads/options", ScriptedReply::json(optionsJSON));
    app.server.onHandler("POST", "/api/downloads/jobs", [&](const Testing::RecordedRequest&) {
        std::lock_guard lock(mutex);
        return ScriptedReply::json(jobJSON(status, fileURL, content));
    });
    app.server.onHandler("GET", "/api/downloads/jobs/j-1", [&](const Testing::RecordedRequest&) {
        std::lock_guard lock(mutex);
        return ScriptedReply::json(jobJSON(status, fileURL, content));
    });
    ScriptedReply file;
    file.body = content;
    file.contentType = "video/mp4";
    app.server.on("GET", "/media/movie.mp4", file);
    const auto setStatus = [&](const char* next) {
        std::lock_guard lock(mutex);
        status = next;
    };

    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(app.open(MacContentRoute::movie(boost::uuids::string_generator()(playedMovieText)), QStringLiteral("mac.movie.detail")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.downloadControl.primary")) != nullptr; },
                                   std::chrono::seconds(20)));
    app.clickOnPage(QStringLiteral("mac.movie.detail"), app.item(QStringLiteral("mac.downloadControl.primary")));

    // The sheet: the first video and the audio and subtitles of the application's language
    // (English in the test program) are chosen; the user adds the German audio and takes 720p.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.downloadSelection.start")) != nullptr; },
                                   std::chrono::seconds(20)));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    QuickTest::grab(*app.window(), QStringLiteral("download-end-to-end-sheet"));
    EXPECT_TRUE(app.item(QStringLiteral("mac.downloadSelection.audio.aEN"))->property("checked").toBool());
    EXPECT_FALSE(app.item(QStringLiteral("mac.downloadSelection.audio.aDE"))->property("checked").toBool());
    EXPECT_TRUE(app.item(QStringLiteral("mac.downloadSelection.subtitle.sEN"))->property("checked").toBool());
    for (const char* choice : {"mac.downloadSelection.audio.aDE", "mac.downloadSelection.video.v720"}) {
        app.click(app.item(QString::fromLatin1(choice)));
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(app.item(QStringLiteral("mac.downloadSelection.audio.aDE"))->property("checked").toBool());
    // Start, then Return twice before the sheet has gone: one job.
    QQuickItem* start = app.item(QStringLiteral("mac.downloadSelection.start"));
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, start->mapToScene(QPointF(start->width() / 2, start->height() / 2)).toPoint());
    QTest::keyClick(app.window(), Qt::Key_Return);
    QTest::keyClick(app.window(), Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", "/api/downloads/jobs") == 1U; }, std::chrono::seconds(20)));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(app.server.count("POST", "/api/downloads/jobs"), 1U);
    for (const auto& request : app.server.requests()) {
        if (request.method == "POST" && request.path == "/api/downloads/jobs") {
            EXPECT_NE(request.body.find(R"("audioOptionIDs":["aDE","aEN"])"), std::string::npos) << request.body;
            EXPECT_NE(request.body.find(R"("subtitleOptionIDs":["sEN"])"), std::string::npos) << request.body;
            EXPECT_NE(request.body.find(R"("videoOptionID":"v720")"), std::string::npos) << request.body;
        }
    }

    // Once the record is stored (the movie page shows it), the server prepares the file and the
    // downloads page follows the engine's records.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.movieModel() && app.movieModel()->download->has_value(); }, std::chrono::seconds(20)));
    setStatus("preparing");
    ASSERT_TRUE(app.open(MacContentRoute::downloads(), QStringLiteral("mac.downloads.root")));
    const auto stateText = [&] {
        QObject* state = QuickTest::find(*app.window(), QStringLiteral("mac.downloads.state.j-1"));
        return state ? state->property("text").toString() : QString();
    };
    ASSERT_TRUE(QuickTest::waitFor([&] { return stateText() == QStringLiteral("Remuxing 40%"); }, std::chrono::seconds(40)))
        << stateText().toStdString();
    setStatus("ready");
    ASSERT_TRUE(QuickTest::waitFor([&] { return stateText() == QStringLiteral("Downloaded"); }, std::chrono::seconds(60)))
        << stateText().toStdString();
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    QuickTest::grab(*app.window(), QStringLiteral("download-end-to-end-list"));
    EXPECT_EQ(QuickTest::find(*app.window(), QStringLiteral("mac.downloads.summary.counts"))->property("text").toString(),
              QStringLiteral("1 saved · 0 in progress"));
    EXPECT_FALSE(QuickTest::find(*app.window(), QStringLiteral("mac.downloads.size.j-1"))->property("text").toString().isEmpty());
    EXPECT_EQ(app.server.count("GET", "/media/movie.mp4"), 1U);

    // Played from the file to its end, with no playback session asked for.
    app.click(app.item(QStringLiteral("mac.downloads.play.j-1")));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return app.coordinator && app.coordinator->isLocalPlayback.get() && app.coordinator->request.get().has_value(); },
        std::chrono::seconds(20)));
    const std::string played = app.coordinator->request.get()->localFileURL ? app.coordinator->request.get()->localFileURL->path() : "";
    EXPECT_TRUE(played.starts_with(app.folder.path().string())) << played;
    EXPECT_EQ(sha256Hex(playedFileContents(played)), sha256Hex(content));
    using Kind = MacPlaybackCoordinator::State::Kind;
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.coordinator->state.get().kind == Kind::playing; }, std::chrono::seconds(20)));
    // At the file's end the coordinator completes and lets the request go.
    EXPECT_TRUE(QuickTest::waitFor([&] { return !app.coordinator->request.get(); }, std::chrono::seconds(30)));
    EXPECT_EQ(app.coordinator->state.get().kind, Kind::completed);
    EXPECT_EQ(app.server.count("POST", playbackSessionPath), 0U);
    EXPECT_GE(app.server.count("GET", "/health"), 1U);

    // The machine sleeps, and wakes to a server that has gone: another on its port answers 503.
    // The application's check after the wake finds it, and the window shows the recovery screen.
    const int port = app.server.port();
    app.server.stop();
    Testing::FakeServer down(port);
    down.on("GET", "/health", ScriptedReply::withStatus(503));
    Q_EMIT sleep.prepareForSleep(true);
    Q_EMIT sleep.prepareForSleep(false);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("recovery.offline")) != nullptr; }, std::chrono::seconds(20)))
        << app.state().screen().toStdString();
    EXPECT_GE(down.count("GET", "/health"), 1U);
    // The wake also refreshed the library pages, which now fail against the server: the user
    // reads the screen until they are done (no request for a second).
    std::size_t heard = 0;
    QuickTest::waitFor(
        [&, quietSince = std::chrono::steady_clock::now()]() mutable {
            if (down.requests().size() != heard) {
                heard = down.requests().size();
                quietSince = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - quietSince > std::chrono::seconds(1);
        },
        std::chrono::seconds(15));
    // Its saved-downloads choice shows the downloads page offline, with the file.
    const std::size_t beforeOffline = down.requests().size();
    app.click(app.item(QStringLiteral("recovery.offline")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("root.offlineDownloads")) != nullptr; }, std::chrono::seconds(20)))
        << app.state().screen().toStdString();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.downloads.play.j-1")) != nullptr; }, std::chrono::seconds(20)));
    EXPECT_TRUE(app.state().window()->isOffline());
    EXPECT_TRUE(app.item(QStringLiteral("mac.downloads.offlineBanner"))->isVisible());
    EXPECT_EQ(stateText(), QStringLiteral("Downloaded"));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    QuickTest::grab(*app.window(), QStringLiteral("download-end-to-end-offline"));

    // "Play download" plays the same file to its end once more.
    app.click(app.item(QStringLiteral("mac.downloads.play.j-1")));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return app.coordinator->isLocalPlayback.get() && app.coordinator->request.get().has_value(); }, std::chrono::seconds(20)));
    EXPECT_EQ(app.coordinator->request.get()->localFileURL ? app.coordinator->request.get()->localFileURL->path() : "", played);
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.coordinator->state.get().kind == Kind::playing; }, std::chrono::seconds(20)));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !app.coordinator->request.get(); }, std::chrono::seconds(30)));
    EXPECT_EQ(app.coordinator->state.get().kind, Kind::completed);
    // From the saved-downloads choice to the file's end, nothing is read from the server but
    // GET "/health" (reports and the played minute are sent to it).
    const std::vector<Testing::RecordedRequest> seen = down.requests();
    for (std::size_t index = beforeOffline; index < seen.size(); ++index) {
        EXPECT_TRUE(seen[index].method != "GET" || seen[index].path == "/health") << seen[index].method << " " << seen[index].path;
    }
}

} // namespace DownloadEndToEndTests
