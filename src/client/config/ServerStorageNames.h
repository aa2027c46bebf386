#pragma once

// The names of everything the client keeps on this machine for one server: user-defaults keys,
// the home-snapshot folder and the download folders. Servers never share any of them, except
// the production server and a server whose namespace is spelled "production", which share the
// keys and the snapshot folder (not the downloads).

#include "client/config/APIConfiguration.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Vantrel {

/// The user folders the storage names are built in. Implementations only compute paths; they
/// never touch the disk.
class UserDirectoryProviding {
public:
    virtual ~UserDirectoryProviding() = default;
    /// The folder for the application's own data ("Application Support"), none when the system
    /// gives none.
    virtual std::optional<std::filesystem::path> applicationSupportDirectory() const = 0;
    /// The folder for data that can be made again ("Caches"), none when the system gives none.
    virtual std::optional<std::filesystem::path> cachesDirectory() const = 0;
    /// The temporary folder.
    virtual std::filesystem::path temporaryDirectory() const = 0;
};

/// A fixed set of folders.
class FixedUserDirectories final : public UserDirectoryProviding {
public:
    FixedUserDirectories(std::optional<std::filesystem::path> applicationSupport, std::optional<std::filesystem::path> caches,
                         std::filesystem::path temporary)
        : applicationSupport_(std::move(applicationSupport)), caches_(std::move(caches)), temporary_(std::move(temporary))
    {
    }
    std::optional<std::filesystem::path> applicationSupportDirectory() const override { return applicationSupport_; }
    std::optional<std::filesystem::path> cachesDirectory() const override { return caches_; }
    std::filesystem::path temporaryDirectory() const override { return temporary_; }

private:
    std::optional<std::filesystem::path> applicationSupport_;
    std::optional<std::filesystem::path> caches_;
    std::filesystem::path temporary_;
};

/// The per-server names. Each takes the configuration's persistence namespace, or
/// "production" when it has none. Pure; nothing is created on disk.
struct ServerStorageNames {
    /// The namespace, or "production".
    static std::string storageNamespace(const APIConfiguration& configuration);

    /// "Vantrel2.PendingShowResume.v1." + namespace.
    static std::string pendingShowResumeStorageKey(const APIConfiguration& configuration);
    /// "Vantrel2.PlaybackProgressOutbox.v1." + namespace.
    static std::string playbackProgressOutboxStorageKey(const APIConfiguration& configuration);
    /// "Vantrel2.ClientSessionTelemetry.v1." + namespace.
    static std::string sessionTelemetryQueueKey(const APIConfiguration& configuration);
    /// "Vantrel2.ClientErrorReports.v1." + namespace.
    static std::string errorReportQueueKey(const APIConfiguration& configuration);

    /// Caches/"Vantrel2"/"HomeSnapshots-" + namespace; none without a Caches folder.
    static std::optional<std::filesystem::path> homeSnapshotDirectory(const APIConfiguration& configuration,
                                                                      const UserDirectoryProviding& directories);

    /// Application Support (the temporary folder when there is none).
    static std::filesystem::path applicationSupportOrTemporary(const UserDirectoryProviding& directories);
    /// The downloader's default root: Application Support/"Vantrel"/"OfflineDownloads".
    static std::filesystem::path defaultDownloadsRoot(const UserDirectoryProviding& directories);
};

/// Where one server's downloads live. The production server keeps its files at the top level
/// (and the catalog at the catalog's default place); every other server one level down, in
/// "Environments"/namespace.
struct DownloadStorageLocation {
    /// The downloads catalog file; none means the catalog's own default file.
    std::optional<std::filesystem::path> catalogFileURL;
    /// The folder under which downloaded media files are placed.
    std::filesystem::path downloadsDirectoryURL;
    /// The folder under which the artwork of downloads is cached.
    std::filesystem::path artworkRootDirectoryURL;

    DownloadStorageLocation(const APIConfiguration& configuration, const UserDirectoryProviding& directories);

    friend bool operator==(const DownloadStorageLocation&, const DownloadStorageLocation&) = default;
};

} // namespace Vantrel
