#pragma once

// The dependency keys of the application: one key type per repository, use case, reporter and
// provider, each with the default that code outside a composition reads (previews, tests, the
// test host). The composition root writes the live values into the dependency values it
// installs. Read a key as `values.get<UserRepositoryKey>()` or through its accessor
// (`userRepository(values)`, `setUserRepository(values, …)`).
//
// Defaults are made once per process, on the first read of the key, and never destroyed.
// A use case's default is built over its repository key's default object (never over the value
// some dependency values hold for that key) and a console logger of its own: the system clock,
// minimum level info, private metadata hidden, standard output.
//
// Until a repository key has a stub, its default refuses every call with a network `AppError`
// and touches nothing.

#include "architecture/di/DependencyValues.h"
#include "client/reporting/ErrorReporting.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/usecases/AuthUseCase.h"
#include "client/usecases/UserUseCase.h"

#include <memory>

namespace VantrelNetwork {
class NetworkClient;
}

namespace Vantrel {

class DeviceInfoProviding;
class DownloadTransferCoordinating;
class PlatformCapabilitiesProviding;
class SessionCredentialRefreshing;
class SessionRepository;
class UserRepository;

/// The signed-in client. Default: a client that sends nothing and fails every request with
/// `AppError::network("Authenticated network client is unavailable.")`.
struct AuthenticatedNetworkClientKey {
    using Value = std::shared_ptr<VantrelNetwork::NetworkClient>;
    static Value defaultValue();
};

/// Default: an `UnavailableSessionCredentialRefresher`, which never gives a token.
struct SessionCredentialRefresherKey {
    using Value = std::shared_ptr<const SessionCredentialRefreshing>;
    static Value defaultValue();
};

/// Default: an `InMemoryUserRepository` with the system clock, no users and a delay of 120 ms.
struct UserRepositoryKey {
    using Value = std::shared_ptr<UserRepository>;
    static Value defaultValue();
};

/// Default: a `StubSessionRepository` handing out `UserSession::placeholder()`.
struct SessionRepositoryKey {
    using Value = std::shared_ptr<SessionRepository>;
    static Value defaultValue();
};

/// Default: made over the default of `SessionRepositoryKey`.
struct AuthUseCaseKey {
    using Value = AuthUseCase;
    static Value defaultValue();
};

/// Default: made over the default of `UserRepositoryKey`.
struct UserUseCaseKey {
    using Value = UserUseCase;
    static Value defaultValue();
};

/// Default: a `NoopDownloadTransferCoordinator`.
struct DownloadTransferCoordinatorKey {
    using Value = std::shared_ptr<DownloadTransferCoordinating>;
    static Value defaultValue();
};

/// Default: a `NoopDeviceInfoProvider`.
struct DeviceInfoProviderKey {
    using Value = std::shared_ptr<DeviceInfoProviding>;
    static Value defaultValue();
};

/// Default: a `DefaultPlatformCapabilitiesProvider` reporting all three capabilities.
struct PlatformCapabilitiesProviderKey {
    using Value = std::shared_ptr<PlatformCapabilitiesProviding>;
    static Value defaultValue();
};

// Two keys live with their owners, with their accessors: `ErrorReporterKey` (default
// `NoopErrorReporter`; `errorReporter` / `setErrorReporter`) in client/reporting/ErrorReporting.h
// and `SessionTelemetryReporterKey` (default `NoopSessionTelemetryReporter`;
// `sessionTelemetryReporter` / `setSessionTelemetryReporter`) in
// client/telemetry/SessionTelemetryReporting.h.

// Accessors: `name(values)` reads the key, `setName(values, value)` writes it.
using AppValues = Architecture::DependencyValues;
inline AuthenticatedNetworkClientKey::Value authenticatedNetworkClient(const AppValues& v) { return v.get<AuthenticatedNetworkClientKey>(); }
inline void setAuthenticatedNetworkClient(AppValues& v, AuthenticatedNetworkClientKey::Value value) { v.set<AuthenticatedNetworkClientKey>(std::move(value)); }
inline SessionCredentialRefresherKey::Value sessionCredentialRefresher(const AppValues& v) { return v.get<SessionCredentialRefresherKey>(); }
inline void setSessionCredentialRefresher(AppValues& v, SessionCredentialRefresherKey::Value value) { v.set<SessionCredentialRefresherKey>(std::move(value)); }
inline UserRepositoryKey::Value userRepository(const AppValues& v) { return v.get<UserRepositoryKey>(); }
inline void setUserRepository(AppValues& v, UserRepositoryKey::Value value) { v.set<UserRepositoryKey>(std::move(value)); }
inline SessionRepositoryKey::Value sessionRepository(const AppValues& v) { return v.get<SessionRepositoryKey>(); }
inline void setSessionRepository(AppValues& v, SessionRepositoryKey::Value value) { v.set<SessionRepositoryKey>(std::move(value)); }
inline AuthUseCaseKey::Value authUseCase(const AppValues& v) { return v.get<AuthUseCaseKey>(); }
inline void setAuthUseCase(AppValues& v, AuthUseCaseKey::Value value) { v.set<AuthUseCaseKey>(std::move(value)); }
inline UserUseCaseKey::Value userUseCase(const AppValues& v) { return v.get<UserUseCaseKey>(); }
inline void setUserUseCase(AppValues& v, UserUseCaseKey::Value value) { v.set<UserUseCaseKey>(std::move(value)); }
inline DownloadTransferCoordinatorKey::Value downloadTransferCoordinator(const AppValues& v) { return v.get<DownloadTransferCoordinatorKey>(); }
inline void setDownloadTransferCoordinator(AppValues& v, DownloadTransferCoordinatorKey::Value value) { v.set<DownloadTransferCoordinatorKey>(std::move(value)); }
inline DeviceInfoProviderKey::Value deviceInfoProvider(const AppValues& v) { return v.get<DeviceInfoProviderKey>(); }
inline void setDeviceInfoProvider(AppValues& v, DeviceInfoProviderKey::Value value) { v.set<DeviceInfoProviderKey>(std::move(value)); }
inline PlatformCapabilitiesProviderKey::Value platformCapabilitiesProvider(const AppValues& v) { return v.get<PlatformCapabilitiesProviderKey>(); }
inline void setPlatformCapabilitiesProvider(AppValues& v, PlatformCapabilitiesProviderKey::Value value) { v.set<PlatformCapabilitiesProviderKey>(std::move(value)); }

/// The console logger a use-case default gets: its own, with the system clock, minimum level
/// info, private metadata hidden, lines to standard output.
std::shared_ptr<Architecture::Logger> makeUseCaseDefaultLogger();

} // namespace Vantrel
