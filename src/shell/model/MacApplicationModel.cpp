/*
 * Holds the application's signed-in state and moves it between accounts and servers. Session
 * storage is the source: its snapshots are copied into observables, and windows, downloads and the
 * telemetry heartbeat are then stopped or started to match. Sign-in, sign-out and server changes
 * run as transitions with an id; after waiting, they compare that id and the services' id with the
 * current ones, since other work may have replaced them meanwhile. Shutdown is final, and
 * termination waits for pending work only up to a time limit.
 */
#include "shell/model/MacApplicationModel.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "client/config/AppVersion.h"
#include "client/presentation/downloads/MacDownloadPlaybackRequestFactory.h"
#include "client/session/SessionStorage.h"
#include "client/support/RandomUUID.h"
#include "network/core/URLError.h"
#include "platform/FileUserDefaults.h"
#include "shell/services/MacClientPreferences.h"
#include "shell/model/MacEnvironmentChoice.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;
using Architecture::TaskHandle;

namespace {

Architecture::Executor& main()
{
    return Architecture::mainExecutor();
}

// Every task spawned here goes through this function and so runs on the main executor, which lets
// the model use its members without locks.
template <class T>
TaskHandle<T> spawnOnMain(Task<T> operation)
{
    return Architecture::spawn(std::move(operation), &main());
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Trims ASCII white space and line breaks and the Unicode ones an address can carry
/// (no-break space, line and paragraph separators, the ideographic space).
std::string trimmed(const std::string& text)
{
    static const std::string_view unicodeSpaces[] = {"\xC2\x85", "\xC2\xA0", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                                     "\xE3\x80\x80"};
    std::string_view view(text);
    bool changed = true;
    // Removing one space can uncover another of either kind, so passes repeat until one removes
    // nothing. For a space, a no-break space, "a" and a space: the first pass takes both leading
    // ones, the second the trailing one, the third changes nothing and ends the loop. Text made
    // only of spaces ends up empty.
    while (changed && !view.empty()) {
        changed = false;
        if (isWhitespace(view.front())) {
            view.remove_prefix(1);
            changed = true;
        } else if (isWhitespace(view.back())) {
            view.remove_suffix(1);
            changed = true;
        }
        // These take several bytes each, so they are matched and removed as whole sequences;
        // cutting single bytes could split a character.
        for (std::string_view space : unicodeSpaces) {
            if (view.starts_with(space)) {
                view.remove_prefix(space.size());
                changed = true;
            }
            if (view.ends_with(space)) {
                view.remove_suffix(space.size());
                changed = true;
            }
        }
    }
    return std::string(view);
}

// Rethrows the error to learn its type. The pointer must not be null.
bool isURLLoadingError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::URLError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// For work that only has to be over, however it ended. An empty handle, as when nothing was
// started yet, counts as finished.
Task<void> awaitIgnoringOutcome(TaskHandle<void> task)
{
    if (!task.valid()) {
        co_return;
    }
    try {
        co_await task.value();
    } catch (...) {
    }
}

// Never suspends; being a task gives the termination work a handle to await, and an exception from
// the shutdown stays in that handle.
Task<void> shutDownPlayback(std::shared_ptr<MacPlaybackCoordinating> playback)
{
    if (playback) {
        playback->shutdown();
    }
    co_return;
}

// Owns its arguments, so it does not depend on the model while it is suspended.
Task<void> resumeDownloads(std::shared_ptr<MacDownloadTransferLifecycling> lifecycle, boost::uuids::uuid contextID,
                           boost::uuids::uuid ownerID)
{
    co_await lifecycle->resumePendingDownloads(contextID, ownerID);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

MacApplicationModel::MacApplicationModel(MacApplicationServices services, ServicesFactory makeServices,
                                         ConfigurationChangeHandler onConfigurationChange,
                                         MacApplicationCollaborators collaborators)
    : configuration_(services.configuration), connectionCheck_(collaborators.makeConnectionCheck()),
      downloadLifecycle_(collaborators.makeDownloadLifecycle()), downloadContextID_(randomUUID()),
      services_(std::move(services)), makeServices_(std::move(makeServices)),
      onConfigurationChange_(std::move(onConfigurationChange)), collaborators_(std::move(collaborators)),
      appVersion_(AppVersion::telemetryValue())
{
    // A missing clock or change handler is replaced here, so the rest of the model uses both
    // without a check.
    if (!collaborators_.clock) {
        collaborators_.clock = std::make_shared<Architecture::SystemClock>();
    }
    if (!onConfigurationChange_) {
        onConfigurationChange_ = [](const APIConfiguration&) {};
    }
    // Left until last because makePlayback reads `collaborators_`.
    playback_.assign(makePlayback(services_));
}

std::shared_ptr<MacApplicationModel> MacApplicationModel::make(MacApplicationServices services,
                                                               ServicesFactory makeServices,
                                                               ConfigurationChangeHandler onConfigurationChange,
                                                               MacApplicationCollaborators collaborators)
{
    // The model must be owned by a shared pointer from the start, since its methods call
    // shared_from_this and weak_from_this.
    return std::shared_ptr<MacApplicationModel>(new MacApplicationModel(
        std::move(services), std::move(makeServices), std::move(onConfigurationChange), std::move(collaborators)));
}

std::shared_ptr<MacApplicationModel> MacApplicationModel::live(std::optional<APIConfiguration> configuration,
                                                               MacApplicationCollaborators collaborators)
{
    // The standard suite lives as long as the process; the pointer only shares it.
    std::shared_ptr<UserDefaults> standard(std::shared_ptr<UserDefaults>(), &FileUserDefaults::standard());
    MacClientPreferences preferences(std::move(standard));
    return make(MacApplicationServices::live(preferences.configuration(configuration)),
                [](const APIConfiguration& next) { return MacApplicationServices::live(next); },
                [preferences](const APIConfiguration& next) { preferences.save(next); }, std::move(collaborators));
}

std::shared_ptr<MacApplicationModel> MacApplicationModel::testing(MacApplicationCollaborators collaborators)
{
    // The empty handler becomes a no-op in the constructor, so a change of server is not saved.
    return make(MacApplicationServices::testing(APIConfiguration::production()),
                [](const APIConfiguration& configuration) { return MacApplicationServices::testing(configuration); },
                {}, std::move(collaborators));
}

MacApplicationModel::~MacApplicationModel()
{
    // The observation has only a weak pointer to the model and the heartbeat just its clock and
    // reporter, so both can still be waiting when the model goes. Without the cancel the heartbeat
    // would go on reporting.
    observationTask_.cancel();
    heartbeatTask_.cancel();
}

// Null when the services carry no environment or no factory was given, which is why users of
// `playback_` check it first.
std::shared_ptr<MacPlaybackCoordinating> MacApplicationModel::makePlayback(const MacApplicationServices& services) const
{
    if (!services.environment || !collaborators_.makePlaybackCoordinator) {
        return nullptr;
    }
    return collaborators_.makePlaybackCoordinator(*services.environment);
}

// Having a session is not enough: when credentials become unavailable or the model shuts down,
// `session_` can still hold a user for whom this is false.
bool MacApplicationModel::isAuthenticated(const std::optional<UserSession>& session, bool credentialsAvailable,
                                          bool isShutdown)
{
    return session.has_value() && session->hasUsableTokens() && credentialsAvailable && !isShutdown;
}

bool MacApplicationModel::isAuthenticated() const
{
    return isAuthenticated(session_.get(), credentialsAvailable_.get(), isShutdown_.get());
}

// Returns strong references in a list of its own, so a window may detach itself, or be closed,
// while a caller loops over the result.
std::vector<std::shared_ptr<MacWindowModeling>> MacApplicationModel::liveWindows() const
{
    std::vector<std::shared_ptr<MacWindowModeling>> windows;
    for (const auto& [id, weak] : windows_) {
        if (auto window = weak.lock()) {
            windows.push_back(std::move(window));
        }
    }
    return windows;
}

// ---------------------------------------------------------------------------------------------
// Restore and observation

Task<void> MacApplicationModel::start()
{
    // Keeps the model alive while this coroutine is suspended; the other coroutines with a `self`
    // do the same.
    auto self = shared_from_this();
    if (hasStarted_ || isShutdown_.get()) {
        co_return;
    }
    // Set before the first suspension, so a second call during the restore returns at once and
    // does not wait for it.
    hasStarted_ = true;
    co_await restoreAndObserve();
}

Task<void> MacApplicationModel::restoreAndObserve()
{
    auto self = shared_from_this();
    // `services_` can be replaced during the wait. The copy keeps this call on one set of
    // services, and its id tells afterwards whether that set is still the current one.
    MacApplicationServices copy = services_;
    co_await applyStorageState(copy, true);
    if (copy.id != services_.id || isShutdown_.get()) {
        co_return;
    }
    // Cleared before the two calls below, because both refuse to start anything while a restore is
    // running.
    isRestoring_.set(false);
    reconcileDownloads();
    reconcileTelemetry();
    observationTask_ = spawnOnMain(observe(weak_from_this(), std::move(copy)));
}

Task<void> MacApplicationModel::observe(std::weak_ptr<MacApplicationModel> weakModel, MacApplicationServices services)
{
    auto stream = co_await services.storage->stream();
    while (true) {
        std::optional<std::optional<UserSession>> value = co_await stream.next();
        // The outer optional is empty when the stream has ended. An empty inner one is a value
        // like any other, with no session in it, and must not end the loop.
        if (!value || Architecture::isCurrentTaskCancelled()) {
            co_return;
        }
        // The value only says that the storage changed: the snapshot read below is what counts.
        if (auto model = weakModel.lock()) {
            // The strong pointer lasts for this call only, so waiting for the next value does not
            // keep the model alive. A change notice says nothing about reading credentials, hence
            // false.
            co_await model->applyStorageState(services, false);
        }
    }
}

// Copies the storage state into the model and resets whatever depended on the old one. A storage
// error makes the credentials unavailable, `credentialReadSucceeded` without an error makes them
// available, and with neither they stay as they were. The observation, a login and a sign-out may
// each call this for the same change; a repeat finds no difference and, without a storage error,
// disturbs nothing.
Task<void> MacApplicationModel::applyStorageState(MacApplicationServices services, bool credentialReadSucceeded)
{
    auto self = shared_from_this();
    const SessionStorage::StateSnapshot snapshot = co_await services.storage->stateSnapshot();
    const std::optional<SessionCredentialStorageError> failure = co_await services.storage->credentialStorageError();

    // From here on nothing suspends: each application is atomic on the main executor.
    if (services.id != services_.id || isShutdown_.get()) {
        co_return;
    }
    // Calls can overlap while they read storage. With revision 7 applied, a late 6 is dropped so
    // that it cannot bring back an old session, while a second 7 goes on, so a newly found
    // credential error still takes effect.
    if (appliedRevision_ && snapshot.revision < *appliedRevision_) {
        co_return;
    }
    appliedRevision_ = snapshot.revision;

    // This may refer to the value inside `session_`, so both comparisons are made before
    // `session_.set`.
    const std::optional<UserSession>& old = session_.get();
    const std::optional<UserSession>& next = snapshot.session;
    // Once the first test is false, either both sides have a session or neither has, so checking
    // `old` is enough to read `next` as well.
    const bool identityChanged = old.has_value() != next.has_value() || (old && old->user().id() != next->user().id());
    const bool administratorChanged =
        old.has_value() != next.has_value() || (old && old->user().isAdmin() != next->user().isAdmin());

    const bool wasAvailable = credentialsAvailable_.get();
    session_.set(next);
    if (failure) {
        credentialsAvailable_.set(false);
    } else if (credentialReadSucceeded) {
        credentialsAvailable_.set(true);
    }
    if (credentialsAvailable_.get()) {
        // Only this method's own issue is cleared; an error such as a failed sign-in stays.
        if (error_.get() == Issue::credentialsUnavailable) {
            error_.set(std::nullopt);
        }
    } else if (error_.get() != Issue::credentialsUnavailable) {
        error_.set(Issue::credentialsUnavailable);
    }

    const bool availabilityChanged = credentialsAvailable_.get() != wasAvailable;
    const bool storageFailed = failure.has_value();
    // New tokens for the same user set none of these flags, so the session is replaced without
    // stopping downloads or windows.
    if (identityChanged || availabilityChanged || storageFailed) {
        invalidateDownloadAuthority();
    }
    // A change of the administrator flag alone reaches the windows but leaves the downloads
    // running, since the account is still the same.
    if (identityChanged || administratorChanged || availabilityChanged || storageFailed) {
        invalidateWindows();
    }
    if ((identityChanged || availabilityChanged) && services.environment) {
        updateSceneActivity(services, isApplicationActive_.get());
        scheduleIdentityChange(services, isAuthenticated());
    }
    // Last, because both read the session and availability set above and start afresh what was
    // just stopped.
    reconcileDownloads();
    reconcileTelemetry();
}

Task<void> MacApplicationModel::retryCredentialRestore()
{
    auto self = shared_from_this();
    if (isBusy_.get() || isRestoring_.get() || isShutdown_.get()) {
        co_return;
    }
    // Keeps a login, a second retry and the start of downloads or heartbeat out while storage is
    // being read.
    isRestoring_.set(true);
    MacApplicationServices copy = services_;
    const bool succeeded = co_await copy.storage->retryCredentialRestore();
    if (copy.id != services_.id || isShutdown_.get()) {
        // Whatever replaced the services or shut the model down owns `isRestoring` now.
        co_return;
    }
    co_await applyStorageState(copy, succeeded);
    isRestoring_.set(false);
}

// Windows are held weakly, so the model never keeps one alive. One that arrives after shutdown is
// closed at once and not registered.
void MacApplicationModel::attach(const std::shared_ptr<MacWindowModeling>& window)
{
    if (isShutdown_.get()) {
        window->close();
        return;
    }
    windows_[window->id()] = window;
}

void MacApplicationModel::detachWindow(UUID id)
{
    // An unknown id does nothing. Windows that vanish without detaching are swept out by
    // invalidateWindows.
    windows_.erase(id);
}

// ---------------------------------------------------------------------------------------------
// Transitions

MacApplicationModel::UUID MacApplicationModel::beginTransition()
{
    // The new id takes over from any transition still running: that one then fails isStillCurrent,
    // and its own finishTransition does nothing. Downloads and windows are reset at the start, so
    // nothing begun under the old state carries on into the new one.
    const UUID id = randomUUID();
    transitionID_ = id;
    isBusy_.set(true);
    error_.set(std::nullopt);
    invalidateDownloadAuthority();
    invalidateWindows();
    return id;
}

void MacApplicationModel::finishTransition(UUID id)
{
    // A transition that was replaced may still call this on its way out. `isBusy_` then belongs to
    // the newer one and must stay set.
    if (transitionID_ != id) {
        return;
    }
    transitionID_.reset();
    // Must come before the two calls below, which do nothing while the model is busy.
    isBusy_.set(false);
    reconcileDownloads();
    reconcileTelemetry();
}

void MacApplicationModel::finishPersistence(UUID id)
{
    // A sign-out may have recorded its own write before the login that it waited for gets here.
    // Clearing by id leaves that newer write in place.
    if (persistenceID_ != id) {
        return;
    }
    persistenceID_.reset();
    persistenceTask_ = {};
}

bool MacApplicationModel::isStillCurrent(UUID transitionID, UUID servicesID) const
{
    return transitionID_ == transitionID && services_.id == servicesID && !isShutdown_.get();
}

// Runs as a task of its own, so it owns the storage pointer and the session.
Task<bool> MacApplicationModel::storeSession(std::shared_ptr<SessionStorage> storage, UserSession session)
{
    co_return co_await storage->setSession(std::move(session));
}

Task<void> MacApplicationModel::login(std::string email, std::string password)
{
    auto self = shared_from_this();
    // A login waits its turn and gives way to any transition, unlike signOut, which may interrupt
    // one.
    if (isBusy_.get() || isRestoring_.get() || isShutdown_.get() || !credentialsAvailable_.get()) {
        co_return;
    }
    // Only the address is trimmed; spaces in a password are part of it and are sent as typed.
    std::string address = trimmed(email);
    if (address.empty() || password.empty()) {
        error_.set(Issue::invalidLogin);
        co_return;
    }

    const UUID id = beginTransition();
    const MacApplicationServices copy = services_;
    LoginRequest request(std::move(address), std::move(password), std::string(signInDeviceLabel), appVersion_);

    std::optional<UserSession> signedIn;
    std::exception_ptr failure;
    try {
        signedIn = co_await copy.login(std::move(request));
        // The request can succeed although this task was cancelled meanwhile. Throwing here sends
        // that case down the failure path, so the session is not stored.
        Architecture::checkCancellation();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A cancelled login, or one that a sign-out replaced, ends silently: its error would
        // otherwise appear over the newer state.
        if (isStillCurrent(id, copy.id) && !Architecture::isCurrentTaskCancelled() &&
            !Architecture::isCancellation(failure)) {
            error_.set(isURLLoadingError(failure) ? Issue::connectionFailed : Issue::loginFailed);
        }
        finishTransition(id);
        co_return;
    }
    // The session received is dropped without being stored, because the account or server it was
    // meant for is no longer the one in use.
    if (!isStillCurrent(id, copy.id)) {
        finishTransition(id);
        co_return;
    }
    if (!signedIn->hasUsableTokens()) {
        error_.set(Issue::loginFailed);
        finishTransition(id);
        co_return;
    }

    const UUID writeID = randomUUID();
    TaskHandle<bool> write = spawnOnMain(storeSession(copy.storage, std::move(*signedIn)));
    // Recorded before this coroutine suspends again, so a sign-out, a server change or the
    // termination can find the write and wait for it.
    persistenceTask_ = write;
    persistenceID_ = writeID;
    const bool stored = co_await write.value();
    finishPersistence(writeID);

    if (!isStillCurrent(id, copy.id)) {
        // The session stays stored; the observation applies it while these services are current.
        finishTransition(id);
        co_return;
    }
    if (stored) {
        // Applied here and not left to the observation, so the session is in place before
        // `isBusy_` drops.
        co_await applyStorageState(copy, false);
    } else {
        error_.set(Issue::persistenceFailed);
    }
    finishTransition(id);
}

// Turns every exception into false, so signOut and retireAfterPendingWork can await the result
// without a handler.
Task<bool> MacApplicationModel::revoke(MacApplicationServices::Logout logout, UserSession session)
{
    try {
        co_await logout(std::move(session));
    } catch (...) {
        co_return false;
    }
    co_return true;
}

// The server session is closed only after the local one has been cleared, so a failed clear leaves
// the two consistent. The revocation is entered in `revocations_` before this write completes;
// whoever waits for the write and then looks there cannot miss it.
Task<bool> MacApplicationModel::clearAndRevoke(std::shared_ptr<MacApplicationModel> model,
                                               MacApplicationServices services, std::optional<UserSession> session,
                                               UUID revocationID)
{
    const bool cleared = co_await services.storage->clear();
    if (cleared && session) {
        TaskHandle<bool> task = spawnOnMain(revoke(services.logout, std::move(*session)));
        // Tagged with the services' id because `logout` runs on those services, which must not be
        // retired before it ends.
        model->revocations_[revocationID] = Revocation{services.id, std::move(task)};
    }
    co_return cleared;
}

Task<void> MacApplicationModel::signOut()
{
    auto self = shared_from_this();
    // Busy is not checked: signing out may interrupt a login or a server change that is still
    // waiting.
    if (isShutdown_.get() || isTerminating_.get()) {
        co_return;
    }
    const UUID id = beginTransition();
    const MacApplicationServices copy = services_;

    // A login's write must finish before the clear below. In the other order it would put the
    // session back after the sign-out.
    if (TaskHandle<bool> earlier = persistenceTask_; earlier.valid()) {
        co_await earlier.value();
    }
    if (!isStillCurrent(id, copy.id)) {
        finishTransition(id);
        co_return;
    }
    // Read from storage and not from `session_`, since the write just awaited may have stored a
    // session that the model has not applied.
    std::optional<UserSession> current = co_await copy.storage->currentSession();
    if (!isStillCurrent(id, copy.id)) {
        finishTransition(id);
        co_return;
    }

    const UUID revocationID = randomUUID();
    const UUID writeID = randomUUID();
    TaskHandle<bool> write = spawnOnMain(clearAndRevoke(self, copy, std::move(current), revocationID));
    persistenceTask_ = write;
    persistenceID_ = writeID;
    const bool cleared = co_await write.value();
    finishPersistence(writeID);

    if (!cleared) {
        // Nothing was revoked: the server session stays open with the stored one.
        if (transitionID_ == id) {
            // beginTransition cleared the error, so unavailable credentials are reported again
            // here where they are the cause.
            error_.set(credentialsAvailable_.get() ? Issue::persistenceFailed : Issue::credentialsUnavailable);
        }
        finishTransition(id);
        co_return;
    }
    // Only the id and the services are compared; the session is gone from storage by now, and
    // applyStorageState itself returns after a shutdown.
    if (transitionID_ == id && services_.id == copy.id) {
        co_await applyStorageState(copy, false);
        if (transitionID_ == id) {
            // Signed out locally: the windows may show it while the server sign-out runs.
            isBusy_.set(false);
        }
    }
    if (auto found = revocations_.find(revocationID); found != revocations_.end()) {
        // The handle is copied and the entry later erased by key, because the map may change
        // during the wait and leave the iterator invalid.
        TaskHandle<bool> revocation = found->second.task;
        const bool accepted = co_await revocation.value();
        revocations_.erase(revocationID);
        // With `isBusy_` already false, a new login may have started. The id then differs, and its
        // state is not overwritten with the outcome of the old sign-out.
        if (!accepted && transitionID_ == id && !Architecture::isCurrentTaskCancelled() && !isShutdown_.get()) {
            error_.set(Issue::signOutFailed);
        }
    }
    finishTransition(id);
}

// ---------------------------------------------------------------------------------------------
// Retirement and reconciliation

void MacApplicationModel::invalidateWindows()
{
    // Raised before anything is stopped: a completion or movie fetch that remembered the old
    // number, say 4, now finds 5 and is dropped, even if the stop below triggers it.
    generation_.assign(generation_.get() + 1);
    if (const auto& playback = playback_.get()) {
        playback->stop();
    }
    // A route left by the previous account or server must not open in the next window.
    pendingReturnRoute_.set(std::nullopt);
    std::erase_if(windows_, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& window : liveWindows()) {
        if (!window->isClosed()) {
            window->applicationDidChange();
        }
    }
}

// Each drain waits for the one before it. After three invalidations, awaiting the third also
// awaits the second and, through it, the first, so the latest handle covers every stop so far.
Task<void> MacApplicationModel::drain(TaskHandle<void> predecessor, TaskHandle<void> stop)
{
    co_await awaitIgnoringOutcome(std::move(predecessor));
    co_await awaitIgnoringOutcome(std::move(stop));
}

void MacApplicationModel::invalidateDownloadAuthority()
{
    TaskHandle<void> predecessor = downloadDrain_;
    // Takes the old context id, so it has to come before the new one is assigned below.
    TaskHandle<void> stop = downloadLifecycle_->scheduleStop(downloadContextID_, std::nullopt);
    downloadDrain_ = spawnOnMain(drain(std::move(predecessor), std::move(stop)));
    // Later activations use a fresh id, which keeps them apart from the registration that is still
    // stopping.
    downloadContextID_ = randomUUID();
    cancelHeartbeat();
}

void MacApplicationModel::cancelHeartbeat()
{
    heartbeatTask_.cancel();
    // Emptied as well as cancelled, because reconcileTelemetry takes a valid handle for a running
    // heartbeat.
    heartbeatTask_ = {};
}

void MacApplicationModel::reconcileDownloads()
{
    // This method only starts downloads; when a condition fails it leaves things alone, and
    // stopping is up to invalidateDownloadAuthority.
    if (!isAuthenticated() || isBusy_.get() || isRestoring_.get() || isTerminating_.get() || !session_.get() ||
        !services_.environment) {
        return;
    }
    // Asking again for the registration the lifecycle already wants changes nothing.
    downloadLifecycle_->scheduleActivation(downloadContextID_, session_.get()->user().id(),
                                           downloadTransferCoordinator());
}

Task<void> MacApplicationModel::heartbeat(std::shared_ptr<Architecture::Clock> clock,
                                          std::shared_ptr<SessionTelemetryReporting> reporter)
{
    // The wait comes first, so the first report follows one full interval after the start.
    while (!Architecture::isCurrentTaskCancelled()) {
        try {
            co_await clock->sleep(heartbeatInterval);
        } catch (const Architecture::CancellationError&) {
            co_return;
        }
        // Covers a sleep that returns normally although the task was cancelled during it.
        if (Architecture::isCurrentTaskCancelled()) {
            co_return;
        }
        submitHeartbeat(*reporter);
    }
}

void MacApplicationModel::reconcileTelemetry()
{
    const bool shouldRun = isAuthenticated() && isApplicationActive_.get() && !isBusy_.get() && !isRestoring_.get() &&
                           !isTerminating_.get() && services_.environment;
    // Unlike reconcileDownloads this also stops, so going inactive or starting to terminate ends
    // the heartbeat.
    if (!shouldRun) {
        cancelHeartbeat();
        return;
    }
    if (heartbeatTask_.valid()) {
        // A running heartbeat keeps its rhythm.
        return;
    }
    // The reporter is chosen once, at the start. A transition cancels the heartbeat through
    // invalidateDownloadAuthority, so the next one asks for the reporter again.
    heartbeatTask_ = spawnOnMain(heartbeat(collaborators_.clock, telemetryReporter()));
}

Task<void> MacApplicationModel::retireAfterPendingWork(std::shared_ptr<MacApplicationModel> model,
                                                       MacApplicationServices services,
                                                       TaskHandle<bool> persistence)
{
    if (persistence.valid()) {
        try {
            co_await persistence.value();
        } catch (...) {
        }
    }
    // Collected only after the write has finished, because clearAndRevoke adds its revocation
    // during that write. The handles are copied, since signOut erases entries while this coroutine
    // waits.
    std::vector<TaskHandle<bool>> revocations;
    for (const auto& [id, revocation] : model->revocations_) {
        if (revocation.servicesID == services.id) {
            revocations.push_back(revocation.task);
        }
    }
    for (TaskHandle<bool>& revocation : revocations) {
        co_await revocation.value();
    }
    services.retire();
}

// Retires at once when nothing is pending. Otherwise a task of its own, which keeps the model
// alive, does so after the write and the revocations, and the caller does not wait.
void MacApplicationModel::retireServices(MacApplicationServices services)
{
    TaskHandle<bool> persistence = persistenceTask_;
    const bool revoking = std::any_of(revocations_.begin(), revocations_.end(), [&](const auto& entry) {
        return entry.second.servicesID == services.id;
    });
    if (!persistence.valid() && !revoking) {
        services.retire();
        return;
    }
    spawnOnMain(retireAfterPendingWork(shared_from_this(), std::move(services), std::move(persistence)));
}

// ---------------------------------------------------------------------------------------------
// Environments

std::vector<EnvironmentOption> MacApplicationModel::environmentOptions() const
{
    const bool administrator = session_.get() && session_.get()->user().isAdmin();
    return MacEnvironmentChoice::availableOptions(administrator);
}

EnvironmentOption MacApplicationModel::selectedEnvironment() const
{
    std::vector<bool> offline;
    for (const auto& window : liveWindows()) {
        // A closed window can still be registered; only open ones count towards the offline
        // choice.
        if (!window->isClosed()) {
            offline.push_back(window->isOffline());
        }
    }
    return MacEnvironmentChoice::selectedOption(configuration_.get(), offline);
}

Task<void> MacApplicationModel::selectEnvironment(EnvironmentOption option)
{
    auto self = shared_from_this();
    if (isBusy_.get() || isShutdown_.get() || isTerminating_.get()) {
        co_return;
    }
    // Handled before `configuration()` is asked for, since this option changes the windows and not
    // the server.
    if (option == EnvironmentOption::offlineDownloadsOnly) {
        enterOfflineMode();
        co_return;
    }
    // Returns at once when the server is already the chosen one; the loop below then still brings
    // offline windows back online.
    co_await changeEnvironment(option.configuration());
    for (const auto& window : liveWindows()) {
        if (window->isOffline()) {
            co_await window->submitReturnOnline();
        }
    }
    checkConnectivity();
}

void MacApplicationModel::enterOfflineMode()
{
    if (isBusy_.get() || isShutdown_.get()) {
        return;
    }
    for (const auto& window : liveWindows()) {
        window->submitContinueOffline();
    }
}

// Waits for pending work, swaps the services and everything tied to them in one go, then restores
// the session of the new server. The same server is a no-op, so windows and playback are left
// alone.
Task<void> MacApplicationModel::changeEnvironment(APIConfiguration configuration)
{
    auto self = shared_from_this();
    if (isShutdown_.get() || isTerminating_.get()) {
        co_return;
    }
    if (MacEnvironmentChoice::isSameEnvironment(configuration_.get(), configuration)) {
        co_return;
    }
    const UUID id = beginTransition();
    MacApplicationServices old = services_;
    TaskHandle<bool> persistence = persistenceTask_;
    // Read after beginTransition, which has just scheduled a stop, so the wait below includes it.
    TaskHandle<void> drainTask = downloadDrain_;
    if (persistence.valid()) {
        co_await persistence.value();
    }
    co_await awaitIgnoringOutcome(drainTask);
    // No finishTransition is needed here: the newer transition, the termination or the shutdown
    // that replaced the id now decides about `isBusy_`.
    if (transitionID_ != id || isShutdown_.get()) {
        co_return;
    }

    // From here to the restore nothing suspends, so no other main-executor work sees the new
    // services beside the old session.
    observationTask_.cancel();
    observationTask_ = {};
    services_ = makeServices_(configuration);
    if (services_.environment) {
        updateSceneActivity(services_, isApplicationActive_.get());
    }
    if (const auto& playback = playback_.get()) {
        playback->shutdown();
    }
    playback_.assign(makePlayback(services_));
    connectionCheck_->cancel();
    configuration_.assign(configuration);
    onConfigurationChange_(configuration);

    // Revisions count per storage. Had the old one reached 12, a new storage starting at 1 would
    // be taken for out of date and ignored.
    appliedRevision_.reset();
    credentialsAvailable_.set(false);
    session_.set(std::nullopt);
    isRestoring_.set(true);
    // The old services are retired in the background if they still have work, so the restore does
    // not wait for them.
    retireServices(std::move(old));
    co_await restoreAndObserve();
    finishTransition(id);
}

// ---------------------------------------------------------------------------------------------
// Connectivity, activation and termination

void MacApplicationModel::checkConnectivity()
{
    if (!services_.environment || isShutdown_.get() || isTerminating_.get()) {
        return;
    }
    // Asking again during a check would add nothing, and in offline mode the server is not
    // contacted.
    if (connectionCheck_->isChecking() || selectedEnvironment() == EnvironmentOption::offlineDownloadsOnly) {
        return;
    }
    connectionCheck_->check(configuration_.get(), true);
    if (isAuthenticated() && session_.get()) {
        // The task gets copies of the ids, so a later change of context does not alter what it
        // resumes.
        spawnOnMain(resumeDownloads(downloadLifecycle_, downloadContextID_, session_.get()->user().id()));
    }
}

void MacApplicationModel::applicationActivityChanged(bool isActive, Architecture::Date now)
{
    // A repeated notice is ignored, so `backgroundedAt_` keeps the moment the application first
    // became inactive.
    if (isShutdown_.get() || isApplicationActive_.get() == isActive) {
        return;
    }
    isApplicationActive_.set(isActive);
    if (!isActive) {
        backgroundedAt_ = now;
    } else {
        // Must run before the reset below, which clears the time it compares with `now`.
        const bool revalidate = MacEnvironmentChoice::shouldRevalidateOnForeground(
            backgroundedAt_, now, connectionCheck_->state(), selectedEnvironment());
        backgroundedAt_.reset();
        if (revalidate) {
            checkConnectivity();
            for (const auto& window : liveWindows()) {
                // Windows in offline mode stay as they are; a refresh would need the server.
                if (!window->isOffline()) {
                    window->submitRefresh();
                }
            }
        }
    }
    if (services_.environment) {
        updateSceneActivity(services_, isActive);
        if (isAuthenticated()) {
            submitActivity(*telemetryReporter(), isActive);
        }
    }
    reconcileTelemetry();
}

/// Opened by whichever ends first: the termination's own work or its time limit.
struct MacApplicationModel::TerminationGate {
    // Remembers an opening that comes before anyone waits, so the later wait returns at once and
    // does not hang.
    bool open = false;
    // Holds a single waiter; terminate is the only caller of `wait`.
    std::optional<Architecture::Continuation<void>> waiter;

    void openGate()
    {
        if (open) {
            return;
        }
        open = true;
        // The waiter is taken out before it is resumed, so it cannot be resumed twice even if
        // resuming runs other code straight away.
        if (auto resume = std::exchange(waiter, std::nullopt)) {
            resume->resume();
        }
    }

    // The frame holds the gate through `self`, so it outlives the suspension.
    Task<void> wait(std::shared_ptr<TerminationGate> self)
    {
        if (self->open) {
            co_return;
        }
        co_await Architecture::withContinuation<void>(
            [self](Architecture::Continuation<void> continuation) { self->waiter.emplace(std::move(continuation)); });
    }
};

Task<void> MacApplicationModel::terminationWork(std::weak_ptr<MacApplicationModel> model, TaskHandle<bool> persistence,
                                                std::shared_ptr<SessionTelemetryReporting> reporter,
                                                std::shared_ptr<MacPlaybackCoordinating> playback,
                                                TaskHandle<void> downloads, std::shared_ptr<TerminationGate> gate)
{
    // Started before the downloads are awaited, so both shut down side by side and share the time
    // limit.
    TaskHandle<void> playbackShutdown = spawnOnMain(shutDownPlayback(std::move(playback)));
    co_await awaitIgnoringOutcome(std::move(downloads));
    co_await awaitIgnoringOutcome(std::move(playbackShutdown));
    if (persistence.valid()) {
        try {
            co_await persistence.value();
        } catch (...) {
        }
    }
    if (gate->open) {
        // The time limit passed: the model has shut down and its services are retired.
        co_return;
    }
    // Recorded after the pending work and before the shutdown below, which retires the services.
    if (reporter) {
        co_await recordSessionEnded(reporter);
    }
    if (auto strong = model.lock()) {
        strong->shutdown();
    }
    // Opened even if the model is already gone, because terminate would otherwise wait for the
    // timer.
    gate->openGate();
}

Task<void> MacApplicationModel::terminationTimer(std::shared_ptr<Architecture::Clock> clock,
                                                 std::shared_ptr<TerminationGate> gate)
{
    try {
        co_await clock->sleep(terminationTimeLimit);
    } catch (const Architecture::CancellationError&) {
        // Cancelled because the gate opened first, so there is nothing left to open.
        co_return;
    }
    gate->openGate();
}

// Starts the work and the time limit together and waits for whichever opens the gate first. When
// the timer wins, the work is not cancelled; it finishes waiting, sees the open gate and returns.
Task<void> MacApplicationModel::terminate(std::weak_ptr<MacApplicationModel> model, TaskHandle<bool> persistence,
                                          std::shared_ptr<SessionTelemetryReporting> reporter,
                                          std::shared_ptr<MacPlaybackCoordinating> playback,
                                          TaskHandle<void> downloads, std::shared_ptr<Architecture::Clock> clock)
{
    auto gate = std::make_shared<TerminationGate>();
    TaskHandle<void> timer = spawnOnMain(terminationTimer(std::move(clock), gate));
    spawnOnMain(terminationWork(model, std::move(persistence), std::move(reporter), std::move(playback),
                           std::move(downloads), gate));
    co_await gate->wait(gate);
    timer.cancel();
    if (auto strong = model.lock()) {
        // Does nothing when the work finished first (it shut the model down itself).
        strong->shutdown();
    }
}

Task<void> MacApplicationModel::prepareForTermination()
{
    auto self = shared_from_this();
    // A further call joins the running termination and ends with it.
    if (terminationTask_.valid()) {
        TaskHandle<void> running = terminationTask_;
        co_await running.value();
        co_return;
    }
    isTerminating_.set(true);
    isBusy_.set(true);
    // Running transitions lose their id, so they stop at their next check and their
    // finishTransition cannot clear `isBusy_`.
    transitionID_.reset();

    TaskHandle<bool> persistence = persistenceTask_;
    std::shared_ptr<SessionTelemetryReporting> reporter = services_.environment ? telemetryReporter() : nullptr;
    std::shared_ptr<MacPlaybackCoordinating> playback = playback_.get();
    TaskHandle<void> downloads = downloadLifecycle_->shutdown();

    // The task is stored in the model, so it gets a weak pointer; a strong one would keep the
    // model alive through its own member for as long as the task runs.
    terminationTask_ = spawnOnMain(terminate(weak_from_this(), std::move(persistence), std::move(reporter),
                                        std::move(playback), std::move(downloads), collaborators_.clock));
    TaskHandle<void> running = terminationTask_;
    co_await running.value();
}

void MacApplicationModel::shutdown()
{
    if (isShutdown_.get()) {
        return;
    }
    // Set first, so a nested call returns at once and a window that attaches during the steps
    // below is closed.
    isShutdown_.set(true);
    cancelHeartbeat();
    downloadLifecycle_->shutdown();
    if (const auto& playback = playback_.get()) {
        playback->shutdown();
    }
    connectionCheck_->cancel();
    credentialsAvailable_.set(false);
    transitionID_.reset();
    isBusy_.set(false);
    invalidateWindows();
    // Closed only after invalidateWindows, when the generation has moved on and playback has
    // stopped.
    for (const auto& window : liveWindows()) {
        window->close();
    }
    observationTask_.cancel();
    observationTask_ = {};
    // May call shared_from_this, so shutdown needs a shared owner that is still alive. The
    // destructor has none and only cancels its tasks.
    retireServices(services_);
}

// ---------------------------------------------------------------------------------------------
// Playback hand-off

void MacApplicationModel::play(MacPlaybackRequest request, std::vector<MacPlaybackRequest> upNext,
                               const std::shared_ptr<MacWindowModeling>& originatingWindow,
                               std::optional<MacContentRoute> returnRoute)
{
    const std::shared_ptr<MacPlaybackCoordinating> playback = playback_.get();
    if (!isAuthenticated() || isBusy_.get() || !originatingWindow || originatingWindow->isClosed() || !playback) {
        return;
    }
    std::weak_ptr<MacApplicationModel> weakModel = weak_from_this();
    std::weak_ptr<MacWindowModeling> weakWindow = originatingWindow;
    // Remembered for the completion: if playback starts at 4 and a sign-out raises it to 5, the
    // handler returns without touching the new state.
    const std::uint64_t generation = generation_.get();
    // The coordinator keeps this handler and the model keeps the coordinator, so model and window
    // are captured weakly to avoid a cycle. It is set before `play`, so even an immediate end
    // reaches it.
    playback->setOnCompletion([weakModel, weakWindow, generation, returnRoute](const MacPlaybackRequest&) {
        auto model = weakModel.lock();
        if (!model || model->generation_.get() != generation || !model->isAuthenticated()) {
            return;
        }
        if (auto window = weakWindow.lock(); window && !window->isClosed()) {
            if (returnRoute) {
                window->submitOpen(*returnRoute, generation);
            }
            window->submitRefresh();
            // Checked again because opening the route or refreshing may have closed the window.
            if (!window->isClosed()) {
                if (auto focus = window->focusHandler()) {
                    focus();
                }
            }
            return;
        }
        // The window has gone, so the route is parked for the next one to fetch with
        // consumeReturnRoute. It is set before the handler below runs, so a window opened by it
        // finds the route.
        model->pendingReturnRoute_.set(returnRoute);
        if (model->onOpenLibraryWindow_) {
            model->onOpenLibraryWindow_();
        }
    });
    playback->play(std::move(request), std::move(upNext));
}

void MacApplicationModel::playDownload(const MediaDownload& download,
                                       const std::shared_ptr<MacWindowModeling>& originatingWindow)
{
    // Empty when no playback request can be made from the download; nothing plays then. Otherwise
    // playback has no follow-up items and returns to the downloads.
    std::optional<MacPlaybackRequest> request = MacDownloadPlaybackRequestFactory::request(download);
    if (!request) {
        return;
    }
    play(std::move(*request), {}, originatingWindow, MacContentRoute::downloads());
}

void MacApplicationModel::consumeReturnRoute(MacWindowModeling& window)
{
    if (!isAuthenticated() || isBusy_.get()) {
        return;
    }
    std::optional<MacContentRoute> route = pendingReturnRoute_.get();
    if (!route) {
        return;
    }
    // Cleared before it is used, so only one window takes it. No generation goes along, since
    // invalidateWindows already removes a route that is out of date.
    pendingReturnRoute_.set(std::nullopt);
    window.submitOpen(*route, std::nullopt);
}

Task<MovieListPage> MacApplicationModel::fetchMovies()
{
    const auto self = shared_from_this();
    // Asked before and after the request. Capturing `this` is enough because `self` keeps the
    // model alive throughout.
    const auto mayFetch = [this] {
        return isAuthenticated() && !isBusy_.get() && !isRestoring_.get() && !isShutdown_.get() && session_.get();
    };
    if (!mayFetch()) {
        // Refused as a cancellation, the same way a page that arrives too late is dropped below,
        // so callers have one case to handle.
        throw Architecture::CancellationError();
    }
    // Compared afterwards with the user that storage itself reports, which can change before
    // applyStorageState brings the change into `session_`.
    const std::optional<UUID> userID = session_.get()->user().id();
    const MacApplicationServices services = services_;
    const std::uint64_t generation = generation_.get();

    MovieListPage page = co_await services.movies();

    if (Architecture::isCurrentTaskCancelled()) {
        throw Architecture::CancellationError();
    }
    // A page of another server, account or window generation is nobody's any more.
    if (services_.id != services.id || generation_.get() != generation ||
        services.storage->activeUserIDSnapshot() != userID || !mayFetch()) {
        throw Architecture::CancellationError();
    }
    co_return page;
}

} // namespace Vantrel
