#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Vantrel {

/// How transfer files are kept: the staging folder and its folders readable by this user only
/// (0700), every file in them 0600. Linux has no file protection class and no backup flag; a
/// failed `fchmod` is a failure to secure.
class OfflineDownloadRecoveryStoragePolicy {
public:
    OfflineDownloadRecoveryStoragePolicy() = delete;

    /// Gives a folder 0700 and a file 0600 (symbolic links are never followed).
    static std::error_code secureItem(const std::filesystem::path& path);
    /// Creates the folder and its missing parents (0700), secures it and every item in it; an
    /// item that cannot be secured is removed.
    static std::error_code prepareDirectory(const std::filesystem::path& directory);
    /// `DurableFiles::replaceFile` under a hidden temporary name beside the target (0600): a
    /// reader sees the old bytes or the new ones. The failing call's error.
    static std::error_code writeDurably(const std::filesystem::path& target, std::string_view bytes);
};

} // namespace Vantrel
