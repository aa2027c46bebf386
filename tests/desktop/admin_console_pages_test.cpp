// The console's pages without a model, offscreen: the two section directories with their rows,
// dividers and routes, and the unavailable page with and without its way back.

#include "DetailPageHarness.h"

#include "desktop/admin/AdminConsoleLinks.h"

#include <gtest/gtest.h>

#include <memory>

namespace AdminConsolePagesTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminConsoleLinks;

// These tests load the directory and unavailable pages in an offscreen harness over console links
// that have no console model behind them. What a page shows therefore comes from the links'
// section name and return flag alone. The directory test checks the C++ entry list first and then
// the rows drawn from it, so a failure tells the data apart from the drawing. Links and harness
// are made anew for each case, so no page carries over to the next.
const QUrl directoryPage(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminDirectoryPage.qml"));
const QUrl unavailablePage(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminUnavailablePage.qml"));

TEST(AdminConsoleDirectories, EachSectionListsItsPagesWithDividersBetweenThem)
{
    using R = AdminNavigationRoute;
    struct Case {
        const char* section;
        const char* title;
        std::vector<AdminNavigationRoute> routes;
    };
    const std::vector<Case> cases = {
        {"library", "Library",
         {R::downloads(), R::requests(), R::autoDownloads(), R::missingReleasedEpisodes(), R::analyticsContent(),
          R::rorAravItems()}},
        {"activity", "Activity",
         {R::analyticsPlaybacks(std::nullopt), R::analyticsErrors(), R::analyticsUserSessions(), R::analyticsActivity(),
          R::analytics()}},
    };
    for (const Case& c : cases) {
        std::vector<AdminNavigationRoute> routes;
        for (const Desktop::AdminDirectoryEntry& entry : Desktop::adminDirectoryEntries(c.section)) {
            routes.push_back(entry.route);
        }
        // Comparing whole vectors checks the order and the number of entries as well as their
        // presence; the row checks below would not notice two rows changing places.
        EXPECT_EQ(routes, c.routes) << c.section;

        const QString identifier = QStringLiteral("mac.admin.directory.") + QString::fromLatin1(c.section);
        DetailPageTesting::DetailPageHarness page(identifier);
        AdminConsoleLinks links(nullptr, {}, QString::fromLatin1(c.section), false);
        page.open(directoryPage, &links, 900, 900);
        // A missing page ends the whole test here, because the property read below needs the item.
        ASSERT_NE(page.item(identifier), nullptr) << c.section;
        EXPECT_EQ(page.property(identifier, "title").toString(), QString::fromLatin1(c.title));
        for (const AdminNavigationRoute& route : c.routes) {
            EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.directory.row.") + QString::fromStdString(route.id())))
                << route.id();
        }
        int dividers = 0;
        // The loop runs one index past the last row. The six library rows probe dividers 0 to 6
        // and must find 5, so an extra one after the last row would make the count 6.
        for (std::size_t i = 0; i <= c.routes.size(); ++i) {
            dividers += page.shows(QStringLiteral("mac.admin.directory.divider.%1").arg(i)) ? 1 : 0;
        }
        EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.directory.divider.0"))) << "none before the first row";
        EXPECT_EQ(dividers, static_cast<int>(c.routes.size()) - 1) << c.section;
        page.harness.grab(QStringLiteral("admin-directory-") + QString::fromLatin1(c.section));
    }
    EXPECT_STREQ(Desktop::adminDirectoryEntries("library").back().title, "LAT-TEAM");
    // A section name without a directory gives an empty list, not an error.
    EXPECT_TRUE(Desktop::adminDirectoryEntries("people").empty());
}

TEST(AdminConsoleUnavailable, TheWayBackIsOfferedOnlyWhenTheConsoleGivesOne)
{
    for (const bool canReturn : {false, true}) {
        DetailPageTesting::DetailPageHarness page(QStringLiteral("mac.admin.unavailable"));
        AdminConsoleLinks links(nullptr, {}, QString(), canReturn);
        page.open(unavailablePage, &links, 900, 600);
        EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.unavailable")));
        // Comparing with the flag covers both directions: the button is absent for false and shown
        // for true.
        EXPECT_EQ(page.shows(QStringLiteral("mac.admin.unavailable.return")), canReturn);
        if (canReturn) {
            EXPECT_EQ(page.text(QStringLiteral("mac.admin.unavailable.return")), QStringLiteral("Return to previous page"));
            page.harness.grab(QStringLiteral("admin-unavailable"));
        }
    }
}

} // namespace AdminConsolePagesTests
