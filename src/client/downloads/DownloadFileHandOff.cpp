/*
 * Checks a downloaded file against the size and checksum the server announced, and provides the
 * forwarding overloads through which a download is requested. The richer overloads hop to the main
 * executor, drop the arguments they do not use and pass the rest to a simpler one; the overload
 * that takes a validation checks the file after the transfer and before returning it. A failed
 * check is thrown as a DownloadFileValidationError, whose kind selects the code and the user's
 * message. The authorization fingerprint is separate from this path and reduces a user and a
 * server origin to one digest.
 */
#include "client/downloads/DownloadFileHandOff.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/support/SHA256.h"
#include "client/text/LocalizedText.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace Vantrel {

using Architecture::Task;

namespace {

std::string lowercasedHandOffText(std::string_view text)
{
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

} // namespace

// Each factory fills only the fields that belong to its kind and leaves the others at their
// defaults, so look at the kind before reading sizes or digests.
DownloadFileValidationError DownloadFileValidationError::sizeMismatch(std::int64_t expected, std::int64_t actual)
{
    DownloadFileValidationError error(Kind::sizeMismatch);
    error.expectedSize_ = expected;
    error.actualSize_ = actual;
    return error;
}

DownloadFileValidationError DownloadFileValidationError::unsupportedChecksumAlgorithm(std::string algorithm)
{
    DownloadFileValidationError error(Kind::unsupportedChecksumAlgorithm);
    error.algorithm_ = std::move(algorithm);
    return error;
}

DownloadFileValidationError DownloadFileValidationError::checksumMismatch(std::string algorithm, std::string expected,
                                                                          std::string actual)
{
    DownloadFileValidationError error(Kind::checksumMismatch);
    error.algorithm_ = std::move(algorithm);
    error.expectedDigest_ = std::move(expected);
    error.actualDigest_ = std::move(actual);
    return error;
}

DownloadFileValidationError DownloadFileValidationError::unreadableFile()
{
    return DownloadFileValidationError(Kind::unreadableFile);
}

std::string DownloadFileValidationError::domain() const { return "Vantrel.DownloadFileValidationError"; }

// The code is the enum's own value, so renumbering or reordering Kind changes the codes that get
// reported.
std::int64_t DownloadFileValidationError::code() const { return static_cast<std::int64_t>(kind_); }

std::string DownloadFileValidationError::description() const
{
    switch (kind_) {
    case Kind::sizeMismatch:
        return LocalizedText::resolved("The downloaded file size did not match the server response. It will be retried.");
    case Kind::unsupportedChecksumAlgorithm:
        return LocalizedText::resolved(
            "The server provided an unsupported download checksum. Try again after updating the app.");
    case Kind::checksumMismatch:
        return LocalizedText::resolved("The downloaded file checksum did not match. It will be retried.");
    case Kind::unreadableFile:
        return LocalizedText::resolved("The downloaded file could not be verified. It will be retried.");
    }
    // The four kinds all return above; this line only gives a value outside the enum a defined
    // result.
    return {};
}

std::string DownloadFileAuthorizationContext::backgroundTransferAuthorizationFingerprint() const
{
    // Scheme and host are lower-cased because neither is case-sensitive in a URL, so two spellings
    // of one server give the same fingerprint. A missing part becomes "-".
    const std::string scheme = apiBaseURL.scheme().empty() ? "-" : lowercasedHandOffText(apiBaseURL.scheme());
    const std::optional<std::string> host = apiBaseURL.host();
    std::optional<std::uint16_t> port = apiBaseURL.port();
    // The default port is filled in so that an https base without a port and one with an explicit
    // 443 yield the same digest. With another scheme and no port, the port stays "-".
    if (!port) {
        if (scheme == "https") {
            port = 443;
        } else if (scheme == "http") {
            port = 80;
        }
    }
    // Only the user id and the origin go in; base URLs that differ just in their path share a
    // fingerprint. Any change to this layout changes every fingerprint, so values computed earlier
    // would stop matching.
    const std::string text = "v1|owner=" + boost::uuids::to_string(userID) + "|origin=" + scheme + "://" +
        (host && !host->empty() ? lowercasedHandOffText(*host) : "-") + ":" + (port ? std::to_string(*port) : "-");
    return sha256Hex(text);
}

namespace {

/// The file's SHA-256, read in pieces of 1 MiB; a cancellation between pieces ends it.
std::string fileSHA256(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw DownloadFileValidationError::unreadableFile();
    }
    constexpr std::size_t pieceSize = 1'048'576;
    std::string piece(pieceSize, '\0');
    SHA256Hasher hasher;
    // The last read usually comes up short, which ends the loop but still leaves bytes to hash:
    // 2.5 MiB is read as 1, 1 and 0.5 MiB. A file of exactly 2 MiB needs a third read that yields
    // nothing, hence the test on the count.
    while (input) {
        input.read(piece.data(), static_cast<std::streamsize>(pieceSize));
        const std::streamsize count = input.gcount();
        if (count > 0) {
            hasher.update(std::string_view(piece.data(), static_cast<std::size_t>(count)));
        }
        Architecture::checkCancellation();
    }
    // Reaching the end sets the eof and fail bits but not the bad bit, so this singles out a real
    // read error. Without it, the digest of a partly read file would be reported as a checksum
    // mismatch.
    if (input.bad()) {
        throw DownloadFileValidationError::unreadableFile();
    }
    return hasher.finishHex();
}

} // namespace

void DownloadFileIntegrityValidator::validate(const std::filesystem::path& file, const DownloadFileValidation& validation,
                                              const std::optional<std::string>& knownSHA256)
{
    Architecture::checkCancellation();
    // With nothing to compare, the file is not touched at all, so even a missing file passes.
    if (!validation.expectedContentLength && !validation.checksum) {
        return;
    }
    // The error_code form keeps a filesystem exception from escaping; callers see unreadableFile
    // instead.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        throw DownloadFileValidationError::unreadableFile();
    }
    // A negative length is treated as unknown. It is ruled out before the cast, which would turn
    // -1 into a huge unsigned number. Zero is a real expectation and requires an empty file. The
    // size comes before the checksum, so a truncated file is refused without being read.
    if (validation.expectedContentLength && *validation.expectedContentLength >= 0 &&
        static_cast<std::uintmax_t>(*validation.expectedContentLength) != size) {
        throw DownloadFileValidationError::sizeMismatch(*validation.expectedContentLength,
                                                        static_cast<std::int64_t>(size));
    }
    if (!validation.checksum) {
        return;
    }
    const DownloadChecksum& checksum = *validation.checksum;
    // Trimming, lowering and removing hyphens make "SHA-256" and " sha256 " equal, while "SHA-512"
    // becomes "sha512" and is refused before any hashing, even when a known digest was passed. The
    // error keeps the server's own spelling.
    std::string algorithm =
        lowercasedHandOffText(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(checksum.algorithm));
    std::erase(algorithm, '-');
    if (algorithm != "sha256") {
        throw DownloadFileValidationError::unsupportedChecksumAlgorithm(checksum.algorithm);
    }
    // A digest the caller already has saves reading the whole file again. It is compared as given,
    // since only the server's value is trimmed and lower-cased, so it must be lower-case hex.
    const std::string actual = knownSHA256 ? *knownSHA256 : fileSHA256(file);
    const std::string expected =
        lowercasedHandOffText(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(checksum.value));
    if (actual != expected) {
        throw DownloadFileValidationError::checksumMismatch(checksum.algorithm, expected, actual);
    }
}

// The unnamed argument is the resume identifier; this overload ignores it, so a download that
// arrives here starts without resuming.
Task<DownloadedDownloadFile> DownloadFileDownloading::downloadFile(URL url, std::string filename,
                                                                   std::string subdirectory, std::string,
                                                                   ProgressHandler progressHandler)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await downloadFile(std::move(url), std::move(filename), std::move(subdirectory),
                                    std::move(progressHandler));
}

// The authorization context is dropped here, and the remaining arguments go to the overload that
// validates.
Task<DownloadedDownloadFile> DownloadFileDownloading::downloadFile(
    URL url, std::string filename, std::string subdirectory, std::string resumeIdentifier,
    std::optional<DownloadFileAuthorizationContext>, DownloadFileValidation validation, ProgressHandler progressHandler)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await downloadFile(std::move(url), std::move(filename), std::move(subdirectory),
                                    std::move(resumeIdentifier), std::move(validation), std::move(progressHandler));
}

Task<DownloadedDownloadFile> DownloadFileDownloading::downloadFile(URL url, std::string filename,
                                                                   std::string subdirectory,
                                                                   std::string resumeIdentifier,
                                                                   DownloadFileValidation validation,
                                                                   ProgressHandler progressHandler)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    DownloadedDownloadFile file = co_await downloadFile(std::move(url), std::move(filename), std::move(subdirectory),
                                                        std::move(resumeIdentifier), std::move(progressHandler));
    // A mismatch throws, so the caller never receives a file that failed the check. The file
    // itself stays where it is, as nothing here deletes it.
    DownloadFileIntegrityValidator::validate(file.fileURL.path(), validation);
    co_return file;
}

// Does nothing beyond the hop, in keeping with the overload above that ignores the resume
// identifier.
Task<void> DownloadFileDownloading::removeResumeData(std::string, std::string)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
}

// Not a coroutine itself: it hands back the inner task, with an empty progress handler that the
// receiving overload must be able to take.
Task<DownloadedDownloadFile> DownloadFileDownloading::downloadFile(URL url, std::string filename,
                                                                   std::string subdirectory)
{
    return downloadFile(std::move(url), std::move(filename), std::move(subdirectory), ProgressHandler());
}

} // namespace Vantrel
