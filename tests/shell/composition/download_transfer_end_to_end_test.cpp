// The downloads engine end to end: the composition's catalog, remote repository, file downloader
// and offline session, the loopback server moving a job from queued to ready on the test's word
// and serving its file with ranges, and the transfer coordinator polling on a manual clock.

#include "shell/composition/AppEnvironment.h"

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/account_test_support.h"
#include "client/app/AppDependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/LateBoundRelays.h"
#include "client/config/ServerStorageNames.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/downloads/DownloadArtworkCache.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/support/SHA256.h"
#include "client/usecases/DownloadTransferCoordinator.h"
#include "client/usecases/DownloadsUseCase.h"
#include "shell/composition/composition_world.h"
#include "support/ChildProcess.h"
#include "support/FileServingFixture.h"
#include "support/ScopedEnvironmentVariable.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace Vantrel::DownloadTransferEndToEndTests {

using Architecture::Task;
using namespace std::chrono_literals;

const boost::uuids::uuid endToEndMovieID = boost::uuids::string_generator()("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

/// A job's reply: `id` in `status`, then `extra`; a ready one carries the file's address, length
/// and digest (`digest` in place of the real one when given).
std::string jobJSON(const std::string& id, const std::string& status, const std::string& url, const std::string& content,
                    const std::string& extra = {}, const std::optional<std::string>& digest = std::nullopt)
{
    std::string body = R"({"job_id":")" + id + R"(","status":")" + status + "\"" + extra;
    if (status == "ready") {
        body += R"(,"download_url":")" + url + R"(","content_length":)" + std::to_string(content.size()) +
            R"(,"checksum":{"algorithm":"sha256","value":")" + digest.value_or(sha256Hex(content)) + R"("})";
    }
    return body + "}";
}

constexpr const char* movieFields = R"(,"type":"movie","movie_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")";

/// The job "j-1" in `status`; a ready one carries the file's address, length and digest.
std::string jobReply(const std::string& status, Testing::FileServingFixture& file)
{
    return jobJSON("j-1", status, file.url(), file.content(), movieFields);
}

/// The offline metadata of a title whose poster and backdrop the server at `base` serves.
std::string artworkMetadata(const std::string& base, const std::string& type, const std::string& title)
{
    return R"(,"offline_metadata":{"type":")" + type + R"(","title":")" + title + R"(","posterPath":")" + base +
        R"(/img/poster.jpg","backdropPath":")" + base + R"(/img/backdrop.jpg"})";
}

const std::string posterBytes = "poster image bytes";
const std::string backdropBytes = "backdrop image bytes";

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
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
/// does (the artwork cache included), but on a manual clock; the server answers the job in the
/// state the test sets and serves the title's poster and backdrop.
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
    /// The digest the server announces in place of the file's own.
    std::optional<std::string> announcedDigest;
    std::shared_ptr<DownloadsUseCase> useCase;
    std::shared_ptr<DownloadTransferCoordinator> coordinator;

    EndToEndWorld()
    {
        const auto answer = [this](const Testing::RecordedRequest&) {
            std::lock_guard lock(mutex);
            return Testing::ScriptedReply::json(
                jobJSON("j-1", status, file.url(), file.content(),
                        movieFields + artworkMetadata(world.server.baseURL(), "movie", "Film"), announcedDigest));
        };
        world.server.onHandler("POST", "/api/downloads/jobs", answer);
        world.server.onHandler("GET", "/api/downloads/jobs/j-1", answer);
        world.server.on("GET", "/img/poster.jpg", Testing::ScriptedReply{.body = posterBytes, .contentType = "image/jpeg"});
        world.server.on("GET", "/img/backdrop.jpg", Testing::ScriptedReply{.body = backdropBytes, .contentType = "image/jpeg"});

        const DownloadStorageLocation location(world.configuration(),
                                               FixedUserDirectories(world.folder.path() / "support",
                                                                    world.folder.path() / "caches", world.folder.path() / "tmp"));
        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = environment.container.resolve<DownloadsRepositoryKey>();
        dependencies.catalogRepository = environment.container.resolve<DownloadsCatalogRepositoryKey>();
        dependencies.logger = logger;
        dependencies.now = [clock = clock] { return clock->currentDate(); };
        dependencies.ownerIDProvider = [storage = environment.sessionStorage] { return endToEndOwner(storage); };
        dependencies.transferWorkAvailable = [relay = relay] { return endToEndWorkSignal(relay); };
        dependencies.artworkCache = std::make_shared<FileBackedDownloadArtworkCache>(
            std::make_shared<URLSessionDownloadArtworkDataLoader>(),
            [root = location.artworkRootDirectoryURL] { return root; });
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
        // The server's job answers read this world's members, which go before the server does;
        // a request still coming in now (the composition's own) is refused instead.
        world.server.stop();
    }

    void setStatus(std::string next)
    {
        std::lock_guard lock(mutex);
        status = std::move(next);
    }
    std::size_t polls(const std::string& path = "/api/downloads/jobs/j-1") const { return world.server.count("GET", path); }
    std::vector<std::string> fileRanges(Testing::FileServingFixture& served)
    {
        std::vector<std::string> ranges;
        for (const auto& request : served.server().requests()) {
            ranges.push_back(request.header("Range"));
        }
        return ranges;
    }
    std::vector<std::string> fileRanges() { return fileRanges(file); }
    std::optional<MediaDownload> record(const std::string& id = "j-1") { return world.run(useCase->download(id)); }
    /// Moves the clock on and waits until the worker sleeps again.
    void advance(Architecture::Duration by)
    {
        clock->advance(by);
        ASSERT_TRUE(world.loop.runUntil([&] { return clock->sleeperCount() == 1; }, 20s));
    }
    /// Waits until the worker sleeps again after `count` requests of `path` in all.
    void awaitPolls(std::size_t count, const std::string& path = "/api/downloads/jobs/j-1")
    {
        ASSERT_TRUE(world.loop.runUntil([&] { return polls(path) >= count && clock->sleeperCount() == 1; }, 20s))
            << polls(path);
        EXPECT_EQ(polls(path), count);
    }
    /// Waits until the record is downloaded and the worker sleeps again.
    bool awaitDownloaded(const std::string& id = "j-1")
    {
        return world.loop.runUntil(
            [&] { return record(id)->state == MediaDownloadState::downloaded && clock->sleeperCount() == 1; }, 20s);
    }
    std::string placedBytes(const std::string& id = "j-1")
    {
        const std::optional<MediaDownload> done = record(id);
        return done && done->localFilePath ? fileBytes(*done->localFilePath) : std::string();
    }
    /// The record's poster and backdrop files hold the served images, inside its own folder.
    void expectArtworkFiles(const std::string& id = "j-1")
    {
        const std::optional<MediaDownload> done = record(id);
        ASSERT_TRUE(done && done->metadata) << id;
        ASSERT_TRUE(done->metadata->localPosterPath && done->metadata->localBackdropPath) << id;
        EXPECT_EQ(std::filesystem::path(*done->metadata->localPosterPath).filename(), "poster.jpg");
        EXPECT_EQ(fileBytes(*done->metadata->localPosterPath), posterBytes) << id;
        EXPECT_EQ(fileBytes(*done->metadata->localBackdropPath), backdropBytes) << id;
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
    ASSERT_TRUE(world.awaitDownloaded());
    EXPECT_EQ(world.polls(), 3u);
    EXPECT_EQ(sha256Hex(world.placedBytes()), sha256Hex(world.file.content()));
    EXPECT_EQ(world.fileRanges(), std::vector<std::string>{""});
    world.expectArtworkFiles();
    // Nothing left to do: no request in the next minutes.
    world.advance(5s);
    world.advance(10s);
    EXPECT_EQ(world.polls(), 3u);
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
    ASSERT_TRUE(world.awaitDownloaded());
    const std::vector<std::string> ranges = world.fileRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(dropped) + "-");
    EXPECT_EQ(sha256Hex(world.placedBytes()), sha256Hex(world.file.content()));
}

TEST(DownloadTransferEndToEnd, AThreeEpisodeSeasonReachesTheDiskWithItsArtworkAskingForItsBatchOncePerPass)
{
    // The episodes' files outlive the world, whose server answers with their addresses.
    std::vector<std::unique_ptr<Testing::FileServingFixture>> files;
    EndToEndWorld world;
    const boost::uuids::uuid showID = boost::uuids::string_generator()("5B1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    std::vector<SeasonDownloadEpisodeSelection> selections;
    for (int episode = 1; episode <= 3; ++episode) {
        files.push_back(std::make_unique<Testing::FileServingFixture>(256 << 10, "/media/e" + std::to_string(episode) + ".mp4"));
        boost::uuids::uuid episodeID = showID;
        episodeID.data[15] = static_cast<std::uint8_t>(episode);
        selections.push_back({episodeID, DownloadSelection{"v", {"a"}, {}}});
    }
    const std::string base = world.world.server.baseURL();
    const auto batch = [&](const Testing::RecordedRequest&) {
        std::lock_guard lock(world.mutex);
        std::string jobs;
        for (std::size_t index = 0; index < files.size(); ++index) {
            const std::string number = std::to_string(index + 1);
            jobs += (index ? "," : "") +
                jobJSON("e" + number, world.status, files[index]->url(), files[index]->content(),
                        R"(,"filename":"Show S01E0)" + number + R"(.mp4")" +
                            artworkMetadata(base, "episode", "Episode " + number));
        }
        return Testing::ScriptedReply::json(R"({"batch_id":"B","jobs":[)" + jobs + "]}");
    };
    world.world.server.onHandler("POST", "/api/downloads/season-jobs", batch);
    world.world.server.onHandler("GET", "/api/downloads/batches/B", batch);
    const std::string batchPath = "/api/downloads/batches/B";

    world.world.run(world.useCase->createSeasonDownload(showID, 1, selections));
    world.awaitPolls(1, batchPath);
    world.setStatus("ready");
    world.advance(5s);
    // One request a pass brings the whole batch up to date, and each pass fetches one file.
    ASSERT_TRUE(world.awaitDownloaded("e1"));
    EXPECT_EQ(world.polls(batchPath), 2u);
    EXPECT_NE(world.record("e2")->state, MediaDownloadState::downloaded);
    std::size_t passes = 2;
    for (const char* next : {"e2", "e3"}) {
        world.advance(5s);
        ASSERT_TRUE(world.awaitDownloaded(next));
        EXPECT_EQ(world.polls(batchPath), ++passes) << next;
    }
    std::set<std::string> placed;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string id = "e" + std::to_string(index + 1);
        EXPECT_EQ(sha256Hex(world.placedBytes(id)), sha256Hex(files[index]->content())) << id;
        EXPECT_EQ(files[index]->server().requests().size(), 1u) << id;
        world.expectArtworkFiles(id);
        placed.insert(*world.record(id)->metadata->localPosterPath);
    }
    EXPECT_EQ(placed.size(), 3u);
    world.advance(5s);
    world.advance(10s);
    EXPECT_EQ(world.polls(batchPath), passes);
}

TEST(DownloadTransferEndToEnd, AFileThatNeverMatchesItsDigestFailsAfterThreeTransfersAndIsNotFetchedAgain)
{
    EndToEndWorld world;
    world.announcedDigest = std::string(64, '0');
    world.setStatus("ready");
    const Architecture::Date start = world.clock->currentDate();
    world.world.run(world.useCase->createMovieDownload(endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    ASSERT_TRUE(world.world.loop.runUntil(
        [&] { return world.fileRanges().size() == 1 && world.clock->sleeperCount() == 1; }, 20s));
    EXPECT_NE(world.record()->state, MediaDownloadState::failed);
    // Each attempt waits its minute, starts from the first byte (a file that failed its check is
    // worth nothing), and the third failure in a row is final.
    for (int step = 0; step < 40 && world.record()->state != MediaDownloadState::failed; ++step) {
        world.advance(5s);
    }
    const MediaDownload failed = *world.record();
    ASSERT_EQ(failed.state, MediaDownloadState::failed);
    EXPECT_EQ(world.clock->currentDate() - start, 120s);
    EXPECT_EQ(world.fileRanges(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(failed.lastErrorMessage);

    const std::size_t asked = world.world.server.requests().size();
    for (int step = 0; step < 120; ++step) {
        world.advance(5s);
    }
    EXPECT_EQ(world.fileRanges().size(), 3u);
    EXPECT_EQ(world.world.server.requests().size(), asked);
    // The user may still try again.
    EXPECT_ANY_THROW(world.world.run(world.useCase->retryFailedDownload("j-1")));
    EXPECT_EQ(world.fileRanges().size(), 4u);
}

// MARK: - Sign-in refused

/// The composition's own use case and transfer coordinator (on the system clock) over a server
/// whose file answers 401 and whose token refresh refuses the session, so the refresher signs the
/// user out from inside the transfer.
struct RefusedSignInWorld {
    CompositionTesting::World world;
    Testing::ScopedEnvironmentVariable data{"XDG_DATA_HOME", (world.folder.path() / "data").string()};
    AppEnvironment environment = world.bootstrap();
    std::shared_ptr<DownloadsUseCase> useCase = environment.container.resolve<DownloadsUseCaseKey>();
    std::shared_ptr<DownloadTransferCoordinating> coordinator =
        environment.container.resolve<DownloadTransferCoordinatorKey>();
    const std::string filePath = "/api/downloads/jobs/j-1/file";
    const std::string content = std::string(64 << 10, 'f');
    std::mutex mutex;
    std::condition_variable released;
    bool holdsFile = false;

    RefusedSignInWorld()
    {
        const std::string job = jobJSON("j-1", "ready", filePath, content, movieFields);
        world.server.on("POST", "/api/downloads/jobs", Testing::ScriptedReply::json(job));
        world.server.on("GET", "/api/downloads/jobs/j-1", Testing::ScriptedReply::json(job));
        world.server.onHandler("GET", filePath, [this](const Testing::RecordedRequest&) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, 20s, [&] { return !holdsFile; });
            return Testing::ScriptedReply::withStatus(401);
        });
        world.server.on("POST", "/api/users/refresh", Testing::ScriptedReply::withStatus(401));
        EXPECT_TRUE(signIn());
    }
    ~RefusedSignInWorld()
    {
        releaseFile();
        world.run(coordinator->stop());
    }

    bool signIn() { return world.run(environment.sessionStorage->setSession(relaunchSession())); }
    bool signedIn() { return world.run(environment.sessionStorage->currentSession()).has_value(); }
    void releaseFile()
    {
        {
            std::lock_guard lock(mutex);
            holdsFile = false;
        }
        released.notify_all();
    }
    std::size_t linesWith(const std::string& text)
    {
        world.run(environment.container.resolve<Architecture::LoggerKey>()->flush());
        const auto lines = world.console->snapshot();
        return static_cast<std::size_t>(
            std::ranges::count_if(lines, [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    /// When the refused token refresh arrived.
    std::optional<std::chrono::steady_clock::time_point> refusedAt()
    {
        for (const auto& request : world.server.requests()) {
            if (request.method == "POST" && request.path == "/api/users/refresh") {
                return request.receivedAt;
            }
        }
        return std::nullopt;
    }
    /// Drives the loop until `done` holds or `limit` passed.
    bool within(std::chrono::milliseconds limit, const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            world.loop.runUntil([] { return false; }, 10ms);
        }
        return true;
    }
    /// After the refused refresh: signed out, and a stop of the coordinator finds nothing left
    /// to wait for, all within 2 s; signed in again, the record is not marked failed.
    void expectEverythingStopsWithoutFailingTheRecord(const std::function<bool()>& alsoDone = [] { return true; })
    {
        ASSERT_TRUE(within(20s, [&] { return refusedAt().has_value(); }));
        ASSERT_TRUE(within(3s, [&] { return !signedIn() && alsoDone(); }));
        world.run(coordinator->stop());
        EXPECT_LT(std::chrono::steady_clock::now() - *refusedAt(), 2s);
        EXPECT_GE(linesWith("OFFDL coordinator_stop"), 2u);
        ASSERT_TRUE(signIn());
        const std::optional<MediaDownload> kept = world.run(useCase->download("j-1"));
        ASSERT_TRUE(kept);
        EXPECT_NE(kept->state, MediaDownloadState::failed);
        EXPECT_EQ(world.server.count("POST", "/api/users/refresh"), 1u);
    }
};

TEST(DownloadTransferSignOut, ARefusedFileAndTokenRefreshSignOutFromInsideThePassAndEverythingStops)
{
    RefusedSignInWorld world;
    world.world.run(world.useCase->createMovieDownload(endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    world.expectEverythingStopsWithoutFailingTheRecord();
}

TEST(DownloadTransferSignOut, ARefusedManualRetrySignsOutWhileAPassWaitsAtTheGateAndEverythingStops)
{
    RefusedSignInWorld world;
    const boost::uuids::uuid owner = relaunchSession().user().id();
    const MediaDownload failed("j-1", owner, std::nullopt, MediaDownloadAsset::movie(endToEndMovieID),
                               MediaDownloadState::failed, std::string("j-1"), std::nullopt, DownloadJobStage::ready,
                               std::string("movie.mp4"), std::nullopt, std::nullopt,
                               VantrelNetwork::URL::make(world.filePath), std::nullopt,
                               static_cast<std::int64_t>(world.content.size()),
                               static_cast<std::int64_t>(world.content.size()),
                               DownloadChecksum{"sha256", sha256Hex(world.content)}, std::nullopt,
                               std::string("Network error: HTTP 503"), VantrelNetwork::Date(std::chrono::seconds(1'700'000'000)));
    world.world.run(world.environment.container.resolve<DownloadsCatalogRepositoryKey>()->upsert(failed));
    {
        std::lock_guard lock(world.mutex);
        world.holdsFile = true;
    }
    Architecture::TaskHandle<MediaDownload> retry =
        Architecture::spawnDetached(world.useCase->retryFailedDownload("j-1"), &world.world.loop);
    ASSERT_TRUE(world.within(20s, [&] { return world.world.server.count("GET", world.filePath) == 1; }));
    // A pass finds the record the retry claimed and waits at the gate for the retry's transfer.
    world.world.run(world.coordinator->start());
    ASSERT_TRUE(world.within(20s, [&] { return world.linesWith("OFFDL coordinator_advance") >= 1; }));
    world.within(200ms, [] { return false; });
    world.releaseFile();
    world.expectEverythingStopsWithoutFailingTheRecord([&] { return retry.isFinished(); });
    EXPECT_ANY_THROW(Architecture::blockingWait(retry.value()));
}

TEST(DownloadTransferSignOut, AQueuedJobWhoseRefreshIsRefusedIsLeftForTheNextSignInWhichPollsItAgain)
{
    RefusedSignInWorld world;
    const std::string job = jobJSON("j-1", "queued", world.filePath, world.content, movieFields);
    world.world.server.on("POST", "/api/downloads/jobs", Testing::ScriptedReply::json(job));
    world.world.server.onSequence("GET", "/api/downloads/jobs/j-1",
                                  {Testing::ScriptedReply::withStatus(401), Testing::ScriptedReply::json(job)});
    world.world.run(world.useCase->createMovieDownload(endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    ASSERT_TRUE(world.within(20s, [&] { return !world.signedIn(); }));
    world.world.run(world.coordinator->stop());
    const std::size_t polled = world.world.server.count("GET", "/api/downloads/jobs/j-1");

    // Signed in again, the account's activation starts the coordinator: the job is asked about
    // once more, and it was never marked failed.
    ASSERT_TRUE(world.signIn());
    EXPECT_EQ(world.world.run(world.useCase->download("j-1"))->state, MediaDownloadState::queued);
    world.world.run(world.coordinator->start());
    world.world.run(world.coordinator->resumePendingDownloads());
    ASSERT_TRUE(world.within(20s, [&] { return world.world.server.count("GET", "/api/downloads/jobs/j-1") > polled; }));
    EXPECT_EQ(world.world.run(world.useCase->download("j-1"))->state, MediaDownloadState::queued);
    EXPECT_EQ(world.world.server.count("GET", world.filePath), 0u);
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
    if (std::string(phase) == "resume") {
        Architecture::runUntilComplete(loop, environment.container.resolve<DownloadTransferCoordinatorKey>()->start());
    } else {
        Architecture::runUntilComplete(loop, environment.container.resolve<DownloadsUseCaseKey>()->createMovieDownload(
                                                 endToEndMovieID, DownloadSelection{"v", {"a"}, {}}));
    }
    std::cout << "launched" << std::endl;
    if (std::string(phase) == "staged") {
        // The finished file and its completion are persisted on the transfer's own threads;
        // everything after (the check, the move, the catalog write) runs on the main executor,
        // and with the digest the transfer brings it is one job queued as the completion is
        // written, too soon for the loop to see the completion first. So the main executor is
        // driven only until the transfer writes its partial (the parent holds the body there
        // until it reads "transferring") and never again: the kill lands after the completion is
        // on disk and before the record is written.
        const std::filesystem::path staging =
            std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Vantrel" / "BackgroundDownloadStaging";
        const auto holds = [&](const std::string& extension) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(staging, error)) {
                if (entry.path().extension() == extension) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(loop.runUntil([&] { return holds(".part"); }, 60s));
        std::cout << "transferring" << std::endl;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!holds(".json")) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the completion was never persisted";
            std::this_thread::sleep_for(10ms);
        }
        std::cout << "staged" << std::endl;
        std::this_thread::sleep_for(120s);
    }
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
    /// The size of the largest partial file a launch left in the shared folder, 0 when none.
    std::uintmax_t partialFileBytes() const
    {
        std::uintmax_t largest = 0;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator item(folder.path(), error), end; !error && item != end;
             item.increment(error)) {
            std::error_code sizeError;
            const std::uintmax_t size = item->path().extension() == ".part" ? item->file_size(sizeError) : 0;
            largest = std::max(largest, sizeError ? 0 : size);
        }
        return largest;
    }
    /// Reads the child's lines until one is `expected`, for at most a minute.
    static bool awaitLine(Testing::ChildProcess& child, const std::string& expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : child.readLines(1s)) {
                if (line == expected) {
                    return true;
                }
            }
        }
        return false;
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
        // Killed only once some of those bytes are in the partial file: before that there is
        // nothing for the next launch to resume from.
        ASSERT_TRUE(world.waitFor([&] { return world.partialFileBytes() > 0; }));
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
    EXPECT_EQ(sha256Hex(fileBytes(*done.localFilePath)), sha256Hex(world.file.content()));
}

TEST(DownloadTransferRelaunch, KilledAfterTheFinishedFileWasPersistedTheNextLaunchRecordsItWithoutFetchingAgain)
{
    RelaunchWorld world("ready");
    // The body is held until the child no longer drives its main executor.
    world.file.holdAfter(1 << 20);
    {
        const auto first = world.launch("staged");
        ASSERT_TRUE(world.awaitLine(*first, "transferring"));
        world.file.release();
        ASSERT_TRUE(world.awaitLine(*first, "staged"));
        EXPECT_TRUE(first->kill());
    }
    EXPECT_EQ(world.record()->state, MediaDownloadState::downloading);
    ASSERT_EQ(world.fileRanges().size(), 1u);
    const auto second = world.launch("resume");
    ASSERT_TRUE(world.waitFor([&] {
        const std::optional<MediaDownload> record = world.record();
        return record && record->state == MediaDownloadState::downloaded;
    }));
    EXPECT_TRUE(second->kill());
    EXPECT_EQ(world.fileRanges().size(), 1u);
    const MediaDownload done = *world.record();
    ASSERT_TRUE(done.localFilePath);
    EXPECT_EQ(sha256Hex(fileBytes(*done.localFilePath)), sha256Hex(world.file.content()));
}

} // namespace Vantrel::DownloadTransferEndToEndTests
