/*
 * Writes files so that they survive a crash, using POSIX calls directly because the order of
 * flushes matters. A replacement goes through a separate temporary file, which is flushed, closed
 * and renamed over the target before the folder itself is flushed. Folder creation uses the same
 * folder flush for each new level. Failures are reported through the return value, and the
 * functions share no open descriptors.
 */
#include "client/support/DurableFileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::DurableFiles {

namespace {

// A single write may take only part of the bytes, so the loop continues from the count reached; a
// call interrupted by a signal is simply repeated.
bool writeAllBytes(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

bool syncDirectory(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool ensureDirectory(const std::filesystem::path& directory)
{
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::filesystem::path parent = directory.parent_path();
    // Parents are made first, from the top down. The comparison with the folder itself ends the
    // recursion at the root, whose parent path is the root again.
    if (!parent.empty() && parent != directory && !ensureDirectory(parent)) {
        return false;
    }
    // EEXIST is accepted because another thread or process can make the folder between the stat
    // above and this call.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return parent.empty() || syncDirectory(parent);
}

std::string temporarySuffix()
{
    // One generator per thread, seeded once, so concurrent callers need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t bits = generator();
    std::string suffix;
    for (int i = 0; i < 16; ++i) {
        suffix.push_back(digits[bits & 0xF]);
        bits >>= 4;
    }
    return suffix;
}

bool replaceFile(const std::filesystem::path& target, std::string_view bytes, const std::filesystem::path& temporary)
{
    // O_EXCL makes the call fail if the name is already taken, so another writer's temporary file
    // is neither overwritten nor, as this return comes before the unlink, removed.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The content must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete data. The descriptor is closed even when writing failed.
    const bool flushed = writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const std::filesystem::path folder = target.parent_path();
    return syncDirectory(folder.empty() ? std::filesystem::path(".") : folder);
}

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    struct stat info {};
    // The size only saves reallocations; the loop below reads to the end whatever it says.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

} // namespace Vantrel::DurableFiles
