#include "shell/services/MacApplicationServices.h"

#include "client/domain/entities/account/AccountCoding.h"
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
    co_await std::suspend_never{};
    throw MacApplicationIssueError(MacApplicationIssue::loginFailed);
}

} // namespace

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
    const std::string suite = "Vantrel2.MacQualificationTests." + AccountCoding::uuidText(randomUUID());
    auto defaults = std::make_shared<FileUserDefaults>(std::move(defaultsRoot), suite);
    SessionPersistence persistence(defaults, std::make_shared<MacQualificationTokenStore>(), std::string("isolated-test"),
                                   {}, SessionPersistence::CredentialStorage::atomicSnapshot);
    auto storage = SessionStorage::make(std::move(persistence));

    Login login = refusedSignIn;
    Logout logout = [](UserSession) -> Task<void> { co_return; };
    Movies movies = []() -> Task<MovieListPage> { co_return MovieListPage({}, PageMetadata(1, 24, 0, 0)); };
    // Nothing of a test host outlives its bundle: the suite's folder goes with every key in it.
    Retire retire = [folder = defaults->directory()] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    };
    return MacApplicationServices(randomUUID(), std::move(configuration), std::move(storage), std::move(login),
                                  std::move(logout), std::move(movies), std::move(retire), nullptr);
}

} // namespace Vantrel
