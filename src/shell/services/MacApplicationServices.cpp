/*
 * Builds the bundle of services the application model uses, either over a full composition or as
 * an inert one for tests. The live path makes the token store first, then the persistence over it,
 * then the composition, and finally wraps the composition's use case, catalog and transport in
 * four functions. Those functions capture shared pointers, so copies of a bundle work on the same
 * objects and a running task does not need the bundle that started it. Both paths end in the
 * memberwise constructor.
 */
#include "shell/services/MacApplicationServices.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/AppDependencyKeys.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/reporting/ErrorReporting.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/usecases/AuthUseCase.h"
#include "platform/LibsecretKeychain.h"
#include "platform/LinuxDeviceInfo.h"
#include "client/app/SessionTelemetryRelay.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/services/MacKeychainConfiguration.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionTokenStoring.h"
#include "client/support/RandomUUID.h"
#include "platform/FileUserDefaults.h"
#include "shell/services/MacApplicationIssue.h"

#include <coroutine>
#include <system_error>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

/// The test host never signs in, and sends nothing trying.
Task<UserSession> refusedSignIn(LoginRequest)
{
    // Nothing is waited for, but the co_await makes this function a coroutine. Without it the
    // throw would leave the call itself, before the caller had a task to await.
    co_await std::suspend_never{};
    throw MacApplicationIssueError(MacApplicationIssue::loginFailed);
}

/// Sign-in and sign-out through the composition's authentication use case; failures pass
/// through unchanged. (Coroutines of their own, so that each frame holds the use case.)
Task<UserSession> signIn(std::shared_ptr<const AuthUseCase> auth, LoginRequest request)
{
    co_return co_await auth->login(std::move(request));
}

Task<void> signOut(std::shared_ptr<const AuthUseCase> auth, UserSession session)
{
    co_await auth->logout(std::move(session));
}

/// Ends the telemetry app session, then sends what both reporters hold: the last requests the
/// composition's transport carries before it is retired.
Task<void> endAndFlush(std::shared_ptr<const AppEnvironment> environment)
{
    // The session ends before the telemetry flush, so whatever the ending leaves with the reporter
    // still goes out in that flush.
    co_await environment->sessionTelemetryRelay->endCurrentSession();
    co_await environment->container.resolve<SessionTelemetryReporterKey>()->flush();
    co_await environment->container.resolve<ErrorReporterKey>()->flush();
}

} // namespace

// Copies the composition into shared ownership and delegates with four empty functions, which the
// body then fills in. In the body the plain name is the caller's reference, while
// this->environment is the shared copy. Whatever a function needs later must come from the shared
// copy or be captured by value, because the caller's object may be gone when the function runs.
MacApplicationServices::MacApplicationServices(const AppEnvironment& environment)
    : MacApplicationServices(randomUUID(), environment.configuration, environment.sessionStorage, {}, {}, {}, {},
                             std::make_shared<const AppEnvironment>(environment))
{
    // The first movie page of a window without a composition: the catalog repository over the
    // signed-in client, without the movie database.
    auto catalog = std::make_shared<RemoteCatalogRepository>(
        this->environment->networkFactory.makeAuthenticatedClient(), nullptr, std::nullopt,
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase),
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys));
    // The locale is evaluated once, while the bundle is built, so later calls ask for page 1 with
    // 24 items in that same locale.
    movies = [catalog, locale = environment.configuration.defaultLocale()] {
        return catalog->fetchMovies(1, 24, locale);
    };
    auto auth = std::make_shared<const AuthUseCase>(this->environment->container.resolve<AuthUseCaseKey>());
    // The lambda is not a coroutine itself: a coroutine lambda keeps its captures in the function
    // object, and they would dangle if that object were destroyed during a suspension. It passes a
    // copy of the pointer to a free coroutine instead.
    login = [auth](LoginRequest request) { return signIn(auth, std::move(request)); };
    logout = [auth](UserSession session) { return signOut(auth, std::move(session)); };
    // Captures the composition rather than this, since the bundle is a value that may be copied or
    // destroyed. The pointer handed to the spawned flush keeps the relay, the reporters and the
    // transport alive until it has finished.
    retire = [composition = this->environment] {
        // Every call ends and flushes; only the first schedules the transport's retirement, which
        // waits for that first flush.
        Architecture::TaskHandle<void> flush = Architecture::spawn(endAndFlush(composition), &Architecture::mainExecutor());
        composition->networkFactory.retireApplicationTransport(std::move(flush));
    };
}

std::shared_ptr<KeychainSessionTokenStore> MacApplicationServices::liveTokenStore()
{
    // An executable has no bundle identifier: the service is built from the fallback.
    const std::string service = MacKeychainConfiguration::service(MacKeychainConfiguration::bundleIdentifier(std::nullopt),
                                                                  MacKeychainConfiguration::isPortableSigned);
    // With no bundle identifier and the portable layout the service is
    // "hvx.Vantrel2.macOS.session.portable-signed-v1". It is the same for every server; the
    // namespace given to the persistence is what tells servers apart.
    return std::make_shared<KeychainSessionTokenStore>(
        makeKeychainSessionTokenStore(service, MacKeychainConfiguration::liveSessionBackend, false));
}

SessionPersistence MacApplicationServices::livePersistence(const APIConfiguration& configuration,
                                                           std::shared_ptr<UserDefaults> defaults,
                                                           std::shared_ptr<SessionTokenStoring> tokenStore)
{
    // A server without a namespace is stored under "portable-signed-v1.production", and one whose
    // namespace is "x" under "portable-signed-v1.x".
    return SessionPersistence(std::move(defaults), std::move(tokenStore),
                              MacKeychainConfiguration::nameSpace(configuration.sessionPersistenceNamespace(),
                                                                  MacKeychainConfiguration::isPortableSigned),
                              {}, SessionPersistence::CredentialStorage::atomicSnapshot);
}

MacApplicationServices MacApplicationServices::live(APIConfiguration configuration)
{
    AppEnvironment::Platform platform = AppEnvironment::Platform::live();
    // Must come before the bootstrap call, which takes both the configuration and the platform by
    // move.
    SessionPersistence persistence = livePersistence(configuration, platform.standardDefaults, liveTokenStore());
    auto deviceInfo = std::make_shared<MacDeviceInfoProvider>(makeLiveDeviceInfoProvider());
    auto capabilities = std::make_shared<DefaultPlatformCapabilitiesProvider>(DefaultPlatformCapabilitiesProvider::live());
    return MacApplicationServices(AppEnvironment::bootstrap(std::move(configuration), std::move(deviceInfo),
                                                            std::move(capabilities), std::move(persistence),
                                                            std::move(platform)));
}

// Stores its arguments unchecked. Calling an empty std::function throws std::bad_function_call, so
// whoever uses this constructor has to supply all four functions or assign them afterwards.
MacApplicationServices::MacApplicationServices(boost::uuids::uuid id, APIConfiguration configuration,
                                               std::shared_ptr<SessionStorage> storage, Login login, Logout logout,
                                               Movies movies, Retire retire,
                                               std::shared_ptr<const AppEnvironment> environment)
    : id(id), configuration(std::move(configuration)), storage(std::move(storage)), login(std::move(login)),
      logout(std::move(logout)), movies(std::move(movies)), retire(std::move(retire)),
      environment(std::move(environment))
{
}

std::filesystem::path MacApplicationServices::defaultDefaultsRoot()
{
    return FileUserDefaults::defaultRoot();
}

MacApplicationServices MacApplicationServices::testing(APIConfiguration configuration, std::filesystem::path defaultsRoot)
{
    // A new UUID on each call keeps two test bundles under the same root from seeing each other's
    // keys. That is also why the fixed namespace below is enough.
    const std::string suite = "Vantrel2.MacQualificationTests." + AccountCoding::uuidText(randomUUID());
    auto defaults = std::make_shared<FileUserDefaults>(std::move(defaultsRoot), suite);
    SessionPersistence persistence(defaults, std::make_shared<MacQualificationTokenStore>(), std::string("isolated-test"),
                                   {}, SessionPersistence::CredentialStorage::atomicSnapshot);
    auto storage = SessionStorage::make(std::move(persistence));

    Login login = refusedSignIn;
    // This lambda and the next may be coroutines because they capture nothing that could dangle.
    Logout logout = [](UserSession) -> Task<void> { co_return; };
    Movies movies = []() -> Task<MovieListPage> { co_return MovieListPage({}, PageMetadata(1, 24, 0, 0)); };
    // Nothing of a test host outlives its bundle: the suite's folder goes with every key in it.
    Retire retire = [folder = defaults->directory()] {
        // The error_code overload reports file-system failures here instead of throwing them. A
        // folder that is already gone is no error, so retiring twice does no harm.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    };
    return MacApplicationServices(randomUUID(), std::move(configuration), std::move(storage), std::move(login),
                                  std::move(logout), std::move(movies), std::move(retire), nullptr);
}

} // namespace Vantrel
