/*
 * Makes the values that the application keys give when nothing has been set: a client that
 * refuses, no-op or default providers, stub and in-memory repositories, and use cases built over
 * those repositories. A use case takes its repository through `sharedDefaultValue`, so it works on
 * the same object that a reader of the repository key's default gets.
 */
#include "client/app/AppDependencyKeys.h"

#include "architecture/logging/ConsoleLogger.h"
#include "client/app/ConsoleRedaction.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/data/stubs/InMemoryUserRepository.h"
#include "client/data/stubs/StubSessionRepository.h"
#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/networking/SessionCredentialRefreshing.h"
#include "client/support/UnavailableDefault.h"
#include "network/client/NetworkClient.h"

#include <chrono>

namespace Vantrel {

namespace {

/// Sends nothing: every request fails before anything leaves the process.
class UnavailableAuthenticatedNetworkClient final : public VantrelNetwork::NetworkClient {
public:
    // Neither the request nor the body reader is touched, so a request that could not even be
    // converted fails with the same message.
    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible&,
                                                                    VantrelNetwork::ResponseBodyReader) override
    {
        return refuseUnavailable<VantrelNetwork::NetworkResponse>("Authenticated network client is unavailable.");
    }
};

} // namespace

std::shared_ptr<Architecture::Logger> makeUseCaseDefaultLogger()
{
    // Every call makes a new logger with its own clock, so no two use-case defaults share one. The
    // `false` keeps private metadata hidden, and the writer goes through `secretRedactingSink`
    // rather than being handed to the logger bare.
    return std::make_shared<Architecture::ConsoleLogger>(std::make_shared<Architecture::SystemClock>(),
                                                         Architecture::LogLevel::info, false,
                                                         secretRedactingSink(Architecture::ConsoleLogger::writeToStandardOutput));
}

AuthenticatedNetworkClientKey::Value AuthenticatedNetworkClientKey::defaultValue()
{
    return std::make_shared<UnavailableAuthenticatedNetworkClient>();
}

SessionCredentialRefresherKey::Value SessionCredentialRefresherKey::defaultValue()
{
    return std::make_shared<UnavailableSessionCredentialRefresher>();
}

UserRepositoryKey::Value UserRepositoryKey::defaultValue()
{
    return std::make_shared<InMemoryUserRepository>(std::make_shared<Architecture::SystemClock>(),
                                                    std::vector<UserDTO>{}, std::chrono::milliseconds(120));
}

SessionRepositoryKey::Value SessionRepositoryKey::defaultValue()
{
    // The placeholder is plain data here: any thread may build it, so a first read off the
    // main thread needs no hop.
    return std::make_shared<StubSessionRepository>(UserSession::placeholder());
}

AuthUseCaseKey::Value AuthUseCaseKey::defaultValue()
{
    return AuthUseCase(Architecture::detail::sharedDefaultValue<SessionRepositoryKey>(), makeUseCaseDefaultLogger());
}

UserUseCaseKey::Value UserUseCaseKey::defaultValue()
{
    // Going through `defaultValue()` instead would give this use case a second in-memory
    // repository, apart from the one that readers of the repository key share.
    return UserUseCase(Architecture::detail::sharedDefaultValue<UserRepositoryKey>(), makeUseCaseDefaultLogger());
}

DownloadTransferCoordinatorKey::Value DownloadTransferCoordinatorKey::defaultValue()
{
    return std::make_shared<NoopDownloadTransferCoordinator>();
}

DeviceInfoProviderKey::Value DeviceInfoProviderKey::defaultValue()
{
    return std::make_shared<NoopDeviceInfoProvider>();
}

PlatformCapabilitiesProviderKey::Value PlatformCapabilitiesProviderKey::defaultValue()
{
    return std::make_shared<DefaultPlatformCapabilitiesProvider>();
}

} // namespace Vantrel
