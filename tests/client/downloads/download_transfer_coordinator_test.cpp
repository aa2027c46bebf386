// The transfer coordinator over recording operations whose calls can be held at latches: its
// polling schedule, the order and pairing of the work of one pass, the back-off after a failed
// transfer, its failures, and stops from outside and from inside a pass.

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/account_test_support.h"
#include "client/downloads/DownloadReadyFileTransferGate.h"
#include "client/downloads/download_fixtures.h"
#include "client/usecases/DownloadTransferCoordinator.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DownloadTransferCoordinatorTests {

using Architecture::AppError;
using Architecture::Task;
using DownloadTesting::at;
using namespace std::chrono_literals;

/// Holds callers until the test opens it. Main loop only.
class Hold {
public:
    // Only a caller that really has to wait counts as an arrival, so a test that sees `arrivals`
    // reach 1 knows that a call is parked here. Once opened, the hold stays open and later calls
    // go straight through.
    Task<void> pass()
    {
        if (open_) {
            co_return;
        }
        ++arrivals;
        co_await Architecture::withContinuation<void>(
            [this](Architecture::Continuation<void> waiter) { waiters_.push_back(std::move(waiter)); });
    }
    void open()
    {
        // Set before the waiters are resumed, so that one of them coming back to pass() does not
        // wait again. The list is emptied first as well, since resuming may run code that touches
        // it.
        open_ = true;
        for (auto& waiter : std::exchange(waiters_, {})) {
            waiter.resume();
        }
    }
    int arrivals = 0;

private:
    bool open_ = false;
    std::vector<Architecture::Continuation<void>> waiters_;
};

/// The use case's operations over a list of records, recording every call ("downloads",
/// "job:<id>", "batch:<id>", "reconcile:<id>", "file:<id>", "markFailed:<id>:<text>",
/// "cancelAll"). Each call moves to the main loop first, so the test's state is touched there
/// only; a call whose kind has a hold waits at it.
class RecordingOperations final : public DownloadTransferOperations {
public:
    Task<std::vector<MediaDownload>> downloads() override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        co_await enter("downloads", "downloads");
        // Checked after the hold, and the rows are copied after it too, so what a held read
        // returns is decided when the hold opens.
        if (catalogFailure) {
            std::rethrow_exception(catalogFailure);
        }
        co_return rows;
    }
    // Not recorded, so looking up a single record never shows in `calls` or in work().
    Task<std::optional<MediaDownload>> download(std::string id) override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        for (const MediaDownload& row : rows) {
            if (row.id == id) {
                co_return row;
            }
        }
        co_return std::nullopt;
    }
    Task<DownloadPreparationJob> refreshJob(std::string jobID) override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        co_await enter("job", "job:" + jobID);
        co_return answer(jobID);
    }
    Task<DownloadBatch> refreshBatch(std::string batchID) override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        co_await enter("batch", "batch:" + batchID);
        // A batch can fail as a whole under its own id. answer() can also throw for one of the
        // jobs, and that fails the whole call as well.
        if (const auto failure = failures.find(batchID); failure != failures.end()) {
            std::rethrow_exception(failure->second);
        }
        DownloadBatch batch{batchID, {}};
        for (const MediaDownload& row : rows) {
            if (row.batchID == batchID && row.jobID && !forgottenJobs.contains(*row.jobID)) {
                batch.jobs.push_back(answer(*row.jobID));
            }
        }
        co_return batch;
    }
    Task<MediaDownload> reconcilePendingFileTransfer(std::string id) override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        co_await enter("reconcile", "reconcile:" + id);
        // The throw comes before the change of state, so a failed reconciliation leaves the row as
        // it was.
        if (const auto failure = failures.find(id); failure != failures.end()) {
            std::rethrow_exception(failure->second);
        }
        // A transfer an earlier attempt left pending may go on now.
        MediaDownload* row = find(id);
        row->state = MediaDownloadState::readyToDownload;
        co_return *row;
    }
    Task<MediaDownload> downloadReadyFile(std::string id) override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        // Recorded before the gate, so a count of 1 says that the call was made, not that its
        // transfer has begun.
        co_await enter("file", "file:" + id);
        if (gate) {
            co_return co_await gate->run(id, DownloadReadyFileTransferOperation::fileTransfer,
                                         [this, id] { return transferFile(id); });
        }
        co_return co_await transferFile(id);
    }
    Task<MediaDownload> transferFile(std::string id)
    {
        if (insideFile) {
            co_await insideFile(id);
        }
        // insideFile may end on another executor, so the row is looked up only after the return to
        // the main loop and is not kept across the wait.
        co_await Architecture::hopTo(Architecture::mainExecutor());
        MediaDownload* row = find(id);
        row->state = MediaDownloadState::downloaded;
        co_return *row;
    }
    Task<void> markFailed(std::string id, std::string message) override
    {
        // The row keeps its state; a test that cares about a failure has to look for the recorded
        // call.
        co_await Architecture::hopTo(Architecture::mainExecutor());
        co_await enter("markFailed", "markFailed:" + id + ":" + message);
    }
    Task<void> cancelAllFileTransfersAndWait() override
    {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        co_await enter("cancelAll", "cancelAll");
    }

    /// Calls of this kind wait at a new hold from now on.
    std::shared_ptr<Hold> hold(const std::string& kind)
    {
        // A second hold of the same kind replaces the first in the map. Callers already waiting
        // stay with the old one, which then has to be opened through its own pointer.
        auto made = std::make_shared<Hold>();
        holds[kind] = made;
        return made;
    }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    /// The calls that are not catalog reads or transfer cancellations, sorted (a transfer and
    /// the refresh beside it run side by side).
    std::vector<std::string> work() const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call != "downloads" && call != "cancelAll") {
                found.push_back(call);
            }
        }
        // Sorting drops the order in which the calls came: an expected "file:d", "job:p",
        // "reconcile:d" does not say which was made first.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::vector<MediaDownload> rows;
    std::vector<std::string> calls;
    std::map<std::string, std::shared_ptr<Hold>> holds;
    /// Per job, batch or record id: the failure its refresh or reconciliation throws.
    std::map<std::string, std::exception_ptr> failures;
    /// Jobs left out of their batch's answer.
    std::set<std::string> forgottenJobs;
    /// Per job: the state its record takes when the server is asked about it.
    std::map<std::string, MediaDownloadState> becomes;
    std::exception_ptr catalogFailure;
    std::function<Task<void>(std::string)> insideFile;
    /// File transfers pass this gate when set.
    std::shared_ptr<DownloadReadyFileTransferGate> gate;

private:
    /// Records the call and waits at its kind's hold. Called on the main loop: a hop inside it
    /// would end with it, and its caller would go on where it was.
    Task<void> enter(std::string kind, std::string call)
    {
        // Recorded before the wait, so a test can count a call that is still held.
        calls.push_back(std::move(call));
        if (const auto found = holds.find(kind); found != holds.end()) {
            // The copy keeps the hold alive while this call waits, even if the test puts another
            // in its place.
            const std::shared_ptr<Hold> held = found->second;
            co_await held->pass();
        }
    }
    // The pointer leads into `rows` and is good only until that list changes, so callers use it
    // without suspending in between.
    MediaDownload* find(const std::string& id)
    {
        for (MediaDownload& row : rows) {
            if (row.id == id) {
                return &row;
            }
        }
        throw AppError::notFound();
    }
    DownloadPreparationJob answer(const std::string& jobID)
    {
        if (const auto failure = failures.find(jobID); failure != failures.end()) {
            std::rethrow_exception(failure->second);
        }
        // The job says preparing whatever `becomes` holds. The change shows only in the row, which
        // download() and downloads() return from then on.
        DownloadPreparationJob job = DownloadTesting::job(jobID, DownloadJobStatus::preparing,
                                                          MediaDownloadAsset::movie(DownloadTesting::movieID));
        if (const auto change = becomes.find(jobID); change != becomes.end()) {
            // The job id is used as a record id, which works because row() gives both the same
            // value.
            find(jobID)->state = change->second;
        }
        return job;
    }
};

const Architecture::Date startDate = at(1'800'000'000);

/// A record of a movie job in `state`, last updated `age` before the start.
MediaDownload row(const std::string& id, MediaDownloadState state, Architecture::Duration age = 0s,
                  std::optional<std::string> batchID = std::nullopt)
{
    // The age counts backwards from the start: 90 s makes an older record than 10 s, and a
    // negative age puts the last update after the start.
    MediaDownload made = DownloadTesting::record(id, MediaDownloadAsset::movie(DownloadTesting::movieID), state,
                                                 startDate - std::chrono::duration_cast<std::chrono::seconds>(age));
    made.jobID = id;
    made.batchID = std::move(batchID);
    // Only records due for a transfer get the ready stage and a file address. For a queued record
    // the log therefore shows stage=- and hasURL=false.
    if (state == MediaDownloadState::readyToDownload || state == MediaDownloadState::downloading) {
        made.stage = DownloadJobStage::ready;
        made.downloadURL = VantrelNetwork::URL("https://server.test/api/downloads/jobs/" + id + "/file");
    }
    return made;
}

std::exception_ptr unreachableServer()
{
    return std::make_exception_ptr(VantrelNetwork::NetworkError::transport(
        VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cannotConnectToHost, "connection refused")));
}

// The status is given only as text in the message, unlike a bad-status network error, which
// carries its code.
std::exception_ptr unauthorized() { return std::make_exception_ptr(AppError::network("HTTP 401")); }

// Surrounds a coordinator with a loop, clock, logger and operations that the test controls;
// nothing polls until the test asks for it. Members are destroyed in reverse order, so the main
// executor has to stay declared after the loop it refers to.
struct CoordinatorWorld {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(startDate);
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RecordingOperations> operations = std::make_shared<RecordingOperations>();
    /// Jitter units handed out in turn; 0.5 once they run out.
    std::deque<double> jitter;
    std::shared_ptr<DownloadTransferCoordinator> coordinator;

    CoordinatorWorld()
    {
        DownloadTransferCoordinator::Configuration configuration;
        configuration.operations = operations;
        configuration.logger = logger;
        configuration.clock = clock;
        // A unit of 0 gives the factor 0.85, 0.5 gives 1 and 1 gives 1.15. With the queue empty
        // the slowed steps are therefore exactly 10, 20, 40 and 60 s.
        configuration.jitter = [this] {
            // Drawn on the coordinator's executor while the test thread waits in the loop.
            std::lock_guard lock(jitterMutex);
            if (jitter.empty()) {
                return 0.5;
            }
            const double unit = jitter.front();
            jitter.pop_front();
            return unit;
        };
        coordinator = DownloadTransferCoordinator::make(std::move(configuration));
    }

    ~CoordinatorWorld()
    {
        run(coordinator->stop());
        // Work that is still winding down may own the coordinator after the stop. Waiting for the
        // last owner to let go matters because the jitter function uses this object and its mutex.
        const std::weak_ptr<DownloadTransferCoordinator> weak = coordinator;
        coordinator.reset();
        loop.runUntil([&] { return weak.expired(); });
    }

    template <class T>
    T run(Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task));
    }
    bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, 20s); }

    // A pass reads the catalog once, and the call is recorded even when the read then throws, so
    // failed passes count too.
    int passes() const { return operations->count("downloads"); }
    /// Waits until `count` passes have run and the worker sleeps again.
    void awaitSleepAfterPass(int count)
    {
        // Both conditions are needed: the count is reached while the pass is still running, and a
        // sleeper alone may belong to the sleep before it. Accepting more passes than asked for
        // lets the check below report a surplus instead of waiting in vain.
        ASSERT_TRUE(runUntil([&] { return passes() >= count && clock->sleeperCount() == 1; }))
            << "passes " << passes();
        EXPECT_EQ(passes(), count);
    }
    /// The worker's sleep lasts exactly `interval`: nothing just before it, a pass at its end.
    void expectSleepOf(Architecture::Duration interval)
    {
        // The sleep measured here was chosen by the pass before it. Rows or jitter changed just
        // before this call shape the pass at its end and the sleep after that, not this one. For
        // 8.5 s the clock moves 8.499 s and then 1 ms.
        const int before = passes();
        clock->advance(interval - 1ms);
        loop.runUntilIdle();
        EXPECT_EQ(clock->sleeperCount(), 1u) << "woke before " << interval.count();
        EXPECT_EQ(passes(), before);
        clock->advance(1ms);
        awaitSleepAfterPass(before + 1);
    }
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : logger->lines()) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::mutex jitterMutex;
};

TEST(DownloadTransferCoordinator, PollsAtOnceThenEveryFiveSecondsWithWorkAndSlowsDownToSixtyWithoutIt)
{
    CoordinatorWorld world;
    world.jitter = {0, 1, 0, 1, 0, 1};
    world.run(world.coordinator->start());
    world.awaitSleepAfterPass(1);
    // Idle passes: 10 s × 0.85, 20 s × 1.15, 40 s × 0.85, then the 60 s cap (× 1.15 held at 60),
    // 60 s × 0.85 from the fourth on.
    world.expectSleepOf(8500ms);
    world.expectSleepOf(23s);
    world.expectSleepOf(34s);
    world.expectSleepOf(60s);
    world.expectSleepOf(51s);
    // Work appears: the next sleep is the fast one, whatever the jitter.
    world.operations->rows = {row("q", MediaDownloadState::queued)};
    world.jitter = {1, 1};
    // This sleep was chosen while there was no work: 60 s × 1.15 is 69 s, held at 60. The pass
    // that ends it finds the queued record and picks 5 s, which a unit of 1 does not stretch.
    world.expectSleepOf(60s);
    world.expectSleepOf(5s);
    world.expectSleepOf(5s);
    // Work gone: slowing starts over from the first step.
    world.operations->rows.clear();
    world.jitter = {0};
    // Still the fast sleep of the last pass that saw work. The pass at its end is the first idle
    // one, so 10 s × 0.85 follows.
    world.expectSleepOf(5s);
    world.expectSleepOf(8500ms);
}

TEST(DownloadTransferCoordinator, NewWorkCutsTheSleepShortAndStartsTheSlowingOver)
{
    CoordinatorWorld world;
    world.jitter = {0, 0, 0, 0};
    // Stopped: new work starts the worker.
    world.run(world.coordinator->workDidBecomeAvailable());
    world.awaitSleepAfterPass(1);
    // With a unit of 0 the steps of 10, 20 and 40 s become 8.5, 17 and 34 s.
    world.expectSleepOf(8500ms);
    world.expectSleepOf(17s);
    // Mid-sleep (34 s due): a pass at once, then the first slowed step again.
    world.run(world.coordinator->workDidBecomeAvailable());
    // The clock has not moved since the third pass, so the fourth can only come from the
    // announcement of new work.
    world.awaitSleepAfterPass(4);
    world.jitter = {0};
    world.expectSleepOf(8500ms);
    // One worker all along, however often it was asked.
    world.run(world.coordinator->start());
    world.loop.runUntilIdle();
    EXPECT_EQ(world.clock->sleeperCount(), 1u);
    EXPECT_EQ(world.linesWith("OFFDL coordinator_start").size(), 1u);
}

TEST(DownloadTransferCoordinator, OnePassTransfersOneFileBesideOneRefreshOfAnotherBatch)
{
    struct Case {
        const char* name;
        std::vector<MediaDownload> rows;
        std::vector<std::string> work;
    };
    // A larger age means an older record. In the first case downloading goes before ready although
    // r is older, and preparing before queued although q-old is older: age decides only within a
    // state. In the second case q-b is older than q-c, but r already occupies batch B; q-c is
    // asked for as "batch:C" because it has a batch id.
    const std::vector<Case> cases{
        {"the state order, oldest first within a state",
         {row("q-new", MediaDownloadState::queued, 10s), row("p", MediaDownloadState::preparing, 1s),
          row("q-old", MediaDownloadState::queued, 90s), row("r", MediaDownloadState::readyToDownload, 50s),
          row("d", MediaDownloadState::downloading, 5s), row("done", MediaDownloadState::downloaded, 500s)},
         {"file:d", "job:p", "reconcile:d"}},
        {"a queued record of the transferring record's batch waits; another batch's goes",
         {row("r", MediaDownloadState::readyToDownload, 9s, "B"), row("q-b", MediaDownloadState::queued, 8s, "B"),
          row("q-c", MediaDownloadState::queued, 7s, "C")},
         {"batch:C", "file:r", "reconcile:r"}},
        {"without a transfer due, only the oldest queued or preparing record is refreshed",
         {row("q-2", MediaDownloadState::queued, 1s), row("q-1", MediaDownloadState::queued, 2s)},
         {"job:q-1"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CoordinatorWorld world;
        world.operations->rows = each.rows;
        // Returns when the pass has ended, so its calls can be compared at once.
        world.run(world.coordinator->resumePendingDownloads());
        EXPECT_EQ(world.operations->work(), each.work);
    }
}

TEST(DownloadTransferCoordinator, ARefreshedRecordThatBecameReadyIsFetchedInTheSamePass)
{
    CoordinatorWorld world;
    world.operations->rows = {row("q", MediaDownloadState::queued)};
    world.operations->becomes["q"] = MediaDownloadState::readyToDownload;
    world.run(world.coordinator->resumePendingDownloads());
    // No "reconcile:q" is expected: the record became ready through the refresh of this very pass,
    // so there is no earlier transfer to settle first.
    EXPECT_EQ(world.operations->work(), (std::vector<std::string>{"file:q", "job:q"}));
    const auto pending = world.linesWith("OFFDL coordinator_resume_pending");
    ASSERT_EQ(pending.size(), 1u);
    // The line describes the record as it was read at the start of the pass, before the refresh
    // made it ready.
    EXPECT_EQ(pending[0], "INFO OFFDL coordinator_resume_pending count=1 downloads=\"id=q state=queued stage=- "
                          "progress=- hasURL=false localPathSet=false fileSize=-\"");
}

TEST(DownloadTransferCoordinator, AFailedTransferIsHeldBackForAMinuteFromItsLastUpdate)
{
    struct Case {
        const char* name;
        Architecture::Duration age;
        bool heldBack;
    };
    // The wait left is 60 s less the age, so 20 s leaves 40. At exactly 60 s nothing is left and
    // the record goes. An update time in the future must not count, or -30 s would hold the record
    // back for 90 s.
    const std::vector<Case> cases{
        {"20 s ago", 20s, true},
        {"60 s ago", 60s, false},
        {"in the future", -30s, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CoordinatorWorld world;
        MediaDownload failed = row("a", MediaDownloadState::downloading, each.age);
        failed.lastErrorMessage = "Network error: HTTP 503";
        // Without a last error a ready record goes at once, however old.
        world.operations->rows = {failed, row("b", MediaDownloadState::readyToDownload, 1s)};
        world.run(world.coordinator->resumePendingDownloads());
        // A downloading record goes before a ready one, so a is taken unless it is held back. Then
        // b gets the turn, and the pass does not go without a transfer.
        const std::string taken = each.heldBack ? "b" : "a";
        EXPECT_EQ(world.operations->work(), (std::vector<std::string>{"file:" + taken, "reconcile:" + taken}));
        const auto backoff = world.linesWith("coordinator_download_file_backoff");
        if (each.heldBack) {
            ASSERT_EQ(backoff.size(), 1u);
            EXPECT_NE(backoff[0].find("id=a state=downloading"), std::string::npos);
            EXPECT_NE(backoff[0].find(" retryIn=40.0"), std::string::npos) << backoff[0];
        } else {
            EXPECT_TRUE(backoff.empty());
        }
    }
}

TEST(DownloadTransferCoordinator, FailuresLeaveRecordsAloneExceptASignInRefusalOfARetryableOne)
{
    CoordinatorWorld world;
    world.operations->rows = {row("r", MediaDownloadState::readyToDownload, 3s),
                              row("q", MediaDownloadState::queued, 2s, "B")};
    world.operations->forgottenJobs.insert("q");
    world.operations->failures["r"] = unauthorized();
    world.run(world.coordinator->resumePendingDownloads());
    // The refusal of r comes from its reconciliation, so no "file:r" follows, and r is marked
    // failed because it was ready. Batch B answers without the job of q; that is logged, and q is
    // left as it is.
    EXPECT_EQ(world.operations->work(),
              (std::vector<std::string>{"batch:B", "markFailed:r:Sign in again to update downloads.", "reconcile:r"}));
    EXPECT_EQ(world.linesWith("Download transfer refresh failed id=q: Network error: Download batch no longer "
                              "contains the expected job.")
                  .size(),
              1u);
    EXPECT_EQ(world.linesWith("Download transfer reconciliation failed id=r: Network error: HTTP 401").size(), 1u);

    // A refused sign-in on a queued record leaves it queued: it could never be retried by hand.
    world.operations->calls.clear();
    world.operations->rows = {row("q2", MediaDownloadState::queued)};
    world.operations->failures["q2"] = unauthorized();
    world.run(world.coordinator->resumePendingDownloads());
    EXPECT_EQ(world.operations->work(), (std::vector<std::string>{"job:q2"}));
}

TEST(DownloadTransferCoordinator, AFailedCatalogReadIsLoggedAsAnErrorAndCountsAsIdle)
{
    CoordinatorWorld world;
    world.operations->rows = {row("q", MediaDownloadState::queued)};
    world.jitter = {0, 0};
    world.run(world.coordinator->start());
    world.awaitSleepAfterPass(1);
    world.operations->catalogFailure = std::make_exception_ptr(std::runtime_error("disk gone"));
    // This sleep was chosen by the first pass, which saw work. The read at its end throws and
    // counts as idle, so 10 s × 0.85 comes next although the queued row is still there.
    world.expectSleepOf(5s);
    world.expectSleepOf(8500ms);
    EXPECT_EQ(world.linesWith("ERROR Download transfer resume failed: disk gone").size(), 2u);
}

TEST(DownloadTransferCoordinator, AServerThatCannotBeReachedOrRefusesTheSignInIsPolledSlowly)
{
    struct Case {
        const char* name;
        MediaDownload pending;
        std::string failingID;
        std::exception_ptr failure;
        std::string request;
    };
    // Each failure is keyed by the id its request uses: the job for a single record, the batch for
    // p. The first case names the URL error only in its text, the second carries it as a typed
    // transport error, and both must lead to the same slow polling.
    const std::vector<Case> cases{
        {"unreachable, as the use case converts it", row("q", MediaDownloadState::queued), "q",
         std::make_exception_ptr(AppError::network("URLError(-1004): connection refused")), "job:q"},
        {"unreachable, as the transport reports it", row("p", MediaDownloadState::preparing, 0s, "B"), "B",
         unreachableServer(), "batch:B"},
        {"the sign-in refused", row("q", MediaDownloadState::queued), "q", unauthorized(), "job:q"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CoordinatorWorld world;
        world.operations->rows = {each.pending};
        world.operations->failures[each.failingID] = each.failure;
        world.run(world.coordinator->start());
        world.awaitSleepAfterPass(1);
        // Ten minutes with the server down.
        for (int second = 0; second < 600; ++second) {
            // The clock moves one second at a time and the worker is asleep again before the next
            // step, so each sleep starts at its proper time. A single jump of 600 s would not let
            // the sleeps follow one another.
            world.clock->advance(1s);
            ASSERT_TRUE(world.runUntil([&] { return world.clock->sleeperCount() == 1; }));
        }
        // 0, 10, 30, 70 s, then once a minute: not every 5 s.
        EXPECT_EQ(world.operations->count(each.request), 12);
        EXPECT_EQ(world.operations->work().size(), 12u) << "no record was marked failed";
    }
}

TEST(DownloadTransferCoordinator, StopsEndEverythingAndNothingStartsDuringOne)
{
    CoordinatorWorld world;
    // Never started: both lines, the generation raised, transfers cancelled twice.
    world.run(world.coordinator->stop());
    EXPECT_EQ(world.linesWith("Stopping download transfer coordinator").size(), 1u);
    EXPECT_EQ(world.linesWith("OFFDL coordinator_stop").size(), 1u);
    EXPECT_EQ(world.operations->count("cancelAll"), 2);

    // While a stop waits for the transfers, nothing starts.
    const auto cancelling = world.operations->hold("cancelAll");
    auto stopping = Architecture::spawn(world.coordinator->stop(), &world.loop);
    ASSERT_TRUE(world.runUntil([&] { return cancelling->arrivals == 1; }));
    // These three calls have to return while the stop is still held, so they may neither begin a
    // pass nor wait for the stop to end.
    world.run(world.coordinator->start());
    world.run(world.coordinator->workDidBecomeAvailable());
    world.run(world.coordinator->resumePendingDownloads());
    // The hold stays open from here on, so later cancellations, such as those of the stop in the
    // world's destructor, pass it too.
    cancelling->open();
    world.run(stopping.value());
    EXPECT_EQ(world.passes(), 0);
    EXPECT_EQ(world.clock->sleeperCount(), 0u);
    // Afterwards a start polls again.
    world.run(world.coordinator->start());
    world.awaitSleepAfterPass(1);
}

TEST(DownloadTransferCoordinator, APassThatReadBeforeAStopStartsNothingAfterIt)
{
    CoordinatorWorld world;
    // One record is due for a refresh and one for a transfer, so either kind of work begun after
    // the stop would show.
    world.operations->rows = {row("q", MediaDownloadState::queued), row("r", MediaDownloadState::readyToDownload)};
    const auto reading = world.operations->hold("downloads");
    auto pass = Architecture::spawn(world.coordinator->resumePendingDownloads(), &world.loop);
    ASSERT_TRUE(world.runUntil([&] { return reading->arrivals == 1; }));
    auto stopping = Architecture::spawn(world.coordinator->stop(), &world.loop);
    // The stop has to be under way before the read is let go; otherwise the pass could rightly go
    // on to its work.
    ASSERT_TRUE(world.runUntil([&] { return world.operations->count("cancelAll") == 1; }));
    EXPECT_FALSE(stopping.isFinished()) << "the stop waits for the pass";
    reading->open();
    world.run(stopping.value());
    world.run(pass.value());
    EXPECT_TRUE(world.operations->work().empty());
}

TEST(DownloadTransferCoordinator, AStopFromInsideAPassReturnsWithoutWaitingForIt)
{
    CoordinatorWorld world;
    world.operations->rows = {row("r", MediaDownloadState::readyToDownload)};
    bool stopReturned = false;
    // The transfer waits for the stop, and the pass waits for the transfer. A stop that waited for
    // the pass in turn would never return.
    world.operations->insideFile = [&](std::string) -> Task<void> {
        co_await world.coordinator->stop();
        stopReturned = true;
    };
    world.run(world.coordinator->start());
    ASSERT_TRUE(world.runUntil([&] { return stopReturned; }));
    world.loop.runUntilIdle();
    // No sleeper is left, so the worker did not go back to its schedule after the stopped pass.
    EXPECT_EQ(world.clock->sleeperCount(), 0u);
    EXPECT_EQ(world.operations->count("cancelAll"), 2);
}

TEST(DownloadTransferCoordinator, ASignOutFromInsideAGatedTransferStopsWithoutWaitingForItself)
{
    for (const bool manualRetry : {false, true}) {
        SCOPED_TRACE(manualRetry ? "the user's retry, with a pass waiting at the gate" : "a pass's transfer");
        CoordinatorWorld world;
        auto gate = std::make_shared<DownloadReadyFileTransferGate>();
        world.operations->gate = gate;
        world.operations->rows = {row("r", MediaDownloadState::readyToDownload)};
        bool stopped = false;
        // Kept as a named object that outlives its use, because the coroutine still reads its
        // captures through it after suspending.
        const auto signOut = [&]() -> Task<void> {
            co_await world.coordinator->stop();
            stopped = true;
        };
        Architecture::TaskHandle<MediaDownload> retry;
        auto retryHold = std::make_shared<Hold>();
        // The retry enters the gate directly, not through the operations, and parks inside it. The
        // pass then comes to the gate with the same id and operation. When the retry stops the
        // coordinator, the stop must not wait for that pass, which is itself waiting for the retry
        // to leave the gate.
        if (manualRetry) {
            retry = Architecture::spawn(
                gate->run("r", DownloadReadyFileTransferOperation::fileTransfer,
                          [&, retryHold]() -> Task<MediaDownload> {
                              co_await retryHold->pass();
                              co_await signOut();
                              co_return row("r", MediaDownloadState::downloaded);
                          }),
                &world.loop);
            ASSERT_TRUE(world.runUntil([&] { return retryHold->arrivals == 1; }));
            world.run(world.coordinator->start());
            ASSERT_TRUE(world.runUntil([&] { return world.operations->count("file:r") == 1; }));
            retryHold->open();
        } else {
            world.operations->insideFile = [&](std::string) { return signOut(); };
            world.run(world.coordinator->start());
        }
        // The limit of two seconds lets a circular wait show as a failed check here.
        EXPECT_TRUE(world.loop.runUntil([&] { return stopped; }, 2s));
        if (retry.valid()) {
            world.run(retry.value());
        }
        world.loop.runUntil([&] { return world.clock->sleeperCount() == 0; }, 2s);
        EXPECT_EQ(world.clock->sleeperCount(), 0u);
        // Being stopped is not a failed transfer, so neither path may mark the record failed.
        EXPECT_TRUE(std::ranges::none_of(world.operations->calls,
                                         [](const std::string& call) { return call.starts_with("markFailed"); }));
    }
}

} // namespace Vantrel::DownloadTransferCoordinatorTests
