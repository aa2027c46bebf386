/*
 * Bootstraps a whole application environment against a scripted server and checks that the
 * downloads parts resolved from its container are the real ones, wired to the session, the server
 * and the log. Each test prepares the world first, bootstraps, resolves a part by its key, then
 * signs in through the environment's session storage, because catalog ownership, credentials and
 * the coordinator's stops all follow from that session. Results are read back from what the parts
 * return, the files on disk, the requests the server recorded and the console lines.
 */
#include "shell/composition/AppEnvironment.h"

#include "architecture/di/DependencyKeys.h"
#include "client/app/AppDependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/support/SHA256.h"
#include "client/usecases/DownloadTransferCoordinator.h"
#include "client/usecases/DownloadsUseCase.h"
#include "shell/composition/composition_world.h"
#include "support/ScopedEnvironmentVariable.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel {
namespace {

using CompositionTesting::World;

TEST(DownloadsWiringTest, TheCatalogOfTheServerKeepsTheSignedInAccountsRows)
{
    World world;
    const AppEnvironment environment = world.bootstrap();
    // The cast yields null when the key resolves to another implementation, so the assertion below
    // also proves which catalog class was bound.
    const auto catalog = std::dynamic_pointer_cast<FileBackedDownloadsCatalogRepository>(
        environment.container.resolve<DownloadsCatalogRepositoryKey>());
    ASSERT_NE(catalog, nullptr);
    // The expected paths are worked out separately from the same configuration and the folders
    // under the world's temporary directory, then compared with those the catalog was given.
    const DownloadStorageLocation location(world.configuration(), FixedUserDirectories(world.folder.path() / "support",
                                                                                       world.folder.path() / "caches",
                                                                                       world.folder.path() / "tmp"));
    ASSERT_TRUE(location.catalogFileURL);
    EXPECT_EQ(catalog->fileURL(), *location.catalogFileURL);
    EXPECT_EQ(catalog->downloadsDirectoryURL(), location.downloadsDirectoryURL);

    MediaDownloadAsset asset;
    const MediaDownload row("job-1", std::nullopt, std::nullopt, asset, MediaDownloadState::queued, "job-1",
                            std::nullopt, std::nullopt, "Movie.mp4", std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            VantrelNetwork::Date(std::chrono::seconds(1'700'000'000)));
    // Nobody is signed in yet, so the catalog has no account to file the row under and refuses it
    // with an ownership error.
    EXPECT_THROW(world.run(catalog->upsert(row)), DownloadCatalogOwnershipError);

    boost::uuids::uuid id{};
    id.data[0] = 0xD0;
    const UserSession session(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                              TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt));
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(session)));
    // The very row refused above is accepted once a session is set. It was built before the id
    // existed, so the owner read back below comes from the signed-in account and not from the row.
    world.run(catalog->upsert(row));
    const std::vector<MediaDownload> rows = world.run(catalog->downloads());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ownerID, id);
    EXPECT_TRUE(std::filesystem::exists(*location.catalogFileURL));
}

TEST(DownloadsWiringTest, TheServerSideReachesTheDownloadAPIAndItsDownloaderPlacesAReadyFileWithTheOwnersCredential)
{
    World world;
    // The image host has to be in the bundle before bootstrap, as the artwork URL expected further
    // down is built from it.
    InfoDictionary info;
    info.setText("TMDBImageHost", "images.example.test");
    world.bundle = Bundle(info);
    // The process's offline session stages below this data folder when this test makes it.
    const Testing::ScopedEnvironmentVariable data("XDG_DATA_HOME", (world.folder.path() / "data").string());
    // 256 << 10 is 262,144 bytes; the same string supplies the reply body, the expected length and
    // the checksum, so the three agree.
    const std::string film(256 << 10, 'f');
    // The server's word "done" is expected to be read as the ready status, and the bare "p.jpg" to
    // become a full image URL.
    world.server.on("GET", "/api/downloads/jobs/j-1",
                    Testing::ScriptedReply::json(R"({"job_id":"j-1","status":"done",)"
                                                 R"("offline_metadata":{"media_kind":"movie","title":"Heat","poster_path":"p.jpg"}})"));
    world.server.on("GET", "/api/downloads/jobs/j-1/file",
                    Testing::ScriptedReply{.status = 200, .body = film, .contentType = "video/mp4", .headers = {{"ETag", "\"v1\""}}});
    const AppEnvironment environment = world.bootstrap();
    const auto repository = std::dynamic_pointer_cast<RemoteDownloadsRepository>(
        environment.container.resolve<DownloadsRepositoryKey>());
    ASSERT_NE(repository, nullptr);
    boost::uuids::uuid id{};
    id.data[0] = 0xD1;
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        UserSession(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                    TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt)))));
    const DownloadPreparationJob job = world.run(repository->fetchJob("j-1"));
    EXPECT_EQ(job.jobID, "j-1");
    EXPECT_EQ(job.status, DownloadJobStatus::ready);
    // The server's artwork paths are read against the deployment's image host.
    ASSERT_TRUE(job.offlineMetadata);
    EXPECT_EQ(job.offlineMetadata->posterURL, VantrelNetwork::URL("https://images.example.test/t/p/w500/p.jpg"));

    // The row starts from the fetched job and is completed by hand: the owner equals the session's
    // user, the URL is only a path for the repository to resolve against the server, and length
    // and checksum describe the scripted body.
    MediaDownload row(job, VantrelNetwork::Date(std::chrono::seconds(1)));
    row.ownerID = id;
    row.downloadURL = VantrelNetwork::URL::make("/api/downloads/jobs/j-1/file");
    row.expectedContentLength = static_cast<std::int64_t>(film.size());
    row.checksum = DownloadChecksum{"sha256", sha256Hex(film)};
    const MediaDownload done = world.run(repository->downloadFile(row));
    EXPECT_EQ(done.state, MediaDownloadState::downloaded);
    ASSERT_TRUE(done.localFilePath);
    const DownloadStorageLocation location(world.configuration(), FixedUserDirectories(world.folder.path() / "support",
                                                                                       world.folder.path() / "caches",
                                                                                       world.folder.path() / "tmp"));
    const std::filesystem::path placed(*done.localFilePath);
    // Only the folder is pinned, by comparing the start of the path; the file name is left to the
    // downloader. The size check then shows that the whole body was placed.
    EXPECT_TRUE(placed.string().starts_with(location.downloadsDirectoryURL.string())) << placed;
    EXPECT_EQ(std::filesystem::file_size(placed), film.size());
    const auto requests = world.server.requests();
    const auto fetched = std::find_if(requests.begin(), requests.end(),
                                      [](const auto& request) { return request.path == "/api/downloads/jobs/j-1/file"; });
    ASSERT_NE(fetched, requests.end());
    // "A" is the access token of the session set above, so the file request itself has to carry
    // the signed-in user's credential.
    EXPECT_EQ(fetched->header("Authorization"), "Bearer A");
    EXPECT_EQ(fetched->header("X-Platform"), "macos");
    // The console writes on its own drain.
    world.run(environment.container.resolve<Architecture::LoggerKey>()->flush());
    // The lines are read in place rather than through a snapshot, so the console's mutex is held
    // until the test ends. The flush has to come before this lock, or late lines could be missed.
    std::lock_guard lock(world.console->mutex);
    for (const char* line : {"OFFDL repo_download_start id=j-1", "OFFDL downloader_request_prepared", "OFFDL downloader_move_complete"}) {
        EXPECT_TRUE(std::ranges::any_of(world.console->lines, [&](const std::string& logged) {
            return logged.find(line) != std::string::npos;
        })) << line;
    }
}

TEST(DownloadsWiringTest, NewDownloadsWakeTheCompositionsCoordinatorWhichPollsTheirJobsUntilSignOutStopsIt)
{
    World world;
    // Both the creation and the polls answer "queued", so the job never finishes and nothing but a
    // stop ends the polling.
    const std::string job =
        R"({"job_id":"j-1","status":"queued","type":"movie","movie_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})";
    world.server.on("POST", "/api/downloads/jobs", Testing::ScriptedReply::json(job));
    world.server.on("GET", "/api/downloads/jobs/j-1", Testing::ScriptedReply::json(job));
    const AppEnvironment environment = world.bootstrap();
    const auto coordinator = std::dynamic_pointer_cast<DownloadTransferCoordinator>(
        environment.container.resolve<DownloadTransferCoordinatorKey>());
    ASSERT_NE(coordinator, nullptr);
    // Counts the stops logged since bootstrap. It flushes the logger first, so a stop that has
    // already happened is not missed, and the total only grows: 1 after sign-in, 2 after sign-out.
    const auto stopLines = [&] {
        world.run(environment.container.resolve<Architecture::LoggerKey>()->flush());
        const auto lines = world.console->snapshot();
        return std::ranges::count_if(lines, [](const std::string& line) {
            return line.find("OFFDL coordinator_stop") != std::string::npos;
        });
    };
    // Matches method and path together, so the POST that creates the job is not counted as a poll.
    const auto jobPolls = [&] {
        const auto requests = world.server.requests();
        return std::ranges::count_if(requests, [](const auto& request) {
            return request.method == "GET" && request.path == "/api/downloads/jobs/j-1";
        });
    };

    // The sign-in's identity hook stops the coordinator through the relay it is installed in.
    boost::uuids::uuid id{};
    id.data[0] = 0xD2;
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        UserSession(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                    TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt)))));
    EXPECT_EQ(stopLines(), 1);

    // A new download wakes it: its first pass asks the server about the job.
    const std::shared_ptr<DownloadsUseCase> useCase = environment.container.resolve<DownloadsUseCaseKey>();
    world.run(useCase->createMovieDownload(boost::uuids::string_generator()("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), DownloadSelection{"v", {"a"}, {}}));
    // Polling runs on the loop, so the test drives it until the first request arrives. At least
    // one is asked for, since more may come before the check.
    ASSERT_TRUE(world.loop.runUntil([&] { return jobPolls() >= 1; }));

    // Signing out stops it before the catalog changes owner; it polls no more.
    ASSERT_TRUE(world.run(environment.sessionStorage->clear()));
    EXPECT_EQ(stopLines(), 2);
    // The total is taken after the stop and compared again later, so polls made before signing out
    // do not matter.
    const auto polled = jobPolls();
    // The predicate is never true, so the loop runs for the full 200 milliseconds and gives a poll
    // that is still scheduled the chance to show itself.
    world.loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(jobPolls(), polled);
    world.run(coordinator->stop());
}

} // namespace
} // namespace Vantrel
