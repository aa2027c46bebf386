// The acquisition models over the remote repository and the loopback admin API, on a manual
// clock.

#include "client/account_loopback.h"
#include "client/admin/acquisition_test_world.h"

#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/acquisition/AdminDownloadLoaderViewModel.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"
#include "client/presentation/admin/acquisition/RorAravItemsViewModel.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace AcquisitionLoopbackTests {

using namespace AcquisitionTesting;
using namespace std::chrono_literals;
using List = DownloaderStatusViewModel;
using ListAction = DownloaderStatusAction;
using Detail = TorrentDownloadDetailViewModel;
using DetailAction = TorrentDownloadDetailAction;

// Puts the models on a real request path: the remote repository talks to the loopback admin API,
// while the manual clock still decides when polls are due. Tests change jobs directly on `admin`,
// advance the clock to start a poll, then run the loop until the answer has arrived and the model
// shows it.
struct LoopbackWorld : AcquisitionHarness<List> {
    // Declared first because `admin` and `remote` are built from it. Members are destroyed in
    // reverse order, so it outlives both.
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    // The repository asks for this through the lambda below, so a change also reaches models
    // already made. False refuses a call before any admin request is sent.
    bool allowed = true;
    std::shared_ptr<RemoteAdminRepository> remote = std::make_shared<RemoteAdminRepository>(
        api.authenticatedClient(),
        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                           VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
        AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [this] { return allowed; });

    // Gives the client's token administrator rights on the server. This is separate from
    // `allowed`, which is checked on the client side.
    LoopbackWorld() { admin.allowAdministratorToken("stored-active"); }
    /// The list and its client go before the server they talk to.
    ~LoopbackWorld()
    {
        // The model belongs to the base class, which is destroyed after the members here, so
        // without the reset it would outlive the server. quiesce then lets its remaining work end
        // while `api` and `admin` still exist.
        model.reset();
        quiesce();
    }

    Architecture::DependencyContext remoteContext()
    {
        // Puts the admin use case over the remote repository and passes in the harness's clock, so
        // that advance also moves the models made here.
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setAdminUseCase(values, AdminUseCase(remote, useCaseLogger));
            values.set<Architecture::ClockKey>(clock);
            values.set<Architecture::LoggerKey>(logger);
        });
    }
    template <class Model, class... Arguments>
    std::shared_ptr<Model> makeRemote(Arguments&&... arguments)
    {
        // The model is constructed inside the scope, so that it picks up the replaced
        // dependencies.
        return remoteContext().scope([&] { return std::make_shared<Model>(std::forward<Arguments>(arguments)...); });
    }
    template <class Model, class Action>
    void run(const std::shared_ptr<Model>& target, Action action)
    {
        // The 20 seconds are a limit in real time for the loopback answers; the manual clock
        // doesn't move here.
        Architecture::runUntilComplete(loop, target->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
        quiesce();
    }
    void showList(std::optional<Status> status = std::nullopt)
    {
        model = makeRemote<List>(false, status, sources());
        run(model, ListAction::load());
        run(model, ListAction::appear());
    }
    /// The listed job of this server id, if any.
    std::optional<Job> listed(const std::string& id) const
    {
        // Compares ids as text, the form in which the server hands them out. The job is returned
        // as a copy, so it stays valid when the list changes.
        for (const Job& listedJob : *model->downloads) {
            if (AccountCoding::uuidText(listedJob.id) == id) {
                return listedJob;
            }
        }
        return std::nullopt;
    }
    /// Moves the clock on by `wait` and lets the loopback answers come back until `condition`.
    bool after(std::chrono::seconds wait, const std::function<bool()>& condition)
    {
        // Advancing makes the poll due, but its answer needs real time to arrive, hence the wait
        // for the condition.
        advance(wait);
        return until(condition, std::chrono::seconds(20));
    }
    std::size_t requests(const std::string& method, const std::string& pathPart) const
    {
        const auto all = admin.adminRequests();
        // The method must match exactly, the path only in part, so an id in `pathPart` narrows the
        // count to one job.
        return static_cast<std::size_t>(std::ranges::count_if(all, [&](const Testing::RecordedRequest& request) {
            return request.method == method && request.path.find(pathPart) != std::string::npos;
        }));
    }
};

TEST(AcquisitionLoopback, TheListFollowsAJobFromQueuedToCompleted)
{
    LoopbackWorld w;
    const std::string id = w.admin.addJob("queued");
    w.admin.setJobFields(id, R"("tmdbID":603,"created_at":1700000000)");
    w.showList();
    ASSERT_TRUE(w.listed(id));
    w.admin.setJobStatus(id, "downloading");
    ASSERT_TRUE(w.after(5s, [&] { return w.listed(id) && w.listed(id)->status == Status::downloading; }));
    w.admin.setJobStatus(id, "processing");
    w.admin.setJobFields(id, R"("tmdbID":603,"created_at":1700000000,"hls_status":"packaging",)"
                             R"("hls_progress":{"stage":"packaging","processed_items":2,"total_items":3})");
    // The poll before brought a change, so the wait is 5 seconds again; an unchanged one would
    // have made it 10.
    ASSERT_TRUE(w.after(5s, [&] { return w.listed(id) && w.listed(id)->hlsStatus.has_value(); }));
    EXPECT_EQ(DownloaderStatusTexts::progressSummary(w.listed(id)->hlsProgress), "Items 2/3");
    EXPECT_EQ(DownloaderStatusTexts::stageTitle(*w.listed(id)->hlsStatus), "Packaging");
    w.admin.setJobStatus(id, "completed");
    w.admin.setJobFields(id, R"("tmdbID":603,"created_at":1700000000,"hls_status":"completed")");
    ASSERT_TRUE(w.after(5s, [&] { return w.listed(id)->status == Status::completed; }));
    // With its only job completed, the list has nothing active left to follow. Polling may end a
    // moment after the row changes, so this is waited for too.
    EXPECT_TRUE(w.until([&] { return !w.model->isPolling(); }));
}

TEST(AcquisitionLoopback, AFailedJobGivesWayToItsReplacementWithoutARefresh)
{
    LoopbackWorld w;
    const std::string failing = w.admin.addJob("downloading");
    w.admin.setJobFields(failing, R"("tmdbID":603,"created_at":1700000000)");
    w.showList();
    w.admin.setJobStatus(failing, "failed");
    w.admin.setJobFields(failing, R"("tmdbID":603,"created_at":1700000000,"completed_at":1700000500)");
    const std::string replacement = w.admin.addJob("queued");
    // Has the tmdbID of the failed job and was created 100 seconds after that one ended
    // (1700000600 against 1700000500), so discovery can take it as the replacement.
    w.admin.setJobFields(replacement, R"("tmdbID":603,"created_at":1700000600)");
    ASSERT_TRUE(w.after(5s, [&] { return !w.listed(failing); }));
    EXPECT_FALSE(w.listed(replacement)) << "polling adds no job";
    EXPECT_EQ(w.model->replacementDiscoverySourceCount(), 1u);
    // The first 5 seconds removed the failed job and kept it as a source to search for. The next 5
    // let discovery find and list the new job, after which the source is dropped.
    ASSERT_TRUE(w.after(5s, [&] { return w.listed(replacement).has_value(); }));
    EXPECT_EQ(w.model->replacementDiscoverySourceCount(), 0u);
    EXPECT_FALSE(w.listed(failing));
}

TEST(AcquisitionLoopback, AConfirmedCancellationSendsOneDeleteAndTheCancelledJobReachesTheList)
{
    LoopbackWorld w;
    const std::string id = w.admin.addJob("downloading");
    // A history page of cancelled jobs, fed by the detail page as the console does.
    w.showList(Status::cancelled);
    w.admin.setJobFields(id, R"("title":"Heat")");
    // The first callback hands the detail page's updates to the list without waiting for them, so
    // the list is checked with `until` below. The job starts without a title, and load brings
    // "Heat" from the server.
    auto detail = w.makeRemote<Detail>(
        Job{.id = *AccountCoding::parseUUID(id), .status = Status::downloading},
        [&w](const Job& updated) { w.model->submitAction(ListAction::updateDownload(updated)); },
        [](const boost::uuids::uuid&) {}, w.sources());
    w.run(detail, DetailAction::load());
    w.run(detail, DetailAction::appear());
    EXPECT_EQ(detail->titleText(), "Heat");
    EXPECT_TRUE(detail->isPolling());
    // Cancelling takes two steps: this makes it the pending action, which a confirmation then
    // carries out.
    w.run(detail, DetailAction::requestCancellation());
    // Both confirmations are started before either is waited for, as with a double click. One
    // carries out the cancellation and the other must send nothing.
    const auto first = Architecture::spawn(detail->submitActionAndWait(DetailAction::confirmPendingAction()), &w.loop);
    const auto second = Architecture::spawn(detail->submitActionAndWait(DetailAction::confirmPendingAction()), &w.loop);
    ASSERT_TRUE(w.until([&] { return first.isFinished() && second.isFinished(); }, std::chrono::seconds(20)));
    w.quiesce();
    EXPECT_EQ(w.requests("DELETE", "/torrent-downloads/"), 1u);
    EXPECT_TRUE(*detail->isCancellationAccepted);
    EXPECT_FALSE(detail->isPolling());
    EXPECT_EQ(detail->download->status, Status::cancelled);
    // The job wasn't listed before. As a cancelled one it passes this list's filter, so the update
    // adds it.
    ASSERT_TRUE(w.until([&] { return w.listed(id).has_value(); }));
    EXPECT_EQ(w.listed(id)->status, Status::cancelled);
    const std::size_t reads = w.requests("GET", "/torrent-downloads/" + id);
    // Ten minutes would hold many polls, so an unchanged count shows that the detail page has
    // stopped reading the job.
    w.advance(10min);
    EXPECT_EQ(w.requests("GET", "/torrent-downloads/" + id), reads);
}

TEST(AcquisitionLoopback, DownloadingAReleaseCreatesAJobTheLoaderResolves)
{
    LoopbackWorld w;
    const std::string item = w.admin.addFeedItem("Heat.1995.2160p");
    auto feed = w.makeRemote<RorAravItemsViewModel>([](std::string_view) { return std::optional<std::string>(); });
    w.run(feed, RorAravItemsAction::loadIfNeeded());
    ASSERT_EQ(feed->items->size(), 1u);
    EXPECT_EQ(feed->items->front().title, "Heat.1995.2160p");
    const auto itemID = feed->items->front().id;
    w.run(feed, RorAravItemsAction::download(itemID));
    // Asking again for an item whose download was already created sends no second POST.
    w.run(feed, RorAravItemsAction::download(itemID));
    EXPECT_EQ(w.requests("POST", "/download"), 1u);
    // Kept in a local because `created` points into it.
    const RorAravItemsViewModel::DownloadState state = feed->downloadState(itemID);
    const auto* created = std::get_if<RorAravItemsViewModel::DownloadState::Success>(&state.value);
    ASSERT_NE(created, nullptr);
    // The loader gets only the id, so the feed item id checked below has come from the server's
    // copy of the job.
    auto loader = w.makeRemote<AdminDownloadLoaderViewModel>(created->download.id);
    w.run(loader, AdminDownloadLoaderAction::load());
    ASSERT_TRUE(loader->download->has_value());
    EXPECT_EQ((*loader->download)->rorAravFeedItemID, itemID);
    EXPECT_EQ(DownloaderStatusTexts::sourceTitle(**loader->download), "LAT-TEAM");
}

TEST(AcquisitionLoopback, RefusalsShowTheirTextAndNeverReadAsAnEmptyList)
{
    LoopbackWorld w;
    const std::string id = w.admin.addJob("completed");
    // Set before the first load, so the calls up to the switch back are refused on the client side
    // and the server records no admin request.
    w.allowed = false;
    w.showList();
    EXPECT_EQ(*w.model->errorMessage, "Admin access required");
    auto detail = w.makeRemote<Detail>(Job{.id = *AccountCoding::parseUUID(id), .status = Status::completed},
                                       [](const Job&) {}, [](const boost::uuids::uuid&) {}, w.sources());
    w.run(detail, DetailAction::load());
    EXPECT_EQ(*detail->errorMessage, "Admin access required");
    auto loader = w.makeRemote<AdminDownloadLoaderViewModel>(*AccountCoding::parseUUID(id));
    w.run(loader, AdminDownloadLoaderAction::load());
    EXPECT_EQ(*loader->errorMessage, "Admin access required");
    auto feed = w.makeRemote<RorAravItemsViewModel>([](std::string_view) { return std::optional<std::string>(); });
    w.run(feed, RorAravItemsAction::loadIfNeeded());
    EXPECT_EQ(*feed->errorMessage, "Admin access required");
    EXPECT_TRUE(w.admin.adminRequests().empty());

    // Rights withdrawn on the server while the list shows a row: the row stays beside the text.
    w.allowed = true;
    w.run(w.model, ListAction::refresh());
    ASSERT_TRUE(w.listed(id));
    w.admin.withdrawAdministratorToken("stored-active");
    w.run(w.model, ListAction::refresh());
    // The prefix tells the two refusals apart: this one came back from the server, while the
    // earlier text without it arose before anything was sent.
    EXPECT_EQ(*w.model->errorMessage, "Network error: Admin access required");
    EXPECT_TRUE(w.listed(id));
    w.run(detail, DetailAction::refresh());
    EXPECT_EQ(*detail->errorMessage, "Network error: Admin access required");
    w.run(feed, RorAravItemsAction::refresh());
    EXPECT_EQ(*feed->errorMessage, "Network error: Admin access required");
}

} // namespace AcquisitionLoopbackTests
} // namespace Vantrel
