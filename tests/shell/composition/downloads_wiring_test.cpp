#include "shell/composition/AppEnvironment.h"

#include "architecture/di/DependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;

TEST(DownloadsWiringTest, TheCatalogOfTheServerKeepsTheSignedInAccountsRows)
{
    World world;
    const AppEnvironment environment = world.bootstrap();
    const auto catalog = std::dynamic_pointer_cast<FileBackedDownloadsCatalogRepository>(
        environment.container.resolve<DownloadsCatalogRepositoryKey>());
    ASSERT_NE(catalog, nullptr);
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
    EXPECT_THROW(world.run(catalog->upsert(row)), DownloadCatalogOwnershipError);

    boost::uuids::uuid id{};
    id.data[0] = 0xD0;
    const UserSession session(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                              TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt));
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(session)));
    world.run(catalog->upsert(row));
    const std::vector<MediaDownload> rows = world.run(catalog->downloads());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ownerID, id);
    EXPECT_TRUE(std::filesystem::exists(*location.catalogFileURL));
}

TEST(DownloadsWiringTest, TheServerSideReachesTheDownloadAPIAndRefusesTransfersUntilADownloaderExists)
{
    World world;
    world.server.on("GET", "/api/downloads/jobs/j-1", Testing::ScriptedReply::json(R"({"job_id":"j-1","status":"done"})"));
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

    MediaDownload row(job, VantrelNetwork::Date(std::chrono::seconds(1)));
    row.downloadURL = VantrelNetwork::URL::make("/api/downloads/jobs/j-1/file");
    try {
        world.run(repository->downloadFile(row));
        ADD_FAILURE() << "a transfer without a downloader succeeded";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Network error: Downloading files is not available yet.");
    }
    // The console writes on its own drain.
    world.run(environment.container.resolve<Architecture::LoggerKey>()->flush());
    std::lock_guard lock(world.console->mutex);
    EXPECT_TRUE(std::ranges::any_of(world.console->lines, [](const std::string& line) {
        return line.find("OFFDL repo_download_start id=j-1") != std::string::npos;
    }));
}

} // namespace
} // namespace Vantrel
