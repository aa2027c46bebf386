// The movie-database movie and show pages offscreen over the real screen models in their
// fixture mode (movie 9001, show 9002), their state scripted by the test: the request box's
// states and its request flow, the hero that opens the library's copy, the sections' edge cases
// and the narrow box.

#include "DetailPageHarness.h"

#include "client/presentation/detail/TMDBDetailViewModel.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "desktop/app/ContentPages.h"
#include "desktop/screens/MovieDatabasePageRoutes.h"
#include "desktop/screens/TMDBDetailScreen.h"

#include <boost/uuid/string_generator.hpp>

#include <QtGui/QColor>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace TMDBDetailPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::TMDBDetailScreen;

// A fixed id, so that a route built from the library's copy can be told from one built with the
// database's numbers 9001 and 9002.
const boost::uuids::uuid tmdbLibraryCopy = boost::uuids::string_generator()("0000000B-0000-0000-0000-000000000095");

/// The page of the fixture movie (9001) or show (9002); its routes and plays recorded.
template <class Model>
struct TMDBPageFixture : DetailPageTesting::DetailPageHarness {
    // Shared with the screen: the tests keep this pointer to set the model's state directly while
    // the page is open.
    std::shared_ptr<Model> model;
    // In the order of the screen's calls, so back() is the latest route and an empty list proves
    // that a click navigated nowhere.
    std::vector<MacContentRoute> opened;
    std::vector<std::pair<MacPlaybackRequest, std::vector<MacPlaybackRequest>>> played;
    // The page gets only a raw pointer to it, so it must live until the page has been closed.
    std::unique_ptr<TMDBDetailScreen> screen;

    explicit TMDBPageFixture(int width = 1200, int height = 2400, std::string locale = "en-US")
        : DetailPageHarness(std::is_same_v<Model, TMDBShowDetailViewModel> ? QStringLiteral("mac.tmdb.show")
                                                                           : QStringLiteral("mac.tmdb.movie"))
    {
        // The model's type picks the number and, above, the page's identifier, so a test names
        // only the type; whatever is not the show model counts as a movie.
        model = std::make_shared<Model>(std::is_same_v<Model, TMDBShowDetailViewModel> ? 9002 : 9001, locale, true);
        TMDBDetailScreen::Inputs inputs;
        // Both callbacks write through `this` into lists declared before `screen`. Members go in
        // reverse order, so the lists outlive the screen that fills them.
        inputs.onNavigate = [this](const MacContentRoute& route) { opened.push_back(route); };
        inputs.onPlay = [this](const MacPlaybackRequest& request, const std::vector<MacPlaybackRequest>& upNext) {
            played.emplace_back(request, upNext);
        };
        screen = std::make_unique<TMDBDetailScreen>(model, ModelOwnership::owned, std::move(inputs));
        // Last, because the page is handed a screen that must already have its model and
        // callbacks.
        open(Desktop::tmdbDetailPageURL, screen.get(), width, height);
    }
    // Closes the page while the screen it points to still exists, then drops the screen. The final
    // wait has a condition that is never true, so it lasts its whole 20 ms, with the model and the
    // harness base still alive.
    ~TMDBPageFixture()
    {
        close();
        screen.reset();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }

    // Waits for both, since a detail that is there while isLoading is still set would let a test
    // begin under a loading status. False means the time ran out, so callers assert on it.
    bool loaded()
    {
        return QuickTest::waitFor([&] { return screen->hasDetail() && !model->isLoading.get(); });
    }
    // Hides the base's overload, hence the qualified call: unqualified, the name would find this
    // one, which takes no QString.
    QString text(const char* name) const { return DetailPageHarness::text(QString::fromLatin1(name)); }
    bool waitFor(const std::function<bool()>& condition) { return QuickTest::waitFor(condition); }
};

TEST(TMDBDetailPage, TheWindowShowsTheMovieDatabasePagesForTheirRoutes)
{
    // One QML page serves both kinds of route, so the two must resolve to the same address; what
    // differs between a movie and a show comes from the screen's model.
    const Desktop::ContentPages pages(nullptr);
    for (const MacContentRoute& route : {MacContentRoute::tmdbMovie(9001), MacContentRoute::tmdbShow(9002)}) {
        EXPECT_TRUE(pages.registry().contains(route));
        EXPECT_EQ(pages.registry().page(route).url, Desktop::tmdbDetailPageURL);
    }
}

// Runs the whole cycle on a page of its own: request, pending, withdrawn, request again. A failed
// ASSERT returns from this helper only, so the show's run still follows a failed movie run.
template <class Model>
void requestAndWithdraw(const char* title)
{
    TMDBPageFixture<Model> page;
    ASSERT_TRUE(page.loaded());
    EXPECT_EQ(page.property(page.identifier, "title").toString(), QString::fromLatin1(title));
    EXPECT_EQ(page.text("mac.media.request.primary"), QStringLiteral("Request"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.media.request.remove")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.media.request.error")));

    page.click(QStringLiteral("mac.media.request.primary"));
    // The click's result arrives later. The remove button belongs to the pending state alone, so
    // its appearance is the sign that the texts below can be read.
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.media.request.remove")); }));
    EXPECT_EQ(page.text("mac.media.request.primary"), QStringLiteral("Pending"));
    EXPECT_EQ(page.text("mac.media.request.status"), QStringLiteral("Pending"));
    EXPECT_EQ(page.text("mac.media.request.remove"), QStringLiteral("Remove Request"));
    // While pending, a second request can't be sent, and the hero has no library copy to open.
    EXPECT_FALSE(page.item(QStringLiteral("mac.media.request.primary"))->isEnabled());
    EXPECT_FALSE(page.item(QStringLiteral("macTMDBDetail.hero"))->isEnabled());

    // Withdrawn at once, without a confirmation.
    page.click(QStringLiteral("mac.media.request.remove"));
    ASSERT_TRUE(page.waitFor([&] { return !page.shows(QStringLiteral("mac.media.request.remove")); }));
    EXPECT_EQ(page.text("mac.media.request.primary"), QStringLiteral("Request"));
    EXPECT_TRUE(page.item(QStringLiteral("mac.media.request.primary"))->isEnabled());
    // Exactly one entry for each click: a tap reported twice would still end in the right state on
    // screen, and only the count would show it. Requesting must not navigate either.
    EXPECT_EQ(page.log->count("primaryRequestTapped"), 1U);
    EXPECT_EQ(page.log->count("removeRequestTapped"), 1U);
    EXPECT_TRUE(page.opened.empty());
}

TEST(TMDBDetailPage, ARequestIsMadeAndWithdrawnOnBothPages)
{
    requestAndWithdraw<TMDBMovieDetailViewModel>("Remote Only Movie");
    requestAndWithdraw<TMDBShowDetailViewModel>("Remote Only Show");
}

// Holds both things the page needs to open the copy: the available status and the id that becomes
// the route's target.
MediaRequestSummary availableInLibrary()
{
    MediaRequestSummary summary;
    summary.status = MediaRequestStatus::available;
    summary.libraryItemID = tmdbLibraryCopy;
    return summary;
}

TEST(TMDBDetailPage, AnAvailableTitleOpensTheLibrarysCopyFromTheHeroAndTheButton)
{
    {
        TMDBPageFixture<TMDBMovieDetailViewModel> page;
        ASSERT_TRUE(page.loaded());
        // Put straight into the model, bypassing the request flow. The page is settled before
        // anything is read, so that its items have taken up the new state.
        page.model->requestSummary.set(availableInLibrary());
        page.settle();
        EXPECT_EQ(page.text("mac.media.request.status"), QStringLiteral("Available"));
        EXPECT_TRUE(page.item(QStringLiteral("macTMDBDetail.hero"))->isEnabled());
        page.click(QStringLiteral("macTMDBDetail.hero"));
        ASSERT_TRUE(page.waitFor([&] { return !page.opened.empty(); }));
        EXPECT_EQ(page.opened.back(), MacContentRoute::movie(tmdbLibraryCopy));
        page.click(QStringLiteral("mac.media.request.primary"));
        // The hero's click left one route, so a size of 2 shows that the button opened one as
        // well.
        ASSERT_TRUE(page.waitFor([&] { return page.opened.size() == 2; }));
    }
    {
        TMDBPageFixture<TMDBShowDetailViewModel> page;
        ASSERT_TRUE(page.loaded());
        page.model->requestSummary.set(availableInLibrary());
        page.settle();
        page.click(QStringLiteral("mac.media.request.primary"));
        ASSERT_TRUE(page.waitFor([&] { return !page.opened.empty(); }));
        // The same summary led to a movie route above: the kind of route follows the page's model,
        // not the summary.
        EXPECT_EQ(page.opened.back(), MacContentRoute::show(tmdbLibraryCopy));
    }
}

// One page goes through all the states in turn, and each step starts from what the last one left.
// That is why each scripted value is cleared before the next: a leftover error or busy flag would
// mix into later checks.
TEST(TMDBDetailPage, ThePageFollowsItsModelsStates)
{
    TMDBPageFixture<TMDBMovieDetailViewModel> page;
    ASSERT_TRUE(page.loaded());
    const QString status = QStringLiteral("macTMDBDetail.status");
    const QString hero = QStringLiteral("macTMDBDetail.hero");

    // Busy: the indicator shows, the hero and the primary button are disabled.
    page.model->isSubmittingRequest.set(true);
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.media.request.busy")));
    EXPECT_FALSE(page.item(hero)->isEnabled());
    EXPECT_FALSE(page.item(QStringLiteral("mac.media.request.primary"))->isEnabled());
    EXPECT_EQ(page.text("mac.media.request.primary"), QStringLiteral("Requesting download\u2026"));
    page.harness.grab(QStringLiteral("tmdb-movie-busy"));
    page.click(hero);
    // The click fell on a disabled hero, so the log must hold no tap at all.
    EXPECT_EQ(page.log->count("primaryRequestTapped"), 0U);
    page.model->isSubmittingRequest.set(false);

    // A failed request: the error line in red, as plain text; an empty error still takes its line.
    page.model->requestErrorMessage.set(std::string("<b>Refused</b>"));
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.media.request.error")));
    EXPECT_EQ(page.text("mac.media.request.error"), QStringLiteral("<b>Refused</b>"));
    // Checked besides the text, because a QML Text returns its source string whatever its format;
    // with rich text the line above would pass too, while the screen showed a bold "Refused"
    // without its tags.
    EXPECT_EQ(page.property(QStringLiteral("mac.media.request.error"), "textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(page.property(QStringLiteral("mac.media.request.error"), "color").value<QColor>(),
              QColor::fromRgb(255, 59, 48));
    // An optional holding an empty string is not the same as nullopt, so the line's visibility
    // must follow whether there is a value, not how long the text is.
    page.model->requestErrorMessage.set(std::string());
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.media.request.error")));
    page.model->requestErrorMessage.set(std::nullopt);

    // A reload and an error keep the content below the status block.
    page.model->isLoading.set(true);
    // The detail is still set, so the status block changes to loading while the hero stays.
    page.settle();
    EXPECT_EQ(page.property(status, "shownState").toString(), QStringLiteral("loading"));
    EXPECT_TRUE(page.shows(hero));
    // Cleared before the error is set, so that the status has only the error to show.
    page.model->isLoading.set(false);
    page.model->errorMessage.set(std::string("Offline"));
    page.settle();
    EXPECT_EQ(page.property(status, "shownState").toString(), QStringLiteral("error"));
    EXPECT_TRUE(page.shows(QStringLiteral("macTMDBDetail.request")));
    page.click(QStringLiteral("macStatus.retry"));
    // One load belongs to opening the page and one to the retry; the bound is a minimum, so
    // further loads do not fail it.
    EXPECT_GE(page.log->count("load"), 2U);

    // The sections' edge cases.
    TMDBMovieDetail detail = DetailUITestFixtures::tmdbMovieDetail(9001);
    // Edits a local copy, which reaches the page only when it is set on the model below. Removing
    // the overview and the videos hides their sections, but the cast section stays even with no
    // rows.
    detail.overview.reset();
    detail.videos.clear();
    detail.credits.clear();
    page.model->errorMessage.set(std::nullopt);
    page.model->detail.set(detail);
    page.settle();
    EXPECT_FALSE(page.shows(QStringLiteral("macTMDBDetail.overview")));
    EXPECT_FALSE(page.shows(QStringLiteral("macTMDBDetail.trailers")));
    EXPECT_TRUE(page.shows(QStringLiteral("macTMDBDetail.cast")));
    EXPECT_EQ(page.screen->cast()->rowCount(), 0);
    // As with the error line, an empty text counts as present: nullopt hid the section, an empty
    // string brings it back.
    detail.overview = std::string();
    page.model->detail.set(detail);
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("macTMDBDetail.overview")));

    // Without a detail only the status block shows, under "Movie"; with an error, the error.
    page.model->detail.set(std::nullopt);
    // Set before the page settles, so the checks see only the final state: no content, the
    // fallback title and the error.
    page.model->errorMessage.set(std::string("Not found"));
    page.settle();
    EXPECT_EQ(page.property(page.identifier, "title").toString(), QStringLiteral("Movie"));
    EXPECT_FALSE(page.shows(hero));
    EXPECT_FALSE(page.shows(QStringLiteral("macTMDBDetail.request")));
    EXPECT_EQ(page.property(status, "shownState").toString(), QStringLiteral("error"));
}

TEST(TMDBDetailPage, AShowIsTitledShowUntilItArrivesAndItsCastOpensPeople)
{
    TMDBPageFixture<TMDBShowDetailViewModel> page;
    ASSERT_TRUE(page.loaded());
    EXPECT_EQ(page.property(QStringLiteral("macTMDBDetail.info"), "title").toString(), QStringLiteral("Show Info"));
    // The fixture show has a single cast member, 5002, whose number is part of the row's
    // identifier and must come back in the person route. Without that row the click below would
    // have no target.
    ASSERT_EQ(page.screen->cast()->rowCount(), 1);
    page.click(QStringLiteral("macTMDBDetail.cast.5002"));
    ASSERT_TRUE(page.waitFor([&] { return !page.opened.empty(); }));
    EXPECT_EQ(page.opened.back(), MacContentRoute::person(5002));
    // A show's detail is cleared with nullptr where a movie's takes nullopt; in both cases the
    // title falls back to the kind's own word.
    page.model->detail.assign(nullptr);
    page.settle();
    EXPECT_EQ(page.property(page.identifier, "title").toString(), QStringLiteral("Show"));
}

TEST(TMDBDetailPage, TheBoxStaysAgainstTheLeadingEdgeAndStacksWhenNarrow)
{
    // The first three widths expect the buttons side by side and only 260 expects them stacked, so
    // the neighbours 800 and 799 must give the same arrangement.
    for (const int width : {1600, 800, 799, 260}) {
        // A new page for each width, because the steps below leave a request pending and the next
        // width must start without one.
        TMDBPageFixture<TMDBMovieDetailViewModel> page(width, 1600);
        ASSERT_TRUE(page.loaded());
        // The keyboard goes from the hero to the request box's button.
        page.item(QStringLiteral("macTMDBDetail.hero"))->forceActiveFocus(Qt::TabFocusReason);
        // True asks for the next item going forward, as the Tab key does.
        EXPECT_EQ(page.item(QStringLiteral("macTMDBDetail.hero"))->nextItemInFocusChain(true),
                  page.item(QStringLiteral("mac.media.request.primary")))
            << width;
        page.click(QStringLiteral("mac.media.request.primary"));
        // The arrangement can be measured only while pending, when both buttons show.
        ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.media.request.remove")); }));
        QQuickItem* group = page.item(QStringLiteral("mac.media.request"));
        QQuickItem* primary = page.item(QStringLiteral("mac.media.request.primary"));
        QQuickItem* remove = page.item(QStringLiteral("mac.media.request.remove"));
        // The box stops growing at 760, which matters at 1600, where it has room to be wider.
        EXPECT_LE(group->width(), 760) << width;
        // The status block marks the content's leading edge. The positions are compared in scene
        // coordinates because the two items may have different parents, and half a pixel is
        // allowed for fractional layout.
        EXPECT_NEAR(group->mapToScene({0, 0}).x(), page.item(QStringLiteral("macTMDBDetail.status"))->mapToScene({0, 0}).x(), 0.5);
        const QPointF first = primary->mapToScene({0, 0});
        const QPointF second = remove->mapToScene({0, 0});
        if (width >= 799) {
            // The gap runs from the primary button's right edge to the second's left: with the
            // first at x 40 and 200 wide, the second must start at 252, give or take 0.5.
            EXPECT_NEAR(second.x() - (first.x() + primary->width()), 12, 0.5) << width;
            EXPECT_NEAR(second.y(), first.y(), 0.5) << width;
        } else {
            EXPECT_NEAR(second.x(), first.x(), 0.5) << width;
            // Stacked, the gap is measured downwards: a first button at y 500 and 36 high puts the
            // second at 546.
            EXPECT_NEAR(second.y() - (first.y() + primary->height()), 10, 0.5) << width;
        }
        page.harness.grab(QStringLiteral("tmdb-movie-pending-%1").arg(width));
    }
}

TEST(TMDBDetailPage, GermanLocaleScreens)
{
    // A default-constructed QLocale takes the default in force at that moment, so it has to be
    // made before setDefault changes it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const int width : {800, 799}) {
        // The model gets its locale as a string, whereas Qt's own formatting follows the default
        // QLocale, so German is given to both.
        TMDBPageFixture<TMDBShowDetailViewModel> page(width, 1800, "de-DE");
        ASSERT_TRUE(page.loaded());
        page.settle();
        // Past the load nothing is compared here; the result is the picture, named after its
        // width.
        page.harness.grab(QStringLiteral("tmdb-show-de_DE-%1").arg(width));
    }
    QLocale::setDefault(before);
}

} // namespace TMDBDetailPageTests
