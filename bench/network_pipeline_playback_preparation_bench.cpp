// What playback preparation adds to the grant request it sends: `prepare` of a library movie
// (the owner and session checks, the grant request through the application's authenticated
// client, the URL and expiry checks, the stream registration and its loopback proxy URL, then
// the retirement that withdraws it) beside the bare grant request through the same client and
// decoder, against the same loopback server in the same run. Goal: at most 1.2x.
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/StreamingAuthorizationURLProtocol.h"
#include "client/playback/MacPlaybackPreparation.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionTokenStoring.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "loopback_movie_server.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/uuid/string_generator.hpp>
#include <curl/curl.h>
#include <httplib.h>

#include <thread>

using Architecture::Task;
using VantrelNetwork::URL;

namespace {

using namespace std::chrono_literals;

constexpr int preparationsPerIteration = BenchSupport::requestsPerIteration;
const std::string movieText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";

/// Answers the movie's grant with a stream below its prefix that runs out in an hour.
class GrantServer {
public:
    GrantServer()
    {
        server_.set_keep_alive_max_count(1'000'000);
        server_.set_keep_alive_timeout(60);
        server_.set_tcp_nodelay(true);
        server_.Post("/api/streams/movie:" + movieText + "/playback-sessions",
                     [this](const httplib::Request&, httplib::Response& res) {
                         const auto expires = std::chrono::duration_cast<std::chrono::seconds>(
                                                  (std::chrono::system_clock::now() + 1h).time_since_epoch())
                                                  .count();
                         res.set_content(R"({"playbackURL":")" + baseURL() + "/api/movies/" + movieText +
                                             R"(/stream/index.m3u8","expiresAt":)" + std::to_string(expires) +
                                             R"(,"playbackSessionID":"7F000000-0000-4000-8000-000000000001"})",
                                         "application/json; charset=utf-8");
                     });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

/// Everything both programs share: the main loop on a thread of its own, the server, a signed-in
/// session, the factory's authenticated client, the proxy and the preparation.
struct PreparationWorld {
    Architecture::RunLoop* loop = new Architecture::RunLoop();
    GrantServer server;
    boost::uuids::uuid owner = boost::uuids::string_generator()("abababab-0000-4000-8000-000000000001");
    std::shared_ptr<Vantrel::SessionStorage> storage;
    std::optional<Vantrel::NetworkFactory> factory;
    std::shared_ptr<VantrelNetwork::NetworkClient> client;
    std::unique_ptr<Vantrel::MacPlaybackPreparation> preparation;

    PreparationWorld()
    {
        Architecture::setMainExecutor(loop);
        std::thread([loop = loop] { loop->run(); }).detach();
        storage = Vantrel::SessionStorage::make(
            Vantrel::SessionPersistence(std::make_shared<Vantrel::InMemoryUserDefaults>(),
                                        std::make_shared<Vantrel::MacQualificationTokenStore>(), std::string("bench"), {},
                                        Vantrel::SessionPersistence::CredentialStorage::atomicSnapshot),
            {}, Vantrel::SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const URL&) {}});
        Vantrel::User user(owner, "bench@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
        Architecture::blockingWait(storage->setSession(Vantrel::UserSession(
            std::move(user), Vantrel::TokenEnvelope("access-token", std::chrono::system_clock::now() + 24h),
            Vantrel::TokenEnvelope("refresh-token", std::nullopt))));

        Vantrel::NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        dependencies.logger = std::make_shared<Architecture::ConsoleLogger>([](const std::string&) {});
        const auto newSession = [] {
            return std::make_shared<Vantrel::CurlApplicationURLSession>(Vantrel::ApplicationURLSession::configuration(),
                                                                        nullptr);
        };
        dependencies.applicationTransport =
            std::make_shared<Vantrel::ApplicationURLSessionTransport>(newSession(), newSession, nullptr);
        dependencies.networkLogger = std::make_shared<VantrelNetwork::NullLogger>();
        factory.emplace(Vantrel::APIConfiguration(URL(server.baseURL())), std::move(dependencies));
        client = factory->makeAuthenticatedClient();

        Vantrel::StreamingAuthorizationURLProtocol::installProxyService(
            std::make_shared<Vantrel::LoopbackStreamProxy>(Vantrel::StreamingAuthorizationURLProtocol::store()));

        Vantrel::MacPlaybackPreparation::Dependencies prepared{factory->configuration()};
        prepared.activeOwner = [storage = storage] { return storage->activeUserIDSnapshot(); };
        prepared.currentSession = [storage = storage] { return storage->currentSession(); };
        prepared.downloads = []() -> Task<std::vector<Vantrel::MediaDownload>> { co_return std::vector<Vantrel::MediaDownload>{}; };
        prepared.client = client;
        preparation = std::make_unique<Vantrel::MacPlaybackPreparation>(std::move(prepared));
    }

    static PreparationWorld& shared()
    {
        static auto* world = new PreparationWorld();
        return *world;
    }
};

Task<void> sendBareGrants(benchmark::State* state, PreparationWorld* world)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    for (auto _ : *state) {
        for (int i = 0; i < preparationsPerIteration; ++i) {
            auto payload = co_await world->client->send<Vantrel::PlaybackSessionResponsePayload>(
                Vantrel::MacPlaybackSessionRequest("movie:" + movieText, std::nullopt, world->owner), decoder);
            benchmark::DoNotOptimize(payload);
        }
    }
}

Task<void> prepareMovies(benchmark::State* state, PreparationWorld* world)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto request = Vantrel::MacPlaybackRequest::movie(boost::uuids::string_generator()(movieText), "Movie",
                                                            std::nullopt, {}, std::nullopt,
                                                            Vantrel::MacPlaybackRequest::StartBehavior::resume);
    for (auto _ : *state) {
        for (int i = 0; i < preparationsPerIteration; ++i) {
            auto prepared = co_await world->preparation->prepare(request, world->owner);
            benchmark::DoNotOptimize(prepared->playerURL());
            prepared->retire();
        }
    }
}

void BareGrantRequest(benchmark::State& state)
{
    Architecture::blockingWait(sendBareGrants(&state, &PreparationWorld::shared()));
    BenchSupport::countPerRequest(state);
}
BENCHMARK(BareGrantRequest)->UseRealTime()->Unit(benchmark::kMillisecond);

void PrepareMovieGrant(benchmark::State& state)
{
    Architecture::blockingWait(prepareMovies(&state, &PreparationWorld::shared()));
    BenchSupport::countPerRequest(state);
}
BENCHMARK(PrepareMovieGrant)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    PreparationWorld::shared();
    return BenchSupport::runWithRatios(argc, argv, {{"PrepareMovieGrant", "BareGrantRequest", 1.2}});
}
