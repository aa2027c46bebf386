/*
 * Drives the desktop search page through a real Qt Quick view and checks what it shows, what it
 * asks of its servers and which routes it opens. Each test builds a fixture that wires a search
 * model to fakes, hands the model to a screen object and loads the page over that screen. Input
 * enters as key and mouse events, reaches the model, and ends in calls the fakes hold until the
 * test releases them by label. Time stands still as well: the typing pause ends when the test
 * advances the manual clock. So the usual order is to set a response, trigger the call, release
 * it, and then read the page.
 */
#include "support/quick/QuickHarness.h"

#include "client/home/home_test_world.h"
#include "client/search/search_test_support.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/screens/PersonalPageRoutes.h"
#include "desktop/screens/SearchScreen.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SearchPageTests {

using namespace Vantrel;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::SearchScreen;
using Vantrel::Desktop::ViewEnvironment;
using Vantrel::HomeTesting::movieItem;
using Vantrel::HomeTesting::showItemWith;
using Vantrel::HomeTesting::uuidOf;

const QUrl searchBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

// Builds a hit from the few values the tests vary. Leaving out the resource gives a hit without an
// id, whose card is shown but disabled; the person number is what a person card's route carries.
SearchResult searchHit(std::optional<unsigned char> resource, SearchMediaType type, std::string title,
                       std::optional<std::int64_t> person = std::nullopt)
{
    return SearchResult(resource ? std::optional(uuidOf(*resource)) : std::nullopt, type, person, std::move(title),
                        std::string("2001"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

// Fills in just the fields the tests need and leaves the rest at their defaults. An id of 0 gives
// a card that stays disabled, while 55 gives one that opens its page.
MediaRequestSummary discoveredTitle(std::int64_t tmdbID, std::string title, MediaRequestMediaType type)
{
    MediaRequestSummary summary;
    summary.tmdbID = tmdbID;
    summary.title = std::move(title);
    summary.mediaType = type;
    return summary;
}

// Wraps a summary and a list of items in an otherwise fixed answer. The summary travels in the
// interpreted intent, which the page shows above the cards, and an empty list leads to the page's
// placeholder for no recommendations.
RecommendationQueryResponse recommendationAnswer(std::string summary, std::vector<RecommendationQueryItem> items)
{
    return RecommendationQueryResponse(
        RecommendationInterpretedIntent(std::move(summary), RecommendationQueryMediaPreference::mixed, {}, {}, {}, {}, {}, {},
                                        std::nullopt, std::nullopt, 0.9),
        std::move(items), RecommendationResponseMetadata(RecommendationResponseMetadata::Date{}, std::nullopt, false, "llm",
                                                         std::nullopt, std::nullopt, 1));
}

/// The search page over a search model whose servers wait for the test, a manual clock for
/// the typing pause, the window's focus counter and the routes the page opens.
struct SearchPageFixture {
    // Comes first because members are built in the order of their declaration and destroyed in
    // reverse: the variable is set before the model and the view exist and is restored after they
    // are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    // The three fakes below are constructed from this object, so it has to stay above them. It
    // records the calls in order and keeps them waiting under labels such as "search", "discover",
    // "query" and "feedback".
    SearchTesting::HeldCalls held;
    std::shared_ptr<SearchTesting::HeldSearchCatalog> catalog = std::make_shared<SearchTesting::HeldSearchCatalog>(held);
    std::shared_ptr<SearchTesting::HeldRequests> requests = std::make_shared<SearchTesting::HeldRequests>(held);
    std::shared_ptr<SearchTesting::HeldRecommendations> recommendations =
        std::make_shared<SearchTesting::HeldRecommendations>(held);
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    // The counter starts at 3 so that a test can set the same value again and then a new one; the
    // page reacts to the change, not to the number.
    std::shared_ptr<Architecture::Observable<std::uint64_t>> focus = std::make_shared<Architecture::Observable<std::uint64_t>>(3);
    std::shared_ptr<SearchViewModel> model;
    std::vector<MacContentRoute> opened;
    // Each value the model's query takes, in order, so a test can tell six single keystrokes from
    // one jump to the final text.
    std::vector<std::string> queries;
    Architecture::Subscription queryWatch;
    QuickTest::QuickHarness harness;
    std::unique_ptr<SearchScreen> screen;
    // Owned by the fixture through a plain pointer: the destructor deletes it ahead of the screen.
    QQuickItem* host = nullptr;

    explicit SearchPageFixture(QSize size = {1200, 1800})
    {
        // The model is created inside the scope, so it picks up the overridden use cases, logger
        // and clock. Constructing it outside would leave it with the defaults.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setSearchUseCase(values, SearchUseCase(catalog, logger));
                        setRequestsUseCase(values, RequestsUseCase(requests, logger, [] {
                                               return std::optional(SearchTesting::memberID);
                                           }));
                        setRecommendationsUseCase(values, RecommendationsUseCase(recommendations, logger));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([] { return std::make_shared<SearchViewModel>(std::string("en-US"), 20); });
        // Watching starts before the page is loaded, so no change the page makes is missed. The
        // keystroke test expects "m" as the first entry, which means that the initial empty query
        // is not reported.
        queryWatch = model->query.observe([this](const std::string& query) { queries.push_back(query); });
        SearchScreen::Inputs inputs{focus, [this](const MacContentRoute& route) { opened.push_back(route); }};
        screen = std::make_unique<SearchScreen>(model, ModelOwnership::owned, std::move(inputs));
        // The view and, below, the host get the same size, since the page's layout depends on the
        // width: the pickers stand side by side at 1200 and are stacked at 560.
        harness.view().resize(size);
        host = harness.load(searchBrowseHost, {{QStringLiteral("pageUrl"), Desktop::searchPageURL},
                                               {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(size));
        // The refresh sequence is set before the host is marked ready, and the constructor then
        // waits for the page's root item, so tests can look up controls straight away.
        qobject_cast<ViewEnvironment*>(host)->setRefreshSequence(1);
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item("mac.search") != nullptr; });
        settle();
    }
    // Takes things down from the view inwards. The page refers to the screen and the screen to the
    // model, so each goes before what it uses, with events pumped in between to let deferred work
    // finish.
    ~SearchPageFixture()
    {
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        queryWatch.cancel();
        // Calls still held are released so that the tasks waiting on them can end while the model
        // is alive. An answer may trigger another call, hence the loop; its limit of 50 rounds
        // keeps a model that asks again each time from hanging the test.
        for (int round = 0; round < 50 && !held.waiting.empty(); ++round) {
            held.release(held.waiting.begin()->second.first);
            QuickTest::pumpEvents();
        }
        model.reset();
        QuickTest::pumpEvents();
    }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // A missing item counts as disabled. For an existing one, isEnabled() also takes the parents
    // into account, so a control inside a disabled group reads as disabled too.
    bool enabled(const QString& name) const { return item(name) && item(name)->isEnabled(); }
    // Gives an empty string both for a missing object and for one without a text property.
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    QString status() const { return harness.find(QStringLiteral("mac.search.status"))->property("shownState").toString(); }
    // The condition never holds, so the wait runs its full 40 ms. That gives queued work and short
    // real timers a chance to finish, which a single pump may not; the manual clock does not move.
    void settle()
    {
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(40));
    }
    // Adds to what the field already holds instead of replacing it: typing "a" and then "l" leaves
    // "al".
    void typeIntoField(const QString& text)
    {
        item("mac.search.query")->forceActiveFocus();
        harness.type(text);
        settle();
    }
    // Settling afterwards matters, as moving the clock makes the typing pause end but the search
    // it starts still needs event loop turns.
    void advance(std::chrono::milliseconds duration)
    {
        clock->advance(duration);
        settle();
    }
    // The result is read before settling, and the settling carries the answer through the model to
    // the page, so a test can check the page directly after this call.
    bool release(const std::string& label)
    {
        const bool released = held.release(label);
        settle();
        return released;
    }
    // Empties the record as it returns it, so the next call yields just what was asked since.
    // Tests use it bare to discard calls that do not concern them.
    std::vector<std::string> takeCalls() { return std::exchange(held.calls, {}); }
};

// Guards against the model's late updates being written back over newer text. While the model
// works through "m", "ma" and so on, the field must keep showing "matrix".
TEST(SearchPageTest, TheFieldKeepsEveryKeystrokeWhileTheModelCatchesUp)
{
    SearchPageFixture page;
    QQuickItem* field = page.item("mac.search.query");
    ASSERT_TRUE(field->hasActiveFocus()) << "the field has the focus once the page is shown";
    // The keystrokes arrive while the main executor runs nothing (delivered straight to the
    // window, no event loop turn between them): the model has seen none yet.
    for (const char character : std::string("matrix")) {
        const QString text(QChar::fromLatin1(character));
        // Works for the letters a to z, whose key codes are consecutive: 'm' is 12 after 'a' and
        // gives Key_A + 12, which is Key_M.
        const int key = Qt::Key_A + (character - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        // sendEvent delivers synchronously, unlike posting, so no queued work can run between two
        // letters.
        QCoreApplication::sendEvent(&page.harness.view(), &press);
        QCoreApplication::sendEvent(&page.harness.view(), &release);
    }
    // Proves that the setup did its job: the field is six letters ahead of a model that has seen
    // none.
    EXPECT_EQ(page.model->query.get(), "");
    EXPECT_EQ(field->property("text").toString(), "matrix");
    page.settle();
    EXPECT_EQ(page.queries, (std::vector<std::string>{"m", "ma", "mat", "matr", "matri", "matrix"}));
    EXPECT_EQ(field->property("text").toString(), "matrix");
    // Writing the text back into the field could move the cursor even where the text stays equal,
    // so its place after the sixth letter is checked as well.
    EXPECT_EQ(field->property("cursorPosition").toInt(), 6);

    // Clear is the model's own change: the field follows it.
    page.harness.click(page.item("mac.search.clear"));
    page.settle();
    EXPECT_EQ(page.model->query.get(), "");
    EXPECT_EQ(field->property("text").toString(), "");
}

// Follows one search through its states, with usable and unusable results side by side in the same
// rails.
TEST(SearchPageTest, CatalogStatesFromIdleToRailsAndCardsOpenTheirPages)
{
    SearchPageFixture page;
    // In Warning mode the testers log a broken model contract instead of aborting, and they keep
    // watching while the results arrive.
    QAbstractItemModelTester movies(page.screen->movieResults(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester discovered(page.screen->tmdbShowResults(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Idle.
    EXPECT_FALSE(page.enabled("mac.search.run"));
    EXPECT_FALSE(page.enabled("mac.search.clear"));
    EXPECT_EQ(page.status(), "none");
    EXPECT_FALSE(page.shows("mac.search.options"));
    EXPECT_FALSE(page.shows("mac.search.noResults"));
    page.harness.grab(QStringLiteral("search-idle"));

    // Too short: Clear only, nothing loading.
    page.typeIntoField(QStringLiteral("a"));
    EXPECT_FALSE(page.enabled("mac.search.run"));
    EXPECT_TRUE(page.enabled("mac.search.clear"));
    EXPECT_EQ(page.status(), "none");

    // Typing: "Loading" during the pause, then the search.
    page.typeIntoField(QStringLiteral("l"));
    // Two letters are enough for a search where one was not. The page already reports loading
    // although no call has been made, which the empty call list below confirms.
    EXPECT_EQ(page.status(), "loading");
    EXPECT_FALSE(page.enabled("mac.search.run"));
    EXPECT_TRUE(page.takeCalls().empty());
    // Each rail under test gets one entry that opens and, for movies and discovered shows, one
    // that cannot: a movie without a resource and a show with the id 0.
    page.catalog->response.movies = {searchHit(1, SearchMediaType::movie, "Lola <b>rennt</b>"),
                                     searchHit(std::nullopt, SearchMediaType::movie, "Nowhere")};
    page.catalog->response.people = {searchHit(2, SearchMediaType::person, "Lola", 77)};
    page.requests->response.shows = {discoveredTitle(0, "Broken", MediaRequestMediaType::show),
                                     discoveredTitle(55, "Lolita", MediaRequestMediaType::show)};
    page.advance(std::chrono::milliseconds(800));
    // The library search and the discovery are separate calls, each with its own label, and both
    // must be answered before the status returns to "none".
    ASSERT_TRUE(page.release("search"));
    ASSERT_TRUE(page.release("discover"));
    EXPECT_EQ(page.status(), "none");
    EXPECT_TRUE(page.shows("mac.search.movies"));
    EXPECT_FALSE(page.shows("mac.search.shows")) << "an empty rail is left out";
    EXPECT_TRUE(page.shows("mac.search.people"));
    EXPECT_FALSE(page.shows("mac.search.discoverMovies"));
    EXPECT_TRUE(page.shows("mac.search.discoverShows"));
    EXPECT_TRUE(page.enabled("mac.search.run"));
    const SearchResult& lola = page.model->movieResults.get().front();
    const QString lolaCard = QStringLiteral("mac.search.movies.") + QString::fromStdString(lola.id());
    ASSERT_NE(page.item(lolaCard), nullptr);
    EXPECT_EQ(page.item(lolaCard)->property("title").toString(), "Lola <b>rennt</b>") << "server text stays text";
    const QString nowhereCard = QStringLiteral("mac.search.movies.") + QString::fromStdString(page.model->movieResults.get()[1].id());
    EXPECT_FALSE(page.enabled(nowhereCard));
    const QString brokenCard = QStringLiteral("mac.search.discoverShows.") + QString::fromStdString(page.model->tmdbShowResults.get()[0].id());
    EXPECT_FALSE(page.enabled(brokenCard));
    page.harness.grab(QStringLiteral("search-catalog-results"));

    // Five clicks, three routes: Lola opens movie 1, the person card 77 and Lolita show 55. The
    // two disabled cards are clicked in between, so a route from either would show up in the
    // compared list.
    page.harness.click(page.item(lolaCard));
    page.harness.click(page.item(nowhereCard));
    page.harness.click(page.item(brokenCard));
    page.harness.click(page.item(QStringLiteral("mac.search.people.") + QString::fromStdString(page.model->personResults.get()[0].id())));
    page.harness.click(page.item(QStringLiteral("mac.search.discoverShows.") + QString::fromStdString(page.model->tmdbShowResults.get()[1].id())));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.opened.size() == 3; }));
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::movie(uuidOf(1)), MacContentRoute::person(77),
                                                         MacContentRoute::tmdbShow(55)}));
}

TEST(SearchPageTest, ErrorsNoResultsAndReturnRunTheSearchOfTheMode)
{
    SearchPageFixture page;
    page.typeIntoField(QStringLiteral("zzz"));
    // Drops whatever typing has recorded, so that the first call read below is the one Return
    // made.
    page.takeCalls();
    // Return submits the catalog search at once, without the pause.
    page.harness.pressKey(Qt::Key_Return);
    page.settle();
    // The clock has not been advanced, so a waiting search can only come from Return.
    ASSERT_EQ(page.held.waitingCount("search"), 1U);
    // rfind with position 0 matches at the start or not at all, which makes this a test for the
    // prefix; whatever follows in the recorded call is left open.
    EXPECT_EQ(page.takeCalls().front().rfind("search zzz 50", 0), 0U);
    // The failure is set while the call is already held and takes effect when it is released. It
    // stays in force until cleared, so it has to go before the retry.
    page.held.failures["search"] = SearchTesting::serverFailure();
    page.release("search");
    page.release("discover");
    EXPECT_EQ(page.status(), "error");
    // A failed search has no results either, but the error must not be accompanied by the
    // placeholder, which would claim that the server found nothing.
    EXPECT_FALSE(page.shows("mac.search.noResults"));
    page.held.failures.clear();
    page.harness.click(page.item("macStatus.retry"));
    page.settle();
    ASSERT_TRUE(page.release("search"));
    page.release("discover");
    EXPECT_EQ(page.status(), "none");
    ASSERT_TRUE(page.shows("mac.search.noResults"));
    EXPECT_EQ(page.text("macUnavailable.title"), QString::fromUtf8("No Results for \u201Czzz\u201D"));
    page.harness.grab(QStringLiteral("search-no-results"));

    page.takeCalls();
    // Recommendation mode: the options show, the error and placeholder of the catalog go, and
    // the run button sends the wish.
    page.harness.click(page.item("mac.search.mode.recommendations"));
    page.settle();
    EXPECT_EQ(page.model->mode.get(), SearchMode::recommendations);
    EXPECT_TRUE(page.shows("mac.search.options"));
    EXPECT_FALSE(page.shows("mac.search.noResults"));
    EXPECT_TRUE(page.takeCalls().empty()) << "nothing is asked before the member does";
    // The summary has spaces and a line break around it on purpose: the page shows it trimmed, as
    // the last check of this test expects.
    page.recommendations->response = recommendationAnswer("  cosy, slow films \n", {});
    page.harness.click(page.item("mac.search.run"));
    page.settle();
    ASSERT_EQ(page.held.waitingCount("query"), 1U);
    EXPECT_EQ(page.status(), "loading");
    page.release("query");
    EXPECT_TRUE(page.shows("mac.search.noRecommendations"));
    EXPECT_EQ(page.text("mac.search.recommendations.intentSummary"), "cosy, slow films");
}

// Compares a title that is in the library with one that is not: the first opens its page and takes
// feedback, the second does neither.
TEST(SearchPageTest, RecommendationCardsOpenLibraryTitlesAndSendFeedback)
{
    SearchPageFixture page;
    QAbstractItemModelTester cards(page.screen->recommendationResults(), QAbstractItemModelTester::FailureReportingMode::Warning);
    page.harness.click(page.item("mac.search.mode.recommendations"));
    page.harness.click(page.item("mac.search.includeWatchlist"));
    page.settle();
    EXPECT_TRUE(page.model->recommendationIncludeWatchlist.get());
    page.typeIntoField(QStringLiteral("cosy"));
    MovieListItem heat = movieItem(1, "Heat");
    heat.overview = "A heist in Los Angeles, told slowly and carefully over three hours of <i>tension</i>.";
    // Has padding around the headline and three reasons, one more than the card shows.
    const RecommendationQueryItem inLibrary(1, 0.9, RecommendationMediaType::movie, std::string("  Because you liked Ronin "),
                                            {"Crime", " slow ", "third"}, std::nullopt, heat, std::nullopt);
    // Without a resource id the title counts as outside the library.
    MovieListItem missing = movieItem(std::nullopt, "Elsewhere");
    const RecommendationQueryItem outside(2, 0.8, RecommendationMediaType::movie, std::nullopt, {}, std::nullopt, missing,
                                          std::nullopt);
    page.recommendations->response = recommendationAnswer("Slow crime films", {inLibrary, outside});
    // In this mode Return sends the wish as a "query" call, not a catalog search.
    page.harness.pressKey(Qt::Key_Return);
    page.settle();
    ASSERT_TRUE(page.release("query"));
    // No calls were taken before this point, so the first one being the query also shows that the
    // mode switch, the watchlist option and the typing asked nothing by themselves.
    EXPECT_EQ(page.takeCalls().front().rfind("query cosy", 0), 0U);

    const QString card = QStringLiteral("mac.search.recommendation.") + QString::fromStdString(inLibrary.id());
    ASSERT_EQ(page.model->recommendationResults.get().size(), 2U);
    EXPECT_EQ(page.screen->recommendationResults()->rowCount(), 2);
    ASSERT_NE(page.item(card), nullptr) << card.toStdString();
    ASSERT_TRUE(page.shows(card)) << page.item(card)->isVisible() << " " << page.item(card)->height();
    EXPECT_EQ(page.text(card + ".reasonHeadline"), "Because you liked Ronin");
    // Reasons are numbered from 0, so this is the second one. Its own spaces are kept behind the
    // bullet, unlike those of the headline, and the third reason gets no item.
    EXPECT_EQ(page.text(card + ".reason.1"), QString::fromUtf8("\u2022  slow "));
    EXPECT_EQ(page.item(card + ".reason.2"), nullptr);
    const QString other = QStringLiteral("mac.search.recommendation.") + QString::fromStdString(outside.id());
    ASSERT_TRUE(page.shows(other));
    EXPECT_TRUE(page.shows(other + ".notInLibrary"));
    EXPECT_FALSE(page.shows(other + ".menu"));
    EXPECT_TRUE(page.shows(card + ".menu"));
    page.harness.grab(QStringLiteral("search-recommendations"));

    // The title outside the library is clicked first, so a route opened by it would come ahead of
    // the movie's in the list.
    page.harness.click(page.item(other));
    page.harness.click(page.item(card));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.opened.empty(); }));
    page.settle();
    EXPECT_EQ(page.opened, (std::vector<MacContentRoute>{MacContentRoute::movie(uuidOf(1))}));

    // Calls the screen directly, without going through the menu. Both titles are sent, but just
    // the one with a library id may reach the server.
    page.screen->sendFeedback(QString::fromStdString(inLibrary.id()), QStringLiteral("not_interested"));
    page.screen->sendFeedback(QString::fromStdString(outside.id()), QStringLiteral("not_interested"));
    page.settle();
    EXPECT_EQ(page.takeCalls(), (std::vector<std::string>{"feedback " + boost::uuids::to_string(uuidOf(1)) + " movie not_interested"}));
    // The feedback call is still held here, which is the state the check needs; the fixture's
    // destructor releases it.
    EXPECT_FALSE(page.enabled(card + ".menu")) << "the menu waits for the feedback in flight";
}

// Builds a fresh page for each width, so the wide layout cannot influence the narrow one.
TEST(SearchPageTest, PickersSitSideBySideWhenWideAndStackWhenNarrow)
{
    for (const int width : {1200, 560}) {
        SearchPageFixture page(QSize(width, 900));
        QQuickItem* mode = page.item("mac.search.mode");
        QQuickItem* filter = page.item("mac.search.filterGroup");
        QQuickItem* label = page.item("mac.search.filterLabel");
        QQuickItem* picker = page.item("mac.search.filter");
        // The items may have different parents, so their corners are mapped to scene coordinates
        // before they are compared.
        const QPointF modeAt = mode->mapToScene(QPointF(0, 0));
        const QPointF filterAt = filter->mapToScene(QPointF(0, 0));
        const QPointF labelAt = label->mapToScene(QPointF(0, 0));
        const QPointF pickerAt = picker->mapToScene(QPointF(0, 0));
        // "Media" is a label of the text's own size, half bold, never squeezed.
        EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), QGuiApplication::font().pixelSize());
        EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::DemiBold);
        // The implicit width is what the text needs; anything below it would cut or wrap the
        // label.
        EXPECT_GE(label->width(), label->implicitWidth());
        if (width == 1200) {
            EXPECT_GE(mode->width(), 260);
            EXPECT_GE(filter->width(), 240);
            // The gap runs from the right edge of the mode picker: one that starts at 100 and is
            // 260 wide puts the filter group at 384. Half a pixel of tolerance allows for rounding
            // in the layout.
            EXPECT_NEAR(filterAt.x() - (modeAt.x() + mode->width()), 24, 0.5);
            EXPECT_NEAR(filterAt.y() + filter->height() / 2, modeAt.y() + mode->height() / 2, 0.5);
            // The same gap as for the group, so the label sits at the group's left edge without
            // extra padding.
            EXPECT_NEAR(labelAt.x() - (modeAt.x() + mode->width()), 24, 0.5);
            EXPECT_NEAR(pickerAt.x() - (labelAt.x() + label->width()), 12, 0.5);
            EXPECT_NEAR(labelAt.y() + label->height() / 2, pickerAt.y() + picker->height() / 2, 0.5);
        } else {
            // Stacked, the group keeps the mode picker's left edge and starts 12 below its bottom:
            // a picker at 40 with a height of 30 puts the group at 82.
            EXPECT_EQ(filterAt.x(), modeAt.x());
            EXPECT_NEAR(filterAt.y(), modeAt.y() + mode->height() + 12, 0.5);
            EXPECT_EQ(labelAt.x(), pickerAt.x());
            EXPECT_LT(labelAt.y() + label->height(), pickerAt.y() + 0.5); // above the filter
        }
        page.harness.grab(QStringLiteral("search-pickers-%1").arg(width));
    }
}

// Covers both ways to reach the controls by keyboard: the window's counter brings the focus to the
// field, and Tab leads on from there.
TEST(SearchPageTest, TheWindowsFocusRequestPutsTheCursorIntoTheField)
{
    SearchPageFixture page;
    QQuickItem* field = page.item("mac.search.query");
    ASSERT_TRUE(field->hasActiveFocus());
    // Takes the focus away from the field first, since it has it from the start and a request
    // would otherwise change nothing visible.
    page.item("mac.search.clear")->forceActiveFocus();
    page.focus->set(3);
    page.settle();
    EXPECT_FALSE(field->hasActiveFocus()) << "an unchanged counter asks nothing";
    page.focus->set(4);
    page.settle();
    EXPECT_TRUE(field->hasActiveFocus());
    // Every control is reached by Tab from the field.
    std::vector<QString> reached;
    for (int step = 0; step < 8; ++step) {
        page.harness.pressKey(Qt::Key_Tab);
        // Steps on which no item has the focus are skipped. The checks below look for two names
        // among those collected and do not fix the order in which Tab visits them.
        if (QQuickItem* focused = page.harness.view().activeFocusItem()) {
            reached.push_back(focused->objectName());
        }
    }
    EXPECT_NE(std::find(reached.begin(), reached.end(), QStringLiteral("mac.search.mode.recommendations")), reached.end());
    EXPECT_NE(std::find(reached.begin(), reached.end(), QStringLiteral("mac.search.filter.shows")), reached.end());
}

} // namespace SearchPageTests
