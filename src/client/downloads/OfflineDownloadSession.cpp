/*
 * Runs file downloads that can outlive the call that asked for them, keyed by a description built
 * from a cancellation identifier, a transfer identifier and an authorization fingerprint. A
 * download claims its description, then returns a kept result or waits on a transfer, either one
 * already listed or a new one. The transfer runs detached and reports through the shared Engine,
 * which holds the network session, the claims, the task list and the completion store. A claim
 * outlasts the download, so a caller acknowledges or discards before asking for the same
 * description again.
 */
#include "client/networking/OfflineDownloadSession.h"

#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/Spawn.h"
#include "client/downloads/DownloadProgressDelegate.h"
#include "client/downloads/DownloadTransferIdentities.h"
#include "client/downloads/OfflineDownloadCompletionStore.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/ResumableFileTransfer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel {

namespace {

std::exception_ptr standardCancellation()
{
    return std::make_exception_ptr(
        OfflineTransferError(OfflineTransferError::urlLoadingDomain, OfflineTransferError::cancelledCode, "cancelled"));
}

// Used when Options supplies no session maker. The logger's sink drops each message it is given.
std::shared_ptr<VantrelNetwork::URLSession> makeApplicationSession(const URLSessionConfiguration& configuration)
{
    return ApplicationURLSession::make(std::make_shared<Architecture::ConsoleLogger>([](const std::string&) {}), configuration);
}

} // namespace

/// One transfer of the session: what the platform would call a download task. It runs as a
/// detached task on the pool once resumed.
class OfflineSessionTransfer final : public OfflineDownloadTaskControl,
                                     public std::enable_shared_from_this<OfflineSessionTransfer> {
public:
    OfflineSessionTransfer(std::uint64_t identifier, std::string description, VantrelNetwork::URLRequest request,
                           std::optional<DownloadResumeRecord> resumeFrom, std::weak_ptr<OfflineDownloadSession::Engine> engine)
        : identifier_(identifier), description_(std::move(description)), request_(std::move(request)),
          resumeFrom_(std::move(resumeFrom)), engine_(std::move(engine))
    {
    }

    std::uint64_t taskIdentifier() const override { return identifier_; }
    const std::string& description() const noexcept { return description_; }

    void resume();
    void cancel() override;

private:
    static Architecture::Task<void> run(std::shared_ptr<OfflineSessionTransfer> self);

    const std::uint64_t identifier_;
    const std::string description_;
    const VantrelNetwork::URLRequest request_;
    const std::optional<DownloadResumeRecord> resumeFrom_;
    // Weak because the engine's running list owns the transfers; a strong pointer back would form
    // a cycle.
    const std::weak_ptr<OfflineDownloadSession::Engine> engine_;
    // Guards both flags and runner_. The flags only go from false to true, and runner_ refers to a
    // spawned task only once started_ is set.
    std::mutex lock_;
    bool started_ = false;
    bool cancelled_ = false;
    Architecture::TaskHandle<void> runner_;
};

// State shared by the session object and its transfers. It must be owned by a shared_ptr, since
// makeTask() hands out weak_from_this(). A running transfer holds it strongly, so it can outlive
// the session object.
struct OfflineDownloadSession::Engine : std::enable_shared_from_this<OfflineDownloadSession::Engine> {
    Engine(URLSessionConfiguration configuration, Options options)
        : configuration(std::move(configuration)),
          sessionMaker(options.sessionMaker ? std::move(options.sessionMaker) : SessionMaker(&makeApplicationSession)),
          completions(options.stagingDirectory ? *options.stagingDirectory : defaultStagingDirectory(),
                      options.secureItem ? std::move(options.secureItem)
                                         : OfflineDownloadCompletionStore::SecureItem(&OfflineDownloadRecoveryStoragePolicy::secureItem),
                      [this](const std::string& description) { return isRunning(description); })
    {
        // The store's callback reads tasksLock and running, which are declared after completions
        // and so built later. The sweep sits in the body, where all members exist.
        completions.prepareAndSweep(options.now ? options.now() : std::chrono::system_clock::now());
    }

    // Makes the network session on first use and returns the same one from then on. The maker runs
    // under sessionLock, so it must not call back into this method. If it throws, nothing is
    // stored and the next transfer tries again.
    std::shared_ptr<VantrelNetwork::URLSession> resolvedSession()
    {
        std::lock_guard lock(sessionLock);
        if (!storedSession) {
            storedSession = sessionMaker(configuration);
        }
        return storedSession;
    }

    // --- claims ---
    bool acquire(const std::string& description)
    {
        std::lock_guard lock(claimsLock);
        // The insert reports false when the description is already claimed, so of two simultaneous
        // callers exactly one goes on and the other gets OfflineDownloadSessionError.
        return claims.insert(description).second;
    }
    void releaseClaim(const std::string& description)
    {
        std::lock_guard lock(claimsLock);
        claims.erase(description);
    }
    // Frees each claim under the prefix, whatever follows it: "v1.c.t." releases "v1.c.t.none" and
    // "v1.c.t.ab12" but leaves "v1.c.u.none" claimed.
    void releaseClaims(std::string_view prefix)
    {
        std::lock_guard lock(claimsLock);
        std::erase_if(claims, [prefix](const std::string& claimed) { return claimed.starts_with(prefix); });
    }

    // --- the running transfers ("listing tasks") ---
    std::vector<std::shared_ptr<OfflineSessionTransfer>> listTasks()
    {
        // Returns a copy so that callers can cancel while walking it: cancelling an unstarted
        // transfer calls removeTask(), which takes tasksLock and changes running. The copy may be
        // out of date at once.
        std::lock_guard lock(tasksLock);
        return running;
    }
    // Handed to the store as its DescriptionInUse callback. Engine code must therefore not call
    // the store while holding tasksLock, or this would lock the same mutex twice.
    bool isRunning(const std::string& description)
    {
        std::lock_guard lock(tasksLock);
        return std::any_of(running.begin(), running.end(), [&](const auto& task) { return task->description() == description; });
    }
    void removeTask(std::uint64_t identifier)
    {
        std::lock_guard lock(tasksLock);
        std::erase_if(running, [identifier](const auto& task) { return task->taskIdentifier() == identifier; });
    }
    std::shared_ptr<OfflineSessionTransfer> makeTask(const std::string& description, const VantrelNetwork::URLRequest& request,
                                                     std::optional<DownloadResumeRecord> resumeFrom)
    {
        // Identifiers count up from 1. The counter is atomic because it advances before tasksLock
        // is taken. The transfer is listed before it starts, so a discard or the session's
        // destructor can find it in that gap.
        auto task = std::make_shared<OfflineSessionTransfer>(++lastTaskIdentifier, description, request, std::move(resumeFrom),
                                                             weak_from_this());
        std::lock_guard lock(tasksLock);
        running.push_back(task);
        return task;
    }

    const URLSessionConfiguration configuration;
    const SessionMaker sessionMaker;
    OfflineDownloadCompletionStore completions;

    std::mutex sessionLock;
    std::shared_ptr<VantrelNetwork::URLSession> storedSession;

    std::mutex claimsLock;
    std::set<std::string> claims;

    std::mutex tasksLock;
    std::vector<std::shared_ptr<OfflineSessionTransfer>> running;
    std::atomic<std::uint64_t> lastTaskIdentifier{0};
};

// Starts the transfer at most once; a repeated call, or one after cancel(), does nothing. The
// download path relies on this when it resumes a transfer it has merely joined.
void OfflineSessionTransfer::resume()
{
    std::lock_guard lock(lock_);
    if (started_ || cancelled_) {
        return;
    }
    started_ = true;
    // Spawned while lock_ is held, so a cancel() that sees started_ also finds the handle in
    // runner_. The shared_ptr argument keeps the transfer alive after it leaves the running list.
    runner_ = Architecture::spawnDetached(run(shared_from_this()));
}

void OfflineSessionTransfer::cancel()
{
    Architecture::TaskHandle<void> runner;
    bool endsNow = false;
    {
        std::lock_guard lock(lock_);
        if (cancelled_) {
            return;
        }
        cancelled_ = true;
        endsNow = !started_;
        // Copied out so that the cancelling and completing below happen with lock_ released.
        runner = runner_;
    }
    // A started transfer is only asked to stop. Its removal from the list and its result still
    // come from run(), so completing it here as well would report it twice.
    if (!endsNow) {
        runner.cancel();
        return;
    }
    // Never started: it ends here, handing on the resume bytes it was given.
    if (auto engine = engine_.lock()) {
        engine->removeTask(identifier_);
        std::optional<std::string> resumeData;
        if (resumeFrom_) {
            resumeData = resumeFrom_->encoded();
        }
        engine->completions.completeTask(identifier_, description_,
                                         std::make_exception_ptr(OfflineTransferError(
                                             OfflineTransferError::urlLoadingDomain, OfflineTransferError::cancelledCode,
                                             "cancelled", std::move(resumeData))));
    }
}

// Carries out the transfer and reports its end. Once the engine is held, each failure becomes an
// outcome instead of leaving the coroutine, because a waiting caller is resumed only through
// completeTask().
Architecture::Task<void> OfflineSessionTransfer::run(std::shared_ptr<OfflineSessionTransfer> self)
{
    // Held across the await, which keeps the completions reference below valid even if the session
    // object is destroyed meanwhile.
    const std::shared_ptr<OfflineDownloadSession::Engine> engine = self->engine_.lock();
    if (!engine) {
        co_return;
    }
    OfflineDownloadCompletionStore& completions = engine->completions;
    OfflineDownloadOutcome outcome = standardCancellation();
    try {
        // The sweep at construction ignores a folder that could not be made; here the same failure
        // ends the transfer, before any request is sent.
        if (const std::error_code prepared = completions.prepareDirectory()) {
            throw std::system_error(prepared, "the staging folder could not be made");
        }
        ResumableFileTransfer::Job job;
        job.session = engine->resolvedSession();
        job.request = self->request_;
        job.partialFile = completions.partialFileURL(self->description_);
        job.recordFile = completions.resumeRecordURL(self->description_);
        job.resumeFrom = self->resumeFrom_;
        const std::uint64_t identifier = self->identifier_;
        std::weak_ptr<OfflineDownloadSession::Engine> weakEngine = engine;
        // The delegate is looked up by identifier on each call, since a caller may join after the
        // transfer has begun. Progress that finds no delegate is dropped.
        job.progress = [weakEngine, identifier](std::int64_t written, std::int64_t totalWritten, std::int64_t totalExpected) {
            if (auto strong = weakEngine.lock()) {
                if (auto delegate = strong->completions.progressDelegate(identifier)) {
                    delegate->didWriteData(identifier, written, totalWritten, totalExpected);
                }
            }
        };
        ResumableFileTransfer::Outcome answer = co_await ResumableFileTransfer::run(std::move(job));
        outcome = completions.retainFinishedFile(identifier, self->description_, answer);
    } catch (...) {
        outcome = std::current_exception();
    }
    // Off the list before its result is out: a caller that comes back for this transfer after
    // acknowledging it never finds it running.
    engine->removeTask(self->identifier_);
    // As this transfer is already off the list, isRunning() now answers for other transfers with
    // the same description and not for this one.
    engine->completions.completeTask(self->identifier_, self->description_, std::move(outcome));
}

OfflineDownloadSession::OfflineDownloadSession(const std::optional<std::string>& bundleIdentifier)
    : OfflineDownloadSession(OfflineDownloadURLSession::configuration(bundleIdentifier), Options{})
{
}

// The configuration is copied first and then moved into the engine. This holds only while
// configuration_ is declared before engine_ in the class, as members initialise in declaration
// order.
OfflineDownloadSession::OfflineDownloadSession(URLSessionConfiguration configuration, Options options)
    : configuration_(configuration), engine_(std::make_shared<Engine>(std::move(configuration), std::move(options)))
{
}

// Unstarted transfers complete with a cancellation error right here. Started ones hold the engine
// themselves and wind down after this object is gone.
OfflineDownloadSession::~OfflineDownloadSession()
{
    for (const auto& task : engine_->listTasks()) {
        task->cancel();
    }
}

const std::shared_ptr<OfflineDownloadSession>& OfflineDownloadSession::shared()
{
    // Allocated once and never freed, so the destructor, with its cancelling, does not run during
    // static destruction at exit.
    static const auto* const instance = new std::shared_ptr<OfflineDownloadSession>(std::make_shared<OfflineDownloadSession>());
    return *instance;
}

const std::filesystem::path& OfflineDownloadSession::stagingDirectory() const noexcept
{
    return engine_->completions.directory();
}

// Takes the first absolute path among XDG_DATA_HOME and HOME, and ignores unset, empty or relative
// values. With only HOME=/home/u the result is
// /home/u/.local/share/Vantrel/BackgroundDownloadStaging.
std::filesystem::path OfflineDownloadSession::defaultStagingDirectory()
{
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        data = std::filesystem::path(home) / ".local" / "share";
    } else {
        std::error_code ignored;
        data = std::filesystem::temp_directory_path(ignored);
    }
    return data / "Vantrel" / "BackgroundDownloadStaging";
}

std::string OfflineDownloadSession::taskDescription(std::string_view text) { return DownloadTransferIdentities::hexDigest(text); }

// The closing dot ends the match at a whole component: "v1.ab." is not a prefix of "v1.abc.x", so
// one identifier's discard cannot reach another's transfers.
std::string OfflineDownloadSession::cancellationTaskDescriptionPrefix(std::string_view cancellationIdentifier)
{
    return "v1." + taskDescription(cancellationIdentifier) + ".";
}

std::string OfflineDownloadSession::transferTaskDescriptionPrefix(std::string_view transferIdentifier,
                                                                  std::string_view cancellationIdentifier)
{
    return cancellationTaskDescriptionPrefix(cancellationIdentifier) + taskDescription(transferIdentifier) + ".";
}

// Yields "v1.", the cancellation digest, the transfer digest and the fingerprint, joined by dots.
// The same three inputs give the same text after a restart, which is how files left on disk are
// found again.
std::string OfflineDownloadSession::backgroundTaskDescription(std::string_view transferIdentifier,
                                                              std::string_view cancellationIdentifier,
                                                              const std::optional<std::string>& authorizationFingerprint)
{
    return transferTaskDescriptionPrefix(transferIdentifier, cancellationIdentifier) + authorizationFingerprint.value_or("none");
}

// Reads back the last component: "v1.c.t.ab12" gives "ab12", "v1.c.t.none" gives no value, and
// trailing dots are skipped. A fingerprint survives the round trip only if it has no dot and is
// not "none".
std::optional<std::string> OfflineDownloadSession::authorizationFingerprint(std::string_view taskDescription)
{
    while (!taskDescription.empty() && taskDescription.back() == '.') {
        taskDescription.remove_suffix(1);
    }
    const std::size_t dot = taskDescription.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? taskDescription : taskDescription.substr(dot + 1);
    if (last.empty() || last == "none") {
        return std::nullopt;
    }
    return std::string(last);
}

Architecture::Task<OfflineDownloadFile> OfflineDownloadSession::download(const VantrelNetwork::URLRequest& request,
                                                                         const std::string& transferIdentifier,
                                                                         const std::string& cancellationIdentifier,
                                                                         const std::optional<std::string>& authorizationFingerprint,
                                                                         ProgressHandler progressHandler, Diagnostics diagnostics)
{
    return download(request, std::nullopt, transferIdentifier, cancellationIdentifier, authorizationFingerprint,
                    std::move(progressHandler), std::move(diagnostics));
}

Architecture::Task<OfflineDownloadFile> OfflineDownloadSession::downloadResuming(
    const std::string& resumeData, const VantrelNetwork::URLRequest& request, const std::string& transferIdentifier,
    const std::string& cancellationIdentifier, const std::optional<std::string>& authorizationFingerprint,
    ProgressHandler progressHandler, Diagnostics diagnostics)
{
    return download(request, resumeData, transferIdentifier, cancellationIdentifier, authorizationFingerprint,
                    std::move(progressHandler), std::move(diagnostics));
}

// Parameters are taken by value so that the coroutine frame owns them while it is suspended; the
// public overloads receive references.
Architecture::Task<OfflineDownloadFile> OfflineDownloadSession::download(VantrelNetwork::URLRequest request,
                                                                         std::optional<std::string> resumeData,
                                                                         std::string transferIdentifier,
                                                                         std::string cancellationIdentifier,
                                                                         std::optional<std::string> authorizationFingerprint,
                                                                         ProgressHandler progressHandler, Diagnostics diagnostics)
{
    const std::shared_ptr<Engine> engine = engine_;
    const Diagnostics log = diagnostics ? diagnostics : Diagnostics([](const std::string&) {});
    const std::string description = backgroundTaskDescription(transferIdentifier, cancellationIdentifier, authorizationFingerprint);
    // Leaving this function does not free the claim. That is done by acknowledgeCompletion(),
    // discardTransfer() or a later download that replaces this one.
    if (!engine->acquire(description)) {
        throw OfflineDownloadSessionError();
    }
    const auto reattachedCompletion = [&]() -> std::optional<OfflineDownloadOutcome> {
        std::optional<OfflineDownloadOutcome> kept =
            engine->completions.takeCompletedResult(description, authorizationFingerprint, log);
        if (kept) {
            log("downloader_background_completion_reattached taskDescription=" + description);
        }
        return kept;
    };
    // A kept result may be a failure too, and is then thrown to this caller just as a fresh one
    // would be.
    const auto deliver = [](OfflineDownloadOutcome outcome) -> OfflineDownloadFile {
        if (auto* file = std::get_if<OfflineDownloadFile>(&outcome)) {
            return std::move(*file);
        }
        std::rethrow_exception(std::get<std::exception_ptr>(outcome));
    };
    if (auto kept = reattachedCompletion()) {
        co_return deliver(std::move(*kept));
    }

    const std::vector<std::shared_ptr<OfflineSessionTransfer>> tasks = engine->listTasks();
    const std::string prefix = cancellationTaskDescriptionPrefix(cancellationIdentifier);
    std::vector<std::shared_ptr<OfflineSessionTransfer>> conflicting;
    for (const auto& task : tasks) {
        // Another description under the same cancellation identifier is superseded, for example
        // when the fingerprint changes from "none" to "ab12". Transfers already discarded are left
        // to wind down.
        if (task->description().starts_with(prefix) && task->description() != description &&
            !engine->completions.isTaskDiscarded(task->taskIdentifier())) {
            conflicting.push_back(task);
        }
    }
    engine->completions.discardConflictingCompletions(prefix, description);
    if (!conflicting.empty()) {
        std::set<std::string> descriptions;
        std::set<std::uint64_t> identifiers;
        for (const auto& task : conflicting) {
            descriptions.insert(task->description());
            identifiers.insert(task->taskIdentifier());
        }
        // Marked as discarded before being cancelled, so a transfer that ends at this moment
        // already finds the mark.
        engine->completions.discardCompletions(descriptions, identifiers);
        for (const auto& task : conflicting) {
            task->cancel();
        }
        // Without this, a later download of a replaced description would be refused as already
        // claimed.
        for (const auto& older : descriptions) {
            engine->releaseClaim(older);
        }
    }
    // A transfer may have finished after the first lookup but before the listing. It is then
    // missing from tasks while its result is kept, and skipping this check would download the file
    // again.
    if (auto kept = reattachedCompletion()) {
        co_return deliver(std::move(*kept));
    }

    std::shared_ptr<OfflineSessionTransfer> task;
    for (const auto& candidate : tasks) {
        // A discarded transfer can still be listed while it stops, and joining it would yield only
        // its cancellation. A candidate that has finished since the listing is fine, as
        // registerDelegate() hands its result back.
        if (candidate->description() == description && !engine->completions.isTaskDiscarded(candidate->taskIdentifier())) {
            task = candidate;
            break;
        }
    }
    if (task) {
        log("downloader_background_task_reattached taskID=" + std::to_string(task->taskIdentifier()) +
            " taskDescription=" + description);
    } else {
        std::optional<DownloadResumeRecord> resumeFrom;
        if (resumeData) {
            // Data passed in by the caller takes precedence over anything left on disk. If it
            // cannot be decoded the call fails instead of silently starting from the beginning.
            resumeFrom = DownloadResumeRecord::decoded(*resumeData);
            if (!resumeFrom) {
                throw OfflineTransferError(OfflineTransferError::urlLoadingDomain, OfflineTransferError::cannotDecodeRawDataCode,
                                           "the resume data cannot be read");
            }
        } else {
            // The partial file and record an earlier run left: the transfer the platform would
            // have kept across the restart.
            resumeFrom = engine->completions.leftResumeRecord(description);
        }
        task = engine->makeTask(description, request, std::move(resumeFrom));
        log("downloader_background_task_created taskID=" + std::to_string(task->taskIdentifier()) +
            " taskDescription=" + description);
    }

    auto delegate = std::make_shared<DownloadProgressDelegate>(std::move(progressHandler), log);
    // Lives in the coroutine frame, outside the callback that installs the handler, so it spans
    // the whole wait.
    Architecture::CancellationHandlerScope cancellation;
    co_return co_await Architecture::withContinuation<OfflineDownloadFile>(
        [&](Architecture::Continuation<OfflineDownloadFile> continuation) {
            // Installed first: a cancellation from here on keeps the transfer from starting.
            cancellation.install([delegate] { delegate->cancel(); });
            delegate->start(task, std::move(continuation));
            // Covers a joined transfer that ended before this caller was registered: its result is
            // delivered at once and nothing is started.
            if (auto result = engine->completions.registerDelegate(delegate, task->taskIdentifier(), description)) {
                delegate->complete(std::move(*result));
            } else if (!delegate->isCancellationPending()) {
                // Has no effect on a joined transfer that is already running. A cancel() slipping
                // in after the check above is caught by resume() itself.
                task->resume();
            }
        });
}

// The prefix leaves out the fingerprint, so completions under any fingerprint of this transfer are
// cleared. Claims go last: freed earlier, they would let a new download take up a result that is
// about to be removed.
void OfflineDownloadSession::acknowledgeCompletion(const std::string& transferIdentifier, const std::string& cancellationIdentifier)
{
    const std::string prefix = transferTaskDescriptionPrefix(transferIdentifier, cancellationIdentifier);
    engine_->completions.acknowledgeCompletions(prefix);
    engine_->releaseClaims(prefix);
}

// Discards everything under the cancellation identifier without waiting for started transfers to
// stop, so they may stay listed for a while after this returns.
Architecture::Task<void> OfflineDownloadSession::discardTransfer(std::string cancellationIdentifier)
{
    const std::shared_ptr<Engine> engine = engine_;
    const std::string prefix = cancellationTaskDescriptionPrefix(cancellationIdentifier);
    std::vector<std::shared_ptr<OfflineSessionTransfer>> selected;
    std::set<std::uint64_t> identifiers;
    for (const auto& task : engine->listTasks()) {
        if (task->description().starts_with(prefix)) {
            selected.push_back(task);
            identifiers.insert(task->taskIdentifier());
        }
    }
    // Called even when no transfer is running, since finished results and files from earlier may
    // still be kept under the prefix.
    engine->completions.discardCompletions(prefix, identifiers);
    for (const auto& task : selected) {
        task->cancel();
    }
    engine->releaseClaims(prefix);
    co_return;
}

// A snapshot that also includes transfers not yet started and discarded ones still stopping. A
// description can appear twice when a new transfer replaces a discarded one.
std::vector<std::string> OfflineDownloadSession::runningTaskDescriptions() const
{
    std::vector<std::string> descriptions;
    for (const auto& task : engine_->listTasks()) {
        descriptions.push_back(task->description());
    }
    return descriptions;
}

} // namespace Vantrel
