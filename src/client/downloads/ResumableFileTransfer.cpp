#include "client/downloads/ResumableFileTransfer.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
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
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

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
/// continued file's kept bytes are read back once, before its request, and the received bytes
/// are added in blocks, beside the transfer (`PartialFileDigestFeed`). `length` counts the bytes
/// it covers; a digest is handed out only for a file of exactly that length, so a kept part that
/// could not be read back, a write that failed halfway or a file that is not what was written
/// gives none (and the file's check then reads the file). One owner at a time: the transfer's
/// task, then its feed's worker while the answer arrives, then the task again once the worker has
/// hashed the last block and handed it back.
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
        try {
            hasher_.update(bytes);
        } catch (...) {
            // Only when the allocator fails; the check then reads the file.
            failed_ = true;
        }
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

/// A sink gathers the received pieces (libcurl hands it 16 KiB ones) into blocks of
/// `partialFileBlockBytes`, each hashed as one job of the digest's worker, and writes them to the
/// file `partialFileWriteBytes` at a time, each with one call. Writes of 16 KiB and of 1 MiB
/// both made a 1 GiB transfer slower here than writes of 64-256 KiB.
constexpr std::size_t partialFileBlockBytes = std::size_t(1) << 20;
constexpr std::size_t partialFileWriteBytes = std::size_t(128) << 10;

/// Hashes the blocks a sink wrote beside the transfer, so that receiving and writing never wait
/// for the hash: each written block goes to a serial executor on the pool (the worker), which adds
/// the blocks to the digest one at a time. Invariants:
/// - order: only the sink hands blocks over, each right after writing it whole, in the order of
///   the file (the transport calls the sink one call at a time; the last, shorter block is handed
///   over by the task once the transport has ended); each block is one job of the worker, which
///   runs its jobs one at a time in the order they were queued, and the job that hands the digest
///   back is queued after the last block. So the digest covers the file's bytes in order.
/// - one owner: from the head until that last job, only the worker's jobs touch the digest; the
///   task gets it back from the last job, none when the feed was abandoned (a failed answer
///   reports no digest).
/// - bounded: at most `mostBlocksWaiting` blocks wait for the worker. A piece that would hand over
///   one more pauses the transfer through its flow instead (the transport keeps the bytes and
///   reads nothing more) and the worker resumes it when it has hashed a block, so the receiving
///   thread never waits; `pausedForRoom_` is set only while a block waits, so a job still comes
///   to resume. A transport without a flow holds the whole body in memory already (the default
///   `streamData`), so every piece is taken. Hashed blocks go back to the sink to be filled again.
/// - nothing runs on freed state: each job holds the feed, and the task awaits the last job
///   before the transfer ends, so no job of a finished or failed transfer is left queued.
class PartialFileDigestFeed : public std::enable_shared_from_this<PartialFileDigestFeed> {
public:
    static constexpr std::size_t mostBlocksWaiting = 4;

    /// `target`: where the worker runs (the global pool when null).
    PartialFileDigestFeed(std::shared_ptr<PartialFileDigest> digest, std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow,
                          Architecture::Executor* target)
        : worker_(target), flow_(std::move(flow)), digest_(std::move(digest))
    {
    }

    /// The receiving thread: whether a piece that fills `blocks` more blocks may be taken now.
    /// False (the transfer is then paused) only with a flow, while they find no room.
    bool hasRoomFor(std::size_t blocks)
    {
        if (blocks == 0 || !flow_) {
            return true;
        }
        std::lock_guard lock(mutex_);
        // A piece larger than all the room is taken once nothing waits.
        if (waiting_ == 0 || waiting_ + blocks <= mostBlocksWaiting) {
            return true;
        }
        pausedForRoom_ = true;
        flow_->pause();
        return false;
    }

    /// The receiving thread (or the task, for the last block): a block as it was written to the
    /// file goes to the worker; an emptied one comes back to be filled next.
    std::string handOver(std::string block)
    {
        std::string next;
        {
            std::lock_guard lock(mutex_);
            ++waiting_;
            if (!spare_.empty()) {
                next = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        worker_.enqueue([self = shared_from_this(), block = std::move(block)]() mutable { self->hash(std::move(block)); });
        return next;
    }

    /// The task, once the transport has failed: what still waits is dropped unhashed and no
    /// digest comes back.
    void abandon()
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }

    /// The task, once the transport has ended and the last block was handed over: the digest of
    /// every block, once the worker has hashed them all (none for an abandoned feed).
    static Architecture::Task<std::shared_ptr<PartialFileDigest>> taken(std::shared_ptr<PartialFileDigestFeed> feed)
    {
        co_return co_await Architecture::withContinuation<std::shared_ptr<PartialFileDigest>>(
            [&feed](Architecture::Continuation<std::shared_ptr<PartialFileDigest>> done) {
                feed->worker_.enqueue([feed, done = std::move(done)] {
                    std::shared_ptr<PartialFileDigest> digest;
                    {
                        std::lock_guard lock(feed->mutex_);
                        if (!feed->abandoned_) {
                            digest = std::move(feed->digest_);
                        }
                    }
                    done.resume(std::move(digest));
                });
            });
    }

private:
    /// The worker: one block, in order.
    void hash(std::string block)
    {
        bool skipped = false;
        {
            std::lock_guard lock(mutex_);
            skipped = abandoned_;
        }
        if (!skipped) {
            digest_->add(block);
        }
        block.clear();
        std::shared_ptr<VantrelNetwork::ResponseBodyFlow> resumed;
        {
            std::lock_guard lock(mutex_);
            --waiting_;
            if (spare_.size() < mostBlocksWaiting) {
                spare_.push_back(std::move(block));
            }
            if (std::exchange(pausedForRoom_, false)) {
                resumed = flow_;
            }
        }
        if (resumed) {
            resumed->resume();
        }
    }

    Architecture::SerialExecutor worker_;
    const std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow_;
    /// The worker's (see above).
    std::shared_ptr<PartialFileDigest> digest_;
    std::mutex mutex_;
    /// Guarded by `mutex_`: blocks queued and not yet hashed, hashed blocks to fill again, the
    /// transfer paused for room, the feed abandoned.
    std::size_t waiting_ = 0;
    std::vector<std::string> spare_;
    bool pausedForRoom_ = false;
    bool abandoned_ = false;
};

/// Receives the answer on the transport's thread; the awaiting task reads it only after the
/// transfer has ended.
class PartialFileSink final : public VantrelNetwork::ResponseBodySink {
public:
    /// `kept`: the digest of the partial's first `resumeOffset` bytes, for a 206 that continues them.
    PartialFileSink(const ResumableFileTransfer::Job& job, std::int64_t resumeOffset, std::string sourceURLDigest,
                    std::shared_ptr<PartialFileDigest> kept)
        : record(job.resumeFrom), partialFile_(job.partialFile), recordFile_(job.recordFile), progress_(job.progress),
          digestExecutor_(job.digestExecutor), resumeOffset_(resumeOffset), sourceURLDigest_(std::move(sourceURLDigest)),
          kept_(std::move(kept))
    {
    }
    ~PartialFileSink() override { closeFile(); }

    void attachFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow) override { flow_ = std::move(flow); }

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
                digestFeed_ = std::make_shared<PartialFileDigestFeed>(std::move(kept_), flow_, digestExecutor_);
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
        digestFeed_ = std::make_shared<PartialFileDigestFeed>(std::make_shared<PartialFileDigest>(), flow_, digestExecutor_);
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
        const std::size_t filled = (block_.size() + bytes.size()) / partialFileBlockBytes;
        if (digestFeed_ && !digestFeed_->hasRoomFor(filled)) {
            return nullptr; // paused: the same bytes come again once the worker has caught up
        }
        const auto taken = static_cast<std::int64_t>(bytes.size());
        while (!bytes.empty()) {
            if (block_.capacity() < partialFileBlockBytes) {
                block_.reserve(partialFileBlockBytes);
            }
            const std::size_t part = std::min(partialFileBlockBytes - block_.size(), bytes.size());
            block_.append(bytes.data(), part);
            bytes.remove_prefix(part);
            if (block_.size() == partialFileBlockBytes || block_.size() - blockWritten_ >= partialFileWriteBytes) {
                if (std::exception_ptr failure = writeGathered()) {
                    return failure;
                }
            }
        }
        totalWritten += taken;
        if (progress_) {
            progress_(taken, totalWritten, totalExpected);
        }
        return nullptr;
    }

    /// The task, once the transport has ended: the last gathered bytes go to the file and to the
    /// digest's worker, which hashes them while the file is flushed. After a failed transfer
    /// (`transferred` false) the file keeps what can be written and the digest is dropped.
    std::exception_ptr writeRest(bool transferred)
    {
        std::exception_ptr failure;
        if (fd_ >= 0) {
            failure = writeGathered();
        }
        if (!block_.empty()) {
            handOverBlock();
        }
        if (digestFeed_ && (failure || !transferred)) {
            digestFeed_->abandon();
        }
        return failure;
    }

    /// The task, after `writeRest`: the digest of the partial's bytes as written, once its
    /// worker is done (none for a failed answer, an answer outside 2xx, or a 206 whose kept
    /// bytes could not be read back).
    Architecture::Task<std::shared_ptr<PartialFileDigest>> takeDigest()
    {
        if (!digestFeed_) {
            co_return nullptr;
        }
        co_return co_await PartialFileDigestFeed::taken(std::move(digestFeed_));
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

    /// Writes the gathered bytes the file does not have yet, with one call; a whole block then
    /// goes to the digest's worker. A failed write drops the block: the file keeps what was
    /// written, and the transfer fails.
    std::exception_ptr writeGathered()
    {
        while (blockWritten_ < block_.size()) {
            const ssize_t n = ::write(fd_, block_.data() + blockWritten_, block_.size() - blockWritten_);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                const int error = errno;
                block_.clear();
                blockWritten_ = 0;
                return systemFailure(error);
            }
            blockWritten_ += static_cast<std::size_t>(n);
        }
        if (block_.size() == partialFileBlockBytes) {
            handOverBlock();
        }
        return nullptr;
    }

    /// The written block goes to the digest's worker; an emptied one is filled next.
    void handOverBlock()
    {
        if (digestFeed_) {
            block_ = digestFeed_->handOver(std::move(block_));
        } else {
            block_.clear();
        }
        blockWritten_ = 0;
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
    /// Every byte taken, counting what the partial held before; all in the file once `writeRest`
    /// has run.
    std::int64_t totalWritten = 0;
    std::int64_t totalExpected = -1;
    std::string otherBody;
    bool removeAtFailure = false;
    std::optional<DownloadResumeRecord> record;
    /// The partial's size once flushed (-1 when unknown).
    std::int64_t fileLength = -1;

private:
    const std::filesystem::path partialFile_;
    const std::optional<std::filesystem::path> recordFile_;
    const ResumableFileTransfer::Progress progress_;
    Architecture::Executor* const digestExecutor_;
    const std::int64_t resumeOffset_;
    const std::string sourceURLDigest_;
    std::shared_ptr<PartialFileDigest> kept_;
    std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow_;
    /// The block being gathered, and how much of it the file has.
    std::string block_;
    std::size_t blockWritten_ = 0;
    /// For a 2xx answer: hashes the written blocks, beside the transfer.
    std::shared_ptr<PartialFileDigestFeed> digestFeed_;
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
    // The worker hashes the last blocks while the file is flushed; the transfer ends only once
    // it is done, so no job of it outlives the transfer.
    if (std::exception_ptr unwritten = sink->writeRest(!failure); unwritten && !failure) {
        failure = unwritten;
    }
    if (!failure && !sink->finishFile()) {
        failure = systemFailure(errno);
    }
    sink->closeFile();
    std::shared_ptr<PartialFileDigest> written = co_await sink->takeDigest();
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
        round.digest = std::move(written);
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
