#include "shell/composition/AppEnvironment.h"

#include "architecture/core/Clock.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/app/AppDependencyKeys.h"
#include "client/config/AppVersion.h"
#include "client/config/DeploymentHosts.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/ConsoleRedaction.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/ErrorReportAuthorizationGeneration.h"
#include "client/app/PersonalDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/LateBoundRelays.h"
#include "client/app/ReportingLogger.h"
#include "client/app/LiveTVDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/config/TMDBConfiguration.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/data/remote/RemoteSessionRepository.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/data/remote/RemoteRatingsRepository.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/data/remote/RemoteRecommendationsRepository.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "client/data/stubs/StubLiveTVRepository.h"
#include "client/data/stubs/StubLiveTVUITestScenario.h"
#include "client/data/remote/RemoteRequestsRepository.h"
#include "client/data/remote/RemoteShareLinkRepository.h"
#include "client/data/remote/RemoteStatusRepository.h"
#include "client/data/remote/RemoteUserRepository.h"
#include "client/downloads/DownloadArtworkCache.h"
#include "client/usecases/DownloadTransferCoordinator.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/data/remote/RemoteWatchlistRepository.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/networking/NetworkDiagnosticsRelay.h"
#include "client/reporting/ProductionErrorReporter.h"
#include "client/session/SessionStore.h"
#include "client/telemetry/ProductionSessionTelemetryReporter.h"
#include "client/telemetry/SessionTelemetryActionObserver.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/usecases/AuthUseCase.h"
#include "client/usecases/DownloadsUseCase.h"
#include "client/usecases/MoviesUseCase.h"
#include "client/usecases/SearchUseCase.h"
#include "client/usecases/ShowsUseCase.h"
#include "client/usecases/UserUseCase.h"
#include "network/coding/JSONCoder.h"
#include "network/support/Text.h"
#include "client/defaults/TrailerPreviewMutePreference.h"
#include "platform/FileUserDefaults.h"
#include "platform/LibsecretKeychain.h"
#include "platform/XDGDirectories.h"
#include "shell/composition/IdentityChangeHooks.h"
#include "shell/composition/WeakLogger.h"

#include <utility>

namespace Vantrel {

using Architecture::Task;
using UUID = boost::uuids::uuid;

namespace {

constexpr const char* platformName = "macos";

/// Server replies: keys converted from snake case, the library's date rule.
/// How long a home snapshot is shown, in memory and from its file: a day.
constexpr double homeSnapshotMaximumAge = 86'400;
/// How long a versioned personal answer is served without asking the server.
constexpr double personalResponseFreshness = 15;

/// Request bodies: field names as keys, dates as seconds since 1970.
VantrelNetwork::JSONEncoder requestBodyEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

VantrelNetwork::JSONDecoder serverDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
}

/// The admin repository's import body: keys converted to snake case, dates as seconds since 1970.
VantrelNetwork::JSONEncoder adminBodyEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
}

/// Whether the session store's signed-in person is an administrator, read at every call.
RemoteAdminRepository::AccessCheck administratorSignedIn(const std::shared_ptr<SessionStore>& sessionStore)
{
    return [store = std::weak_ptr<SessionStore>(sessionStore)] {
        const std::shared_ptr<SessionStore> held = store.lock();
        if (!held) {
            return false;
        }
        const std::optional<UserSession>& session = held->session().get();
        return session.has_value() && session->user().isAdmin();
    };
}

/// Movie-database replies: keys as written, the library's date rule.
VantrelNetwork::JSONDecoder movieDatabaseDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
}

/// Flushes what earlier runs left queued: telemetry first, then error reports.
Task<void> flushQueuedReports(std::shared_ptr<SessionTelemetryReporting> telemetry,
                              std::shared_ptr<ErrorReporting> errors)
{
    co_await telemetry->flush();
    co_await errors->flush();
}

/// The owner snapshot: the active user from the storage's lock-guarded copy, without waiting.
std::function<std::optional<UUID>()> ownerSnapshot(const std::shared_ptr<SessionStorage>& storage)
{
    return [storage] { return storage->activeUserIDSnapshot(); };
}

/// The signed-in user, read on the storage. (A coroutine of its own: its frame keeps the
/// storage, whatever becomes of the function object that started it.)
Task<std::optional<UUID>> signedInUser(std::shared_ptr<SessionStorage> storage)
{
    const std::optional<UserSession> session = co_await storage->currentSession();
    co_return session ? std::optional<UUID>(session->user().id()) : std::nullopt;
}

/// The signed-in user with the generations of the session's credentials and of its sign-in;
/// none signed out or when the tokens give no credential generation. `Context` is either
/// reporter's form of that triple.
template <class Context>
Task<std::optional<Context>> signedInAuthorization(std::shared_ptr<SessionStorage> storage)
{
    const std::optional<UserSession> session = co_await storage->currentSession();
    if (!session) {
        co_return std::nullopt;
    }
    std::optional<std::string> credentialGeneration = ErrorReportAuthorizationGeneration::resolve(*session);
    if (!credentialGeneration) {
        co_return std::nullopt;
    }
    co_return Context{session->user().id(), std::move(credentialGeneration),
                      ErrorReportAuthorizationGeneration::authSession(*session)};
}

template <class Context>
std::function<Task<std::optional<Context>>()> sessionAuthorization(const std::shared_ptr<SessionStorage>& storage)
{
    return [storage] { return signedInAuthorization<Context>(storage); };
}

/// The owner's "Authorization" value for a file on the API's origin.
Task<std::optional<std::string>> ownerAuthorization(std::shared_ptr<const SessionCredentialRefresher> refresher,
                                                    DownloadFileAuthorizationContext context)
{
    const auto credential = co_await refresher->requestCredential(context.userID);
    co_return credential.authorizationValue;
}

/// After a 401: only a bearer token is refreshed, once, for the context's server and owner.
Task<std::optional<std::string>> refreshedOwnerAuthorization(std::shared_ptr<const SessionCredentialRefresher> refresher,
                                                             std::optional<std::string> rejected,
                                                             DownloadFileAuthorizationContext context)
{
    if (!rejected || rejected->size() < 7 || !VantrelNetwork::Text::equalsIgnoringASCIICase(rejected->substr(0, 7), "Bearer ")) {
        co_return std::nullopt;
    }
    const std::string token(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(std::string_view(*rejected).substr(7)));
    if (token.empty()) {
        co_return std::nullopt;
    }
    const std::optional<std::string> renewed = co_await refresher->refreshAccessToken(context.apiBaseURL, context.userID, token);
    if (!renewed) {
        co_return std::nullopt;
    }
    co_return "Bearer " + *renewed;
}

/// The file downloader of a composition: over the process's offline download session, with the
/// owner's credential only for files on the API's origin.
std::shared_ptr<DownloadFileDownloading> makeFileDownloader(const NetworkFactory& factory,
                                                            const DownloadStorageLocation& location,
                                                            std::shared_ptr<Architecture::Logger> logger)
{
    const std::shared_ptr<const SessionCredentialRefresher> refresher = factory.sharedCredentialRefresher();
    URLSessionDownloadFileDownloader::Environment environment;
    environment.appVersionProvider = [] { return AppVersion::telemetryValue(); };
    environment.platformProvider = [] { return std::optional<std::string>("macos"); };
    environment.destinationRootProvider = [root = location.downloadsDirectoryURL] { return root; };
    environment.diagnostics = [logger](const std::string& line) { logger->info([&line] { return "OFFDL " + line; }); };
    return URLSessionDownloadFileDownloader::overOfflineSession(
        factory.offlineDownloadSession(),
        [refresher](DownloadFileAuthorizationContext context) { return ownerAuthorization(refresher, std::move(context)); },
        [refresher](std::optional<std::string> rejected, DownloadFileAuthorizationContext context) {
            return refreshedOwnerAuthorization(refresher, std::move(rejected), std::move(context));
        },
        std::move(environment));
}

/// The session identity provider.
/// The API base URL in use, on the main executor (a coroutine of its own: it keeps its copy of
/// the configuration).
Task<VantrelNetwork::URL> apiBaseURL(APIConfiguration configuration)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return configuration.resolvedBaseURL();
}

/// The bearer token of the live-TV event stream: the active session's, trimmed; fails when
/// there is none.
Task<std::string> liveTVAccessToken(std::shared_ptr<SessionStorage> storage)
{
    const std::optional<std::string> token = co_await storage->accessToken();
    if (!token) {
        throw Architecture::AppError::network("Missing access token");
    }
    co_return *token;
}

std::function<Task<std::optional<UUID>>()> sessionIdentity(const std::shared_ptr<SessionStorage>& storage)
{
    return [storage] { return signedInUser(storage); };
}

/// New downloads wake the transfer coordinator, reached through the relay it is installed in.
Task<void> announceDownloadTransferWork(std::shared_ptr<DownloadTransferStopRelay> relay)
{
    co_await relay->workDidBecomeAvailable();
}

} // namespace

AppEnvironment::Platform AppEnvironment::Platform::live()
{
    // The standard suite lives as long as the process; the pointer only shares it.
    std::shared_ptr<UserDefaults> standard(std::shared_ptr<UserDefaults>(), &FileUserDefaults::standard());
    auto tokenStore = std::make_shared<KeychainSessionTokenStore>(
        makeKeychainSessionTokenStore("hvx.Vantrel2.session", KeychainBackend::platformDefault, false));
    return Platform{std::move(standard),
                    std::move(tokenStore),
                    processEnvironment(),
                    Bundle::main(),
                    std::make_shared<XDGUserDirectories>(),
                    Architecture::ConsoleLogger::writeToStandardOutput,
                    SessionStorage::StreamAuthorization::live()};
}

AppEnvironment AppEnvironment::bootstrap(std::optional<APIConfiguration> configuration,
                                         std::shared_ptr<DeviceInfoProviding> deviceInfoProvider,
                                         std::shared_ptr<PlatformCapabilitiesProviding> platformCapabilitiesProvider,
                                         std::optional<SessionPersistence> sessionPersistence, Platform platform)
{
    // 1. The server.
    const APIConfiguration config = configuration ? std::move(*configuration) : APIConfiguration::development();

    // 2. Clock and console logger; no line it writes holds a secret value.
    const std::shared_ptr<Architecture::Clock> clock =
        platform.clock ? platform.clock : std::make_shared<Architecture::SystemClock>();
    auto consoleLogger = std::make_shared<Architecture::ConsoleLogger>(clock, Architecture::LogLevel::info, false,
                                                                       secretRedactingSink(platform.consoleSink));

    // 3. The device label, read once.
    const std::optional<std::string> deviceLabel = deviceInfoProvider->deviceLabel();

    // 4. Relays, empty.
    CompositionRelays relays{std::make_shared<DownloadTransferStopRelay>(), std::make_shared<ErrorReportFlushRelay>(),
                             std::make_shared<SessionTelemetryRelay>()};

    // 5. The personal-state response cache over this server's home snapshot folder, made before
    // the session storage, whose identity changes empty it.
    auto responseCache = std::make_shared<PersonalizationResponseCache>(
        ServerStorageNames::homeSnapshotDirectory(config, *platform.directories), homeSnapshotMaximumAge);

    // 6. Session persistence.
    SessionPersistence persistence = sessionPersistence
        ? std::move(*sessionPersistence)
        : SessionPersistence(platform.standardDefaults, platform.defaultTokenStore, config.sessionPersistenceNamespace());

    // 7. Session storage.
    auto storage = SessionStorage::make(std::move(persistence), makeIdentityChangeHooks(relays, responseCache),
                                        platform.streamAuthorization);

    // 8. The progress outbox of this server in the standard defaults, stamped with the system time.
    auto progressOutboxStore = std::make_shared<UserDefaultsPlaybackProgressOutboxStore>(
        platform.standardDefaults, ServerStorageNames::playbackProgressOutboxStorageKey(config),
        UserDefaultsPlaybackProgressOutboxStore::DateProvider(), consoleLogger);

    // 9. The pending show-resume markers of this server, read for the signed-in user.
    auto pendingShowResumeStore = std::make_shared<UserDefaultsPendingShowResumeStore>(
        platform.standardDefaults, ServerStorageNames::pendingShowResumeStorageKey(config), ownerSnapshot(storage),
        UserDefaultsPendingShowResumeStore::DateProvider(), consoleLogger);

    // 10. The HTTP layer's lines: ordinary ones to the console, failures later to the
    // reporting logger.
    auto diagnosticsRelay = std::make_shared<NetworkDiagnosticsRelay>(consoleLogger);

    // 11. Network-layer providers. The observer and the correlation provider hold the telemetry
    // relay weakly: once the composition is gone they do nothing.
    const std::weak_ptr<SessionTelemetryRelay> weakTelemetryRelay = relays.sessionTelemetry;
    ApplicationURLSessionDelegate::MetricObserver metricObserver = [weakTelemetryRelay](const ApplicationNetworkTaskMetric& metric) {
        if (const auto relay = weakTelemetryRelay.lock()) {
            relay->submitNetworkMetric(metric);
        }
    };
    ApplicationURLSessionDelegate::CorrelationContextProvider correlationProvider =
        [weakTelemetryRelay]() -> std::optional<SessionTelemetryCorrelationContext> {
        const auto relay = weakTelemetryRelay.lock();
        return relay ? relay->networkCorrelationContextSnapshot() : std::nullopt;
    };
    NetworkFactory::TextProvider platformProvider = [] { return std::optional<std::string>(platformName); };
    NetworkFactory::TextProvider deviceLabelProvider = [deviceLabel] { return deviceLabel; };

    // 12. A coalescer of this composition's own.
    auto coalescer = VantrelNetwork::InFlightRequestCoalescer::make();

    // 13. Network factory: transport, retirement, application headers, credential refresher
    // and token-refresh coordinator.
    NetworkFactory::Dependencies networkDependencies;
    networkDependencies.sessionStorage = storage;
    networkDependencies.logger = consoleLogger;
    networkDependencies.applicationNetworkMetricObserver = std::move(metricObserver);
    networkDependencies.applicationNetworkCorrelationProvider = std::move(correlationProvider);
    networkDependencies.inFlightRequestCoalescer = coalescer;
    networkDependencies.platformProvider = platformProvider;
    networkDependencies.deviceLabelProvider = deviceLabelProvider;
    networkDependencies.networkLogger = diagnosticsRelay;
    NetworkFactory networkFactory(config, std::move(networkDependencies));
    networkFactory.installStreamTokenRefresh();

    // 14. Movie-database configuration (may be absent).
    const std::optional<TMDBConfiguration> tmdbConfiguration =
        TMDBConfiguration::resolve(platform.environment, platform.bundle);

    // 15. Download storage location and the downloads catalog of this server, scoped to the
    // signed-in account.
    const DownloadStorageLocation downloadStorageLocation(config, *platform.directories);
    FileBackedDownloadsCatalogRepository::Configuration catalogConfiguration;
    catalogConfiguration.fileURL = downloadStorageLocation.catalogFileURL.value_or(
        ServerStorageNames::applicationSupportOrTemporary(*platform.directories) / "Vantrel" / "downloads-catalog.json");
    catalogConfiguration.downloadsDirectoryURL = downloadStorageLocation.downloadsDirectoryURL;
    catalogConfiguration.ownerIDProvider = sessionIdentity(storage);
    auto downloadsCatalog = std::make_shared<FileBackedDownloadsCatalogRepository>(std::move(catalogConfiguration));

    // 16. Clients.
    auto unauthenticatedClient = networkFactory.makeUnauthenticatedClient();
    auto authenticatedClient = networkFactory.makeAuthenticatedClient();
    auto statusClient = networkFactory.makeStatusClient();
    std::shared_ptr<VantrelNetwork::NetworkClient> tmdbClient =
        tmdbConfiguration ? networkFactory.makeTMDBClient(*tmdbConfiguration) : nullptr;

    // 17. Telemetry reporter.
    ProductionSessionTelemetryReporter::Configuration telemetryConfiguration;
    telemetryConfiguration.client = authenticatedClient;
    telemetryConfiguration.sessionIdentityProvider = sessionIdentity(storage);
    telemetryConfiguration.sessionAuthorizationContextProvider =
        sessionAuthorization<SessionTelemetryAuthorizationContext>(storage);
    telemetryConfiguration.ownerUserIDSnapshotProvider = ownerSnapshot(storage);
    telemetryConfiguration.defaults = platform.standardDefaults;
    telemetryConfiguration.queueKey = ServerStorageNames::sessionTelemetryQueueKey(config);
    telemetryConfiguration.maximumQueuedEvents = 2000;
    telemetryConfiguration.batchSize = 50;
    telemetryConfiguration.flushThreshold = 25;
    telemetryConfiguration.flushDelay = 15;
    telemetryConfiguration.retryDelays = {1, 5, 15, 60};
    std::shared_ptr<SessionTelemetryReporting> telemetryReporter =
        ProductionSessionTelemetryReporter::make(std::move(telemetryConfiguration));
    relays.sessionTelemetry->install(telemetryReporter);

    // 18. Error reporter.
    ProductionErrorReporter::Configuration errorConfiguration;
    errorConfiguration.client = authenticatedClient;
    errorConfiguration.sessionIdentityProvider = sessionIdentity(storage);
    errorConfiguration.sessionAuthorizationContextProvider = sessionAuthorization<ErrorReporterSessionAuthorization>(storage);
    errorConfiguration.ownerUserIDSnapshotProvider = ownerSnapshot(storage);
    errorConfiguration.sessionTelemetryCorrelationContextProvider =
        [reporter = std::weak_ptr<SessionTelemetryReporting>(telemetryReporter)]()
        -> std::optional<SessionTelemetryCorrelationContext> {
        const auto held = reporter.lock();
        return held ? held->activeCorrelationContextSnapshot() : std::nullopt;
    };
    errorConfiguration.defaults = platform.standardDefaults;
    errorConfiguration.queueKey = ServerStorageNames::errorReportQueueKey(config);
    errorConfiguration.maximumQueuedReports = 100;
    errorConfiguration.dedupeWindow = 10;
    errorConfiguration.platformProvider = platformProvider;
    errorConfiguration.deviceLabelProvider = deviceLabelProvider;
    errorConfiguration.retryDelays = {1, 5, 15, 60};
    std::shared_ptr<ProductionErrorReporter> errorReporter = ProductionErrorReporter::make(std::move(errorConfiguration));
    relays.errorReportFlush->install(errorReporter);

    // 19. Reporting logger.
    std::shared_ptr<Architecture::Logger> reportingLogger = std::make_shared<ReportingLogger>(
        consoleLogger, errorReporter, platformProvider, deviceLabelProvider, ownerSnapshot(storage));

    // 20. The HTTP layer's failures reach error reports; the session store.
    diagnosticsRelay->install(std::make_shared<WeakLogger>(reportingLogger));
    auto sessionStore = SessionStore::make(storage, reportingLogger);

    // 21. The process environment, read once (the UI-test switches of later steps read it).
    const EnvironmentLookup environment = platform.environment;

    // 22. Repositories.
    auto sessionRepository = std::make_shared<RemoteSessionRepository>(unauthenticatedClient, authenticatedClient);
    auto userRepository = std::make_shared<RemoteUserRepository>(authenticatedClient, serverDecoder());
    // The catalogue goes without bearer token; without a movie-database configuration its
    // details come through the server.
    auto catalogRepository = std::make_shared<RemoteCatalogRepository>(
        unauthenticatedClient, tmdbClient, tmdbConfiguration, serverDecoder(), movieDatabaseDecoder());
    auto personalizationRepository = std::make_shared<RemotePersonalizationRepository>(
        authenticatedClient, requestBodyEncoder(), serverDecoder(), responseCache, ownerSnapshot(storage),
        personalResponseFreshness);
    // The watchlist pages share the personal-state cache and its freshness.
    auto watchlistRepository = std::make_shared<RemoteWatchlistRepository>(
        authenticatedClient, serverDecoder(), responseCache, ownerSnapshot(storage), personalResponseFreshness);
    auto requestsRepository = std::make_shared<RemoteRequestsRepository>(authenticatedClient, serverDecoder());
    // Live TV: the UI-test mode's in-memory fixture when the environment asks for it (no remote
    // repository is made then); otherwise the server's, whose event streams use the transport's
    // event-stream session of the moment, never the shared one, under the base URL in force and
    // the active session's token.
    std::shared_ptr<LiveTVRepository> liveTVRepository =
        LiveTVUITestRepositoryFactory::makeRepositoryIfRequested(environment);
    if (!liveTVRepository) {
        liveTVRepository = std::make_shared<RemoteLiveTVRepository>(
            authenticatedClient, serverDecoder(), ApplicationURLSession::shared(),
            [transport = networkFactory.applicationTransport()]() -> std::shared_ptr<VantrelNetwork::URLSession> {
                return transport->eventStreamSession();
            },
            [config] { return apiBaseURL(config); }, [storage] { return liveTVAccessToken(storage); });
    }
    auto ratingsRepository = std::make_shared<RemoteRatingsRepository>(
        authenticatedClient, requestBodyEncoder(), serverDecoder(), responseCache, ownerSnapshot(storage));
    auto recommendationsRepository =
        std::make_shared<RemoteRecommendationsRepository>(authenticatedClient, requestBodyEncoder(), serverDecoder());
    auto statusRepository = std::make_shared<RemoteStatusRepository>(statusClient, serverDecoder(),
                                                                     std::vector<std::string>{"/health"});
    // Downloads: ready files go through the file downloader; its hand-off lines are info lines
    // of the application logger starting "OFFDL ".
    RemoteDownloadsRepository::Configuration downloadsConfiguration;
    downloadsConfiguration.client = authenticatedClient;
    downloadsConfiguration.fileDownloader = makeFileDownloader(networkFactory, downloadStorageLocation, reportingLogger);
    downloadsConfiguration.decoder = serverDecoder();
    downloadsConfiguration.downloadBaseURLProvider = [config] { return apiBaseURL(config); };
    downloadsConfiguration.diagnostics = [reportingLogger](const std::string& line) {
        reportingLogger->info([&line] { return "OFFDL " + line; });
    };
    // Artwork of the server's offline metadata comes from the deployment's movie-database image host.
    downloadsConfiguration.imageBase =
        "https://" + DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseImage, platform.bundle).host;
    auto downloadsRepository = std::make_shared<RemoteDownloadsRepository>(std::move(downloadsConfiguration));
    // The admin API, asked only while an administrator is signed in.
    auto adminRepository = std::make_shared<RemoteAdminRepository>(authenticatedClient, adminBodyEncoder(),
                                                                   serverDecoder(), UserPublicDTOMapper(),
                                                                   administratorSignedIn(sessionStore));

    // 23. Use cases. Only authentication logs to the console directly, so what it logs never
    // becomes an error report.
    const AuthUseCase authUseCase(sessionRepository, consoleLogger);
    const UserUseCase userUseCase(userRepository, reportingLogger);
    const MoviesUseCase moviesUseCase(catalogRepository, reportingLogger);
    const ShowsUseCase showsUseCase(catalogRepository, reportingLogger);
    const PeopleUseCase peopleUseCase(catalogRepository, reportingLogger);
    const SearchUseCase searchUseCase(catalogRepository, reportingLogger);
    const LibraryStatusUseCase libraryStatusUseCase(catalogRepository, reportingLogger);
    const RequestsUseCase requestsUseCase(requestsRepository, reportingLogger, ownerSnapshot(storage));
    const std::shared_ptr<ShareLinkRepository> shareLinkRepository =
        std::make_shared<RemoteShareLinkRepository>(authenticatedClient, serverDecoder());
    const ShareLinkUseCase shareLinkUseCase(shareLinkRepository, reportingLogger);
    const StatusUseCase statusUseCase(statusRepository, reportingLogger);
    const PlaybackUseCase playbackUseCase(personalizationRepository, reportingLogger, pendingShowResumeStore,
                                          progressOutboxStore, ownerSnapshot(storage));
    const LiveTVCatalogUseCase liveTVCatalogUseCase(liveTVRepository, reportingLogger);
    const LiveTVSlotsUseCase liveTVSlotsUseCase(liveTVRepository, reportingLogger);
    const LiveTVFavoritesUseCase liveTVFavoritesUseCase(liveTVRepository, reportingLogger);
    const RatingsUseCase ratingsUseCase(ratingsRepository, reportingLogger);
    const RecommendationsUseCase recommendationsUseCase(recommendationsRepository, reportingLogger);
    const WatchlistUseCase watchlistUseCase(watchlistRepository, reportingLogger);
    const AdminUseCase adminUseCase(adminRepository, reportingLogger);
    // One downloads use case: its copies share the transfer gate. New work wakes the transfer
    // coordinator through the stop relay.
    DownloadsUseCase::Dependencies downloadsDependencies;
    downloadsDependencies.repository = downloadsRepository;
    downloadsDependencies.catalogRepository = downloadsCatalog;
    downloadsDependencies.logger = reportingLogger;
    downloadsDependencies.ownerIDProvider = sessionIdentity(storage);
    downloadsDependencies.transferWorkAvailable = [relay = relays.downloadTransferStop] {
        return announceDownloadTransferWork(relay);
    };
    // Posters and backdrops of downloads go beside the server's offline files, fetched over the
    // artwork pipeline's session.
    downloadsDependencies.artworkCache = std::make_shared<FileBackedDownloadArtworkCache>(
        std::make_shared<URLSessionDownloadArtworkDataLoader>(),
        [root = downloadStorageLocation.artworkRootDirectoryURL] { return root; });
    auto downloadsUseCase = std::make_shared<DownloadsUseCase>(std::move(downloadsDependencies));
    // The one transfer coordinator: polls every 5 s while there is work, slowing to 60 s while
    // there is none. The relay lets the identity hooks and the use case reach it.
    DownloadTransferCoordinator::Configuration coordinatorConfiguration;
    coordinatorConfiguration.operations = DownloadTransferOperations::over(*downloadsUseCase);
    coordinatorConfiguration.logger = reportingLogger;
    coordinatorConfiguration.clock = clock;
    coordinatorConfiguration.pollingInterval = std::chrono::seconds(5);
    coordinatorConfiguration.retryInterval = std::chrono::seconds(60);
    auto downloadTransferCoordinator = DownloadTransferCoordinator::make(std::move(coordinatorConfiguration));
    relays.downloadTransferStop->install(downloadTransferCoordinator);

    // 26. Registrations.
    Architecture::DependencyContainer container;
    container.register_<Architecture::ClockKey>(clock);
    container.register_<Architecture::LoggerKey>(reportingLogger);
    container.register_<ErrorReporterKey>(errorReporter);
    container.register_<SessionTelemetryReporterKey>(telemetryReporter);
    container.register_<Architecture::ViewModelActionObserverKey>(
        std::make_shared<SessionTelemetryActionObserver>(telemetryReporter));
    container.register_<AuthenticatedNetworkClientKey>(authenticatedClient);
    container.register_<SessionCredentialRefresherKey>(networkFactory.sharedCredentialRefresher());
    container.register_<SessionRepositoryKey>(sessionRepository);
    container.register_<UserRepositoryKey>(userRepository);
    container.register_<CatalogRepositoryKey>(catalogRepository);
    container.register_<PersonalizationRepositoryKey>(personalizationRepository);
    container.register_<TrailerPreviewMuteKey>(TrailerPreviewMutePreference::shared(platform.standardDefaults, consoleLogger));
    container.register_<AuthUseCaseKey>(authUseCase);
    container.register_<UserUseCaseKey>(userUseCase);
    container.register_<MoviesUseCaseKey>(moviesUseCase);
    container.register_<ShowsUseCaseKey>(showsUseCase);
    container.register_<PeopleUseCaseKey>(peopleUseCase);
    container.register_<SearchUseCaseKey>(searchUseCase);
    container.register_<LibraryStatusUseCaseKey>(libraryStatusUseCase);
    container.register_<RequestsRepositoryKey>(requestsRepository);
    container.register_<RequestsUseCaseKey>(requestsUseCase);
    container.register_<ShareLinkRepositoryKey>(shareLinkRepository);
    container.register_<ShareLinkUseCaseKey>(shareLinkUseCase);
    container.register_<StatusRepositoryKey>(statusRepository);
    container.register_<DownloadsCatalogRepositoryKey>(downloadsCatalog);
    container.register_<DownloadsRepositoryKey>(downloadsRepository);
    container.register_<DownloadsUseCaseKey>(downloadsUseCase);
    container.register_<DownloadTransferCoordinatorKey>(downloadTransferCoordinator);
    container.register_<StatusUseCaseKey>(statusUseCase);
    container.register_<PlaybackUseCaseKey>(playbackUseCase);
    container.register_<LiveTVRepositoryKey>(liveTVRepository);
    container.register_<LiveTVCatalogUseCaseKey>(liveTVCatalogUseCase);
    container.register_<LiveTVSlotsUseCaseKey>(liveTVSlotsUseCase);
    container.register_<LiveTVFavoritesUseCaseKey>(liveTVFavoritesUseCase);
    container.register_<RatingsRepositoryKey>(ratingsRepository);
    container.register_<RatingsUseCaseKey>(ratingsUseCase);
    container.register_<RecommendationsRepositoryKey>(recommendationsRepository);
    container.register_<RecommendationsUseCaseKey>(recommendationsUseCase);
    container.register_<WatchlistRepositoryKey>(watchlistRepository);
    container.register_<WatchlistUseCaseKey>(watchlistUseCase);
    container.register_<AdminRepositoryKey>(adminRepository);
    container.register_<AdminUseCaseKey>(adminUseCase);
    container.register_<DeviceInfoProviderKey>(std::move(deviceInfoProvider));
    container.register_<PlatformCapabilitiesProviderKey>(std::move(platformCapabilitiesProvider));
    // A key with a canned default that is not registered above refuses every call rather than
    // answering from fixtures (see CannedDependencyKeys.h).
    container.markComposed();

    // 27. Start-up flush of what earlier runs left queued; not awaited.
    Architecture::spawnDetached(flushQueuedReports(telemetryReporter, errorReporter), &Architecture::mainExecutor(),
                                Architecture::TaskPriority::utility);

    // 28. The composition.
    return AppEnvironment{config,
                          storage,
                          sessionStore,
                          std::move(networkFactory),
                          std::move(container),
                          relays.sessionTelemetry};
}

} // namespace Vantrel
