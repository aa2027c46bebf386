// What playback preparation adds to the grant request it sends: `prepare` of a library movie
// (the owner and session checks, the grant request through the application's authenticated
// client, the URL and expiry checks, the stream registration and its loopback proxy URL, then
// the retirement that withdraws it) beside the bare grant request through the same client and
// decoder, against the same loopback server in the same run. Goal: at most 1.2x.
// Also the time to the first frame: `prepare` and libmpv playing the prepared proxy URL, beside
// libmpv playing the same three-second HLS stream (one-second segments, made with ffmpeg at
// start) straight from the server without any authorization. Goal: at most 1.3x.
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/NetworkFactory.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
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
#include <mpv/client.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <thread>

// Times two pairs of benchmarks against one HTTP server inside the process, with the server,
// session, client and preparation held in a single shared world that stays alive until exit. The
// grant pair runs as coroutines on the main executor while the benchmark thread blocks on them.
// The first-frame pair drives libmpv on the benchmark thread and goes to the main executor just
// for the preparation. The world is built before the benchmarks run, which keeps making the
// stream, starting the server and signing in out of the figures.
extern char** environ;

using Architecture::Task;
using VantrelNetwork::URL;

namespace {

using namespace std::chrono_literals;

// Both grant benchmarks loop this many times per iteration, so their iteration times compare
// directly; changing the count on one side alone would skew the ratio.
constexpr int preparationsPerIteration = BenchSupport::requestsPerIteration;
// This text is part of the server's routes and is also parsed into the UUID the preparation gets,
// so both spellings of the identifier must keep matching.
const std::string movieText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";

/// Answers the movie's grant with a stream below its prefix that runs out in an hour.
class GrantServer {
public:
    GrantServer()
    {
        // httplib closes a connection after a set number of requests or an idle spell; these high
        // limits keep reconnects out of the timings.
        server_.set_keep_alive_max_count(1'000'000);
        server_.set_keep_alive_timeout(60);
        // Without this, small responses could wait on Nagle's algorithm and delayed
        // acknowledgements, which would swamp the cost being measured.
        server_.set_tcp_nodelay(true);
        // The handler is registered while port_ is still 0, so it asks baseURL() at request time,
        // when the bound port is known.
        server_.Post("/api/streams/movie:" + movieText + "/playback-sessions",
                     [this](const httplib::Request&, httplib::Response& res) {
                         // Computed per request, so a long run does not outlive its grants. The
                         // cast drops fractions: a request at 1000.7 s since the epoch gives 4600.
                         const auto expires = std::chrono::duration_cast<std::chrono::seconds>(
                                                  (std::chrono::system_clock::now() + 1h).time_since_epoch())
                                                  .count();
                         // The playback URL names the playlist route that serveFixture registers,
                         // so a change of path has to be made in both places.
                         res.set_content(R"({"playbackURL":")" + baseURL() + "/api/movies/" + movieText +
                                             R"(/stream/index.m3u8","expiresAt":)" + std::to_string(expires) +
                                             R"(,"playbackSessionID":"7F000000-0000-4000-8000-000000000001"})",
                                         "application/json; charset=utf-8");
                     });
        // The routes must be complete before the thread below starts serving, and the port is
        // stored before that thread exists, so neither needs a lock.
        serveFixture();
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The constructor returns once the accept loop is up, so users of baseURL() can connect
        // straight away.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    /// The stream's files below the movie's stream prefix (the token required) and below
    /// "/open/" (no authorization).
    void serveFixture()
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vantrel-bench-hls-3s";
        // An existing playlist is taken as a finished stream and ffmpeg is skipped, so changed
        // arguments below take effect only with a new folder name or after the folder is deleted.
        if (!std::filesystem::exists(folder / "index.m3u8")) {
            std::filesystem::create_directories(folder);
            // The HLS muxer cuts at keyframes, so the keyframe interval has to fit the segment
            // length: at 10 frames a second, "-g 10" puts keyframes at frames 0, 10 and 20 of the
            // 30, which gives three one-second segments.
            std::vector<std::string> arguments{
                "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                "testsrc=duration=3:size=160x90:rate=10", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                "-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f",
                "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_segment_filename",
                (folder / "seg%d.ts").string(), (folder / "index.m3u8").string()};
            // The pointers refer to the strings' own buffers, so `arguments` must stay unchanged
            // until the spawn; the closing null marks the end of the list.
            std::vector<char*> argv;
            for (auto& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            pid_t pid = 0;
            int status = 0;
            // ffmpeg is looked up on PATH, and waiting for it to exit means the folder is read
            // only after it has stopped writing.
            if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid) {
                std::fprintf(stderr, "ffmpeg could not make the stream\n");
            }
        }
        // Each file is read once and its handlers keep copies in memory, so no disk access falls
        // into the timed requests. Both routes serve the same bytes and differ just in the token
        // check.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string name = entry.path().filename().string();
            const std::string body = bytes.str();
            const std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
            server_.Get("/open/" + name, [body, type](const httplib::Request&, httplib::Response& res) {
                res.set_content(body, type);
            });
            server_.Get("/api/movies/" + movieText + "/stream/" + name,
                        [body, type](const httplib::Request& req, httplib::Response& res) {
                            // The value must equal the access token of the session set up in
                            // PreparationWorld. mpv is given no token, so a prepared stream plays
                            // only if the token is added on the way here.
                            if (req.get_header_value("Authorization") != "Bearer access-token") {
                                res.status = 401;
                                return;
                            }
                            res.set_content(body, type);
                        });
        }
    }

    httplib::Server server_;
    // Nothing stops the server or joins this thread, so the object has to live until the process
    // exits; destroying it with the thread still joinable would end in std::terminate.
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
        // The main executor is set before anything hops to it. The detached thread copies the loop
        // pointer, and the loop is never deleted, so it stays valid for as long as the thread
        // runs.
        Architecture::setMainExecutor(loop);
        std::thread([loop = loop] { loop->run(); }).detach();
        storage = Vantrel::SessionStorage::make(
            Vantrel::SessionPersistence(std::make_shared<Vantrel::InMemoryUserDefaults>(),
                                        std::make_shared<Vantrel::MacQualificationTokenStore>(), std::string("bench"), {},
                                        Vantrel::SessionPersistence::CredentialStorage::atomicSnapshot),
            {}, Vantrel::SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const URL&) {}});
        Vantrel::User user(owner, "bench@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
        // This thread blocks here, so any step that needs the main executor relies on the loop
        // thread started above. The 24-hour expiry lies well beyond a run, so the token does not
        // lapse between measurements.
        Architecture::blockingWait(storage->setSession(Vantrel::UserSession(
            std::move(user), Vantrel::TokenEnvelope("access-token", std::chrono::system_clock::now() + 24h),
            Vantrel::TokenEnvelope("refresh-token", std::nullopt))));

        Vantrel::NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        // The log lines are discarded, so console output does not count towards the request times.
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

        // The proxy is given the protocol's own store, so both work on the same registrations. It
        // is installed before any preparation asks for a player URL.
        Vantrel::StreamingAuthorizationURLProtocol::installProxyService(
            std::make_shared<Vantrel::LoopbackStreamProxy>(Vantrel::StreamingAuthorizationURLProtocol::store()));

        Vantrel::MacPlaybackPreparation::Dependencies prepared{factory->configuration()};
        prepared.activeOwner = [storage = storage] { return storage->activeUserIDSnapshot(); };
        prepared.currentSession = [storage = storage] { return storage->currentSession(); };
        // With no downloads there is no local copy to offer, so the preparation has to go for the
        // grant.
        prepared.downloads = []() -> Task<std::vector<Vantrel::MediaDownload>> { co_return std::vector<Vantrel::MediaDownload>{}; };
        // Sharing the client with the bare benchmark gives both sides the same transport and
        // authentication, leaving the preparation's own work as the difference.
        prepared.client = client;
        preparation = std::make_unique<Vantrel::MacPlaybackPreparation>(std::move(prepared));
    }

    static PreparationWorld& shared()
    {
        // Built once, on the first call, and deliberately never freed: the loop and server threads
        // still use it when main returns.
        static auto* world = new PreparationWorld();
        return *world;
    }
};

Task<void> sendBareGrants(benchmark::State* state, PreparationWorld* world)
{
    // From here the benchmark state is used on the main loop's thread while the benchmark thread
    // is blocked, so the two never touch it at once.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    for (auto _ : *state) {
        for (int i = 0; i < preparationsPerIteration; ++i) {
            // Each request is awaited before the next is sent, so the figure is latency one after
            // another, not concurrent throughput.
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
            // Retiring inside the loop keeps registrations from piling up over the run, and its
            // cost is part of the figure.
            prepared->retire();
        }
    }
}

void BareGrantRequest(benchmark::State& state)
{
    // Blocking is possible because benchmarks run off the loop's thread; on that thread the
    // coroutine could never resume.
    Architecture::blockingWait(sendBareGrants(&state, &PreparationWorld::shared()));
    BenchSupport::countPerRequest(state);
}
// The benchmark thread mostly sleeps while other threads work, so its CPU time would say little;
// wall time is what counts.
BENCHMARK(BareGrantRequest)->UseRealTime()->Unit(benchmark::kMillisecond);

void PrepareMovieGrant(benchmark::State& state)
{
    Architecture::blockingWait(prepareMovies(&state, &PreparationWorld::shared()));
    BenchSupport::countPerRequest(state);
}
BENCHMARK(PrepareMovieGrant)->UseRealTime()->Unit(benchmark::kMillisecond);

/// An mpv handle without outputs; the first frame is its first playback restart.
mpv_handle* newPlayer()
{
    // The caller owns the handle and ends it with mpv_terminate_destroy. The options are set
    // before mpv_initialize because "config" must be known by then to keep a user's settings out
    // of the run.
    mpv_handle* mpv = mpv_create();
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"config", "no"}, {"ytdl", "no"}, {"vo", "null"}, {"ao", "null"}, {"terminal", "no"}}) {
        mpv_set_option_string(mpv, name, value);
    }
    mpv_initialize(mpv);
    return mpv;
}

bool loadToFirstFrame(mpv_handle* mpv, const std::string& url)
{
    const char* load[] = {"loadfile", url.c_str(), nullptr};
    // A successful return means only that the load was accepted; loading goes on in the background
    // and its outcome arrives as events.
    if (mpv_command(mpv, load) < 0) {
        return false;
    }
    while (true) {
        // The ten seconds apply to each wait, not to the whole load: with events at 4 s and 9 s,
        // giving up comes at 19 s. A timeout shows up as MPV_EVENT_NONE.
        const mpv_event* event = mpv_wait_event(mpv, 10.0);
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            return true;
        }
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_NONE) {
            return false;
        }
    }
}

Task<std::shared_ptr<Vantrel::MacPreparedPlayback>> prepareOnMain(PreparationWorld* world)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await world->preparation->prepare(
        Vantrel::MacPlaybackRequest::movie(boost::uuids::string_generator()(movieText), "Movie", std::nullopt, {},
                                           std::nullopt, Vantrel::MacPlaybackRequest::StartBehavior::resume),
        world->owner);
}

void DirectFirstFrame(benchmark::State& state)
{
    PreparationWorld& world = PreparationWorld::shared();
    for (auto _ : state) {
        mpv_handle* mpv = newPlayer();
        // The clock starts after the player is created and is read before it is destroyed, so
        // neither counts. Destruction comes before the check so that a failed load frees its
        // handle too.
        const auto start = std::chrono::steady_clock::now();
        const bool shown = loadToFirstFrame(mpv, world.server.baseURL() + "/open/index.m3u8");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        mpv_terminate_destroy(mpv);
        if (!shown) {
            state.SkipWithError("no first frame");
            break;
        }
    }
}
BENCHMARK(DirectFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void PreparedFirstFrame(benchmark::State& state)
{
    PreparationWorld& world = PreparationWorld::shared();
    for (auto _ : state) {
        mpv_handle* mpv = newPlayer();
        const auto start = std::chrono::steady_clock::now();
        // The preparation lies inside the timed span; with the load that follows it makes up the
        // whole wait for a first frame.
        const auto prepared = Architecture::blockingWait(prepareOnMain(&world));
        const bool shown = loadToFirstFrame(mpv, prepared->playerURL().absoluteString());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        mpv_terminate_destroy(mpv);
        // Retired only once the player is gone, so the proxy address is not withdrawn while mpv
        // may still be reading from it.
        prepared->retire();
        if (!shown) {
            state.SkipWithError("no first frame");
            break;
        }
    }
}
BENCHMARK(PreparedFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // libcurl's global setup should come before other threads use the library, and building the
    // world starts several.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    PreparationWorld::shared();
    // Each entry names a benchmark, its baseline and the highest ratio aimed for: 46 ms against 40
    // ms is 1.15, within 1.2. The strings repeat the function names, so a rename must change both.
    return BenchSupport::runWithRatios(argc, argv, {{"PrepareMovieGrant", "BareGrantRequest", 1.2}, {"PreparedFirstFrame", "DirectFirstFrame", 1.3}});
}
