/*
 * Checks the storage keys and folders that belong to each server, so that data of one server
 * doesn't land in another's place. The expected paths are built from fixed user folders, so
 * nothing depends on the machine's home directory. Each row's namespace is put at the end of the
 * four storage keys and the snapshot folder, while the download location follows rules of its own.
 * A second test covers a system that reports no data or cache folder.
 */
#include "client/config/EnvironmentOption.h"
#include "client/config/ServerStorageNames.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using VantrelNetwork::URL;
namespace fs = std::filesystem;

namespace {

// The order is data folder, cache folder, temporary folder. The last is used only as a fallback,
// which the second test shows.
const FixedUserDirectories folders(fs::path("/home/ada/.local/share"), fs::path("/home/ada/.cache"), fs::path("/tmp"));

APIConfiguration withNamespace(const char* baseURL)
{
    return APIConfiguration(URL(baseURL), std::nullopt, "en");
}

} // namespace

TEST(ServerStorageNamesTest, NamesOfEachServer)
{
    struct Case {
        APIConfiguration configuration;
        // Production has no namespace of its own, but its keys still end in the word production
        // and not in nothing.
        std::string ns;
        // Absent for production, whose downloads also sit directly in OfflineDownloads. Other
        // servers get a catalog under Environments and a downloads folder one level deeper.
        std::optional<fs::path> catalog;
        fs::path downloads;
    };
    const fs::path support = "/home/ada/.local/share/Vantrel";
    const Case cases[] = {
        {APIConfiguration::production(), "production", std::nullopt, support / "OfflineDownloads"},
        {EnvironmentOption::offlineDownloadsOnly.configuration(), "production", std::nullopt, support / "OfflineDownloads"},
        {withNamespace("http://192.0.2.10:3005"), "http-192-0-2-10-3005",
         support / "Environments/http-192-0-2-10-3005/downloads-catalog.json",
         support / "OfflineDownloads/Environments/http-192-0-2-10-3005"},
        // A namespace spelled "production" shares the keys and the snapshot folder, not the downloads.
        {withNamespace("production:"), "production", support / "Environments/production/downloads-catalog.json",
         support / "OfflineDownloads/Environments/production"},
    };
    for (const Case& c : cases) {
        // Adds the address to the message of each failure in this round, as the checks below don't
        // name their row.
        SCOPED_TRACE(c.configuration.baseURL().absoluteString());
        EXPECT_EQ(ServerStorageNames::pendingShowResumeStorageKey(c.configuration), "Vantrel2.PendingShowResume.v1." + c.ns);
        EXPECT_EQ(ServerStorageNames::playbackProgressOutboxStorageKey(c.configuration),
                  "Vantrel2.PlaybackProgressOutbox.v1." + c.ns);
        EXPECT_EQ(ServerStorageNames::sessionTelemetryQueueKey(c.configuration), "Vantrel2.ClientSessionTelemetry.v1." + c.ns);
        EXPECT_EQ(ServerStorageNames::errorReportQueueKey(c.configuration), "Vantrel2.ClientErrorReports.v1." + c.ns);
        EXPECT_EQ(ServerStorageNames::homeSnapshotDirectory(c.configuration, folders),
                  fs::path("/home/ada/.cache/Vantrel2/HomeSnapshots-" + c.ns));

        const DownloadStorageLocation location(c.configuration, folders);
        EXPECT_EQ(location.catalogFileURL, c.catalog);
        EXPECT_EQ(location.downloadsDirectoryURL, c.downloads);
        // Artwork has no folder of its own; it shares the root of the downloads.
        EXPECT_EQ(location.artworkRootDirectoryURL, c.downloads);
    }
    // The custom address slugs to the word production, so the storage keys coincide, yet the
    // locations must differ or its downloads would mix with the real production ones.
    EXPECT_FALSE(DownloadStorageLocation(APIConfiguration::production(), folders) ==
                 DownloadStorageLocation(withNamespace("production:"), folders));
    // The same namespace, the same place.
    EXPECT_TRUE(DownloadStorageLocation(withNamespace("http://192.0.2.10:3005/"), folders) ==
                DownloadStorageLocation(withNamespace("HTTP://192.0.2.10:3005"), folders));
}

TEST(ServerStorageNamesTest, MissingUserFolders)
{
    // The first two folders are missing, so only the temporary one remains.
    const FixedUserDirectories bare(std::nullopt, std::nullopt, fs::path("/var/tmp"));
    // Snapshots have no fallback: without a cache folder there is no directory, and callers must
    // handle the empty result.
    EXPECT_EQ(ServerStorageNames::homeSnapshotDirectory(APIConfiguration::production(), bare), std::nullopt);

    // Downloads do fall back to the temporary folder, with the same layout below it: the Vantrel
    // folder, then OfflineDownloads or Environments.
    const DownloadStorageLocation production(APIConfiguration::production(), bare);
    EXPECT_EQ(production.downloadsDirectoryURL, fs::path("/var/tmp/Vantrel/OfflineDownloads"));
    const DownloadStorageLocation other(withNamespace("http://192.0.2.10:3005"), bare);
    EXPECT_EQ(other.catalogFileURL, fs::path("/var/tmp/Vantrel/Environments/http-192-0-2-10-3005/downloads-catalog.json"));
    EXPECT_EQ(other.downloadsDirectoryURL, fs::path("/var/tmp/Vantrel/OfflineDownloads/Environments/http-192-0-2-10-3005"));
}
