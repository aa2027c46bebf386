// The downloads engine end to end: the composition's catalog, remote repository, file downloader
// and offline session, the loopback server moving a job from queued to ready on the test's word
// and serving its file with ranges, and the transfer coordinator polling on a manual clock.

#include "shell/composition/AppEnvironment.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/account_test_support.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/LateBoundRelays.h"
#include "client/app/ServerStorageNames.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/downloads/DownloadTransferCoordinator.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/support/SHA256.h"
#include "client/usecases/DownloadsUseCase.h"
#include "shell/composition/composition_world.h"
#include "support/ChildProcess.h"
#include "support/FileServingFixture.h"
#include "support/ScopedEnvironmentVariable.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace Vantrel::DownloadTransferEndToEndTests {

using Architecture::Task;
using namespace std::chrono_literals;

const boost::uuids::uuid endToEndMovieID = boost::uuids::string_generator()("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

/// The job "j-1" in `status`; a ready one carries the file's address, length and digest.
std::string jobReply(const std::string& status, Testing::FileServingFixture& file)
{
    std::string body = R"({"job_id":"j-1","status":")" + status +
        R"(","type":"movie","movie_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")";
    if (status == "ready") {
        body += R"(,"download_url":")" + file.url() + R"(","content_length":)" + std::to_string(file.content().size()) +
            R"(,"checksum":{"algorithm":"sha256","value":")" + sha256Hex(file.content()) + R"("})";
    }
    return body + "}";
}

/// The account every launch signs in as.
UserSession relaunchSession()
{
    boost::uuids::uuid id{};
    id.data[0] = 0xE2;
    return UserSession(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                       TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt));
}

Task<std::optional<boost::uuids::uuid>> endToEndOwner(std::shared_ptr<SessionStorage> storage)
{
    const std::optional<UserSession> session = co_await storage->currentSession();
    co_return session ? std::optional(session->user().id()) : std::nullopt;
}

Task<void> endToEndWorkSignal(std::shared_ptr<DownloadTransferStopRelay> relay)
{
    co_await relay->workDidBecomeAvailable();
}

/// One composition with the engine assembled over its downloads services as the bootstrap
/// does, but on a manual clock; the server answers the job in the state the test sets.
struct EndToEndWorld {
    CompositionTesting::World world;
    Testing::ScopedEnvironmentVariable data{"XDG_DATA_HOME", (world.folder.path() / "data").string()};
    Testing::FileServingFixture file{3 << 20, "/media/movie.mp4"};
    AppEnvironment environment = world.bootstrap();
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'800'000'000)));
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<DownloadTransferStopRelay> relay = std::make_shared<DownloadTransferStopRelay>();
    std::mutex mutex;
    std::string status = "queued";
    std::shared_ptr<DownloadsUseCase> useCase;
    std::shared_ptr<DownloadTransferCoordinator> coordinator;

    EndToEndWorld()
    {
        const auto answer = [this](const Testing::RecordedRequest&) {
            std::lock_guard lock(mutex);
            return Testing::ScriptedReply::json(jobReply(status, file));
        };
        world.server.onHandler("POST", "/api/downloads/jobs", answer);
        world.server.onHandler("GET", "/api/downloads/jobs/j-1", answer);

        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = environment.container.resolve<DownloadsRepositoryKey>();
        dependencies.catalogRepository = environment.container.resolve<DownloadsCatalogRepositoryKey>();
        dependencies.logger = logger;
        dependencies.now = [clock = clock] { return clock->currentDate(); };
        dependencies.ownerIDProvider = [storage = environment.sessionStorage] { return endToEndOwner(storage); };
        dependencies.transferWorkAvailable = [relay = relay] { return endToEndWorkSignal(relay); };
        useCase = std::make_shared<DownloadsUseCase>(std::move(dependencies));
        DownloadTransferCoordinator::Configuration configuration;
        configuration.operations = DownloadTransferOperations::over(*useCase);
        configuration.logger = logger;
        configuration.clock = clock;
        configuration.jitter = [] { return 0.5; };
        coordinator = DownloadTransferCoordinator::make(std::move(configuration));
        relay->install(coordinator);

        EXPECT_TRUE(world.run(environment.sessionStorage->setSession(relaunchSession())));
    }

    ~EndToEndWorld()
    {
        world.run(coordinator->stop());
        const std::weak_ptr<DownloadTransferCoordinator> weak = coordinator;
        coordinator.reset();
        relay.reset();
        useCase.reset();
        world.loop.runUntil([&] { return weak.expired(); }, 20s);
    }

    void setStatus(std::string next)
    {
        std::lock_guard lock(mutex);
        status = std::move(next);
    }
    std::size_t jobPolls() const { return world.server.count("GET", "/api/downloads/jobs/j-1"); }
    std::vector<std::string> fileRanges()
    {
        std::vector<std::string> ranges;
        for (const auto& request : file.server().requests()) {
            ranges.push_back(request.header("Range"));
        }
        return ranges;
    }
    std::optional<MediaDownload> record() { return world.run(useCase->download("j-1")); }
    /// Moves the clock on and waits until the worker sleeps again.
    void advance(Architecture::Duration by)
    {
        clock->advance(by);
        ASSERT_TRUE(world.loop.runUntil([&] { return clock->sleeperCount() == 1; }, 20s));
    }
    /// Waits until the worker sleeps again after `polls` job requests in all.
    void awaitPolls(std::size_t polls)
    {
        ASSERT_TRUE(world.loop.runUntil([&] { return jobPolls() >= polls && clock->sleeperCount() == 1; }, 20s))
            << jobPolls();
        EXPECT_EQ(jobPolls(), polls);
    }
    std::string placedBytes()
    {
        const std::optional<MediaDownload> done = record();
        if (!done || !done->localFilePath) {
            return {};
        }
        std::ifstream in(*done->localFilePath, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST(DownloadTransferEndToEnd, AMovieGoesFromCreationToAFileOnDiskAsTheServerPreparesIt)
{
    EndToEndWorld world;
    world.world.run(world.useCase->createMovieDownload(endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    // The new job woke the coordinator: its first pass asks about it at once.
    world.awaitPolls(1);
    EXPECT_EQ(world.record()->state, MediaDownloadState::queued);
    world.setStatus("preparing");
    world.advance(5s);
    world.awaitPolls(2);
    EXPECT_EQ(world.record()->state, MediaDownloadState::preparing);
    world.setStatus("ready");
    world.advance(5s);
    // The refresh that finds the file ready fetches it in the same pass.
    ASSERT_TRUE(world.world.loop.runUntil(
        [&] { return world.record()->state == MediaDownloadState::downloaded && world.clock->sleeperCount() == 1; },
        20s));
    EXPECT_EQ(world.jobPolls(), 3u);
    EXPECT_EQ(sha256Hex(world.placedBytes()), sha256Hex(world.file.content()));
    EXPECT_EQ(world.fileRanges(), std::vector<std::string>{""});
    // Nothing left to do: no request in the next minutes.
    world.advance(5s);
    world.advance(10s);
    EXPECT_EQ(world.jobPolls(), 3u);
}

TEST(DownloadTransferEndToEnd, ADroppedTransferIsHeldBackForAMinuteThenResumesWhereItStopped)
{
    EndToEndWorld world;
    const std::size_t dropped = 1 << 20;
    world.file.dropAfter(dropped);
    world.setStatus("ready");
    world.world.run(world.useCase->createMovieDownload(endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    ASSERT_TRUE(world.world.loop.runUntil(
        [&] { return world.fileRanges().size() == 1 && world.clock->sleeperCount() == 1; }, 20s));
    const MediaDownload kept = *world.record();
    EXPECT_TRUE(DownloadsUseCase::isPendingFileTransferReconciliationCandidate(kept)) << rawValue(kept.state);
    EXPECT_TRUE(kept.lastErrorMessage);
    world.file.dropAfter(std::nullopt);
    // Polled every 5 s while it waits, but not fetched before a minute has passed.
    for (int step = 0; step < 11; ++step) {
        world.advance(5s);
    }
    world.clock->advance(4s);
    world.world.loop.runUntilIdle();
    EXPECT_EQ(world.fileRanges().size(), 1u);
    world.advance(1s);
    ASSERT_TRUE(world.world.loop.runUntil(
        [&] { return world.record()->state == MediaDownloadState::downloaded && world.clock->sleeperCount() == 1; },
        20s));
    const std::vector<std::string> ranges = world.fileRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(dropped) + "-");
    EXPECT_EQ(sha256Hex(world.placedBytes()), sha256Hex(world.file.content()));
}

// MARK: - Killed and launched again

/// One launch of the application's downloads engine, run as a child process of this test
/// program: the real composition over the parent's server and folder, signed in as the same
/// account on an in-memory keychain, either creating the download (the work signal starts the
/// composition's coordinator) or starting the coordinator as an account activation does. It
/// runs until it is killed.
TEST(DownloadTransferRelaunch, OneLaunch)
{
    const char* server = std::getenv("VANTREL_DOWNLOADS_RELAUNCH_SERVER");
    const char* folder = std::getenv("VANTREL_DOWNLOADS_RELAUNCH_FOLDER");
    const char* phase = std::getenv("VANTREL_DOWNLOADS_RELAUNCH_PHASE");
    if (!server || !folder || !phase) {
        GTEST_SKIP() << "only ever run as the child of the tests below";
    }
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
    const std::filesystem::path root(folder);
    AppEnvironment::Platform platform{
        std::make_shared<InMemoryUserDefaults>(),
        std::make_shared<MacQualificationTokenStore>(),
        environmentLookup({}),
        Bundle::main(),
        std::make_shared<FixedUserDirectories>(root / "support", root / "caches", root / "tmp"),
        [](const std::string&) {},
        SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}}};
    const AppEnvironment environment = AppEnvironment::bootstrap(
        APIConfiguration(VantrelNetwork::URL(server)), std::make_shared<CompositionTesting::FixedDeviceInfo>("PC"),
        std::make_shared<DefaultPlatformCapabilitiesProvider>(DefaultPlatformCapabilitiesProvider::live()), std::nullopt,
        std::move(platform));
    ASSERT_TRUE(Architecture::runUntilComplete(loop, environment.sessionStorage->setSession(relaunchSession())));
    if (std::string(phase) == "create") {
        Architecture::runUntilComplete(loop, environment.container.resolve<DownloadsUseCaseKey>()->createMovieDownload(
                                                 endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    } else {
        Architecture::runUntilComplete(loop, environment.container.resolve<DownloadTransferCoordinatorKey>()->start());
    }
    std::cout << "launched" << std::endl;
    loop.runUntil([] { return false; }, 120s);
}

/// The parent: the server, the file and the folder every launch shares.
struct RelaunchWorld {
    Testing::ScratchFolder folder;
    Testing::FakeServer server;
    Testing::FileServingFixture file{3 << 20, "/media/movie.mp4"};
    // A sharded run's shard would otherwise apply to the child too and skip the one case it runs.
    Testing::ScopedEnvironmentVariable shards{"GTEST_TOTAL_SHARDS", std::nullopt};
    Testing::ScopedEnvironmentVariable shardIndex{"GTEST_SHARD_INDEX", std::nullopt};
    Testing::ScopedEnvironmentVariable data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    Testing::ScopedEnvironmentVariable serverVariable{"VANTREL_DOWNLOADS_RELAUNCH_SERVER", server.baseURL()};
    Testing::ScopedEnvironmentVariable folderVariable{"VANTREL_DOWNLOADS_RELAUNCH_FOLDER", folder.path().string()};
    std::mutex mutex;
    std::string status;
    std::shared_ptr<FileBackedDownloadsCatalogRepository> catalog;

    explicit RelaunchWorld(std::string initial) : status(std::move(initial))
    {
        const auto answer = [this](const Testing::RecordedRequest&) {
            std::lock_guard lock(mutex);
            return Testing::ScriptedReply::json(jobReply(status, file));
        };
        server.onHandler("POST", "/api/downloads/jobs", answer);
        server.onHandler("GET", "/api/downloads/jobs/j-1", answer);
        const APIConfiguration configuration{VantrelNetwork::URL(server.baseURL())};
        const DownloadStorageLocation location(configuration,
                                               FixedUserDirectories(folder.path() / "support", folder.path() / "caches",
                                                                    folder.path() / "tmp"));
        FileBackedDownloadsCatalogRepository::Configuration catalogConfiguration;
        catalogConfiguration.fileURL = *location.catalogFileURL;
        catalogConfiguration.downloadsDirectoryURL = location.downloadsDirectoryURL;
        catalogConfiguration.ownerIDProvider = []() -> Task<std::optional<boost::uuids::uuid>> {
            co_return relaunchSession().user().id();
        };
        catalog = std::make_shared<FileBackedDownloadsCatalogRepository>(std::move(catalogConfiguration));
    }

    std::unique_ptr<Testing::ChildProcess> launch(const std::string& phase)
    {
        const Testing::ScopedEnvironmentVariable phaseVariable{"VANTREL_DOWNLOADS_RELAUNCH_PHASE", phase};
        auto child = std::make_unique<Testing::ChildProcess>(
            std::filesystem::read_symlink("/proc/self/exe").string(),
            std::vector<std::string>{"--gtest_filter=DownloadTransferRelaunch.OneLaunch"});
        return child;
    }
    std::optional<MediaDownload> record() { return Architecture::blockingWait(catalog->download("j-1")); }
    /// Polls until `done` holds, for at most a minute.
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    std::vector<std::string> fileRanges()
    {
        std::vector<std::string> ranges;
        for (const auto& request : file.server().requests()) {
            ranges.push_back(request.header("Range"));
        }
        return ranges;
    }
};

TEST(DownloadTransferRelaunch, KilledWhilePreparingTheNextLaunchPollsTheSameJobWithoutCreatingAnother)
{
    RelaunchWorld world("preparing");
    {
        const auto first = world.launch("create");
        ASSERT_TRUE(world.waitFor([&] { return world.server.count("GET", "/api/downloads/jobs/j-1") >= 1; }));
        EXPECT_TRUE(first->kill());
    }
    EXPECT_EQ(world.record()->state, MediaDownloadState::preparing);
    const std::size_t polled = world.server.count("GET", "/api/downloads/jobs/j-1");
    const auto second = world.launch("resume");
    ASSERT_TRUE(world.waitFor([&] { return world.server.count("GET", "/api/downloads/jobs/j-1") > polled; }));
    EXPECT_TRUE(second->kill());
    EXPECT_EQ(world.server.count("POST", "/api/downloads/jobs"), 1u);
}

TEST(DownloadTransferRelaunch, KilledMidTransferTheNextLaunchReconcilesAndResumesWithARange)
{
    RelaunchWorld world("ready");
    const std::size_t held = 1 << 20;
    world.file.holdAfter(held);
    {
        const auto first = world.launch("create");
        ASSERT_TRUE(world.waitFor([&] { return world.file.bytesSent() >= held; }));
        // Let the bytes reach the partial file before the kill.
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(first->kill());
    }
    world.file.release();
    EXPECT_EQ(world.record()->state, MediaDownloadState::downloading);
    const auto second = world.launch("resume");
    ASSERT_TRUE(world.waitFor([&] {
        const std::optional<MediaDownload> record = world.record();
        return record && record->state == MediaDownloadState::downloaded;
    }));
    EXPECT_TRUE(second->kill());
    const std::vector<std::string> ranges = world.fileRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    ASSERT_TRUE(ranges[1].starts_with("bytes=")) << ranges[1];
    const std::size_t offset = std::stoull(ranges[1].substr(6));
    EXPECT_GT(offset, 0u);
    EXPECT_LE(offset, held);
    const MediaDownload done = *world.record();
    ASSERT_TRUE(done.localFilePath);
    std::ifstream in(*done.localFilePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(sha256Hex(bytes.str()), sha256Hex(world.file.content()));
}

} // namespace Vantrel::DownloadTransferEndToEndTests
