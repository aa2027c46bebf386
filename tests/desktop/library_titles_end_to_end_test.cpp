// Where the user is: a library list opened from Browse names itself in the page and in the
// window's title, and the sidebar marks only the row the window is on.

#include "PlayedApplication.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace LibraryTitlesEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

TEST(LibraryTitlesEndToEnd, AListOpenedFromBrowseNamesThePageAndTheWindow)
{
    PlayedApplication app;
    ASSERT_TRUE(app.openMovies());
    EXPECT_EQ(app.window()->title(), QStringLiteral("Movies"));

    const QString list = QStringLiteral("mac.movieCollection.all-movies-a-z");
    app.clickOnPage(QStringLiteral("mac.movies"), app.item(QStringLiteral("mac.movies.browse.all-movies-a-z")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(list) && app.item(list)->isVisible(); }, std::chrono::seconds(20)));
    QQuickItem* heading = app.item(list + QStringLiteral(".title"));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->property("text").toString(), QStringLiteral("All Movies A-Z"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.window()->title() == QStringLiteral("All Movies A-Z"); }))
        << app.window()->title().toStdString();
    QuickTest::grab(*app.window(), QStringLiteral("library-all-movies-a-z"));

    // Back on the movies page the window says so again; each destination names it.
    app.state().window()->submitAction({MacWindowAction::Back{}});
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.window()->title() == QStringLiteral("Movies"); }))
        << app.window()->title().toStdString();
    const struct {
        const char* row;
        const char* title;
    } rows[] = {{"home", "Home"},         {"shows", "Shows"},       {"search", "Search"},
                {"myVantrel", "MyVantrel"}, {"profile", "Profile"}, {"requests", "Requests"},
                {"downloads", "Downloads"}, {"movies", "Movies"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        QQuickItem* item = app.item(QStringLiteral("mac.sidebar.") + QString::fromLatin1(row.row));
        ASSERT_NE(item, nullptr);
        app.click(item);
        EXPECT_TRUE(QuickTest::waitFor([&] { return item->property("selected").toBool(); }));
        EXPECT_TRUE(QuickTest::waitFor([&] { return app.window()->title() == QString::fromLatin1(row.title); }))
            << app.window()->title().toStdString();
        QuickTest::pumpEvents();
        const QImage shown = app.window()->grabWindow();
        QQuickItem* profile = app.item(QStringLiteral("mac.sidebar.profile"));
        QQuickItem* home = app.item(QStringLiteral("mac.sidebar.home"));
        if (std::string(row.row) == "home") {
            // The selected row and the Profile entry are told apart by their colour.
            const QPointF homeSpot = home->mapToScene(QPointF(home->width() - 8, home->height() / 2));
            const QPointF profileSpot = profile->mapToScene(QPointF(profile->width() - 8, profile->height() / 2));
            EXPECT_NE(shown.pixelColor(homeSpot.toPoint()), shown.pixelColor(profileSpot.toPoint()));
        }
        QuickTest::grab(*app.window(), QStringLiteral("library-sidebar-") + QString::fromLatin1(row.row));
    }
}

} // namespace LibraryTitlesEndToEndTests
