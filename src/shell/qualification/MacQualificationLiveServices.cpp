/*
 * Assembles the self-test's working services for one input. `make` stacks a session, a token
 * interceptor, a network client and a user repository, then wraps them in the functions that the
 * stages call. Those functions share ownership of the objects, so nothing needs to be kept alive
 * beside the returned services, and one invalidation reaches the session behind both the profile
 * and the catalog request.
 */
#include "shell/qualification/MacQualificationLiveServices.h"

#include "client/data/remote/RemoteUserRepository.h"
#include "client/domain/entities/account/User.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/coding/JSONCoder.h"
#include "network/logging/Logger.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/LibsecretKeychain.h"
#include "shell/qualification/MacQualificationCatalog.h"
#include "shell/qualification/MacQualificationFailure.h"
#include "shell/qualification/MacQualificationInput.h"
#include "shell/qualification/MacQualificationKeychain.h"

#include <chrono>

namespace Vantrel {

namespace {

using Architecture::Task;
using VantrelNetwork::URLRequest;

/// Every request of the probe waits at most `requestTimeout` between data.
class QualificationURLSession final : public VantrelNetwork::URLSession {
public:
    QualificationURLSession() : session_(MacQualificationLiveServices::configuration()) {}

    Task<VantrelNetwork::TransportResponse> data(const URLRequest& request) override
    {
        // The request is const, so the timeout goes on a copy, which lives in the coroutine frame
        // until the transfer has ended.
        URLRequest timed = request;
        timed.setTimeoutInterval(MacQualificationLiveServices::requestTimeout);
        co_return co_await session_.data(timed);
    }

    void invalidateAndCancel() { session_.invalidateAndCancel(); }

private:
    CurlURLSession session_;
};

// The pointer is taken by value so that the coroutine frame keeps the repository alive while the
// request is suspended, even if the function that started it is gone.
Task<boost::uuids::uuid> currentUserID(std::shared_ptr<RemoteUserRepository> repository)
{
    const User user = co_await repository->fetchCurrentUser();
    co_return user.id();
}

// The token is taken by value for the same reason: a reference could dangle once the coroutine is
// suspended.
Task<std::string> bearerValue(std::string token) { co_return "Bearer " + token; }

} // namespace

CurlURLSession::Configuration MacQualificationLiveServices::configuration()
{
    CurlURLSession::Configuration configuration;
    // Multiplying before the cast keeps fractions of a second: 15 becomes 15000 ms, and 1.5 would
    // become 1500 rather than 1000.
    configuration.timeoutIntervalForResource =
        std::chrono::milliseconds(static_cast<std::int64_t>(resourceTimeout * 1000));
    // Following a redirect could let another server than the chosen one answer the probe.
    configuration.followsRedirects = false;
    return configuration;
}

MacQualificationServices MacQualificationLiveServices::make(const MacQualificationInput& input,
                                                            bool qualificationRequested)
{
    if (!qualificationRequested) {
        throw MacQualificationFailure(MacQualificationFailure::Code::invalidInput);
    }
    // The concrete type is kept because the client and the `invalidate` function below must hold
    // the same session.
    auto session = std::make_shared<QualificationURLSession>();
    // Token mode without a refresh configuration: a 401 stands, nothing is renewed or replayed.
    auto authorization = std::make_shared<VantrelNetwork::AuthTokenInterceptor>(
        "Authorization", [token = input.accessToken()] { return bearerValue(token); }, std::nullopt);
    auto client = std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
        baseURL(input.endpoint()), session,
        VantrelNetwork::URLSessionNetworkClient::RequestInterceptors{std::move(authorization)},
        VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{}, std::nullopt,
        std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
    auto users = std::make_shared<RemoteUserRepository>(
        client, VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase));

    MacQualificationServices services;
    // The store is made when the stage runs, not while the services are built, so an error in
    // making it is recorded at the keychain stage. Each call uses a new account.
    services.verifyKeychain = [] {
        KeychainSessionTokenStore store =
            makeKeychainSessionTokenStore(MacQualificationKeychain::service, KeychainBackend::dataProtection, false);
        MacQualificationKeychain::verify(store, MacQualificationKeychain::newAccount());
    };
    services.fetchCurrentUserID = [users] { return currentUserID(users); };
    services.fetchMovieCount = makeQualificationMovieCount(client);
    services.invalidate = [session] { session->invalidateAndCancel(); };
    return services;
}

} // namespace Vantrel
