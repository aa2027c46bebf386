// The operations models over the real admin repository, HTTP client and libcurl against the
// loopback admin API, which counts what arrives.

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/admin/admin_test_support.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/presentation/admin/operations/AdminRemoveShowViewModel.h"
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "client/presentation/admin/operations/AdminUserRegistrationViewModel.h"
#include "client/presentation/admin/operations/AdminViewModel.h"
#include "client/presentation/admin/operations/AutoDownloadShowsViewModel.h"
#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Testing::RecordedRequest;
using Testing::ScriptedReply;

// Returns the first value under the name and an empty string when there is none, so a missing
// parameter and an empty one look the same to the caller.
std::string loopbackQueryValue(const RecordedRequest& request, const std::string& name)
{
    for (const auto& [key, value] : request.query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// Members are built in the order written and destroyed in reverse, and later ones use earlier
// ones: the executor needs the loop, the admin API installs itself on the server of api, and the
// repositories take their clients from api. Keep that order when adding members.
struct OperationsEndToEndTest : ::testing::Test {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    // Time stands still until a test advances it, so refresh times can be compared for equality
    // and polling delays pass without real waiting.
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(AdminTesting::seconds(1'760'000'000));
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::atomic<bool> signedInAsAdministrator{true};
    // The administrator check reads the flag through this on every call, so a test can flip it
    // after the repository and the models were built.
    std::shared_ptr<RemoteAdminRepository> repository = std::make_shared<RemoteAdminRepository>(
        api.authenticatedClient(),
        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                           VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
        AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [this] { return signedInAsAdministrator.load(); });
    // Catalog reads go through the client without a sign-in, so they do not depend on the
    // administrator token or on the flag above.
    std::shared_ptr<RemoteCatalogRepository> catalog = std::make_shared<RemoteCatalogRepository>(
        api.unauthenticatedClient(), nullptr, std::nullopt, AccountTesting::snakeCaseDecoder(),
        AccountTesting::plainDecoder());

    // The server accepts administrator calls only for tokens it was told of. The last test
    // withdraws this one to bring about the server's refusal.
    OperationsEndToEndTest() { admin.allowAdministratorToken("stored-active"); }

    // Builds the model inside a scope where the use cases, clock and logger are replaced by the
    // fixture's. Arguments need their exact type, such as an empty std::optional<ShutdownStatus>,
    // because they are deduced here and forwarded as they are; a bare std::nullopt would lose the
    // type.
    template <class Model, class... Arguments>
    std::shared_ptr<Model> make(Arguments... arguments)
    {
        return Architecture::DependencyContext()
            .overriding([&](Architecture::DependencyValues& values) {
                setAdminUseCase(values, AdminUseCase(repository, logger));
                setShowsUseCase(values, ShowsUseCase(catalog, logger));
                values.set<Architecture::ClockKey>(clock);
                values.set<Architecture::LoggerKey>(logger);
            })
            .scope([&] { return std::make_shared<Model>(arguments...); });
    }
    // Runs the loop until the model has handled the action, for at most 20 seconds. Actions sent
    // this way follow one another, so overlap needs overlapping().
    template <class Model, class Action>
    void send(const std::shared_ptr<Model>& model, Action action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
    }
    /// Handles an action at once, outside the model's queue, so that two actions overlap.
    template <class Model, class Action>
    Architecture::TaskHandle<void> overlapping(const std::shared_ptr<Model>& model, Action action)
    {
        // The work runs on the fixture's loop, so it gets on only while until() or send() drives
        // that loop. The handle tells when the action has ended.
        return Architecture::spawn(
            model->processActionInCurrentPipeline(std::move(action), Architecture::TelemetryActionOrigin::submitted),
            &loop);
    }
    // Gives false when the 20 seconds run out, which is why callers assert the result instead of
    // ignoring it.
    bool until(const std::function<bool()>& condition) { return loop.runUntil(condition, std::chrono::seconds(20)); }
    // Counts what arrived at the server, not what a model meant to send. A query does not matter:
    // the polled requests carry a limit and a locale and are counted under the bare path.
    std::size_t count(const std::string& method, const std::string& path) const
    {
        return api.server.requests(method, path).size();
    }
};

// Checks the model and the server separately at each step, since a model could show a state that
// the server never reached.
TEST_F(OperationsEndToEndTest, TheServerControlPreparesAConfirmedShutdownAndResumes)
{
    const auto control = make<AdminViewModel>(std::optional<ShutdownStatus>(), std::optional<Architecture::Date>());
    send(control, AdminAction::loadShutdownStatus());
    // Asserted, because the lines below open the optional. On failure the model's own error
    // message is printed, or a dash if it has none.
    ASSERT_TRUE(control->shutdownStatus->has_value()) << control->shutdownErrorMessage->value_or("-");
    EXPECT_TRUE(control->shutdownStatus->value().acceptingJobs);
    EXPECT_EQ(*control->lastShutdownRefresh, clock->currentDate());

    // The page asked the user; two confirmations are handled at once, and a status fetch with them.
    // The server holds its answer to the first until the others were handled: on a loaded machine
    // the first could otherwise be answered before the second came, which is no overlap.
    admin.hold("POST", "/api/admin/shutdown/prepare");
    // The first confirmation is the one the server holds. The second finds a preparation under way
    // and ends without a request, and the status fetch does the same.
    auto first = overlapping(control, AdminAction::prepareShutdown());
    auto second = overlapping(control, AdminAction::prepareShutdown());
    auto fetch = overlapping(control, AdminAction::refreshShutdownStatus());
    // Waits only for the two dropped actions. Waiting for the first as well would run into the
    // time limit, as its answer is not released yet.
    ASSERT_TRUE(until([&] { return second.isFinished() && fetch.isFinished(); }));
    // The flag belongs to the first confirmation, so the dropped ones must not have lowered it
    // when they ended.
    EXPECT_TRUE(*control->isPreparingShutdown);
    admin.release("POST", "/api/admin/shutdown/prepare");
    // Both the handles and the flag are awaited, so that the checks below see the applied answer
    // and not the state while it was on its way.
    ASSERT_TRUE(until([&] {
        return first.isFinished() && second.isFinished() && fetch.isFinished() && !*control->isPreparingShutdown;
    }));
    EXPECT_EQ(count("POST", "/api/admin/shutdown/prepare"), 1u);
    EXPECT_EQ(count("GET", "/api/admin/shutdown/status"), 1u) << "only the first load's";
    EXPECT_FALSE(control->shutdownStatus->value().acceptingJobs);
    EXPECT_FALSE(admin.acceptingJobs());

    send(control, AdminAction::resumeShutdown());
    ASSERT_TRUE(until([&] { return !*control->isResumingShutdown; }));
    EXPECT_TRUE(control->shutdownStatus->value().acceptingJobs);
    EXPECT_TRUE(admin.acceptingJobs());
    EXPECT_EQ(count("POST", "/api/admin/shutdown/resume"), 1u);
    EXPECT_EQ(count("DELETE", "/api/admin/shows/tmdb/1399"), 0u) << "the control deletes nothing by itself";
}

// The deletion is allowed by a lookup that found the title; the title then also appears in the
// final message, which shows that the model kept it through the removal.
TEST_F(OperationsEndToEndTest, AShowIsVerifiedByItsDetailAndRemovedWithOneDeletion)
{
    // The detail comes from the public catalog route, while the deletion goes to the admin route
    // for the same TMDB id.
    api.server.on("GET", "/api/shows/tmdb/1399",
                  ScriptedReply::json(R"({"tmdbID":1399,"title":"Winter","genres":[],"credits":[],"videos":[]})"));
    const auto removal = make<AdminRemoveShowViewModel>(std::optional<std::string>("en"));
    removal->input.set("1399");
    send(removal, AdminRemoveShowAction::lookup());
    ASSERT_EQ(*removal->verifiedTitle, "Winter") << removal->errorMessage->value_or("-");
    EXPECT_EQ(count("GET", "/api/shows/tmdb/1399"), 1u);
    // Two confirmations overlap and a third goes through the model's queue, so a duplicate is
    // tried both during a removal and by the ordinary way in.
    auto first = overlapping(removal, AdminRemoveShowAction::confirmRemoval());
    auto second = overlapping(removal, AdminRemoveShowAction::confirmRemoval());
    send(removal, AdminRemoveShowAction::confirmRemoval());
    ASSERT_TRUE(until([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(count("DELETE", "/api/admin/shows/tmdb/1399"), 1u);
    EXPECT_EQ(admin.deletedShows(), std::vector<std::int64_t>{1399});
    // The lookup's title, not the typed number, names the show in the result.
    EXPECT_EQ(*removal->resultMessage, "Winter was removed from the catalog. Media files were not deleted.");
}

// Follows one request from downloading to available. The load sends the first GET, each elapsed
// delay sends one more, and the third answer, which holds nothing left to wait for, ends the
// polling.
TEST_F(OperationsEndToEndTest, RequestsArePolledWhileOneIsAcquiredAndPollingEndsOnceItIsAvailable)
{
    // One value is encoded twice, before and after its status changes. The first text is already
    // finished when the fields are altered, so it keeps the downloading state.
    MediaRequestSummary request;
    request.mediaType = MediaRequestMediaType::movie;
    request.tmdbID = 603;
    request.title = "Matrix";
    request.status = MediaRequestStatus::downloading;
    request.createdAt = AdminTesting::seconds(1'700'000'000);
    const std::string downloading = AccountTesting::encoded(request);
    request.status = MediaRequestStatus::available;
    request.inLibrary = true;
    const std::string available = AccountTesting::encoded(request);
    // The handler copies its captures, so the flag sits behind a shared pointer: both copies then
    // point to the same value. It is atomic because the handler may run on a thread of the server.
    auto acquired = std::make_shared<std::atomic<bool>>(false);
    api.server.onHandler("GET", "/api/admin/requests", [=](const RecordedRequest&) {
        return ScriptedReply::json(R"({"items":[)" + (acquired->load() ? available : downloading) +
                                   R"(],"page":1,"limit":20,"total":1})");
    });

    // A fixed jitter of 0.5 takes the chance out of the delays, so the two advances below are
    // known to be long enough.
    const auto requests = make<AdminRequestsViewModel>(std::optional<std::string>("en"), false,
                                                       AdminRequestsViewModel::JitterSource([] { return 0.5; }));
    send(requests, AdminRequestsAction::load());
    // Appearing starts the polling but sends no request of its own: after the first delay the
    // count is 2, one from the load and one from the poll.
    send(requests, AdminRequestsAction::appear());
    ASSERT_EQ(requests->requests->size(), 1u) << requests->errorMessage->value_or("-");
    ASSERT_TRUE(requests->isPolling());
    // The clock may be advanced only once the poll is asleep on it. A sleep that began after the
    // advance would count from the new time and not be woken by it.
    ASSERT_TRUE(until([&] { return clock->sleeperCount() == 1; }));
    clock->advance(std::chrono::seconds(5));
    // Waits for the second request and for the next sleep, so that the following advance meets a
    // sleeper again.
    ASSERT_TRUE(until([&] { return count("GET", "/api/admin/requests") == 2 && clock->sleeperCount() == 1; }));
    // Set before the clock moves, so the third request is certain to get the available answer.
    acquired->store(true);
    clock->advance(std::chrono::seconds(10));
    ASSERT_TRUE(until([&] { return !requests->isPolling(); }));
    EXPECT_EQ(requests->requests->front().status, MediaRequestStatus::available);
    EXPECT_EQ(count("GET", "/api/admin/requests"), 3u);
    const auto sent = api.server.requests("GET", "/api/admin/requests").front();
    EXPECT_EQ(loopbackQueryValue(sent, "limit"), "20");
    EXPECT_EQ(loopbackQueryValue(sent, "locale"), "en");
    // Far longer than either delay before, so a poll that was still scheduled would be due by now.
    clock->advance(std::chrono::seconds(120));
    // The condition is never true, so the loop runs for the full 50 milliseconds and a stray
    // request gets the time to show up in the count.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(count("GET", "/api/admin/requests"), 3u);
}

// The report lists two missing episodes of one show, S2E1 and S3E1, and the only job is for season
// 2. The job must be matched to the first and not to the second.
TEST_F(OperationsEndToEndTest, AQueuedReleaseFeedSeasonJobReadsAsItsSourceAndStage)
{
    admin.setMissingEpisodesReport(
        R"({"asOf":1714521600,"totalShows":1,"totalEpisodes":2,"items":[{"showID":"00000000-0000-0000-0000-0000000000A1",)"
        R"("tmdbID":1399,"title":"Winter","missingEpisodes":[)"
        R"({"episodeID":"00000000-0000-0000-0000-0000000000B1","seasonNumber":2,"episodeNumber":1},)"
        R"({"episodeID":"00000000-0000-0000-0000-0000000000B2","seasonNumber":3,"episodeNumber":1}]}]})");
    // The job names a season but no episode, so it stands for the whole of season 2 of the show
    // with TMDB id 1399.
    TorrentDownload job{.id = AccountTesting::uuidOf(0xC1),
                        .rorAravFeedItemID = AccountTesting::uuidOf(0xF1),
                        .status = TorrentDownload::Status::queued,
                        .mediaType = TorrentDownload::MediaType::show,
                        .showTMDBID = 1399,
                        .seasonNumber = 2};
    const std::string queuedPage = AccountTesting::encoded(TorrentDownloadsPage{{job}, {1, 100, 1, 1}});
    const std::string emptyPage = AccountTesting::encoded(TorrentDownloadsPage{{}, {1, 100, 0, 1}});
    // Only the query for queued jobs finds the job; any other status gets an empty page. The text
    // shown for an episode therefore depends on the lookup by status.
    api.server.onHandler("GET", "/api/admin/torrent-downloads", [=](const RecordedRequest& request) {
        return ScriptedReply::json(loopbackQueryValue(request, "status") == "queued" ? queuedPage : emptyPage);
    });

    const auto report = make<AdminMissingReleasedEpisodesViewModel>();
    send(report, AdminMissingReleasedEpisodesAction::load());
    // Complete means that the job lookup succeeded. Only then can the second episode be said to
    // have no download, as opposed to one that could not be looked up.
    ASSERT_EQ(*report->recoveryLookupState, AdminMissingReleasedEpisodesViewModel::RecoveryLookupState::complete)
        << report->errorMessage->value_or("-");
    const auto& show = report->report->value().items.front();
    EXPECT_EQ(report->recoveryPresentation(show, show.missingEpisodes[0]).text, "LAT-TEAM · Queued");
    EXPECT_EQ(report->recoveryPresentation(show, show.missingEpisodes[1]).text, "No active download found");
    // The lookup takes three list requests in all, and each must ask for shows with 100 entries a
    // page, as the loop below checks.
    EXPECT_EQ(count("GET", "/api/admin/torrent-downloads"), 3u);
    for (const RecordedRequest& request : api.server.requests("GET", "/api/admin/torrent-downloads")) {
        EXPECT_EQ(loopbackQueryValue(request, "mediaType"), "show");
        EXPECT_EQ(loopbackQueryValue(request, "per"), "100");
    }
}

TEST_F(OperationsEndToEndTest, EveryModelShowsTheRefusalOfANonAdministratorAndOfTheServer)
{
    // In the first pass the repository's own check refuses, in the second the server does. The
    // flag is set back at the end of a pass, so the requests of the second really leave the
    // client.
    for (const bool refusedByServer : {false, true}) {
        if (refusedByServer) {
            admin.withdrawAdministratorToken("stored-active");
        } else {
            signedInAsAdministrator = false;
        }
        // The server's refusal arrives as a network error and carries that prefix; the local one
        // is shown bare.
        const std::string text =
            refusedByServer ? "Network error: Admin access required" : "Admin access required";
        // The server's list keeps growing over both passes, so only the difference counts. With
        // the server refusing, that is 7: status, show deletion, requests, report, followed shows,
        // registration and removal. The report adds one and not more, since its job lookups do not
        // follow a failed report.
        const std::size_t adminRequestsBefore = admin.adminRequests().size();

        const auto control = make<AdminViewModel>(std::optional<ShutdownStatus>(), std::optional<Architecture::Date>());
        send(control, AdminAction::refreshShutdownStatus());
        EXPECT_EQ(*control->shutdownErrorMessage, text);
        send(control, AdminAction::deleteShow(5));
        // The deletion's outcome is read only after its flag has dropped, because the error
        // message belongs to the finished attempt.
        ASSERT_TRUE(until([&] { return !*control->isDeletingShow; }));
        EXPECT_EQ(*control->deleteShowErrorMessage, text);

        const auto requests = make<AdminRequestsViewModel>(std::optional<std::string>(), false);
        send(requests, AdminRequestsAction::load());
        EXPECT_EQ(*requests->errorMessage, text);

        const auto report = make<AdminMissingReleasedEpisodesViewModel>();
        send(report, AdminMissingReleasedEpisodesAction::load());
        EXPECT_EQ(*report->errorMessage, text);
        // The refusal must not leave the lookup looking complete, which would read as if there
        // were no downloads.
        EXPECT_EQ(*report->recoveryLookupState, AdminMissingReleasedEpisodesViewModel::RecoveryLookupState::failed);

        const auto followed = make<AutoDownloadShowsViewModel>();
        send(followed, AutoDownloadShowsAction::load());
        EXPECT_EQ(*followed->errorMessage, text);

        const auto registration = make<AdminUserRegistrationViewModel>();
        // The form is filled in validly, with equal passwords, so the error shown comes from the
        // refusal and not from the form's own checks.
        registration->email.set("new@example.com");
        registration->password.set("password");
        registration->passwordConfirmation.set("password");
        send(registration, AdminUserRegistrationAction::registerPerson());
        EXPECT_EQ(*registration->errorMessage, text);

        // The lookup uses the catalog and succeeds in both passes, so the removal is what gets
        // refused. Being outside the admin API, it does not add to the count below.
        api.server.on("GET", "/api/shows/tmdb/7",
                      ScriptedReply::json(R"({"tmdbID":7,"title":"Seven","genres":[],"credits":[],"videos":[]})"));
        const auto removal = make<AdminRemoveShowViewModel>(std::optional<std::string>());
        removal->input.set("7");
        send(removal, AdminRemoveShowAction::lookup());
        send(removal, AdminRemoveShowAction::confirmRemoval());
        EXPECT_EQ(*removal->errorMessage, text);

        // Refused at home, nothing reaches the admin API; refused by the server, each was sent once.
        EXPECT_EQ(admin.adminRequests().size() - adminRequestsBefore, refusedByServer ? 7u : 0u);
        signedInAsAdministrator = true;
    }
}

} // namespace
} // namespace Vantrel
