// What the network factory's authenticated client costs per request: sequential small GETs
// over one kept-alive loopback connection through `makeAuthenticatedClient()` (a client bound
// to the application transport, the bearer interceptor whose credential provider reads the
// stored session and hands its token to the stream registrations, the time-out and logging
// interceptors, the standard retry policy and the coalescer), beside a `URLSessionNetworkClient`
// on the same kind of session with the same interceptors, headers and coalescer but a fixed
// "Authorization" header, against the same server in the same run. Goal: at most 1.2x.
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"
#include "client/networking/NetworkFactory.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionTokenStoring.h"
#include "network/client/InFlightRequestCoalescer.h"
#include "network/logging/Logger.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlApplicationURLSession.h"
#include "loopback_movie_server.h"
#include "driven_main_loop.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/uuid/uuid.hpp>
#include <curl/curl.h>

#include <thread>

using namespace VantrelNetwork;
using Architecture::Task;

namespace {

using namespace std::chrono_literals;

BenchSupport::LoopbackMovieServer& server() { return BenchSupport::LoopbackMovieServer::shared(); }



std::shared_ptr<Vantrel::InvalidatableURLSession> newSession()
{
    return std::make_shared<Vantrel::CurlApplicationURLSession>(Vantrel::ApplicationURLSession::configuration(), nullptr);
}

void run(benchmark::State& state, NetworkClient& client)
{
    Architecture::blockingWait(BenchSupport::sendSequentially(&state, &client));
    BenchSupport::countPerRequest(state);
}

HTTPHeaders applicationHeaders()
{
    return Vantrel::NetworkFactory::applicationHeaders("2.4.1 (812)", "linux", "Den");
}

void FixedToken(benchmark::State& state)
{
    auto headers = applicationHeaders();
    headers["Authorization"] = "Bearer access-token";
    auto logger = std::make_shared<NullLogger>();
    URLSessionNetworkClient client(
        URL(server().baseURL()), newSession(),
        {std::make_shared<Vantrel::ApplicationRequestTimeoutInterceptor>(), std::make_shared<LoggingInterceptor>(logger)},
        {std::make_shared<LoggingInterceptor>(logger)}, Vantrel::NetworkFactory::standardRetryPolicy(), logger,
        headers, InFlightRequestCoalescer::make(), "vantrel-api-v1-transport-0");
    run(state, client);
}
BENCHMARK(FixedToken)->UseRealTime()->Unit(benchmark::kMillisecond);

void FactoryClient(benchmark::State& state)
{
    BenchSupport::drivenMainLoop();
    auto storage = Vantrel::SessionStorage::make(
        Vantrel::SessionPersistence(std::make_shared<Vantrel::InMemoryUserDefaults>(),
                                    std::make_shared<Vantrel::MacQualificationTokenStore>(), std::string("bench"), {},
                                    Vantrel::SessionPersistence::CredentialStorage::atomicSnapshot));
    boost::uuids::uuid userID{};
    userID.data[0] = 0xAB;
    Vantrel::User user(userID, "bench@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    Architecture::blockingWait(storage->setSession(Vantrel::UserSession(
        std::move(user), Vantrel::TokenEnvelope("access-token", std::chrono::system_clock::now() + 24h),
        Vantrel::TokenEnvelope("refresh-token", std::nullopt))));

    Vantrel::NetworkFactory::Dependencies dependencies;
    dependencies.sessionStorage = storage;
    dependencies.logger = std::make_shared<Architecture::ConsoleLogger>([](const std::string&) {});
    dependencies.applicationTransport =
        std::make_shared<Vantrel::ApplicationURLSessionTransport>(newSession(), [] { return newSession(); }, nullptr);
    dependencies.appVersionProvider = [] { return std::optional<std::string>("2.4.1 (812)"); };
    dependencies.platformProvider = [] { return std::optional<std::string>("linux"); };
    dependencies.deviceLabelProvider = [] { return std::optional<std::string>("Den"); };
    dependencies.networkLogger = std::make_shared<NullLogger>();
    const Vantrel::NetworkFactory factory(Vantrel::APIConfiguration(URL(server().baseURL())), std::move(dependencies));
    auto client = factory.makeAuthenticatedClient();
    run(state, *client);
}
BENCHMARK(FactoryClient)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    server();
    return BenchSupport::runWithRatios(argc, argv, {{"FactoryClient", "FixedToken", 1.2}});
}
