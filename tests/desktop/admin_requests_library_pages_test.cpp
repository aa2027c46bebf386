// The missing-episodes report, a show of it, one of its episodes and the followed shows with
// their add form, offscreen over the real models, the admin use case and the remote admin
// repository on a loopback admin server: loading, failure with Retry, empty and full states,
// the report's rows and notices, and the add form's single add while one waits.

#include "support/quick/QuickHarness.h"

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/requests/AdminManagedShowsScreen.h"
#include "desktop/admin/requests/AdminMissingEpisodesScreens.h"
#include "network/coding/JSONCoder.h"
#include "shell/admin/MacAdminContentDestination.h"
#include "support/AdminAPIServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AdminRequestsLibraryPagesTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using namespace std::chrono_literals;

// Each test puts one page over a real model or over plain inputs and reads the result back through
// object names. `LibraryPagesFixture` owns the server and the repository, `make()` creates models
// on top of them, and `open()` swaps in the page under test together with its screen object.
// Report content is set on the admin server before the model loads it, while recovery jobs come
// from a scripted handler. Callbacks given to the screens append to local vectors, which shows
// that a click reached the right item exactly once.
const QUrl libraryPagesHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
constexpr const char* reportPath = "/api/admin/shows/missing-released-episodes";
constexpr const char* jobsPath = "/api/admin/torrent-downloads";
constexpr const char* followedPath = "/api/admin/auto-downloads/shows";

// Upper case as the server sends them; object names on the pages use the lower-case form, hence
// the `toLower()` calls in the tests.
const char* const showA = "AAAAAAAA-0000-0000-0000-000000000001";
const char* const showB = "BBBBBBBB-0000-0000-0000-000000000002";
// The digits at the end stand for season and episode: 31 is season 3 episode 1, and 11 is season 1
// episode 1.
const char* const episode31 = "E0000000-0000-0000-0000-000000000031";
const char* const episode11 = "E0000000-0000-0000-0000-000000000011";

/// Show A (movie-database id 77, "Harbor") misses season 3 episode 1 before season 1 episode 1;
/// show B has no title, no movie-database id and one missing episode.
std::string libraryReport(bool withShows = true)
{
    // The total of 1234567 shows contradicts the empty list on purpose: a page that counted the
    // items would show 0, while one that uses the report's figure shows the large number.
    if (!withShows) {
        return R"({"asOf":1704467040,"totalShows":1234567,"totalEpisodes":0,"items":[]})";
    }
    // Here too the episode total is far from the three episodes listed. Show B leaves out its
    // optional keys altogether, and the second episode of show A has neither a title nor an air
    // date.
    return std::string(R"({"asOf":1704467040,"totalShows":2,"totalEpisodes":1234567,"items":[)") +
           R"({"showID":")" + showA + R"(","tmdbID":77,"title":"Harbor <b>Lights</b>","missingEpisodes":[)" +
           R"({"episodeID":")" + episode31 + R"(","seasonNumber":3,"episodeNumber":1,"title":"Tide","airDate":"2025-01-05",)" +
           R"("tmdbEpisodeID":1234567,"videoVariantCount":0},)" + R"({"episodeID":")" + episode11 +
           R"(","seasonNumber":1,"episodeNumber":1}]},)" + R"({"showID":")" + showB +
           R"(","missingEpisodes":[{"episodeID":"E0000000-0000-0000-0000-000000000099","seasonNumber":2,"episodeNumber":4}]}]})";
}

/// One queued job of show 77 covering season 3, without a title.
std::string libraryJobsPage(const std::string& status)
{
    // The job names a show and a season but no episode, so it covers season 3 as a whole.
    const std::string items =
        status == "queued"
            ? R"([{"id":"0DDDDDDD-0000-0000-0000-000000000001","status":"queued","media_type":"show","showTMDBID":77,"season_number":3}])"
            : "[]";
    // `total` agrees with the number of items, 1 or 0, so the single page is complete and there is
    // no second one to ask for.
    return R"({"items":)" + items + R"(,"metadata":{"page":1,"per":100,"total":)" + (status == "queued" ? "1" : "0") + "}}";
}

// `repository` is shared by the models a test makes. `screen` is held as a plain QObject because
// the pages have different screen types; a test that needs the real type casts it back.
struct LibraryPagesFixture {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RemoteAdminRepository> repository;
    QuickTest::QuickHarness harness;
    std::unique_ptr<QObject> screen;
    QQuickItem* host = nullptr;

    LibraryPagesFixture()
    {
        admin.allowAdministratorToken("stored-active");
        // Only the query for queued jobs gets the job, and other statuses get an empty page.
        // Answering each status with it would report the same job under several of them.
        api.server.onHandler("GET", jobsPath, [](const Testing::RecordedRequest& request) {
            const auto status = request.rawQuery.find("status=queued") != std::string::npos ? std::string("queued")
                                                                                          : std::string("other");
            return Testing::ScriptedReply::json(libraryJobsPage(status));
        });
        repository = std::make_shared<RemoteAdminRepository>(
            api.authenticatedClient(),
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
            AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
    }
    // Closes the page while the server and the harness, which are members, still exist.
    ~LibraryPagesFixture() { close(); }

    template <class Model>
    std::shared_ptr<Model> make()
    {
        // The model is built inside the dependency scope because that is where this logger and use
        // case are in effect. The scope ends with the call, but the returned model lives on.
        return Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                setAdminUseCase(values, AdminUseCase(repository, logger));
            },
            [] { return std::make_shared<Model>(); });
    }

    void open(const QUrl& page, std::unique_ptr<QObject> adapter, const QString& identifier, int width = 900)
    {
        // A test may open a second page; the first is taken down before its screen object is
        // replaced, since its items still point to that object.
        close();
        screen = std::move(adapter);
        harness.view().resize(width, 1400);
        // The items get a bare pointer to the screen, which stays owned by the fixture and has to
        // outlive them.
        host = harness.load(libraryPagesHost, {{QStringLiteral("pageUrl"), page},
                                               {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(width, 1400));
        host->setProperty("ready", true);
        // `identifier` is the object name of the page's root, so finding it means that the page
        // itself has been loaded into the host.
        QuickTest::waitFor([&] { return harness.findItem(identifier) != nullptr; });
        QuickTest::pumpEvents();
    }
    void close()
    {
        // Items first, then the screen they point to. Clearing `host` makes a second call
        // harmless, as happens when `open()` and later the destructor both close.
        if (host) {
            delete host;
            host = nullptr;
            QuickTest::pumpEvents();
        }
        screen.reset();
        QuickTest::pumpEvents();
    }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString property(const QString& name, const char* key) const
    {
        // An object that is not found reads as empty text, just like an empty property.
        QObject* found = harness.find(name);
        return found ? found->property(key).toString() : QString();
    }
    std::size_t count(const char* method, const char* path) const { return api.server.count(method, path); }
};

boost::uuids::uuid libraryUUID(const char* text)
{
    // Accepts both upper and lower case and throws on malformed text, so a mistyped id stops the
    // test instead of comparing unequal.
    return boost::uuids::string_generator()(text);
}

TEST(AdminMissingEpisodesPage, TheReportShowsItsTotalsAndRowsAndAFailureKeepsIt)
{
    LibraryPagesFixture page;
    page.admin.setMissingEpisodesReport(libraryReport());
    // Holds the answer for 400 ms, so that the loading state lasts long enough to be seen.
    page.admin.delay("GET", reportPath, 400ms);
    auto model = page.make<AdminMissingReleasedEpisodesViewModel>();
    std::vector<std::string> selected;
    page.open(adminMissingEpisodesPageURL,
              std::make_unique<AdminMissingEpisodesScreen>(
                  model, ModelOwnership::shared,
                  [&](const AdminMissingReleasedEpisodesShow& show) { selected.push_back(show.title.value_or("-")); }),
              QStringLiteral("mac.admin.missingEpisodes"));
    // Loading: the header and the loading state, no report.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.loading")); }));
    // The header does not depend on the report and is there from the start.
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.missingEpisodes.header")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.missingEpisodes.report")));
    page.harness.grab(QStringLiteral("admin-missing-episodes-loading"));

    const QString rowA = QStringLiteral("mac.admin.missingEpisodes.row.") + QString::fromLatin1(showA).toLower();
    const QString rowB = QStringLiteral("mac.admin.missingEpisodes.row.") + QString::fromLatin1(showB).toLower();
    // Rows appear when the report arrives, but the lookup of recovery jobs can still be running.
    // Waiting for both keeps the checks below from reading rows that are about to change.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(rowA) && *model->recoveryLookupState != AdminMissingReleasedEpisodesViewModel::RecoveryLookupState::loading; }, 10s));
    QuickTest::pumpEvents();
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisodes.totalShows"), "value"), QStringLiteral("2"));
    // The page's own formatter supplies the expected text, so digit grouping follows the same
    // rules on both sides.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisodes.totalEpisodes"), "value"),
              QString::fromStdString(AdminAnalyticsPageRules::count(1234567)));
    EXPECT_EQ(page.property(rowA, "title"), QStringLiteral("Harbor <b>Lights</b>"));
    // This 2 is counted from the show's own list, episodes 31 and 11, and not taken from the
    // report's total.
    EXPECT_EQ(page.property(rowA, "subtitle"), QStringLiteral("Missing Episodes: 2"));
    // The first listed episode (season 3), not the lowest.
    EXPECT_TRUE(page.property(rowA, "detail").startsWith(QStringLiteral("S3 \u00B7 E1 \u00B7 "))) << page.property(rowA, "detail").toStdString();
    EXPECT_EQ(page.property(rowB, "title"), QStringLiteral("Untitled Show"));
    EXPECT_EQ(page.property(rowB, "subtitle"), QStringLiteral("Missing Episodes: 1"));
    // Scene coordinates put both rows on one scale; the smaller y is higher on the page.
    EXPECT_LT(page.harness.findItem(rowA)->mapToScene({0, 0}).y(), page.harness.findItem(rowB)->mapToScene({0, 0}).y())
        << "the report's order";
    page.harness.grab(QStringLiteral("admin-missing-episodes"));

    // A failed refresh shows the error with Retry and keeps the report.
    page.admin.clearFaults();
    page.admin.failWith("GET", reportPath, 500, R"({"error":true,"reason":"Report <i>down</i>"})");
    page.harness.click(page.harness.findItem(QStringLiteral("mac.admin.missingEpisodes.refresh")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.errorText")); }, 10s));
    // `contains` leaves room for wording around the server's reason, while its markup must come
    // through unchanged.
    EXPECT_TRUE(page.property(QStringLiteral("mac.admin.status.errorText"), "text").contains(QStringLiteral("Report <i>down</i>")));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.status.retry")));
    EXPECT_TRUE(page.shows(rowA)) << "the last report stays";
    page.harness.grab(QStringLiteral("admin-missing-episodes-failed"));

    // Rows stay usable after the failed refresh: show B is still selected from the report kept on
    // screen.
    page.harness.click(page.harness.findItem(rowB));
    EXPECT_EQ(selected, std::vector<std::string>{"-"});
}

TEST(AdminMissingEpisodesPage, AReportWithoutShowsShowsItsTotalsAndTheEmptyState)
{
    LibraryPagesFixture page;
    page.admin.setMissingEpisodesReport(libraryReport(false));
    auto model = page.make<AdminMissingReleasedEpisodesViewModel>();
    page.open(adminMissingEpisodesPageURL,
              std::make_unique<AdminMissingEpisodesScreen>(model, ModelOwnership::shared, nullptr),
              QStringLiteral("mac.admin.missingEpisodes"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.empty")); }, 10s));
    // The empty state adds to the report section and does not replace it, so the totals stay
    // readable.
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.missingEpisodes.report")));
    // 1234567 is the report's own figure; the list it came with has no items.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisodes.totalShows"), "value"),
              QString::fromStdString(AdminAnalyticsPageRules::count(1234567)));
    page.harness.grab(QStringLiteral("admin-missing-episodes-empty"));
}

TEST(AdminMissingShowPage, SeasonsAscendAndEpisodesOpenTheirPage)
{
    LibraryPagesFixture page;
    // Built by hand, since this page works from its inputs alone and needs neither a model nor a
    // request. The title is left unset for the "Untitled Show" check.
    AdminMissingReleasedEpisodesShow show;
    show.showID = libraryUUID(showA);
    const auto episode = [](const char* id, std::int64_t season, std::int64_t number, std::optional<std::string> title) {
        AdminMissingReleasedEpisode made;
        made.episodeID = libraryUUID(id);
        made.seasonNumber = season;
        made.episodeNumber = number;
        made.title = std::move(title);
        return made;
    };
    // Out of order in both respects: season 2 comes before season 0, and episode 10 before episode
    // 2. The page must show 0/1, 2/2, 2/10. Sorting numbers as text would put 10 ahead of 2.
    show.missingEpisodes = {episode("E0000000-0000-0000-0000-000000000210", 2, 10, "Ten"),
                            episode("E0000000-0000-0000-0000-000000000000", 0, 1, std::nullopt),
                            episode("E0000000-0000-0000-0000-000000000202", 2, 2, "Two")};
    std::vector<boost::uuids::uuid> opened;
    std::vector<MacAdminContentDestination> content;
    page.open(adminMissingShowPageURL,
              std::make_unique<AdminMissingShowScreen>(AdminMissingShowScreen::Inputs{
                  show, [&](const AdminMissingReleasedEpisode& chosen) { opened.push_back(chosen.episodeID); },
                  [&](const MacAdminContentDestination& destination) { content.push_back(destination); }}),
              QStringLiteral("mac.admin.missingShow"));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingShow"), "title"), QStringLiteral("Missing Episodes"));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingShow.title"), "text"), QStringLiteral("Untitled Show"));
    // No wait is needed beyond `open()`: the seasons come from the inputs, not from the server.
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.missingShow.season.0")));
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.missingShow.season.2")));
    // The y values are mapped to the scene because the episodes compared may sit in different
    // season groups, where local positions cannot be compared.
    const auto top = [&](const char* id) {
        return page.harness.findItem(QStringLiteral("mac.admin.missingShow.episode.") + QString::fromLatin1(id).toLower())
            ->mapToScene({0, 0})
            .y();
    };
    EXPECT_LT(top("E0000000-0000-0000-0000-000000000000"), top("E0000000-0000-0000-0000-000000000202"));
    EXPECT_LT(top("E0000000-0000-0000-0000-000000000202"), top("E0000000-0000-0000-0000-000000000210"));
    const QString seasonZero = QStringLiteral("mac.admin.missingShow.episode.e0000000-0000-0000-0000-000000000000");
    // Without a title the season and episode code becomes the title, and the subtitle stays empty
    // so that the code is not shown twice. Season 0 is a season like the others and not a missing
    // value.
    EXPECT_EQ(page.property(seasonZero, "title"), QStringLiteral("S0 \u00B7 E1"));
    EXPECT_EQ(page.property(seasonZero, "subtitle"), QString());
    page.harness.grab(QStringLiteral("admin-missing-show"));

    page.harness.click(page.harness.findItem(seasonZero));
    page.harness.click(page.harness.findItem(QStringLiteral("mac.admin.missingShow.openTitle")));
    EXPECT_EQ(opened, std::vector{libraryUUID("E0000000-0000-0000-0000-000000000000")});
    // The title opens by the show's UUID, which is set even though this show has no movie-database
    // id.
    EXPECT_EQ(content, std::vector{MacAdminContentDestination::show(show.showID)});
}

TEST(AdminMissingEpisodePage, RecoveryLinesNoticesIdentifiersAndTheMatchingJob)
{
    LibraryPagesFixture page;
    page.admin.setMissingEpisodesReport(libraryReport());
    auto model = page.make<AdminMissingReleasedEpisodesViewModel>();
    // Loaded by the test and not by the page, because the page takes a show and an episode that
    // are already in the report.
    model->submitAction(AdminMissingReleasedEpisodesAction::load());
    using State = AdminMissingReleasedEpisodesViewModel::RecoveryLookupState;
    // The recovery color and job checks below need the finished lookup; the report alone is not
    // enough.
    ASSERT_TRUE(QuickTest::waitFor([&] { return model->report.get() && *model->recoveryLookupState == State::complete; }, 10s));
    // Copies, not references: the refresh further down replaces the model's report, and these
    // values must remain usable.
    const AdminMissingReleasedEpisodesShow show = model->report.get()->items[0];
    // The first listed episode is season 3 episode 1, the one that the queued job for show 77,
    // season 3 covers.
    const AdminMissingReleasedEpisode episode = show.missingEpisodes[0];
    std::vector<boost::uuids::uuid> jobs;
    page.open(adminMissingEpisodePageURL,
              std::make_unique<AdminMissingEpisodeScreen>(
                  model, ModelOwnership::shared,
                  AdminMissingEpisodeScreen::Inputs{show, episode, [&](const TorrentDownload& job) { jobs.push_back(job.id); }}),
              QStringLiteral("mac.admin.missingEpisode"));

    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.title"), "text"), QStringLiteral("Tide"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.missingEpisode.noLongerReported")));
    // "2025-01-05" is a day without a time, and it must stay the fifth whatever the time zone.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.airDate"), "value"), QStringLiteral("Jan 5, 2025"));
    // The cast is valid because `open()` has just stored a screen of exactly this type.
    auto* screen = static_cast<AdminMissingEpisodeScreen*>(page.screen.get());
    // Blue goes with the queued job found for this season; on failure the recovery text is printed
    // to show which state was reached.
    EXPECT_EQ(screen->recoveryColor(), QStringLiteral("blue")) << screen->recoveryText().toStdString();
    const QString job = QStringLiteral("mac.admin.missingEpisode.job.0ddddddd-0000-0000-0000-000000000001");
    ASSERT_TRUE(page.shows(job));
    // The job carries no title, so the box falls back to "Download".
    EXPECT_EQ(page.property(job, "title"), QStringLiteral("Download"));
    // The job has no episode number, yet it counts as a match for the episode and not as a merely
    // possible one.
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.missingEpisode.possible")));
    // A reported zero and an absent value are different: the report gives 0 video variants, but
    // has no audio track count, which reads "Not recorded".
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.videoVariants"), "value"), QStringLiteral("0"));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.audioTracks"), "value"), QStringLiteral("Not recorded"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.missingEpisode.identifiers"))) << "closed at first";
    page.harness.click(page.harness.findItem(QStringLiteral("mac.admin.missingEpisode.identifiersToggle")));
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.missingEpisode.tmdbEpisodeID")));
    // Identifiers are shown as plain digits, unlike the totals on the report page, where 1234567
    // goes through the count formatter.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.tmdbEpisodeID"), "text"), QStringLiteral("1234567"));
    // The id is displayed in upper case, although object names on the page use lower case.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.episodeID"), "text"), QString::fromLatin1(episode31));
    page.harness.grab(QStringLiteral("admin-missing-episode"));
    page.harness.click(page.harness.findItem(job));
    EXPECT_EQ(jobs, std::vector{libraryUUID("0DDDDDDD-0000-0000-0000-000000000001")});

    // Refresh: disabled while it runs; a report that no longer lists the episode shows the notice.
    page.admin.setMissingEpisodesReport(libraryReport(false));
    // The 300 ms delay keeps the refresh running long enough for the disabled button to be
    // observed.
    page.admin.delay("GET", reportPath, 300ms);
    QQuickItem* refresh = page.harness.findItem(QStringLiteral("mac.admin.missingEpisode.refresh"));
    page.harness.click(refresh);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !refresh->isEnabled(); }));
    // The screen still holds the episode it was opened with, so the page stays up and adds the
    // notice once the new report lacks it.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.missingEpisode.noLongerReported")); }, 10s));
    EXPECT_TRUE(QuickTest::waitFor([&] { return refresh->isEnabled(); }, 10s));

    // A show without a movie-database id: "Recovery status unavailable" in orange, no job boxes.
    const AdminMissingReleasedEpisodesShow untitled = *[&] {
        // Only the id and the episode are set. The missing title gives "Untitled Show", and
        // without a movie-database id there is nothing to match jobs against.
        AdminMissingReleasedEpisodesShow copy;
        copy.showID = libraryUUID(showB);
        // The same episode as before, so the different outcome comes from the show and not from
        // the episode.
        copy.missingEpisodes = {episode};
        return std::optional(copy);
    }();
    // Replaces the first page; `screen` and `refresh` from above point to destroyed objects after
    // this call and must not be used again.
    page.open(adminMissingEpisodePageURL,
              std::make_unique<AdminMissingEpisodeScreen>(model, ModelOwnership::shared,
                                                          AdminMissingEpisodeScreen::Inputs{untitled, episode, {}}),
              QStringLiteral("mac.admin.missingEpisode"));
    // Taken anew from the fixture, which now owns the second screen.
    auto* other = static_cast<AdminMissingEpisodeScreen*>(page.screen.get());
    EXPECT_EQ(other->recoveryColor(), QStringLiteral("orange"));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.missingEpisode.show"), "text"), QStringLiteral("Untitled Show"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.missingEpisode.matching")));
}

} // namespace AdminRequestsLibraryPagesTests
