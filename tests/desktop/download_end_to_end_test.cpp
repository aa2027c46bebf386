// From a movie page to a downloaded file played offline: the library window, the movie page's
// download control and track sheet, the downloads engine of the composition (use case, transfer
// coordinator, file downloader, catalog), the downloads page and the playback coordinator with
// libmpv (no outputs), over the loopback server, which prepares the job on the test's word and
// serves a five-second MP4. The application checks the server as it does for real (GET
// "/health"); once the file is played, the server goes away and the file plays again from the
// recovery screen's offline downloads. The application's time is a manual clock that the test
// moves on, and the user reads German first.

#include "PlayedApplication.h"

#include "client/app/PlaybackDependencyKeys.h"
#include "client/config/ServerStorageNames.h"
#include "client/support/SHA256.h"
#include "client/usecases/PlaybackUseCase.h"
#include "desktop/window/SleepSignals.h"
#include "support/RunCurrentTestAgain.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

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
    // The sheet chooses the tracks of the user's languages, which Qt reads once per process: the
    // test runs in a process of its own whose language is German.
    if (!QLocale::system().uiLanguages().value(0).startsWith(QStringLiteral("de"))) {
        const char* language = std::getenv("LANGUAGE");
        ASSERT_NE(std::string_view(language ? language : ""), "de") << "LANGUAGE=de does not make German the first language";
        Testing::runCurrentTestAgain({}, {{"LANGUAGE", "de"}});
        return;
    }
    const fs::path made = testPatternMovie("file-5s", 5);
    ASSERT_FALSE(made.empty()) << "ffmpeg could not make the fixture";
    const std::string content = playedFileContents(made / "movie.mp4");
    Testing::ScratchFolder data;
    Testing::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().string()};
    PlayedApplication app({}, ServerCheck::health, std::make_shared<Architecture::ManualClock>(std::chrono::system_clock::now()));
    Desktop::SleepSignals sleep;
    app.shell->observeWake(sleep);
    std::mutex mutex;
    std::string status = "queued";
    const std::string fileURL = app.server.baseURL() + "/media/movie.mp4";
    const std::string progressPath = playedMoviePath + "/progress";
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
    app.server.on("POST", progressPath, ScriptedReply::json(R"({"movieID":")" + std::string(playedMovieText) + R"(","runtimeMinute":0})"));
    const auto setStatus = [&](const char* next) {
        std::lock_guard lock(mutex);
        status = next;
    };
    // The played minutes the progress outbox still holds for the server.
    const auto queuedProgress = [&] {
        const PlaybackUseCase playback = app.model->featureEnvironment()->container.resolve<PlaybackUseCaseKey>();
        return playback.progressOutboxStore()->pendingUpdates(SessionTestSupport::userID(1));
    };

    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(app.open(MacContentRoute::movie(boost::uuids::string_generator()(playedMovieText)), QStringLiteral("mac.movie.detail")));
    // The control takes a click once the page has the movie and the user's state for it.
    const auto control = [&] { return app.item(QStringLiteral("mac.downloadControl.primary")); };
    ASSERT_TRUE(QuickTest::waitFor(
        [&] {
            const std::shared_ptr<MovieDetailViewModel> movie = app.movieModel();
            return movie && *movie->movie && !*movie->isLoading && !*movie->isPlaybackUserStateLoading && control() &&
                   control()->isVisible() && control()->isEnabled();
        },
        std::chrono::seconds(20)));
    app.clickOnPage(QStringLiteral("mac.movie.detail"), control());

    // The sheet: the first video and the audio and subtitles of the user's language (German) are
    // chosen; the user adds the English audio and takes 720p.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.downloadSelection.start")) != nullptr; },
                                   std::chrono::seconds(20)))
        << "options asked " << app.server.count("GET", "/api/downloads/options") << " times";
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    QuickTest::grab(*app.window(), QStringLiteral("download-end-to-end-sheet"));
    // A track's box is checked; a video's radio row is chosen.
    const auto checked = [&](const char* name) {
        QQuickItem* choice = app.item(QString::fromLatin1(name));
        return std::string_view(name).starts_with("mac.downloadSelection.video.") ? choice->parentItem()->property("chosen").toBool()
                                                                                 : choice->property("checked").toBool();
    };
    EXPECT_TRUE(checked("mac.downloadSelection.video.v1080"));
    EXPECT_TRUE(checked("mac.downloadSelection.audio.aDE"));
    EXPECT_FALSE(checked("mac.downloadSelection.audio.aEN"));
    EXPECT_TRUE(checked("mac.downloadSelection.subtitle.sDE"));
    EXPECT_FALSE(checked("mac.downloadSelection.subtitle.sEN"));
    for (const char* choice : {"mac.downloadSelection.audio.aEN", "mac.downloadSelection.video.v720"}) {
        app.click(app.item(QString::fromLatin1(choice)));
        ASSERT_TRUE(QuickTest::waitFor([&] { return checked(choice); })) << choice;
    }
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
            EXPECT_NE(request.body.find(R"("subtitleOptionIDs":["sDE"])"), std::string::npos) << request.body;
            EXPECT_NE(request.body.find(R"("videoOptionID":"v720")"), std::string::npos) << request.body;
        }
    }

    // Once the record is stored (the movie page shows it), the server prepares the file and the
    // downloads page follows the engine's records (the engine asks the server every 5 s of the
    // application's clock).
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.movieModel() && app.movieModel()->download->has_value(); }, std::chrono::seconds(20)));
    setStatus("preparing");
    ASSERT_TRUE(app.open(MacContentRoute::downloads(), QStringLiteral("mac.downloads.root")));
    const auto stateText = [&] {
        QObject* state = QuickTest::find(*app.window(), QStringLiteral("mac.downloads.state.j-1"));
        return state ? state->property("text").toString() : QString();
    };
    ASSERT_TRUE(app.passTimeUntil([&] { return stateText() == QStringLiteral("Remuxing 40%"); }, std::chrono::seconds(60)))
        << stateText().toStdString();
    setStatus("ready");
    ASSERT_TRUE(app.passTimeUntil([&] { return stateText() == QStringLiteral("Downloaded"); }, std::chrono::seconds(120)))
        << stateText().toStdString();
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    QuickTest::grab(*app.window(), QStringLiteral("download-end-to-end-list"));
    EXPECT_EQ(QuickTest::find(*app.window(), QStringLiteral("mac.downloads.summary.counts"))->property("text").toString(),
              QStringLiteral("1 saved · 0 in progress"));
    EXPECT_FALSE(QuickTest::find(*app.window(), QStringLiteral("mac.downloads.size.j-1"))->property("text").toString().isEmpty());
    EXPECT_EQ(app.server.count("GET", "/media/movie.mp4"), 1U);

    // Played from the file to its end, with no playback session asked for; the server takes
    // the played minute.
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
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", progressPath) >= 1U && queuedProgress().empty(); },
                                   std::chrono::seconds(10)));
    EXPECT_GE(app.server.count("GET", "/health"), 1U);

    // The machine sleeps, and wakes to a server that has gone: another on its port answers 503.
    // The wake refreshes the window and checks the server at once; the check keeps showing the
    // server available while it runs, so the window's pages reload beside it (and fail) until it
    // lands and the window shows the recovery screen.
    const std::uint64_t refreshes = app.state().window()->refreshSequence().get();
    const int port = app.server.port();
    app.server.stop();
    Testing::FakeServer down(port);
    down.on("GET", "/health", ScriptedReply::withStatus(503));
    Q_EMIT sleep.prepareForSleep(true);
    Q_EMIT sleep.prepareForSleep(false);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("recovery.offline")) != nullptr; }, std::chrono::seconds(20)))
        << app.state().screen().toStdString();
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.state().window()->refreshSequence().get() == refreshes + 1; }));
    EXPECT_GE(down.count("GET", "/health"), 1U);
    // The user reads the screen until the failed reloads are done (no request for a second).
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
    // The played minute goes to the server, which refuses it, and stays in the outbox for later.
    EXPECT_TRUE(QuickTest::waitFor([&] { return down.count("POST", progressPath) >= 1U; }, std::chrono::seconds(10)));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(500));
    const std::vector<PendingPlaybackProgressUpdate> kept = queuedProgress();
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(kept[0].media, PendingPlaybackProgressUpdate::Media::movie(boost::uuids::string_generator()(playedMovieText)));
    // From the saved-downloads choice to the file's end nothing is read from the server but
    // GET "/health"; what is written to it is the played minute and the application's reports,
    // which keep what the server refuses for a later try.
    const std::vector<Testing::RecordedRequest> seen = down.requests();
    for (std::size_t index = beforeOffline; index < seen.size(); ++index) {
        const Testing::RecordedRequest& request = seen[index];
        EXPECT_TRUE(request.method == "GET" ? request.path == "/health"
                                            : request.method == "POST" && (request.path == progressPath ||
                                                                           request.path.starts_with("/api/telemetry/")))
            << request.method << " " << request.path;
    }
    EXPECT_TRUE(app.defaults->value(ServerStorageNames::errorReportQueueKey(app.model->featureEnvironment()->configuration)).has_value());
}

} // namespace DownloadEndToEndTests
