/*
 * Keeps stored downloads moving with one background worker that alternates a resume pass and a
 * sleep. A pass reads the stored rows, sorts them, advances one local transfer and may refresh one
 * other record from the server; its result feeds the polling schedule that sets the next sleep.
 * The shared state belongs to a serial executor, so methods hop there before they touch it.
 * Stopping raises a generation number, and steps of an older pass compare their own number with it
 * and leave. The worker and the passes start from weak references, so they do not keep an idle
 * coordinator alive.
 */
#include "client/usecases/DownloadTransferCoordinator.h"

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "architecture/runtime/TaskLocal.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/downloads/DownloadReadyFileTransferGate.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/usecases/DownloadsUseCase.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <string_view>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using Architecture::TaskHandle;

namespace {

/// The pass a task runs in; 0 outside any.
const Architecture::TaskLocal<std::uint64_t>& resumePassContext()
{
    static const auto* const local = new Architecture::TaskLocal<std::uint64_t>(0); // never destroyed
    return *local;
}

/// Pass numbers are unique in the process, so a pass of one coordinator is never taken for a
/// pass of another.
std::uint64_t nextResumePassID()
{
    static std::atomic<std::uint64_t> last{0};
    // The increment comes before the read, so the first pass gets 1 and 0 stays free to mean
    // "outside any pass".
    return ++last;
}

std::int64_t nextTransferGeneration(std::int64_t value)
{
    // Adds in unsigned arithmetic, where overflow wraps; a signed increment of the largest value
    // would be undefined. After INT64_MAX comes INT64_MIN, which still differs from the generation
    // before it, and isCurrent tests only for equality.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + 1);
}

bool coordinatorTaskIsCancelled()
{
    return Architecture::isCurrentTaskCancelled();
}

bool isTransferCandidate(const MediaDownload& row)
{
    return DownloadsUseCase::isPendingFileTransferReconciliationCandidate(row);
}

bool isRetryableCoordinatorURLErrorCode(std::int64_t code)
{
    // Wraps the bare number in a URLError exception so that the shared retry rule decides, and no
    // second list of codes has to be kept in step here.
    return DownloadFailureRules::isRetryableTransportError(
        std::make_exception_ptr(VantrelNetwork::URLError(static_cast<VantrelNetwork::URLError::Code>(code))));
}

/// Whether an application error is the conversion of a retryable URL-loading failure: the
/// offline text, or the transport's own "URLError(<code>)…" text.
bool isConvertedUnreachableServer(const AppError& error)
{
    const AppError::Network* network = error.asNetwork();
    if (!network) {
        return false;
    }
    // Built once, by sending a real offline error through the same conversion, so the comparison
    // follows the wording that the conversion produces.
    static const std::string offline =
        appError(VantrelNetwork::NetworkError::transport(
                     VantrelNetwork::URLError(VantrelNetwork::URLError::Code::notConnectedToInternet)))
            .description();
    if (error.description() == offline) {
        return true;
    }
    static constexpr std::string_view prefix = "URLError(";
    const std::string& text = network->description;
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test that does not scan the rest of the text.
    if (text.rfind(prefix, 0) != 0) {
        return false;
    }
    const std::size_t close = text.find(')', prefix.size());
    if (close == std::string::npos) {
        return false;
    }
    try {
        std::size_t used = 0;
        // The prefix is 9 characters long. In "URLError(-1): lost" the bracket closes at index 11,
        // so substr(9, 2) yields "-1".
        const std::string digits = text.substr(prefix.size(), close - prefix.size());
        const long long code = std::stoll(digits, &used);
        // stoll stops at the first character that is not a digit: "12x" gives 12 with used at 2 of
        // 3, and is refused here. Empty or out-of-range digits make it throw, which the handler
        // turns into false.
        return used == digits.size() && isRetryableCoordinatorURLErrorCode(code);
    } catch (...) {
        return false;
    }
}

/// A retryable URL-loading failure somewhere inside the error, or its conversion: the server
/// could not be reached.
bool isUnreachableServer(const std::exception_ptr& error, int depth = 0)
{
    // The walk ends at a null pointer or after six levels (depth 0 to 5), so a long or circular
    // chain of wrapped errors cannot recurse without end.
    if (!error || depth > 5) {
        return false;
    }
    if (DownloadFailureRules::isRetryableTransportError(error)) {
        return true;
    }
    std::exception_ptr inner;
    try {
        std::rethrow_exception(error);
    } catch (const AppError& converted) {
        // An application error ends the walk: it is judged by its text alone, and an exception
        // nested in it is not looked at.
        return isConvertedUnreachableServer(converted);
    } catch (const VantrelNetwork::NetworkError& network) {
        if (const auto* transport = network.asTransport()) {
            inner = transport->error;
        } else if (const auto* interceptor = network.asInterceptor()) {
            inner = interceptor->error;
        } else if (const auto* decoding = network.asDecoding()) {
            inner = decoding->error;
        }
        // A network error that offers no inner error through its own cases may still have been
        // thrown with a nested exception. This handler has already taken it, so the
        // nested_exception handler below would not see it.
        if (!inner) {
            if (const auto* nested = dynamic_cast<const std::nested_exception*>(&network)) {
                inner = nested->nested_ptr();
            }
        }
    } catch (const std::nested_exception& nested) {
        inner = nested.nested_ptr();
    } catch (...) {
        return false;
    }
    return isUnreachableServer(inner, depth + 1);
}

Task<void> sleepBetweenPolls(std::shared_ptr<Architecture::Clock> clock, Architecture::Duration interval)
{
    // The coroutine owns its share of the clock, so the sleep can go on after the coordinator has
    // been destroyed.
    co_await clock->sleep(interval);
}

/// Waits until the task has ended; its outcome is not ours.
Task<void> awaitCoordinatorTask(TaskHandle<void> task)
{
    try {
        co_await task.value();
    } catch (...) {
    }
}

const char* const coordinatorSignInAgainText = "Sign in again to update downloads.";

/// The operations over the downloads use case itself. Each runs on the pool, not on the
/// coordinator's executor: the gate starts its operations on the caller's executor, and a
/// transfer may outlive the coordinator (and so its executor).
class UseCaseTransferOperations final : public DownloadTransferOperations {
public:
    explicit UseCaseTransferOperations(DownloadsUseCase useCase) : useCase_(std::move(useCase)) {}

    Task<std::vector<MediaDownload>> downloads() override { return onPool(useCase_.downloads()); }
    Task<std::optional<MediaDownload>> download(std::string id) override
    {
        return onPool(useCase_.download(std::move(id)));
    }
    Task<DownloadPreparationJob> refreshJob(std::string jobID) override
    {
        return onPool(useCase_.refreshJob(std::move(jobID)));
    }
    Task<DownloadBatch> refreshBatch(std::string batchID) override
    {
        return onPool(useCase_.refreshBatch(std::move(batchID)));
    }
    Task<MediaDownload> reconcilePendingFileTransfer(std::string id) override
    {
        return onPool(useCase_.reconcilePendingFileTransfer(std::move(id)));
    }
    Task<MediaDownload> downloadReadyFile(std::string id) override
    {
        return onPool(useCase_.downloadReadyFile(std::move(id)));
    }
    Task<void> markFailed(std::string id, std::string message) override
    {
        return onPool(useCase_.markFailed(std::move(id), std::move(message)));
    }
    Task<void> cancelAllFileTransfersAndWait() override { return onPool(useCase_.cancelAllFileTransfersAndWait()); }

private:
    template <class T>
    static Task<T> onPool(Task<T> operation)
    {
        return Architecture::runOn(Architecture::globalExecutor(), std::move(operation));
    }

    DownloadsUseCase useCase_;
};

} // namespace

std::shared_ptr<DownloadTransferOperations> DownloadTransferOperations::over(const DownloadsUseCase& useCase)
{
    // The adapter stores its own copy of the use case, so the referenced object need not outlive
    // this call.
    return std::make_shared<UseCaseTransferOperations>(useCase);
}

/// What the server calls of one pass came to: a pass whose every call failed because the
/// server could not be reached, or refused the sign-in, counts as a pass without work.
struct DownloadTransferCoordinator::PassOutcome {
    int serverCalls = 0;
    int unreachableOrSignedOut = 0;

    // Pass a null pointer for a call that succeeded. Callers leave cancellations out, since a
    // cancelled call says nothing about whether the server can be reached. The plain counters need
    // no lock because the steps of a pass share the coordinator's serial executor.
    void record(const std::exception_ptr& failure)
    {
        ++serverCalls;
        if (failure && (isUnreachableServer(failure) || isAuthenticationFailure(convertToAppError(failure)))) {
            ++unreachableOrSignedOut;
        }
    }
    // Without the first test a pass that made no server call would satisfy 0 == 0 and lose its
    // work flag. With two calls, one offline and one failed for another reason, 2 differs from 1
    // and the pass still counts as work.
    bool cameToNothing() const { return serverCalls > 0 && serverCalls == unreachableOrSignedOut; }
};

std::shared_ptr<DownloadTransferCoordinator> DownloadTransferCoordinator::make(Configuration configuration)
{
    // The object has to be owned by a shared_ptr, because the worker and the passes are started
    // with weak_from_this().
    return std::shared_ptr<DownloadTransferCoordinator>(new DownloadTransferCoordinator(std::move(configuration)));
}

// Members are initialised in the order of their declaration, so pollingInterval_ and
// retryInterval_ must stay declared ahead of pollingSchedule_, which reads both.
DownloadTransferCoordinator::DownloadTransferCoordinator(Configuration configuration)
    : executor_(std::make_shared<Architecture::SerialExecutor>()),
      operations_(std::move(configuration.operations)),
      logger_(std::move(configuration.logger)),
      clock_(std::move(configuration.clock)),
      pollingInterval_(configuration.pollingInterval),
      retryInterval_(configuration.retryInterval),
      jitter_(std::move(configuration.jitter)),
      pollingSchedule_(pollingInterval_, retryInterval_, 2.0, 0.15)
{
    if (!jitter_) {
        // The engine sits behind a shared pointer, so copies of the lambda continue one random
        // sequence. Draws lie in [0, 1).
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        // Drawn only on the coordinator's executor.
        jitter_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
}

DownloadTransferCoordinator::~DownloadTransferCoordinator()
{
    // Nothing else holds the coordinator now: its tasks only ever strengthen a weak reference.
    if (workerTask_) {
        // A destructor cannot await, so it only requests cancellation. The worker's next
        // weak.lock() then comes back empty and its loop returns.
        workerTask_->cancel();
    }
    if (pollingSleepTask_) {
        pollingSleepTask_->task.cancel();
    }
    if (resumeTask_) {
        resumeTask_->task.cancel();
    }
}

std::uint64_t DownloadTransferCoordinator::currentResumeID()
{
    return resumePassContext().get();
}

// MARK: - Lifecycle

Task<void> DownloadTransferCoordinator::start()
{
    co_await Architecture::hopTo(*executor_);
    // A second start is a no-op while a worker exists, and a start is refused while a stop is
    // still waiting for old tasks to end.
    if (stopCount_ > 0 || workerTask_) {
        co_return;
    }
    logger_->info("Starting download transfer coordinator");
    logger_->info("OFFDL coordinator_start");
    pollingSchedule_.reset();
    // The worker carries no task-local value of whoever started it (a pass, a gated operation).
    // It, the sleeps and the passes run on the pool and enter the coordinator's executor only
    // while they hold the coordinator, so none of them ever resumes on an executor that is gone.
    workerTask_ = Architecture::spawnDetached(runLoop(weak_from_this()), &Architecture::globalExecutor());
}

Task<void> DownloadTransferCoordinator::stop()
{
    // Holds 0 when the caller is not running inside a pass.
    const std::uint64_t callerResumeID = currentResumeID();
    // Inside a gated file operation the running pass may itself wait at the gate for that very
    // operation: waiting for the pass there would never end.
    const bool callerHoldsGate = DownloadReadyFileTransferGate::currentContextID() != 0;
    co_await Architecture::hopTo(*executor_);
    // A counter and not a flag, because stops can overlap: with two under way it stands at 2, and
    // the first to finish leaves 1, so starts and passes stay refused for the other.
    ++stopCount_;
    logger_->info("Stopping download transfer coordinator");
    logger_->info("OFFDL coordinator_stop");
    // Steps of the running pass carry the previous number, so their next isCurrent check fails
    // even where the cancellation has not been noticed yet.
    transferGeneration_ = nextTransferGeneration(transferGeneration_);
    // The three handles are taken out before the first wait below. The executor can run other
    // calls during that wait, and an overlapping stop must find nothing left to cancel twice.
    const std::optional<TaskHandle<void>> worker = std::exchange(workerTask_, std::nullopt);
    const std::optional<PendingSleep> sleep = std::exchange(pollingSleepTask_, std::nullopt);
    const std::optional<RunningPass> pass = std::exchange(resumeTask_, std::nullopt);
    const bool callerIsThePass = callerResumeID == (pass ? pass->id : 0);
    if (worker) {
        worker->cancel();
    }
    if (sleep) {
        sleep->task.cancel();
    }
    if (pass) {
        pass->task.cancel();
    }
    co_await operations_->cancelAllFileTransfersAndWait();
    if (!callerIsThePass && !callerHoldsGate) {
        if (pass) {
            co_await awaitCoordinatorTask(pass->task);
        }
        if (worker) {
            co_await awaitCoordinatorTask(*worker);
        }
    }
    // The pass may have begun another transfer between the first sweep and its own end, so the
    // transfers are cancelled once more.
    co_await operations_->cancelAllFileTransfersAndWait();
    --stopCount_;
}

Task<void> DownloadTransferCoordinator::workDidBecomeAvailable()
{
    co_await Architecture::hopTo(*executor_);
    if (stopCount_ > 0) {
        co_return;
    }
    // Reset even when a worker is already running, so that new work does not inherit an interval
    // built up by earlier passes without work.
    pollingSchedule_.reset();
    if (!workerTask_) {
        co_await start();
        co_return;
    }
    // Cutting the sleep short sends the worker into its next pass at once. With no sleep pending
    // there is nothing to wake, and the worker reads the rows again on its next pass.
    if (pollingSleepTask_) {
        pollingSleepTask_->task.cancel();
    }
}

// MARK: - Worker loop

Task<void> DownloadTransferCoordinator::runLoop(std::weak_ptr<DownloadTransferCoordinator> weak)
{
    // Each round takes a strong reference for the pass and gives it up before the sleep. Holding
    // it throughout would make the worker keep the coordinator alive, and its destructor could
    // never run.
    for (;;) {
        if (coordinatorTaskIsCancelled()) {
            co_return;
        }
        // Declared outside the inner block because it must survive the release of self at the end
        // of that block.
        std::optional<PendingSleep> sleep;
        {
            const auto self = weak.lock();
            if (!self) {
                co_return;
            }
            co_await self->resumePendingDownloads();
            if (coordinatorTaskIsCancelled()) {
                co_return;
            }
            sleep = co_await self->beginSleep();
            if (!sleep) {
                co_return;
            }
        }
        // The sleep holds the clock, not the coordinator. A sleep cut short counts like one
        // that ran out.
        co_await awaitCoordinatorTask(sleep->task);
        // Locked afresh, since the last owner may have let go during the sleep. Both an empty
        // pointer and a cancelled worker end the loop.
        const auto self = weak.lock();
        if (!self || !co_await self->endSleep(sleep->id)) {
            co_return;
        }
    }
}

Task<std::optional<DownloadTransferCoordinator::PendingSleep>> DownloadTransferCoordinator::beginSleep()
{
    co_await Architecture::hopTo(*executor_);
    // The flag was set by the pass that has just finished: work puts the schedule back to its
    // beginning, and a pass without work is reported to it as such.
    if (lastResumeHadWork_) {
        pollingSchedule_.reset();
    } else {
        pollingSchedule_.recordResult(false);
    }
    if (coordinatorTaskIsCancelled()) {
        co_return std::nullopt;
    }
    const Duration interval = pollingSchedule_.nextInterval(jitter_());
    // The id tells this sleep apart from later ones, so that endSleep clears only its own entry.
    PendingSleep sleep{++lastSleepID_, Architecture::spawnDetached(sleepBetweenPolls(clock_, interval), &Architecture::globalExecutor())};
    pollingSleepTask_ = sleep;
    // The worker may have been cancelled after the check above. Looking again once the sleep is
    // registered keeps it from waiting out a whole interval.
    if (coordinatorTaskIsCancelled()) {
        sleep.task.cancel();
    }
    co_return sleep;
}

Task<bool> DownloadTransferCoordinator::endSleep(std::uint64_t id)
{
    co_await Architecture::hopTo(*executor_);
    // A stop and a new start can replace the entry while this worker is waking. If sleep 4 ends
    // while 5 is registered, 5 must stay, or workDidBecomeAvailable could no longer cut it short.
    if (pollingSleepTask_ && pollingSleepTask_->id == id) {
        pollingSleepTask_.reset();
    }
    // False tells the loop that its worker was cancelled and must not begin another pass.
    co_return !coordinatorTaskIsCancelled();
}

// MARK: - Resume pass

Task<void> DownloadTransferCoordinator::resumePendingDownloads()
{
    co_await Architecture::hopTo(*executor_);
    if (stopCount_ > 0) {
        co_return;
    }
    // Only one pass runs at a time. A caller that arrives during it waits for that pass to end and
    // does not start one of its own.
    if (resumeTask_) {
        const TaskHandle<void> running = resumeTask_->task;
        co_await awaitCoordinatorTask(running);
        co_return;
    }
    const std::uint64_t id = nextResumePassID();
    // The pass gets a task of its own so that its id travels with it as a task-local value; stop
    // reads that id to recognise a call made from inside the pass. The generation is fixed here,
    // at the moment of spawning.
    TaskHandle<void> task = Architecture::spawn(
        resumePassContext().withValue(id, runPass(weak_from_this(), transferGeneration_)),
        &Architecture::globalExecutor());
    resumeTask_ = RunningPass{id, task};
    co_await awaitCoordinatorTask(task);
    // During the wait a stop may have taken the entry out and a later pass may have put in its
    // own, so the entry is cleared only when the id is still this one.
    if (resumeTask_ && resumeTask_->id == id) {
        resumeTask_.reset();
    }
}

Task<void> DownloadTransferCoordinator::runPass(std::weak_ptr<DownloadTransferCoordinator> weak,
                                                std::int64_t generation)
{
    // This strong reference lasts for the whole pass, so the steps below may use the members
    // freely. If the coordinator is already gone, the pass ends without doing anything.
    if (const auto self = weak.lock()) {
        co_await self->performResumePendingDownloads(generation);
    }
}

bool DownloadTransferCoordinator::isCurrent(std::int64_t generation) const
{
    return generation == transferGeneration_;
}

// Starts at most one local transfer and one remote refresh per pass; the remaining rows wait for
// later passes. The generation and the cancellation flag are checked again after waits, because
// either can change while the coroutine is suspended.
Task<void> DownloadTransferCoordinator::performResumePendingDownloads(std::int64_t generation)
{
    co_await Architecture::hopTo(*executor_);
    if (!isCurrent(generation) || coordinatorTaskIsCancelled()) {
        co_return;
    }
    std::vector<MediaDownload> rows;
    std::exception_ptr failure;
    try {
        rows = co_await operations_->downloads();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A cancelled read leaves the work flag as it was, since nothing was learned about the
        // rows. A failed read clears it, so the schedule treats the pass as one without work.
        if (Architecture::isCancellation(failure)) {
            logger_->info("Download transfer resume cancelled");
        } else {
            lastResumeHadWork_ = false;
            logger_->error(
                [&] { return "Download transfer resume failed: " + convertToAppError(failure).description(); });
        }
        co_return;
    }
    std::vector<MediaDownload> kept;
    for (MediaDownload& row : rows) {
        if (requiresTransferCoordinator(row.state) || isTransferCandidate(row)) {
            kept.push_back(std::move(row));
        }
    }
    // The stable sort keeps the stored order between rows that have the same priority and the same
    // update time.
    std::stable_sort(kept.begin(), kept.end(), transferPriority);
    // Set as soon as there are rows to look after, even if each of them is held back; the end of
    // the pass clears it again when the server calls came to nothing.
    lastResumeHadWork_ = !kept.empty();
    logger_->info([&] {
        return "OFFDL coordinator_resume_pending count=" + std::to_string(kept.size()) + " downloads=\"" +
            diagnosticSummaries(kept) + "\"";
    });
    const auto outcome = std::make_shared<PassOutcome>();
    const std::optional<MediaDownload> next = co_await nextEligibleLocalTransfer(kept);
    // With no file transfer to start, the first row in need of a refresh gets the pass. Passing
    // true lets it go straight on to its file if the refresh leaves it ready.
    if (!next) {
        const auto refreshable = std::find_if(kept.begin(), kept.end(),
                                              [](const MediaDownload& row) { return requiresRemoteRefresh(row.state); });
        if (refreshable != kept.end()) {
            co_await refresh(*refreshable, true, generation, outcome);
        }
    } else {
        Architecture::TaskGroup<void> advancing;
        // The transfer runs as a child task on the coordinator's executor, so it and the refresh
        // below take turns at their waits and never touch the shared state at the same moment.
        advancing.addTask(advance(*next, generation, outcome), executor_.get());
        if (isCurrent(generation) && !coordinatorTaskIsCancelled()) {
            // Two rows without a batch do not share one: both ids must be present and equal.
            const auto sharesBatch = [&](const MediaDownload& row) {
                return row.batchID && next->batchID && *row.batchID == *next->batchID;
            };
            const auto beside = std::find_if(kept.begin(), kept.end(), [&](const MediaDownload& row) {
                return row.id != next->id && requiresRemoteRefresh(row.state) && !sharesBatch(row);
            });
            if (beside != kept.end()) {
                // Passing false keeps this refresh from starting a second file transfer beside the
                // one already advancing.
                co_await refresh(*beside, false, generation, outcome);
            }
        }
        // The child task also writes to outcome, so the verdict below is complete only after this
        // wait.
        co_await advancing.waitForAll();
    }
    if (outcome->cameToNothing()) {
        lastResumeHadWork_ = false;
    }
}

// The rows are taken by reference and read across waits, so the caller must keep the vector alive
// and unchanged until the task has ended. The first match in sorted order wins.
Task<std::optional<MediaDownload>> DownloadTransferCoordinator::nextEligibleLocalTransfer(
    const std::vector<MediaDownload>& rows)
{
    for (const MediaDownload& row : rows) {
        if (!isTransferCandidate(row)) {
            continue;
        }
        if (co_await shouldStartLocalTransfer(row)) {
            co_return row;
        }
    }
    co_return std::nullopt;
}

Task<bool> DownloadTransferCoordinator::shouldStartLocalTransfer(const MediaDownload& row)
{
    // The delay applies only to a candidate that carries an error message. Other rows get true as
    // well, so true alone does not mean that a row is a transfer candidate.
    if (!isTransferCandidate(row) || !row.lastErrorMessage) {
        co_return true;
    }
    const Architecture::Date now = co_await clock_->now();
    const double elapsed = Architecture::coreTimeInterval(now - row.updatedAt);
    const double retry = Architecture::coreTimeInterval(retryInterval_);
    // With a retry interval of 60 seconds and an update 20 seconds ago, the row is held and 40
    // seconds are logged as remaining. A negative elapsed time, as after the clock was set back,
    // does not hold it, or the wait could grow far beyond the interval.
    if (elapsed >= 0 && elapsed < retry) {
        logger_->info([&] {
            return "OFFDL coordinator_download_file_backoff " + diagnosticSummary(row) +
                " retryIn=" + RemoteDownloadsRepository::diagnosticNumber(retry - elapsed);
        });
        co_return false;
    }
    co_return true;
}

// MARK: - Steps for one record

Task<void> DownloadTransferCoordinator::advance(MediaDownload row, std::int64_t generation,
                                                std::shared_ptr<PassOutcome> outcome)
{
    if (!isCurrent(generation) || coordinatorTaskIsCancelled()) {
        co_return;
    }
    logger_->info([&] { return "OFFDL coordinator_advance " + diagnosticSummary(row); });
    switch (row.state) {
    case MediaDownloadState::queued:
    case MediaDownloadState::preparing:
        co_await refresh(std::move(row), true, generation, std::move(outcome));
        break;
    case MediaDownloadState::readyToDownload:
    case MediaDownloadState::downloading:
        if (co_await shouldStartLocalTransfer(row)) {
            co_await reconcileAndDownloadFile(std::move(row), generation, std::move(outcome));
        }
        break;
    case MediaDownloadState::failed:
        // The candidate test comes first because shouldStartLocalTransfer answers true for rows
        // that are not candidates, and such a failed row must stay untouched.
        if (isTransferCandidate(row) && co_await shouldStartLocalTransfer(row)) {
            co_await reconcileAndDownloadFile(std::move(row), generation, std::move(outcome));
        }
        break;
    default:
        break;
    }
}

// Refreshes the record's server job and, if startsReadyTransfer is set, goes on to its file. A row
// without a job id is left alone and does not count as a server call.
Task<void> DownloadTransferCoordinator::refresh(MediaDownload row, bool startsReadyTransfer, std::int64_t generation,
                                                std::shared_ptr<PassOutcome> outcome)
{
    if (!isCurrent(generation) || coordinatorTaskIsCancelled() || !row.jobID) {
        co_return;
    }
    const std::string jobID = *row.jobID;
    logger_->info([&] {
        return "OFFDL coordinator_refresh_start " + diagnosticSummary(row) + " jobID=" +
            RemoteDownloadsRepository::diagnosticText(jobID) +
            " batchID=" + (row.batchID ? RemoteDownloadsRepository::diagnosticText(*row.batchID) : std::string("-"));
    });
    std::exception_ptr failure;
    try {
        std::optional<DownloadPreparationJob> job;
        std::exception_ptr serverFailure;
        try {
            if (row.batchID) {
                const DownloadBatch batch = co_await operations_->refreshBatch(*row.batchID);
                // A batch answer covers several jobs, so the one belonging to this row is picked
                // out by id. If it is absent, job stays empty.
                const auto found = std::find_if(batch.jobs.begin(), batch.jobs.end(),
                                                [&](const DownloadPreparationJob& each) { return each.jobID == jobID; });
                if (found != batch.jobs.end()) {
                    job = *found;
                }
            } else {
                job = co_await operations_->refreshJob(jobID);
            }
        } catch (...) {
            serverFailure = std::current_exception();
        }
        // Recorded before the rethrow and before any file transfer, so the refresh counts as one
        // call by itself. A missing job further down therefore still counts as an answer from the
        // server.
        if (!Architecture::isCancellation(serverFailure)) {
            outcome->record(serverFailure);
        }
        if (serverFailure) {
            std::rethrow_exception(serverFailure);
        }
        if (!job) {
            throw AppError::network("Download batch no longer contains the expected job.");
        }
        logger_->info([&] {
            return "OFFDL coordinator_refresh_result id=" + RemoteDownloadsRepository::diagnosticText(row.id) +
                " jobID=" + RemoteDownloadsRepository::diagnosticText(jobID) +
                " status=" + std::string(rawValue(job->status)) +
                " stage=" + (job->stage ? std::string(rawValue(*job->stage)) : std::string("-")) + " progress=" +
                (job->progress ? RemoteDownloadsRepository::diagnosticNumber(*job->progress) : std::string("-")) +
                " hasURL=" + (job->downloadURL ? "true" : "false");
        });
        if (isCurrent(generation) && !coordinatorTaskIsCancelled() && startsReadyTransfer) {
            // The decision to transfer rests on the stored record, read again after the refresh,
            // and not on the job's status or on the row from the start of the pass, which may be
            // out of date.
            const std::optional<MediaDownload> stored = co_await operations_->download(row.id);
            if (stored && stored->state == MediaDownloadState::readyToDownload) {
                co_await downloadFile(*stored, generation, outcome);
            }
        }
    } catch (...) {
        // The failure is kept for later because co_await is not allowed inside a handler, and
        // marking the record below has to wait.
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (Architecture::isCancellation(failure)) {
        logger_->info([&] { return "Download transfer refresh cancelled id=" + row.id; });
        co_return;
    }
    const AppError converted = convertToAppError(failure);
    logger_->info([&] { return "Download transfer refresh failed id=" + row.id + ": " + converted.description(); });
    if (isAuthenticationFailure(converted)) {
        co_await markSignInRequired(row, generation);
    }
}

// Brings the record's pending transfer up to date first and downloads only if the result is ready.
// Any other resulting state ends the step here.
Task<void> DownloadTransferCoordinator::reconcileAndDownloadFile(MediaDownload row, std::int64_t generation,
                                                                 std::shared_ptr<PassOutcome> outcome)
{
    if (!isCurrent(generation) || coordinatorTaskIsCancelled()) {
        co_return;
    }
    logger_->info([&] { return "OFFDL coordinator_reconcile_transfer_start " + diagnosticSummary(row); });
    std::optional<MediaDownload> reconciled;
    std::exception_ptr failure;
    try {
        reconciled = co_await operations_->reconcilePendingFileTransfer(row.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (Architecture::isCancellation(failure)) {
            logger_->info([&] { return "Download transfer reconciliation cancelled id=" + row.id; });
            co_return;
        }
        outcome->record(failure);
        const AppError converted = convertToAppError(failure);
        logger_->info(
            [&] { return "Download transfer reconciliation failed id=" + row.id + ": " + converted.description(); });
        if (isAuthenticationFailure(converted)) {
            co_await markSignInRequired(row, generation);
        }
        co_return;
    }
    // The later download is recorded as a call of its own. A reconciliation that works followed by
    // an offline download gives 2 calls and 1 unreachable, so the pass still counts as work.
    outcome->record(nullptr);
    logger_->info([&] { return "OFFDL coordinator_reconcile_transfer_result " + diagnosticSummary(*reconciled); });
    if (isCurrent(generation) && !coordinatorTaskIsCancelled() && reconciled->state == MediaDownloadState::readyToDownload) {
        co_await downloadFile(*reconciled, generation, outcome);
    }
}

// Failures end here: they are recorded and logged but not thrown on, so a caller that needs the
// result has to read it from outcome or from the stored record.
Task<void> DownloadTransferCoordinator::downloadFile(MediaDownload row, std::int64_t generation,
                                                     std::shared_ptr<PassOutcome> outcome)
{
    if (!isCurrent(generation) || coordinatorTaskIsCancelled()) {
        co_return;
    }
    logger_->info([&] { return "OFFDL coordinator_download_file_start " + diagnosticSummary(row); });
    std::exception_ptr failure;
    try {
        const MediaDownload completed = co_await operations_->downloadReadyFile(row.id);
        outcome->record(nullptr);
        logger_->info([&] { return "OFFDL coordinator_download_file_complete " + diagnosticSummary(completed); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (Architecture::isCancellation(failure)) {
        logger_->info([&] { return "Download transfer file task cancelled id=" + row.id; });
        co_return;
    }
    // Placed after the cancellation branch, so a stopped transfer does not make the server look
    // unreachable.
    outcome->record(failure);
    // The use case has recorded the outcome on the record; later passes take it up again.
    logger_->info([&] {
        return "OFFDL coordinator_download_file_failed id=" + row.id +
            " error=" + convertToAppError(failure).description();
    });
}

// Used after a refused sign-in. It writes the sign-in message only to records that the user can
// retry, and only while the pass is still current, so a stopped pass does not change stored
// records.
Task<void> DownloadTransferCoordinator::markSignInRequired(const MediaDownload& row, std::int64_t generation)
{
    // A queued or preparing record could never be retried by hand once failed, and signing in
    // again would not revive it: it stays as it is for the next activation to poll.
    const bool userCanRetry = requiresLocalTransferResume(row.state) || isTransferCandidate(row);
    if (!isCurrent(generation) || coordinatorTaskIsCancelled() || !userCanRetry) {
        co_return;
    }
    try {
        co_await operations_->markFailed(row.id, coordinatorSignInAgainText);
    } catch (...) {
        // The record stays as it is.
    }
}

// MARK: - Diagnostics and order

std::string DownloadTransferCoordinator::diagnosticSummary(const MediaDownload& download)
{
    // The download URL and the local path appear only as true or false, so neither value reaches
    // the log. Absent optional values are shown as "-".
    return "id=" + RemoteDownloadsRepository::diagnosticText(download.id) +
        " state=" + std::string(rawValue(download.state)) +
        " stage=" + (download.stage ? std::string(rawValue(*download.stage)) : std::string("-")) +
        " progress=" +
        (download.progress ? RemoteDownloadsRepository::diagnosticNumber(*download.progress) : std::string("-")) +
        " hasURL=" + (download.downloadURL ? "true" : "false") +
        " localPathSet=" + (download.localFilePath ? "true" : "false") +
        " fileSize=" + (download.fileSize ? std::to_string(*download.fileSize) : std::string("-"));
}

std::string DownloadTransferCoordinator::diagnosticSummaries(const std::vector<MediaDownload>& downloads)
{
    std::string text;
    // Limits the line to eight records. With 20 rows kept, the log shows count=20 followed by the
    // first eight summaries.
    const std::size_t count = std::min<std::size_t>(downloads.size(), 8);
    for (std::size_t index = 0; index < count; ++index) {
        text += (index == 0 ? "" : " | ") + diagnosticSummary(downloads[index]);
    }
    return text;
}

// Sorts the lower priority number first and, between equal numbers, the record updated longest
// ago. Rows equal in both give false in either direction, as the sort requires of its comparison.
bool DownloadTransferCoordinator::transferPriority(const MediaDownload& lhs, const MediaDownload& rhs)
{
    const int left = transferCoordinatorPriority(lhs.state);
    const int right = transferCoordinatorPriority(rhs.state);
    if (left == right) {
        return lhs.updatedAt < rhs.updatedAt;
    }
    return left < right;
}

} // namespace Vantrel
