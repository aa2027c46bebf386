/*
 * Exercises the hand-off of a finished download: the texts of validation errors, the fingerprint
 * of a user and an origin, the size and checksum check on real files, and the validated download
 * call. The validator reports by throwing, so `validated` turns its validation errors into values
 * that table rows can compare. The coroutine tests install a RunLoop as main executor before they
 * start a task, then drive that loop until the task ends. `FirstOperationOnly` stands in for a
 * real downloader and writes its body to a scratch folder, where the validation then reads it.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/downloads/DownloadFileHandOff.h"
#include "client/downloads/download_fixtures.h"
#include "client/support/SHA256.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

namespace Vantrel {
namespace {

using Architecture::Task;
using DownloadTesting::uuid;
using VantrelNetwork::URL;

TEST(DownloadFileHandOffTest, ValidationErrorsSayWhatUsersSee)
{
    // The mismatch factories take the expected value before the found one, so `sizeMismatch(2, 1)`
    // means 2 bytes expected and 1 found. Neither the numbers nor the digests show up in the text.
    const std::pair<DownloadFileValidationError, const char*> cases[] = {
        {DownloadFileValidationError::sizeMismatch(2, 1),
         "The downloaded file size did not match the server response. It will be retried."},
        {DownloadFileValidationError::unsupportedChecksumAlgorithm("md5"),
         "The server provided an unsupported download checksum. Try again after updating the app."},
        {DownloadFileValidationError::checksumMismatch("SHA-256", "a", "b"),
         "The downloaded file checksum did not match. It will be retried."},
        {DownloadFileValidationError::unreadableFile(), "The downloaded file could not be verified. It will be retried."},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.description(), text);
    }
    // Equality covers the numbers as well as the kind, although both errors read the same to a
    // user. The validator test below relies on this when it compares whole caught errors.
    EXPECT_NE(DownloadFileValidationError::sizeMismatch(2, 1), DownloadFileValidationError::sizeMismatch(2, 3));
}

TEST(DownloadFileHandOffTest, TheFingerprintTiesAUserToAnOrigin)
{
    const boost::uuids::uuid user = uuid("C0FFEE00-1234-4ABC-8DEF-00000000BEEF");
    // The user stays fixed here, so a difference between two results can only come from the base
    // address.
    const auto fingerprint = [&](const char* base) {
        return DownloadFileAuthorizationContext{user, URL(base)}.backgroundTransferAuthorizationFingerprint();
    };
    const std::string https = fingerprint("https://media.example/api");
    // 64 lower-case hex digits are the 256 bits of a SHA-256 digest at four bits a digit.
    EXPECT_EQ(https.size(), 64u);
    EXPECT_EQ(https.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(https, fingerprint("https://media.example:443/other"));
    EXPECT_EQ(https, fingerprint("HTTPS://MEDIA.example"));
    // Pins the exact text that is hashed: the version prefix, the user ID in lower case although
    // it was parsed from upper case, and the origin with its port. A change to any part changes
    // the fingerprint of the same user and origin.
    EXPECT_EQ(https, sha256Hex("v1|owner=c0ffee00-1234-4abc-8def-00000000beef|origin=https://media.example:443"));
    EXPECT_NE(https, fingerprint("https://media.example:8443"));
    EXPECT_NE(https, fingerprint("http://media.example"));
    EXPECT_EQ(fingerprint("http://media.example"), fingerprint("http://media.example:80"));
    // No default port is filled in for ftp; a hyphen takes its place in the hashed text.
    EXPECT_EQ(fingerprint("ftp://media.example/"),
              sha256Hex("v1|owner=c0ffee00-1234-4abc-8def-00000000beef|origin=ftp://media.example:-"));
    // Only the last digit of the ID differs, F against 0, while the origin is the same one.
    const DownloadFileAuthorizationContext otherUser{uuid("C0FFEE00-1234-4ABC-8DEF-00000000BEE0"),
                                                     URL("https://media.example")};
    EXPECT_NE(https, otherUser.backgroundTransferAuthorizationFingerprint());
}

/// What `validate` did: returned, or the kind of its validation error, or cancelled.
using Outcome = std::variant<std::monostate, DownloadFileValidationError::Kind, Architecture::CancellationError>;

// Only validation errors are caught. A cancellation or a file system exception leaves this helper
// and fails the calling test instead of passing for an outcome.
Outcome validated(const std::filesystem::path& file, const DownloadFileValidation& validation)
{
    try {
        DownloadFileIntegrityValidator::validate(file, validation);
        return std::monostate{};
    } catch (const DownloadFileValidationError& error) {
        return error.kind();
    }
}

TEST(DownloadFileHandOffTest, TheValidatorChecksSizeAndSHA256OfRealFiles)
{
    Testing::ScratchFolder folder;
    // Over two pieces of 1 MiB, so the digest runs across piece boundaries.
    std::string bytes(2 * 1'048'576 + 3, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The values repeat every 251 bytes, which does not divide 1 MiB: the second piece starts
        // 149 values into the cycle. Pieces read twice or in the wrong order would therefore
        // change the digest.
        bytes[i] = static_cast<char>(i * 31 % 251);
    }
    const std::filesystem::path file = folder.write("file.mp4", bytes);
    const std::string digest = sha256Hex(bytes);
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    using Kind = DownloadFileValidationError::Kind;
    // An empty length or checksum means that nothing is expected of it.
    struct Case {
        std::optional<std::int64_t> length;
        std::optional<DownloadChecksum> checksum;
        Outcome expected;
    };
    std::string upper = digest;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A length of -1 counts as unknown, so only the checksum decides that row. Algorithm names and
    // digests are compared without surrounding white space or case, and `sha256` is taken for
    // `SHA-256`. The md5 row carries the correct SHA-256 digest, which shows that the name alone
    // is enough to refuse it.
    const Case cases[] = {
        {size, std::nullopt, std::monostate{}},
        {size + 1, std::nullopt, Kind::sizeMismatch},
        {-1, DownloadChecksum{"SHA-256", digest}, std::monostate{}},
        {size, DownloadChecksum{" sha-256 \n", " " + upper + "\n"}, std::monostate{}},
        {std::nullopt, DownloadChecksum{"sha256", digest}, std::monostate{}},
        {size, DownloadChecksum{"md5", digest}, Kind::unsupportedChecksumAlgorithm},
        {size, DownloadChecksum{"SHA-256", std::string(64, '0')}, Kind::checksumMismatch},
    };
    for (const Case& item : cases) {
        // The index tells a normal return from a thrown error, and the kind is compared only in
        // rows that expect one. If such a row returned normally, `std::get` would throw and end
        // the test.
        EXPECT_EQ(validated(file, {item.length, item.checksum}).index(), item.expected.index());
        if (const auto* kind = std::get_if<Kind>(&item.expected)) {
            EXPECT_EQ(std::get<Kind>(validated(file, {item.length, item.checksum})), *kind);
        }
    }
    try {
        // A digest of two digits is not refused for its length; it is an ordinary mismatch. The
        // error carries the expected digest in lower case, followed by the full digest of the
        // file.
        DownloadFileIntegrityValidator::validate(file, {std::nullopt, DownloadChecksum{"SHA-256", "AB"}});
        ADD_FAILURE();
    } catch (const DownloadFileValidationError& error) {
        EXPECT_EQ(error, DownloadFileValidationError::checksumMismatch("SHA-256", "ab", digest));
    }
    try {
        DownloadFileIntegrityValidator::validate(file, {size + 1, std::nullopt});
        ADD_FAILURE();
    } catch (const DownloadFileValidationError& error) {
        EXPECT_EQ(error, DownloadFileValidationError::sizeMismatch(size + 1, size));
    }
    // Nothing is read without expectations; a missing file is unreadable once something is expected.
    EXPECT_EQ(validated(folder.path() / "missing", {}).index(), 0u);
    // The length alone makes the validator look at the file, and the failure arrives as a
    // validation error rather than a file system exception.
    EXPECT_EQ(std::get<Kind>(validated(folder.path() / "missing", {1, std::nullopt})), Kind::unreadableFile);
}

// The path is taken by value because the coroutine may first run after the caller's argument is
// gone.
Task<bool> validateCancelled(std::filesystem::path file)
{
    try {
        // With no expectations the validator would return without reading, so only its
        // cancellation check can lead to `true`.
        DownloadFileIntegrityValidator::validate(file, {});
    } catch (const Architecture::CancellationError&) {
        co_return true;
    }
    co_return false;
}

TEST(DownloadFileHandOffTest, ACancelledTaskEndsTheCheckFirst)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    auto handle = Architecture::spawnDetached(validateCancelled("/nonexistent"), &loop);
    // The loop is not driven until the next statement, so the cancellation is in place before the
    // body reaches the validator.
    handle.cancel();
    // This must stop the test on failure: waiting below for an unfinished task would block the
    // thread that has to drive the loop.
    ASSERT_TRUE(loop.runUntil([&] { return handle.isFinished(); }));
    EXPECT_TRUE(Architecture::blockingWait(handle.value()));
}

/// A downloader with only the first operation: it writes the body it was given.
class FirstOperationOnly final : public DownloadFileDownloading {
public:
    using DownloadFileDownloading::downloadFile;

    explicit FirstOperationOnly(std::filesystem::path root, std::string body) : root_(std::move(root)), body_(std::move(body)) {}

    // The using declaration above keeps the base overloads visible. Without it this override would
    // hide the seven-argument call that the test makes.
    Task<DownloadedDownloadFile> downloadFile(URL, std::string filename, std::string subdirectory,
                                              ProgressHandler progressHandler) override
    {
        ++calls;
        sawProgress = static_cast<bool>(progressHandler);
        const std::filesystem::path folder = root_ / subdirectory;
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the result is returned and validated.
        std::ofstream(folder / filename, std::ios::binary) << body_;
        co_return DownloadedDownloadFile{URL("file://" + (folder / filename).string()),
                                         static_cast<std::int64_t>(body_.size())};
    }

    int calls = 0;
    bool sawProgress = false;

private:
    std::filesystem::path root_;
    std::string body_;
};

TEST(DownloadFileHandOffTest, AConformerWithOnlyTheFirstOperationServesTheValidatedCall)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    Testing::ScratchFolder folder;
    FirstOperationOnly downloader(folder.path(), "hello");
    const DownloadFileAuthorizationContext context{uuid("C0FFEE00-1234-4ABC-8DEF-00000000BEEF"), URL("https://a.example")};
    const DownloadFileDownloading::ProgressHandler progress = [](double) -> Task<void> { co_return; };
    // The long call reaches the override once, with the progress handler passed on, and then
    // checks the written file. The resume name and the context have no parameter in the short
    // operation.
    const DownloadedDownloadFile file = Architecture::runUntilComplete(
        loop, downloader.downloadFile(URL("https://a.example/f"), "f.mp4", "Accounts/x", "resume-1", context,
                                      DownloadFileValidation{5, DownloadChecksum{"SHA-256", sha256Hex("hello")}}, progress));
    EXPECT_EQ(file.fileSize, 5);
    EXPECT_EQ(downloader.calls, 1);
    EXPECT_TRUE(downloader.sawProgress);
    // The body still has 5 bytes, so expecting 6 fails after the file was written.
    EXPECT_THROW(Architecture::runUntilComplete(loop, downloader.downloadFile(URL("https://a.example/f"), "f.mp4", "",
                                                                              "r", std::nullopt,
                                                                              DownloadFileValidation{6, std::nullopt},
                                                                              progress)),
                 DownloadFileValidationError);
    // A failed validation leaves the file where the downloader put it; an empty subdirectory means
    // the root itself.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "f.mp4"));
    Architecture::runUntilComplete(loop, downloader.removeResumeData("r", ""));
    // The short call without a handler passes an empty one, which turns `sawProgress` back from
    // the `true` of the earlier calls.
    Architecture::runUntilComplete(loop, downloader.downloadFile(URL("https://a.example/f"), "g.mp4", ""));
    EXPECT_FALSE(downloader.sawProgress);
}

} // namespace
} // namespace Vantrel
