/*
 * Drives the view model of a single shown job, and the loader that fetches such a job by id,
 * through their actions. Each test checks what follows: the observable state, the calls that
 * reached the board and the error lines that were logged. The board stands in for the server: an
 * answer is either prepared before the action is sent, or the call is held and later released or
 * failed, which lets a test act while a request is still out. Time moves only through the harness,
 * so polling tests depend on the exact seconds they advance.
 */
#include "client/admin/acquisition_test_world.h"

#include "client/presentation/admin/acquisition/AdminDownloadLoaderViewModel.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "client/usecases/AdminUseCase.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace AcquisitionDetailTests {

using namespace AcquisitionTesting;
using Action = TorrentDownloadDetailAction;
using Model = TorrentDownloadDetailViewModel;
using Kind = TorrentDownload::TransportKind;
using namespace std::chrono_literals;

// Collects each job the model hands to its update callback, so a test can check what the owner of
// the detail would receive. The removal callback fails the test outright, because no action of the
// detail may end in a removal.
struct DetailHarness : AcquisitionHarness<Model> {
    std::vector<Job> passedOn;

    // The update callback captures this harness by address, so the harness must stay where it is
    // for as long as the model can report jobs.
    void makeDetail(Job shown)
    {
        make(std::move(shown), [this](const Job& updated) { passedOn.push_back(updated); },
             [](const boost::uuids::uuid&) { FAIL() << "the detail never removes a job"; }, sources());
    }
    std::string jobID() const { return idLine(1); }
};

// Leaving the kind out gives a torrent, while passing std::nullopt gives a job without any
// transport kind. The table below needs both, so the two must not be merged.
Job detailJob(Status status, std::optional<Kind> kind = Kind::torrent)
{
    Job shown = job(1, status);
    shown.transportKind = kind;
    shown.title = "Heat";
    return shown;
}

// A missing or unknown transport kind is treated like a torrent here: both offer a forced retry
// where an xtreamVOD job in a settled state offers none. The latch blocks retry and cancellation
// in each latched row, yet a cancelled torrent keeps its forced retry, which is the way out of the
// latch. A failed torrent shows the difference: unlatched it offers all three, latched none.
TEST(AcquisitionJobDetail, WhatItOffersFollowsTransportStatusAndTheCancellationLatch)
{
    const struct {
        std::optional<Kind> kind;
        Status status;
        bool latched;
        bool retry, forceRetry, cancel;
    } rows[] = {
        {Kind::torrent, Status::queued, false, true, true, true},
        {Kind::torrent, Status::failed, false, true, true, true},
        {Kind::torrent, Status::downloading, false, false, true, true},
        {Kind::torrent, Status::completed, false, false, false, true},
        {std::nullopt, Status::cancelled, false, false, true, false},
        {Kind::unknown, Status::unknown, false, false, true, false},
        {Kind::xtreamVOD, Status::queued, false, true, true, true},
        {Kind::xtreamVOD, Status::failed, false, true, true, true},
        {Kind::xtreamVOD, Status::downloading, false, false, false, true},
        {Kind::xtreamVOD, Status::cancelled, false, false, false, false},
        {Kind::torrent, Status::failed, true, false, false, false},
        {Kind::torrent, Status::cancelled, true, false, true, false},
        {Kind::xtreamVOD, Status::cancelled, true, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind ? rawValue(*row.kind) : "none") + " " + std::string(rawValue(row.status)) +
                     (row.latched ? " latched" : ""));
        DetailHarness h;
        h.makeDetail(detailJob(row.status, row.kind));
        // Set directly, so the three answers are checked without running a cancellation first.
        h.model->isCancellationAccepted.set(row.latched);
        EXPECT_EQ(h.model->canRetry(), row.retry);
        EXPECT_EQ(h.model->canForceRetry(), row.forceRetry);
        EXPECT_EQ(h.model->canCancelPipeline(), row.cancel);
    }
}

TEST(AcquisitionJobDetail, TextsAndDetailsOfTheShownJob)
{
    DetailHarness h;
    Job untitled = detailJob(Status::queued, Kind::xtreamVOD);
    untitled.title = "";
    untitled.hlsOutputDirectory = "/srv/hls/1";
    // A torrent path on an xtreamVOD job must bring up neither a subtitle nor the torrent section.
    untitled.torrentPath = "/srv/in";
    h.makeDetail(untitled);
    EXPECT_EQ(h.model->titleText(), "Untitled Download");
    EXPECT_EQ(h.model->subtitleText(), std::nullopt);
    EXPECT_FALSE(h.model->hasTorrentDetails());
    EXPECT_TRUE(h.model->hasTransferDetails());
    h.send(Action::requestCancellation());
    EXPECT_EQ(h.model->confirmationMessage(),
              "Cancel downloading Untitled Download? This stops acquisition and active preparation and may cancel "
              "related automatic replacement work. The job record and torrent files are retained.");
    h.send(Action::dismissConfirmation());
    EXPECT_EQ(h.model->confirmationMessage(), "");

    Job torrent = detailJob(Status::failed);
    // The blanks around the path are deliberate: even padded, a path with this scheme must not
    // turn up as the subtitle.
    torrent.torrentPath = "  xtream-vod://x ";
    torrent.infoHash = "abc";
    // Replaces the shown job in the living model, so the texts must be worked out from the current
    // job and not kept from the first one.
    h.model->download.set(torrent);
    EXPECT_EQ(h.model->subtitleText(), std::nullopt);
    EXPECT_TRUE(h.model->hasTorrentDetails());
    EXPECT_FALSE(h.model->hasTransferDetails());
    EXPECT_FALSE(h.model->hasHLSDetails());
    h.send(Action::requestForceRetry());
    EXPECT_EQ(h.model->confirmationMessage(),
              "Force retry Heat? The server may restart its preparation or fetch its source again. Existing eligibility "
              "checks still apply.");
    // Severity changes the title of a failed job, but a cancelled one stays "Cancelled" even at
    // error severity.
    EXPECT_EQ(Model::statusTitle(Status::failed, TorrentDownload::StatusSeverity::warning), "Warning");
    EXPECT_EQ(Model::statusTitle(Status::cancelled, TorrentDownload::StatusSeverity::error), "Cancelled");
}

// Only one confirmation can be pending, and a later request takes its place. Permission is checked
// again when the user confirms, since the job may have changed while the question was open.
TEST(AcquisitionJobDetail, ConfirmationsReplaceEachOtherAndAStaleOneSendsNothing)
{
    DetailHarness h;
    h.makeDetail(detailJob(Status::downloading));
    h.send(Action::requestForceRetry());
    EXPECT_EQ(*h.model->pendingConfirmation, Model::Confirmation::forceRetry);
    h.send(Action::requestCancellation());
    EXPECT_EQ(*h.model->pendingConfirmation, Model::Confirmation::cancelPipeline);
    h.send(Action::requestForceRetry());
    EXPECT_EQ(*h.model->pendingConfirmation, Model::Confirmation::forceRetry);
    // The job completed meanwhile: the confirmation clears and nothing is sent.
    h.model->download.set(detailJob(Status::completed));
    h.send(Action::confirmPendingAction());
    EXPECT_EQ(h.model->pendingConfirmation.get(), std::nullopt);
    // Nothing is pending any more, so a second confirmation must do nothing.
    h.send(Action::confirmPendingAction());
    EXPECT_TRUE(h.board->calls().empty());
    // Cancelling a completed job is allowed, but never outside the confirmation's path twice.
    h.send(Action::retry());
    EXPECT_TRUE(h.board->calls().empty());
}

// Follows one cancellation through its steps: the delete call, the toast, the reload of the job,
// then the latch and the end of polling.
TEST(AcquisitionJobDetail, AConfirmedCancellationGoesOutOnceReloadsLatchesAndStopsPolling)
{
    DetailHarness h;
    h.makeDetail(detailJob(Status::downloading));
    h.send(Action::appear());
    EXPECT_TRUE(h.model->isPolling());
    h.send(Action::requestCancellation());
    const auto confirming = h.start(Action::confirmPendingAction());
    ASSERT_TRUE(h.held("delete"));
    EXPECT_TRUE(*h.model->isDeleting);
    // With the first delete still held, these are three more ways to ask for one. All must be
    // dropped, or the server would get the request twice.
    h.send(Action::confirmPendingAction());
    h.send(Action::requestCancellation());
    h.send(Action::deleteDownload());
    EXPECT_EQ(h.callCount("delete"), 1u);
    h.release("delete", true);
    EXPECT_EQ(*h.model->toastMessage, "Download cancelled. The job remains in history.");
    // The reload runs with every guard still closed.
    EXPECT_TRUE(*h.model->isDeleting);
    ASSERT_TRUE(h.held("job"));
    h.release("job", detailJob(Status::cancelled));
    EXPECT_FALSE(*h.model->isDeleting);
    EXPECT_TRUE(*h.model->isCancellationAccepted);
    // The reloaded job also reaches the owner, whose copy would otherwise still say downloading.
    EXPECT_EQ(h.passedOn.back().status, Status::cancelled);
    EXPECT_FALSE(h.model->isPolling());
    EXPECT_FALSE(h.model->canRetry());
    EXPECT_FALSE(h.model->canCancelPipeline());
    EXPECT_TRUE(h.model->canForceRetry());
    // The single job read is the reload itself; ten minutes later no poll has added another.
    h.advance(10min);
    EXPECT_EQ(h.callCount("job"), 1u);

    // A forced retry clears the latch and polls again.
    h.board->answerWith("forceRetry", detailJob(Status::queued));
    h.send(Action::requestForceRetry());
    h.send(Action::confirmPendingAction());
    EXPECT_EQ(*h.model->toastMessage, "Force retry triggered");
    EXPECT_FALSE(*h.model->isCancellationAccepted);
    EXPECT_TRUE(h.model->isPolling());
}

// While a retry is out, both a second retry and a forced one are dropped. The kind of failure then
// decides where it shows: a 409 is an expected refusal and gives only a toast, while a 503 sets
// the error text and writes a log line.
TEST(AcquisitionJobDetail, ARefusedRetryIsAToastAndARetryRunsOnce)
{
    DetailHarness h;
    h.makeDetail(detailJob(Status::failed));
    const auto retrying = h.start(Action::retry());
    ASSERT_TRUE(h.held("retry"));
    h.send(Action::retry());
    h.send(Action::forceRetry());
    EXPECT_EQ(h.callCount("retry"), 1u);
    EXPECT_EQ(h.callCount("forceRetry"), 0u);
    h.fail("retry", std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(409, std::nullopt)));
    EXPECT_EQ(*h.model->toastMessage, "Retry unavailable for this item");
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(h.errors().empty());

    h.board->answerWithError("retry", serverDown());
    h.send(Action::retry());
    EXPECT_EQ(*h.model->errorMessage, "Network error: HTTP 503");
    EXPECT_EQ(h.errors(), std::vector<std::string>{"Failed to retry torrent download id=" + h.jobID() +
                                                   ": Network error: HTTP 503"});
}

// The reads add up as one from the load, then one each after 5, 10 and 20 seconds, four in all.
// Two of them fail, and polling goes on until the fourth succeeds and clears the error text.
TEST(AcquisitionJobDetail, LoadsOnceAndPollingFailuresKeepPollingUntilASuccess)
{
    DetailHarness h;
    h.makeDetail(detailJob(Status::downloading));
    h.board->answerWith("job", detailJob(Status::downloading));
    h.send(Action::load());
    h.send(Action::load());
    EXPECT_EQ(h.callCount("job"), 1u);
    EXPECT_EQ(h.passedOn.size(), 1u);
    EXPECT_EQ(*h.model->lastUpdatedAt, h.clock->currentDate());
    h.send(Action::appear());
    h.board->answerWithError("job", serverDown());
    h.advance(5s);
    EXPECT_EQ(*h.model->errorMessage, "Network error: HTTP 503");
    h.advance(10s);
    EXPECT_EQ(h.callCount("job"), 3u);
    EXPECT_EQ(h.errors().back(), "Failed polling torrent download detail id=" + h.jobID() + ": Network error: HTTP 503");
    h.board->answerWith("job", detailJob(Status::downloading));
    h.advance(20s);
    EXPECT_EQ(h.callCount("job"), 4u);
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    // Hidden while a poll is out: no text, no line.
    h.board->hold("job");
    h.advance(40s);
    ASSERT_TRUE(h.held("job"));
    // Counted before hiding, so that the comparison below shows that abandoning the held poll logs
    // nothing.
    const std::size_t lines = h.errors().size();
    h.send(Action::disappear());
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    EXPECT_EQ(h.errors().size(), lines);
    EXPECT_FALSE(h.model->isPolling());
}

// The job loader.

TEST(AcquisitionJobLoader, AMatchingSnapshotNeedsNoReadAndAFailedReadMayBeTriedAgain)
{
    {
        // The snapshot has the id asked for, so it is shown as it is and the board sees no call.
        AcquisitionHarness<AdminDownloadLoaderViewModel> h;
        h.make(idOf(1), std::optional<Job>(job(1, Status::queued)));
        h.send(AdminDownloadLoaderAction::load());
        EXPECT_EQ(h.model->download->value().id, idOf(1));
        EXPECT_TRUE(h.board->calls().empty());
    }
    AcquisitionHarness<AdminDownloadLoaderViewModel> h;
    // This snapshot belongs to job 2 while job 1 is asked for, so it must be dropped and the job
    // read from the server.
    h.make(idOf(1), std::optional<Job>(job(2, Status::queued)));
    EXPECT_FALSE(h.model->download->has_value());
    const auto loading = h.start(AdminDownloadLoaderAction::load());
    ASSERT_TRUE(h.held("job"));
    // Sent while the first read is held; the single recorded call shows that it was ignored.
    h.send(AdminDownloadLoaderAction::load());
    EXPECT_EQ(h.board->calls("job"), std::vector<std::string>{"job " + idLine(1)});
    h.fail("job", serverDown());
    EXPECT_EQ(*h.model->errorMessage, "Network error: HTTP 503");
    EXPECT_FALSE(*h.model->isLoading);
    EXPECT_TRUE(h.errors().empty()) << "the use case writes the line";
    const auto again = h.start(AdminDownloadLoaderAction::load());
    ASSERT_TRUE(h.held("job"));
    // The old error goes as soon as the new attempt starts, before its answer is in.
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    h.release("job", job(1, Status::downloading));
    EXPECT_EQ(h.model->download->value().status, Status::downloading);
}

} // namespace AcquisitionDetailTests
} // namespace Vantrel
