#pragma once

#include "architecture/di/DependencyContainer.h"
#include "architecture/logging/ConsoleLogger.h"
#include "client/config/APIConfiguration.h"
#include "client/config/Bundle.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/config/ProcessEnvironment.h"
#include "client/config/ServerStorageNames.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/NetworkFactory.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"

#include <memory>
#include <optional>

namespace Vantrel {

class SessionStore;
class SessionTelemetryRelay;

/// One composition of the client's services for one server configuration. Only `bootstrap`
/// makes it; nothing in it changes afterwards. Copies share every object (storage, store,
/// relay, the factory's transport, the registered values); two bootstraps share none of them.
struct AppEnvironment {
    APIConfiguration configuration;
    std::shared_ptr<SessionStorage> sessionStorage;
    /// The main executor's observable view of the session storage.
    std::shared_ptr<SessionStore> sessionStore;
    /// The clients' factory with this composition's transport, its retirement, the credential
    /// refresher and the token-refresh coordinator.
    NetworkFactory networkFactory;
    /// Every registered value of the composition; windows make their dependency contexts from it.
    Architecture::DependencyContainer container;
    /// Reaches this composition's telemetry reporter (scene activity, identity changes, the end
    /// of the app session).
    std::shared_ptr<SessionTelemetryRelay> sessionTelemetryRelay;

    /// What the bootstrap takes from the system, so that it keeps no state of its own in
    /// process-wide objects and tests can hand it a private world.
    struct Platform {
        /// The standard defaults suite: queues, stored sessions, per-server keys.
        std::shared_ptr<UserDefaults> standardDefaults;
        /// The token store of a session persistence the bootstrap makes itself (when it is
        /// given none).
        std::shared_ptr<SessionTokenStoring> defaultTokenStore;
        /// The process environment, read for the movie-database credentials and the UI-test
        /// switches.
        EnvironmentLookup environment;
        /// The application's bundle information (movie-database credentials).
        Bundle bundle;
        /// Where per-server folders (home snapshots, downloads) go.
        std::shared_ptr<const UserDirectoryProviding> directories;
        /// Where the console logger writes.
        Architecture::ConsoleLogger::Sink consoleSink;
        /// The stream proxy's registrations, as the session storage drives them.
        SessionStorage::StreamAuthorization streamAuthorization;
        /// The composition's clock (the logger's times, the transfer coordinator's polls and
        /// the screens' clock); none: the system clock.
        std::shared_ptr<Architecture::Clock> clock = nullptr;

        /// This system's: the file-backed standard suite, the libsecret keychain (never
        /// prompting), the process environment, the main bundle, the XDG folders, standard
        /// output and the process-wide stream proxy.
        static Platform live();
    };

    /// Builds every service of one server in a fixed order and returns the composition; cannot
    /// fail. Call on the main executor. No configuration: the development preset. No session
    /// persistence: one over the standard defaults and the platform's token store under the
    /// configuration's namespace. Starts one task only: a flush of the telemetry and then the
    /// error reports queued by earlier runs, which it does not wait for.
    static AppEnvironment bootstrap(std::optional<APIConfiguration> configuration,
                                    std::shared_ptr<DeviceInfoProviding> deviceInfoProvider,
                                    std::shared_ptr<PlatformCapabilitiesProviding> platformCapabilitiesProvider,
                                    std::optional<SessionPersistence> sessionPersistence = std::nullopt,
                                    Platform platform = Platform::live());
};

} // namespace Vantrel
