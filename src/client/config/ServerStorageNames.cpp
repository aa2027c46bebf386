/*
 * Turns a server's persistence namespace into the defaults keys and folders its data is kept
 * under. The keys and the snapshot folder go through `storageNamespace`, which fills in a name
 * when the configuration has none, while `DownloadStorageLocation` looks at the raw namespace and
 * branches on its absence. Stored data is found again only under the same text, so changing a
 * literal here leaves existing data behind under the old name.
 */
#include "client/config/ServerStorageNames.h"

namespace Vantrel {

std::string ServerStorageNames::storageNamespace(const APIConfiguration& configuration)
{
    return configuration.sessionPersistenceNamespace().value_or("production");
}

std::string ServerStorageNames::pendingShowResumeStorageKey(const APIConfiguration& configuration)
{
    return "Vantrel2.PendingShowResume.v1." + storageNamespace(configuration);
}

std::string ServerStorageNames::playbackProgressOutboxStorageKey(const APIConfiguration& configuration)
{
    return "Vantrel2.PlaybackProgressOutbox.v1." + storageNamespace(configuration);
}

std::string ServerStorageNames::sessionTelemetryQueueKey(const APIConfiguration& configuration)
{
    return "Vantrel2.ClientSessionTelemetry.v1." + storageNamespace(configuration);
}

std::string ServerStorageNames::errorReportQueueKey(const APIConfiguration& configuration)
{
    return "Vantrel2.ClientErrorReports.v1." + storageNamespace(configuration);
}

std::optional<std::filesystem::path> ServerStorageNames::homeSnapshotDirectory(const APIConfiguration& configuration,
                                                                               const UserDirectoryProviding& directories)
{
    const auto caches = directories.cachesDirectory();
    if (!caches) {
        return std::nullopt;
    }
    return *caches / "Vantrel2" / ("HomeSnapshots-" + storageNamespace(configuration));
}

std::filesystem::path ServerStorageNames::applicationSupportOrTemporary(const UserDirectoryProviding& directories)
{
    // The argument of `value_or` is evaluated first, so the temporary folder is asked for even
    // when it is not used.
    return directories.applicationSupportDirectory().value_or(directories.temporaryDirectory());
}

std::filesystem::path ServerStorageNames::defaultDownloadsRoot(const UserDirectoryProviding& directories)
{
    return applicationSupportOrTemporary(directories) / "Vantrel" / "OfflineDownloads";
}

DownloadStorageLocation::DownloadStorageLocation(const APIConfiguration& configuration,
                                                 const UserDirectoryProviding& directories)
{
    const std::filesystem::path root = ServerStorageNames::defaultDownloadsRoot(directories);
    // Read without the "production" fallback, so a namespace spelled "production" still gets its
    // own folder, "OfflineDownloads/Environments/production", apart from the top level.
    const auto ns = configuration.sessionPersistenceNamespace();
    if (!ns) {
        downloadsDirectoryURL = root;
    } else {
        // The catalog sits beside the downloads root, not inside it: namespace "staging" gives
        // "Vantrel/Environments/staging/downloads-catalog.json", with its media in
        // "Vantrel/OfflineDownloads/Environments/staging".
        catalogFileURL = ServerStorageNames::applicationSupportOrTemporary(directories) / "Vantrel" / "Environments" /
                         *ns / "downloads-catalog.json";
        downloadsDirectoryURL = root / "Environments" / *ns;
    }
    artworkRootDirectoryURL = downloadsDirectoryURL;
}

} // namespace Vantrel
