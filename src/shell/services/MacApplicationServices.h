#pragma once

#include "architecture/runtime/Task.h"
#include "client/config/APIConfiguration.h"
#include "client/domain/entities/account/CredentialRequests.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/domain/entities/movie/MovieListPage.h"
#include "client/session/KeychainSessionTokenStore.h"
#include "client/session/SessionPersistence.h"

#include <boost/uuid/uuid.hpp>

#include <filesystem>
#include <functional>
#include <memory>

namespace Vantrel {

class SessionStorage;
/// The composition of one server's client services (`shell/composition/AppEnvironment.h`).
struct AppEnvironment;

/// The services the application model works with for one server configuration: the session
/// storage, sign-in and sign-out, the first page of movies, and the retirement that winds the
/// bundle down. A value: copies share the storage, the functions' state and the composition.
///
/// `live` opens the user's keychain and defaults under a namespace of its own and builds the
/// composition; `testing` builds an inert bundle for the test host (a throw-away defaults suite,
/// tokens in memory, no composition, no network). The model keeps one bundle at a time and
/// builds a new one whenever the server changes; after `retire` a bundle takes no new work.
struct MacApplicationServices {
    /// Signs in; runs on the caller's executor.
    using Login = std::function<Architecture::Task<UserSession>(LoginRequest)>;
    /// Closes the session on the server; runs on the caller's executor.
    using Logout = std::function<Architecture::Task<void>(UserSession)>;
    /// The first page of the movie list; hops to the main executor.
    using Movies = std::function<Architecture::Task<MovieListPage>()>;
    /// Winds the bundle down; called on the main executor, returns at once.
    using Retire = std::function<void()>;

    /// New for every bundle: tells the model whether work still belongs to the current bundle.
    boost::uuids::uuid id;
    APIConfiguration configuration;
    std::shared_ptr<SessionStorage> storage;
    Login login;
    Logout logout;
    Movies movies;
    Retire retire;
    /// The composition the bundle runs on; absent in the testing bundle.
    std::shared_ptr<const AppEnvironment> environment;

    MacApplicationServices(boost::uuids::uuid id, APIConfiguration configuration, std::shared_ptr<SessionStorage> storage,
                           Login login, Logout logout, Movies movies, Retire retire,
                           std::shared_ptr<const AppEnvironment> environment);
    /// The bundle over a composition built by the bootstrap: sign-in and sign-out through its
    /// authentication use case, the first movie page (page 1, 24 items, the configuration's
    /// locale) through a catalog repository over its signed-in client, retirement through its
    /// relays, reporters and transport.
    explicit MacApplicationServices(const AppEnvironment& environment);

    /// The live bundle: the keychain and the standard defaults under this server's namespace,
    /// then the composition. Call on the main executor.
    static MacApplicationServices live(APIConfiguration configuration);
    /// The test host's bundle: a new defaults suite "Vantrel2.MacQualificationTests.<UUID>"
    /// under `defaultsRoot`, tokens in memory, no composition; sign-in always fails with
    /// `loginFailed` and sends nothing, sign-out succeeds, the movie list is an empty page, and
    /// `retire` removes the suite with everything in it. Call on the main executor.
    static MacApplicationServices testing(APIConfiguration configuration,
                                          std::filesystem::path defaultsRoot = defaultDefaultsRoot());

    /// Where the defaults store keeps its suites (`FileUserDefaults::defaultRoot()`).
    static std::filesystem::path defaultDefaultsRoot();

    /// The live token store: the keychain under `MacKeychainConfiguration`'s service (no bundle
    /// identifier here), never prompting.
    static std::shared_ptr<KeychainSessionTokenStore> liveTokenStore();
    /// The live session persistence: one atomic snapshot under the portable-signed namespace of
    /// the configuration's server, over `defaults` and `tokenStore`.
    static SessionPersistence livePersistence(const APIConfiguration& configuration,
                                              std::shared_ptr<UserDefaults> defaults,
                                              std::shared_ptr<SessionTokenStoring> tokenStore);
};

} // namespace Vantrel
