#include "client/downloads/ResumableFileTransfer.h"

#include "client/downloads/DownloadTransferIdentities.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/support/SHA256.h"
#include "network/support/Text.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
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

/// Hashes a file while another thread writes it, on a thread of its own that reads back what the
/// writer says is there (from the page cache), so the digest is ready when the last byte is.
class GrowingFileHasher {
public:
    GrowingFileHasher(const std::filesystem::path& file, std::int64_t available)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)), available_(available)
    {
        if (fd_ >= 0) {
            thread_ = std::thread([this] { run(); });
        }
    }
    ~GrowingFileHasher()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    GrowingFileHasher(const GrowingFileHasher&) = delete;
    GrowingFileHasher& operator=(const GrowingFileHasher&) = delete;

    /// The file now holds this many bytes.
    void grow(std::int64_t available)
    {
        {
            std::lock_guard lock(mutex_);
            available_ = available;
        }
        changed_.notify_one();
    }

    /// The digest of the file's first `length` bytes once they are hashed; none when they could
    /// not be read back.
    std::optional<std::string> finish(std::int64_t length)
    {
        {
            std::lock_guard lock(mutex_);
            available_ = length;
            ending_ = true;
        }
        changed_.notify_one();
        if (!thread_.joinable()) {
            return std::nullopt;
        }
        thread_.join();
        if (failed_ || hashed_ != length) {
            return std::nullopt;
        }
        return hasher_.finishHex();
    }

private:
    void run()
    {
        std::string block(1 << 20, '\0');
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || ending_ || hashed_ < available_; });
            if (stopping_ || (ending_ && hashed_ >= available_)) {
                return;
            }
            const std::int64_t end = available_;
            lock.unlock();
            while (hashed_ < end) {
                const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(end - hashed_, block.size()));
                const ssize_t n = ::pread(fd_, block.data(), wanted, hashed_);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    failed_ = true;
                    return;
                }
                hasher_.update(std::string_view(block.data(), static_cast<std::size_t>(n)));
                hashed_ += n;
            }
            lock.lock();
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t available_;
    bool ending_ = false;
    bool stopping_ = false;
    // The hashing thread's own; read by `finish` after joining it.
    SHA256Hasher hasher_;
    std::int64_t hashed_ = 0;
    bool failed_ = false;
    std::thread thread_;
};

/// Receives the answer on the transport's thread; the awaiting task reads it only after the
/// transfer has ended.
class PartialFileSink final : public VantrelNetwork::ResponseBodySink {
public:
    PartialFileSink(const ResumableFileTransfer::Job& job, std::int64_t resumeOffset, std::string sourceURLDigest)
        : record(job.resumeFrom), partialFile_(job.partialFile), recordFile_(job.recordFile), progress_(job.progress),
          resumeOffset_(resumeOffset), sourceURLDigest_(std::move(sourceURLDigest))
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
            hasher_ = std::make_unique<GrowingFileHasher>(partialFile_, resumeOffset_);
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
        hasher_ = std::make_unique<GrowingFileHasher>(partialFile_, 0);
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
        if (hasher_) {
            hasher_->grow(totalWritten);
        }
        if (progress_) {
            progress_(static_cast<std::int64_t>(bytes.size()), totalWritten, totalExpected);
        }
        return nullptr;
    }

    /// Flushes a complete body to disk; false with `errno` set when that fails.
    bool finishFile()
    {
        if (fd_ < 0) {
            return true;
        }
        const bool synced = ::fsync(fd_) == 0;
        const int savedError = errno;
        closeFile();
        errno = savedError;
        return synced;
    }

    /// The digest of the whole partial file, once the transfer has ended.
    std::optional<std::string> digest() { return hasher_ ? hasher_->finish(totalWritten) : std::nullopt; }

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

private:
    const std::filesystem::path partialFile_;
    const std::optional<std::filesystem::path> recordFile_;
    const ResumableFileTransfer::Progress progress_;
    const std::int64_t resumeOffset_;
    const std::string sourceURLDigest_;
    int fd_ = -1;
    std::unique_ptr<GrowingFileHasher> hasher_;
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
};

std::exception_ptr shortRange()
{
    return std::make_exception_ptr(OfflineTransferError(OfflineTransferError::urlLoadingDomain,
                                                        OfflineTransferError::networkConnectionLostCode,
                                                        "the answered range ends before the file does"));
}

/// One request: from byte 0, or from `offset` of the partial file with `job.resumeFrom`.
Architecture::Task<Round> transferOnce(const ResumableFileTransfer::Job& job, std::int64_t offset, std::string digest)
{
    VantrelNetwork::URLRequest request = job.request;
    if (offset > 0) {
        request.setHeaderValue("Range", "bytes=" + std::to_string(offset) + "-");
        request.setHeaderValue("If-Range", job.resumeFrom->validator());
    }
    auto sink = std::make_shared<PartialFileSink>(job, offset, std::move(digest));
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
        round.outcome.sha256 = sink->digest();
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
    for (int chained = 0;; ++chained) {
        Round round = co_await transferOnce(job, offset, digest);
        if (round.status != 206 || round.totalExpected < 0 || round.totalWritten >= round.totalExpected) {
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
    }
}

} // namespace Vantrel
