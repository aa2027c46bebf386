#include "desktop/imaging/ProfileImageFile.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel {

std::string ProfileImageFileError::description() const
{
    return kind_ == Kind::unreadableFile ? "The chosen item is not a local file."
                                         : "The chosen file is not a usable image.";
}

namespace {

[[noreturn]] void throwProfileFileSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

/// Closes the descriptor when the read ends; a failure to close is ignored.
class ProfileFileDescriptor {
public:
    explicit ProfileFileDescriptor(int fd) : fd_(fd) {}
    ~ProfileFileDescriptor() { ::close(fd_); }
    ProfileFileDescriptor(const ProfileFileDescriptor&) = delete;
    ProfileFileDescriptor& operator=(const ProfileFileDescriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

} // namespace

ProfileImagePayload ProfileImageFile::loadPayload(std::string_view fileURL)
{
    const QUrl url(QString::fromUtf8(fileURL.data(), static_cast<qsizetype>(fileURL.size())), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) {
        throw ProfileImageFileError(ProfileImageFileError::Kind::unreadableFile);
    }
    const QByteArray path = url.toLocalFile().toLocal8Bit();
    // Non-blocking, so a pipe or device named by the path does not hold the open; what it is
    // is then read from the open descriptor itself, not from a second look at the path.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        throwProfileFileSystemError("open");
    }
    const ProfileFileDescriptor file(fd);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throwProfileFileSystemError("fstat");
    }
    if (!S_ISREG(status.st_mode) || status.st_size < 1 ||
        static_cast<std::uint64_t>(status.st_size) > ProfileImageProcessor::maximumInputBytes) {
        throw ProfileImageFileError(ProfileImageFileError::Kind::unsupportedImage);
    }
    // At most one byte more than the limit: a file that grew since is refused by the processor.
    std::string bytes(ProfileImageProcessor::maximumInputBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwProfileFileSystemError("read");
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    const QString fileName = url.fileName();
    std::optional<ProfileImagePayload> payload =
        ProfileImageProcessor::makePayload(bytes, fileName.isEmpty() ? std::nullopt : std::optional<std::string>(fileName.toStdString()));
    if (!payload) {
        throw ProfileImageFileError(ProfileImageFileError::Kind::unsupportedImage);
    }
    return std::move(*payload);
}

} // namespace Vantrel
