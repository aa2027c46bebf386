// From a poster to a playing title: the library window, the movies page and the movie page over
// the loopback server, with the real movie model, application model, playback coordinator,
// preparation, stream proxy and libmpv (no outputs) on a 70-second HLS stream.

#include "PlayedApplication.h"

#include <gtest/gtest.h>

namespace MoviePlaybackEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
namespace fs = std::filesystem;

/// A downloaded copy: the same seventy seconds in one file.
fs::path downloadedCopy() { return testPatternMovie("file-70s", 70); }

TEST(MoviePlaybackEndToEnd, APosterLeadsToItsPageAndResumeRestartAndTheDownloadedCopyPlayWhatTheUserMeant)
{
    const fs::path stream = seventySecondStream();
    const fs::path copy = downloadedCopy();
    ASSERT_FALSE(stream.empty() || copy.empty()) << "ffmpeg could not make the fixtures";
    PlayedApplication app(stream);
    ASSERT_TRUE(app.openMovies());

    // The user's state is held: while it loads nothing plays.
    app.userState->hold();
    app.click(app.item(QStringLiteral("mac.movies.titles.0")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("macMovieDetail.play")) != nullptr; }, std::chrono::seconds(20)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("macMovieDetail.hero"))->isVisible(); }));
    EXPECT_EQ(app.item(QStringLiteral("mac.movie.detail"))->property("title").toString(), QStringLiteral("Seventy Seconds"));
    for (const char* control : {"macMovieDetail.play", "macMovieDetail.hero"}) {
        EXPECT_FALSE(app.item(QString::fromLatin1(control))->isEnabled()) << control;
        app.click(app.item(QString::fromLatin1(control)));
    }
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(app.server.count("POST", playbackSessionPath), 0U);

    // Resume at the saved minute: the stream from 60 s, one session asked for with the token.
    app.userState->release();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("macMovieDetail.play"))->isEnabled(); }, std::chrono::seconds(10)));
    EXPECT_EQ(app.item(QStringLiteral("macMovieDetail.play"))->property("text").toString(), QStringLiteral("Resume"));
    EXPECT_TRUE(app.item(QStringLiteral("macMovieDetail.restart"))->isVisible());
    QuickTest::grab(*app.window(), QStringLiteral("movie-detail-end-to-end"));
    app.click(app.item(QStringLiteral("macMovieDetail.play")));
    EXPECT_TRUE(app.plays(MacPlaybackRequest::StartBehavior::resume, 59.5, 70));
    ASSERT_EQ(app.server.count("POST", playbackSessionPath), 1U);
    for (const auto& request : app.server.requests()) {
        if (request.method == "POST" && request.path == playbackSessionPath) {
            EXPECT_EQ(request.header("Authorization"), "Bearer played-access-token");
        }
    }

    // Restart: from the beginning.
    app.click(app.item(QStringLiteral("macMovieDetail.restart")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", playbackSessionPath) == 2U; }, std::chrono::seconds(10)));
    EXPECT_TRUE(app.plays(MacPlaybackRequest::StartBehavior::restart, 0, 5));

    // A downloaded copy recorded in the catalog: no session is asked for and the player opens
    // the file. (The movie model does not read the catalog yet: the test hands it the file.)
    ASSERT_TRUE(app.recordDownload(copy / "movie.mp4"));
    const std::shared_ptr<MovieDetailViewModel> movie = app.movieModel();
    ASSERT_NE(movie, nullptr);
    movie->downloadedFileURL.set(VantrelNetwork::URL::make("file://" + (copy / "movie.mp4").string()));
    QuickTest::pumpEvents();
    app.coordinator->stop();
    app.click(app.item(QStringLiteral("macMovieDetail.play")));
    EXPECT_TRUE(app.plays(MacPlaybackRequest::StartBehavior::resume, 59.5, 70));
    EXPECT_TRUE(app.coordinator->isLocalPlayback.get());
    EXPECT_EQ(app.server.count("POST", playbackSessionPath), 2U);
    ASSERT_TRUE(app.coordinator->request.get().has_value());
    EXPECT_EQ(app.coordinator->request.get()->localFileURL, VantrelNetwork::URL::make("file://" + (copy / "movie.mp4").string()));
}

} // namespace MoviePlaybackEndToEndTests
