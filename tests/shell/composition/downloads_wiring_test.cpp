#include "shell/composition/AppEnvironment.h"

#include "client/app/DownloadsDependencyKeys.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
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

} // namespace
} // namespace Vantrel
