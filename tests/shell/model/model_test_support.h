#pragma once

// Recording stand-ins for the application model's collaborators, and a harness that runs the
// model on a drivable main loop with a manual clock and real session storages.

#include "architecture/core/ManualClock.h"
#include "client/app/AppDependencyKeys.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "platform/CurlApplicationURLSession.h"
#include "shell/composition/AppEnvironment.h"
#include "support/FakeServer.h"
#include "support/LoopKeeper.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/session_test_support.h"
#include "client/support/RandomUUID.h"
#include "platform/FileUserDefaults.h"
#include "shell/model/MacApplicationModel.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::ModelTesting {

using Architecture::Task;
using Architecture::TaskHandle;
using UUID = boost::uuids::uuid;
using Log = std::shared_ptr<std::vector<std::string>>;

/// A door that tasks wait at until the test opens it. Main thread only.
class Latch {
public:
    Task<void> wait()
    {
        if (open_) {
            co_return;
        }
        ++waiting_;
        co_await Architecture::withContinuation<void>(
            [this](Architecture::Continuation<void> continuation) { waiters_.push_back(std::move(continuation)); });
    }
    void open()
    {
        open_ = true;
        for (auto& waiter : std::exchange(waiters_, {})) {
            waiter.resume();
        }
    }
    /// Holds later arrivals again.
    void close() { open_ = false; }
    bool isOpen() const noexcept { return open_; }
    int waiting() const noexcept { return waiting_; }

private:
    bool open_ = false;
    int waiting_ = 0;
    std::vector<Architecture::Continuation<void>> waiters_;
};

inline Task<void> waitAt(std::shared_ptr<Latch> latch)
{
    co_await latch->wait();
}

/// A video-site trailer request of this title: the simplest request the model passes along.
inline MacPlaybackRequest playbackRequest(std::string title)
{
    return MacPlaybackRequest(MacPlaybackRequest::Media::providerTrailer(title), title, std::nullopt, std::nullopt,
                              MacPlaybackRequest::StartBehavior::resume, std::nullopt);
}

inline Task<void> nothing()
{
    co_return;
}

class RecordingWindow final : public MacWindowModeling {
public:
    explicit RecordingWindow(Log log = std::make_shared<std::vector<std::string>>()) : log(std::move(log)) {}

    UUID id() const override { return id_; }
    bool isClosed() const override { return closed; }
    bool isOffline() const override { return offline; }
    std::function<void()> focusHandler() const override { return focus; }
    void applicationDidChange() override { record("didChange"); }
    void close() override
    {
        if (closed) {
            return;
        }
        closed = true;
        record("close");
        if (auto model = application.lock()) {
            model->detachWindow(id_);
        }
    }
    void submitOpen(MacContentRoute route, std::optional<std::uint64_t> generation) override
    {
        record(std::string("open:") + (route.isDownloads() ? "downloads" : "?") + ":" +
               (generation ? std::to_string(*generation) : "none"));
    }
    void submitRefresh() override { record("refresh"); }
    void submitContinueOffline() override
    {
        record("continueOffline");
        offline = true;
    }
    Task<void> submitReturnOnline() override
    {
        record("returnOnline");
        offline = false;
        co_return;
    }

    /// Calls of one kind, counted.
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    std::weak_ptr<MacApplicationModel> application;
    bool closed = false;
    bool offline = false;
    std::function<void()> focus;
    std::vector<std::string> calls;
    Log log;

private:
    void record(const std::string& call)
    {
        calls.push_back(call);
        log->push_back("window." + call);
    }
    UUID id_ = randomUUID();
};

class RecordingConnectionCheck final : public MacConnectionChecking {
public:
    explicit RecordingConnectionCheck(Log log) : log(std::move(log)) {}
    MacConnectionCheckState state() const override { return currentState; }
    bool isChecking() const override { return checking; }
    void check(const APIConfiguration& configuration, bool preservingAvailableState) override
    {
        checks.push_back(configuration);
        preserved.push_back(preservingAvailableState);
        log->push_back("check");
    }
    void cancel() override
    {
        ++cancels;
        checking = false;
        currentState = MacConnectionCheckState::idle;
        log->push_back("cancelCheck");
    }

    MacConnectionCheckState currentState = MacConnectionCheckState::idle;
    bool checking = false;
    std::vector<APIConfiguration> checks;
    std::vector<bool> preserved;
    int cancels = 0;
    Log log;
};

class RecordingPlayback final : public MacPlaybackCoordinating {
public:
    explicit RecordingPlayback(Log log) : log(std::move(log)) {}
    void play(MacPlaybackRequest request, std::vector<MacPlaybackRequest> upNext) override
    {
        plays.push_back(request);
        upNexts.push_back(std::move(upNext));
        current = std::move(request);
    }
    void setOnCompletion(CompletionHandler handler) override { onCompletion = std::move(handler); }
    void stop() override
    {
        ++stops;
        current.reset();
    }
    void shutdown() override
    {
        ++shutdowns;
        log->push_back("playback.shutdown");
    }
    /// The playing request reaches the end of its media.
    void finish()
    {
        MacPlaybackRequest finished = current.value_or(playbackRequest(""));
        current.reset();
        if (onCompletion) {
            onCompletion(finished);
        }
    }

    std::vector<MacPlaybackRequest> plays;
    std::vector<std::vector<MacPlaybackRequest>> upNexts;
    std::optional<MacPlaybackRequest> current;
    CompletionHandler onCompletion;
    int stops = 0;
    int shutdowns = 0;
    Log log;
};

class RecordingDownloadLifecycle final : public MacDownloadTransferLifecycling {
public:
    struct Activation {
        UUID contextID;
        UUID ownerID;
        std::shared_ptr<DownloadTransferCoordinating> coordinator;
    };
    struct Stop {
        UUID contextID;
        std::optional<UUID> ownerID;
        TaskHandle<void> task;
    };

    explicit RecordingDownloadLifecycle(Log log) : log(std::move(log)) {}

    TaskHandle<void> scheduleActivation(UUID contextID, UUID ownerID,
                                        std::shared_ptr<DownloadTransferCoordinating> coordinator) override
    {
        activations.push_back(Activation{contextID, ownerID, std::move(coordinator)});
        return spawned(nothing());
    }
    TaskHandle<void> scheduleStop(UUID contextID, std::optional<UUID> ownerID) override
    {
        std::shared_ptr<Latch> latch = std::make_shared<Latch>();
        if (!holdStops) {
            latch->open();
        }
        stopLatches.push_back(latch);
        TaskHandle<void> task = spawned(waitAt(latch));
        stops.push_back(Stop{contextID, ownerID, task});
        log->push_back("downloads.stop");
        return task;
    }
    Task<void> resumePendingDownloads(UUID contextID, UUID ownerID) override
    {
        resumes.emplace_back(contextID, ownerID);
        co_return;
    }
    TaskHandle<void> shutdown() override
    {
        ++shutdowns;
        log->push_back("downloads.shutdown");
        return spawned(waitAt(shutdownLatch));
    }

    bool holdStops = false;
    std::vector<Activation> activations;
    std::vector<Stop> stops;
    std::vector<std::shared_ptr<Latch>> stopLatches;
    std::vector<std::pair<UUID, UUID>> resumes;
    int shutdowns = 0;
    /// Holds the shutdown's remaining transitions until opened; open by default.
    std::shared_ptr<Latch> shutdownLatch = [] {
        auto latch = std::make_shared<Latch>();
        latch->open();
        return latch;
    }();
    Log log;

private:
    static TaskHandle<void> spawned(Task<void> task)
    {
        return Architecture::spawn(std::move(task), &Architecture::mainExecutor());
    }
};

/// A telemetry reporter that records the lifecycle steps and identity changes it hears of; any
/// thread (the relay calls it from the pool).
class RecordingReporter final : public SessionTelemetryReporting {
public:
    void submitLifecycle(ClientSessionLifecycleEvent event) override { add(submitted_, event); }
    void submitScreen(std::string) override {}
    void submitAction(std::string, std::optional<std::string>, std::optional<std::string>) override {}
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        return std::nullopt;
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return std::nullopt; }
    Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override
    {
        add(recorded_, event);
        co_return;
    }
    Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override
    {
        add(recorded_, event);
        co_return;
    }
    Task<void> activeIdentityDidChange() override
    {
        std::lock_guard lock(mutex_);
        ++identityChanges_;
        co_return;
    }
    Task<void> flush() override { co_return; }

    std::vector<ClientSessionLifecycleEvent> submitted() const
    {
        std::lock_guard lock(mutex_);
        return submitted_;
    }
    std::vector<ClientSessionLifecycleEvent> recorded() const
    {
        std::lock_guard lock(mutex_);
        return recorded_;
    }
    int identityChanges() const
    {
        std::lock_guard lock(mutex_);
        return identityChanges_;
    }
    int submittedCount(ClientSessionLifecycleEvent event) const
    {
        const auto events = submitted();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

private:
    void add(std::vector<ClientSessionLifecycleEvent>& events, ClientSessionLifecycleEvent event)
    {
        std::lock_guard lock(mutex_);
        events.push_back(event);
    }
    mutable std::mutex mutex_;
    std::vector<ClientSessionLifecycleEvent> submitted_;
    std::vector<ClientSessionLifecycleEvent> recorded_;
    int identityChanges_ = 0;
};

inline UserSession session(unsigned char n, bool isAdmin = false, std::string access = "",
                           std::string refresh = "")
{
    UserSession made = SessionTestSupport::makeSession(n, access.empty() ? "access-" + std::to_string(n) : access,
                                                       refresh.empty() ? "refresh-" + std::to_string(n) : refresh);
    User user = made.user();
    user.setIsAdmin(isAdmin);
    return UserSession(std::move(user), made.accessToken(), made.refreshToken());
}

/// The application model on a drivable main loop, with a manual clock, recording collaborators
/// and, per server, a real session storage over an in-memory keychain and a defaults suite in a
/// scratch folder. Sign-in and sign-out go to scripted functions.
struct Harness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    Testing::ScratchFolder folder;
    Log log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    std::shared_ptr<RecordingConnectionCheck> connectionCheck = std::make_shared<RecordingConnectionCheck>(log);
    std::shared_ptr<RecordingDownloadLifecycle> downloads = std::make_shared<RecordingDownloadLifecycle>(log);
    std::vector<std::shared_ptr<RecordingPlayback>> playbacks;
    std::shared_ptr<SessionTestSupport::ScriptedTokenStore> keychain =
        std::make_shared<SessionTestSupport::ScriptedTokenStore>();

    /// Sign-in: the requests received, and the answer (a session for the address by default).
    std::vector<LoginRequest> logins;
    std::function<Task<UserSession>(LoginRequest)> answerLogin;
    /// The services' first movie page: how often it was asked for, and the answer (an empty
    /// page by default).
    int movieFetches = 0;
    std::function<Task<MovieListPage>()> answerMovies;
    /// Sign-out on the server: the sessions received; fails while `refuseLogout`.
    std::vector<UserSession> logouts;
    bool refuseLogout = false;
    std::shared_ptr<Latch> logoutLatch = openLatch();
    /// Each storage's before-change hook waits here (open by default).
    std::shared_ptr<Latch> storageWriteLatch = openLatch();
    /// Services made, and how often each was retired (by services id).
    std::vector<MacApplicationServices> made;
    std::map<UUID, int> retired;
    std::vector<APIConfiguration> configurationChanges;

    std::shared_ptr<MacApplicationModel> model;

    /// With `composed`, every services value carries a composition of its own (a bootstrap over
    /// in-memory standard defaults and keychain), whose container resolves `reporter` and
    /// `coordinator` (its relay keeps the composition's own reporter). With
    /// `realTelemetry`, the composition keeps its own reporter, and the model uses the
    /// composition's session storage.
    bool composed = false;
    bool realTelemetry = false;
    Testing::FakeServer server;
    std::shared_ptr<InMemoryUserDefaults> standardDefaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<MacQualificationTokenStore> compositionKeychain = std::make_shared<MacQualificationTokenStore>();
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    std::shared_ptr<DownloadTransferCoordinating> coordinator = std::make_shared<NoopDownloadTransferCoordinator>();
    /// When set, each composition registers a coordinator of its own, made here, instead.
    std::function<std::shared_ptr<DownloadTransferCoordinating>()> makeCoordinator;
    /// When set, the model drives this lifecycle instead of the recording one.
    std::shared_ptr<MacDownloadTransferLifecycling> downloadLifecycle;
    std::vector<std::shared_ptr<const AppEnvironment>> environments;

    APIConfiguration serverConfiguration() const { return APIConfiguration(VantrelNetwork::URL(server.baseURL())); }

    std::shared_ptr<const AppEnvironment> compose(const APIConfiguration& configuration)
    {
        ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
        AppEnvironment::Platform platform{
            standardDefaults,
            compositionKeychain,
            environmentLookup({}),
            Bundle::main(),
            std::make_shared<FixedUserDirectories>(folder.path() / "support", folder.path() / "caches",
                                                   folder.path() / "tmp"),
            [](const std::string&) {},
            SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}}};
        AppEnvironment environment =
            AppEnvironment::bootstrap(configuration, std::make_shared<NoopDeviceInfoProvider>(),
                                      std::make_shared<DefaultPlatformCapabilitiesProvider>(), std::nullopt,
                                      std::move(platform));
        if (!realTelemetry) {
            environment.container.register_<SessionTelemetryReporterKey>(reporter);
        }
        environment.container.register_<DownloadTransferCoordinatorKey>(makeCoordinator ? makeCoordinator() : coordinator);
        keeper.watch(environment.sessionStorage);
        environments.push_back(std::make_shared<const AppEnvironment>(std::move(environment)));
        return environments.back();
    }

    static std::shared_ptr<Latch> openLatch()
    {
        auto latch = std::make_shared<Latch>();
        latch->open();
        return latch;
    }

    MacApplicationServices makeServices(const APIConfiguration& configuration)
    {
        auto defaults = std::make_shared<FileUserDefaults>(folder.path(), "suite-" + std::to_string(made.size()));
        SessionPersistence persistence(defaults, keychain, configuration.sessionPersistenceNamespace(), {},
                                       SessionPersistence::CredentialStorage::atomicSnapshot);
        SessionStorage::Hooks hooks;
        hooks.beforeActiveUserIdentityChange = [latch = storageWriteLatch](std::optional<UUID>,
                                                                          std::optional<UUID>) -> Task<void> {
            co_await latch->wait();
        };
        SessionStorage::StreamAuthorization streams{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}};
        // The storage's actor runs on the main loop too, so running the loop until it is idle
        // settles everything.
        auto storage =
            keeper.watch(SessionStorage::make(std::move(persistence), std::move(hooks), std::move(streams), &loop));
        const UUID id = randomUUID();
        MacApplicationServices services(
            id, configuration, storage,
            [this](LoginRequest request) -> Task<UserSession> {
                logins.push_back(request);
                if (answerLogin) {
                    co_return co_await answerLogin(std::move(request));
                }
                co_return session(static_cast<unsigned char>(logins.size()));
            },
            [this](UserSession signedOut) -> Task<void> {
                logouts.push_back(signedOut);
                co_await logoutLatch->wait();
                if (refuseLogout) {
                    throw std::runtime_error("server refused the sign-out");
                }
            },
            [this]() -> Task<MovieListPage> {
                ++movieFetches;
                if (answerMovies) {
                    co_return co_await answerMovies();
                }
                co_return MovieListPage({}, PageMetadata(1, 24, 0, 0));
            },
            [this, id] {
                ++retired[id];
                log->push_back("retire");
            },
            nullptr);
        if (composed) {
            services.environment = compose(configuration);
            MacApplicationServices composition(*services.environment);
            if (realTelemetry) {
                services.storage = composition.storage;
            }
            services.retire = [this, id, retire = composition.retire] {
                ++retired[id];
                log->push_back("retire");
                retire();
            };
        }
        made.push_back(services);
        return services;
    }

    MacApplicationCollaborators collaborators()
    {
        return MacApplicationCollaborators{
            [this] { return connectionCheck; },
            [this](const AppEnvironment&) {
                playbacks.push_back(std::make_shared<RecordingPlayback>(log));
                return playbacks.back();
            },
            [this]() -> std::shared_ptr<MacDownloadTransferLifecycling> {
                return downloadLifecycle ? downloadLifecycle : downloads;
            },
            clock,
        };
    }

    /// Makes the model over the first services (production), without starting it.
    std::shared_ptr<MacApplicationModel> makeModel(APIConfiguration configuration = APIConfiguration::production())
    {
        model = MacApplicationModel::make(
            makeServices(configuration),
            [this](const APIConfiguration& next) {
                log->push_back("makeServices");
                return makeServices(next);
            },
            [this](const APIConfiguration& next) {
                configurationChanges.push_back(next);
                log->push_back("configurationChanged");
            },
            collaborators());
        return model;
    }

    std::shared_ptr<SessionStorage> storage() { return model->services().storage; }

    /// Runs an operation to its end on the main loop.
    template <class T>
    T run(Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task), std::chrono::seconds(10));
    }
    /// Starts an operation on the main loop and runs the loop until nothing is left to do.
    TaskHandle<void> begin(Task<void> task)
    {
        TaskHandle<void> handle = Architecture::spawn(std::move(task), &loop);
        loop.runUntilIdle();
        return handle;
    }
    void idle() { loop.runUntilIdle(); }
    void advance(Architecture::Duration duration)
    {
        clock->advance(duration);
        loop.runUntilIdle();
    }

    /// Makes and starts the model, with a stored session first when given.
    void startModel(std::optional<UserSession> stored = std::nullopt)
    {
        makeModel();
        if (stored) {
            EXPECT_TRUE(run(storage()->setSession(*stored)));
        }
        run(model->start());
        idle();
    }

    std::shared_ptr<RecordingWindow> attachWindow()
    {
        auto window = std::make_shared<RecordingWindow>(log);
        window->application = model;
        model->attach(window);
        return window;
    }

    /// Runs the loop until `done` holds (bounded): for work that passes through the pool. Once a
    /// storage's stream has ended (shutdown, change of server), a pool task may hold the
    /// storage's actor for a moment, and what waits for it then arrives on the loop later.
    void until(const std::function<bool()>& done)
    {
        ASSERT_TRUE(loop.runUntil(done, std::chrono::seconds(10)));
        loop.runUntilIdle();
    }

    ~Harness()
    {
        // Let held work end so no task outlives the loop.
        storageWriteLatch->open();
        logoutLatch->open();
        downloads->shutdownLatch->open();
        for (auto& latch : downloads->stopLatches) {
            latch->open();
        }
        loop.runUntilIdle();
        if (model) {
            model->shutdown();
            loop.runUntilIdle();
        }
        // An ended storage stream lets go of its storage through a pool task that comes back
        // to the storage's executor (this loop): run the loop until every storage is gone.
        made.clear();
        environments.clear();
        model.reset();
        keeper.wait();
    }
};

} // namespace Vantrel::ModelTesting
