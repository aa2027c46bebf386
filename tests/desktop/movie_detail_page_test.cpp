// The library movie page offscreen over the real movie model in its fixture mode, its state
// scripted by the test: what each control hands on, the sections and their edge cases, the
// sheets' dismissals, the narrow action row, the expandable overview and the plain detail.

#include "support/quick/QuickHarness.h"

#include "DetailPageHarness.h"

#include "SampleScreen.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "client/domain/entities/movie/MovieListItem.h"
#include "client/downloads/download_fixtures.h"
#include "client/presentation/detail/MovieDetailPageRules.h"
#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "desktop/app/ContentPages.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/screens/MovieDetailPageRoute.h"
#include "desktop/screens/MovieDetailScreen.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MovieDetailPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::MovieDetailScreen;
using Start = MacPlaybackRequest::StartBehavior;

// The stub is the fixture's default control; its buttons are found by their "stub.download" names.
// The test of the record's stage and failure passes the real control's URL instead.
const QUrl stubControl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DownloadControlStub.qml"));
const QUrl stubSheet(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DownloadSheetStub.qml"));

/// The answers of the stand-in download sheet, as its page's adapter.
class MoviePageSheetAnswers : public QObject {
    Q_OBJECT

public:
    // The presentation is kept beside the answers because a submission has to name the asset the
    // sheet was opened for.
    MoviePageSheetAnswers(DownloadSelectionPresentation presentation, Desktop::DownloadSheetAnswers answers)
        : presentation_(std::move(presentation)), answers_(std::move(answers))
    {
    }
    // The selection is fixed: the tests count submissions and do not look at what was selected.
    // Being invokable, both answers can be called by name, which the sheet test uses to press a
    // button a second time.
    Q_INVOKABLE void submit() { answers_.submit(DownloadSelectionSubmission{presentation_.asset, DownloadSelection{"1080p", {"en"}, {}}}); }
    Q_INVOKABLE void cancel() { answers_.cancel(); }

private:
    DownloadSelectionPresentation presentation_;
    Desktop::DownloadSheetAnswers answers_;
};

// A list item with just the ID, the title and the year 2024. The ID is the one the fixture's model
// is built with, so an entry made from it belongs to the movie on the page.
MovieListItem moviePageListItem()
{
    return MovieListItem(DetailUITestFixtures::movieID(), std::string("UI Test Movie"), std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, {}, 2024, std::nullopt, std::nullopt, std::nullopt, {});
}

// The minute is where playback stopped: an entry at 42 makes Play ask for minute 42, while Restart
// asks for 0.
ContinueWatchingItem moviePageEntry(std::int64_t minute)
{
    return ContinueWatchingItem(DetailUITestFixtures::movieID(), minute, std::nullopt, std::nullopt, moviePageListItem());
}

/// The movie page over the fixture movie's model; its play requests, routes and actions are
/// recorded.
struct MoviePageFixture : DetailPageTesting::DetailPageHarness {
    // Shared with the screen. The tests write its observable values directly to script a state,
    // then call settle() before they look at the page.
    std::shared_ptr<MovieDetailViewModel> model;
    // The up-next list is stored with its request so that lastPlayed() can check that it came
    // empty.
    std::vector<std::pair<MacPlaybackRequest, std::vector<MacPlaybackRequest>>> played;
    std::vector<MacContentRoute> opened;
    // Held by pointer so that the destructor can end it at a chosen moment, after the page is
    // closed and before the recorders above are gone.
    std::unique_ptr<MovieDetailScreen> screen;
    // Not owned: it is the harness's host seen as its real type, and it stays null until the
    // constructor has opened the page.
    Desktop::ViewEnvironment* environment = nullptr;

    // Each argument changes one condition of the page: its language, whether a download sheet
    // exists, the window's size, and which download control is drawn.
    explicit MoviePageFixture(std::string locale = "en-US", bool withSheet = true, int width = 1200, int height = 2400,
                              QUrl control = stubControl)
        : DetailPageHarness(QStringLiteral("mac.movie.detail"))
    {
        model = std::make_shared<MovieDetailViewModel>(DetailUITestFixtures::movieID(), false, locale, true);
        MovieDetailScreen::Inputs inputs;
        // The callbacks hold this fixture's address, so the fixture has to stay where it was built
        // for as long as the screen lives.
        inputs.onNavigate = [this](const MacContentRoute& route) { opened.push_back(route); };
        inputs.onPlay = [this](const MacPlaybackRequest& request, const std::vector<MacPlaybackRequest>& upNext) {
            played.emplace_back(request, upNext);
        };
        // Without this the input stays empty, which is the case of a window that has no download
        // sheet. With it, the page gets the stub's URL, the title as a property, and an adapter
        // that it owns and that carries the answers back.
        if (withSheet) {
            inputs.downloadSheet = [](const DownloadSelectionPresentation& presentation, Desktop::DownloadSheetAnswers answers) {
                return Desktop::NavigationPage(stubSheet, {{QStringLiteral("title"), QString::fromStdString(presentation.title)}},
                                               std::make_unique<MoviePageSheetAnswers>(presentation, std::move(answers)));
            };
        }
        inputs.downloadControl = control;
        // The screen must exist before open(), which receives it as a plain pointer. The inputs
        // are moved into it, so all of them are set above this line.
        screen = std::make_unique<MovieDetailScreen>(model, ModelOwnership::owned, std::move(inputs));
        open(Desktop::movieDetailPageURL, screen.get(), width, height);
        environment = qobject_cast<Desktop::ViewEnvironment*>(host);
    }
    // The order matters. The page was opened on a plain pointer to the screen, so it closes first;
    // then the screen goes. The last wait has a condition that is never true, so it runs for its
    // full 20 ms and lets work already under way finish while the model and the recorders still
    // exist.
    ~MoviePageFixture()
    {
        close();
        screen.reset();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }

    // Both conditions are needed: a movie is also present during a reload, and loading is also
    // over after a failure that brought no movie.
    bool loaded() { return QuickTest::waitFor([&] { return model->movie.get() != nullptr && !model->isLoading.get(); }); }
    /// The last request handed on, which must come with an empty up-next list.
    MacPlaybackRequest lastPlayed() const
    {
        // Call this after at least one play. The expectation records a failure but does not stop
        // the function, and back() needs an element.
        EXPECT_FALSE(played.empty());
        EXPECT_TRUE(played.back().second.empty());
        return played.back().first;
    }
};

// Builds the request a control is expected to hand on, compared as a whole. The movie and title
// are the same in all of them; the minute, the start behaviour and the file are what a test
// varies. A minute of nullopt and a minute of 0 are different requests: the first is a plain Play,
// the second a Restart.
MacPlaybackRequest moviePageRequest(std::optional<std::int64_t> minute, Start start,
                                    std::optional<VantrelNetwork::URL> file = std::nullopt)
{
    return MacPlaybackRequest(MacPlaybackRequest::Media::movie(DetailUITestFixtures::movieID()), "UI Test Movie", minute,
                              std::move(file), start, std::nullopt);
}

TEST(MovieDetailPage, TheWindowShowsTheMoviePageForTheMovieRoute)
{
    // Needs no fixture: the registry alone decides which page a route gets, so asking it for the
    // URL is enough and no window is opened.
    const Desktop::ContentPages pages(nullptr);
    const MacContentRoute route = MacContentRoute::movie(DetailUITestFixtures::movieID());
    EXPECT_TRUE(pages.registry().contains(route));
    EXPECT_EQ(pages.registry().page(route).url, Desktop::movieDetailPageURL);
}

// Takes one page through four states: no entry, an entry at minute 42, a downloaded file, and a
// playback state still loading. The recorded requests add up through the test: 1 after the first
// state, 4 after the second, 7 after the third, and still 7 at the end.
TEST(MovieDetailPage, PlayResumeAndRestartHandOnTheRequestTheUserMeant)
{
    MoviePageFixture page;
    ASSERT_TRUE(page.loaded());
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("mac.movie.detail"), "title").toString(), QStringLiteral("UI Test Movie"));
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.play"), "text").toString(), QStringLiteral("Play"));
    // Restart has a meaning only beside a position to resume from, so it is hidden until an entry
    // exists.
    EXPECT_FALSE(page.shows(QStringLiteral("macMovieDetail.restart")));

    // No continue-watching entry: no minute.
    page.click(QStringLiteral("macMovieDetail.play"));
    ASSERT_EQ(page.played.size(), 1U);
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(std::nullopt, Start::resume));

    // At minute 42: "Resume" there, "Restart" from 0; the hero resumes too.
    page.model->continueWatchingEntry.set(moviePageEntry(42));
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.play"), "text").toString(), QStringLiteral("Resume"));
    EXPECT_TRUE(page.shows(QStringLiteral("macMovieDetail.restart")));
    page.harness.grab(QStringLiteral("movie-detail-resume"));
    page.click(QStringLiteral("macMovieDetail.play"));
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(42, Start::resume));
    page.click(QStringLiteral("macMovieDetail.restart"));
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(0, Start::restart));
    page.click(QStringLiteral("macMovieDetail.hero"));
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(42, Start::resume));
    ASSERT_EQ(page.played.size(), 4U);

    // A downloaded copy rides on every control's request, the offline play of the control too.
    const std::optional<VantrelNetwork::URL> file = VantrelNetwork::URL::make("file:///tmp/vantrel-downloads/ui-test-movie.mp4");
    // The file and the state are separate values of the model, and the test keeps them in step.
    // The file goes into the requests; the state reaches the control as the text "downloaded".
    page.model->downloadedFileURL.set(file);
    page.model->downloadState.set(MediaDownloadState::downloaded);
    page.settle();
    EXPECT_TRUE(page.property(QStringLiteral("stub.downloadControl"), "canPlayOffline").toBool());
    EXPECT_EQ(page.property(QStringLiteral("stub.downloadControl"), "downloadState").toString(), QStringLiteral("downloaded"));
    page.click(QStringLiteral("stub.download.offline"));
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(42, Start::resume, file));
    page.click(QStringLiteral("macMovieDetail.restart"));
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(0, Start::restart, file));
    page.click(QStringLiteral("macMovieDetail.hero"));
    EXPECT_EQ(page.lastPlayed(), moviePageRequest(42, Start::resume, file));
    ASSERT_EQ(page.played.size(), 7U);

    // While the user's playback state loads, nothing can start and a click sends nothing.
    page.model->isPlaybackUserStateLoading.set(true);
    page.settle();
    // The controls are clicked although they are disabled. The unchanged count of 7 at the end
    // shows that the clicks went nowhere.
    for (const char* control : {"macMovieDetail.play", "macMovieDetail.restart", "macMovieDetail.hero"}) {
        EXPECT_FALSE(page.item(QString::fromLatin1(control))->isEnabled()) << control;
        page.click(QString::fromLatin1(control));
    }
    EXPECT_FALSE(page.property(QStringLiteral("stub.downloadControl"), "canPlayOffline").toBool());
    // These calls go past the disabled buttons straight to the screen, which has to refuse by
    // itself: both return false and no request is recorded.
    EXPECT_FALSE(page.screen->play(false));
    EXPECT_FALSE(page.screen->playOffline());
    EXPECT_EQ(page.played.size(), 7U);
}

TEST(MovieDetailPage, TheDownloadControlShowsTheRecordsStageProgressAndFailure)
{
    // The real control replaces the stub here, because the texts under test are the ones it makes
    // from the record.
    MoviePageFixture page("en-US", true, 1200, 2400, Desktop::downloadActionViewURL);
    ASSERT_TRUE(page.loaded());
    // The model holds the record and the download state separately, so the test sets both whenever
    // the state changes. The record supplies the stage, the progress and the error text.
    MediaDownload record = DownloadTesting::record("movie-download", MediaDownloadAsset::movie(DetailUITestFixtures::movieID()),
                                                   MediaDownloadState::preparing, DownloadTesting::at(100));
    // The stage and the progress are joined into one line: remuxing at 0.4 reads "Remuxing 40%",
    // while the bar takes the plain 0.4.
    record.stage = DownloadJobStage::remuxing;
    record.progress = 0.4;
    page.model->download.set(record);
    page.model->downloadState.set(MediaDownloadState::preparing);
    page.settle();
    ASSERT_TRUE(page.shows(QStringLiteral("mac.downloadControl.status")));
    EXPECT_EQ(page.property(QStringLiteral("mac.downloadControl.status"), "text").toString(), QStringLiteral("Remuxing 40%"));
    EXPECT_DOUBLE_EQ(page.property(QStringLiteral("mac.downloadControl.progress"), "value").toDouble(), 0.4);
    page.harness.grab(QStringLiteral("movie-detail-download-preparing"));

    // Failed: the record's error under a Retry that asks the model again.
    record.state = MediaDownloadState::failed;
    // The markup is there on purpose: the message has to appear with its tags as written and not
    // as bold text.
    record.lastErrorMessage = "Server went <b>away</b>";
    page.model->download.set(record);
    page.model->downloadState.set(MediaDownloadState::failed);
    page.settle();
    EXPECT_FALSE(page.shows(QStringLiteral("mac.downloadControl.status")));
    ASSERT_TRUE(page.shows(QStringLiteral("mac.downloadControl.failure")));
    EXPECT_EQ(page.property(QStringLiteral("mac.downloadControl.failure"), "text").toString(), QStringLiteral("Server went <b>away</b>"));
    // The control's primary button is the Retry in this state. It sends the same action as a first
    // download, so the log counts one "download_tapped".
    page.click(QStringLiteral("mac.downloadControl.primary"));
    EXPECT_EQ(page.log->count("download_tapped"), 1U);

    // The record gone: no failure text, though the state stays.
    page.model->download.set(std::nullopt);
    page.settle();
    EXPECT_FALSE(page.shows(QStringLiteral("mac.downloadControl.failure")));
}

TEST(MovieDetailPage, EveryControlReachesTheModelAndItsRoutesTheWindow)
{
    MoviePageFixture page;
    ASSERT_TRUE(page.loaded());
    page.settle();
    // Showing the page loads once by itself. This 1 is the base for the load counts further down.
    EXPECT_EQ(page.log->count("load"), 1U);

    page.click(QStringLiteral("macMovieDetail.watchlist"));
    // The test sets the flag itself to bring up the second label. The same button then has to send
    // the removal, so the two clicks log one action of each kind.
    page.model->isInWatchlist.set(true);
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.watchlist"), "text").toString(), QStringLiteral("Remove from Watchlist"));
    page.click(QStringLiteral("macMovieDetail.watchlist"));
    page.click(QStringLiteral("stub.download.request"));
    // Manage opens the downloads page, the first of the two routes expected below.
    page.click(QStringLiteral("stub.download.manage"));
    // The rating is called by name, so the test does not depend on where its parts are drawn. The
    // value 7 must arrive unchanged, as "set_rating 7" in the log.
    QMetaObject::invokeMethod(page.item(QStringLiteral("macMovieDetail.rating")), "rate", Q_ARG(int, 7));
    QMetaObject::invokeMethod(page.item(QStringLiteral("macMovieDetail.rating")), "clear");
    // The cast rail: the fixture's three people, each opening their page through the model.
    ASSERT_EQ(page.screen->cast()->rowCount(), 3);
    page.click(QStringLiteral("macMovieDetail.cast.5003"));
    // The wait is for two routes: downloads, from the manage button above, and then the person.
    // Their order is checked below too.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 2; }));
    page.settle();
    for (const char* action : {"add_to_watchlist", "remove_from_watchlist", "download_tapped", "set_rating 7",
                               "clear_rating", "detail_route_selected person"}) {
        EXPECT_EQ(page.log->count(action), 1U) << action;
    }
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::downloads(), MacContentRoute::person(5003)}));

    // The window's refresh loads once per change; Retry loads too.
    page.environment->setRefreshSequence(2);
    page.settle();
    EXPECT_EQ(page.log->count("load"), 2U);
    // The same number again is no change. The load count therefore goes from 1 to 2 for the first
    // 2, stays at 2 here, and becomes 3 with the next number.
    page.environment->setRefreshSequence(2);
    page.environment->setRefreshSequence(3);
    page.settle();
    EXPECT_EQ(page.log->count("load"), 3U);
    // Retry belongs to the error state of the status block, so an error is needed before it can be
    // clicked.
    page.model->errorMessage.set(std::string("The server could not be reached."));
    page.settle();
    page.click(QStringLiteral("macStatus.retry"));
    EXPECT_EQ(page.log->count("load"), 4U);
    // Share last: its sheet covers the page.
    page.click(QStringLiteral("macMovieDetail.share"));
    EXPECT_EQ(page.log->count("share_tapped"), 1U);
    // No action of the trailer alert ever leaves the page.
    for (const std::string& action : page.log->actions) {
        // Looks for the word anywhere in an action's text and goes through the whole log, so it
        // covers everything clicked above.
        EXPECT_EQ(action.find("trailer"), std::string::npos) << action;
    }
}

/// The movie shown with `change` applied to the fixture.
std::shared_ptr<const Movie> moviePageChanged(void (*change)(Movie&))
{
    // Starts from a new fixture movie at each call, so the changes of one case do not carry over
    // into the next. The model is given a whole new movie instead of an edit of the one it shows.
    // `change` is a plain function pointer, so the lambdas passed for it cannot capture.
    Movie movie = DetailUITestFixtures::movie(DetailUITestFixtures::movieID());
    change(movie);
    return std::make_shared<const Movie>(std::move(movie));
}

TEST(MovieDetailPage, SectionsFollowWhatTheMovieHas)
{
    MoviePageFixture page;
    ASSERT_TRUE(page.loaded());
    page.settle();
    const QStringList sections{"macMovieDetail.hero",   "macMovieDetail.actions",  "macMovieDetail.overview",
                               "macMovieDetail.chips",  "macMovieDetail.rating",   "macMovieDetail.trailers",
                               "macMovieDetail.cast",   "macMovieDetail.info"};
    // In order, top to bottom.
    double previous = -1;
    for (const QString& name : sections) {
        ASSERT_TRUE(page.shows(name)) << name.toStdString();
        // Measured in the scene, so the positions can be compared whatever parents the sections
        // have. Starting from -1 lets the first section lie at 0 and still pass the strict
        // comparison.
        const double y = page.item(name)->mapToScene(QPointF(0, 0)).y();
        EXPECT_GT(y, previous) << name.toStdString();
        previous = y;
    }
    EXPECT_FALSE(page.item(QStringLiteral("macMovieDetail.hero"))->property("video").isNull());
    // A trailer plays with an empty up-next list too.
    page.click(QStringLiteral("macTrailer.0"));
    ASSERT_EQ(page.played.size(), 1U);
    // The request must name a trailer as its media, not the movie that the other controls play.
    EXPECT_TRUE(page.lastPlayed().media.asProviderTrailer() != nullptr);

    // Server text stays text; the cards tell who and what.
    page.model->movie.assign(moviePageChanged([](Movie& movie) {
        movie.title = "<b>Arrival</b>";
        // The first credit is the person with the ID 5001, whose card is looked up below.
        movie.tmdb->credits.front().person->name = "<i>Amy</i>";
    }));
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("macHero.name"), "text").toString(), QStringLiteral("<b>Arrival</b>"));
    EXPECT_EQ(page.property(QStringLiteral("macHero.name"), "textFormat").toInt(), Qt::PlainText);
    QObject* card = page.harness.find(QStringLiteral("macMovieDetail.cast.5001"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("name").toString(), QStringLiteral("<i>Amy</i>"));
    EXPECT_EQ(card->property("roles").toString(), QStringLiteral("Lead"));
    // The name on the card is checked for its format as well as its text: the tags would be in the
    // text property even if the label drew them as markup.
    EXPECT_EQ(page.property(QStringLiteral("macCastCard.name"), "textFormat").toInt(), Qt::PlainText);

    struct Case {
        const char* name;
        void (*change)(Movie&);
        bool overview;
        int cast;
        bool trailers;
    };
    // Each case takes one thing away and expects the other sections to stay as they were, so a
    // section tied to the wrong data fails in a case that is not its own.
    for (const Case& c : {Case{"no overview", [](Movie& movie) { movie.tmdb->locales.front().overview.reset(); }, false, 3, true},
                          Case{"no cast", [](Movie& movie) { movie.tmdb->credits.clear(); }, true, 0, true},
                          Case{"no trailers",
                               [](Movie& movie) {
                                   movie.tmdb->videos.clear();
                                   // Both lists are emptied, so the movie has neither a provider's
                                   // video nor a local trailer left.
                                   movie.tmdb->localTrailers.clear();
                               },
                               true, 3, false}}) {
        page.model->movie.assign(moviePageChanged(c.change));
        page.settle();
        EXPECT_EQ(page.shows(QStringLiteral("macMovieDetail.overview")), c.overview) << c.name;
        // The cast section stays even with no people in it, unlike the overview and the trailers,
        // which disappear when they have nothing to show.
        EXPECT_TRUE(page.shows(QStringLiteral("macMovieDetail.cast"))) << c.name;
        EXPECT_EQ(page.screen->cast()->rowCount(), c.cast) << c.name;
        EXPECT_EQ(page.shows(QStringLiteral("macMovieDetail.trailers")), c.trailers) << c.name;
        // The hero has a video exactly when the movie has trailers, so the "no trailers" case is
        // the one where it is null.
        EXPECT_EQ(page.item(QStringLiteral("macMovieDetail.hero"))->property("video").isNull(), !c.trailers) << c.name;
        // Having a video is not enough to start the preview: it stays inactive in all three cases.
        EXPECT_FALSE(page.item(QStringLiteral("macHero.preview"))->property("active").toBool()) << c.name;
    }
    page.harness.grab(QStringLiteral("movie-detail-no-trailers"));

    // A reload keeps the sections under the loading state; an error with a movie keeps them too.
    page.model->isLoading.set(true);
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.status"), "shownState").toString(), QStringLiteral("loading"));
    EXPECT_TRUE(page.shows(QStringLiteral("macMovieDetail.hero")));
    // The play button stays visible with the other sections but cannot be pressed until the load
    // ends.
    EXPECT_FALSE(page.item(QStringLiteral("macMovieDetail.play"))->isEnabled());
    page.model->isLoading.set(false);
    page.model->errorMessage.set(std::string("<b>Offline</b>"));
    // A failed download has a message of its own, shown in its own place, so it can stand on the
    // page together with the status block's error.
    page.model->downloadErrorMessage.set(std::string("The download could not start."));
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.status"), "shownState").toString(), QStringLiteral("error"));
    EXPECT_EQ(page.property(QStringLiteral("macStatus.errorText"), "textFormat").toInt(), Qt::PlainText);
    EXPECT_TRUE(page.shows(QStringLiteral("macMovieDetail.hero")));
    EXPECT_TRUE(page.shows(QStringLiteral("macMovieDetail.downloadError")));
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.downloadError"), "color").value<QColor>(), QColor("red"));
    page.harness.grab(QStringLiteral("movie-detail-error-with-movie"));

    // Without a movie only the status block shows, under the title "Movie"; with no error
    // either, the page is empty.
    page.model->movie.assign(nullptr);
    // Both messages are still set from the step above. The load error keeps the status block on
    // the page, while the download error has to disappear with the movie although its text is
    // still there.
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("mac.movie.detail"), "title").toString(), QStringLiteral("Movie"));
    EXPECT_TRUE(page.shows(QStringLiteral("macMovieDetail.status")));
    for (const QString& name : sections) {
        EXPECT_FALSE(page.shows(name)) << name.toStdString();
    }
    EXPECT_FALSE(page.shows(QStringLiteral("macMovieDetail.downloadError")));
    page.model->errorMessage.set(std::nullopt);
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("macMovieDetail.status"), "shownState").toString(), QStringLiteral("none"));
    EXPECT_EQ(page.property(QStringLiteral("mac.movie.detail"), "title").toString(), QStringLiteral("Movie"));
}

// Lays the same page out at two widths, one on either side of the point where the buttons no
// longer fit on one line. The order on screen and the order of Tab must be the same in both.
TEST(MovieDetailPage, ANarrowWindowStacksTheActionsInTheSameOrderAndTabReachesThem)
{
    for (const int width : {1200, 700}) {
        MoviePageFixture page("en-US", true, width, 1600);
        ASSERT_TRUE(page.loaded());
        // An entry is needed for Restart to be shown, so that all five controls take part in the
        // layout.
        page.model->continueWatchingEntry.set(moviePageEntry(12));
        page.settle();
        const QStringList controls{"macMovieDetail.play", "macMovieDetail.restart", "macMovieDetail.watchlist",
                                   "macMovieDetail.download", "macMovieDetail.share"};
        const bool row = page.property(QStringLiteral("macMovieDetail.actions"), "fitsOneLine").toBool();
        // The text after the comparison is built only when it fails. It then lists the width each
        // control asks for, which shows why the row did or did not fit.
        EXPECT_EQ(row, width == 1200) << width << " in " << page.item(QStringLiteral("macMovieDetail.actions"))->width() << ": "
                                      << [&] {
                                             std::string widths;
                                             for (const QString& name : controls) {
                                                 widths += std::to_string(page.item(name)->implicitWidth()) + " ";
                                             }
                                             return widths;
                                         }();
        // Starts outside the window, so a first control at 0 still counts as further along.
        QPointF previous(-1, -1);
        for (const QString& name : controls) {
            const QPointF at = page.item(name)->mapToScene(QPointF(0, 0));
            if (row) {
                EXPECT_GT(at.x(), previous.x()) << name.toStdString();
            } else {
                EXPECT_GT(at.y(), previous.y()) << name.toStdString();
                // Stacked controls share the left edge of the first one, within half a pixel for
                // rounding.
                EXPECT_NEAR(at.x(), page.item(controls.front())->mapToScene(QPointF(0, 0)).x(), 0.5) << name.toStdString();
            }
            previous = at;
        }
        page.harness.grab(width == 1200 ? QStringLiteral("movie-detail-wide") : QStringLiteral("movie-detail-narrow"));

        // Tab goes from Play through the row, the download control's buttons included.
        page.item(QStringLiteral("macMovieDetail.play"))->forceActiveFocus(Qt::TabFocusReason);
        // In the layout the download control is one item, but for Tab it is two stops, its request
        // and manage buttons. That is why this list differs from the one above.
        for (const char* next : {"macMovieDetail.restart", "macMovieDetail.watchlist", "stub.download.request",
                                 "stub.download.manage"}) {
            page.harness.pressKey(Qt::Key_Tab);
            EXPECT_TRUE(page.item(QString::fromLatin1(next))->hasActiveFocus()) << next;
        }
        // The offline play is disabled here: Tab passes it.
        page.harness.pressKey(Qt::Key_Tab);
        EXPECT_TRUE(page.item(QStringLiteral("macMovieDetail.share"))->hasActiveFocus());
        // Space presses the button that Tab has reached, so the last stop is shown to work from
        // the keyboard too. The count is 1 in both rounds because each has a new page with a new
        // log.
        page.harness.pressKey(Qt::Key_Space);
        page.settle();
        EXPECT_EQ(page.log->count("share_tapped"), 1U);
    }
}

// Setting this on the model is what asks the page to open its download sheet; setting nullopt
// closes it again.
DownloadSelectionPresentation moviePagePresentation()
{
    return DownloadSelectionPresentation{MediaDownloadAsset::movie(DetailUITestFixtures::movieID()), "UI Test Movie", {}};
}

TEST(MovieDetailPage, SheetsReportEveryDismissalOnce)
{
    MoviePageFixture page;
    ASSERT_TRUE(page.loaded());
    page.settle();
    // Waits for the sheet's content by name, because a sheet need not be on screen as soon as the
    // model is written.
    const auto sheetOpen = [&](const char* name) {
        return QuickTest::waitFor([&] { return page.shows(QString::fromLatin1(name)); });
    };
    const auto sheetClosed = [&] {
        return QuickTest::waitFor([&] {
            // The share and download sheets both carry the name "modal.sheet", so finding one
            // hidden is not enough: all of them in the window have to be invisible.
            for (QObject* sheet : page.host->window()->findChildren<QObject*>(QStringLiteral("modal.sheet"))) {
                if (sheet->property("visible").toBool()) {
                    return false;
                }
            }
            return true;
        });
    };

    // The share sheet: Escape and Close both clear the intent, once each.
    int cleared = 0;
    // Counts the writes that leave the intent empty; opening the sheet adds 0. Looking at the
    // final value alone would miss a second clearing, since it is empty either way.
    Architecture::Subscription writes = page.model->shareIntent.observe([&](const auto& intent) { cleared += intent ? 0 : 1; });
    for (const bool escape : {true, false}) {
        page.model->shareIntent.assign(ShareContentUseCase::ShareIntent{
            {}, DetailUITestFixtures::movieID(), "UI Test Movie", "Watch UI Test Movie <b>now</b>.", std::nullopt, std::nullopt});
        ASSERT_TRUE(sheetOpen("mac.share"));
        EXPECT_EQ(page.property(QStringLiteral("macShare.message"), "text").toString(), QStringLiteral("Watch UI Test Movie <b>now</b>."));
        if (escape) {
            page.harness.grab(QStringLiteral("movie-detail-share"));
            page.harness.pressKey(Qt::Key_Escape);
        } else {
            page.harness.click(page.item(QStringLiteral("macShare.close")));
        }
        ASSERT_TRUE(sheetClosed());
        page.settle();
        // The count runs on over both rounds: 1 after Escape, 2 after Close. A dismissal reported
        // twice would already give 2 in the first round.
        EXPECT_EQ(cleared, escape ? 1 : 2);
        EXPECT_FALSE(page.model->shareIntent.get().has_value());
    }
    // Ends the counting before the download sheet's rounds begin.
    writes = {};

    // The download sheet: Escape and Cancel each send one dismissal; Start a submission only.
    struct Round {
        const char* how;
        std::size_t dismissed;
        std::size_t submitted;
    };
    std::size_t dismissed = 0;
    std::size_t submitted = 0;
    // The numbers are what each round adds. The log's totals are therefore 1 dismissal and 0
    // submissions after Escape, 2 and 0 after Cancel, and 2 and 1 after Start.
    for (const Round& round : {Round{"escape", 1, 0}, Round{"cancel", 1, 0}, Round{"start", 0, 1}}) {
        page.model->downloadSelectionPresentation.set(moviePagePresentation());
        ASSERT_TRUE(sheetOpen("stub.downloadSheet")) << round.how;
        if (std::string(round.how) == "escape") {
            page.harness.grab(QStringLiteral("movie-detail-download-sheet"));
            page.harness.pressKey(Qt::Key_Escape);
        } else {
            page.harness.click(page.item(QString::fromLatin1(std::string(round.how) == "cancel" ? "stub.downloadSheet.cancel"
                                                                                                : "stub.downloadSheet.start")));
            // A second press before the model answers changes nothing.
            QMetaObject::invokeMethod(page.screen->downloadSheet()->adapter(), std::string(round.how) == "cancel" ? "cancel" : "submit");
        }
        // The answer is handled before the model clears the presentation, so the sheet is still
        // open while the second press arrives.
        page.settle();
        // The model closes the sheet (the download work is not built yet: the test does it).
        page.model->downloadSelectionPresentation.set(std::nullopt);
        ASSERT_TRUE(sheetClosed()) << round.how;
        page.settle();
        dismissed += round.dismissed;
        submitted += round.submitted;
        // Checked after the sheet has closed, because a close that comes from the model must not
        // count as a dismissal. In the "start" round the total has to stay at 2.
        EXPECT_EQ(page.log->count("download_selection_dismissed"), dismissed) << round.how;
        EXPECT_EQ(page.log->count("download_selection_submitted"), submitted) << round.how;
    }
}

TEST(MovieDetailPage, WithoutASheetPageAPresentationIsDismissedAtOnce)
{
    // With no sheet to show, the user could never answer. The screen has to send the dismissal
    // itself, or the model would keep a presentation that nobody can end.
    MoviePageFixture page("en-US", false);
    ASSERT_TRUE(page.loaded());
    page.model->downloadSelectionPresentation.set(moviePagePresentation());
    page.settle();
    EXPECT_EQ(page.log->count("download_selection_dismissed"), 1U);
    EXPECT_FALSE(page.screen->downloadSheet()->presented());
}

TEST(MovieDetailPage, GermanLocaleScreens)
{
    // The default locale belongs to the whole process, so the old one is kept and put back for the
    // tests that run afterwards.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // The inner block ends the page while the German locale is still set; the old one returns
        // only after that.
        MoviePageFixture page("de-DE");
        // An expectation and not an assertion: an assertion would leave the test at once and skip
        // the line that restores the locale.
        EXPECT_TRUE(page.loaded());
        page.model->continueWatchingEntry.set(moviePageEntry(42));
        page.settle();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
        page.harness.grab(QStringLiteral("movie-detail-de_DE"));
    }
    QLocale::setDefault(before);
}

TEST(MacDetailOverview, FoldsLongTextsAndCopiesThemWhole)
{
    QuickTest::QuickHarness harness;
    harness.view().resize(1200, 800);
    QString text;
    // The 30 sentences are far more than the folded column can show. Their numbers make each one
    // different, so a copy that lost a part would not compare equal.
    for (int sentence = 0; sentence < 30; ++sentence) {
        text += QStringLiteral("Sentence %1 of a long <b>overview</b> that wraps. ").arg(sentence);
    }
    QQuickItem* host = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/OverviewHost.qml")),
                                    {{QStringLiteral("text"), text}});
    ASSERT_NE(host, nullptr);
    QuickTest::pumpEvents();
    QQuickItem* overview = harness.findItem(QStringLiteral("host.overview"));
    QQuickItem* toggle = harness.findItem(QStringLiteral("macOverview.toggle"));
    QQuickItem* body = harness.findItem(QStringLiteral("macOverview.text"));
    // The button appears only when the text is found to be too long, which takes a layout pass, so
    // the test waits for it before measuring.
    ASSERT_TRUE(QuickTest::waitFor([&] { return toggle->isVisible(); }));
    // A wide page keeps the column at 760.
    EXPECT_NEAR(overview->width(), 760, 0.5);
    EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Read More"));
    EXPECT_EQ(body->property("textFormat").toInt(), Qt::PlainText);
    const double collapsed = overview->property("collapsedHeight").toDouble();
    // The parent's height is the part that can be seen. It is compared with both heights the
    // overview reports: below the full one and equal to the collapsed one.
    EXPECT_LT(body->parentItem()->height(), overview->property("fullHeight").toDouble());
    EXPECT_NEAR(body->parentItem()->height(), collapsed, 0.5);
    EXPECT_TRUE(harness.findItem(QStringLiteral("macOverview.ellipsis"))->isVisible());
    harness.grab(QStringLiteral("overview-collapsed"));

    // Copying takes the whole text, folded or not.
    for (const bool expanded : {false, true}) {
        // The first round copies from the folded text. The second unfolds it from the keyboard
        // first, and the checks after the loop rely on it being left open.
        if (expanded) {
            toggle->forceActiveFocus(Qt::TabFocusReason);
            harness.pressKey(Qt::Key_Space);
            QuickTest::pumpEvents();
        }
        // Cleared in each round, so the second cannot pass on what the first one copied.
        QGuiApplication::clipboard()->clear();
        QMetaObject::invokeMethod(body, "selectAll");
        QMetaObject::invokeMethod(body, "copy");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text) << expanded;
    }
    EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Show Less"));
    // Waits for the height instead of reading it once, since it need not reach its final value in
    // the same step as the button's label.
    EXPECT_TRUE(QuickTest::waitFor([&] { return std::abs(body->parentItem()->height() - overview->property("fullHeight").toDouble()) < 0.5; }));
    EXPECT_FALSE(harness.findItem(QStringLiteral("macOverview.ellipsis"))->isVisible());
    harness.grab(QStringLiteral("overview-expanded"));
    // Folding back is done with the mouse, as unfolding was done with the keyboard, so both ways
    // of pressing the button are used.
    harness.click(toggle);
    QuickTest::pumpEvents();
    EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Read More"));

    // A short text, or no limit: no control.
    host->setProperty("text", QStringLiteral("Short."));
    QuickTest::pumpEvents();
    EXPECT_TRUE(QuickTest::waitFor([&] { return !toggle->isVisible(); }));
    // The long text returns first. With "Short." still in place the button would be hidden anyway,
    // and the limit of 0 would prove nothing.
    host->setProperty("text", text);
    host->setProperty("lineLimit", 0);
    QuickTest::pumpEvents();
    EXPECT_FALSE(toggle->isVisible());
    // With no limit the visible part takes the text's own height, so nothing is cut off although
    // there is no button to unfold it.
    EXPECT_TRUE(QuickTest::waitFor([&] { return std::abs(body->parentItem()->height() - body->property("implicitHeight").toDouble()) < 0.5; }));
}

TEST(MacMovieDetailView, PlainLinesInACentredColumn)
{
    QuickTest::QuickHarness harness;
    harness.view().resize(1400, 700);
    // The lines come from the real rules and not from texts written here, so the test covers what
    // they make of a list item as well as how the page draws it.
    const MovieDetailPageRules::SimpleDetailLines lines = MovieDetailPageRules::simpleDetailLines(
        MovieListItem(DetailUITestFixtures::movieID(), std::string("<b>The Matrix</b>"), std::string("Neo learns the truth."),
                      std::string("   "), std::nullopt, std::nullopt, {"Action", "Science Fiction"}, 1999, std::nullopt,
                      std::nullopt, std::nullopt, {}),
        "en-US");
    // The tagline and the genres are read without a fallback because this item must produce both.
    // The year may be missing and then becomes an empty text.
    const QVariantMap movie{{QStringLiteral("title"), QString::fromStdString(lines.title)},
                            {QStringLiteral("year"), QString::fromStdString(lines.year.value_or(""))},
                            {QStringLiteral("tagline"), QString::fromStdString(*lines.tagline)},
                            {QStringLiteral("overview"), QString::fromStdString(lines.overview)},
                            {QStringLiteral("genres"), QString::fromStdString(*lines.genres)}};
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SimpleDetailHost.qml")),
                           {{QStringLiteral("movie"), movie}}),
              nullptr);
    QuickTest::pumpEvents();
    QQuickItem* title = harness.findItem(QStringLiteral("macMovieDetailView.title"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("<b>The Matrix</b>"));
    EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_NEAR(title->width(), 720, 0.5);
    // A column of 720 centred in a window of 1400 leaves 680, half on each side, so the title
    // starts at 340.
    EXPECT_NEAR(title->mapToScene(QPointF(0, 0)).x(), (1400 - 720) / 2.0, 1);
    EXPECT_TRUE(harness.findItem(QStringLiteral("macMovieDetailView.tagline"))->isVisible());
    // The two genres become one line with a middle dot between them.
    EXPECT_EQ(harness.findItem(QStringLiteral("macMovieDetailView.genres"))->property("text").toString(),
              QString::fromUtf8("Action \u00B7 Science Fiction"));
    harness.grab(QStringLiteral("movie-detail-simple"));
    harness.view().resize(500, 700);
    QuickTest::pumpEvents();
    // A window of 500 is too narrow for the full column. It shrinks to 436 and starts at 32, which
    // leaves a margin of 32 on either side.
    EXPECT_NEAR(title->width(), 500 - 64, 1);
    EXPECT_NEAR(title->mapToScene(QPointF(0, 0)).x(), 32, 1);
}

} // namespace MovieDetailPageTests

#include "movie_detail_page_test.moc"
