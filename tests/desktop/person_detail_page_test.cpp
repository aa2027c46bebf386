// The person page offscreen over the real person model in its fixture mode (person 5002), its
// state scripted by the test: the header's two forms, the paged credits and their empty notes,
// and the cards' routes.

#include "DetailPageHarness.h"

#include "client/presentation/detail/PersonDetailViewModel.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "desktop/app/ContentPages.h"
#include "desktop/screens/MovieDatabasePageRoutes.h"
#include "desktop/screens/PersonDetailScreen.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace PersonDetailPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::PersonDetailScreen;


/// The page of fixture person 5002 with `pageSize` credits a page; its routes are recorded.
/// The age is counted to 2026-12-18.
struct PersonPageFixture : DetailPageTesting::DetailPageHarness {
    // The test keeps its own reference to the model, so it can set the model's state directly
    // after the screen has been built on it.
    std::shared_ptr<PersonDetailViewModel> model;
    // Routes in the order the screen hands them over. Declared before `screen`, so it is destroyed
    // after it and the screen's callback has a live vector to write to.
    std::vector<MacContentRoute> opened;
    std::unique_ptr<PersonDetailScreen> screen;

    // `pageSize` decides whether a second page of credits exists: the fixture's six shows fit in
    // the default 20, while a size of 5 leaves one over.
    explicit PersonPageFixture(int width = 1200, std::int64_t pageSize = 20, int height = 2400)
        : DetailPageHarness(QStringLiteral("mac.person"))
    {
        model = std::make_shared<PersonDetailViewModel>(5002, "en-US", pageSize, true);
        // The route callback captures `this`, so the fixture must stay in place for as long as the
        // screen lives. The last argument stands in for today's date, which keeps the expected age
        // the same whatever day the test runs.
        screen = std::make_unique<PersonDetailScreen>(
            model, ModelOwnership::owned, [this](const MacContentRoute& route) { opened.push_back(route); },
            [] { return *DetailUITestFixtures::fixedDate("2026-12-18"); });
        // Comes last because the harness takes a raw pointer: the screen must exist before the
        // page loads and must outlive it.
        open(Desktop::personDetailPageURL, screen.get(), width, height);
    }
    ~PersonPageFixture()
    {
        // The page is closed while the screen it reads from still exists, and the screen goes
        // next. The predicate in the wait below is constantly false, so that wait lasts its full
        // 20 ms, with `model` still alive because members are destroyed after this body.
        close();
        screen.reset();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }

    // Both conditions are needed: a person may already be set while the load is still marked as
    // running, and state scripted by a test could then be overwritten. Returns false when the wait
    // times out, so callers assert it.
    bool loaded()
    {
        return QuickTest::waitFor([&] { return model->person.get().has_value() && !model->isLoading.get(); });
    }
};

TEST(PersonDetailPage, TheWindowShowsThePersonPageForThePersonRoute)
{
    const Desktop::ContentPages pages(nullptr);
    const MacContentRoute route = MacContentRoute::person(5002);
    EXPECT_TRUE(pages.registry().contains(route));
    EXPECT_EQ(pages.registry().page(route).url, Desktop::personDetailPageURL);
}

TEST(PersonDetailPage, TheHeaderAndCardsOpenTheLibraryOrTheMovieDatabase)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.loaded());
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("mac.person"), "title").toString(), QStringLiteral("Delta Fixture"));
    EXPECT_EQ(page.text(QStringLiteral("macPerson.knownFor")), QStringLiteral("Acting"));
    // The age counts whole years up to the fixed date: 37 on 2026-12-18 means a birthday from
    // 1988-12-19 to 1989-12-18.
    EXPECT_EQ(page.text(QStringLiteral("macPerson.age")), QStringLiteral("Age 37"));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.noBiography")));
    EXPECT_EQ(page.screen->movies()->rowCount(), 1);
    EXPECT_EQ(page.screen->shows()->rowCount(), 6);
    // One movie and six shows both fit in a page of 20, so there is nothing more to ask for.
    EXPECT_FALSE(page.shows(QStringLiteral("mac.person.movies.loadMore")));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.movies.empty")));

    // A card's object name ends in its credit's id, and the parts of the card add a suffix such as
    // `.badge` or `.date` to it.
    const QString local = QStringLiteral("mac.person.credit.person-5002-show-local");
    EXPECT_TRUE(page.shows(local + QStringLiteral(".badge")));
    EXPECT_EQ(page.text(local + QStringLiteral(".date")), QStringLiteral("Apr 5, 2024"));
    EXPECT_EQ(page.text(local + QStringLiteral(".roles")), QStringLiteral("Lead"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.person.credit.person-5002-movie-tmdb.badge")));
    page.harness.grab(QStringLiteral("person-detail"));

    // Each click is followed by a wait for the next count, because `back()` on an empty vector is
    // undefined and the count also shows that one click gave one route. The card with the badge
    // leads to the library's show; the two after it lead to movie-database pages by their numbers,
    // 9001 and 9002.
    page.click(local);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 1; }));
    EXPECT_EQ(page.opened.back(), MacContentRoute::show(DetailUITestFixtures::linkedShowID()));
    // Clicks the poster inside the card rather than the card itself, so the poster has to lead to
    // the same place.
    page.click(QStringLiteral("mac.person.credit.person-5002-movie-tmdb.poster"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 2; }));
    EXPECT_EQ(page.opened.back(), MacContentRoute::tmdbMovie(9001));
    page.click(QStringLiteral("mac.person.credit.person-5002-show-tmdb"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 3; }));
    EXPECT_EQ(page.opened.back(), MacContentRoute::tmdbShow(9002));

    // A credit the library cannot open and without a movie-database id is a disabled card.
    PersonCreditReference orphan("orphan", PersonCreditMediaType::movie, 0, std::nullopt, false, "Lost Reel", std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt);
    page.model->movieCredits.set({orphan});
    page.settle();
    EXPECT_FALSE(page.item(QStringLiteral("mac.person.credit.orphan"))->isEnabled());
    // Calls the screen directly, since a disabled card cannot be clicked. The key here is the
    // media type and the id, "movie:orphan", while the object name above carries the bare id.
    page.screen->openCredit(true, QStringLiteral("movie:orphan"));
    page.settle();
    // The three clicks above account for the three entries, so the credit that leads nowhere added
    // none.
    EXPECT_EQ(page.log->count("creditSelected"), 3U);
}

TEST(PersonDetailPage, CreditsPageTwentyAtATimeAsOneInsertion)
{
    // Five to a page splits the six shows into five and one, while the single movie still fits on
    // its first page.
    PersonPageFixture page(1200, 5);
    ASSERT_TRUE(page.loaded());
    page.settle();
    // Checks the model's signals and indexes at each change. The warning mode reports a broken
    // rule through Qt's logging instead of as a QtTest failure, since these tests run under gtest.
    QAbstractItemModelTester tester(page.screen->shows(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The spies are attached after the first page has settled and before the click, so they count
    // what the second page does and not the first fill.
    QSignalSpy inserted(page.screen->shows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(page.screen->shows(), &QAbstractItemModel::modelReset);
    EXPECT_EQ(page.screen->shows()->rowCount(), 5);
    ASSERT_TRUE(page.shows(QStringLiteral("mac.person.shows.loadMore")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.person.movies.loadMore")));
    page.harness.grab(QStringLiteral("person-detail-load-more"));
    page.click(QStringLiteral("mac.person.shows.loadMore"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->shows()->rowCount() == 6; }));
    page.settle();
    // Going from five rows to six must arrive as a single insertion. A reset would make the view
    // rebuild the five cards it already shows and could lose the scroll position.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.person.shows.loadMore")));
    EXPECT_EQ(page.log->count("loadNextShowCredits"), 1U);

    // While a page loads: the spinner, no button; the other section unchanged.
    page.model->canLoadMoreShowCredits.set(true);
    // The sixth show was the last, so the line above switches "more" back on by hand. With that
    // held true, the loading flag alone decides between the button and the spinner.
    page.model->isLoadingShowCredits.set(true);
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("macPerson.shows.spinner")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.person.shows.loadMore")));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.movies.spinner")));
    page.model->isLoadingShowCredits.set(false);
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.person.shows.loadMore")));
}

TEST(PersonDetailPage, TheEmptyNoteShowsOnlyWhenNothingLoadsOrFailed)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.loaded());
    page.model->movieCredits.set({});
    const QString note = QStringLiteral("macPerson.movies.empty");
    // Each row after the first turns on one reason to hide the note, so a failure points at a
    // single condition. The last field is whether the note should show.
    const struct {
        const char* name;
        bool loading;
        bool sectionLoading;
        bool error;
        bool note;
    } cases[] = {
        {"idle", false, false, false, true},
        {"loading", true, false, false, false},
        {"its next page loading", false, true, false, false},
        {"an error", false, false, true, false},
    };
    for (const auto& c : cases) {
        // All three states are written in each round, so nothing carries over from the row before.
        page.model->isLoading.set(c.loading);
        page.model->isLoadingMovieCredits.set(c.sectionLoading);
        page.model->errorMessage.set(c.error ? std::optional<std::string>("Offline") : std::nullopt);
        page.settle();
        EXPECT_EQ(page.shows(note), c.note) << c.name;
        // The section itself stays in place in each case; it is the note inside it that comes and
        // goes.
        EXPECT_TRUE(page.shows(QStringLiteral("macPerson.movies"))) << c.name;
    }
    // No person, nothing loading, no error: "People" and both notes.
    page.model->isLoading.set(false);
    page.model->isLoadingMovieCredits.set(false);
    // The table's last row leaves "Offline" set, which would keep the movie note hidden.
    page.model->errorMessage.set(std::nullopt);
    page.model->person.set(std::nullopt);
    page.model->showCredits.set({});
    page.settle();
    EXPECT_EQ(page.property(QStringLiteral("mac.person"), "title").toString(), QStringLiteral("People"));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.header")));
    EXPECT_TRUE(page.shows(note));
    EXPECT_TRUE(page.shows(QStringLiteral("macPerson.shows.empty")));
}

TEST(PersonDetailPage, TheHeaderIsWideFromEightHundredAndKeepsTheBiographyOpenAcross)
{
    for (const int pageWidth : {800, 799}) {
        // The viewport is the page less its two gutters.
        PersonPageFixture page(pageWidth + 2 * 28);
        ASSERT_TRUE(page.loaded());
        page.settle();
        // The window is 856 or 855 wide; less two gutters of 28 that leaves 800, the narrowest
        // wide header, or 799, the widest narrow one.
        EXPECT_EQ(page.property(QStringLiteral("macPerson.header"), "isWide").toBool(), pageWidth == 800) << pageWidth;
        QQuickItem* photo = page.item(QStringLiteral("macPerson.photo"));
        QQuickItem* details = page.item(QStringLiteral("macPerson.details"));
        EXPECT_EQ(photo->width(), pageWidth == 800 ? 180 : 156);
        const QPointF photoAt = photo->mapToScene({0, 0});
        const QPointF detailsAt = details->mapToScene({0, 0});
        if (pageWidth == 800) {
            // Wide: the details stand beside the photo, 180 + 24 = 204 to the right of its left
            // edge, with their tops level.
            EXPECT_NEAR(detailsAt.x() - photoAt.x(), 180 + 24, 0.5);
            EXPECT_NEAR(detailsAt.y(), photoAt.y(), 0.5);
        } else {
            EXPECT_NEAR(detailsAt.x(), photoAt.x(), 0.5);
            // Narrow: the details start below the photo at the same left edge. The photo is one
            // and a half times as high as it is wide, so the step down is 156 * 1.5 + 18 = 252.
            EXPECT_NEAR(detailsAt.y() - photoAt.y(), 156 * 1.5 + 18, 0.5);
        }
        page.harness.grab(QStringLiteral("person-detail-%1").arg(pageWidth));
    }
}

// Starts from a fresh copy of the fixture on each call, so one case's changes do not reach the
// next. The parameter is a plain function pointer, which accepts lambdas without captures, and
// person 5002 must exist among the fixtures because the result is dereferenced unchecked.
PersonDetail personWith(void (*change)(PersonDetail&))
{
    PersonDetail person = DetailUITestFixtures::personFixture(5002)->person;
    change(person);
    return person;
}

TEST(PersonDetailPage, HeaderEdgeCases)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.loaded());
    // Several odd values at once: a biography of nothing but whitespace, a death before the birth,
    // a department that is present but empty, and a name that looks like markup.
    page.model->person.set(personWith([](PersonDetail& person) {
        person.biography = " \n ";
        person.birthday = "1990-01-01";
        person.deathday = "1980-01-01";
        person.knownForDepartment = std::string();
        person.name = "<b>Delta</b>";
    }));
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("macPerson.noBiography")));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.biography")));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.age")));
    // An empty department still counts as present, so its label is shown with no text. The second
    // case below resets the optional, and the label goes away.
    EXPECT_TRUE(page.shows(QStringLiteral("macPerson.knownFor")));
    EXPECT_EQ(page.text(QStringLiteral("macPerson.knownFor")), QString());
    EXPECT_EQ(page.text(QStringLiteral("macPerson.name")), QStringLiteral("<b>Delta</b>"));
    // The format is checked as well as the text, because rich text would hold the same string yet
    // draw "Delta" in bold without its tags.
    EXPECT_EQ(page.property(QStringLiteral("macPerson.name"), "textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("person-detail-blank-biography"));

    // The line breaks around the biography are trimmed before it is shown. The birthday in 2030
    // lies after the fixed date in 2026, so there is no age to show.
    page.model->person.set(personWith([](PersonDetail& person) {
        person.biography = "\n\nA life in film.\n";
        person.birthday = "2030-01-01";
        person.knownForDepartment.reset();
    }));
    page.settle();
    EXPECT_EQ(page.text(QStringLiteral("macPerson.biography")), QStringLiteral("A life in film."));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.age")));
    EXPECT_FALSE(page.shows(QStringLiteral("macPerson.knownFor")));
}

TEST(PersonDetailPage, GermanLocaleScreens)
{
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back at the end.
    const QLocale before;
    // Must come before the fixture is built, since a new default reaches QLocale objects
    // constructed after the call and leaves existing ones as they were.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const int pageWidth : {800, 799}) {
        PersonPageFixture page(pageWidth + 2 * 28);
        ASSERT_TRUE(page.loaded());
        page.settle();
        EXPECT_EQ(page.text(QStringLiteral("mac.person.credit.person-5002-show-local.date")), QStringLiteral("5. Apr. 2024"));
        // The date follows the German locale, while the age label keeps its English wording.
        EXPECT_EQ(page.text(QStringLiteral("macPerson.age")), QStringLiteral("Age 37"));
        page.harness.grab(QStringLiteral("person-detail-de_DE-%1").arg(pageWidth));
    }
    // The default belongs to the whole process, and other tests here expect dates such as "Apr 5,
    // 2024".
    QLocale::setDefault(before);
}

} // namespace PersonDetailPageTests
