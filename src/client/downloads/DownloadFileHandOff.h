#pragma once

// What crosses from the remote downloads repository to the file downloader: the values of a
// transfer, the integrity check of a finished file, and the downloader's interface with its
// default operations.

#include "architecture/runtime/Error.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Vantrel {

/// A finished transfer: where the file is and, when the downloader knows it, its size.
struct DownloadedDownloadFile {
    VantrelNetwork::URL fileURL;
    std::optional<std::int64_t> fileSize;
    friend bool operator==(const DownloadedDownloadFile&, const DownloadedDownloadFile&) = default;
};

/// What a finished file must match; with neither member nothing is checked.
struct DownloadFileValidation {
    std::optional<std::int64_t> expectedContentLength;
    std::optional<DownloadChecksum> checksum;
    friend bool operator==(const DownloadFileValidation&, const DownloadFileValidation&) = default;
};

/// A finished file that failed its check. Descriptions are the user's texts.
class DownloadFileValidationError final : public Architecture::Error {
public:
    enum class Kind { sizeMismatch, unsupportedChecksumAlgorithm, checksumMismatch, unreadableFile };

    static DownloadFileValidationError sizeMismatch(std::int64_t expected, std::int64_t actual);
    /// Carries the algorithm name as received.
    static DownloadFileValidationError unsupportedChecksumAlgorithm(std::string algorithm);
    /// The algorithm as received, the expected value trimmed and lower-cased, the computed digest.
    static DownloadFileValidationError checksumMismatch(std::string algorithm, std::string expected, std::string actual);
    static DownloadFileValidationError unreadableFile();

    Kind kind() const noexcept { return kind_; }
    std::int64_t expectedSize() const noexcept { return expectedSize_; }
    std::int64_t actualSize() const noexcept { return actualSize_; }
    const std::string& algorithm() const noexcept { return algorithm_; }
    const std::string& expectedDigest() const noexcept { return expectedDigest_; }
    const std::string& actualDigest() const noexcept { return actualDigest_; }

    /// "Vantrel.DownloadFileValidationError".
    std::string domain() const override;
    std::int64_t code() const override;
    /// "The downloaded file size did not match the server response. It will be retried." and
    /// the other texts, in the current locale.
    std::string description() const override;

    friend bool operator==(const DownloadFileValidationError& a, const DownloadFileValidationError& b)
    {
        return a.kind_ == b.kind_ && a.expectedSize_ == b.expectedSize_ && a.actualSize_ == b.actualSize_ &&
            a.algorithm_ == b.algorithm_ && a.expectedDigest_ == b.expectedDigest_ && a.actualDigest_ == b.actualDigest_;
    }

private:
    explicit DownloadFileValidationError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::int64_t expectedSize_ = 0;
    std::int64_t actualSize_ = 0;
    std::string algorithm_;
    std::string expectedDigest_;
    std::string actualDigest_;
};

/// The account and the server a transfer is authorized for. Only files on the API's own origin
/// get one.
struct DownloadFileAuthorizationContext {
    boost::uuids::uuid userID;
    VantrelNetwork::URL apiBaseURL;

    /// SHA-256, as 64 lower-case hexadecimal digits, of "v1|owner=<user, lower case>|origin=
    /// <scheme>://<host>:<port>": scheme and host lower-cased ("-" when missing), the explicit
    /// port or 443 for https and 80 for http, "-" for any other scheme without a port. Equal for
    /// two base URLs of one origin whatever their paths.
    std::string backgroundTransferAuthorizationFingerprint() const;

    friend bool operator==(const DownloadFileAuthorizationContext&, const DownloadFileAuthorizationContext&) = default;
};

/// The check of a finished file against its validation.
struct DownloadFileIntegrityValidator {
    DownloadFileIntegrityValidator() = delete;

    /// Synchronous. In order: a cancelled task fails with `CancellationError`; with neither an
    /// expected length nor a checksum it returns without touching the file; a size that cannot be
    /// read fails `unreadableFile`; a non-negative expected length that differs fails
    /// `sizeMismatch`; a checksum whose algorithm is not SHA-256 (white space trimmed, case and
    /// "-" ignored) fails `unsupportedChecksumAlgorithm`; the file's SHA-256, read in pieces of
    /// 1 MiB (a cancellation between pieces ends it), that differs from the value trimmed and
    /// lower-cased fails `checksumMismatch`. `knownSHA256`, the digest its transfer took of the
    /// bytes as it wrote them, stands for that reading.
    static void validate(const std::filesystem::path& file, const DownloadFileValidation& validation,
                         const std::optional<std::string>& knownSHA256 = std::nullopt);
};

/// Moves the bytes of ready files. Operations 2 to 5 have defaults that run on the main
/// executor: 2 ignores the resume identifier and performs 1; 3 ignores the context and performs
/// 4; 4 performs 2 and then checks the file with `DownloadFileIntegrityValidator` (a failed check
/// fails the call, the file is left alone); 5 does nothing. A class that overrides some of the
/// `downloadFile` overloads brings the others in with `using DownloadFileDownloading::downloadFile;`.
class DownloadFileDownloading {
public:
    /// Called with the transfer's progress, 0 to 1; an empty function reports nothing.
    using ProgressHandler = std::function<Architecture::Task<void>(double)>;
    using URL = VantrelNetwork::URL;

    virtual ~DownloadFileDownloading() = default;

    /// 1. The file at `url` as `filename` in `subdirectory` ("/"-separated, may be empty) below
    /// the downloader's root.
    virtual Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename,
                                                                    std::string subdirectory,
                                                                    ProgressHandler progressHandler) = 0;
    /// 2. The same, keeping resume data of an interrupted transfer under `resumeIdentifier`.
    virtual Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename,
                                                                    std::string subdirectory,
                                                                    std::string resumeIdentifier,
                                                                    ProgressHandler progressHandler);
    /// 3. With the owner's authorization for a file on the API's origin and the validation.
    virtual Architecture::Task<DownloadedDownloadFile> downloadFile(
        URL url, std::string filename, std::string subdirectory, std::string resumeIdentifier,
        std::optional<DownloadFileAuthorizationContext> authorizationContext, DownloadFileValidation validation,
        ProgressHandler progressHandler);
    /// 4. With the validation of the finished file.
    virtual Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename,
                                                                    std::string subdirectory,
                                                                    std::string resumeIdentifier,
                                                                    DownloadFileValidation validation,
                                                                    ProgressHandler progressHandler);
    /// 5. Forgets the resume data kept for the identifier in the subdirectory; never fails.
    virtual Architecture::Task<void> removeResumeData(std::string resumeIdentifier, std::string subdirectory);

    /// Operation 1 without a progress function.
    Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory);
};

} // namespace Vantrel
