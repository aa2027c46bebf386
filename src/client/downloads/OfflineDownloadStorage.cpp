/*
 * Keeps a folder private to the current user and replaces files in it whole. `prepareDirectory`
 * creates the missing levels, then runs the new folders, the target folder and its direct entries
 * through `secureItem`, which sets modes through an open descriptor. Failures travel as
 * `std::error_code` values built from `errno`, so each is captured before another system call can
 * overwrite it.
 */
#include "client/downloads/OfflineDownloadStorage.h"

#include "client/support/DurableFileWrite.h"

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel {

namespace {

std::error_code lastSystemError() { return std::error_code(errno, std::generic_category()); }

} // namespace

std::error_code OfflineDownloadRecoveryStoragePolicy::secureItem(const std::filesystem::path& path)
{
    // `O_NOFOLLOW` makes a symbolic link fail here, and `O_NONBLOCK` keeps a FIFO without a writer
    // from blocking the open. Checking and changing the mode through one descriptor keeps both on
    // the same object even if the path is swapped meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return lastSystemError();
    }
    struct stat status {};
    std::error_code result;
    if (::fstat(fd, &status) != 0) {
        result = lastSystemError();
    } else if (::fchmod(fd, S_ISDIR(status.st_mode) ? 0700 : 0600) != 0) {
        result = lastSystemError();
    }
    ::close(fd);
    return result;
}

std::error_code OfflineDownloadRecoveryStoragePolicy::prepareDirectory(const std::filesystem::path& directory)
{
    std::error_code error;
    std::filesystem::path missing = directory;
    std::vector<std::filesystem::path> created;
    // Collects missing levels deepest first: with only "/a" present, "/a/b/c" gives "/a/b/c", then
    // "/a/b". The root is its own parent, hence the break.
    while (!missing.empty() && !std::filesystem::exists(missing, error)) {
        created.push_back(missing);
        if (missing == missing.parent_path()) {
            break;
        }
        missing = missing.parent_path();
    }
    // Reverse order creates parents before children; `EEXIST` means someone else made the folder
    // meanwhile, and it is still secured.
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
            return lastSystemError();
        }
        if (const std::error_code secured = secureItem(*folder)) {
            return secured;
        }
    }
    if (const std::error_code secured = secureItem(directory)) {
        return secured;
    }
    std::filesystem::directory_iterator items(directory, error);
    if (error) {
        return error;
    }
    for (const auto& item : items) {
        if (secureItem(item.path())) {
            std::error_code ignored;
            std::filesystem::remove_all(item.path(), ignored);
        }
    }
    return {};
}

std::error_code OfflineDownloadRecoveryStoragePolicy::writeDurably(const std::filesystem::path& target, std::string_view bytes)
{
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." + DurableFiles::temporarySuffix() + ".tmp");
    // Cleared so that an older, unrelated `errno` is not reported as this write's failure.
    errno = 0;
    if (!DurableFiles::replaceFile(target, bytes, temporary)) {
        // The failing call's errno (ENOSPC for a full disk), else a plain I/O error.
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    return {};
}

} // namespace Vantrel
