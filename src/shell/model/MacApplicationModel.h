#pragma once

#include "architecture/core/Clock.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/config/APIConfiguration.h"
#include "client/config/EnvironmentOption.h"
#include "client/domain/entities/account/UserSession.h"
#include "shell/model/MacApplicationCollaborators.h"
#include "shell/model/MacConnectionChecking.h"
#include "shell/model/MacContentRoute.h"
#include "shell/model/MacDownloadTransferLifecycling.h"
#include "shell/model/MacPlaybackCoordinating.h"
#include "client/playback/MacPlaybackRequest.h"
#include "shell/model/MacWindowModeling.h"
#include "shell/services/MacApplicationIssue.h"
#include "shell/services/MacApplicationServices.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class DownloadTransferCoordinating;
class SessionTelemetryReporting;

/// The one application model of the process: which account is signed in on which server,
/// whether the stored session is still being restored or cannot be read, whether a sign-in,
/// sign-out, change of server or termination is under way, and the issue the windows show. It
/// keeps the windows, the downloads, the telemetry heartbeat and playback in step with that
/// state, and owns the services of the current server.
///
/// Lives on the main executor: every operation is called there and every task it starts runs
/// there. Asynchronous steps never hold locks; a step that suspended re-checks, before it
/// changes anything, that its transition is still the current one (`transitionID`), that the
/// services it started with are still current (their `id`), that the model has not shut down,
/// and, for storage snapshots, that the snapshot's revision is not older than the last applied.
/// Writes that must outlive their caller (a sign-in's or sign-out's storage write, a server
/// sign-out, download stops, the heartbeat, a deferred retirement) run in main-executor tasks
/// that the model keeps reachable. Hold it through `std::shared_ptr` (`make`, `live`, `testing`).
///
/// Observed fields notify only when a write changes their value; `configuration`, `playback`
/// and each increment of `generation` always notify.
class MacApplicationModel final : public std::enable_shared_from_this<MacApplicationModel> {
public:
    using Issue = MacApplicationIssue;
    using UUID = boost::uuids::uuid;
    using ServicesFactory = std::function<MacApplicationServices(const APIConfiguration&)>;
    using ConfigurationChangeHandler = std::function<void(const APIConfiguration&)>;
    template <class T>
    using Observable = Architecture::Observable<T>;

    /// The telemetry heartbeat's period, on the continuous clock.
    static constexpr Architecture::Duration heartbeatInterval = std::chrono::seconds(60);
    /// How long termination waits for the download stop, the playback shutdown and a pending
    /// storage write before it shuts down anyway.
    static constexpr Architecture::Duration terminationTimeLimit = std::chrono::seconds(10);
    /// The device label every sign-in sends.
    static constexpr const char* signInDeviceLabel = "PC";

    /// The model over `services`. `makeServices` builds the services of another server,
    /// `onConfigurationChange` hears of every change of server.
    static std::shared_ptr<MacApplicationModel> make(MacApplicationServices services, ServicesFactory makeServices,
                                                     ConfigurationChangeHandler onConfigurationChange,
                                                     MacApplicationCollaborators collaborators);
    /// The interactive application's model: the given configuration, else the server the
    /// client preferences restore; live services; every change of server saved in the
    /// preferences. Call on the main executor.
    static std::shared_ptr<MacApplicationModel> live(std::optional<APIConfiguration> configuration = std::nullopt,
                                                     MacApplicationCollaborators collaborators =
                                                         MacApplicationCollaborators::standard());
    /// The test host's model: testing services of the production configuration (and of every
    /// later choice), nothing persisted.
    static std::shared_ptr<MacApplicationModel> testing(MacApplicationCollaborators collaborators =
                                                            MacApplicationCollaborators::standard());

    ~MacApplicationModel();
    MacApplicationModel(const MacApplicationModel&) = delete;
    MacApplicationModel& operator=(const MacApplicationModel&) = delete;

    // Observed state.
    /// The storage's active session as last applied; never taken from a server reply.
    const Observable<std::optional<UserSession>>& session() const noexcept { return session_; }
    const Observable<bool>& isBusy() const noexcept { return isBusy_; }
    const Observable<bool>& isRestoring() const noexcept { return isRestoring_; }
    const Observable<bool>& credentialsAvailable() const noexcept { return credentialsAvailable_; }
    const Observable<std::optional<Issue>>& error() const noexcept { return error_; }
    /// Views may clear or set the issue.
    void setError(std::optional<Issue> issue) { error_.set(issue); }
    /// Counts window invalidations; work that windows start for the signed-in account carries
    /// it and drops results of an older one.
    const Observable<std::uint64_t>& generation() const noexcept { return generation_; }
    const Observable<bool>& isShutdown() const noexcept { return isShutdown_; }
    const Observable<bool>& isTerminating() const noexcept { return isTerminating_; }
    const Observable<bool>& isApplicationActive() const noexcept { return isApplicationActive_; }
    const Observable<APIConfiguration>& configuration() const noexcept { return configuration_; }
    const Observable<std::shared_ptr<MacPlaybackCoordinating>>& playback() const noexcept { return playback_; }
    const Observable<std::optional<MacContentRoute>>& pendingReturnRoute() const noexcept { return pendingReturnRoute_; }

    /// A session with usable tokens, readable credentials, not shut down.
    bool isAuthenticated() const;
    /// The rule of `isAuthenticated`.
    static bool isAuthenticated(const std::optional<UserSession>& session, bool credentialsAvailable, bool isShutdown);
    const std::shared_ptr<MacConnectionChecking>& connectionCheck() const noexcept { return connectionCheck_; }
    /// The composition of the current services; absent in the test host.
    std::shared_ptr<const AppEnvironment> featureEnvironment() const { return services_.environment; }
    const MacApplicationServices& services() const noexcept { return services_; }
    /// Opens a new library window (installed by the root view).
    void setOnOpenLibraryWindow(std::function<void()> action) { onOpenLibraryWindow_ = std::move(action); }

    // Session restore and windows.
    /// Restores the stored session and follows the storage from then on; once.
    Architecture::Task<void> start();
    /// Reads the stored credentials again after they could not be read.
    Architecture::Task<void> retryCredentialRestore();
    /// Registers a window (held weakly); after shutdown the window is closed instead.
    void attach(const std::shared_ptr<MacWindowModeling>& window);
    void detachWindow(UUID id);

    // Sign-in and sign-out.
    /// Signs in; the outcome shows in `session`, `isBusy` and `error`.
    Architecture::Task<void> login(std::string email, std::string password);
    /// Signs out locally first, then on the server; supersedes any transition under way.
    Architecture::Task<void> signOut();

    // Server environments.
    std::vector<EnvironmentOption> environmentOptions() const;
    EnvironmentOption selectedEnvironment() const;
    /// Switches server (or turns every window offline for saved downloads only).
    Architecture::Task<void> selectEnvironment(EnvironmentOption option);
    void enterOfflineMode();

    // Catalog.
    /// The first page of movies through the current services, for a window without a
    /// composition. Fails with a cancellation error when the model is not signed in, busy,
    /// restoring or shut down, and, after the page arrived, when the services, the generation,
    /// the storage's user or any of those conditions changed meanwhile (the page is dropped).
    /// A failure of the services' `movies` is passed on unchanged.
    Architecture::Task<MovieListPage> fetchMovies();

    // Connectivity, activation and termination.
    void checkConnectivity();
    void applicationActivityChanged(bool isActive, Architecture::Date now);
    /// Prepares for termination once; every caller returns when it is done, or when
    /// `terminationTimeLimit` has passed since it began (the model is shut down either way).
    Architecture::Task<void> prepareForTermination();
    /// Stops everything the model runs; once.
    void shutdown();

    // Playback hand-off.
    void play(MacPlaybackRequest request, std::vector<MacPlaybackRequest> upNext,
              const std::shared_ptr<MacWindowModeling>& originatingWindow, std::optional<MacContentRoute> returnRoute);
    /// Plays the downloaded file with nothing up next, returning to the downloads screen; a
    /// download without a playable file plays nothing.
    void playDownload(const MediaDownload& download, const std::shared_ptr<MacWindowModeling>& originatingWindow);
    /// Opens the pending return route in a window.
    void consumeReturnRoute(MacWindowModeling& window);

    /// The current download context, for tests.
    UUID downloadContextID() const noexcept { return downloadContextID_; }
    /// Whether a heartbeat task exists, for tests.
    bool hasHeartbeat() const noexcept { return heartbeatTask_.valid(); }

private:
    struct Revocation {
        UUID servicesID;
        Architecture::TaskHandle<bool> task;
    };
    struct TerminationGate;

    MacApplicationModel(MacApplicationServices services, ServicesFactory makeServices,
                        ConfigurationChangeHandler onConfigurationChange, MacApplicationCollaborators collaborators);

    std::shared_ptr<MacPlaybackCoordinating> makePlayback(const MacApplicationServices& services) const;
    std::vector<std::shared_ptr<MacWindowModeling>> liveWindows() const;

    // Restore.
    Architecture::Task<void> restoreAndObserve();
    Architecture::Task<void> applyStorageState(MacApplicationServices services, bool credentialReadSucceeded);
    static Architecture::Task<void> observe(std::weak_ptr<MacApplicationModel> model, MacApplicationServices services);

    // Transitions.
    UUID beginTransition();
    void finishTransition(UUID id);
    void finishPersistence(UUID id);
    bool isStillCurrent(UUID transitionID, UUID servicesID) const;
    static Architecture::Task<bool> storeSession(std::shared_ptr<SessionStorage> storage, UserSession session);
    static Architecture::Task<bool> clearAndRevoke(std::shared_ptr<MacApplicationModel> model,
                                                   MacApplicationServices services, std::optional<UserSession> session,
                                                   UUID revocationID);
    static Architecture::Task<bool> revoke(MacApplicationServices::Logout logout, UserSession session);

    // Retirement and reconciliation.
    void invalidateWindows();
    void invalidateDownloadAuthority();
    void reconcileDownloads();
    void reconcileTelemetry();
    void retireServices(MacApplicationServices services);
    void cancelHeartbeat();
    static Architecture::Task<void> drain(Architecture::TaskHandle<void> predecessor, Architecture::TaskHandle<void> stop);
    static Architecture::Task<void> heartbeat(std::shared_ptr<Architecture::Clock> clock,
                                              std::shared_ptr<SessionTelemetryReporting> reporter);
    static Architecture::Task<void> retireAfterPendingWork(std::shared_ptr<MacApplicationModel> model,
                                                           MacApplicationServices services,
                                                           Architecture::TaskHandle<bool> persistence);

    // Environments.
    Architecture::Task<void> changeEnvironment(APIConfiguration configuration);

    // Termination.
    static Architecture::Task<void> terminate(std::weak_ptr<MacApplicationModel> model,
                                              Architecture::TaskHandle<bool> persistence,
                                              std::shared_ptr<SessionTelemetryReporting> reporter,
                                              std::shared_ptr<MacPlaybackCoordinating> playback,
                                              Architecture::TaskHandle<void> downloads,
                                              std::shared_ptr<Architecture::Clock> clock);
    static Architecture::Task<void> terminationWork(std::weak_ptr<MacApplicationModel> model,
                                                    Architecture::TaskHandle<bool> persistence,
                                                    std::shared_ptr<SessionTelemetryReporting> reporter,
                                                    std::shared_ptr<MacPlaybackCoordinating> playback,
                                                    Architecture::TaskHandle<void> downloads,
                                                    std::shared_ptr<TerminationGate> gate);
    static Architecture::Task<void> terminationTimer(std::shared_ptr<Architecture::Clock> clock,
                                                     std::shared_ptr<TerminationGate> gate);

    // What the composition provides.
    std::shared_ptr<SessionTelemetryReporting> telemetryReporter() const;
    std::shared_ptr<DownloadTransferCoordinating> downloadTransferCoordinator() const;
    static void updateSceneActivity(const MacApplicationServices& services, bool isActive);
    static void scheduleIdentityChange(const MacApplicationServices& services, bool isAuthenticated);
    static void submitHeartbeat(SessionTelemetryReporting& reporter);
    static void submitActivity(SessionTelemetryReporting& reporter, bool isActive);
    static Architecture::Task<void> recordSessionEnded(std::shared_ptr<SessionTelemetryReporting> reporter);

    // Observed.
    Observable<std::optional<UserSession>> session_;
    Observable<bool> isBusy_{false};
    Observable<bool> isRestoring_{true};
    Observable<bool> credentialsAvailable_{false};
    Observable<std::optional<Issue>> error_;
    Observable<std::uint64_t> generation_{0};
    Observable<bool> isShutdown_{false};
    Observable<bool> isTerminating_{false};
    Observable<bool> isApplicationActive_{false};
    Observable<APIConfiguration> configuration_;
    Observable<std::shared_ptr<MacPlaybackCoordinating>> playback_;
    Observable<std::optional<MacContentRoute>> pendingReturnRoute_;

    // Plain.
    std::shared_ptr<MacConnectionChecking> connectionCheck_;
    std::function<void()> onOpenLibraryWindow_;
    std::shared_ptr<MacDownloadTransferLifecycling> downloadLifecycle_;
    UUID downloadContextID_;
    Architecture::TaskHandle<void> downloadDrain_;
    Architecture::TaskHandle<void> terminationTask_;
    Architecture::TaskHandle<void> heartbeatTask_;
    std::optional<Architecture::Date> backgroundedAt_;
    MacApplicationServices services_;
    ServicesFactory makeServices_;
    ConfigurationChangeHandler onConfigurationChange_;
    MacApplicationCollaborators collaborators_;
    Architecture::TaskHandle<void> observationTask_;
    bool hasStarted_ = false;
    std::optional<UUID> transitionID_;
    Architecture::TaskHandle<bool> persistenceTask_;
    std::optional<UUID> persistenceID_;
    std::map<UUID, Revocation> revocations_;
    std::optional<std::uint64_t> appliedRevision_;
    std::map<UUID, std::weak_ptr<MacWindowModeling>> windows_;
    std::optional<std::string> appVersion_;
};

} // namespace Vantrel
