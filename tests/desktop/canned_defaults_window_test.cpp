// A signed-in administrator's library window over the loopback server: every sidebar
// destination, a movie page and the console home ask the server for what they show, and no
// text of the canned repositories' fixtures appears anywhere in the window. A screen built
// outside the composed values would ask nothing and show a fixture; one over a key the
// composition forgot would ask nothing and report the key's "… is unavailable." failure.

#include "PlayedApplication.h"

#include "support/AdminAPIServer.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CannedDefaultsWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

/// The texts of the canned repositories' fixtures.
const QStringList fixtureTexts{QStringLiteral("Placeholder"),   QStringLiteral("Sample User"),
                               QStringLiteral("Admin User"),    QStringLiteral("Sample Download"),
                               QStringLiteral("Placeholder Show"), QStringLiteral("Placeholder Request")};

/// "<object name>.<property>: <value>" for every text-like value that holds a fixture text:
/// each string property of the object (its name aside).
void collectFixtureTexts(const QObject& object, const QString& owner, const QStringList& texts, QStringList& found)
{
    const QMetaObject* type = object.metaObject();
    for (int index = 0; index < type->propertyCount(); ++index) {
        const QMetaProperty property = type->property(index);
        if (property.metaType().id() != QMetaType::QString || qstrcmp(property.name(), "objectName") == 0) {
            continue;
        }
        const QString value = property.read(&object).toString();
        for (const QString& fixture : texts) {
            if (value.contains(fixture)) {
                found << owner + QLatin1Char('.') + QString::fromLatin1(property.name()) + QStringLiteral(": ") + value;
                break;
            }
        }
    }
}

/// The fixture texts in the item tree under `item`: each item's string properties (text, title,
/// placeholderText, …) and those of its attached objects (Accessible.name and description).
void collectFixtureTexts(QQuickItem& item, const QStringList& texts, QStringList& found)
{
    const QString owner = item.objectName().isEmpty() ? QString::fromLatin1(item.metaObject()->className()) : item.objectName();
    collectFixtureTexts(static_cast<const QObject&>(item), owner, texts, found);
    for (const QObject* child : item.children()) {
        if (!qobject_cast<const QQuickItem*>(child)) {
            collectFixtureTexts(*child, owner + QLatin1Char('/') + QString::fromLatin1(child->metaObject()->className()),
                                texts, found);
        }
    }
    for (QQuickItem* child : item.childItems()) {
        collectFixtureTexts(*child, texts, found);
    }
}

/// The values holding any of `texts` anywhere in the window, popups included.
QStringList fixtureTextsIn(QQuickWindow& window, const QStringList& texts = fixtureTexts)
{
    QQuickItem* top = window.contentItem();
    while (top && top->parentItem()) {
        top = top->parentItem();
    }
    QStringList found;
    if (top) {
        collectFixtureTexts(*top, texts, found);
    }
    return found;
}

/// A destination of the window: how it is opened, the requests of its own it sends, and the
/// item (inside `container`, when one is named) that shows once it has its answers.
struct Destination {
    const char* name;
    std::vector<std::pair<const char*, std::string>> requests;
    const char* container;
    const char* settled;
};

bool isShown(QQuickItem* item) { return item != nullptr && item->isVisible(); }

TEST(CannedDefaultsWindow, EveryPageOfASignedInAdministratorAsksTheServerAndShowsNoFixtureText)
{
    PlayedApplication app;
    Testing::AdminAPIServer admin{app.server};
    admin.allowAdministratorToken("played-access-token");
    app.signInAsAdministrator = true;
    ASSERT_TRUE(app.signIn());
    // The walk reads attached objects too: the sidebar rows' accessible names.
    EXPECT_TRUE(fixtureTextsIn(*app.window(), {QStringLiteral("MyVantrel")}).join(QLatin1Char('\n')).contains(
        QStringLiteral("AccessibleAttached.name")));

    // A record written to the composition's downloads catalog: the downloads page reads no server.
    ASSERT_TRUE(app.recordDownload(MediaDownload(
        "composed-record", SessionTestSupport::userID(1), std::nullopt,
        MediaDownloadAsset::movie(boost::uuids::string_generator()(playedMovieText)), MediaDownloadState::queued,
        std::string("job-1"), std::nullopt, std::nullopt, std::nullopt, 0.0, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::chrono::system_clock::now())));

    const Destination destinations[] = {
        {"home", {{"GET", "/api/home"}}, "mac.home.status", "macStatus.retry"},
        {"movies", {{"GET", "/api/movies/latest-releases"}}, nullptr, "mac.movies.titles.0"},
        {"shows", {{"GET", "/api/shows/recent-episodes"}}, "mac.shows.status", "macStatus.retry"},
        {"liveTV", {{"GET", "/api/live-tv/channels"}, {"GET", "/api/live-tv/slots"}}, nullptr, "mac.liveTV.retry"},
        {"myVantrel",
         {{"GET", "/api/movies/watchlist/page"}, {"GET", "/api/movies/history/page"}},
         "mac.myVantrel.historyStatus",
         "macStatus.retry"},
        {"search", {{"GET", "/api/search"}}, "mac.search.status", "macStatus.retry"},
        {"profile", {{"GET", "/api/me"}}, nullptr, "mac.profile.retry"},
        {"requests", {{"GET", "/api/requests/mine"}}, "mac.requests.status", "macStatus.retry"},
        {"downloads", {}, nullptr, "mac.downloads.row.composed-record"},
        {"admin", {{"GET", "/api/admin/shutdown/status"}}, nullptr, "mac.admin.overview.admission"},
    };
    for (const Destination& destination : destinations) {
        SCOPED_TRACE(destination.name);
        // The window opens on the first, home, as it signs in: all its requests are its own.
        const bool opensAtSignIn = &destination == &destinations[0];
        std::vector<std::size_t> before;
        for (const auto& [method, path] : destination.requests) {
            before.push_back(opensAtSignIn ? 0 : app.server.count(method, path));
        }
        QQuickItem* row = app.item(QStringLiteral("mac.sidebar.") + QString::fromLatin1(destination.name));
        ASSERT_TRUE(isShown(row));
        app.click(row);
        if (std::string(destination.name) == "search") {
            ASSERT_TRUE(QuickTest::waitFor([&] { return isShown(app.item(QStringLiteral("mac.search.query"))); }));
            app.item(QStringLiteral("mac.search.query"))->forceActiveFocus();
            for (const char key : std::string("seventy")) {
                QTest::keyClick(app.window(), key);
            }
            QTest::keyClick(app.window(), Qt::Key_Return);
        }
        const auto asked = [&](std::size_t index) {
            const auto& [method, path] = destination.requests[index];
            return app.server.count(method, path) > before[index];
        };
        EXPECT_TRUE(QuickTest::waitFor(
            [&] {
                for (std::size_t index = 0; index < destination.requests.size(); ++index) {
                    if (!asked(index)) {
                        return false;
                    }
                }
                QQuickItem* scope = destination.container ? app.item(QString::fromLatin1(destination.container)) : nullptr;
                const QString settled = QString::fromLatin1(destination.settled);
                return isShown(destination.container ? QuickTest::findInside(scope, settled) : app.item(settled));
            },
            std::chrono::seconds(20)))
            << "the page did not ask its requests and show their outcome";
        for (std::size_t index = 0; index < destination.requests.size(); ++index) {
            EXPECT_TRUE(asked(index)) << destination.requests[index].first << ' ' << destination.requests[index].second
                                      << " was not asked";
        }
        const QStringList fixtures = fixtureTextsIn(*app.window());
        EXPECT_TRUE(fixtures.isEmpty()) << fixtures.join(QLatin1Char('\n')).toStdString();
    }

    // A movie page, opened as a link opens it: the server's movie, no fixture.
    const std::size_t movieReads = app.server.count("GET", playedMoviePath);
    ASSERT_TRUE(app.open(MacContentRoute::movie(boost::uuids::string_generator()(playedMovieText)),
                         QStringLiteral("mac.movie.detail")));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return app.item(QStringLiteral("mac.movie.detail"))->property("title").toString() == QStringLiteral("Seventy Seconds");
    }));
    EXPECT_GT(app.server.count("GET", playedMoviePath), movieReads);
    EXPECT_TRUE(fixtureTextsIn(*app.window(), {QStringLiteral("Seventy Seconds")}).size() > 0)
        << "the walk does not reach the page's texts";
    const QStringList fixtures = fixtureTextsIn(*app.window());
    EXPECT_TRUE(fixtures.isEmpty()) << fixtures.join(QLatin1Char('\n')).toStdString();

    // No call went to a value the composition lacks: no failure report names one.
    for (const Testing::RecordedRequest& report : app.server.requests("POST", "/api/telemetry/errors")) {
        EXPECT_EQ(report.body.find("is unavailable"), std::string::npos) << report.body;
        EXPECT_EQ(report.body.find("is not registered in the composed values"), std::string::npos) << report.body;
    }
}

} // namespace CannedDefaultsWindowTests
