#pragma once

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "network/client/URLSession.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// What lets a transfer go on where it stopped: the validator of the partial file's content (a
/// strong entity tag, else the Last-Modified date), its total length and the digest of the
/// source URL. Never a header, a token or a URL text. Its encoded form is the transfer's
/// "resume bytes".
struct DownloadResumeRecord {
    static constexpr int currentVersion = 1;

    std::optional<std::string> entityTag;
    std::optional<std::string> lastModified;
    /// -1 when the answer announced none.
    std::int64_t totalLength = -1;
    std::string sourceURLDigest;
    /// The partial file's name, for a transfer whose record names its file (the plain path):
    /// a bare name, never a path.
    std::optional<std::string> partialFileName;

    /// The value sent as "If-Range".
    std::string validator() const { return entityTag ? *entityTag : lastModified.value_or(""); }
    std::string encoded() const;
    /// Absent for anything but a record of this version with a validator and a digest.
    static std::optional<DownloadResumeRecord> decoded(std::string_view bytes);

    friend bool operator==(const DownloadResumeRecord&, const DownloadResumeRecord&) = default;
};

/// One transfer of a file body into a partial file, continued from a resume record when one is
/// given. Bytes go to the file as they arrive, 128 KiB at a time (the rest once the answer has
/// ended, also a failed one), never the whole body into memory.
///
/// - A 2xx head with a validator writes the record (durably, to `recordFile` when given).
/// - Continuing sends "Range: bytes=<partial length>-" and "If-Range" with the validator. A 206
///   whose Content-Range starts at that length with the recorded total is appended; a 200
///   truncates the partial and writes from byte 0; any other 206 fails with badServerResponse
///   and removes the partial and the record file. A 416 to a range removes both and is the
///   response.
/// - Without a validator nothing is recorded or continued.
/// - A failed write fails with the file system's error (`std::system_error`); the partial stays.
/// - Any other failure carries the record as resume bytes (`OfflineTransferError`) while the
///   partial holds bytes.
/// - The partial's bytes are hashed from the received bytes themselves, beside the transfer: a
///   worker on the pool hashes each written block of 1 MiB, in order, while the transport goes on
///   receiving and writing (it pauses the transport when four blocks wait), and finishes while
///   the file is flushed; a failed answer reports no digest. A continued transfer reads the bytes
///   it kept back once, on the pool, before its request, so a file's check costs no second pass.
class ResumableFileTransfer {
public:
    /// Bytes taken now, in all (counting what the partial held before), expected in all (-1
    /// when unknown); the file has them all when the transfer ends. On the thread that runs the
    /// transfer.
    using Progress = std::function<void(std::int64_t written, std::int64_t totalWritten, std::int64_t totalExpected)>;

    struct Job {
        std::shared_ptr<VantrelNetwork::URLSession> session;
        VantrelNetwork::URLRequest request;
        std::filesystem::path partialFile;
        std::optional<std::filesystem::path> recordFile;
        std::optional<DownloadResumeRecord> resumeFrom;
        Progress progress;
        /// Where the digest's blocks are hashed, one at a time (the global pool when null); never
        /// destroyed, as the worker may still reach it as the transfer ends. A seam for tests.
        Architecture::Executor* digestExecutor = nullptr;
    };

    struct Outcome {
        std::shared_ptr<const VantrelNetwork::URLResponse> response;
        /// The answer was 2xx: the partial file holds its whole body.
        bool bodyInPartialFile = false;
        /// The start of any other answer's body (at most 64 KiB).
        std::string otherBody;
        /// The record of the partial file, when it has a validator.
        std::optional<DownloadResumeRecord> record;
        /// The SHA-256 of the whole partial file (lower-case hex), hashed as its bytes were
        /// written, for a 2xx answer; none when the kept part could not be read back or the
        /// flushed file's size is not the length hashed.
        std::optional<std::string> sha256;
    };

    /// Fails with the transport's errors (carrying resume bytes as above), `OfflineTransferError`
    /// fileDoesNotExist when the record's partial file is missing, cannotDecodeRawData when the
    /// record belongs to another URL, badServerResponse for a range that does not continue it.
    static Architecture::Task<Outcome> run(Job job);

    /// The "If-Range" validator of a head: a strong entity tag, else Last-Modified.
    static std::optional<DownloadResumeRecord> recordOf(const VantrelNetwork::HTTPURLResponse& head,
                                                        std::string_view sourceURLDigest);
};

} // namespace Vantrel
