#pragma once

// The application the end-to-end window tests drive: the real composition of services, the
// application model and shell, the playback coordinator, preparation, stream proxy and libmpv
// (no outputs), over the loopback server that serves one library movie ("Seventy Seconds"),
// its user state (held on the test's word) and, when given, its HLS stream.

#include "support/quick/QuickHarness.h"

#include "architecture/core/Clock.h"
#include "architecture/core/ManualClock.h"
#include "client/config/APIConfiguration.h"
#include "client/config/Bundle.h"
#include "client/config/DeviceInfo.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/config/PlatformCapabilities.h"
#include "client/config/ProcessEnvironment.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "client/playback/coordinator/MacPlaybackCoordinator.h"
#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/reporting/ErrorReporting.h"
#include "client/session/SessionTokenStoring.h"
#include "client/session/session_test_support.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "desktop/app/LibraryWindowState.h"
#include "shell/window/MacWindowAction.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/app/MacApplicationModelAccess.h"
#include "desktop/app/MacApplicationShell.h"
#include "desktop/screens/MovieDetailScreen.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/media_fixtures.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationCollaborators.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/model/MacConnectionChecking.h"
#include "shell/services/MacApplicationServices.h"
#include "shell/services/MacPlaybackServicesLive.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowModel.h"
#include "support/FakeServer.h"
#include "support/ScratchFolder.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Vantrel::EndToEndTesting {

namespace fs = std::filesystem;
using Testing::ScriptedReply;

constexpr const char* playedMovieText = "5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
const std::string playedMoviePath = std::string("/api/movies/") + playedMovieText;
const std::string playbackSessionPath = std::string("/api/streams/movie:") + playedMovieText + "/playback-sessions";

/// Seventy seconds of HLS in two-second segments.
inline fs::path seventySecondStream()
{
    return Testing::hlsFolder("hls-70s-2s", "index.m3u8", [](const fs::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=70:size=160x90:rate=10",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=70", "-c:v", "libx264", "-preset", "ultrafast", "-g", "20",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
            "-hls_segment_filename", (scratch / "seg%d.ts").string(), (scratch / "index.m3u8").string()};
    });
}

/// `seconds` of test pattern in one MP4 file, "movie.mp4" in the fixture folder `name`.
inline fs::path testPatternMovie(const std::string& name, int seconds)
{
    return Testing::hlsFolder(name, "movie.mp4", [seconds](const fs::path& scratch) {
        return std::vector<std::string>{"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                        "testsrc=duration=" + std::to_string(seconds) + ":size=160x90:rate=10", "-c:v",
                                        "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", (scratch / "movie.mp4").string()};
    });
}

inline std::string playedFileContents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// The page and page size a paged request asks for: its "page" and "per" query values, else 1
/// and `per`.
inline std::pair<int, int> requestedPage(const Testing::RecordedRequest& request, int per)
{
    int page = 1;
    for (const auto& [name, value] : request.query) {
        if (name == "page") {
            page = std::stoi(value);
        } else if (name == "per") {
            per = std::stoi(value);
        }
    }
    return {page, per};
}

inline Architecture::Task<void> recordPlayedDownload(std::shared_ptr<DownloadsCatalogRepository> catalog,
                                                     MediaDownload download, std::shared_ptr<bool> done)
{
    co_await catalog->upsert(std::move(download));
    *done = true;
}

/// The server is always reachable, without a request.
class ReachableServerCheck final : public MacConnectionChecking {
public:
    MacConnectionCheckState state() const override { return state_.get(); }
    bool isChecking() const override { return false; }
    void check(const APIConfiguration&, bool) override { state_.set(MacConnectionCheckState::available); }
    void cancel() override { state_.set(MacConnectionCheckState::idle); }
    Architecture::Subscription observe(std::function<void()> changed) override
    {
        return state_.observe([changed = std::move(changed)](MacConnectionCheckState) { changed(); });
    }

private:
    Architecture::Observable<MacConnectionCheckState> state_{MacConnectionCheckState::idle};
};

/// A reply the test lets go when it wants.
struct HeldReply {
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    void hold()
    {
        std::lock_guard lock(mutex);
        holding = true;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            holding = false;
        }
        released.notify_all();
    }
    void waitWhileHeld()
    {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(20), [&] { return !holding; });
    }
};

/// How the application learns whether its server can be reached.
enum class ServerCheck {
    /// It always can, and nothing is asked.
    alwaysReachable,
    /// The application's own check: GET "/health" on the server (which answers 200).
    health,
};

/// A signed-in application over the loopback server, its library window on the movies page.
struct PlayedApplication {
    Testing::ScratchFolder folder;
    Testing::FakeServer server;
    /// The standard defaults of the latest composition (its progress outbox, its report queues).
    std::shared_ptr<InMemoryUserDefaults> defaults;
    /// The clock of the compositions and the coordinator when the test moves time; else none
    /// (the system clock).
    std::shared_ptr<Architecture::ManualClock> clock;
    std::shared_ptr<LoopbackStreamProxy> proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store());
    std::shared_ptr<HeldReply> userState = std::make_shared<HeldReply>();
    std::vector<std::shared_ptr<const AppEnvironment>> compositions;
    std::shared_ptr<MacPlaybackCoordinator> coordinator;
    std::shared_ptr<MacApplicationModel> model;
    std::shared_ptr<Desktop::MacApplicationModelAccess> access;
    QQmlEngine engine;
    Desktop::MacApplicationDelegate delegate;
    std::unique_ptr<Desktop::MacApplicationShell> shell;
    /// Who the next sign-in is: the fixture user's number and whether an administrator.
    unsigned char signInUser = 1;
    bool signInAsAdministrator = false;

    /// Without a stream the movie has no segments to play. With `clock` the application's time
    /// moves only when the test moves it (`passTimeUntil`).
    explicit PlayedApplication(const fs::path& stream = {}, ServerCheck check = ServerCheck::alwaysReachable,
                               std::shared_ptr<Architecture::ManualClock> manualClock = nullptr)
        : clock(std::move(manualClock))
    {
        ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        serve(stream);
        auto makeServices = [this](const APIConfiguration&) {
            defaults = std::make_shared<InMemoryUserDefaults>();
            AppEnvironment::Platform platform{
                defaults,
                std::make_shared<MacQualificationTokenStore>(),
                environmentLookup({}),
                Bundle::main(),
                std::make_shared<FixedUserDirectories>(folder.path() / "support", folder.path() / "caches", folder.path() / "tmp"),
                [](const std::string&) {},
                SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}},
                clock};
            AppEnvironment composition = AppEnvironment::bootstrap(
                APIConfiguration(VantrelNetwork::URL(server.baseURL())), std::make_shared<NoopDeviceInfoProvider>(),
                std::make_shared<DefaultPlatformCapabilitiesProvider>(), std::nullopt, std::move(platform));
            // What the window, the screens and the playback services resolve. The composition's
            // own reporters stay behind its logger (a failure logged becomes an error report), its
            // telemetry relay (scene activity, identity changes) and the screens' action
            // observer: those reports and events go to the server as the application sends them.
            composition.container.register_<SessionTelemetryReporterKey>(std::make_shared<NoopSessionTelemetryReporter>());
            composition.container.register_<ErrorReporterKey>(std::make_shared<NoopErrorReporter>());
            compositions.push_back(std::make_shared<const AppEnvironment>(std::move(composition)));
            MacApplicationServices services(*compositions.back());
            services.login = [this](LoginRequest) -> Architecture::Task<UserSession> {
                UserSession made = SessionTestSupport::makeSession(signInUser, "played-access-token", "played-refresh-token");
                User user = made.user();
                user.setIsAdmin(signInAsAdministrator);
                co_return UserSession(std::move(user), made.accessToken(), made.refreshToken());
            };
            services.logout = [](UserSession) -> Architecture::Task<void> { co_return; };
            return services;
        };
        MacApplicationCollaborators collaborators = MacApplicationCollaborators::standard();
        if (check == ServerCheck::alwaysReachable) {
            collaborators.makeConnectionCheck = [] { return std::make_shared<ReachableServerCheck>(); };
        }
        collaborators.makePlaybackCoordinator = [this](const AppEnvironment& environment) -> std::shared_ptr<MacPlaybackCoordinating> {
            MacPlaybackCoordinator::Configuration configuration;
            configuration.services = livePlaybackServices(environment);
            configuration.clock = clock ? std::shared_ptr<Architecture::Clock>(clock) : std::make_shared<Architecture::SystemClock>();
            configuration.automaticallyPresentsWindow = false;
            const auto driverOptions = [] {
                MacAVPlayerDriver::Options options;
                options.withoutOutputs = true;
                return options;
            };
            configuration.preparePlayer = [driverOptions] { return MacAVPlayerDriver::prepareHandle(driverOptions()); };
            configuration.makeDriver = [driverOptions] { return std::make_shared<MacAVPlayerDriver>(driverOptions()); };
            coordinator = MacPlaybackCoordinator::make(std::move(configuration));
            return drivenPlaybackCoordinator(coordinator);
        };
        model = MacApplicationModel::make(makeServices(APIConfiguration::production()), makeServices,
                                          [](const APIConfiguration&) {}, collaborators);
        access = std::make_shared<Desktop::MacApplicationModelAccess>(model);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        delegate.setApplication(access);
        shell = std::make_unique<Desktop::MacApplicationShell>(engine, access, delegate);
    }
    ~PlayedApplication()
    {
        userState->release();
        if (coordinator) {
            coordinator->stop();
        }
        access->shutdown();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(400));
        shell.reset();
        QuickTest::pumpEvents();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
    }

    void serve(const fs::path& stream)
    {
        const std::string movie = R"({"id":")" + std::string(playedMovieText) +
                                  R"(","title":"Seventy Seconds","year":2024,"hlsRoot":"r","videoVariants":[{"name":"HD","details":"1080p"}],"audioTracks":[],"subtitles":[]})";
        server.on("GET", "/api/movies/latest-releases",
                  ScriptedReply::json(R"({"items":[)" + movie + R"(],"metadata":{"page":1,"per":20,"total":1,"page_count":1}})"));
        server.on("GET", playedMoviePath, ScriptedReply::json(movie));
        server.on("GET", "/health", ScriptedReply::withStatus(200));
        server.onHandler("GET", playedMoviePath + "/user-state", [held = userState](const Testing::RecordedRequest&) {
            held->waitWhileHeld();
            return ScriptedReply::json(R"({"version":1,"movieID":")" + std::string(playedMovieText) +
                                       R"(","fetchedAt":1700000000,"revision":"m1","watchlist":{"isInWatchlist":false},)"
                                       R"("progress":{"runtimeMinute":1},"downloads":[],"partialErrors":[]})");
        });
        const std::string prefix = playedMoviePath + "/stream/";
        for (const auto& entry : stream.empty() ? fs::directory_iterator() : fs::directory_iterator(stream)) {
            const std::string name = entry.path().filename().string();
            ScriptedReply reply;
            reply.body = playedFileContents(entry.path());
            reply.contentType = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
            server.onHandler("GET", prefix + name, [reply](const Testing::RecordedRequest& request) {
                return request.header("Authorization") == "Bearer played-access-token" ? reply : ScriptedReply::withStatus(401);
            });
        }
        const auto expiresAt = std::chrono::duration_cast<std::chrono::seconds>(
                                   (std::chrono::system_clock::now() + std::chrono::minutes(10)).time_since_epoch())
                                   .count();
        server.on("POST", playbackSessionPath,
                  ScriptedReply::json(R"({"playbackURL":")" + server.baseURL() + prefix + R"(index.m3u8","expiresAt":)" +
                                      std::to_string(expiresAt) + "}"));
    }

    /// Moves the manual clock on by `step` at a time, running the event loop a little after each
    /// step, until `done` holds; false once `limit` of the application's time has passed.
    bool passTimeUntil(const std::function<bool()>& done, std::chrono::seconds limit,
                       std::chrono::milliseconds step = std::chrono::milliseconds(500))
    {
        for (std::chrono::milliseconds passed{0};; passed += step) {
            if (QuickTest::waitFor(done, std::chrono::milliseconds(100))) {
                return true;
            }
            if (passed >= limit) {
                return false;
            }
            clock->advance(step);
        }
    }

    QQuickWindow* window() const { return shell->libraryWindow(); }
    QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(QuickTest::find(*window(), name)); }
    Desktop::LibraryWindowState& state() { return *window()->property("state").value<Desktop::LibraryWindowState*>(); }
    void click(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        const QPointF center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, center.toPoint());
        QuickTest::pumpEvents();
    }
    /// Opens the library window and signs in.
    bool signIn()
    {
        shell->openLibraryWindow();
        if (!window() || !QTest::qWaitForWindowExposed(window()) ||
            !QuickTest::waitFor([&] { return !*model->isRestoring(); }, std::chrono::seconds(20))) {
            return false;
        }
        Architecture::spawn(model->login("ada@example.com", "secret"), &Architecture::mainExecutor());
        if (!QuickTest::waitFor([&] { return model->isAuthenticated() && !*model->isBusy() && item(QStringLiteral("mac.sidebar.movies")); },
                                std::chrono::seconds(20))) {
            ADD_FAILURE() << "no library: " << state().screen().toStdString();
            return false;
        }
        return true;
    }
    /// Signs in and opens the movies page.
    bool openMovies()
    {
        if (!signIn()) {
            return false;
        }
        click(item(QStringLiteral("mac.sidebar.movies")));
        return QuickTest::waitFor([&] { return item(QStringLiteral("mac.movies.titles.0")) != nullptr; }, std::chrono::seconds(20));
    }
    /// Opens `route` as a link would and waits for the page `identifier`.
    bool open(const MacContentRoute& route, const QString& identifier)
    {
        state().window()->submitAction({MacWindowAction::Open{route, std::nullopt}});
        return QuickTest::waitFor([&] { return item(identifier) != nullptr && item(identifier)->isVisible(); },
                                  std::chrono::seconds(20));
    }
    /// Scrolls the page `identifier` to `target` and clicks it.
    void clickOnPage(const QString& identifier, QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        // The offscreen window lays its pages out when it draws: draw once so the page knows its height.
        window()->grabWindow();
        QMetaObject::invokeMethod(item(identifier), "reveal", Q_ARG(QQuickItem*, target));
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
        click(target);
    }
    /// The signed-in user's finished download `id` of `asset` in `file`.
    static MediaDownload finishedDownload(std::string id, MediaDownloadAsset asset, const fs::path& file)
    {
        return MediaDownload(std::move(id), SessionTestSupport::userID(1), std::nullopt, std::move(asset),
                             MediaDownloadState::downloaded, std::nullopt, std::nullopt, std::nullopt,
                             file.filename().string(), 1.0, std::nullopt, std::nullopt, file.string(),
                             static_cast<std::int64_t>(fs::file_size(file)), std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::chrono::system_clock::now());
    }
    /// Records `file` as the signed-in user's finished download of the movie.
    bool recordDownload(const fs::path& file)
    {
        return recordDownload(finishedDownload(
            "played-download", MediaDownloadAsset::movie(boost::uuids::string_generator()(playedMovieText)), file));
    }
    /// Writes `download` to the downloads catalog.
    bool recordDownload(MediaDownload download)
    {
        const auto catalog = model->featureEnvironment()->container.resolve<DownloadsCatalogRepositoryKey>();
        auto done = std::make_shared<bool>(false);
        Architecture::spawn(recordPlayedDownload(catalog, std::move(download), done), &Architecture::mainExecutor());
        return QuickTest::waitFor([&] { return *done; });
    }
    /// The shown movie page's model.
    std::shared_ptr<MovieDetailViewModel> movieModel()
    {
        const MacContentRoute route = MacContentRoute::movie(boost::uuids::string_generator()(playedMovieText));
        const std::shared_ptr<MacFeatureStore> store = state().window()->features().get();
        return store && store->holdsDetail(route)
                   ? store->detailModel<MovieDetailViewModel>(route, [] { return std::shared_ptr<MovieDetailViewModel>(); })
                   : nullptr;
    }
    /// Whether the player plays `start` and has advanced to a position within [from, to).
    bool plays(MacPlaybackRequest::StartBehavior start, double from, double to)
    {
        return QuickTest::waitFor(
            [&] {
                const double elapsed = coordinator ? coordinator->statistics.get().elapsed : 0;
                return coordinator && coordinator->request.get() && coordinator->request.get()->startBehavior == start &&
                       coordinator->state.get().kind == MacPlaybackCoordinator::State::Kind::playing && elapsed > from &&
                       elapsed < to;
            },
            std::chrono::seconds(30));
    }
};

} // namespace Vantrel::EndToEndTesting
