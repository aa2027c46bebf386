// The console home offscreen over the console's own server-control model, whose status fetches
// the test holds and answers: the job admission panel in its five states, the count grouped for
// the console's locale, Retry asking again, narrow and wide card layouts, the quick links' blue in
// a dark palette, a drawing for every symbol the console's pages name, and the Tab walk over
// cards, links and buttons with Return and Space opening their routes.

#include "LastRoute.h"
#include "DetailPageHarness.h"
#include "DrawnContrast.h"
#include "admin_console_test_context.h"

#include "architecture/runtime/Continuation.h"
#include "desktop/admin/AdminConsoleLinks.h"
#include "desktop/views/SymbolIcon.h"
#include "desktop/views/UtilityScreenStyle.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace AdminConsoleHomeTests {

using namespace Vantrel;
using R = AdminNavigationRoute;

/// Holds every status fetch until the test answers it.
class HeldStatusRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    // One entry for each fetch that is suspended now. An entry leaves the list before it is
    // resumed, so no continuation is resumed twice.
    std::vector<Architecture::Continuation<void>> held;
    // A single slot shared by the held fetches, read by a fetch only after it is resumed. Empty
    // means that the fetch fails with failureText.
    std::optional<ShutdownStatus> next;
    std::string failureText;

    // Suspends first and decides its result afterwards: the continuation goes into held, and
    // whatever answer() has stored by the time of the resume is returned or thrown. A test can
    // therefore look at the page while the request is still open.
    Architecture::Task<ShutdownStatus> fetchShutdownStatus() override
    {
        co_await Architecture::withContinuation<void>(
            [this](Architecture::Continuation<void> continuation) { held.push_back(continuation); });
        if (!next) {
            throw std::runtime_error(failureText);
        }
        co_return *next;
    }
    // Ends the newest held fetch, with the status if there is one and otherwise with an exception
    // carrying the failure text. Returns false and stores nothing when no fetch waits, which lets
    // tests assert that a request was open and lets ~HomeScene drain the list in a loop.
    bool answer(std::optional<ShutdownStatus> status, std::string failure = {})
    {
        if (held.empty()) {
            return false;
        }
        // Both fields are set before the resume, because the fetch reads them as soon as it runs
        // on.
        next = status;
        failureText = std::move(failure);
        // Taken out of the list before it is resumed: resuming may lead to another fetch, whose
        // push_back could reallocate held, and a later pop_back would then remove the new entry
        // instead of this one.
        Architecture::Continuation<void> waiting = held.back();
        held.pop_back();
        waiting.resume();
        return true;
    }
};

// The home page in a window of its own, on a console whose repository holds the status fetches.
// The member order matters: console is built from repository, and home, the adapter the page is
// opened on, is filled in by the constructor once both console and page exist.
struct HomeScene {
    std::shared_ptr<HeldStatusRepository> repository = std::make_shared<HeldStatusRepository>();
    AdminConsoleTesting::ConsoleScreenScene console{repository};
    DetailPageTesting::DetailPageHarness page{QStringLiteral("mac.admin.overview")};
    std::unique_ptr<QObject> home;

    // The default width of 1000 gives the wide card layout; the layout test passes 560 for the
    // narrow one.
    explicit HomeScene(int width = 1000)
    {
        Desktop::NavigationPage made = Desktop::adminConsoleHomePage(*console.screen);
        // Only the adapter is moved out, so made.url is still good for the open below. The page
        // gets a plain pointer, and home keeps the adapter alive after made is gone.
        home = std::move(made.adapter);
        page.open(made.url, home.get(), width, 1100);
    }
    // Each round of the loop takes one fetch off the list, and answer() returns false once none is
    // left. Tests may therefore end, or stop at a failed ASSERT, with a request still open.
    ~HomeScene()
    {
        // A fetch still held ends as a failure, so no task is left waiting.
        while (repository->answer(std::nullopt, "gone")) {
        }
        // Closed in the destructor's body because the members go only after it, home first: the
        // page must not outlive the adapter it was opened on.
        page.close();
    }

    // The console's own server-control model, which the page follows. Tests set its shutdownStatus
    // and shutdownErrorMessage directly to reach a state without another fetch.
    AdminViewModel& model() { return *console.store().system; }
    // Waits for exactly this many open fetches, so a surplus request fails the wait as a lacking
    // one does. Since answer() removes the entry, a later fetchHeld() is met only by a new
    // request.
    bool fetchHeld(std::size_t count = 1)
    {
        return QuickTest::waitFor([&] { return repository->held.size() == count; });
    }
    bool admissionShown() { return page.shows(QStringLiteral("mac.admin.overview.admission")); }
    QString admissionText() { return page.text(QStringLiteral("mac.admin.overview.admission.label")); }
    QString admissionSymbol() { return page.property(QStringLiteral("mac.admin.overview.admission.symbol"), "name").toString(); }
    // The value as the row shows it, a text and not a number, so that the grouping can be
    // compared: 1234 reads "1,234".
    QString activeJobs() { return page.property(QStringLiteral("mac.admin.overview.activeJobs"), "value").toString(); }
    bool loadingShown() { return page.shows(QStringLiteral("mac.admin.status.loading")); }
    bool errorShown() { return page.shows(QStringLiteral("mac.admin.status.error")); }
};

// Walks one scene through the states in order, each step starting from what the last one left.
// Loading, failure and accepting come through held fetches; paused and the failure after a success
// are set on the model, as only the panel's reading of it matters there.
TEST(AdminConsoleHome, TheServerPanelShowsEachAdmissionStateAndRetryAsksAgain)
{
    HomeScene s;
    ASSERT_TRUE(s.fetchHeld()) << "shown, the home asks for the status";

    // Neither status nor error: the loading indicator and the button only.
    EXPECT_TRUE(s.loadingShown());
    // These two are read at once and not waited for: the fetch is still held, so neither a status
    // nor an error can have arrived.
    EXPECT_FALSE(s.admissionShown());
    EXPECT_FALSE(s.errorShown());
    EXPECT_TRUE(s.page.shows(QStringLiteral("mac.admin.overview.system")));
    s.page.harness.grab(QStringLiteral("admin-home-loading"));

    // A failure: the server's text as plain text with Retry; no admission line.
    ASSERT_TRUE(s.repository->answer(std::nullopt, "<b>Status</b> unavailable"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.errorShown(); }));
    EXPECT_FALSE(s.loadingShown());
    EXPECT_FALSE(s.admissionShown());
    EXPECT_EQ(s.page.text(QStringLiteral("mac.admin.status.errorText")).toStdString(), *s.model().shutdownErrorMessage);
    EXPECT_TRUE(s.page.text(QStringLiteral("mac.admin.status.errorText")).contains(QStringLiteral("<b>Status</b>")));
    // Finding the tags in the text does not yet show how they are drawn. The plain format is what
    // keeps "<b>" visible as characters instead of turning it into bold type.
    EXPECT_EQ(s.page.property(QStringLiteral("mac.admin.status.errorText"), "textFormat").toInt(), Qt::PlainText);
    s.page.harness.grab(QStringLiteral("admin-home-failed"));

    // Retry asks again; accepting, with the count grouped.
    s.page.harness.click(s.page.item(QStringLiteral("mac.admin.status.retry")));
    ASSERT_TRUE(s.fetchHeld()) << "Retry sends another status request";
    ASSERT_TRUE(s.repository->answer(ShutdownStatus{true, 1234, 2, false}));
    // Both conditions stand in one wait, so the checks below start only when the new status has
    // come and the old error has gone.
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.admissionShown() && !s.errorShown(); }));
    EXPECT_EQ(s.admissionText(), QStringLiteral("Accepting new jobs"));
    EXPECT_EQ(s.admissionSymbol(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(s.activeJobs(), QStringLiteral("1,234"));
    EXPECT_FALSE(s.loadingShown());
    s.page.harness.grab(QStringLiteral("admin-home-accepting"));

    // Paused: the pause symbol and the count.
    s.model().shutdownStatus.set(ShutdownStatus{false, 3, std::nullopt, false});
    // Waits for the wording and not for admissionShown(), which is already true from the accepting
    // state and would let the checks read the old lines.
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.admissionText() == QStringLiteral("New jobs paused"); }));
    EXPECT_EQ(s.admissionSymbol(), QStringLiteral("pause.circle"));
    EXPECT_EQ(s.activeJobs(), QStringLiteral("3"));
    s.page.harness.grab(QStringLiteral("admin-home-paused"));

    // A failure after a success keeps the admission lines and adds the error.
    s.model().shutdownErrorMessage.set("Timed out");
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.errorShown(); }));
    EXPECT_TRUE(s.admissionShown());
    EXPECT_FALSE(s.loadingShown());
    s.model().shutdownErrorMessage.set(std::nullopt);
    // Clearing the error brings back the admission lines without a fetch, since the model kept its
    // status all along.
    EXPECT_TRUE(QuickTest::waitFor([&] { return !s.errorShown() && s.admissionShown(); }));
}

// Each width gets a scene of its own. The status fetch is left unanswered, so the layout is judged
// in the loading state, and the scene's destructor ends the fetch.
TEST(AdminConsoleHome, NarrowPagesStackCompactCardsAndDarkPalettesTintTheLinksSystemBlue)
{
    for (const int width : {1000, 560}) {
        HomeScene s(width);
        // The expected switch to the wide layout lies at 620 + 48 = 668: 1000 is above it and 560
        // below. A change of the page's breakpoint has to be repeated here.
        const bool wide = width >= 620 + 48;
        QQuickItem* library = s.page.item(QStringLiteral("mac.admin.section.library"));
        QQuickItem* activity = s.page.item(QStringLiteral("mac.admin.section.activity"));
        ASSERT_NE(library, nullptr);
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(library->property("compact").toBool(), !wide) << width;
        if (wide) {
            EXPECT_EQ(library->y(), activity->y()) << "library and activity share the first row";
        } else {
            EXPECT_EQ(library->x(), activity->x()) << "one column";
            EXPECT_LT(library->y(), activity->y()) << "library, then activity";
        }
        s.page.harness.grab(wide ? QStringLiteral("admin-home-wide") : QStringLiteral("admin-home-narrow"));
    }

    HomeScene s;
    QQuickItem* feed = s.page.item(QStringLiteral("mac.admin.quick.activityFeed"));
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->property("tint").value<QColor>(), Desktop::UtilityScreenStyle::accentBlue());
    // The palette belongs to the whole application, not to this scene, so the light one is kept
    // and put back at the end for the tests that run after this one.
    const QPalette light = QGuiApplication::palette();
    // Starts as a copy of the light palette, so roles not set below keep their light colours.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(44, 44, 46));
    dark.setColor(QPalette::Button, QColor(58, 58, 60));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::PlaceholderText, QColor(152, 152, 157));
    QGuiApplication::setPalette(dark);
    // Lets the palette change reach the page before the tint is read again.
    QuickTest::pumpEvents();
    // An EXPECT, not an ASSERT: a failed ASSERT would return here and leave the dark palette set
    // for later tests.
    EXPECT_EQ(feed->property("tint").value<QColor>(), Desktop::UtilityScreenStyle::systemColor(QStringLiteral("blue"), true));
    s.page.harness.grab(QStringLiteral("admin-home-dark"));
    QGuiApplication::setPalette(light);
    QuickTest::pumpEvents();
}

// Measures contrast from the pixels of a drawn frame and not from colour properties, so what
// counts is the text as it stands on its real background. The status is answered first because the
// "Active jobs" row is one of the samples.
TEST(AdminConsoleHome, SecondaryTextsReadOnTheirCardsAndTintsAndTheChevronsAreSecondaryToo)
{
    HomeScene s;
    ASSERT_TRUE(s.fetchHeld());
    ASSERT_TRUE(s.repository->answer(ShutdownStatus{true, 3, 2, false}));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.admissionShown(); }));
    s.page.settle();
    // The samples are all taken from this one frame, after the page has settled, so their figures
    // can be compared with each other.
    const QImage frame = s.page.harness.view().grabWindow();
    s.page.harness.grab(QStringLiteral("admin-home-secondary"));
    // Looks a part up within its card, since the cards of a kind share their part names. It uses
    // EXPECT because a lambda that returns a value cannot hold an ASSERT; the ASSERT_TRUE below
    // stops the test before a null part is measured.
    const auto inside = [&](const char* holder, const char* part) {
        QQuickItem* found = QuickTest::findInside(s.page.item(QString::fromLatin1(holder)), QString::fromLatin1(part));
        EXPECT_NE(found, nullptr) << holder << " " << part;
        return found;
    };

    // A section card's summary on the card's tint, a quick link's summary and "Active jobs" on
    // the white cards.
    QQuickItem* summary = inside("mac.admin.section.library", "mac.admin.sectionCard.summary");
    QQuickItem* linkSummary = inside("mac.admin.quick.activityFeed", "mac.admin.quickLink.summary");
    QQuickItem* activeJobs = inside("mac.admin.overview.activeJobs", "mac.admin.labeledRow.label");
    QQuickItem* chevron = inside("mac.admin.quick.activityFeed", "mac.admin.quickLink.chevron");
    ASSERT_TRUE(summary && linkSummary && activeJobs && chevron);
    const DrawnContrast::Drawn onTint = DrawnContrast::drawn(frame, summary);
    const DrawnContrast::Drawn onLink = DrawnContrast::drawn(frame, linkSummary);
    const DrawnContrast::Drawn onCard = DrawnContrast::drawn(frame, activeJobs);
    DrawnContrast::report("console home, section summary", onTint);
    DrawnContrast::report("console home, quick link summary", onLink);
    DrawnContrast::report("console home, Active jobs", onCard);
    EXPECT_NE(onTint.background.rgb(), QColor(Qt::white).rgb()) << "the summary stands on the card's tint";
    EXPECT_EQ(onLink.background.rgb(), QColor(Qt::white).rgb());
    for (const DrawnContrast::Drawn& text : {onTint, onLink, onCard}) {
        EXPECT_GE(text.contrast, 4.5) << text.describe();
    }
    // One secondary level: the summaries and "Active jobs" alike, and the quick links' chevrons
    // drawn at it (as the chevron drawn in the summary's colour reads), not in the titles' black.
    EXPECT_NEAR(onLink.contrast, onCard.contrast, 0.3) << onLink.describe() << " against " << onCard.describe();
    const DrawnContrast::Drawn onChevron = DrawnContrast::drawn(frame, chevron);
    // A thin symbol's drawn contrast cannot fairly be held against that of text, so the reference
    // is the same symbol at the same width on the same background, in the strongest colour found
    // in the link's summary. Only the colour can then make the two differ.
    const DrawnContrast::Drawn secondaryChevron = DrawnContrast::symbolOver(
        QStringLiteral("chevron.right"), int(chevron->width()), onLink.strongest, onChevron.background);
    DrawnContrast::report("console home, quick link chevron", onChevron);
    DrawnContrast::report("console home, the chevron drawn in the summary's colour", secondaryChevron);
    // The tolerance is a tenth of the reference: if that reads 5.0, the chevron may read from 4.5
    // to 5.5.
    EXPECT_NEAR(onChevron.contrast, secondaryChevron.contrast, 0.1 * secondaryChevron.contrast)
        << onChevron.describe() << " against " << secondaryChevron.describe();
}

// Collects the icons of an item and its visual descendants, parents before children, hidden ones
// included. The item must not be null, and the pointers are good only while the page that owns the
// icons is open.
std::vector<Desktop::SymbolIcon*> symbolsUnder(QQuickItem* item)
{
    std::vector<Desktop::SymbolIcon*> found;
    if (auto* icon = qobject_cast<Desktop::SymbolIcon*>(item)) {
        found.push_back(icon);
    }
    for (QQuickItem* child : item->childItems()) {
        for (Desktop::SymbolIcon* icon : symbolsUnder(child)) {
            found.push_back(icon);
        }
    }
    return found;
}

// Checks in two ways: a fixed list of names against the drawings, which also covers symbols no
// page here happens to show, and then the icons found on the opened pages, which catches a name
// missing from the list.
TEST(AdminConsoleHome, EverySymbolTheConsolePagesNameHasADrawing)
{
    const QStringList drawn = Desktop::SymbolIcon::names();
    for (const char* name : {"lock", "doc.questionmark", "books.vertical", "waveform.path.ecg", "person.2", "server.rack",
                             "arrow.down.circle", "tray", "tv.badge.wifi", "exclamationmark.triangle", "chart.bar.xaxis",
                             "shippingbox", "play.rectangle", "exclamationmark.bubble", "clock.arrow.circlepath",
                             "chart.bar", "pause.circle", "checkmark.circle", "chevron.right"}) {
        EXPECT_TRUE(drawn.contains(QString::fromLatin1(name))) << name;
    }

    // And every icon the pages show, whatever its name.
    std::vector<QString> unknown;
    // A failed ASSERT in here leaves only the lambda. The failure is recorded and the remaining
    // pages are still checked.
    const auto check = [&](QQuickItem* root) {
        ASSERT_NE(root, nullptr);
        for (Desktop::SymbolIcon* icon : symbolsUnder(root)) {
            // An icon without a name has nothing to draw and is passed over.
            if (!icon->name().isEmpty() && !icon->known()) {
                // The name is copied, because the icon is gone with its page by the time the list
                // is reported.
                unknown.push_back(icon->name());
            }
        }
    };
    {
        HomeScene s;
        ASSERT_TRUE(s.fetchHeld());
        ASSERT_TRUE(s.repository->answer(std::nullopt, "Down"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return s.errorShown(); }));
        // Set on top of the failure, so that the error and the paused admission line are on the
        // page together and one walk covers the symbols of both.
        s.model().shutdownStatus.set(ShutdownStatus{false, 1, std::nullopt, false});
        QuickTest::waitFor([&] { return s.admissionShown(); });
        check(s.page.item(QStringLiteral("mac.admin.overview")));
    }
    for (const char* section : {"library", "activity"}) {
        DetailPageTesting::DetailPageHarness page(QStringLiteral("mac.admin.directory.") + QString::fromLatin1(section));
        Desktop::AdminConsoleLinks links(nullptr, {}, QString::fromLatin1(section), false);
        page.open(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminDirectoryPage.qml")), &links, 900, 900);
        check(page.item(page.identifier));
    }
    {
        DetailPageTesting::DetailPageHarness page(QStringLiteral("mac.admin.unavailable"));
        Desktop::AdminConsoleLinks links(nullptr, {}, QString(), true);
        page.open(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminUnavailablePage.qml")), &links, 900, 600);
        check(page.item(page.identifier));
    }
    // front() is evaluated only when the expectation fails, and then the list has an entry; on an
    // empty list it is not reached.
    EXPECT_TRUE(unknown.empty()) << unknown.front().toStdString();
}

// The status fails first so that Retry is on the page and has its place in the Tab order.
TEST(AdminConsoleHome, TabReachesEveryCardLinkAndButtonWithAFocusRingAndTheKeysOpenThem)
{
    HomeScene s;
    ASSERT_TRUE(s.fetchHeld());
    ASSERT_TRUE(s.repository->answer(std::nullopt, "Down"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.errorShown(); }));

    QQuickItem* first = s.page.item(QStringLiteral("mac.admin.section.library"));
    ASSERT_NE(first, nullptr);
    // The reason matters: Qt Quick Controls report visualFocus for keyboard focus such as Tab, not
    // for focus given without a keyboard reason.
    first->forceActiveFocus(Qt::TabFocusReason);
    std::vector<QString> reached;
    // Nine stops are expected, so the tenth step finds the first card again and breaks. The bound
    // of 12 ends the walk if focus never returns there; the list is then too long or repeats
    // itself, and the comparison fails.
    for (int step = 0; step < 12; ++step) {
        QQuickItem* focused = s.page.harness.view().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        if (!reached.empty() && focused->objectName() == reached.front()) {
            break;
        }
        reached.push_back(focused->objectName());
        EXPECT_TRUE(focused->property("visualFocus").toBool()) << focused->objectName().toStdString();
        s.page.harness.pressKey(Qt::Key_Tab);
    }
    const std::vector<QString> expected = {
        QStringLiteral("mac.admin.section.library"), QStringLiteral("mac.admin.section.activity"),
        QStringLiteral("mac.admin.section.people"),  QStringLiteral("mac.admin.section.system"),
        QStringLiteral("mac.admin.quick.activityFeed"), QStringLiteral("mac.admin.quick.downloads"),
        QStringLiteral("mac.admin.quick.requests"),  QStringLiteral("mac.admin.status.retry"),
        QStringLiteral("mac.admin.overview.system")};
    // Compares names and order together, so a missing stop, an extra one or two swapped ones all
    // fail.
    EXPECT_EQ(reached, expected);

    // Return on a card and Space on a link open their routes.
    s.page.item(QStringLiteral("mac.admin.section.people"))->forceActiveFocus(Qt::TabFocusReason);
    s.page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !s.console.console->path().empty(); }));
    EXPECT_EQ(lastRoute(s.console.console->path()), R::analyticsUsers()) << "the people card opens the people list";
    s.page.item(QStringLiteral("mac.admin.quick.downloads"))->forceActiveFocus(Qt::TabFocusReason);
    s.page.harness.pressKey(Qt::Key_Space);
    // The harness shows the home page by itself, so it stays up after the first route opens and
    // its link can still take the key. The second route goes on top of the first: people, then
    // downloads, a path of two.
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.console.console->path().size() == 2; }));
    EXPECT_EQ(lastRoute(s.console.console->path()), R::downloads());
}

} // namespace AdminConsoleHomeTests
