#include "client/downloads/ResumableFileTransfer.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "client/downloads/DownloadTransferIdentities.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/support/SHA256.h"
#include "network/support/Text.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Vantrel {

using VantrelNetwork::HTTPURLResponse;

namespace {

constexpr std::size_t longestOtherBody = 64 << 10;

/// The first and total of "bytes <first>-<last>/<total>"; a total of "*" is -1.
std::optional<std::pair<std::int64_t, std::int64_t>> contentRangeOf(std::string_view value)
{
    value = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(value);
    if (!value.starts_with("bytes ")) {
        return std::nullopt;
    }
    value.remove_prefix(6);
    const std::size_t dash = value.find('-');
    const std::size_t slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) {
        return std::nullopt;
    }
    std::int64_t first = 0;
    if (std::from_chars(value.data(), value.data() + dash, first).ptr != value.data() + dash) {
        return std::nullopt;
    }
    const std::string_view totalText = value.substr(slash + 1);
    std::int64_t total = -1;
    if (totalText != "*" &&
        std::from_chars(totalText.data(), totalText.data() + totalText.size(), total).ptr != totalText.data() + totalText.size()) {
        return std::nullopt;
    }
    return std::make_pair(first, total);
}

std::int64_t contentLengthOf(const HTTPURLResponse& head)
{
    const std::optional<std::string> value = head.headerValue("Content-Length");
    std::int64_t length = -1;
    if (!value || std::from_chars(value->data(), value->data() + value->size(), length).ptr != value->data() + value->size()) {
        return -1;
    }
    return length;
}

std::exception_ptr badRange()
{
    return std::make_exception_ptr(OfflineTransferError(OfflineTransferError::urlLoadingDomain,
                                                        OfflineTransferError::badServerResponseCode,
                                                        "the answered range does not continue the partial file"));
}

std::exception_ptr systemFailure(int error)
{
    return std::make_exception_ptr(std::system_error(error, std::generic_category(), "the download could not be written"));
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

/// The SHA-256 of a partial file, taken from its bytes in the order they are written: a
/// continued file's kept bytes are read back once, before its request, and each received piece
/// is added after it was written whole. `length` counts the bytes it covers; a digest is handed
/// out only for a file of exactly that length, so a kept part that could not be read back, a
/// write that failed halfway or a file that is not what was written gives none (and the file's
/// check then reads the file). Used by one thread at a time: the transfer's task, then the
/// transport's thread while the answer arrives, then the task again once it has ended.
class PartialFileDigest {
public:
    /// Over the first `length` bytes of `file` as they are on disk now.
    static std::shared_ptr<PartialFileDigest> ofKeptBytes(const std::filesystem::path& file, std::int64_t length)
    {
        auto digest = std::make_shared<PartialFileDigest>();
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            digest->failed_ = true;
            return digest;
        }
        std::string block(std::size_t(1) << 20, '\0');
        while (digest->length_ < length) {
            if (Architecture::isCurrentTaskCancelled()) {
                // The request that follows fails with the cancellation and carries the record.
                digest->failed_ = true;
                break;
            }
            const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(length - digest->length_, block.size()));
            const ssize_t n = ::read(fd, block.data(), wanted);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                digest->failed_ = true;
                break;
            }
            digest->add(std::string_view(block.data(), static_cast<std::size_t>(n)));
        }
        ::close(fd);
        return digest;
    }

    void add(std::string_view bytes)
    {
        hasher_.update(bytes);
        length_ += static_cast<std::int64_t>(bytes.size());
    }

    std::int64_t length() const { return failed_ ? -1 : length_; }

    /// The digest (lower-case hex) of a file of `fileLength` bytes; once.
    std::optional<std::string> finish(std::int64_t fileLength)
    {
        if (failed_ || finished_ || fileLength != length_) {
            return std::nullopt;
        }
        finished_ = true;
        return hasher_.finishHex();
    }

private:
    SHA256Hasher hasher_;
    std::int64_t length_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

/// Receives the answer on the transport's thread; the awaiting task reads it only after the
/// transfer has ended.
class PartialFileSink final : public VantrelNetwork::ResponseBodySink {
public:
    /// `kept`: the digest of the partial's first `resumeOffset` bytes, for a 206 that continues them.
    PartialFileSink(const ResumableFileTransfer::Job& job, std::int64_t resumeOffset, std::string sourceURLDigest,
                    std::shared_ptr<PartialFileDigest> kept)
        : record(job.resumeFrom), partialFile_(job.partialFile), recordFile_(job.recordFile), progress_(job.progress),
          resumeOffset_(resumeOffset), sourceURLDigest_(std::move(sourceURLDigest)), kept_(std::move(kept))
    {
    }
    ~PartialFileSink() override { closeFile(); }

    std::exception_ptr receiveHead(const HTTPURLResponse& head) override
    {
        status = head.statusCode();
        if (status < 200 || status > 299) {
            if (status == 416 && resumeOffset_ > 0) {
                removeBoth();
            }
            return nullptr;
        }
        if (status == 206) {
            const auto range = head.headerValue("Content-Range");
            const auto parsed = range ? contentRangeOf(*range) : std::nullopt;
            if (resumeOffset_ <= 0 || !record || !parsed || parsed->first != resumeOffset_ ||
                (record->totalLength >= 0 && parsed->second != record->totalLength)) {
                removeAtFailure = true;
                return badRange();
            }
            fd_ = ::open(partialFile_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd_ < 0) {
                return systemFailure(errno);
            }
            totalWritten = resumeOffset_;
            if (kept_ && kept_->length() == resumeOffset_) {
                digest = std::move(kept_);
            }
            const std::int64_t length = contentLengthOf(head);
            totalExpected = record->totalLength >= 0 ? record->totalLength
                            : parsed->second >= 0   ? parsed->second
                            : (length >= 0 ? resumeOffset_ + length : -1);
            return nullptr;
        }
        fd_ = ::open(partialFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            return systemFailure(errno);
        }
        totalWritten = 0;
        digest = std::make_shared<PartialFileDigest>();
        totalExpected = contentLengthOf(head);
        record = ResumableFileTransfer::recordOf(head, sourceURLDigest_);
        if (record && partialFile_.has_filename() && !recordFile_) {
            record->partialFileName = partialFile_.filename().string();
        }
        if (recordFile_) {
            if (record) {
                if (const std::error_code written =
                        OfflineDownloadRecoveryStoragePolicy::writeDurably(*recordFile_, record->encoded())) {
                    return systemFailure(written.value());
                }
            } else {
                removeQuietly(*recordFile_);
            }
        }
        return nullptr;
    }

    std::exception_ptr receiveBody(std::string_view bytes) override
    {
        if (fd_ < 0) {
            otherBody.append(bytes.substr(0, longestOtherBody - std::min(longestOtherBody, otherBody.size())));
            return nullptr;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return systemFailure(errno);
            }
            done += static_cast<std::size_t>(n);
        }
        totalWritten += static_cast<std::int64_t>(bytes.size());
        if (digest) {
            digest->add(bytes);
        }
        if (progress_) {
            progress_(static_cast<std::int64_t>(bytes.size()), totalWritten, totalExpected);
        }
        return nullptr;
    }

    /// Flushes a complete body to disk and measures the file; false with `errno` set when the
    /// flush fails.
    bool finishFile()
    {
        if (fd_ < 0) {
            return true;
        }
        const bool synced = ::fsync(fd_) == 0;
        const int savedError = errno;
        struct stat info {};
        if (synced && ::fstat(fd_, &info) == 0) {
            fileLength = static_cast<std::int64_t>(info.st_size);
        }
        closeFile();
        errno = savedError;
        return synced;
    }

    void closeFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    void removeBoth()
    {
        removeQuietly(partialFile_);
        if (recordFile_) {
            removeQuietly(*recordFile_);
        }
        record.reset();
    }

    int status = 0;
    std::int64_t totalWritten = 0;
    std::int64_t totalExpected = -1;
    std::string otherBody;
    bool removeAtFailure = false;
    std::optional<DownloadResumeRecord> record;
    /// The digest of the partial's bytes as written, for a 2xx answer (none for a 206 whose
    /// kept bytes could not be read back).
    std::shared_ptr<PartialFileDigest> digest;
    /// The partial's size once flushed (-1 when unknown).
    std::int64_t fileLength = -1;

private:
    const std::filesystem::path partialFile_;
    const std::optional<std::filesystem::path> recordFile_;
    const ResumableFileTransfer::Progress progress_;
    const std::int64_t resumeOffset_;
    const std::string sourceURLDigest_;
    std::shared_ptr<PartialFileDigest> kept_;
    int fd_ = -1;
};

} // namespace

std::string DownloadResumeRecord::encoded() const
{
    boost::json::object object;
    object["version"] = currentVersion;
    if (entityTag) {
        object["entityTag"] = *entityTag;
    }
    if (lastModified) {
        object["lastModified"] = *lastModified;
    }
    object["totalLength"] = totalLength;
    object["sourceURLDigest"] = sourceURLDigest;
    if (partialFileName) {
        object["partialFileName"] = *partialFileName;
    }
    return boost::json::serialize(object);
}

std::optional<DownloadResumeRecord> DownloadResumeRecord::decoded(std::string_view bytes)
{
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(bytes, error);
    const boost::json::object* object = error ? nullptr : value.if_object();
    if (!object) {
        return std::nullopt;
    }
    const auto text = [object](const char* key) -> std::optional<std::string> {
        const boost::json::value* field = object->if_contains(key);
        if (!field || !field->is_string()) {
            return std::nullopt;
        }
        return std::string(field->get_string());
    };
    const boost::json::value* version = object->if_contains("version");
    const boost::json::value* total = object->if_contains("totalLength");
    DownloadResumeRecord record;
    record.entityTag = text("entityTag");
    record.lastModified = text("lastModified");
    record.partialFileName = text("partialFileName");
    const std::optional<std::string> digest = text("sourceURLDigest");
    if (!version || !version->is_int64() || version->get_int64() != currentVersion || !total || !total->is_int64() ||
        !digest || (!record.entityTag && !record.lastModified) || record.validator().empty()) {
        return std::nullopt;
    }
    if (record.partialFileName &&
        (record.partialFileName->empty() || *record.partialFileName == "." || *record.partialFileName == ".." ||
         record.partialFileName->find('/') != std::string::npos || record.partialFileName->find('\0') != std::string::npos)) {
        return std::nullopt;
    }
    record.totalLength = total->get_int64();
    record.sourceURLDigest = *digest;
    return record;
}

std::optional<DownloadResumeRecord> ResumableFileTransfer::recordOf(const HTTPURLResponse& head, std::string_view sourceURLDigest)
{
    DownloadResumeRecord record;
    if (auto tag = head.headerValue("ETag"); tag && !tag->empty() && !tag->starts_with("W/")) {
        record.entityTag = std::move(tag);
    } else if (auto modified = head.headerValue("Last-Modified"); modified && !modified->empty()) {
        record.lastModified = std::move(modified);
    } else {
        return std::nullopt;
    }
    const std::string validator = record.validator();
    if (!VantrelNetwork::URLRequest::isValidHeaderField("If-Range", validator)) {
        return std::nullopt;
    }
    record.totalLength = contentLengthOf(head);
    record.sourceURLDigest = std::string(sourceURLDigest);
    return record;
}

namespace {

/// How many answers one transfer takes to continue a range that ended before the file did.
constexpr int longestRangeChain = 64;

struct Round {
    ResumableFileTransfer::Outcome outcome;
    std::int64_t totalWritten = 0;
    std::int64_t totalExpected = -1;
    int status = 0;
    std::shared_ptr<PartialFileDigest> digest;
    std::int64_t fileLength = -1;
};

Architecture::Task<std::shared_ptr<PartialFileDigest>> readKeptBytes(std::filesystem::path file, std::int64_t length)
{
    co_return PartialFileDigest::ofKeptBytes(file, length);
}

/// The digest of the partial's first `length` bytes, read back on the pool: the transfer may run
/// on the main executor (the plain path), and a kept part may be a gigabyte. A cancellation of
/// the transfer stops the reading between blocks.
Architecture::Task<std::shared_ptr<PartialFileDigest>> digestOfKeptBytes(std::filesystem::path file, std::int64_t length)
{
    // The transfer's own task reads, so its cancellation is seen between blocks; it comes back
    // to its executor after.
    co_return co_await Architecture::runOn(Architecture::globalExecutor(), readKeptBytes(std::move(file), length));
}

std::exception_ptr shortRange()
{
    return std::make_exception_ptr(OfflineTransferError(OfflineTransferError::urlLoadingDomain,
                                                        OfflineTransferError::networkConnectionLostCode,
                                                        "the answered range ends before the file does"));
}

/// One request: from byte 0, or from `offset` of the partial file with `job.resumeFrom`; `kept`,
/// the digest of the partial's first `offset` bytes when an earlier answer of this transfer
/// wrote them (else they are read back once here).
Architecture::Task<Round> transferOnce(const ResumableFileTransfer::Job& job, std::int64_t offset, std::string digest,
                                       std::shared_ptr<PartialFileDigest> kept)
{
    VantrelNetwork::URLRequest request = job.request;
    if (offset > 0) {
        request.setHeaderValue("Range", "bytes=" + std::to_string(offset) + "-");
        request.setHeaderValue("If-Range", job.resumeFrom->validator());
        if (!kept || kept->length() != offset) {
            kept = co_await digestOfKeptBytes(job.partialFile, offset);
        }
    } else {
        kept.reset();
    }
    auto sink = std::make_shared<PartialFileSink>(job, offset, std::move(digest), std::move(kept));
    std::exception_ptr failure;
    Round round;
    try {
        VantrelNetwork::TransportResponse answer = co_await job.session->streamData(request, sink);
        round.outcome.response = std::move(answer.response);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && !sink->finishFile()) {
        failure = systemFailure(errno);
    }
    sink->closeFile();
    if (failure) {
        if (sink->removeAtFailure) {
            sink->removeBoth();
            std::rethrow_exception(failure);
        }
        try {
            std::rethrow_exception(failure);
        } catch (const std::system_error&) {
            throw;
        } catch (...) {
        }
        std::error_code error;
        const bool holdsBytes = std::filesystem::file_size(job.partialFile, error) > 0 && !error;
        if (sink->record && holdsBytes) {
            throw OfflineTransferError::carrying(failure, sink->record->encoded());
        }
        std::rethrow_exception(failure);
    }
    round.status = sink->status;
    round.totalWritten = sink->totalWritten;
    round.totalExpected = sink->totalExpected;
    round.outcome.bodyInPartialFile = sink->status >= 200 && sink->status <= 299;
    round.outcome.otherBody = std::move(sink->otherBody);
    round.outcome.record = sink->record;
    if (round.outcome.bodyInPartialFile) {
        round.digest = std::move(sink->digest);
        round.fileLength = sink->fileLength;
    }
    co_return round;
}

/// The answer for a partial file that already holds the whole body: nothing is asked again.
ResumableFileTransfer::Outcome wholePartialOutcome(const ResumableFileTransfer::Job& job)
{
    const DownloadResumeRecord& record = *job.resumeFrom;
    VantrelNetwork::HTTPHeaders headers;
    headers["Content-Length"] = std::to_string(record.totalLength);
    if (record.entityTag) {
        headers["ETag"] = *record.entityTag;
    }
    if (record.lastModified) {
        headers["Last-Modified"] = *record.lastModified;
    }
    ResumableFileTransfer::Outcome outcome;
    outcome.response = std::make_shared<HTTPURLResponse>(job.request.url(), 200, std::move(headers));
    outcome.bodyInPartialFile = true;
    outcome.record = record;
    if (job.progress) {
        job.progress(0, record.totalLength, record.totalLength);
    }
    return outcome;
}

} // namespace

Architecture::Task<ResumableFileTransfer::Outcome> ResumableFileTransfer::run(Job job)
{
    const std::string digest =
        DownloadTransferIdentities::hexDigest(job.request.url() ? job.request.url()->absoluteString() : std::string());
    const auto startAgain = [&job] {
        // The partial cannot be continued from this request: it is worthless, and the transfer
        // starts from byte 0 instead of failing every later attempt the same way.
        removeQuietly(job.partialFile);
        if (job.recordFile) {
            removeQuietly(*job.recordFile);
        }
        job.resumeFrom.reset();
    };
    if (job.resumeFrom && job.resumeFrom->sourceURLDigest != digest) {
        // Another address for the same download (a new signature in its query).
        startAgain();
    }
    std::int64_t offset = 0;
    if (job.resumeFrom) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(job.partialFile, error);
        if (error) {
            throw OfflineTransferError(OfflineTransferError::urlLoadingDomain, OfflineTransferError::fileDoesNotExistCode,
                                       "the partial file is missing");
        }
        offset = static_cast<std::int64_t>(size);
        const std::int64_t total = job.resumeFrom->totalLength;
        if (total >= 0 && offset == total && offset > 0) {
            // The whole body arrived before its completion was kept (the process ended there):
            // the file goes to its check as it is.
            co_return wholePartialOutcome(job);
        }
        if (total >= 0 && offset > total) {
            startAgain();
            offset = 0;
        }
    }
    std::shared_ptr<PartialFileDigest> written;
    for (int chained = 0;; ++chained) {
        Round round = co_await transferOnce(job, offset, digest, std::move(written));
        if (round.status != 206 || round.totalExpected < 0 || round.totalWritten >= round.totalExpected) {
            if (round.digest) {
                round.outcome.sha256 = round.digest->finish(round.fileLength);
            }
            co_return std::move(round.outcome);
        }
        // A range that ends before the announced total: the file is not complete. The next
        // range goes on from there while answers make progress.
        if (chained + 1 >= longestRangeChain || round.totalWritten <= offset || !round.outcome.record) {
            if (round.outcome.record) {
                throw OfflineTransferError::carrying(shortRange(), round.outcome.record->encoded());
            }
            std::rethrow_exception(shortRange());
        }
        offset = round.totalWritten;
        job.resumeFrom = round.outcome.record;
        written = std::move(round.digest);
    }
}

} // namespace Vantrel
