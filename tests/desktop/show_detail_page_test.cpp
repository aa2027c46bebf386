// The library show page offscreen over the real show model in its fixture mode, its show and
// state scripted by the test: play and resume with the queue of later episodes, the loading
// flags, the seasons kept per show route, the download controls, the sheets, the episode row's
// two layouts and the keyboard.

#include "support/quick/QuickHarness.h"

#include "DetailPageHarness.h"

#include "architecture/presentation/ViewModelActionObserving.h"
#include "client/downloads/download_fixtures.h"
#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "desktop/app/ContentPages.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/screens/ShowDetailPageRoute.h"
#include "desktop/screens/ShowDetailScreen.h"
#include "shell/window/MacBrowseSelections.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtGui/QTextOption>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ShowDetailPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::ShowDetailScreen;
using Start = MacPlaybackRequest::StartBehavior;

const QUrl showStubControl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DownloadControlStub.qml"));
const QUrl showStubSheet(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DownloadSheetStub.qml"));

/// The answers of the stand-in download sheet, as its page's adapter.
class ShowPageSheetAnswers : public QObject {
    Q_OBJECT

public:
    // The answers are callbacks taken over by value, so the adapter can still call them after the
    // function that built the sheet page has returned.
    explicit ShowPageSheetAnswers(Desktop::DownloadSheetAnswers answers) : answers_(std::move(answers)) {}
    // Submitting does nothing; only cancel passes an answer back. Both are invokable because the
    // stub's QML calls them by name.
    Q_INVOKABLE void submit() {}
    Q_INVOKABLE void cancel() { answers_.cancel(); }

private:
    Desktop::DownloadSheetAnswers answers_;
};

/// Episode ids of the scripted show: 00000000-0000-0000-00ss-0000000000ee.
boost::uuids::uuid showPageEpisodeID(int season, int number)
{
    // A UUID's text is 36 characters plus the terminating null, so 40 bytes hold it. The decimal
    // digits are also valid hex digits: season 2, number 1 becomes
    // 00000000-0000-0000-0002-000000000001.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-%04d-%012d", season, number);
    return boost::uuids::string_generator()(text);
}

// Builds one episode. Without a video its variant list stays empty, which makes it an episode with
// nothing to play. Without an id it can neither be requested nor looked up by id, and its row gets
// a positional key instead.
ShowEpisodePublic showPageEpisode(int season, int number, std::string title, bool hasVideo = true, bool hasID = true,
                                  std::optional<std::string> overview = std::nullopt)
{
    std::vector<ShowEpisodeVideoVariant> variants;
    if (hasVideo) {
        variants.emplace_back(std::nullopt, "1080p", "H.264", std::nullopt, std::nullopt, std::nullopt);
    }
    return ShowEpisodePublic(hasID ? std::optional(showPageEpisodeID(season, number)) : std::nullopt,
                             DetailUITestFixtures::showID(), std::nullopt, season, number, std::move(title),
                             std::move(overview), std::nullopt, 40 + number, std::nullopt,
                             std::string("/ui-test-show-still.jpg"), std::nullopt, std::nullopt, std::nullopt, "",
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::move(variants), {}, {});
}

// Long enough that the folded overview offers its toggle.
const std::string longOverview =
    "Severed employees find a <b>hidden</b> door, argue about it for the whole afternoon, and then discover that the "
    "door opens onto another corridor that looks exactly like the first one, which nobody finds funny at all. They "
    "walk it until the lights hum, count the doors twice, lose count, and agree to tell nobody upstairs about any of "
    "it, which lasts until the first coffee of the next morning, when the whole floor already knows the story.";

/// The fixture show with seasons 1 (with its trailer), 2 and 3 (listed, no episodes), stored
/// out of order: S1E1 to S1E4 (S1E4 has nothing to play), S2E1, S2E2 and one without an id.
std::shared_ptr<const Show> scriptedShow()
{
    Show show = DetailUITestFixtures::show(DetailUITestFixtures::showID());
    // The extra seasons are copies of the fixture's season. The videos are cleared before the
    // third is copied from the second, so season 1 alone keeps a trailer.
    ShowSeasonPublic second = show.seasons.front();
    second.seasonNumber = 2;
    second.videos.reset();
    ShowSeasonPublic third = second;
    third.seasonNumber = 3;
    // The braced list copies the front season before the assignment replaces the vector, so the
    // list may read from the vector it is about to overwrite.
    show.seasons = {show.seasons.front(), second, third};
    // The shuffled order makes the tests prove that the page sorts: rows and queue are expected by
    // season and number, not as stored here.
    show.episodes = {showPageEpisode(2, 1, "New Season", true, true, longOverview),
                     showPageEpisode(1, 2, "Second Wind"),
                     showPageEpisode(1, 1, "Pilot", true, true, longOverview),
                     showPageEpisode(1, 4, "Lost Tape", false),
                     showPageEpisode(1, 3, "Third Shift"),
                     showPageEpisode(2, 2, "Finale"),
                     showPageEpisode(2, 3, "Untitled", true, false)};
    return std::make_shared<const Show>(std::move(show));
}

// A continue-watching entry at the given minute. Its summary names season 2, episode 1 whatever id
// is passed, so a test that reads the resume line has to pass that episode's id.
ShowContinueWatchingItem showPageEntry(boost::uuids::uuid showID, boost::uuids::uuid episodeID, std::int64_t minute)
{
    return ShowContinueWatchingItem(showID, episodeID, minute, std::nullopt, std::nullopt,
                                    ShowEpisodeSummary(episodeID, 2, 1, std::string("New Season"), std::nullopt),
                                    ShowListItem(showID, std::string("UI Test Show"), std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, {}, std::nullopt, {}));
}

// The request a test expects, compared as a whole with the recorded one. An empty minute is what
// queued episodes carry, 0 means from the beginning, and the title is prefixed with the show's, as
// in "UI Test Show · Pilot".
MacPlaybackRequest showPageRequest(int season, int number, const char* title, std::optional<std::int64_t> minute,
                                   Start start = Start::resume, std::optional<VantrelNetwork::URL> file = std::nullopt)
{
    return MacPlaybackRequest::episode(DetailUITestFixtures::showID(), showPageEpisodeID(season, number),
                                       std::string("UI Test Show \u00B7 ") + title, minute, std::move(file), start);
}

/// The show page over the fixture show's model with the scripted show; its play requests,
/// routes and actions are recorded.
struct ShowPageFixture : DetailPageTesting::DetailPageHarness {
    // Shared with the screen, so a test can keep it after the page is gone and build another page
    // over the same state.
    std::shared_ptr<ShowDetailViewModel> model;
    std::shared_ptr<MacShowDetailSelection> selection;
    // One entry per play request: the episode to start, then the episodes queued after it.
    std::vector<std::pair<MacPlaybackRequest, std::vector<MacPlaybackRequest>>> played;
    std::vector<MacContentRoute> opened;
    // The page is given only a raw pointer to this screen, so the fixture owns it and must close
    // the page before releasing it.
    std::unique_ptr<ShowDetailScreen> screen;

    struct Options {
        std::string locale = "en-US";
        int width = 1200;
        int height = 3000;
        // Left empty, the fixture makes its own model and selection. Passing those of an earlier
        // page imitates returning to the same route.
        std::shared_ptr<ShowDetailViewModel> model;
        std::shared_ptr<MacShowDetailSelection> selection;
        /// The window's download control and selection sheet instead of the stand-ins.
        bool realDownloads = false;
    };

    ShowPageFixture() : ShowPageFixture(Options{}) {}
    explicit ShowPageFixture(Options options)
        : DetailPageHarness(QStringLiteral("mac.show.detail")), model(options.model),
          selection(options.selection ? options.selection : std::make_shared<MacShowDetailSelection>())
    {
        // A model passed in keeps what earlier pages left in it, such as its continue-watching
        // entry; only its show is replaced below.
        if (!model) {
            model = std::make_shared<ShowDetailViewModel>(DetailUITestFixtures::showID(), false, options.locale, true);
        }
        ShowDetailScreen::Inputs inputs;
        // The callbacks capture this and write into the fixture's vectors, so the fixture must
        // stay where it was built for as long as the screen lives.
        inputs.onNavigate = [this](const MacContentRoute& route) { opened.push_back(route); };
        inputs.onPlay = [this](const MacPlaybackRequest& request, const std::vector<MacPlaybackRequest>& upNext) {
            played.emplace_back(request, upNext);
        };
        inputs.downloadSheet = [](const DownloadSelectionPresentation&, Desktop::DownloadSheetAnswers answers) {
            return Desktop::NavigationPage(showStubSheet, {{QStringLiteral("title"), QStringLiteral("Season 1")}},
                                           std::make_unique<ShowPageSheetAnswers>(std::move(answers)));
        };
        inputs.downloadControl = showStubControl;
        if (options.realDownloads) {
            inputs.downloadControl = Desktop::downloadActionViewURL;
            inputs.downloadSheet = Desktop::detailDownloadSheet();
        }
        // Copied, not moved: the fixture keeps its own reference, and tests read the picked season
        // through it.
        inputs.selection = selection;
        inputs.locale = options.locale;
        // Shared ownership tells the screen that others hold the model too. This is what lets a
        // test build several pages over one model in turn.
        screen = std::make_unique<ShowDetailScreen>(model, ModelOwnership::shared, std::move(inputs));
        open(Desktop::showDetailPageURL, screen.get(), options.width, options.height);
        // Each page loads its model (the fixture show); the test's show replaces it.
        EXPECT_TRUE(QuickTest::waitFor([&] { return log->count("load") >= 1 && model->show.get() != nullptr && !model->isLoading.get(); }));
        settle();
        // Assigned only once loading has ended, since a load still running would replace the
        // scripted show with the fixture's. The wait also asks for a logged load because a reused
        // model already has a show and would satisfy the other conditions too early.
        model->show.assign(scriptedShow());
        settle();
    }
    ~ShowPageFixture()
    {
        // The page reads from the screen through a raw pointer, so it is closed first and the
        // screen released after it. The reverse order would leave live QML pointing at a destroyed
        // object.
        close();
        screen.reset();
        // The condition never holds, so this just spends 20 ms, leaving time for work still
        // pending after the close before the other members are destroyed.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }

    /// The row entry of an episode.
    QQuickItem* entry(int season, int number) const
    {
        // Rows are named after the episode's UUID, so only episodes with an id can be found this
        // way; S2E3 has none.
        return item(QStringLiteral("macShowDetail.episode.") + QString::fromStdString(boost::uuids::to_string(showPageEpisodeID(season, number))));
    }
    QQuickItem* inRow(int season, int number, const char* name) const
    {
        // Names such as macEpisode.play repeat in every row, so the search starts at the episode's
        // own entry and not at the page.
        return QuickTest::findInside(entry(season, number), QString::fromLatin1(name));
    }
    /// The item ids of the shown rows, in order.
    std::vector<std::string> rows() const
    {
        // Read from the screen's list model, not from the items on the page, so the order is the
        // model's. An episode without an id appears under its zero-based position: S2E3, third in
        // its season, is "#2".
        std::vector<std::string> ids;
        for (int row = 0; row < screen->episodes()->rowCount(); ++row) {
            ids.push_back(screen->episodes()->data(screen->episodes()->index(row), Desktop::IdListModelBase::itemIdRole).toString().toStdString());
        }
        return ids;
    }
};

std::string showPageKey(int season, int number)
{
    return boost::uuids::to_string(showPageEpisodeID(season, number));
}

TEST(ShowDetailPage, TheWindowShowsTheShowPageForTheShowRoute)
{
    // Only the registry is asked here: the show route must be known and lead to the show page's
    // URL. No page is opened.
    const Desktop::ContentPages pages(nullptr);
    const MacContentRoute route = MacContentRoute::show(DetailUITestFixtures::showID());
    EXPECT_TRUE(pages.registry().contains(route));
    EXPECT_EQ(pages.registry().page(route).url, Desktop::showDetailPageURL);
}

TEST(ShowDetailPage, PlayAndResumeHandOnTheEpisodeWithTheLaterEpisodesQueued)
{
    ShowPageFixture page;
    EXPECT_EQ(page.item(QStringLiteral("mac.show.detail"))->property("title").toString(), QStringLiteral("UI Test Show"));
    EXPECT_EQ(page.text(QStringLiteral("macShowDetail.play")), QStringLiteral("Play"));
    EXPECT_FALSE(page.shows(QStringLiteral("macShowDetail.resumeLine")));

    // Nothing to resume: the first episode from its beginning, the rest of the show queued in
    // order without the episode that has nothing to play and the one without an id.
    const std::vector<MacPlaybackRequest> afterPilot{showPageRequest(1, 2, "Second Wind", std::nullopt),
                                                     showPageRequest(1, 3, "Third Shift", std::nullopt),
                                                     showPageRequest(2, 1, "New Season", std::nullopt),
                                                     showPageRequest(2, 2, "Finale", std::nullopt)};
    page.click(QStringLiteral("macShowDetail.play"));
    ASSERT_EQ(page.played.size(), 1U);
    EXPECT_EQ(page.played.back().first, showPageRequest(1, 1, "Pilot", 0));
    EXPECT_EQ(page.played.back().second, afterPilot);
    page.click(page.inRow(1, 2, "macEpisode.play"));
    EXPECT_EQ(page.played.back().first, showPageRequest(1, 2, "Second Wind", 0));
    // After S1E2 the queue holds S1E3, S2E1 and S2E2; S1E4 and S2E3 are left out as they were
    // after the pilot.
    EXPECT_EQ(page.played.back().second.size(), 3U);
    // S1E4 was built without a video variant, so its row stays listed but says it is unavailable
    // and its Play is disabled.
    EXPECT_FALSE(page.inRow(1, 4, "macEpisode.play")->isEnabled());
    EXPECT_TRUE(page.inRow(1, 4, "macEpisode.unavailable")->isVisible());
    EXPECT_FALSE(page.inRow(1, 1, "macEpisode.unavailable")->isVisible());

    // An entry at minute 5 of S2E1: "Resume", its line, its season, its row's minute and
    // Restart; the hero and the primary button resume there.
    page.model->continueWatchingEntry.set(showPageEntry(DetailUITestFixtures::showID(), showPageEpisodeID(2, 1), 5));
    page.settle();
    EXPECT_EQ(page.text(QStringLiteral("macShowDetail.play")), QStringLiteral("Resume"));
    EXPECT_EQ(page.text(QStringLiteral("macShowDetail.resumeLine")), QString::fromUtf8("Resume Season 2, Episode 1 \u00B7 New Season"));
    // No season has been picked yet, so the entry's episode decides which season is shown and the
    // rows change from season 1 to season 2.
    EXPECT_EQ(page.rows(), (std::vector<std::string>{showPageKey(2, 1), showPageKey(2, 2), "#2"}));
    EXPECT_EQ(page.inRow(2, 1, "macEpisode.resume")->property("text").toString(), QString::fromUtf8("Resume \u00B7 5 min"));
    EXPECT_TRUE(page.inRow(2, 1, "macEpisode.restart")->isVisible());
    EXPECT_FALSE(page.inRow(2, 2, "macEpisode.restart")->isVisible());
    page.harness.grab(QStringLiteral("show-detail-resume"));
    // The hero and the primary button must send the same request: S2E1 at the entry's minute 5,
    // with S2E2 as the whole queue because S2E3 has no id.
    for (const char* control : {"macShowDetail.play", "macShowDetail.hero"}) {
        page.click(QString::fromLatin1(control));
        EXPECT_EQ(page.played.back().first, showPageRequest(2, 1, "New Season", 5)) << control;
        EXPECT_EQ(page.played.back().second, std::vector<MacPlaybackRequest>{showPageRequest(2, 2, "Finale", std::nullopt)}) << control;
    }
    page.click(page.inRow(2, 1, "macEpisode.restart"));
    // Restart sends minute 0 with the restart behaviour. Playing an episode with no progress also
    // sends minute 0 but keeps the resume behaviour, so the start value is what tells the two
    // apart.
    EXPECT_EQ(page.played.back().first, showPageRequest(2, 1, "New Season", 0, Start::restart));
    page.click(page.inRow(2, 2, "macEpisode.play"));
    EXPECT_EQ(page.played.back().first, showPageRequest(2, 2, "Finale", 0));
    EXPECT_TRUE(page.played.back().second.empty()) << "the last episode of the show has nothing after it";
    // One request for each click so far: Play, the row of S1E2, the primary button, the hero,
    // Restart and the row of S2E2. A click that fired twice would show up here.
    ASSERT_EQ(page.played.size(), 6U);

    // An entry of another show: "Play", no line, and the first episode from its beginning (the
    // season of the episode the entry names stays shown).
    const boost::uuids::uuid otherShow = boost::uuids::string_generator()("9d3c4b5a-6f7e-4d8c-9b0a-1f2e3d4c5b6a");
    // The episode id is still that of S2E1 and only the show id differs, so this proves that an
    // entry counts only when its show matches.
    page.model->continueWatchingEntry.set(showPageEntry(otherShow, showPageEpisodeID(2, 1), 5));
    page.settle();
    EXPECT_EQ(page.text(QStringLiteral("macShowDetail.play")), QStringLiteral("Play"));
    EXPECT_FALSE(page.shows(QStringLiteral("macShowDetail.resumeLine")));
    page.click(QStringLiteral("macShowDetail.play"));
    EXPECT_EQ(page.played.back().first, showPageRequest(1, 1, "Pilot", 0));

    // While anything that decides the resume point loads, nothing starts, from anywhere.
    for (Architecture::Observable<bool> ShowDetailViewModel::*flag :
         {&ShowDetailViewModel::isLoading, &ShowDetailViewModel::isPlaybackUserStateLoading,
          &ShowDetailViewModel::isContinueWatchingLoading}) {
        ((*page.model).*flag).set(true);
        // The member pointer runs the same checks for each of the three flags. A flag is cleared
        // at the end of its pass, so each one is tested as the only reason for blocking.
        page.settle();
        const std::size_t before = page.played.size();
        for (QQuickItem* control : {page.item(QStringLiteral("macShowDetail.play")), page.item(QStringLiteral("macShowDetail.hero")),
                                    page.inRow(2, 1, "macEpisode.play"), page.inRow(2, 2, "macEpisode.play")}) {
            ASSERT_NE(control, nullptr);
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
            page.click(control);
        }
        // The screen is also called directly, past the disabled buttons. It has to refuse by
        // itself and return false, so a caller other than a button cannot start playback either.
        EXPECT_FALSE(page.screen->play());
        EXPECT_FALSE(page.screen->playEpisode(QString::fromStdString(showPageKey(2, 1)), true));
        EXPECT_EQ(page.played.size(), before);
        ((*page.model).*flag).set(false);
    }
    // The last flag was cleared without settling, so the page has to catch up before the button is
    // read as enabled.
    page.settle();
    EXPECT_TRUE(page.item(QStringLiteral("macShowDetail.play"))->isEnabled());
}

TEST(ShowDetailPage, ThePickedSeasonStaysWithTheRouteAndRowsKeepTheirOwnState)
{
    // The test holds the selection and the model itself, so both outlive the first page, which is
    // destroyed at the end of its block.
    const auto selection = std::make_shared<MacShowDetailSelection>();
    std::shared_ptr<ShowDetailViewModel> model;
    {
        ShowPageFixture::Options options;
        options.selection = selection;
        ShowPageFixture page(options);
        model = page.model;
        QQuickItem* picker = page.item(QStringLiteral("macShowDetail.seasonPicker"));
        ASSERT_NE(picker, nullptr);
        // Three seasons, including season 3, which has no episodes: the picker lists the show's
        // seasons, not those found among its episodes.
        EXPECT_EQ(picker->property("count").toInt(), 3);
        EXPECT_EQ(picker->property("displayText").toString(), QStringLiteral("Season 1"));
        EXPECT_EQ(page.rows(), (std::vector<std::string>{showPageKey(1, 1), showPageKey(1, 2), showPageKey(1, 3), showPageKey(1, 4)}));
        EXPECT_EQ(page.item(QStringLiteral("macShowDetail.seasonTrailers"))->property("title").toString(), QStringLiteral("Season 1 Trailer"));
        EXPECT_TRUE(page.shows(QStringLiteral("macShowDetail.seasonTrailers")));
        EXPECT_FALSE(page.shows(QStringLiteral("macShowDetail.noEpisodes")));

        // A divider after every row, the last included, in the rows' order.
        double previous = -1;
        // Each row must start below the previous divider, and its own divider must lie at or below
        // the row's bottom edge. Starting from -1 lets a first row at the very top pass.
        for (int number = 1; number <= 4; ++number) {
            QQuickItem* row = page.inRow(1, number, "macShowDetail.episodeRow");
            QQuickItem* divider = page.inRow(1, number, "macShowDetail.divider");
            ASSERT_TRUE(row && divider) << number;
            const double rowTop = row->mapToScene(QPointF(0, 0)).y();
            EXPECT_GT(rowTop, previous) << number;
            EXPECT_GE(divider->mapToScene(QPointF(0, 0)).y(), rowTop + row->height()) << number;
            previous = divider->mapToScene(QPointF(0, 0)).y();
        }

        // The pilot's overview unfolded, then season 2 picked with the keyboard: the season's
        // first row is not unfolded in its place.
        QQuickItem* pilotOverview = page.inRow(1, 1, "macEpisode.overview");
        ASSERT_NE(pilotOverview, nullptr);
        // The toggle's visibility is waited for instead of read once, because clicking it before
        // it appears would leave the overview folded.
        ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::findInside(pilotOverview, QStringLiteral("macOverview.toggle"))->isVisible(); }));
        page.click(QuickTest::findInside(pilotOverview, QStringLiteral("macOverview.toggle")));
        EXPECT_TRUE(pilotOverview->property("isExpanded").toBool());
        picker->forceActiveFocus(Qt::TabFocusReason);
        page.harness.pressKey(Qt::Key_Down);
        page.settle();
        // The selection stores the season's number, not its index in the picker: one step down
        // from season 1 gives 2.
        EXPECT_EQ(selection->selectedSeason.get(), 2);
        EXPECT_EQ(picker->property("displayText").toString(), QStringLiteral("Season 2"));
        EXPECT_EQ(page.rows(), (std::vector<std::string>{showPageKey(2, 1), showPageKey(2, 2), "#2"}));
        QQuickItem* newSeasonOverview = page.inRow(2, 1, "macEpisode.overview");
        ASSERT_NE(newSeasonOverview, nullptr);
        // The list changed from season 1 to season 2 while the pilot was unfolded. If a row's
        // state belonged to its position, S2E1 would appear unfolded here.
        EXPECT_FALSE(newSeasonOverview->property("isExpanded").toBool());
        EXPECT_FALSE(page.shows(QStringLiteral("macShowDetail.seasonTrailers"))) << "season 2 has no trailer";
        page.harness.grab(QStringLiteral("show-detail-season-2"));

        // A continue-watching entry no longer moves the picked season.
        page.model->continueWatchingEntry.set(showPageEntry(DetailUITestFixtures::showID(), showPageEpisodeID(1, 3), 9));
        page.settle();
        EXPECT_EQ(picker->property("displayText").toString(), QStringLiteral("Season 2"));
    }

    // The page built again for the route (back from a cast member's page) shows season 2; a
    // second window on the same show has its own selection.
    {
        ShowPageFixture::Options options;
        // The reused model still has the entry for S1E3, which alone would lead to season 1.
        // Season 2 showing here therefore comes from the shared selection.
        options.model = model;
        options.selection = selection;
        ShowPageFixture again(options);
        EXPECT_EQ(again.item(QStringLiteral("macShowDetail.seasonPicker"))->property("displayText").toString(), QStringLiteral("Season 2"));
        EXPECT_EQ(again.rows().front(), showPageKey(2, 1));
    }
    {
        ShowPageFixture::Options options;
        // With no selection passed, the fixture makes a fresh one, as a second window would have.
        // Nothing is picked in it, so the entry for S1E3 decides.
        options.model = model;
        ShowPageFixture other(options);
        EXPECT_EQ(other.item(QStringLiteral("macShowDetail.seasonPicker"))->property("displayText").toString(), QStringLiteral("Season 1"))
            << "no pick there: the resume episode's season";
        // A season listed without episodes: the picker, the inert season control and the note.
        other.screen->pickSeason(2);
        other.settle();
        // pickSeason takes the picker's index: index 2 is the third entry, season 3. The first
        // selection keeps its 2, so the two do not affect each other.
        EXPECT_EQ(other.selection->selectedSeason.get(), 3);
        EXPECT_EQ(selection->selectedSeason.get(), 2);
        EXPECT_TRUE(other.rows().empty());
        EXPECT_TRUE(other.shows(QStringLiteral("macShowDetail.noEpisodes")));
        EXPECT_TRUE(other.shows(QStringLiteral("macShowDetail.seasonPicker")));
        // The named item is only a slot; the control loaded into it is read through its item
        // property.
        QObject* control = other.item(QStringLiteral("macShowDetail.seasonDownloadControl"))->property("item").value<QObject*>();
        ASSERT_NE(control, nullptr);
        // No request is running, yet the control reports busy: a season without episodes uses the
        // same state to keep its download button inert.
        EXPECT_TRUE(control->property("isBusy").toBool());
        EXPECT_TRUE(control->property("isSeason").toBool());
    }
}

TEST(ShowDetailPage, AShowWithoutSeasonsShowsOnlyTheNote)
{
    ShowPageFixture page;
    // The scripted show is shared as const, so the test changes a copy and assigns that as a new
    // show.
    Show empty = *scriptedShow();
    empty.seasons.clear();
    empty.episodes.clear();
    page.model->show.assign(std::make_shared<const Show>(std::move(empty)));
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("macShowDetail.noEpisodes")));
    EXPECT_EQ(page.text(QStringLiteral("macShowDetail.noEpisodes")), QStringLiteral("No episodes available."));
    EXPECT_FALSE(page.shows(QStringLiteral("macShowDetail.seasonHeader")));
    EXPECT_FALSE(page.shows(QStringLiteral("macShowDetail.seasonTrailers")));
    EXPECT_TRUE(page.rows().empty());
    // Without episodes there is nothing to play, but the watchlist concerns the show itself and
    // stays available.
    EXPECT_FALSE(page.item(QStringLiteral("macShowDetail.play"))->isEnabled());
    EXPECT_TRUE(page.item(QStringLiteral("macShowDetail.watchlist"))->isEnabled());

    // Without a show: the status block alone under "Show".
    page.model->show.assign(nullptr);
    page.settle();
    EXPECT_EQ(page.item(QStringLiteral("mac.show.detail"))->property("title").toString(), QStringLiteral("Show"));
    for (const char* name : {"macShowDetail.hero", "macShowDetail.noEpisodes", "macShowDetail.cast", "macShowDetail.info"}) {
        EXPECT_FALSE(page.shows(QString::fromLatin1(name))) << name;
    }
}

TEST(ShowDetailPage, DownloadControlsReachTheModelAndGoInertWhileARequestRuns)
{
    ShowPageFixture page;
    // Returns the control loaded into a slot, or null for a missing slot, so that a missing slot
    // fails the assertion below instead of crashing here.
    const auto controlOf = [&](QQuickItem* slot) { return slot ? slot->property("item").value<QQuickItem*>() : nullptr; };
    QQuickItem* seasonControl = controlOf(page.item(QStringLiteral("macShowDetail.seasonDownloadControl")));
    QQuickItem* pilotControl = controlOf(page.inRow(1, 1, "macEpisode.download"));
    ASSERT_TRUE(seasonControl && pilotControl);
    EXPECT_FALSE(seasonControl->property("isBusy").toBool());
    EXPECT_TRUE(seasonControl->property("isSeason").toBool());
    EXPECT_FALSE(pilotControl->property("isSeason").toBool());

    page.click(QuickTest::findInside(seasonControl, QStringLiteral("stub.download.request")));
    page.click(QuickTest::findInside(pilotControl, QStringLiteral("stub.download.request")));
    page.click(QuickTest::findInside(pilotControl, QStringLiteral("stub.download.manage")));
    page.click(QuickTest::findInside(seasonControl, QStringLiteral("stub.download.manage")));
    page.settle();
    // One action each, although each control was clicked twice: its second click was on manage,
    // which opens the downloads route and sends the model no download action.
    EXPECT_EQ(page.log->count("downloadSeasonTapped"), 1U);
    EXPECT_EQ(page.log->count("downloadEpisodeTapped"), 1U);
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::downloads(), MacContentRoute::downloads()}));

    // The pilot downloaded: the progress line, and offline play runs the row's Play with the file.
    const VantrelNetwork::URL file = *VantrelNetwork::URL::make("file:///tmp/vantrel-downloads/pilot.mp4");
    // Only the finished state counts towards the progress line. S1E2 is still downloading, and
    // S1E4 counts in the total although it cannot be played, so the line reads "1 of 4".
    page.model->episodeDownloadStates.set({{showPageEpisodeID(1, 1), MediaDownloadState::downloaded},
                                           {showPageEpisodeID(1, 2), MediaDownloadState::downloading}});
    // The file's URL is kept in a map of its own, beside the state. It is the URL that the offline
    // play request has to carry.
    page.model->episodeDownloadedFileURLs.set({{showPageEpisodeID(1, 1), file}});
    page.settle();
    EXPECT_EQ(page.text(QStringLiteral("macShowDetail.seasonProgress")), QStringLiteral("1 of 4 episodes downloaded"));
    EXPECT_EQ(pilotControl->property("downloadState").toString(), QStringLiteral("downloaded"));
    EXPECT_TRUE(pilotControl->property("canPlayOffline").toBool());
    page.click(QuickTest::findInside(pilotControl, QStringLiteral("stub.download.offline")));
    // Asserted, not just expected, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(page.played.empty());
    EXPECT_EQ(page.played.back().first, showPageRequest(1, 1, "Pilot", 0, Start::resume, file));

    // A request in flight: every control of the section is inert.
    page.model->activeDownloadRequestID.set(std::string("request-1"));
    page.settle();
    EXPECT_TRUE(seasonControl->property("isBusy").toBool());
    // The request id names none of these episodes, and still every row is busy: one request in
    // flight blocks the whole section, not just the row that started it.
    for (int number = 1; number <= 4; ++number) {
        EXPECT_TRUE(controlOf(page.inRow(1, number, "macEpisode.download"))->property("isBusy").toBool()) << number;
    }
    page.harness.grab(QStringLiteral("show-detail-downloads"));
}

TEST(ShowDetailPage, TheWindowsDownloadControlsShowEachRecordAndItsSheetAnswersTheModel)
{
    ShowPageFixture::Options options;
    options.realDownloads = true;
    ShowPageFixture page(options);
    const auto asset = [](int number) { return MediaDownloadAsset::episode(DetailUITestFixtures::showID(), showPageEpisodeID(1, number)); };
    MediaDownload second = DownloadTesting::record("second", asset(2), MediaDownloadState::downloading, DownloadTesting::at(100));
    // Progress is a fraction from 0 to 1; 0.25 is shown as "Downloading 25%".
    second.progress = 0.25;
    MediaDownload season = DownloadTesting::record("season-1", MediaDownloadAsset::season(DetailUITestFixtures::showID(), 1),
                                                   MediaDownloadState::failed, DownloadTesting::at(100));
    season.lastErrorMessage = "Server went <b>away</b>";
    // The model holds records and states in separate maps, so the test sets both and keeps them in
    // agreement, for the episode and for the season.
    page.model->episodeDownloads.set({{showPageEpisodeID(1, 2), second}});
    page.model->episodeDownloadStates.set({{showPageEpisodeID(1, 2), MediaDownloadState::downloading}});
    page.model->seasonDownloads.set({{1, season}});
    page.model->seasonDownloadStates.set({{1, MediaDownloadState::failed}});
    page.settle();

    QQuickItem* seasonSlot = page.item(QStringLiteral("macShowDetail.seasonDownloadControl"));
    // The season's control and the rows' controls use the same object names, so each lookup starts
    // inside its own slot. The search runs anew on every call.
    const auto inSeason = [&](const char* name) { return QuickTest::findInside(seasonSlot, QString::fromLatin1(name)); };
    ASSERT_NE(inSeason("mac.downloadControl.failure"), nullptr);
    EXPECT_TRUE(inSeason("mac.downloadControl.failure")->isVisible());
    // The message must appear with its tags as written: text from the server is shown as plain
    // text and not read as markup.
    EXPECT_EQ(inSeason("mac.downloadControl.failure")->property("text").toString(), QStringLiteral("Server went <b>away</b>"));
    ASSERT_NE(page.inRow(1, 2, "mac.downloadControl.status"), nullptr);
    EXPECT_TRUE(page.inRow(1, 2, "mac.downloadControl.status")->isVisible());
    EXPECT_EQ(page.inRow(1, 2, "mac.downloadControl.status")->property("text").toString(), QStringLiteral("Downloading 25%"));
    EXPECT_FALSE(page.inRow(1, 2, "mac.downloadControl.primary")->isEnabled()) << "work under way";
    EXPECT_FALSE(page.inRow(1, 1, "mac.downloadControl.status")->isVisible()) << "no record, no line";
    page.harness.grab(QStringLiteral("show-detail-download-controls"));

    // The selection sheet over the model's presentation; Escape is one dismissal.
    page.model->downloadSelectionPresentation.set(DownloadSelectionPresentation{asset(1), "Pilot <i>1</i>", {}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.downloadSelection.root")); }));
    EXPECT_EQ(page.text(QStringLiteral("mac.downloadSelection.title")), QStringLiteral("Pilot <i>1</i>"));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.log->count("downloadSelectionDismissed") == 1; }));
    // The test plays the model's part by clearing the presentation after the dismissal. The sheet
    // closing in response must not report a second one, so the count is still 1 below.
    page.model->downloadSelectionPresentation.set(std::nullopt);
    page.settle();
    EXPECT_EQ(page.log->count("downloadSelectionDismissed"), 1U);

    // Retry on the season, Download on the pilot: each asks the model once.
    page.click(inSeason("mac.downloadControl.primary"));
    page.click(page.inRow(1, 1, "mac.downloadControl.primary"));
    // The season's record had failed, so its primary button is a retry; it reaches the model
    // through the same action as a first download.
    EXPECT_EQ(page.log->count("downloadSeasonTapped"), 1U);
    EXPECT_EQ(page.log->count("downloadEpisodeTapped"), 1U);
}

TEST(ShowDetailPage, SheetsCloseAsTheModelWants)
{
    ShowPageFixture page;
    const auto sheetShown = [&](const char* name) { return QuickTest::waitFor([&] { return page.shows(QString::fromLatin1(name)); }); };
    int cleared = 0;
    // Counts every empty value written to the share intent, so a total of 1 shows that closing
    // clears it exactly once. The subscription is kept in a local so that it lasts for the whole
    // test.
    Architecture::Subscription writes = page.model->shareIntent.observe([&](const auto& intent) { cleared += intent ? 0 : 1; });
    page.model->shareIntent.assign(ShareContentUseCase::ShareIntent{
        {}, DetailUITestFixtures::showID(), "UI Test Show", "Watch UI Test Show.", std::nullopt, std::nullopt});
    ASSERT_TRUE(sheetShown("mac.share"));
    page.harness.pressKey(Qt::Key_Escape);
    // Here the page clears the model's share intent itself. The download sheet below works
    // differently: the page only reports the dismissal, and the presentation goes when the model
    // clears it.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.model->shareIntent.get().has_value(); }));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(page.log->count("shareTapped"), 0U) << "closing sends no action";

    page.model->downloadSelectionPresentation.set(DownloadSelectionPresentation{
        MediaDownloadAsset::episode(DetailUITestFixtures::showID(), showPageEpisodeID(1, 1)), "Pilot", {}});
    ASSERT_TRUE(sheetShown("stub.downloadSheet"));
    // The click runs through the adapter's cancel to the answers handed over by the screen, and
    // arrives at the model as downloadSelectionDismissed.
    page.click(QStringLiteral("stub.downloadSheet.cancel"));
    page.model->downloadSelectionPresentation.set(std::nullopt);
    page.settle();
    EXPECT_EQ(page.log->count("downloadSelectionDismissed"), 1U);
}

TEST(ShowDetailPage, TheKeyboardReachesThePickerAndTheRowsButtons)
{
    ShowPageFixture page;
    // The entry gives S1E2 progress, and with it the Restart button that the Tab walk has to
    // reach.
    page.model->continueWatchingEntry.set(showPageEntry(DetailUITestFixtures::showID(), showPageEpisodeID(1, 2), 7));
    page.settle();
    // From the picker, Tab goes through the season control and then into the first row.
    page.item(QStringLiteral("macShowDetail.seasonPicker"))->forceActiveFocus(Qt::TabFocusReason);
    std::vector<QQuickItem*> reached;
    // Forty Tab presses, noting the focused item after each. The checks below ask only whether an
    // item was reached, not at which step.
    for (int step = 0; step < 40 && reached.size() < 40; ++step) {
        page.harness.pressKey(Qt::Key_Tab);
        reached.push_back(page.harness.view().activeFocusItem());
    }
    const auto reaches = [&](QQuickItem* target) { return std::find(reached.begin(), reached.end(), target) != reached.end(); };
    EXPECT_TRUE(reaches(page.inRow(1, 1, "macEpisode.play")));
    EXPECT_TRUE(reaches(page.inRow(1, 2, "macEpisode.restart")));
    EXPECT_FALSE(reaches(page.inRow(1, 4, "macEpisode.play"))) << "a disabled Play is passed";

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        // Focus is set again for each key, so the second key is tested on the button even if the
        // first playback request moved the focus.
        page.inRow(1, 2, "macEpisode.restart")->forceActiveFocus(Qt::TabFocusReason);
        page.harness.pressKey(key);
        page.settle();
        ASSERT_FALSE(page.played.empty());
        EXPECT_EQ(page.played.back().first, showPageRequest(1, 2, "Second Wind", 0, Start::restart));
    }
    // Two key presses, two requests: neither key may trigger the button twice.
    EXPECT_EQ(page.played.size(), 2U);
}

TEST(ShowDetailPage, ScreensInTwoLanguagesAndAtTwoWidths)
{
    // A default-constructed QLocale is a copy of the current default. That default is
    // process-wide, so it is put back at the end or later tests would format numbers in German.
    const QLocale before;
    for (const bool german : {false, true}) {
        // Set before the page is built, so that everything the page formats while loading already
        // uses this language.
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const int width : {1200, 700}) {
            ShowPageFixture::Options options;
            options.locale = german ? "de-DE" : "en-US";
            options.width = width;
            options.height = 2600;
            ShowPageFixture page(options);
            page.model->continueWatchingEntry.set(showPageEntry(DetailUITestFixtures::showID(), showPageEpisodeID(1, 2), 1234));
            page.settle();
            // The condition never holds, so this is a fixed pause of 300 ms that lets the page
            // come to rest before the image is taken.
            QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
            // Numbers in the user's language.
            EXPECT_EQ(page.inRow(1, 2, "macEpisode.resume")->property("text").toString(),
                      german ? QString::fromUtf8("Resume \u00B7 1.234 min") : QString::fromUtf8("Resume \u00B7 1,234 min"));
            // The season header must still fit on one line at the narrower width of 700.
            const bool row = page.item(QStringLiteral("macShowDetail.seasonHeader"))->property("fitsOneLine").toBool();
            EXPECT_TRUE(row) << width;
            // The image name carries language and width, as in show-detail-de_DE-700, so the four
            // runs do not overwrite each other.
            page.harness.grab(QStringLiteral("show-detail-%1-%2").arg(german ? QStringLiteral("de_DE") : QStringLiteral("en_US")).arg(width));
        }
    }
    QLocale::setDefault(before);
}

TEST(MacEpisodeRow, TheStillStandsBesideTheInformationFrom412PointsOn)
{
    // The two widths sit on either side of the switch: 411 must stack the still above the
    // information, 412 must put them side by side.
    for (const double width : {411.0, 412.0}) {
        QuickTest::QuickHarness harness;
        harness.view().resize(static_cast<int>(width), 420);
        QQuickItem* host = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/EpisodeRowHost.qml")),
                                        {{QStringLiteral("width"), width}});
        ASSERT_NE(host, nullptr);
        QuickTest::pumpEvents();
        QQuickItem* row = harness.findItem(QStringLiteral("host.episodeRow"));
        QQuickItem* still = harness.findItem(QStringLiteral("macEpisode.still"));
        QQuickItem* information = harness.findItem(QStringLiteral("macEpisode.information"));
        ASSERT_TRUE(row && still && information);
        const bool wide = width >= 412;
        EXPECT_NEAR(still->x(), 0, 0.01) << width;
        EXPECT_NEAR(still->y(), 0, 0.01) << width;
        // Both sizes keep the ratio 16:9: 144 by 81 beside the information, 280 by 157.5 above it.
        EXPECT_NEAR(still->width(), wide ? 144 : 280, 0.01) << width;
        EXPECT_NEAR(still->height(), wide ? 81 : 157.5, 0.01) << width;
        // Side by side, the information starts at 162, the still's 144 plus a gap of 18. Stacked,
        // it starts at 169.5, the still's 157.5 plus a gap of 12.
        EXPECT_NEAR(information->x(), wide ? 162 : 0, 0.01) << width;
        EXPECT_NEAR(information->y(), wide ? 0 : 169.5, 0.01) << width;
        // Side by side, the information gets what is left of the row, 412 - 162 = 250. Stacked, it
        // has the full 411.
        EXPECT_NEAR(information->width(), wide ? 250 : 411, 0.01) << width;
        // Side by side, the taller part sets the row's height, so a short text still leaves room
        // for the 81 of the still. Stacked, the heights add up.
        EXPECT_NEAR(row->height(), wide ? std::max(81.0, information->height()) : 169.5 + information->height(), 0.5) << width;
        // Everything in the information keeps to its width.
        for (const char* part : {"macEpisode.title", "macEpisode.overview", "macOverview.text"}) {
            QQuickItem* inner = harness.findItem(QString::fromLatin1(part));
            ASSERT_NE(inner, nullptr) << part;
            // An item wider than the information would run out of the row, or widen it and spoil
            // the layout, so the text items are measured too.
            EXPECT_LE(inner->width(), information->width() + 0.5) << part << " at " << width;
        }
        // Server text stays text; the title wraps instead of being cut.
        QQuickItem* title = harness.findItem(QStringLiteral("macEpisode.title"));
        // QML hands its enum values over as integers, so both properties are compared with the
        // matching Qt constants.
        EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
        EXPECT_EQ(title->property("wrapMode").toInt(), static_cast<int>(QTextOption::WrapAtWordBoundaryOrAnywhere));
        harness.grab(QStringLiteral("episode-row-%1").arg(static_cast<int>(width)));
    }
}

} // namespace ShowDetailPageTests

#include "show_detail_page_test.moc"
